#pragma once
// The framed box that titles, the legend, axis titles and items, series marks,
// walls and annotations draw themselves in: fill colour or gradient, frame, bevel,
// drop shadow, rounded corners, transparency. The text inside is the owner's. A
// shape belongs to a panel: it draws on the panel's canvas and every change of it
// repaints the panel.
#include <memory>

#include "chart/core/chart_look.h"
#include "chart/core/panel_link.h"

namespace tarv::chart {

enum TBevelCut { bvNone, bvLowered, bvRaised };
enum TChartObjectShapeStyle { fosRectangle, fosRoundRectangle };
enum TTextFormat { ttfNormal, ttfHtml };

// A bevel of `width` pixels inside r, which comes back shrunk by it: a bevel frame
// in the button shadow and highlight colours (lowered: shadow top left), or with a
// radius of 1 or more a rounded rectangle in one of them. Nothing for bvNone.
void DrawBevel(TVuzCanvas& canvas, TBevelCut kind, TRect& r, int radius, int width);

// The brush selected for a fill of `color` over `background`: a patterned brush in
// the background's own colour would vanish, so it turns black (white over black).
void AssignBrushContrast(TVuzCanvas& canvas, TColor color, const TChartBrush& brush,
                         TColor background);

// The corners of r turned counter-clockwise by `angle` degrees about its centre:
// top-left, top-right, bottom-right, bottom-left.
void RotatedRectCorners(const TRect& r, double angle, TPoint (&corners)[4]);

class TVuzCustomShapeBrushPen : public TPersistent {
 public:
  explicit TVuzCustomShapeBrushPen(TChartPanelLink* panel);

  TChartBrush& Brush() { return brush_; }
  const TChartBrush& Brush() const { return brush_; }
  TChartPen& Pen() { return pen_; }
  const TChartPen& Pen() const { return pen_; }
  void SetBrush(const TChartBrush& brush) { brush_.Assign(brush); }
  void SetPen(const TChartPen& pen) { pen_.Assign(pen); }
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  void HideShape() { SetVisible(false); }

  TChartPanelLink* ParentPanel() const { return panel_; }
  virtual void SetParentPanel(TChartPanelLink* panel) { panel_ = panel; }
  // Invalidates the owning panel, if any: the notification of every part.
  void RepaintParent();
  TNotifyEvent Repainter() {
    return [this](TPersistent&) { RepaintParent(); };
  }

  // Brush, pen and Visible.
  void AssignBrushPen(const TVuzCustomShapeBrushPen& other);

 protected:
  // A plain store without a panel, the panel's idiom with one.
  template <class T, class U>
  void Set(T& field, const U& value) {
    if (panel_) {
      panel_->Change(field, value);
    } else {
      field = value;
    }
  }

 private:
  TChartPanelLink* panel_;
  // Parts of the shape, not allocations of their own: every series has two shapes.
  TChartBrush brush_;
  TChartPen pen_;
  bool visible_ = true;
};

class TVuzCustomShape : public TVuzCustomShapeBrushPen {
 public:
  explicit TVuzCustomShape(TChartPanelLink* panel);
  ~TVuzCustomShape() override;

  TBevelCut Bevel() const { return bevel_; }
  int BevelWidth() const { return bevelWidth_; }
  TColor Color() const { return color_; }
  TVuzFont& Font() { return font_; }
  const TVuzFont& Font() const { return font_; }
  TChartObjectShapeStyle ShapeStyle() const { return shapeStyle_; }
  TTextFormat TextFormat() const { return textFormat_; }
  bool Transparent() const { return transparent_; }
  bool DefaultTransparent() const { return defaultTransparent_; }
  int Transparency() const { return transparency_; }
  void SetBevel(TBevelCut v) { Set(bevel_, v); }
  void SetBevelWidth(int v) { Set(bevelWidth_, v); }
  void SetColor(TColor v) { Set(color_, v); }
  void SetShapeStyle(TChartObjectShapeStyle v) { Set(shapeStyle_, v); }
  void SetTextFormat(TTextFormat v) { Set(textFormat_, v); }
  void SetTransparent(bool v) { Set(transparent_, v); }
  void SetTransparency(int v) { Set(transparency_, v); }
  void SetFont(const TVuzFont& font) { font_.Assign(font); }
  bool IsTransparentStored() const { return transparent_ != defaultTransparent_; }

  // The drop shadow; none after SetShadow(nullptr), and then no shadow is drawn.
  TVuzShadow* Shadow() { return shadow_.get(); }
  void SetShadow(const TVuzShadow* shadow);
  // Made on first read.
  TVuzGradient& Gradient();
  bool HasGradient() const { return gradient_ != nullptr; }
  void SetGradient(const TVuzGradient* gradient);

  // Where the box was last drawn; its width and height count both edges.
  TRect ShapeBounds;
  int BoundsWidth() const { return ShapeBounds.Right - ShapeBounds.Left + 1; }
  int BoundsHeight() const { return ShapeBounds.Bottom - ShapeBounds.Top + 1; }
  void SetBoundsWidth(int w) { ShapeBounds.Right = ShapeBounds.Left + w - 1; }
  void SetBoundsHeight(int h) { ShapeBounds.Bottom = ShapeBounds.Top + h - 1; }

  // The box in r on the panel's canvas, turned counter-clockwise by `angle` degrees
  // when it is above 0, at depth z.
  void DrawInRect(const TRect& r, double angle, int z);
  // The same on a given canvas (owners that draw on another one than the panel's).
  void DrawInRectOn(TCanvas3D& canvas, const TRect& r, double angle, int z);
  void DrawAtBounds() { DrawInRect(ShapeBounds, 0, 0); }

  // The look (bevel, colour, font, gradient, style, shadow, text format,
  // transparency), then brush, pen and Visible.
  void Assign(const TVuzCustomShape& other);

 protected:
  // The class of the gradient made on first read.
  virtual std::unique_ptr<TVuzGradient> GradientClass();
  // Owners that show another shadow by default give it here.
  void SetShadowDefaults(TColor color, int size);
  void SetDefaultTransparent(bool v) { transparent_ = defaultTransparent_ = v; }

 private:
  void DrawBody(TCanvas3D& canvas, const TRect& r, double angle);
  void DrawShapeShadow(TCanvas3D& canvas, const TRect& r, double angle, int z);

  TBevelCut bevel_ = bvNone;
  int bevelWidth_ = 2;
  TColor color_ = clWhite;
  TVuzFont font_{Repainter()};  // part of the shape, as brush and pen
  std::unique_ptr<TVuzShadow> shadow_;
  TChartObjectShapeStyle shapeStyle_ = fosRectangle;
  TTextFormat textFormat_ = ttfNormal;
  bool transparent_ = false;
  bool defaultTransparent_ = false;
  std::unique_ptr<TVuzGradient> gradient_;
  int transparency_ = 0;
};

class TVuzShape : public TVuzCustomShape {
 public:
  using TVuzCustomShape::TVuzCustomShape;
};

}  // namespace tarv::chart
