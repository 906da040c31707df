#pragma once
// The grid's private clipboard format: a stream of property records ("TPF0", class
// name, tagged properties) holding the texts, cell properties and graphics of a
// rectangle of cells, so that one grid pastes another's cells with their looks.
//
// A paste decodes and checks the whole stream before it changes anything: a bad
// stream raises EExtGridError and leaves the grid as it was.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grid/core/cell_store.h"

namespace tarv::grid {

// Turns the painting layer's picture handles into bytes and back; the core only
// keeps the bytes. Bitmaps, icons, pictures and bit buttons travel encoded; a file
// picture travels as its file name.
class TCellPictureCodec {
 public:
  virtual ~TCellPictureCodec() = default;
  // Empty for no picture.
  virtual std::string Encode(TCellType type, const void* picture) const = 0;
  // Null when the bytes hold no picture of that kind.
  virtual std::shared_ptr<void> Decode(TCellType type, std::string_view data) const = 0;
};

// Whether a graphic of this type carries a picture payload in the stream.
bool IsPictureGraphic(TCellType type);

struct TCellRecordHeader {
  int ColCount = 0;
  int RowCount = 0;
  std::vector<int> ColWidths;
  std::vector<int> RowHeights;
  bool FullGrid = false;
  std::int32_t ID = 0;
};

// The properties a cell record carries (no user object, no control).
struct TRecordedProperties {
  bool IsBaseCell = true;
  int CellSpanX = -1;
  int CellSpanY = -1;
  int OwnerCol = 0;
  int OwnerRow = 0;
  TAlignment Alignment = taLeftJustify;
  TColor BorderColor = 0;
  int BorderWidth = 0;
  TColor BrushColor = clNone;
  TColor BrushColorTo = clNone;
  TBrushStyle BrushStyle = bsSolid;
  TColor FontColor = clNone;
  std::string FontName;
  int FontSize = 0;
  TFontStyles FontStyle = 0;
  TEditorType Editor = edNormal;
  bool ReadOnly = false;
  TVAlignment VAlignment = vtaTop;
  bool WordWrap = false;
  int NodeLevel = 0;
};

struct TRecordedGraphic {
  TCellType CellType = ctNone;
  TCellVAlign CellVAlign = vaTop;
  TCellHAlign CellHAlign = haLeft;
  int CellIndex = 0;
  bool CellTransparent = false;
  bool CellCreated = false;
  bool CellBoolean = false;
  int CellAngle = 0;
  double CellValue = 0;
  int CellErrFrom = 0;
  int CellErrLen = 0;
  std::string CellText;
  StringList Strings;  // the radio's options, or the image indices as one comma text
  // A bitmap, icon, picture or bit button's encoded picture; a file picture's name.
  std::string Picture;
};

struct TCellRecord {
  int Col = 0;
  int Row = 0;
  std::string Cell;
  // Held apart: most cells have neither, and a paste may hold millions of cells.
  std::unique_ptr<TRecordedProperties> Props;
  std::unique_ptr<TRecordedGraphic> Graphic;
};

struct TCellRecordStream {
  TCellRecordHeader Header;
  std::vector<TCellRecord> Cells;
};

// The stream of `rect` (displayed columns, read on their real ones). Graphics that
// belong to the application (CellCreated false) are not carried, nor are pictures
// without a codec. `onFileProgress` hears the percentage of rows written, once per
// change.
std::string WriteCellRecords(const CellStore& grid, const TGridRect& rect, std::int32_t id,
                             const TCellPictureCodec* codec = nullptr,
                             const std::function<void(int)>& onFileProgress = {});

// Decodes a whole stream; raises EExtGridError for anything malformed, truncated or
// inconsistent (ColCount and RowCount against the width and height lists).
TCellRecordStream DecodeCellRecords(std::string_view bytes);

// Decodes, then writes the cells at `point` (displayed column) in one update: a
// FullGrid stream clears and resizes the grid first. Cells obey the clipboard
// writability unless AllowClipboardAlways. With a codec every picture is decoded
// before anything changes (a picture that does not decode is a bad stream);
// without one, picture graphics arrive without their picture. Returns the header.
TCellRecordHeader ReadCellRecords(CellStore& grid, TGridCoord point, std::string_view bytes,
                                  const TCellPictureCodec* codec = nullptr);

// The 10-byte x87 extended form of a double, little-endian, and back.
void EncodeExtended(double value, unsigned char out[10]);
double DecodeExtended(const unsigned char in[10]);

}  // namespace tarv::grid
