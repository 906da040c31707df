#pragma once
// What a cell may carry besides its text: its property object (colours, font,
// alignment, read-only flag, editor, node level, merge place) and its graphic
// (check box, radio group, node, picture, button ...). A cell without either
// costs no object.
#include <cstdint>
#include <memory>
#include <string>

#include "grid/core/grid_types.h"
#include "grid/core/int_list.h"
#include "platform/color.h"
#include "platform/string_list.h"

namespace tarv::grid {

class CellStore;

enum TBrushStyle : std::uint8_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};
enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TVAlignment : std::uint8_t { vtaTop, vtaCenter, vtaBottom };
// Font styles as a bit set; 0 = not set.
enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;

enum TEditorType : std::uint8_t {
  edNormal,
  edSpinEdit,
  edComboEdit,
  edComboList,
  edEditBtn,
  edCheckBox,
  edDateEdit,
  edDateEditUpDown,
  edTimeEdit,
  edButton,
  edDataCheckBox,
  edNumeric,
  edPositiveNumeric,
  edFloat,
  edCapital,
  edMixedCase,
  edPassword,
  edUnitEditBtn,
  edLowerCase,
  edUpperCase,
  edFloatSpinEdit,
  edTimeSpinEdit,
  edDateSpinEdit,
  edNumericEditBtn,
  edFloatEditBtn,
  edCustom,
  edRichEdit,
  edUniEdit,
  edUniComboEdit,
  edUniComboList
};

enum TCellType : std::uint8_t {
  ctBitmap,
  ctIcon,
  ctNone,
  ctImageList,
  ctCheckBox,
  ctDataCheckBox,
  ctRotated,
  ctDataImage,
  ctNode,
  ctRadio,
  ctEmpty,
  ctImages,
  ctPicture,
  ctFilePicture,
  ctValue,
  ctProgress,
  ctComment,
  ctButton,
  ctBitButton,
  ctVirtCheckBox,
  ctProgressPie,
  ctSummary
};
enum TCellVAlign : std::uint8_t { vaTop, vaBottom, vaCenter, vaUnderText, vaAboveText, vaFull };
enum TCellHAlign : std::uint8_t { haLeft, haRight, haCenter, haBeforeText, haAfterText, haFull };

// The graphic of one cell. Pictures, bitmaps and icons are held by the painting
// layer; the core keeps them as shared handles it never looks into.
class TCellGraphic {
 public:
  TCellType CellType = ctNone;
  std::shared_ptr<void> CellBitmap;  // bitmap, picture or file picture
  std::shared_ptr<void> CellIcon;
  TCellVAlign CellVAlign = vaTop;
  TCellHAlign CellHAlign = haLeft;
  // Image index; selected radio (-1: the cell text); node span in rows; button size
  // (width low 16 bits, height high 16 bits); picture margin.
  int CellIndex = 0;
  bool CellTransparent = false;
  bool CellCreated = false;
  // Check-box state; node contracted; radio and image lists laid out horizontally.
  bool CellBoolean = false;
  int CellAngle = 0;  // rotation; picture stretch mode
  double CellValue = 0;
  // A progress bar's fill and background, a pie's slice; clNone takes the
  // highlight and window colours.
  TColor CellColor = clNone;
  TColor CellColorTo = clNone;
  std::int16_t CellErrFrom = 0;
  std::int16_t CellErrLen = 0;
  std::string CellText;
  // The texts of a ctRadio graphic and the image indices of a ctImages one.
  StringList RadioTexts;
  std::unique_ptr<TIntList> ImageIndices;

  TCellGraphic() = default;
  TCellGraphic(const TCellGraphic&) = delete;
  TCellGraphic& operator=(const TCellGraphic&) = delete;

  // Copies the type and the plain fields, not the bitmap, icon, texts or indices.
  void Assign(const TCellGraphic& source);
  // Makes the graphic a data (ctDataCheckBox) or plain (ctCheckBox) check box.
  void SetCheckBox(bool state, bool data, TCellHAlign hAlign, TCellVAlign vAlign,
                   bool transparent);
  // A ctImages list laid out with images of `image` size: side by side
  // (CellBoolean) or one above the other.
  TGridSize ImagesSize(TGridSize image) const;
  // A button's size: width in the low 16 bits of CellIndex, height in the high ones.
  TGridSize ButtonSize() const;
  // The size a ctPicture or ctFilePicture of pictureSize is drawn at in a cell with
  // the given room (by CellIndex and CellAngle); false for other types.
  bool PictureSize(TGridSize pictureSize, TGridSize available, TGridSize& size) const;
};

// Per-cell properties; created on first use and owned by the store.
class TCellProperties {
 public:
  TCellProperties(CellStore* owner, int col, int row)
      : OwnerGrid(owner), OwnerCol(col), OwnerRow(row) {}
  TCellProperties(const TCellProperties&) = delete;
  TCellProperties& operator=(const TCellProperties&) = delete;
  ~TCellProperties();

  CellStore* OwnerGrid;
  int OwnerCol;
  int OwnerRow;
  void* CellObject = nullptr;  // the user's, not owned
  TBrushStyle BrushStyle = bsSolid;
  TFontStyles FontStyle = 0;
  int FontSize = 0;
  TColor FontColor = clNone;
  int CellSpanY = -1;
  int CellSpanX = -1;
  int BorderWidth = 0;
  TColor BorderColor = 0;
  TAlignment Alignment = taLeftJustify;
  std::uint32_t PaintID = 0;
  bool IsBaseCell = true;
  // Footer calculation of a last-row cell: low 7 bits 0 none, 1 sum, 2 average,
  // 3 count, 4 minimum, 5 maximum.
  std::uint8_t FooterCalc = 0;
  int NodeLevel = 0;
  TEditorType Editor = edNormal;
  std::string FontName;
  bool ReadOnly = false;
  void* Control = nullptr;  // a control over the cell, not owned

  // These four repaint the owning cell.
  TColor BrushColor() const { return brushColor_; }
  TColor BrushColorTo() const { return brushColorTo_; }
  TVAlignment VAlignment() const { return vAlignment_; }
  bool WordWrap() const { return wordWrap_; }
  void SetBrushColor(TColor value);
  void SetBrushColorTo(TColor value);
  void SetVAlignment(TVAlignment value);
  void SetWordWrap(bool value);

  // The cell's graphic: owned, or (a virtual check box) someone else's.
  TCellGraphic* GraphicObject() const { return graphic_; }
  void SetOwnedGraphic(std::unique_ptr<TCellGraphic> graphic);
  void SetForeignGraphic(TCellGraphic* graphic);
  // Detaches the graphic (freeing it when owned).
  void ClearGraphic();

  // Copies the merge place, owner cell, alignment, colours but BrushColorTo, font,
  // read-only flag, editor, vertical alignment, word wrap, node level and control.
  void Assign(const TCellProperties& source);

 private:
  void Repaint() const;

  TColor brushColor_ = clNone;
  TColor brushColorTo_ = clNone;
  TVAlignment vAlignment_ = vtaTop;
  bool wordWrap_ = false;
  friend class CellStore;
  TCellGraphic* graphic_ = nullptr;
  std::unique_ptr<TCellGraphic> ownedGraphic_;
  bool countedNode_ = false;  // a node row counted in the store's NodeCount
};

}  // namespace tarv::grid
