/*
 * Keeps the 3-D view settings and maps chart coordinates with a depth to pixels and back. Each
 * pass must call PrepareFrame before SetProjection, because the perspective factor uses the zoom
 * factor set there, and the rotated path of PrepareFrame clears the perspective. Project,
 * ProjectFloat and Unproject then only read the prepared terms. Freeze and Restore bracket drawing
 * that needs flat coordinates.
 */
#include "chart/core/projection.h"

#include <algorithm>
#include <cmath>

namespace tarv::chart {
namespace {

constexpr double kDegree = 0.017453292519943295;

}  // namespace

void TView3DOptions::SetElevation(double v) { Store(elevation_, v); }
void TView3DOptions::SetRotation(double v) { Store(rotation_, v); }
void TView3DOptions::SetTilt(int v) { Store(tilt_, v); }
void TView3DOptions::SetPerspective(int v) { Store(perspective_, v); }
void TView3DOptions::SetOrthogonal(bool v) { Store(orthogonal_, v); }
void TView3DOptions::SetOrthoAngle(int v) { Store(orthoAngle_, v); }
void TView3DOptions::SetZoomText(bool v) { Store(zoomText_, v); }
void TView3DOptions::SetFontZoom(int v) { Store(fontZoom_, v); }

void TView3DOptions::SetZoom(int v) {
  // The check has to come before the event, because Store would notice an unchanged value only
  // after onZoom had run. During the event Zoom() still returns the old value.
  if (zoom_ == v) return;
  if (onZoom) onZoom(v);
  Store(zoom_, v);
}

void TView3DOptions::SetHorizOffset(int v) {
  if (Store(horizOffset_, v) && onScroll) onScroll(1);
}

void TView3DOptions::SetVertOffset(int v) {
  if (Store(vertOffset_, v) && onScroll) onScroll(0);
}

// Going through the setters means that each changed value repaints on its own and that this
// object's zoom and scroll events can fire; equal values stay silent.
void TView3DOptions::Assign(const TView3DOptions& o) {
  SetElevation(o.elevation_);
  SetFontZoom(o.fontZoom_);
  SetHorizOffset(o.horizOffset_);
  SetOrthogonal(o.orthogonal_);
  SetOrthoAngle(o.orthoAngle_);
  SetPerspective(o.perspective_);
  SetRotation(o.rotation_);
  SetTilt(o.tilt_);
  SetVertOffset(o.vertOffset_);
  SetZoom(o.zoom_);
  SetZoomText(o.zoomText_);
}

double TView3DOptions::OrthoTangent() const {
  if (!orthogonal_) return 1;
  const int a = orthoAngle_ > 90 ? 180 - orthoAngle_ : orthoAngle_;
  return std::tan(a * kDegree);
}

void Projection3D::PrepareFrame(const TView3DOptions* options, bool is3D) {
  is3D_ = is3D;
  orthogonal_ = false;
  zoomFactor_ = 1;
  if (!is3D) return;
  if (options) {
    orthogonal_ = options->Orthogonal();
    if (orthogonal_) {
      double a = options->OrthoAngle();
      if (a > 90) {
        // Above 90 degrees depth runs to the left instead of the right: 120 gives orthoX_ -1 and
        // the slope of 60 degrees, about 1.73.
        orthoX_ = -1;
        a = 180 - a;
      } else {
        orthoX_ = 1;
      }
      const double c = std::cos(a * kDegree);
      // The slope grows without bound near 90 degrees, so 1 is used there. Of the whole degrees
      // from 0 to 90, only 90 has a cosine below 0.01.
      orthoY_ = c < 0.01 ? 1 : std::sin(a * kDegree) / c;
    }
    zoomFactor_ = options->Zoom() * 0.01;
    zoomText_ = options->ZoomText();
  }
  if (orthogonal_) return;
  // The angles are negated, so a stored 345 acts as a turn of 15 degrees. Without options all
  // angles are 0 and the rotation changes nothing.
  const long double e = options ? -options->ElevationValue() : 0;
  const long double r = options ? -options->RotationValue() : 0;
  const long double t = options ? options->Tilt() : 0;
  hasPerspective_ = false;
  perspectiveFactor_ = 0;
  s1_ = std::sin(e * kDegree);
  c1_ = std::cos(e * kDegree);
  s2_ = std::sin(r * kDegree);
  c2_ = std::cos(r * kDegree);
  hasTilt_ = t != 0;
  s3_ = std::sin(t * kDegree);
  c3_ = std::cos(t * kDegree);
  c2s3_ = static_cast<double>(c2_ * s3_);
  // This term and txx_ are divisors in Unproject; the lower limit keeps them positive when the
  // view is turned edge-on.
  c2c3_ = std::max(static_cast<double>(c2_ * c3_), 0.00001);
  txx_ = std::max(static_cast<double>(s1_ * s2_ * s3_ + c1_ * c3_), 0.00001);
  tyx_ = static_cast<double>(c3_ * s1_ * s2_ - c1_ * s3_);
  txz_ = static_cast<double>(c1_ * s2_ * s3_ - c3_ * s1_);
  tyz_ = static_cast<double>(c1_ * c3_ * s2_ + s1_ * s3_);
}

void Projection3D::SetProjection(int depth, const TRect& r, const TView3DOptions* options) {
  // The sum is made in 64 bits so that large edges cannot overflow. The view offsets are added
  // only to the screen centre, which leaves the centre of rotation in place.
  centreX_ = static_cast<int>((0LL + r.Left + r.Right) / 2) + Nearest(rotationCentreX);
  centreY_ = static_cast<int>((0LL + r.Top + r.Bottom) / 2) + Nearest(rotationCentreY);
  centreZ_ = Nearest(depth * 0.5 + rotationCentreZ);
  screenX_ = centreX_;
  screenY_ = centreY_;
  if (!options) return;
  screenX_ += options->HorizOffset();
  screenY_ += options->VertOffset();
  hasPerspective_ = options->Perspective() > 0;
  if (hasPerspective_) {
    // Dividing by the width keeps the effect in proportion to the chart: perspective 15, zoom
    // factor 1 and width 500 give 0.0002. An empty rectangle counts as one pixel wide.
    perspectiveFactor_ = options->Perspective() * zoomFactor_ * (1.0 / 150) /
                         std::max(1, r.Right - r.Left);
  }
}

TPoint Projection3D::Project(int x, int y, int z) const {
  return ProjectFloat(x, y, z);
}

TPoint Projection3D::ProjectFloat(double x, double y, int z) const {
  // With centre (100, 100), no offsets, and zoom and both oblique factors 1, the point (100, 100)
  // at depth 10 lands on (110, 90).
  if (orthogonal_) {
    return {Nearest((x - centreX_ + z * orthoX_) * zoomFactor_) + screenX_,
            Nearest((y - centreY_ - z * orthoY_) * zoomFactor_) + screenY_};
  }
  if (!is3D_) return {Nearest(x), Nearest(y)};
  const long double dx = x - centreX_;
  const long double dy = y - centreY_;
  const long double dz = static_cast<long double>(z) - centreZ_;
  const long double zr = dz * c2_ - dx * s2_;
  const long double xr = dx * c2_ + dz * s2_;
  const long double yr = dy * c1_ - s1_ * zr;
  // A greater rotated depth raises the divisor, so farther points move towards the screen centre.
  const long double scale =
      hasPerspective_ ? zoomFactor_ / ((c1_ * zr + dy * s1_) * perspectiveFactor_ + 1) : zoomFactor_;
  // Tilt turns the already rotated point within the screen plane. Without it c3_ is 1 and s3_ is
  // 0, and the formula below reduces to this one.
  if (!hasTilt_) {
    return {Nearest(static_cast<double>(xr * scale)) + screenX_,
            Nearest(static_cast<double>(yr * scale)) + screenY_};
  }
  return {Nearest(static_cast<double>((c3_ * xr - s3_ * yr) * scale)) + screenX_,
          Nearest(static_cast<double>((c3_ * yr + s3_ * xr) * scale)) + screenY_};
}

void Projection3D::Unproject(int& x, int& y, int z) const {
  if (zoomFactor_ == 0) return;
  const double inv = 1 / zoomFactor_;
  // Both inputs are copied because x is overwritten before the rotated formula for y needs the
  // original.
  const int sx = x;
  const int sy = y;
  if (orthogonal_) {
    x = Nearest(inv * (sx - screenX_) - z * orthoX_) + centreX_;
    y = Nearest(inv * (sy - screenY_) + z * orthoY_) + centreY_;
  } else if (is3D_) {
    const double dz = static_cast<double>(z) - centreZ_;
    x = Nearest((inv * (sx - screenX_) - dz * txz_ - (sy - centreY_) * c2s3_) / txx_) + centreX_;
    y = Nearest((inv * (sy - screenY_) - dz * tyz_ - (sx - centreX_) * tyx_) / c2c3_) + centreY_;
  }
}

// Both flags must be cleared, since ProjectFloat tests the oblique mode before is3D_. Calls do not
// nest: a second Freeze before Restore would save the flat state as the one to return to.
void Projection3D::Freeze() {
  wasIs3D_ = is3D_;
  is3D_ = false;
  if (orthogonal_) {
    wasOrthogonal_ = true;
    orthogonal_ = false;
  }
}

void Projection3D::Restore() {
  is3D_ = wasIs3D_;
  if (wasOrthogonal_) {
    orthogonal_ = true;
    wasOrthogonal_ = false;
  }
}

}  // namespace tarv::chart
