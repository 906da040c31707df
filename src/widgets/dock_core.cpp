/*
 * Lays out tool windows in the rows of a dock and sizes the dock to fit them. Changes of
 * membership, visibility or fix-align end in ArrangeDock, which records the request while updates
 * are held or the form loads, and otherwise runs Arrange. Arrange tidies the row numbers, measures
 * the rows, settles positions, hands out bounds and sets the dock's extent. RowAtPosition works
 * from the stored row thicknesses. The lists hold plain pointers, so a window has to leave them
 * before it is destroyed.
 */
#include "widgets/dock_core.h"

#include <algorithm>
#include <limits>

#include "widgets/toolkit_errors.h"

namespace tarv {

// Moves just the edge that faces away from the docked side: a bottom dock {0, 300, 400, 340} with
// extent 56 becomes {0, 284, 400, 340}.
TRect DockExtentBounds(const TRect& b, TabcDockPosition position, int extent) {
  switch (position) {
    case adpTop:
      return {b.Left, b.Top, b.Right, b.Top + extent};
    case adpLeft:
      return {b.Left, b.Top, b.Left + extent, b.Bottom};
    case adpBottom:
      return {b.Left, b.Bottom - extent, b.Right, b.Bottom};
    case adpRight:
      return {b.Right - extent, b.Top, b.Right, b.Bottom};
  }
  return b;
}

TDockCore::~TDockCore() {
  // Members and watchers drop their references; they may leave the lists while told.
  std::vector<TDockMember*> told = members_;
  for (TDockMember* w : watchers_) {
    if (std::find(told.begin(), told.end(), w) == told.end()) told.push_back(w);
  }
  // The lists are emptied before anyone is told, so a DockFreed that calls back into the dock
  // finds no entries, while the loop runs over its own copy.
  members_.clear();
  visible_.clear();
  watchers_.clear();
  for (TDockMember* m : told) m->DockFreed(*this);
}

void TDockCore::SetPosition(TabcDockPosition position) {
  if (position == position_) return;
  if (host_.HasControls()) {
    throw EInvalidOperation("Cannot change position of a TabcDock if it already contains controls");
  }
  position_ = position;
  host_.PositionChanged();
}

bool TDockCore::SetAllowDrag(bool on) {
  if (allow_drag_ == on) return false;
  allow_drag_ = on;
  return true;
}

void TDockCore::SetBoundLines(TabcDockBoundLines lines) {
  lines &= 0xF;
  if (lines == bound_lines_) return;
  bound_lines_ = lines;
  host_.FrameChanged();
}

void TDockCore::SetFixAlign(bool on) {
  if (fix_align_ == on) return;
  fix_align_ = on;
  ArrangeDock(false);
}

int TDockCore::NonClientWidth() const {
  return static_cast<int>(((bound_lines_ >> ablLeft) & 1u) + ((bound_lines_ >> ablRight) & 1u));
}

int TDockCore::NonClientHeight() const {
  return static_cast<int>(((bound_lines_ >> ablTop) & 1u) + ((bound_lines_ >> ablBottom) & 1u));
}

// Calls nest: the outermost end runs at most one arrangement for all requests held meanwhile. A
// surplus call is ignored, so it cannot push the count below zero.
void TDockCore::EndDockUpdate() {
  if (update_count_ <= 0) return;
  if (--update_count_ == 0 && pending_) ArrangeDock(pending_write_back_);
}

void TDockCore::RegisterMember(TDockMember& window, bool add) {
  const auto it = std::find(members_.begin(), members_.end(), &window);
  if (add) {
    if (it == members_.end()) members_.push_back(&window);
  } else if (it != members_.end()) {
    members_.erase(it);
  }
  // The visible list follows what the window reports, not `add`: a window being taken out leaves
  // visible_ here if it no longer says it is shown in this dock.
  UpdateVisibleMember(window, false);
}

void TDockCore::UpdateVisibleMember(TDockMember& window, bool forceRemove) {
  const bool wanted = !forceRemove && IsShown(window);
  const auto it = std::find(visible_.begin(), visible_.end(), &window);
  const bool present = it != visible_.end();
  if (wanted == present) return;
  if (wanted) {
    visible_.push_back(&window);
  } else {
    visible_.erase(it);
  }
  ArrangeDock(false);
  host_.InsertRemoveBar(wanted, window);
}

void TDockCore::MemberFreed(TDockMember& window) {
  std::erase(members_, &window);
  std::erase(visible_, &window);
  std::erase(watchers_, &window);
}

void TDockCore::FreeNotification(TDockMember& window) {
  if (std::find(watchers_.begin(), watchers_.end(), &window) == watchers_.end()) watchers_.push_back(&window);
}

void TDockCore::RemoveFreeNotification(TDockMember& window) { std::erase(watchers_, &window); }

int TDockCore::HighestRow() const {
  int highest = -1;
  for (const TDockMember* m : members_) highest = std::max(highest, m->dock_row_);
  return highest;
}

int TDockCore::CountOnRow(int row, const TDockMember* except) const {
  return static_cast<int>(std::count_if(members_.begin(), members_.end(), [&](const TDockMember* m) {
    return m != except && m->dock_row_ == row;
  }));
}

void TDockCore::RemoveEmptyRows() {
  int highest = HighestRow();
  int r = 0;
  while (r <= highest) {
    const bool used = std::any_of(members_.begin(), members_.end(), [r](const TDockMember* m) { return m->dock_row_ == r; });
    if (used) {
      ++r;
      continue;
    }
    // r stays put after a shift, because the row that moved down into it may be empty as well:
    // rows 0, 3, 3 become 0, 2, 2 and then 0, 1, 1.
    for (TDockMember* m : members_) {
      if (m->dock_row_ > r) --m->dock_row_;
    }
    --highest;
  }
}

// Opens a gap at `row` for the caller to fill; left unfilled, it is closed again by
// RemoveEmptyRows.
void TDockCore::InsertRowAt(int row) {
  for (TDockMember* m : members_) {
    if (m->dock_row_ >= row) ++m->dock_row_;
  }
}

void TDockCore::BuildRowThickness() {
  row_thickness_.clear();
  const int highest = HighestRow();
  for (int r = 0; r <= highest; ++r) {
    int thickest = 0;
    bool any = false;
    for (const TDockMember* m : members_) {
      if (m->dock_row_ != r || !IsShown(*m)) continue;
      const int t = m->QueryRowThickness(Orientation());
      thickest = any ? std::max(thickest, t) : t;
      any = true;
    }
    // A row with a shown window is at least 8 thick. A row of hidden windows alone still gets an
    // entry, 0, so that the index stays the row number.
    if (any && thickest < 8) thickest = 8;
    row_thickness_.push_back(any ? thickest : 0);
  }
}

int TDockCore::RowThickness(int row, const TDockMember* window) const {
  if (row >= 0 && row < static_cast<int>(row_thickness_.size()) && row_thickness_[static_cast<std::size_t>(row)] != 0) {
    return row_thickness_[static_cast<std::size_t>(row)];
  }
  return window ? window->QueryRowThickness(Orientation()) : 0;
}

// Near a row's edge the answer is a new row. With thicknesses 20 and 30 the slots are 0 to 24 and
// 24 to 58: 12 gives row 0, 19 to 28 a new row 1, 40 row 1, 60 a new row 2, and 70 row 2 without
// an insertion.
int TDockCore::RowAtPosition(int c, bool& newRow) const {
  newRow = false;
  const int highest = HighestRow();
  // Row ends are summed in 64 bits: thicknesses come from the windows.
  long long b = 0;
  for (int i = 0; i <= highest + 1; ++i) {
    long long e;
    if (i <= highest) {
      const int t = RowThickness(i, nullptr);
      if (t == 0) continue;
      e = b + t + 4;
    } else {
      e = std::numeric_limits<int>::max();
    }
    if (c < b + 5) {
      newRow = true;
      return i;
    }
    if (c < e - 5) return i;
    b = e;
  }
  return highest + 1;
}

int TDockCore::Length(const TDockMember& m) const {
  return Orientation() == dorHorizontal ? m.Width() : m.Height();
}

void TDockCore::ArrangeDock(bool writeBack) {
  if (writeBack) pending_write_back_ = true;
  if (update_count_ > 0 || host_.Loading()) {
    pending_ = true;
    return;
  }
  // The raised count turns ArrangeDock calls made by windows or host during the run into pending
  // marks, which the bracket then clears, also on an exception. Without it, setting bounds could
  // recurse.
  ++update_count_;
  struct Bracket {
    TDockCore& d;
    ~Bracket() {
      --d.update_count_;
      d.pending_ = false;
      d.pending_write_back_ = false;
    }
  } bracket{*this};
  ++arrange_count_;
  Arrange(pending_write_back_);
}

void TDockCore::Arrange(bool writeBack) {
  if (host_.HasWindow()) host_.BringToTop();
  const bool anyShown = std::any_of(members_.begin(), members_.end(), [this](const TDockMember* m) { return IsShown(*m); });
  if (!anyShown) {
    SetDockExtent(fix_align_ ? 1 : 0);
    return;
  }
  const TRect bounds = host_.Bounds();
  const int freeW = std::max(0, bounds.Width() - NonClientWidth());
  const int freeH = std::max(0, bounds.Height() - NonClientHeight());
  const bool horizontal = Orientation() == dorHorizontal;
  const int freeLength = horizontal ? freeW : freeH;

  if (limit_to_one_row_) {
    for (TDockMember* m : members_) m->dock_row_ = 0;
  }
  RemoveEmptyRows();
  auto byRowPos = [](const TDockMember* a, const TDockMember* b) {
    if (a->dock_row_ != b->dock_row_) return a->dock_row_ < b->dock_row_;
    return a->dock_pos_ < b->dock_pos_;
  };
  // The passes below rely on this order. A window still at its initial position -1 comes before
  // those at 0 or more, and equal positions keep their earlier order.
  std::stable_sort(members_.begin(), members_.end(), byRowPos);
  std::stable_sort(visible_.begin(), visible_.end(), byRowPos);

  // A full-size window gets a row of its own: the others of its row and all later
  // rows move one row on.
  int highest = HighestRow();
  for (int r = 0; r <= highest; ++r) {
    for (TDockMember* m : members_) {
      if (m->dock_row_ != r || !m->FullSize()) continue;
      if (CountOnRow(r, m) == 0) continue;
      // No new sort is needed, since whole groups move together: with A, full-size F and B in row
      // 0, F stays and A and B go to row 1. Raising `highest` makes the loop visit the rows pushed
      // on.
      for (TDockMember* o : members_) {
        if (o != m && o->dock_row_ >= r) {
          ++o->dock_row_;
          highest = std::max(highest, o->dock_row_);
        }
      }
    }
  }

  BuildRowThickness();
  const int rows = static_cast<int>(row_thickness_.size());
  auto shownOnRow = [&](int r) {
    std::vector<TDockMember*> out;
    for (TDockMember* m : members_) {
      if (m->dock_row_ == r && IsShown(*m)) out.push_back(m);
    }
    return out;
  };

  // First pass: nobody starts before the end of the window before it.
  for (int r = 0; r < rows; ++r) {
    long long d = 0;
    for (TDockMember* m : shownOnRow(r)) {
      if (m->FullSize()) {
        m->dock_pos_ = 0;
        continue;
      }
      // Written to the member even without writeBack: two windows at 0 and 50, the first 80 long,
      // end up at 0 and 80.
      m->dock_pos_ = static_cast<int>(std::max<long long>(m->dock_pos_, d));
      d = static_cast<long long>(m->dock_pos_) + Length(*m);
    }
  }

  // Second pass on working positions: pushed back from the row's end as far as the
  // windows before allow, then forwards again so that nobody overlaps.
  std::vector<std::pair<TDockMember*, int>> work;
  for (TDockMember* m : members_) work.emplace_back(m, m->dock_pos_);
  auto workOf = [&](TDockMember* m) -> int& {
    for (auto& [member, pos] : work) {
      if (member == m) return pos;
    }
    return work.front().second;  // not reached: every member has an entry
  };
  for (int r = 0; r < rows; ++r) {
    std::vector<TDockMember*> row;
    for (TDockMember* m : shownOnRow(r)) {
      if (!m->FullSize()) row.push_back(m);
    }
    long long d = freeLength;
    for (auto it = row.rbegin(); it != row.rend(); ++it) {
      int& w = workOf(*it);
      const long long e = d - Length(**it);
      if (e < w) w = static_cast<int>(std::max<long long>(e, std::numeric_limits<int>::min()));
      d = w;
    }
    // Where the row is too short, its start wins: lengths 80 and 100 in 150 are pushed back to -30
    // and 50, then forwards to 0 and 80, and the last window runs past the end.
    d = 0;
    for (TDockMember* m : row) {
      int& w = workOf(m);
      w = static_cast<int>(std::max<long long>(w, d));
      d = static_cast<long long>(w) + Length(*m);
    }
  }

  if (writeBack) {
    for (auto& [m, pos] : work) m->dock_pos_ = pos;
  }
  long long start = 0;
  for (int r = 0; r < rows; ++r) {
    const int t = row_thickness_[static_cast<std::size_t>(r)];
    // RowAtPosition adds the same 4 pixels; the two must agree, or a point is matched to the wrong
    // row.
    const int slot = t != 0 ? t + 4 : 0;
    for (TDockMember* m : shownOnRow(r)) {
      const int pos = workOf(m);
      const int across = static_cast<int>(start);
      if (horizontal) {
        const int w = m->FullSize() ? freeW : m->Width();
        m->SetBoundsInDock({pos, across, pos + w, across + slot});
      } else {
        const int h = m->FullSize() ? freeH : m->Height();
        m->SetBoundsInDock({across, pos, across + slot, pos + h});
      }
    }
    start += slot;
  }
  const long long extent = start + (horizontal ? NonClientHeight() : NonClientWidth());
  SetDockExtent(static_cast<int>(std::min<long long>(extent, std::numeric_limits<int>::max())));
}

void TDockCore::SetDockExtent(int extent) {
  const TRect bounds = host_.Bounds();
  const TRect wanted = DockExtentBounds(bounds, position_, extent);
  if (wanted != bounds) host_.SetBounds(wanted);
}

}  // namespace tarv
