#pragma once
// The one drawing interface of the chart engine. TVuzCanvas holds the drawing state
// (pen, brush, font, background, text alignment, the chart font in use) and the 2-D
// operations; TCanvas3D adds the 3-D view: every operation at a depth projects its
// points and then calls a 2-D operation. Back ends implement the 2-D operations: the
// QPainter canvas draws, the recording canvas logs. Conventions of every back end:
// box-shaped fills leave out the right and bottom edge, lines their end pixel,
// outlines run inside the box, a clear pen makes a filled shape one pixel smaller
// on the right and bottom, and nothing is antialiased.
#include <memory>
#include <string>
#include <string_view>

#include "chart/core/chart_geometry.h"
#include "chart/core/chart_look.h"
#include "chart/core/projection.h"

namespace tarv::chart {

// Text alignment flags.
inline constexpr int TA_LEFT = 0;
inline constexpr int TA_RIGHT = 2;
inline constexpr int TA_CENTER = 6;
inline constexpr int TA_TOP = 0;
inline constexpr int TA_BOTTOM = 8;
inline constexpr int TA_BASELINE = 24;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// The background colour that means "transparent background" to brush selection.
inline constexpr TColor kTransparentBackground = 0xC0C0C1;

// Process-wide settings of the canvas.
struct CanvasSettings {
  bool geometricPens = true;              // end styles and small dots for chart pens
  bool widthOneStyledPensAsZero = false;  // a dashed or dotted pen of width 1 gets width 0
  int darkAmount1 = 128;                  // first shaded side of boxes and pyramids
  int darkAmount2 = 64;                   // second shaded side
  int defaultConeTop = 0;                 // percent, for a cone asked for with top 0
  int cylinderSides = 16;
  int radialStep = 1;                     // ring thickness of the centre gradient
  // For the localisation: a translated caption gets its own hot key in parentheses.
  bool hotKeySuffix = false;
  bool secondTranslationFlag = true;
};
CanvasSettings& ChartCanvasSettings();

// The pen a back end draws with.
struct PenState {
  TColor color = clBlack;
  TPenStyle style = psSolid;
  int width = 1;
  TPenMode mode = pmCopy;
  bool geometric = false;  // width 2 or more: ends and joins follow endStyle
  TPenEndStyle endStyle = esRound;
  bool smallDots = false;  // one-pixel dots every smallSpace + 1 pixels (every other at 0)
  int smallSpace = 0;
  friend bool operator==(const PenState&, const PenState&) = default;
};

// A one-pixel dotted pen.
PenState CreateSmallDotsPen(TColor color, int space);

struct BrushState {
  TColor color = clWhite;
  TBrushStyle style = bsSolid;
  const TPicture* image = nullptr;  // a pattern picture; not owned
  friend bool operator==(const BrushState&, const BrushState&) = default;
};

struct FontState {
  std::string name = "Arial";
  int height = -11;  // negative: character height in pixels
  TFontStyles style = 0;
  TColor color = clBlack;
  int charset = 1;
  int escapement = 0;  // tenths of a degree, counter-clockwise
  int interCharSize = 0;
  bool antialiased = false;  // rotated text asks for it
  friend bool operator==(const FontState&, const FontState&) = default;
};

// A captured background, blended back over what was drawn since.
class TVuzBlend {
 public:
  virtual ~TVuzBlend() = default;
  TRect rect;
  bool valid = false;
  // The percent it was started with: a blend started inside another one (a shape's
  // shadow inside the shape) does not change the outer one's.
  unsigned percent = 0;
};

class TVuzCanvas {
 public:
  TVuzCanvas();
  TVuzCanvas(const TVuzCanvas&) = delete;
  TVuzCanvas& operator=(const TVuzCanvas&) = delete;
  virtual ~TVuzCanvas();

