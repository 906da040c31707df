/*
 * Holds the decisions of a drag and a drop as functions over plain values, with the grid itself
 * only read. On the source side an enumerator lists formats, the query tells which of them the
 * data can deliver, and the getter asks the query before building a block. On the target side the
 * accept test and the drop plan read the same format bits, and a text drop becomes a paste cell,
 * an insert count and a selection. Subtracting the written rectangle then gives what a move still
 * has to clear. Format identifiers and the rich text flag are shared by the whole process.
 */
#include "grid/core/drag_drop.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "grid/core/rich_text.h"

namespace tarv::grid {

int DragEffect(bool ctrl) { return ctrl ? ole::DROPEFFECT_COPY : ole::DROPEFFECT_MOVE; }

namespace {

// Registered formats take identifiers from 0xC000 on, as the platform gives them.
int RegisterFormat(const std::string& name) {
  static std::mutex lock;
  static std::map<std::string, int> ids;
  const std::lock_guard<std::mutex> guard(lock);
  // The size is taken before the insertion, so the first name gets 0xC000 and the second 0xC001; a
  // known name keeps the identifier it has.
  const auto [it, added] = ids.try_emplace(name, 0xC000 + static_cast<int>(ids.size()));
  return it->second;
}

std::atomic<bool> richTextDrag{false};

}  // namespace

int RichTextFormatId() {
  static const int id = RegisterFormat("Rich Text Format");
  return id;
}

int GridColumnFormatId() {
  static const int id = RegisterFormat("Grid Column");
  return id;
}

bool RichTextDragFlag() { return richTextDrag.load(); }
void SetRichTextDragFlag(bool value) { richTextDrag.store(value); }

// ---- The source's format list

TSourceEnumFormatEtc::TSourceEnumFormatEtc(bool hasColumn) : hasColumn_(hasColumn) {
  // Only hasColumn shapes the list. Rich text is listed even while its flag is off;
  // SourceQueryGetData refuses it then.
  list_ = {{ole::CF_TEXT}, {ole::CF_UNICODETEXT}, {RichTextFormatId()}};
  if (hasColumn) list_.push_back({GridColumnFormatId()});
}

// `out` needs room for `count` entries, while `fetched` may be null. With three entries and the
// position at 2, asking for two fills one, reports 1 and returns S_FALSE.
std::int32_t TSourceEnumFormatEtc::Next(int count, TFormatEtc* out, int* fetched) {
  int filled = 0;
  while (filled < count && position_ < static_cast<int>(list_.size())) out[filled++] = list_[position_++];
  if (fetched) *fetched = filled;
  return filled == count ? ole::S_OK : ole::S_FALSE;
}

std::int32_t TSourceEnumFormatEtc::Skip(int count) {
  const int size = static_cast<int>(list_.size());
  // Comparing with what remains, rather than adding first, keeps a huge count from overflowing the
  // position. Landing exactly on the end is still S_OK.
  if (count > size - position_) {
    position_ = size;
    return ole::S_FALSE;
  }
  position_ += count;
  return ole::S_OK;
}

std::int32_t TSourceEnumFormatEtc::Reset() {
  position_ = 0;
  return ole::S_OK;
}

std::unique_ptr<TSourceEnumFormatEtc> TSourceEnumFormatEtc::Clone() const {
  auto copy = std::make_unique<TSourceEnumFormatEtc>(hasColumn_);
  // The constructor rebuilds the same list from hasColumn_, so the position is all that has to be
  // carried over.
  copy->position_ = position_;
  return copy;
}

// ---- The source's data

std::int32_t SourceQueryGetData(const TSourceData& data, const TFormatEtc& format) {
  if (format.Aspect != ole::DVASPECT_CONTENT || format.Tymed != ole::TYMED_HGLOBAL) return ole::DV_E_FORMATETC;
  if (!data.Text.empty()) {
    if (format.Format == ole::CF_TEXT || format.Format == ole::CF_UNICODETEXT) return ole::S_OK;
    // The flag is read at each query, so switching it during a drag changes the answer from then
    // on.
    if (format.Format == RichTextFormatId() && RichTextDragFlag()) return ole::S_OK;
  }
  if (data.Column != -1 && format.Format == GridColumnFormatId()) return ole::S_OK;
  return ole::DV_E_FORMATETC;
}

std::int32_t SourceGetData(const TSourceData& data, const TFormatEtc& format, std::string& block) {
  // Cleared before the query, so a refused format leaves an empty block rather than the previous
  // bytes.
  block.clear();
  if (SourceQueryGetData(data, format) != ole::S_OK) return ole::DV_E_FORMATETC;
  if (format.Format == ole::CF_TEXT) {
    block.assign(data.Text);
    block += '\0';
  } else if (format.Format == ole::CF_UNICODETEXT) {
    // Widened byte by byte, as the single-byte text is.
    block.reserve(2 * data.Text.size() + 2);
    for (unsigned char ch : data.Text) {
      block += static_cast<char>(ch);
      block += '\0';
    }
    block.append(2, '\0');
  } else if (format.Format == RichTextFormatId()) {
    block.assign(data.RichText);
    block += '\0';
  } else {
    // Unsigned, so the shifts take the bit pattern as it is: column 258 gives the bytes 2, 1, 0,
    // 0.
    const auto v = static_cast<std::uint32_t>(data.Column);
    for (int i = 0; i < 4; ++i) block += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  return ole::S_OK;
}

// ---- The target's decisions

bool AcceptsDrag(int formats, bool acceptText, bool acceptFiles, bool acceptColumns, bool richTextFlag) {
  return ((formats & kDragText) && acceptText) || ((formats & kDragFiles) && acceptFiles) ||
         ((formats & kDragRichText) && richTextFlag && acceptText) || ((formats & kDragColumn) && acceptColumns);
}

TDropPlan PlanDrop(int formats, bool richTextFlag) {
  TDropPlan plan;
  if (formats & kDragColumn) {
    plan.Main = TDropMain::Column;
  } else if ((formats & kDragRichText) && richTextFlag) {
    plan.Main = TDropMain::RichText;
  } else if (formats & kDragText) {
    plan.Main = TDropMain::Text;
  }
  plan.Files = (formats & kDragFiles) != 0;
  return plan;
}

TDragOverResult DragOverRules(const TDragOverInput& in) {
  TDragOverResult out;
  out.Allow = in.Col >= 0 && in.Row >= 0;
  if (!in.ColumnDrag) {
    if (out.Allow) {
      // The row just below the visible ones scrolls down: with TopRow 1 and 10 visible rows that
      // is row 11. Row 0 scrolls up instead once the grid is scrolled past its fixed rows.
      if ((in.Row != 0 || in.FixedRows >= in.TopRow) && in.Row == in.TopRow + in.VisibleRowCount) {
        out.Scroll = 1;
      } else if (in.Row == 0 && in.FixedRows < in.TopRow) {
        out.Scroll = -1;
      }
    }
    // Scroll stays set when the drop is refused here, so hovering over the header can still scroll
    // up. A grid of nothing but its permanent fixed row takes the drop; PlanTextDrop moves it to
    // row 1.
    if (in.Row < in.FixedRows && !(in.RowCount == 1 && in.FixedRowAlways)) out.Allow = false;
  } else if (in.Row >= in.FixedRows || in.Col < in.FixedCols) {
    // A column lands only on a fixed row and right of the fixed columns, and its drag does not
    // scroll.
    out.Allow = false;
  }
  return out;
}

int TextDropColumn(const TTextDropInput& in) {
  if (!in.RowSelect) return in.Col;
  return in.EntireRows ? 0 : in.FixedCols;
}

TTextDropPlan PlanTextDrop(const TTextDropInput& in) {
  TTextDropPlan plan;
  plan.Col = in.Col;
  plan.Row = in.Row;
  if (plan.Row == 0 && in.FixedRowAlways && in.RowCount == 1) plan.Row = 1;
  if (in.InsertRows) {
    // A scrolled grid moves its top row on by one: TopRow 5 with one fixed row gives 6, while
    // TopRow 1 stays 1.
    const int top = in.TopRow + (in.TopRow > in.FixedRows ? 1 : 0);
    plan.Insert = in.TextRows;
    if (top > 0) plan.NewTopRow = top;
  } else if (plan.Row >= in.RowCount) {
    // Below the last row (a grid of its fixed row only): the rows are made, or the
    // text would land nowhere.
    plan.Insert = in.TextRows;
  }
  // Only the selection avoids the fixed columns; plan.Col keeps the paste column. Column 0 with
  // one fixed column and three text columns selects 1 to 3.
  const int left = std::max(plan.Col, in.FixedCols);
  plan.Selection.Top = plan.Row;
  plan.Selection.Bottom = plan.Row + in.TextRows - 1;
  if (in.RowSelect) {
    plan.Selection.Left = in.FixedCols;
    plan.Selection.Right = in.ColCount - 1;
  } else {
    plan.Selection.Left = left;
    plan.Selection.Right = std::min(left + in.TextCols - 1, in.ColCount - 1);
  }
  return plan;
}

// ---- The text of a drag

namespace {

void AppendDragField(const CellStore& grid, int real, int row, std::string& out) {
  const std::string& raw = grid.GetCell(real, row);
  // Tested before the quoting, so a rich text cell goes out as its plain text without quotes.
  if (raw.find("{\\") != std::string::npos) {
    out += ReadRtf(raw).PlainText;
    return;
  }
  if (grid.Multilinecells && grid.QuoteMultiLine && raw.find('\n') != std::string::npos) {
    out += '"';
    for (std::size_t i = 0; i < raw.size(); ++i) {
      // Breaks inside a quoted cell become a bare LF, which keeps them distinct from the CR LF
      // between rows.
      if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
      out += raw[i];
    }
    out += '"';
    return;
  }
  out += raw;
}

}  // namespace

std::string SelectionDragText(const CellStore& grid, const TGridRect& selection, bool entireRows) {
  TGridRect r = selection;
  if (entireRows && (grid.Options & goRowSelect) != 0) {
    r.Left = 0;
    r.Right = grid.ColCount() - 1;
  }
  std::string out;
  bool first = true;
  const auto takeRow = [&](int row) {
    if (!first) out += "\r\n";
    first = false;
    for (int c = r.Left; c <= r.Right; ++c) {
      if (c > r.Left) out += '\t';
      // The selection counts displayed columns, but cells are stored by real column, hence the
      // mapping.
      AppendDragField(grid, grid.DisplayToRealColumn(c), row, out);
    }
  };
  // Disjunct selection ignores the rectangle's top and bottom and takes the marked rows below the
  // fixed ones; the column range still applies.
  if (grid.MouseActions.DisjunctRowSelect) {
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
      if (grid.GetRowSelect(row)) takeRow(row);
    }
  } else {
    for (int row = r.Top; row <= r.Bottom; ++row) takeRow(row);
  }
  return out;
}

// ---- What a move leaves behind

std::vector<TGridRect> RectMinus(const TGridRect& source, const TGridRect& written) {
  const int left = std::max(source.Left, written.Left);
  const int right = std::min(source.Right, written.Right);
  const int top = std::max(source.Top, written.Top);
  const int bottom = std::min(source.Bottom, written.Bottom);
  if (left > right || top > bottom) return {source};
  std::vector<TGridRect> parts;
  // The strips above and below take the full width, those at the sides only the overlapping rows,
  // so no cell comes twice. Columns and rows 1 to 4 minus 3 to 6 leave rows 1 to 2 whole, and
  // columns 1 to 2 of rows 3 to 4. Full cover leaves an empty list.
  if (source.Top < top) parts.push_back({source.Left, source.Top, source.Right, top - 1});
  if (bottom < source.Bottom) parts.push_back({source.Left, bottom + 1, source.Right, source.Bottom});
  if (source.Left < left) parts.push_back({source.Left, top, left - 1, bottom});
  if (right < source.Right) parts.push_back({right + 1, top, source.Right, bottom});
  return parts;
}

std::vector<int> RowsMinus(const std::vector<int>& rows, const TGridRect& written) {
  std::vector<int> left;
  for (int row : rows) {
    if (written.Top < 0 || row < written.Top || row > written.Bottom) left.push_back(row);
  }
  return left;
}

}  // namespace tarv::grid
