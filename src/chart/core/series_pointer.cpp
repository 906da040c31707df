/*
 * Draws the symbols of points and the callouts of marks, flat or at a depth. Callers first set pen
 * and brush with PrepareCanvas, then Draw or DrawPointer outlines the shape, lays the gradient
 * over it and wraps both in a blend when the symbol is transparent. TCallout adds an arrow and
 * reuses DrawPointer for its end symbol, and TMarksCallout adds the length that lifts the box off
 * the point. Sizes are half sizes: a symbol reaches from x - h to x + h and from y - v to y + v.
 */
#include "chart/core/series_pointer.h"

#include <algorithm>

#include "chart/core/chart_geometry.h"
#include "chart/core/canvas.h"
#include "chart/core/chart_exception.h"
#include "chart/core/chart_texts.h"
#include "chart/core/series_marks.h"

namespace tarv::chart {
namespace {

void CheckPointerSize(int v) {
  if (v <= 0) throw ChartException(Text(EngineText::PointerSizeMustBeGreaterThan));
}

TRect PointsBounds(const TPoint* p, int n) {
  // Starts from the first point, so n must be at least 1.
  TRect r{p[0].x, p[0].y, p[0].x, p[0].y};
  for (int i = 1; i < n; ++i) {
    r.Left = std::min(r.Left, p[i].x);
    r.Top = std::min(r.Top, p[i].y);
    r.Right = std::max(r.Right, p[i].x);
    r.Bottom = std::max(r.Bottom, p[i].y);
  }
  return r;
}

// The three corners of a flat triangle symbol, or false for the other styles.
bool TriangleCorners(TSeriesPointerStyle style, int x, int y, int h, int v, TPoint (&p)[3]) {
  const int l = x - h, r = x + h, t = y - v, b = y + v;
  switch (style) {
    case psTriangle:
      // Y grows downwards: x 10, y 20, h 4 and v 3 give the base (6, 23), (14, 23) and the tip
      // (10, 17).
      p[0] = {l, y + v}, p[1] = {r, y + v}, p[2] = {x, y - v};
      return true;
    case psDownTriangle:
      p[0] = {l, y - v}, p[1] = {r, y - v}, p[2] = {x, y + v};
      return true;
    case psLeftTriangle:
      p[0] = {l, y}, p[1] = {r, b}, p[2] = {r, t};
      return true;
    case psRightTriangle:
      p[0] = {r, y}, p[1] = {l, b}, p[2] = {l, t};
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string_view PointerStyleName(int style) {
  static constexpr std::string_view kNames[kPointerStyleCount] = {
      "Square", "Circle",     "Triangle", "Down Triangle", "Cross",         "Diagonal Cross",
      "Star",   "Diamond",    "Small Dot", "Nothing",      "Left Triangle", "Right Triangle"};
  // The style is the index into the table, so the names must stay in the order of the style
  // values; a number outside it gives an empty name.
  return style >= 0 && style < kPointerStyleCount ? kNames[style] : std::string_view();
}

// ---- TSeriesPointer.

TSeriesPointer::TSeriesPointer(TChartPanelLink* panel, const PointerDepths* series)
    : TVuzCustomShapeBrushPen(panel),
      gradient_(std::make_unique<TVuzGradient>(Repainter())),
      series_(series) {}

TSeriesPointer::~TSeriesPointer() = default;

void TSeriesPointer::SetHorizSize(int v) {
  // Checked first, so a refused size leaves both the saved and the current one unchanged.
  CheckPointerSize(v);
  SavedHorizSize = v;
  Set(horizSize_, v);
}

void TSeriesPointer::SetVertSize(int v) {
  CheckPointerSize(v);
  SavedVertSize = v;
  Set(vertSize_, v);
}

void TSeriesPointer::PrepareCanvas(TCanvas3D& canvas, TColor pointColor) const {
  const TChartPen& pen = Pen();
  if (pen.Visible()) {
    // A pen colour of clDefault stands for the colour of the point being drawn.
    canvas.UsePenWithColor(pen, pen.Color() == clDefault ? pointColor : pen.Color());
  } else if (canvas.Pen().style != psClear) {
    canvas.SetPenStyle(psClear);
  }
  TColor c = Brush().Color();
  // A default brush colour follows the point only when solid; a patterned brush becomes black, and
  // the point's colour goes along as the last argument.
  if (c == clDefault) c = Brush().Style() != bsSolid ? clBlack : pointColor;
  canvas.UseBrushWithColor(Brush(), c, pointColor);
}

void TSeriesPointer::DrawPointer(TCanvas3D& canvas, bool is3D, int x, int y, int h, int v,
                                 TColor color, TSeriesPointerStyle style) {
  if (style == psNothing) return;
  std::unique_ptr<TVuzBlend> blend;
  if (transparency_ > 0) {
    // One pixel is added on the far sides because the shapes reach x + h itself: x 10 and h 4
    // cover 6 to 14, so the right edge is 15.
    TRect r{x - h, y - v, x + h + 1, y + v + 1};
    if (is3D) {
      if (style == psRectangle && draw3D_ && canvas.View3DOptions() &&
          canvas.View3DOptions()->Orthogonal()) {
        const int depth = EndZ() - StartZ();
        // In the orthogonal view the cube's depth runs to the right and upwards, so the area to
        // blend has to grow that way too.
        r.Right += depth;
        r.Top -= depth;
      }
      r = canvas.ProjectedBounds(r, StartZ());
    }
    blend = canvas.StartTransparency(r, transparency_);
  }
  DrawShape(canvas, is3D, x, y, h, v, style);
  if (gradient_->Visible()) FillGradient(canvas, is3D, x, y, h, v, color, style);
  // Finished only after the gradient, so that shape and gradient are blended together.
  if (blend) canvas.FinishTransparency(std::move(blend));
}

void TSeriesPointer::ScreenTriangle(TCanvas3D& canvas, bool is3D, TSeriesPointerStyle style, int x,
                                    int y, int h, int v, TPoint (&p)[3]) const {
  // For other styles p would stay unset; both callers come here only from their triangle cases.
  TriangleCorners(style, x, y, h, v, p);
  if (is3D) {
    for (TPoint& q : p) q = canvas.ProjectPointAtZ(q, StartZ());
  }
}

void TSeriesPointer::DrawShape(TCanvas3D& canvas, bool is3D, int x, int y, int h, int v,
                               TSeriesPointerStyle style) {
  const int l = x - h, r = x + h, t = y - v, b = y + v;
  const int z = StartZ();
  auto line = [&](int x0, int y0, int x1, int y1) {
    if (is3D) {
      canvas.LineAtZ(x0, y0, x1, y1, z);
    } else {
      canvas.DrawLine(x0, y0, x1, y1);
    }
  };
  switch (style) {
    case psRectangle:
      if (!is3D) {
        canvas.DrawRectangle(l, t, r + 1, b + 1);
      } else if (draw3D_) {
        canvas.DrawCube(l, r, t, b, StartZ(), EndZ(), dark3D_);
      } else {
        canvas.RectCoordsAtZ(l, t, r + 1, b + 1, z);
      }
      break;
    case psCircle:
      if (!is3D) {
        canvas.DrawEllipse(l, t, r, b);
      } else if (draw3D_ && canvas.IsAccelerated()) {
        // A sphere has one radius, so the vertical size plays no part here.
        canvas.DrawSphere(x, y, MiddleZ(), h);
      } else {
        canvas.EllipseAtZ(l, t, r, b, z);
      }
      break;
    case psTriangle:
    case psDownTriangle:
      if (is3D && draw3D_) {
        const bool up = style == psTriangle;
        // For a downward triangle top and bottom change places, which turns the pyramid over.
        canvas.DrawPyramid(true, l, up ? t : b, r, up ? b : t, StartZ(), EndZ(), dark3D_);
        break;
      }
      [[fallthrough]];
    case psLeftTriangle:
    case psRightTriangle: {
      TPoint p[3];
      // The corners come back already projected, so the flat Polygon serves both modes.
      ScreenTriangle(canvas, is3D, style, x, y, h, v, p);
      canvas.Polygon(p, 3);
      break;
    }
    case psCross:
    case psDiagCross:
    case psStar:
      // The two tests let psStar draw both pairs of lines, the upright cross and the diagonal one.
      if (style != psDiagCross) {
        line(x, t, x, b + 1);
        line(l, y, r + 1, y);
      }
      if (style != psCross) {
        line(l, t, r + 1, b + 1);
        // This line runs leftwards, so its extra end step goes to l - 1: x 10 and h 4 draw from 14
        // towards 5.
        line(r, t, l - 1, b + 1);
      }
      break;
    case psDiamond: {
      const TPoint p[4] = {{l, y}, {x, t}, {r, y}, {x, b}};
      if (is3D) {
        canvas.PolygonAtZ(p, 4, z);
      } else {
        canvas.Polygon(p, 4);
      }
      break;
    }
    case psSmallDot:
      if (is3D) {
        // A dot has no outline, so its colour is that of the brush PrepareCanvas left on the
        // canvas.
        canvas.SetPixel3D(x, y, MiddleZ(), canvas.Brush().color);
      } else {
        canvas.PutPixel(x, y, canvas.Brush().color);
      }
      break;
    case psNothing:
      break;
  }
}

void TSeriesPointer::FillGradient(TCanvas3D& canvas, bool is3D, int x, int y, int h, int v,
                                  TColor color, TSeriesPointerStyle style) {
  const int pw = Pen().Visible() ? Pen().Width() : 0;
  // Starts inside the outline on the left and top: x 50, h 10 and a pen of width 2 give 42 to 60
  // across.
  TRect r{x - h + pw, y - v + pw, x + h, y + v};
  if (!fixedGradientEnd_) {
    // Following the point's colour is no change of the chart.
    TNotifyEvent keep = gradient_->OnChange();
    // Without the handler the new end colour raises no change notice in the middle of drawing; it
    // is put back right after.
    gradient_->SetOnChange({});
    gradient_->SetEndColor(color);
    gradient_->SetOnChange(std::move(keep));
  }
  const bool orthogonal = canvas.View3DOptions() && canvas.View3DOptions()->Orthogonal();
  if (style == psRectangle && is3D && !orthogonal) {
    // Here the far sides are also pulled in by the pen width, so the projected area stays within
    // the outline on all four sides.
    r.Right -= pw;
    r.Bottom -= pw;
    TPoint corners[4];
    canvas.ProjectRectCorners(r, StartZ(), corners);
    // Outside the orthogonal view the face need not project to an upright rectangle, so its four
    // corners are filled as a polygon instead of clipping to a rectangle.
    gradient_->FillPolygon(canvas, corners);
    return;
  }
  // From here r is in screen coordinates. The triangles don't use it: they start again from x and
  // y, since ScreenTriangle does its own projection.
  if (is3D) r = canvas.ProjectRect(r, StartZ());
  switch (style) {
    case psRectangle:
      canvas.ClipToRect(r);
      break;
    case psCircle:
      canvas.ClipToEllipse(r, false);
      break;
    case psDiamond: {
      const TPoint p[4] = {{r.Left, (r.Top + r.Bottom) / 2},
                           {(r.Left + r.Right) / 2, r.Top},
                           {r.Right, (r.Top + r.Bottom) / 2},
                           {(r.Left + r.Right) / 2, r.Bottom}};
      gradient_->FillPolygon(canvas, p);
      // Returns directly, as no clip was set that RemoveClip would have to undo.
      return;
    }
    case psTriangle:
    case psDownTriangle:
      // A pyramid gets no gradient; only the flat triangle does.
      if (is3D && draw3D_) return;
      [[fallthrough]];
    case psLeftTriangle:
    case psRightTriangle: {
      TPoint p[3];
      ScreenTriangle(canvas, is3D, style, x, y, h, v, p);
      canvas.ClipToPolygon(p, 3);
      // The gradient runs over the triangle's own bounds, so its full colour range falls on the
      // visible part.
      r = PointsBounds(p, 3);
      break;
    }
    default:
      // Crosses, dots and the like have no area to fill, and leaving here keeps each RemoveClip
      // paired with a clip.
      return;
  }
  gradient_->FillRect(canvas, r);
  canvas.RemoveClip();
}

void TSeriesPointer::Draw(int x, int y, TColor color, TSeriesPointerStyle style) {
  TChartPanelLink* panel = ParentPanel();
  if (!panel) return;
  TCanvas3D& canvas = panel->ChartCanvas();
  // The pen and brush already on the canvas are used, so PrepareCanvas has to come before this
  // call.
  DrawPointer(canvas, canvas.Is3D(), x, y, horizSize_, vertSize_, color, style);
}

void TSeriesPointer::CalcHorizMargins(int& left, int& right) const {
  if (!Visible() || !inflateMargins_) return;
  // Margins only grow, so the widest demand wins: a size of 4 raises a left margin of 3 to 5 and
  // leaves one of 8 alone.
  left = std::max(left, horizSize_ + 1);
  right = std::max(right, horizSize_ + 1);
}

void TSeriesPointer::CalcVertMargins(int& top, int& bottom) const {
  if (!Visible() || !inflateMargins_) return;
  top = std::max(top, vertSize_ + 1);
  bottom = std::max(bottom, vertSize_ + 1);
}

void TSeriesPointer::Assign(const TSeriesPointer& other) {
  dark3D_ = other.dark3D_;
  draw3D_ = other.draw3D_;
  gradient_->Assign(*other.gradient_);
  // Written directly, without the check in SetHorizSize; the saved size takes the other's current
  // size, not its saved one.
  horizSize_ = SavedHorizSize = other.horizSize_;
  inflateMargins_ = other.inflateMargins_;
  style_ = other.style_;
  transparency_ = other.transparency_;
  vertSize_ = SavedVertSize = other.vertSize_;
  AssignBrushPen(other);
}

// ---- TCallout.

TCallout::TCallout(TChartPanelLink* panel, const PointerDepths* series)
    : TSeriesPointer(panel, series), arrow_(std::make_unique<TWhitePen>(Repainter())) {
  InitFixedGradientEnd(true);
  InitDraw3D(false);
  InitSeriesPointer(false);
  TNotifyEvent keep = Brush().OnChange();
  // The handler is taken off while the default colour is set, so building a callout does not count
  // as a change.
  Brush().SetOnChange({});
  Brush().SetColor(clBlack);
  Brush().SetOnChange(std::move(keep));
}

void TCallout::DrawCallout(TCanvas3D& canvas, TColor color, TPoint target, TPoint start, int z) {
  (void)color;
  const bool is3D = canvas.Is3D();
  if (arrow_->Visible()) {
    canvas.SetBrushStyle(bsClear);
    PrepareCanvas(canvas, Color());
    // Must follow PrepareCanvas, which has just set the pointer's own pen; the line is drawn with
    // the arrow pen.
    canvas.UsePen(*arrow_);
    if (arrowHead_ != ahNone) {
      // Target is the end at the data point and start the end at the box; DrawMarkBox passes
      // ArrowStart and ArrowEnd in that order.
      canvas.DrawStandardArrow(arrowHead_ == ahSolid, start, target, arrowHeadSize_, arrowHeadSize_, z);
    } else if (is3D) {
      canvas.LineBetweenAtZ(start, target, z);
    } else {
      canvas.DrawLineBetween(start, target);
    }
  }
  // The end symbol appears only without an arrow head, since both would sit on the target.
  if (arrowHead_ == ahNone && Visible()) {
    PrepareCanvas(canvas, Color());
    // Projected here at the mark's depth z, so DrawPointer is told to draw flat; with is3D it
    // would project again, at StartZ().
    if (is3D) target = canvas.ProjectPointAtZ(target, z);
    DrawPointer(canvas, false, target.x, target.y, HorizSize(), VertSize(), Color(), Style());
  }
}

void TCallout::Assign(const TCallout& other) {
  distance_ = other.distance_;
  arrow_->Assign(*other.arrow_);
  arrowHead_ = other.arrowHead_;
  arrowHeadSize_ = other.arrowHeadSize_;
  TSeriesPointer::Assign(other);
}

// ---- TMarksCallout.

TMarksCallout::TMarksCallout(TChartPanelLink* panel, const PointerDepths* series)
    : TCallout(panel, series) {
  TNotifyEvent keep = Arrow().OnChange();
  Arrow().SetOnChange({});
  Arrow().SetColor(clWhite);
  Arrow().SetOnChange(std::move(keep));
  SetVisible(false);
}

void TMarksCallout::ApplyArrowLength(TSeriesMarkPosition& p) const {
  // A length of 8 and a distance of 2 lift the box and arrow end by 10 and the arrow start by 2,
  // which leaves a gap of 2 at the point and an arrow 8 longer than before.
  const int d = length_ + Distance();
  p.BoxOrigin.y -= d;
  p.ArrowEnd.y -= d;
  p.ArrowStart.y -= Distance();
}

void TMarksCallout::Assign(const TMarksCallout& other) {
  length_ = other.length_;
  TCallout::Assign(other);
}

}  // namespace tarv::chart