  // ---- State.
  TColor GetBkColor() const { return bkColor_; }
  int GetBkMode() const { return bkMode_; }
  bool GetMonochrome() const { return monochrome_; }
  virtual bool IsAccelerated() const { return false; }
  // A shape drawn again in the same pen and brush leaves the pixels that drawing it
  // once leaves: no antialiasing, no blending with what lies beneath. A vector
  // device (a picture, a printer) would record the shape twice.
  virtual bool OverdrawIsExact() const { return false; }
  int GetTextAlign() const { return textAlign_; }
  bool IsBuffered() const { return buffered_; }
  bool IsDirty() const { return dirty_; }
  bool Metafiling() const { return metafiling_; }
  void SetMetafiling(bool v) { metafiling_ = v; }
  const TRect& Bounds() const { return bounds_; }
  void SetBounds(const TRect& r) { bounds_ = r; }
  double FontZoom() const { return fontZoom_; }
  void SetFontZoom(double v) { fontZoom_ = v; }
  unsigned Transparency() const { return transparency_; }
  TVuzFont* CurrentChartFont() const { return chartFont_; }

  const PenState& Pen() const { return pen_; }
  const BrushState& Brush() const { return brush_; }
  const FontState& Font() const { return font_; }
  void SetPen(const PenState& p) { pen_ = p; }
  void SetBrush(const BrushState& b) { brush_ = b; }
  void SetFont(const FontState& f) { font_ = f; }
  void SetPenStyle(TPenStyle s) { pen_.style = s; }
  void SetBrushColor(TColor c) { brush_.color = c; }
  void SetBrushStyle(TBrushStyle s) { brush_.style = s; }
  // The foreground of pattern brushes and the colour of plain text.
  TColor TextColor() const { return textColor_; }

  void SetBkColor(TColor c) { bkColor_ = c; }
  void SetBkMode(int mode) { bkMode_ = mode; }
  // A change marks the buffer dirty and asks the owner for a repaint.
  void SetMonochrome(bool v);
  void ChangeTextAlign(int flags) { textAlign_ = flags; }
  virtual void SetBuffered(bool v) { buffered_ = v; }
  void MarkDirty() { dirty_ = true; }
  void ClearDirty() { dirty_ = false; }

  // Pen: a TChartPen that is not visible selects the clear style and nothing else.
  void UsePenWithColor(const TPen& pen, TColor color);
  // The same for a chart pen known as one (a marker's, a line's): no type test per point.
  void UsePenWithColor(const TChartPen& pen, TColor color) { UseChartPen(&pen, pen, color); }
  void UsePen(const TPen& pen) { UsePenWithColor(pen, pen.Color()); }
  void UseBrushWithColor(const TChartBrush& brush, TColor color, TColor backColor);
  // Colour fills; the brush's own colour is the background.
  void UseBrush(const TChartBrush& brush, TColor color) {
    UseBrushWithColor(brush, color, brush.Color());
  }
  // The colour lowered by amount: the brush colour of a solid brush, else the
  // background colour.
  void DarkenBrush(TColor color, int amount);
  void UseFont(TVuzFont& font);
  // Pen black width 1 solid, brush white solid, the default chart font in black,
  // background white and transparent, no chart font, alignment 0.
  void RestoreDefaults();

