/*
 * Holds the setters of the grid's option groups and the sizing of a picture in a cell. The node
 * setters call Changed only when the value differs, while SetStretch calls its hook each time.
 * FitPictureSize is a pure calculation on the room left after the margin.
 */
#include "grid/core/grid_settings.h"

#include <algorithm>

#include "platform/rounding.h"

namespace tarv::grid {

void TCellNode::SetNodeType(TNodeType value) {
  if (value == nodeType_) return;
  nodeType_ = value;
  Changed();
}

void TCellNode::SetShowTree(bool value) {
  if (value == showTree_) return;
  showTree_ = value;
  Changed();
}

void TCellNode::SetNodeIndent(int value) {
  if (value == nodeIndent_) return;
  nodeIndent_ = value;
  Changed();
}

void TColumnSize::SetStretch(bool value) {
  stretch_ = value;
  // The field is set first, so a hook that reads Stretch sees the new value.
  if (OnStretch) OnStretch();
}

TGridSize FitPictureSize(TGridSize pictureSize, TGridSize availableSize, int margin, int mode) {
  const int w = pictureSize.Width;
  const int h = pictureSize.Height;
  const int aw = availableSize.Width - margin;
  const int ah = availableSize.Height - margin;
  auto scaled = [](int v, double f) { return RoundToInt32Or(v * f, 0); };
  // Proportional fitting: the smaller factor decides; at most 1 when shrinking only.
  auto proportional = [&](bool limitToOne) -> TGridSize {
    // A picture of 200 x 100 in a room of 100 x 100 has the factors 0.5 and 1.0, which gives 100 x
    // 50.
    double fx = w > 0 ? static_cast<double>(aw) / w : 1.0;
    double fy = h > 0 ? static_cast<double>(ah) / h : 1.0;
    if (limitToOne) {
      fx = std::min(fx, 1.0);
      fy = std::min(fy, 1.0);
    }
    if (fx >= fy) return {scaled(w, fy), ah};
    return {aw, scaled(h, fx)};
  };
  switch (mode) {
    case 1:
      return {aw, ah};
    case 2:
      return proportional(false);
    case 3:
      return w > aw || h > ah ? TGridSize{aw, ah} : TGridSize{w, h};
    case 4:
      return w <= aw && h <= ah ? TGridSize{w, h} : proportional(true);
    default:
      return {w, h};
  }
}

}  // namespace tarv::grid
