/*
 * Draws the framed box and keeps its parts tied to the owning panel. DrawInRect takes the panel's
 * canvas and hands over to DrawInRectOn, which paints from back to front: shadow, fill, frame,
 * bevel. DrawBody gives the shadow, the solid fill and the frame the same outline. Brush, pen,
 * font, shadow and gradient report changes through Repainter(), which ends in RepaintParent.
 */
#include "chart/core/framed_shape.h"

#include <cmath>

namespace tarv::chart {
namespace {

constexpr int kRoundCorner = 16;

}  // namespace

// Shrinking r lets the caller go on inside the bevel: {0, 0, 100, 50} with width 2 and a radius of
// 1 or more comes back as {2, 2, 98, 48}. That rounded branch leaves its pen colour selected on
// the canvas.
void DrawBevel(TVuzCanvas& canvas, TBevelCut kind, TRect& r, int radius, int width) {
  if (kind == bvNone) return;
  const TColor shadow = clBtnShadow, light = clBtnHighlight;
  if (radius >= 1) {
    PenState pen = canvas.Pen();
    pen.color = kind == bvLowered ? shadow : light;
    canvas.SetPen(pen);
    canvas.DrawRoundedRect(r, radius, radius);
    r = {r.Left + width, r.Top + width, r.Right - width, r.Bottom - width};
    return;
  }
  if (kind == bvLowered) {
    canvas.BevelFrame(r, shadow, light, width);
  } else {
    canvas.BevelFrame(r, light, shadow, width);
  }
}

void AssignBrushContrast(TVuzCanvas& canvas, TColor color, const TChartBrush& brush,
                         TColor background) {
  if (brush.Style() != bsSolid && color == background) {
    color = background == clBlack ? clWhite : clBlack;
  }
  canvas.UseBrushWithColor(brush, color, background);
}

// Screen y grows downward, which is why the sine terms have these signs. For {0, 0, 20, 10} turned
// by 90 degrees the centre is (10, 5), and the top-left corner, 10 left and 5 above it, lands at
// (5, 15).
void RotatedRectCorners(const TRect& r, double angle, TPoint (&corners)[4]) {
  const TPoint c = RectCenter(r);
  const double a = angle * 3.141592653589793 / 180;
  const double cs = std::cos(a), sn = std::sin(a);
  const TPoint from[4] = {
      {r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
  for (int i = 0; i < 4; ++i) {
    const double dx = static_cast<double>(from[i].x) - c.x;
    const double dy = static_cast<double>(from[i].y) - c.y;
    corners[i] = {Nearest(dx * cs + dy * sn) + c.x, Nearest(-dx * sn + dy * cs) + c.y};
  }
}

// ---- TVuzCustomShapeBrushPen.

TVuzCustomShapeBrushPen::TVuzCustomShapeBrushPen(TChartPanelLink* panel)
    : panel_(panel), brush_(Repainter()), pen_(Repainter()) {}

void TVuzCustomShapeBrushPen::SetVisible(bool v) { Set(visible_, v); }

// The panel is looked up when a part reports a change, so after SetParentPanel the new panel is
// the one told.
void TVuzCustomShapeBrushPen::RepaintParent() {
  if (panel_) panel_->Invalidate();
}

void TVuzCustomShapeBrushPen::AssignBrushPen(const TVuzCustomShapeBrushPen& other) {
  SetBrush(other.brush_);
  SetPen(other.pen_);
  SetVisible(other.visible_);
}

// ---- TVuzCustomShape.

TVuzCustomShape::TVuzCustomShape(TChartPanelLink* panel) : TVuzCustomShapeBrushPen(panel) {
  shadow_ = std::make_unique<TVuzShadow>(Repainter());
  SetShadowDefaults(clBlack, 3);
}

TVuzCustomShape::~TVuzCustomShape() = default;

void TVuzCustomShape::SetShadowDefaults(TColor color, int size) {
  // A shape whose shadow was dropped by SetShadow(nullptr) stays without one.
  if (!shadow_) return;
  // Defaults, not changes: the panel is not asked to repaint.
  TNotifyEvent keep = shadow_->OnChange();
  shadow_->SetOnChange({});
  shadow_->SetDefaults(color, size);
  shadow_->SetColor(color);
  shadow_->SetBothSizes(size);
  shadow_->SetOnChange(std::move(keep));
}

// Null drops the shadow and asks for the repaint here, since no shadow is left to report it. A
// shadow made here gets its repainter before the values are copied in.
void TVuzCustomShape::SetShadow(const TVuzShadow* shadow) {
  if (!shadow) {
    shadow_.reset();
    RepaintParent();
    return;
  }
  if (!shadow_) shadow_ = std::make_unique<TVuzShadow>(Repainter());
  shadow_->Assign(*shadow);
}

std::unique_ptr<TVuzGradient> TVuzCustomShape::GradientClass() {
  return std::make_unique<TVuzGradient>();
}

// GradientClass is virtual, so the gradient is made on demand and not in the constructor, where a
// derived class's override would not be reached. Use HasGradient to test for one without creating
// it.
TVuzGradient& TVuzCustomShape::Gradient() {
  if (!gradient_) {
    gradient_ = GradientClass();
    gradient_->SetOnChange(Repainter());
  }
  return *gradient_;
}

void TVuzCustomShape::SetGradient(const TVuzGradient* gradient) {
  if (!gradient) {
    gradient_.reset();
    RepaintParent();
    return;
  }
  Gradient().Assign(*gradient);
}

// Passes the raw gradient and shadow pointers, so a part absent in other is dropped here too and
// none is created in other. The panel, ShapeBounds and the default for Transparent stay this
// shape's own.
void TVuzCustomShape::Assign(const TVuzCustomShape& other) {
  SetBevel(other.bevel_);
  SetBevelWidth(other.bevelWidth_);
  SetColor(other.color_);
  SetFont(other.font_);
  SetGradient(other.gradient_.get());
  SetShapeStyle(other.shapeStyle_);
  SetShadow(other.shadow_.get());
  SetTextFormat(other.textFormat_);
  SetTransparent(other.transparent_);
  SetTransparency(other.transparency_);
  AssignBrushPen(other);
}

void TVuzCustomShape::DrawBody(TCanvas3D& canvas, const TRect& r, double angle) {
  // A turned box is a plain four-corner polygon, so its corners are not rounded whatever the shape
  // style.
  if (angle > 0) {
    TPoint corners[4];
    RotatedRectCorners(r, angle, corners);
    canvas.Polygon(corners, 4);
  } else if (shapeStyle_ == fosRoundRectangle) {
    canvas.DrawRoundRect(r.Left, r.Top, r.Right, r.Bottom, kRoundCorner, kRoundCorner);
  } else {
    canvas.DrawRect(r);
  }
}

void TVuzCustomShape::DrawShapeShadow(TCanvas3D& canvas, const TRect& r, double angle, int z) {
  // The caller must have checked that there is a shadow; DrawInRectOn does.
  TVuzShadow& s = *shadow_;
  if (angle == 0 && shapeStyle_ == fosRectangle) {
    canvas.SuspendRotation();
    s.DrawRectAtZ(canvas, r, z);
    canvas.ResumeRotation();
  }
  if (transparency_ <= 0) return;
  // A copy of the outline in the shadow colour, moved past the frame.
  int h = s.HorizSize(), v = s.VertSize();
  // With a visible frame the offset grows by the pen width: a shadow of 3 behind a frame of 2 is
  // moved by 5.
  if (s.GetMaxSize() > 0 && Pen().Visible()) {
    h += Pen().Width();
    v += Pen().Width();
  }
  const TRect moved{r.Left + h, r.Top + v, r.Right + h, r.Bottom + v};
  canvas.SetPenStyle(psClear);
  canvas.SetBrushStyle(bsSolid);
  canvas.SetBrushColor(s.Color());
  std::unique_ptr<TVuzBlend> blend;
  if (s.Transparency() > 0) {
    TRect area = moved;
    // A turned box can reach outside its upright rectangle, so the blend covers the bounds of the
    // turned corners.
    if (angle != 0) {
      TPoint corners[4];
      RotatedRectCorners(moved, angle, corners);
      area = PolygonBounds(corners, 4);
    }
    blend = canvas.StartTransparency(area, s.Transparency());
  }
  DrawBody(canvas, moved, angle);
  if (blend) canvas.FinishTransparency(std::move(blend));
}

void TVuzCustomShape::DrawInRect(const TRect& r, double angle, int z) {
  if (transparent_ || !ParentPanel()) return;
  DrawInRectOn(ParentPanel()->ChartCanvas(), r, angle, z);
}

// The blend is opened before the shadow and closed after the bevel, so all parts of the box are
// drawn between the two calls. It stays null at transparency 0, and then nothing is finished.
void TVuzCustomShape::DrawInRectOn(TCanvas3D& canvas, const TRect& r, double angle, int z) {
  if (transparent_) return;
  std::unique_ptr<TVuzBlend> blend;
  if (transparency_ > 0) {
    TRect area = r;
    if (angle != 0) {
      TPoint corners[4];
      RotatedRectCorners(r, angle, corners);
      area = PolygonBounds(corners, 4);
    }
    blend = canvas.StartTransparency(area, transparency_);
  }
  if (shadow_ && shadow_->GetMaxSize() != 0 && Brush().Style() != bsClear) {
    DrawShapeShadow(canvas, r, angle, z);
  }
  if (gradient_ && gradient_->Visible()) {
    if (angle > 0) {
      TPoint corners[4];
      RotatedRectCorners(r, angle, corners);
      gradient_->FillPolygon(canvas, corners);
    } else {
      gradient_->FillRect(canvas, r, shapeStyle_ == fosRoundRectangle ? kRoundCorner : 0);
    }
    canvas.SetBrushStyle(bsClear);  // the frame must not cover the gradient
  } else {
    canvas.UseBrush(Brush(), color_);
  }
  canvas.UsePen(Pen());
  DrawBody(canvas, r, angle);
  if (angle == 0) {
    // DrawBevel shrinks the rectangle it is given, so it gets a copy. The radius of 0 selects the
    // bevel frame, not the rounded outline.
    TRect inside = r;
    DrawBevel(canvas, bevel_, inside, 0, bevelWidth_);
  }
  if (blend) canvas.FinishTransparency(std::move(blend));
}

}  // namespace tarv::chart