  // ---- 2-D operations.
  virtual TColor PixelColor(int x, int y) = 0;
  virtual void PutPixel(int x, int y, TColor color) = 0;
  virtual void DrawArc(int left, int top, int right, int bottom, int startX, int startY, int endX,
                       int endY) = 0;
  virtual void DrawPie(int left, int top, int right, int bottom, int startX, int startY, int endX,
                       int endY) = 0;
  virtual void DrawGraphic(int x, int y, const TPicture* graphic) = 0;
  virtual void StretchGraphic(const TRect& rect, const TPicture* graphic) = 0;
  virtual void DrawEllipse(int left, int top, int right, int bottom) = 0;
  virtual void FillRect(const TRect& rect) = 0;
  void EraseRect(const TRect& rect) { FillRect(rect); }
  virtual void MovePenTo(int x, int y) = 0;
  virtual void LineToPoint(int x, int y) = 0;
  virtual void DrawLine(int x0, int y0, int x1, int y1);
  virtual void HorizLine(int x0, int x1, int y);
  virtual void VertLine(int x, int y0, int y1);
  virtual void DrawRectangle(int left, int top, int right, int bottom) = 0;
  virtual void DrawRoundRect(int left, int top, int right, int bottom, int cornerWidth,
                             int cornerHeight) = 0;
  virtual void Polyline(const TPoint* points, int count) = 0;
  virtual void Polygon(const TPoint* points, int count) = 0;
  // A flat ring slice, filled and outlined as one polygon: counter-clockwise along
  // the outer ellipse from the start to the end angle (radians), then back along the
  // inner one (HolePercent % of the radii); equal rays give the whole ellipse.
  virtual void DonutSlice(int xCenter, int yCenter, int xRadius, int yRadius, double startAngle,
                          double endAngle, int holePercent);
  // Raised or lowered frame; the rectangle comes back shrunk by width.
  virtual void BevelFrame(TRect& rect, TColor topLeft, TColor bottomRight, int width);
  // Two-colour gradient in 256 bands at most.
  virtual void GradientFill(const TRect& rect, TColor startColor, TColor endColor,
                            TGradientDirection direction, int balance);

  // Text at (x, y) by the alignment flags, with the chart font's shadow, outline and
  // gradient.
  void TextOut(int x, int y, std::string_view text);
  // Rotated counter-clockwise by angle degrees.
  void RotatedTextOut(int x, int y, std::string_view text, double angle);
  // Extent in the current font, plus the chart font's shadow sizes.
  int TextWidth(std::string_view text);
  int TextHeight(std::string_view text);
  int FontHeight() { return TextHeight("W"); }
  // With isHtml the text is drawn as rich text (rich_text.h); a rich text the walk
  // cannot read raises nothing here: the part it could not read is drawn as it
  // stands.
  void TextOutHtml(int x, int y, std::string_view text, bool isHtml);

  // Clips intersect the current clip; the clip active before is remembered (only
  // one: clips do not nest) and RemoveClip selects it back.
  virtual void ClipToRect(const TRect& rect) = 0;
  virtual void ClipToRoundRect(const TRect& rect, int cornerSize) = 0;
  // Inverted: the ellipse is cut out of the clip.
  virtual void ClipToEllipse(const TRect& rect, bool inverted) = 0;
  // Odd-even rule.
  virtual void ClipToPolygon(const TPoint* points, int count) = 0;
  virtual void RemoveClip() = 0;

  // Captures the background under rect (normalised, clamped to the bounds); keeps
  // percent (its low 7 bits).
  std::unique_ptr<TVuzBlend> StartTransparency(const TRect& rect, int percent);
  // Blends the captured background back with the blend's own percent: a channel
  // becomes D + (B - D) * p div 100; nothing while metafiling.
  void FinishTransparency(std::unique_ptr<TVuzBlend> blend);

