/*
 * Holds the state of a zoom or pan drag, the zoom settings with their pen and brush, and the
 * panel's back image. Pen and brush are created when first asked for, and copying keeps an unset
 * one unset.
 */
#include "chart/core/panel_parts.h"

#include <utility>

namespace tarv::chart {

void TZoomPanning::StartAt(int x, int y) {
  X0 = X1 = x;
  Y0 = Y1 = y;
  Active = true;
}

// Each axis is swapped on its own, so a drag in any direction ends with X0 <= X1 and Y0 <= Y1.
void TZoomPanning::OrderCorners() {
  if (X1 < X0) std::swap(X0, X1);
  if (Y1 < Y0) std::swap(Y0, Y1);
}

TVuzZoomPen::TVuzZoomPen(TNotifyEvent onChange) : TChartPen(std::move(onChange)) {
  Quietly([this] { SetColor(clWhite); });
}

TVuzZoomBrush::TVuzZoomBrush(TNotifyEvent onChange) : TChartBrush(std::move(onChange), clWhite) {
  Quietly([this] { SetStyle(bsClear); });
}

TVuzZoomBrush& TVuzZoom::Brush() {
  if (!brush_) brush_ = std::make_unique<TVuzZoomBrush>();
  return *brush_;
}

TVuzZoomPen& TVuzZoom::Pen() {
  if (!pen_) pen_ = std::make_unique<TVuzZoomPen>();
  return *pen_;
}

// Null drops the brush, and the next call of Brush() makes a new one with the defaults.
void TVuzZoom::SetBrush(const TChartBrush* brush) {
  if (!brush) {
    brush_.reset();
    return;
  }
  Brush().Assign(*brush);
}

void TVuzZoom::SetPen(const TChartPen* pen) {
  if (!pen) {
    pen_.reset();
    return;
  }
  Pen().Assign(*pen);
}

void TVuzZoom::Assign(const TVuzZoom& other) {
  Allow = other.Allow;
  Animated = other.Animated;
  AnimatedSteps = other.AnimatedSteps;
  SetBrush(other.brush_.get());
  Direction = other.Direction;
  KeyShift = other.KeyShift;
  MouseButton = other.MouseButton;
  SetPen(other.pen_.get());
}

void TBackImage::SetPicture(const TPicture& picture) {
  picture_ = picture;
  Changed();
}

void TBackImage::SetTransparent(bool v) {
  if (!HasGraphic() || picture_.Transparent() == v) return;
  picture_.SetTransparent(v);
  Changed();
}

void TBackImage::Assign(const TBackImage& other) {
  inside_ = other.inside_;
  left_ = other.left_;
  top_ = other.top_;
  mode_ = other.mode_;
  // Comes last because SetPicture reports the change, by which time the other fields are already
  // copied.
  SetPicture(other.picture_);
}

}  // namespace tarv::chart
