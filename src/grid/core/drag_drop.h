#pragma once
// Rules of the grid's drag and drop, free of any windowing: the formats a drag
// offers and their enumerator, what a target accepts and what a drop delivers
// first, the drag-over refusals, the plan of a text drop, the text a drag carries
// and what a move leaves to clear or remove once the drop has written.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grid/core/cell_store.h"

namespace tarv::grid {

// Results and effects of the drag-and-drop contract.
namespace ole {
constexpr std::int32_t S_OK = 0;
constexpr std::int32_t S_FALSE = 1;
constexpr std::int32_t DRAGDROP_S_DROP = 0x00040100;
constexpr std::int32_t DRAGDROP_S_CANCEL = 0x00040101;
constexpr std::int32_t DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;
constexpr std::int32_t DV_E_FORMATETC = static_cast<std::int32_t>(0x80040064u);
constexpr std::int32_t E_NOTIMPL = static_cast<std::int32_t>(0x80004001u);
constexpr int DROPEFFECT_NONE = 0;
constexpr int DROPEFFECT_COPY = 1;
constexpr int DROPEFFECT_MOVE = 2;
constexpr int DVASPECT_CONTENT = 1;
constexpr int TYMED_HGLOBAL = 1;
constexpr int CF_TEXT = 1;
constexpr int CF_UNICODETEXT = 13;
constexpr int CF_HDROP = 15;
}  // namespace ole

// What a drag offers, as the drop target records it.
enum : int { kDragText = 1, kDragFiles = 2, kDragColumn = 4, kDragRichText = 8 };

// Copy with Ctrl, move otherwise.
int DragEffect(bool ctrl);

// The registered identifiers of "Rich Text Format" and "Grid Column", registered
// once per process on first use.
int RichTextFormatId();
int GridColumnFormatId();

// Whether rich text takes part in drag and drop; one flag for every grid.
bool RichTextDragFlag();
void SetRichTextDragFlag(bool value);

struct TFormatEtc {
  int Format = 0;
  int Aspect = ole::DVASPECT_CONTENT;
  int Index = -1;
  int Tymed = ole::TYMED_HGLOBAL;
  bool operator==(const TFormatEtc&) const = default;
};

// The format list of a drag source: text, wide text, rich text and, for a column
// drag, the grid column.
class TSourceEnumFormatEtc {
 public:
  explicit TSourceEnumFormatEtc(bool hasColumn);
  // Fills up to `count` entries from the position on; S_OK when all were filled.
  std::int32_t Next(int count, TFormatEtc* out, int* fetched);
  // S_FALSE when the skip ran past the end (the position stays at the end).
  std::int32_t Skip(int count);
  std::int32_t Reset();
  std::unique_ptr<TSourceEnumFormatEtc> Clone() const;
  int Position() const { return position_; }
  const std::vector<TFormatEtc>& Entries() const { return list_; }

 private:
  int position_ = 0;
  bool hasColumn_;
  std::vector<TFormatEtc> list_;
};

// What a drag source holds; column -1: no column.
struct TSourceData {
  std::string Text;
  std::string RichText;
  std::int32_t Column = -1;
};

// S_OK when the source delivers the format, else DV_E_FORMATETC.
std::int32_t SourceQueryGetData(const TSourceData& data, const TFormatEtc& format);
// The block of a format: text and rich text with their zero, wide text as UTF-16
// code units with a zero unit, the column as 4 little-endian bytes.
std::int32_t SourceGetData(const TSourceData& data, const TFormatEtc& format, std::string& block);

// Whether a target with these accept flags takes a drag offering `formats`.
bool AcceptsDrag(int formats, bool acceptText, bool acceptFiles, bool acceptColumns, bool richTextFlag);

// What a drop delivers: the column before rich text before text; files besides.
enum class TDropMain { None, Column, RichText, Text };
struct TDropPlan {
  TDropMain Main = TDropMain::None;
  bool Files = false;
};
TDropPlan PlanDrop(int formats, bool richTextFlag);

// ---- Drag over a grid (cell under the mouse; -1 outside the cells)
struct TDragOverInput {
  int Col = -1;
  int Row = -1;
  bool ColumnDrag = false;
  int FixedCols = 0;
  int FixedRows = 0;
  int TopRow = 0;
  int VisibleRowCount = 0;
  int RowCount = 0;
  bool FixedRowAlways = false;
};
struct TDragOverResult {
  bool Allow = false;
  int Scroll = 0;  // rows to scroll: -1 up, 1 down
};
TDragOverResult DragOverRules(const TDragOverInput& in);

// ---- A text drop into a grid
struct TTextDropInput {
  int Col = 0;  // displayed column under the mouse
  int Row = 0;
  int TextCols = 0;
  int TextRows = 0;
  bool RowSelect = false;
  bool EntireRows = false;
  bool InsertRows = false;
  bool FixedRowAlways = false;
  int FixedCols = 0;
  int FixedRows = 0;
  int RowCount = 0;
  int ColCount = 0;
  int TopRow = 0;
};
struct TTextDropPlan {
  int Col = 0;        // where the text is pasted
  int Row = 0;
  int Insert = 0;     // empty rows inserted at Row first
  int NewTopRow = -1;  // the top row after inserting; -1 unchanged
  TGridRect Selection{};
};
// The column before OnOleDrop (row selection moves it to 0 or FixedCols).
int TextDropColumn(const TTextDropInput& in);
// The rest, after OnOleDrop allowed the drop (in.Col is its column then). A drop
// below the last row makes the rows it fills.
TTextDropPlan PlanTextDrop(const TTextDropInput& in);

// ---- The text of a drag: rows joined by CR LF without a final one, cells by TAB.
// With entireRows the rows span every column.
std::string SelectionDragText(const CellStore& grid, const TGridRect& selection, bool entireRows);

// ---- After a move within one grid: what the drop did not write.
// The parts of `source` outside `written` (displayed columns), as rectangles.
std::vector<TGridRect> RectMinus(const TGridRect& source, const TGridRect& written);
// The rows of `rows` outside written.Top .. written.Bottom (no rect: all of them).
std::vector<int> RowsMinus(const std::vector<int>& rows, const TGridRect& written);

}  // namespace tarv::grid