  void DrawRect(const TRect& r) { DrawRectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void DrawEllipseRect(const TRect& r) { DrawEllipse(r.Left, r.Top, r.Right, r.Bottom); }
  void DrawRoundedRect(const TRect& r, int cw, int ch) {
    DrawRoundRect(r.Left, r.Top, r.Right, r.Bottom, cw, ch);
  }
  void DrawLineBetween(TPoint a, TPoint b) { DrawLine(a.x, a.y, b.x, b.y); }

  // The factor text drawn rotated follows (1 for a flat canvas), and whether it does.
  virtual double TextZoomFactor() const { return 1; }
  virtual bool ZoomsText() const { return false; }

 protected:
  // Extent of one line of text in the current font.
  virtual TExtent TextExtent(std::string_view text) = 0;
  // Plain text at (x, y) by the alignment flags.
  virtual void DrawText(int x, int y, std::string_view text, TColor color) = 0;
  // The text's outline as a path: stroked with the pen, and filled with the brush
  // when fill is set.
  virtual void StrokeTextPath(int x, int y, std::string_view text, bool fill) = 0;
  // A clip of the text's outline (widened by the pen when widen is set); removed by
  // RemoveClip.
  virtual void ClipToTextPath(int x, int y, std::string_view text, bool widen) = 0;
  virtual std::unique_ptr<TVuzBlend> CaptureBackground(const TRect& rect) = 0;
  virtual void BlendBack(TVuzBlend& blend, int percent) = 0;
  // The owner is asked to repaint (monochrome changed).
  virtual void Invalidate() {}

  bool buffered_ = true;

 private:
  // `chart`: the pen as a chart pen, or null for another pen.
  void UseChartPen(const TChartPen* chart, const TPen& pen, TColor color);
  TRect TextRect(int x, int y, std::string_view text);
  void GradientBands(const TRect& r, TColor c0, TColor c1, TGradientDirection d, int balance);

  PenState pen_;
  BrushState brush_;
  FontState font_;
  TColor bkColor_ = clWhite;
  int bkMode_ = TRANSPARENT;
  TColor textColor_ = clBlack;
  int textAlign_ = 0;
  bool monochrome_ = false;
  bool dirty_ = true;
  bool metafiling_ = false;
  unsigned transparency_ = 0;
  TRect bounds_;
  TVuzFont* chartFont_ = nullptr;
  double fontZoom_ = 100;
};

class TCanvas3D : public TVuzCanvas {
 public:
  const TView3DOptions* View3DOptions() const { return options_; }
  Projection3D& Projection() { return projection_; }
  const Projection3D& Projection() const { return projection_; }
  bool Is3D() const { return projection_.Is3D(); }
  double TextZoomFactor() const override { return projection_.ZoomFactor(); }
  bool ZoomsText() const override { return projection_.ZoomText(); }

  // The terms of a pass (the back end attaches its target around this).
  void PrepareProjection(const TView3DOptions* options, bool is3D, const TRect& bounds);
  void SetProjection(int depth, const TRect& chartRect);
  void AssignFrom(const TCanvas3D& other) { SetMonochrome(other.GetMonochrome()); }

  TPoint ProjectPoint(int x, int y, int z) const { return projection_.Project(x, y, z); }
  TPoint ProjectPointAtZ(TPoint p, int z) const { return projection_.Project(p.x, p.y, z); }
  void UnprojectPoint(int& x, int& y, int z) const { projection_.Unproject(x, y, z); }
  TRect ProjectRect(const TRect& r, int z) const;
  void ProjectRectCorners(const TRect& r, int z, TPoint (&corners)[4]) const;
  TRect ProjectedBounds(const TRect& r, int z) const;

  virtual void FreezeProjection() { projection_.Freeze(); }
  virtual void RestoreProjection() { projection_.Restore(); }
  void SuspendRotation();
  void ResumeRotation();
  bool RotationSuspended() const { return suspended_ > 0; }

