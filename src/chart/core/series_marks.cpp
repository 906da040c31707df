/*
 * Holds the marks' settings with two sparse lists beside them, the look overrides and the box
 * positions, both indexed by point. A slot is null until something asks for it, and the lookups
 * that must not create return null instead. DeletePoint and DeletePoints change both lists
 * together, so that item i and position i keep meaning the same point. The callout and symbol are
 * also made on first use, with the panel current at that moment, and SetParentPanel passes a new
 * panel on to whatever exists by then.
 */
#include "chart/core/series_marks.h"

#include <algorithm>

#include "chart/core/chart_exception.h"
#include "chart/core/chart_utility.h"

namespace tarv::chart {

namespace {

// Defaults, not changes: the panel is not asked to repaint.
template <class F>
void Quietly(TVuzCustomShape &shape, F set) {
  TChartPanelLink *keep = shape.ParentPanel();
  // The qualified call bypasses the override in TSeriesMarks, which would pass the null panel on
  // to the items, callout and symbol as well.
  shape.TVuzCustomShape::SetParentPanel(nullptr);
  set();
  shape.TVuzCustomShape::SetParentPanel(keep);
}

}  // namespace

// ---- Items.

TMarksItem::TMarksItem(TChartPanelLink *panel) : TVuzCustomShape(panel) {
  SetShadowDefaults(clGray, 1);
  Quietly(*this, [this] { SetColor(clInfoBk); });
}

std::vector<std::string> &TMarksItem::Text() {
  if (!text_) text_ = std::make_unique<std::vector<std::string>>();
  return *text_;
}

void TMarksItem::SetText(const std::vector<std::string> *lines) {
  if (!lines) {
    // Dropping a text that was never made changes nothing, so it returns before the repaint.
    if (!text_) return;
    text_.reset();
  } else {
    if (text_ && *text_ == *lines) return;
    // Text() makes the vector when there is none yet, then the lines are copied into it.
    Text() = *lines;
  }
  RepaintParent();
}

TMarksItem &TMarksItems::Item(int index) {
  if (index < 0) throw IndexOutOfRange("Marks item", index, Count());
  // The new slots stay null and only the one asked for is filled: Item(5) on an empty list gives a
  // Count of 6 with five empty slots before it.
  if (index >= Count()) items_.resize(static_cast<size_t>(index) + 1);
  auto &item = items_[static_cast<size_t>(index)];
  if (!item) item = std::make_unique<TMarksItem>(panel_);
  return *item;
}

TMarksItem *TMarksItems::Existing(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

void TMarksItems::Delete(int index) { EraseIndexRange(items_, index, 1); }

void TMarksItems::DeleteRange(int index, int quantity) { EraseIndexRange(items_, index, quantity); }

void TMarksItems::Clear() {
  items_.clear();
  if (panel_) panel_->Invalidate();
}

void TMarksItems::SetPanel(TChartPanelLink *panel) {
  panel_ = panel;
  // Empty slots need no panel now; Item gives them panel_ when it makes them.
  for (auto &item : items_)
    if (item) item->SetParentPanel(panel);
}

// ---- Positions.

void TSeriesMarkPosition::Assign(const TSeriesMarkPosition &other) {
  ArrowStart = other.ArrowStart;
  ArrowEnd = other.ArrowEnd;
  BoxOrigin = other.BoxOrigin;
  BoxWidth = other.BoxWidth;
  BoxHeight = other.BoxHeight;
}

TRect TSeriesMarkPosition::BoxRect() const {
  return {BoxOrigin.x, BoxOrigin.y, BoxOrigin.x + BoxWidth, BoxOrigin.y + BoxHeight};
}

TSeriesMarkPosition *TSeriesMarksPositions::PositionAt(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

TSeriesMarkPosition &TSeriesMarksPositions::Ensure(int index) {
  if (index < 0) throw IndexOutOfRange("Mark position", index, Count());
  // Grows like TMarksItems::Item, leaving null slots that PositionAt reports as no position.
  if (index >= Count()) items_.resize(static_cast<size_t>(index) + 1);
  auto &p = items_[static_cast<size_t>(index)];
  if (!p) p = std::make_unique<TSeriesMarkPosition>();
  return *p;
}

void TSeriesMarksPositions::SetCustom(int index, const TSeriesMarkPosition &position) {
  TSeriesMarkPosition &p = Ensure(index);
  // Set here because Assign copies only the geometry and leaves the flags alone.
  p.IsCustom = true;
  p.Assign(position);
}

bool TSeriesMarksPositions::HasCustom() const {
  return std::any_of(items_.begin(), items_.end(), [](const auto &p) { return p && p->IsCustom; });
}

void TSeriesMarksPositions::Delete(int index) { EraseIndexRange(items_, index, 1); }

void TSeriesMarksPositions::Forget(int index) {
  if (index < 0 || index >= Count()) return;
  auto &p = items_[static_cast<size_t>(index)];
  // Only the entry is freed and its slot stays, so later positions keep their point index; Delete
  // would move them down.
  if (p && !p->IsCustom) p.reset();
}

void TSeriesMarksPositions::DeleteRange(int index, int quantity) {
  EraseIndexRange(items_, index, quantity);
}

// ---- Marks.

TSeriesMarksGradient::TSeriesMarksGradient(TNotifyEvent onChange) : TVuzGradient(TNotifyEvent()) {
  SetDirection(gdRightLeft);
  SetEndColor(clWhite);
  SetStartColor(0xC0C0C0);
  // The handler is attached last, so that setting the defaults above does not call it.
  SetOnChange(std::move(onChange));
}

TSeriesMarks::TSeriesMarks(TChartPanelLink *panel) : TVuzCustomShape(panel), items_(panel) {
  SetShadowDefaults(clGray, 1);
  Quietly(*this, [this] {
    SetColor(clInfoBk);
    SetVisible(false);
  });
}

TVuzCustomShape &TSeriesMarks::ItemShape(int index) {
  TMarksItem *item = items_.Existing(index);
  // With no item the result is the shared marks object, so a change made through it affects the
  // other marks without an item too.
  return item ? static_cast<TVuzCustomShape &>(*item) : *this;
}

void TSeriesMarks::ClearPositions() {
  positions_.Clear();
  if (!items_.Loading) items_.Clear();
}

void TSeriesMarks::DeletePoint(int index) {
  positions_.Delete(index);
  items_.Delete(index);
}

void TSeriesMarks::DeletePoints(int index, int quantity) {
  positions_.DeleteRange(index, quantity);
  items_.DeleteRange(index, quantity);
}

void TSeriesMarks::SetParentPanel(TChartPanelLink *panel) {
  TVuzCustomShape::SetParentPanel(panel);
  items_.SetPanel(panel);
  // A callout not made yet needs no update, as Callout() passes it ParentPanel() on creation; the
  // same holds for the symbol.
  if (callout_) callout_->SetParentPanel(panel);
  if (symbol_) symbol_->SetParentPanel(panel);
}

TSeriesMarksSymbol::TSeriesMarksSymbol(TChartPanelLink* panel) : TVuzCustomShape(panel) {
  SetShadowDefaults(clBlack, 1);
  Quietly(*this, [this] {
    SetVisible(false);
    SetTransparent(false);
  });
}

TSeriesMarksSymbol& TSeriesMarks::Symbol() {
  if (!symbol_) symbol_ = std::make_unique<TSeriesMarksSymbol>(ParentPanel());
  return *symbol_;
}

TMarksCallout& TSeriesMarks::Callout() {
  if (!callout_) callout_ = std::make_unique<TMarksCallout>(ParentPanel(), nullptr);
  return *callout_;
}

void TSeriesMarks::Assign(const TSeriesMarks &other) {
  if (&other == this) return;
  angle_ = other.angle_;
  clip_ = other.clip_;
  drawEvery_ = other.drawEvery_;
  style_ = other.style_;
  multiLine_ = other.multiLine_;
  if (other.callout_) Callout().Assign(*other.callout_);
  if (other.symbol_) Symbol().Assign(*other.symbol_);
  items_.Clear();
  for (int i = 0; i < other.items_.Count(); ++i) {
    const TMarksItem *source = other.items_.Existing(i);
    // Gaps are skipped while i still counts them, so each copied item keeps the index of its
    // point.
    if (!source) continue;
    TMarksItem &item = items_.Item(i);
    item.Assign(*source);
    // Text() is not const because it may create the lines; after HasText it only reads, so the
    // source stays unchanged despite the cast.
    if (source->HasText()) item.Text() = const_cast<TMarksItem *>(source)->Text();
  }
  TVuzCustomShape::Assign(other);
}

std::unique_ptr<TVuzGradient> TSeriesMarks::GradientClass() {
  return std::make_unique<TSeriesMarksGradient>();
}

}  // namespace tarv::chart
