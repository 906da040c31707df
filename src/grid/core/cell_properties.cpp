/*
 * Keeps a cell's graphic and property object consistent with the grid that owns them. Setters that
 * change the look store the value and ask the grid to repaint the owning cell. Every change of
 * graphic goes through ClearGraphic, which also keeps the grid's node count right, and the
 * destructor uses the same path. The graphic itself only works out sizes from its packed fields
 * and never draws.
 */
#include "grid/core/cell_properties.h"

#include "grid/core/cell_store.h"
#include "grid/core/grid_settings.h"

namespace tarv::grid {

void TCellGraphic::Assign(const TCellGraphic& source) {
  CellType = source.CellType;
  CellVAlign = source.CellVAlign;
  CellHAlign = source.CellHAlign;
  CellIndex = source.CellIndex;
  CellTransparent = source.CellTransparent;
  CellValue = source.CellValue;
  CellColor = source.CellColor;
  CellColorTo = source.CellColorTo;
  CellAngle = source.CellAngle;
  CellBoolean = source.CellBoolean;
  CellErrFrom = source.CellErrFrom;
  CellErrLen = source.CellErrLen;
  CellText = source.CellText;
  CellCreated = source.CellCreated;
}

void TCellGraphic::SetCheckBox(bool state, bool data, TCellHAlign hAlign, TCellVAlign vAlign,
                               bool transparent) {
  CellType = data ? ctDataCheckBox : ctCheckBox;
  CellBoolean = state;
  CellHAlign = hAlign;
  CellVAlign = vAlign;
  CellTransparent = transparent;
}

TGridSize TCellGraphic::ImagesSize(TGridSize image) const {
  const int n = ImageIndices ? ImageIndices->Count() : 0;
  // Three images of 16 by 16 take 48 by 16 side by side and 16 by 48 stacked. Without an index
  // list the count is 0, and so is the extent along that direction.
  return CellBoolean ? TGridSize{n * image.Width, image.Height} : TGridSize{image.Width, n * image.Height};
}

TGridSize TCellGraphic::ButtonSize() const {
  // The unsigned cast keeps the shift from spreading a sign bit into the height. A CellIndex of
  // 1310760 is 20 * 65536 + 40, a button 40 wide and 20 high.
  const auto packed = static_cast<std::uint32_t>(CellIndex);
  return {static_cast<int>(packed & 0xFFFF), static_cast<int>(packed >> 16)};
}

bool TCellGraphic::PictureSize(TGridSize pictureSize, TGridSize available, TGridSize& size) const {
  if (CellType != ctPicture && CellType != ctFilePicture) return false;
  size = FitPictureSize(pictureSize, available, CellIndex, CellAngle);
  return true;
}

TCellProperties::~TCellProperties() { ClearGraphic(); }

void TCellProperties::Repaint() const {
  if (OwnerGrid) OwnerGrid->RepaintCell(OwnerCol, OwnerRow);
}

void TCellProperties::SetBrushColor(TColor value) {
  brushColor_ = value;
  Repaint();
}

void TCellProperties::SetBrushColorTo(TColor value) {
  brushColorTo_ = value;
  Repaint();
}

void TCellProperties::SetVAlignment(TVAlignment value) {
  vAlignment_ = value;
  Repaint();
}

void TCellProperties::SetWordWrap(bool value) {
  wordWrap_ = value;
  Repaint();
}

void TCellProperties::SetOwnedGraphic(std::unique_ptr<TCellGraphic> graphic) {
  ClearGraphic();
  ownedGraphic_ = std::move(graphic);
  graphic_ = ownedGraphic_.get();
}

// The graphic stays the caller's: it is never freed here, so it must outlive its use by this cell.
void TCellProperties::SetForeignGraphic(TCellGraphic* graphic) {
  ClearGraphic();
  graphic_ = graphic;
}

void TCellProperties::ClearGraphic() {
  // The flag is cleared along with the count, so clearing twice cannot subtract the same node
  // twice.
  if (countedNode_ && OwnerGrid) --OwnerGrid->nodeCount_;
  countedNode_ = false;
  graphic_ = nullptr;
  ownedGraphic_.reset();
}

// The private fields are written directly, so nothing is repainted. OwnerGrid is kept while the
// owner column and row are taken over, so later setters repaint at the copied position. The
// graphic stays as it was.
void TCellProperties::Assign(const TCellProperties& source) {
  IsBaseCell = source.IsBaseCell;
  CellSpanX = source.CellSpanX;
  CellSpanY = source.CellSpanY;
  OwnerRow = source.OwnerRow;
  OwnerCol = source.OwnerCol;
  Alignment = source.Alignment;
  BorderColor = source.BorderColor;
  BorderWidth = source.BorderWidth;
  brushColor_ = source.brushColor_;
  BrushStyle = source.BrushStyle;
  FontColor = source.FontColor;
  FontStyle = source.FontStyle;
  FontName = source.FontName;
  FontSize = source.FontSize;
  ReadOnly = source.ReadOnly;
  Editor = source.Editor;
  vAlignment_ = source.vAlignment_;
  wordWrap_ = source.wordWrap_;
  NodeLevel = source.NodeLevel;
  Control = source.Control;
}

}  // namespace tarv::grid