  TColor GetPixel3D(int x, int y, int z);
  // With a pen wider than 1 a dot of the pen's width.
  void SetPixel3D(int x, int y, int z, TColor color);
  bool HandlesDepthText() const { return false; }
  void HorizLineAtZ(int x0, int x1, int y, int z);
  void VertLineAtZ(int x, int y0, int y1, int z);
  void DepthLine(int x, int y, int z0, int z1);
  void LineAtZ(int x0, int y0, int x1, int y1, int z);
  void LineBetweenAtZ(TPoint a, TPoint b, int z) { LineAtZ(a.x, a.y, b.x, b.y, z); }
  void MoveToXYZ(int x, int y, int z);
  void LineToXYZ(int x, int y, int z);
  void DepthPlane(TPoint p0, TPoint p1, int z0, int z1);
  void QuadAtZ(TPoint p0, TPoint p1, TPoint p2, TPoint p3, int z);
  void QuadPointsAtZ(const TPoint (&q)[4], int z) { QuadAtZ(q[0], q[1], q[2], q[3], z); }
  void QuadTwoDepths(const TPoint (&q)[4], int z0, int z1);
  void PolygonAtZ(const TPoint* points, int count, int z);
  void PolylineAtZ(const TPoint* points, int count, int z);
  void RectAtZ(const TRect& r, int z);
  void RectCoordsAtZ(int left, int top, int right, int bottom, int z) {
    RectAtZ({left, top, right, bottom}, z);
  }
  void RectAtY(int x0, int y, int x1, int z0, int z1);
  void RectAtX(int x, int y0, int y1, int z0, int z1);
  void TextOutAtZ(int x, int y, int z, std::string_view text);
  void RotatedTextAtZ(int x, int y, int z, std::string_view text, double angle);
  // Colour for the brush unless it is clear.
  void DrawTriangle(const TPoint (&points)[3], const int (&z)[3], TColor color);
  void TriangleAtZ(TPoint p0, TPoint p1, TPoint p2, int z);
  void EllipseAtZ(int left, int top, int right, int bottom, int z);
  void CircleAtZ(int x, int y, double radius, int z);
  // A solid ball; only canvases that draw true 3-D (IsAccelerated) are asked for
  // one, and this one draws the circle at its depth.
  virtual void DrawSphere(int x, int y, int z, double radius) { CircleAtZ(x, y, radius, z); }
  // Polygon through the four stored quad points.
  virtual void DrawQuadPoints();

  // Shapes built from projected polygons. Shaded faces are darkened from the base
  // colour: the brush colour of a solid brush, else the background colour.
  // Nothing for From = To; the head is at most as long as the arrow.
  virtual void DrawArrow(bool filled, TPoint from, TPoint to, int headWidth, int headHeight, int z,
                         int bodyPercent);
  void DrawStandardArrow(bool filled, TPoint from, TPoint to, int headWidth, int headHeight,
                         int z) {
    DrawArrow(filled, from, to, headWidth, headHeight, z, 50);
  }
  // Flat: the rectangle less its left and top edge and its last row; 3-D: the convex
  // outline of the projected box.
  virtual void ClipToCube(const TRect& rect, int z0, int z1);
  virtual void DrawCone(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                        bool darkSides, int topPercent);
  virtual void DrawCube(int left, int right, int top, int bottom, int z0, int z1, bool darkSides);
  void DrawCubeRect(const TRect& r, int z0, int z1, bool darkSides) {
    DrawCube(r.Left, r.Right, r.Top, r.Bottom, z0, z1, darkSides);
  }
  virtual void DrawCylinder(bool vertical, int left, int top, int right, int bottom, int z0,
                            int z1, bool darkSides);
  // Cones and cylinders: the sides of the process-wide side count, then one cap.
  void DrawConeShape(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                     bool darkSides, int topPercent);
  virtual void DrawPieSlice(int xCenter, int yCenter, int xRadius, int yRadius, int z0, int z1,
                            double startAngle, double endAngle, bool darkSides, bool drawSides,
                            int donutPercent, TCustomVuzGradient* gradient);
  virtual void DrawPyramid(bool vertical, int left, int top, int right, int bottom, int z0,
                           int z1, bool darkSides);
  virtual void DrawTruncatedPyramid(const TRect& rect, int z0, int z1, int topHalfWidth,
                                    int topHalfDepth);
  // One projected quadrilateral per picture pixel; clears the pen.
  virtual void StretchGraphicAtZ(const TRect& rect, const TPicture* graphic, int z);

  // The last projected quadrilateral.
  TPoint quadPoints[4] = {};

 protected:
  void Invalidate() override;
  TColor ShapeBaseColor() const;

  const TView3DOptions* options_ = nullptr;
  Projection3D projection_;
  int suspended_ = 0;
};

// Reduces points (at least three) to their convex outline, walking the points sorted
// around the topmost one (of those the rightmost), which ends the list; points that
// coincide or lie on a line with their neighbours are dropped. False for fewer than
// three points; three stay as they are.
bool ConvexHull(TPointArray& points);

}  // namespace tarv::chart
