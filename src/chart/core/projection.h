#pragma once
// The 3-D view of a chart and the projection of chart coordinates (x, y and a depth
// z) to pixels: the oblique ("orthogonal") projection or rotation with perspective,
// with the engine's own terms and rounding (halves to even).
#include <functional>

#include "chart/core/chart_geometry.h"

namespace tarv::chart {

// The view settings a chart panel owns. Every setter stores only a changed value
// and then asks for a repaint.
class TView3DOptions {
 public:
  TView3DOptions() = default;
  TView3DOptions(const TView3DOptions&) = delete;
  TView3DOptions& operator=(const TView3DOptions&) = delete;

  int Elevation() const { return Nearest(elevation_); }
  int Rotation() const { return Nearest(rotation_); }
  int Tilt() const { return tilt_; }
  int Perspective() const { return perspective_; }
  bool Orthogonal() const { return orthogonal_; }
  int OrthoAngle() const { return orthoAngle_; }
  int Zoom() const { return zoom_; }
  bool ZoomText() const { return zoomText_; }
  int FontZoom() const { return fontZoom_; }
  int HorizOffset() const { return horizOffset_; }
  int VertOffset() const { return vertOffset_; }
  double ElevationValue() const { return elevation_; }
  double RotationValue() const { return rotation_; }

  void SetElevation(double v);
  void SetRotation(double v);
  void SetTilt(int v);
  void SetPerspective(int v);
  void SetOrthogonal(bool v);
  void SetOrthoAngle(int v);
  // Calls the zoom event with the new value before storing it.
  void SetZoom(int v);
  void SetZoomText(bool v);
  void SetFontZoom(int v);
  // Store, repaint, then the scroll event (1 after HorizOffset, 0 after VertOffset).
  void SetHorizOffset(int v);
  void SetVertOffset(int v);
  // The eleven values (not the events).
  void Assign(const TView3DOptions& other);

  // 1 when not orthogonal, else tan of OrthoAngle folded to 180 - a above 90.
  double OrthoTangent() const;

  std::function<void()> repaint;
  std::function<void(int horizontal)> onScroll;
  std::function<void(int zoom)> onZoom;

 private:
  void Repaint() const {
    if (repaint) repaint();
  }
  template <class T, class U>
  bool Store(T& field, U value) {
    if (field == value) return false;
    field = value;
    Repaint();
    return true;
  }

  double elevation_ = 345;
  int fontZoom_ = 100;
  int horizOffset_ = 0;
  bool orthogonal_ = true;
  int orthoAngle_ = 45;
  int perspective_ = 15;
  double rotation_ = 345;
  int tilt_ = 0;
  int vertOffset_ = 0;
  int zoom_ = 100;
  bool zoomText_ = true;
};

class Projection3D {
 public:
  // The terms of a pass: is3D, orthogonal, zoom factor, the oblique factors and the
  // rotation terms (options may be null).
  void PrepareFrame(const TView3DOptions* options, bool is3D);
  // The projection centre from the chart rectangle and depth, moved on screen by the
  // view offsets; the perspective factor.
  void SetProjection(int depth, const TRect& chartRect, const TView3DOptions* options);

  TPoint Project(int x, int y, int z) const;
  TPoint ProjectFloat(double x, double y, int z) const;
  // Screen point back to chart coordinates at depth z (perspective not undone);
  // nothing happens with a zoom factor of 0.
  void Unproject(int& x, int& y, int z) const;

  // Flat while frozen: points pass unchanged.
  void Freeze();
  void Restore();

  bool Is3D() const { return is3D_; }
  bool IsOrthogonal() const { return orthogonal_; }
  double ZoomFactor() const { return zoomFactor_; }
  bool ZoomText() const { return zoomText_; }
  double OrthoX() const { return orthoX_; }
  double OrthoY() const { return orthoY_; }
  double PerspectiveFactor() const { return perspectiveFactor_; }
  bool HasPerspective() const { return hasPerspective_; }
  TPoint Centre() const { return {centreX_, centreY_}; }
  int CentreZ() const { return centreZ_; }
  TPoint ScreenCentre() const { return {screenX_, screenY_}; }

  // Offset added to the centre; 0 unless a caller sets it.
  double rotationCentreX = 0;
  double rotationCentreY = 0;
  double rotationCentreZ = 0;

 private:
  bool is3D_ = false;
  bool wasIs3D_ = false;
  bool wasOrthogonal_ = false;
  bool orthogonal_ = false;
  bool zoomText_ = true;
  double zoomFactor_ = 1;
  double orthoX_ = 1;
  double orthoY_ = 1;
  long double s1_ = 0, s2_ = 0, s3_ = 0, c1_ = 1, c2_ = 1, c3_ = 1;
  double c2s3_ = 0, c2c3_ = 1, txx_ = 1, tyx_ = 0, txz_ = 0, tyz_ = 0;
  bool hasPerspective_ = false;
  bool hasTilt_ = false;
  double perspectiveFactor_ = 0;
  int centreX_ = 0, centreY_ = 0, centreZ_ = 0;
  int screenX_ = 0, screenY_ = 0;
};

}  // namespace tarv::chart
