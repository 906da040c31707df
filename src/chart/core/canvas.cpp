/*
 * Keeps the current pen, brush and font as plain state and draws lines, gradients, text and
 * translucent areas from it. The Use functions translate chart objects into that state, applying
 * monochrome and zoom on the way, and the drawing calls then read whatever was set last. Several
 * drawing calls leave the pen or brush changed, so a caller selects its own before drawing.
 * TCanvas3D adds depth by projecting each point to the screen and passing the result to the flat
 * primitives; its projection has to be prepared before anything is drawn at a depth.
 */
#include "chart/core/canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/core/chart_colors.h"

namespace tarv::chart {
namespace {

// Colour step i of n between c0 and c0 + d per channel.
class ColorSteps {
 public:
  // At least one step, so that At never divides by zero.
  ColorSteps(TColor from, TColor to, int n, int balance)
      : r0_(GetRValue(from)), g0_(GetGValue(from)), b0_(GetBValue(from)),
        dr_(GetRValue(to) - r0_), dg_(GetGValue(to) - g0_), db_(GetBValue(to) - b0_),
        n_(std::max(1, n)), balance_(balance) {}
  TColor At(int i) const {
    if (balance_ == 50) {
      // Multiplies before dividing to keep the fractions: from 0 to 255 in 4 steps, step 1 is 255
      // / 4 = 63. Step n gives the end colour exactly.
      return RGBColor(r0_ + i * dr_ / n_, g0_ + i * dg_ / n_, b0_ + i * db_ / n_);
    }
    const double f = BalanceFactor(i, n_, balance_);
    return RGBColor(r0_ + Nearest(dr_ * f), g0_ + Nearest(dg_ * f), b0_ + Nearest(db_ * f));
  }

 private:
  // The start channels must stay declared before the differences, because members are initialised
  // in this order and dr_, dg_ and db_ are computed from r0_, g0_ and b0_.
  int r0_, g0_, b0_, dr_, dg_, db_, n_, balance_;
};

}  // namespace

// One object shared by all canvases; a change through the reference affects every pen selected
// afterwards, not the pens already in use.
CanvasSettings& ChartCanvasSettings() {
  static CanvasSettings settings;
  return settings;
}

PenState CreateSmallDotsPen(TColor color, int space) {
  PenState p;
  p.color = ColorToRGB(color);
  p.smallDots = true;
  p.smallSpace = std::max(0, space);
  // Only dots with a gap need a geometric pen; a space of zero or less leaves it false.
  p.geometric = space > 0;
  p.endStyle = esRound;
  return p;
}

TVuzCanvas::TVuzCanvas() = default;
TVuzCanvas::~TVuzCanvas() = default;

// The colours are replaced when a pen, brush or font is selected, so state chosen earlier keeps
// its colour until it is selected again.
void TVuzCanvas::SetMonochrome(bool v) {
  if (monochrome_ == v) return;
  monochrome_ = v;
  dirty_ = true;
  Invalidate();
}

void TVuzCanvas::UsePenWithColor(const TPen& pen, TColor color) {
  // For a plain pen the cast gives null, and UseChartPen then skips the visibility test and the
  // geometric styles.
  UseChartPen(dynamic_cast<const TChartPen*>(&pen), pen, color);
}

void TVuzCanvas::UseChartPen(const TChartPen* chart, const TPen& pen, TColor color) {
  if (monochrome_) color = clBlack;
  if (chart && !chart->Visible()) {
    // Only the style is cleared; colour and width remain from the pen used before.
    pen_.style = psClear;
    return;
  }
  PenState p;
  p.color = color;
  p.mode = pen.Mode();
  if (chart && !IsAccelerated() && ChartCanvasSettings().geometricPens) {
    if (chart->SmallDots()) {
      p = CreateSmallDotsPen(color, chart->SmallSpace());
      // The dotted pen is a fresh state that replaced p whole, so the mode has to be set again.
      p.mode = pen.Mode();
    } else {
      p.style = pen.Style();
      p.width = pen.Width();
      // A chart pen of width 1 stays non-geometric, and its end style is not taken over.
      if (pen.Width() >= 2) {
        p.geometric = true;
        p.endStyle = chart->EndStyle();
      }
    }
  } else {
    p.style = pen.Style();
    p.width = pen.Width();
  }
  if (ChartCanvasSettings().widthOneStyledPensAsZero && !p.geometric && p.style != psSolid &&
      p.width == 1) {
    p.width = 0;
  }
  pen_ = p;
}

void TVuzCanvas::UseBrushWithColor(const TChartBrush& brush, TColor color, TColor backColor) {
  if (monochrome_) color = clWhite;
  const bool markerBack = backColor == kTransparentBackground;
  // Three cases follow: a pattern, an image and a plain style. The pattern test comes first, so a
  // pattern style wins even when the brush also holds an image.
  if (brush.Style() >= bsFirstPattern) {
    brush_.style = brush.Style();
    brush_.image = nullptr;
    brush_.color = color;
    bkMode_ = TRANSPARENT;
    // The marker leaves the pattern's background pixels alone.
    if (!markerBack) bkColor_ = backColor;
    textColor_ = color;
    return;
  }
  if (brush.HasImage()) {
    // Keeps the address of the brush's image, not a copy, so the brush has to live as long as this
    // state is drawn with.
    brush_.image = &const_cast<TChartBrush&>(brush).Image();
    brush_.style = bsSolid;
    brush_.color = color;
    textColor_ = color;
    bkMode_ = OPAQUE;
    bkColor_ = backColor;
    return;
  }
  // Drops the image of an earlier brush, which would otherwise stay selected with the new colour.
  brush_.image = nullptr;
  brush_.color = color;
  brush_.style = brush.Style();
  if (markerBack) {
    bkMode_ = TRANSPARENT;
  } else {
    bkMode_ = OPAQUE;
    bkColor_ = backColor;
  }
}

void TVuzCanvas::DarkenBrush(TColor color, int amount) {
  const TColor c = DarkerColor(color, amount);
  // A solid brush shows its own colour; for other styles the shade goes into the background colour
  // and the brush colour is kept.
  if (brush_.style == bsSolid) {
    brush_.color = c;
  } else {
    bkColor_ = c;
  }
}

void TVuzCanvas::UseFont(TVuzFont& font) {
  font.SetPixelsPerInch(96);
  // Starts from the current font, so fields not set below keep their values.
  FontState f = font_;
  f.name = font.Name();
  f.style = font.Style();
  f.charset = font.Charset();
  f.color = monochrome_ ? clBlack : font.Color();
  int size = font.Size();
  if (fontZoom_ != 100) size = Nearest(size * fontZoom_ * 0.01);
  // Points become a negative pixel height at 96 per inch: 10 points give -13, and with a zoom of
  // 150 the size is 15 and the height -20.
  f.height = -MulDiv(size, 96, 72);
  f.interCharSize = font.InterCharSize();
  f.escapement = 0;
  f.antialiased = false;
  font_ = f;
  // Held without ownership: measuring and TextOut read the shadow, outline and gradient from it,
  // so the font must stay alive until another one is used or the defaults are restored.
  chartFont_ = &font;
  font.SetLastCanvas(this);
}

void TVuzCanvas::RestoreDefaults() {
  pen_ = PenState{};
  brush_ = BrushState{};
  FontState f;
  f.name = DefaultChartFontName();
  f.height = -MulDiv(DefaultChartFontSize(), 96, 72);
  font_ = f;
  transparency_ = 0;
  // Without this, the next text would still get the shadow, outline and gradient of the last chart
  // font. Monochrome and the font zoom are not reset here.
  chartFont_ = nullptr;
  bkColor_ = clWhite;
  bkMode_ = TRANSPARENT;
  textAlign_ = 0;
}

void TVuzCanvas::DrawLine(int x0, int y0, int x1, int y1) {
  MovePenTo(x0, y0);
  LineToPoint(x1, y1);
}

void TVuzCanvas::HorizLine(int x0, int x1, int y) { DrawLine(x0, y, x1, y); }
void TVuzCanvas::VertLine(int x, int y0, int y1) { DrawLine(x, y0, x, y1); }

// The rectangle is also a result: it comes back shrunk by width on each side, ready for the
// inside. With width 2, 0,0,100,50 becomes 2,2,98,48. The pen is left solid, one pixel wide and in
// the second colour.
void TVuzCanvas::BevelFrame(TRect& r, TColor topLeft, TColor bottomRight, int width) {
  pen_.style = psSolid;
  pen_.width = 1;
  pen_.geometric = false;
  pen_.smallDots = false;
  --r.Right;
  --r.Bottom;
  for (int i = 0; i < width; ++i) {
    pen_.color = topLeft;
    const TPoint a[] = {{r.Left, r.Bottom}, {r.Left, r.Top}, {r.Right, r.Top}};
    Polyline(a, 3);
    pen_.color = bottomRight;
    // Ends one pixel past the corner because a polyline does not draw its last point.
    const TPoint b[] = {{r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left - 1, r.Bottom}};
    Polyline(b, 3);
    ++r.Left;
    ++r.Top;
    --r.Right;
    --r.Bottom;
  }
  ++r.Right;
  ++r.Bottom;
}

void TVuzCanvas::GradientFill(const TRect& rect, TColor startColor, TColor endColor,
                              TGradientDirection direction, int balance) {
  const TRect r = NormalizeRect(rect);
  if (direction == gdRadial) {
    TCustomVuzGradient g;
    g.SetDirection(gdRadial);
    g.SetStartColor(startColor);
    g.SetEndColor(endColor);
    g.FillRadial(*this, r);
    return;
  }
  // GradientBands starts with c0 at the bottom, the right, the rim or the named corner. For
  // gdTopBottom and gdLeftRight the start colour is therefore painted at the bottom or right edge,
  // while gdFromCenter swaps the two so that it ends up in the middle.
  const bool keep = direction == gdTopBottom || direction == gdLeftRight ||
                    direction == gdDiagonalUp || direction == gdDiagonalDown;
  const TColor c0 = ColorToRGB(keep ? startColor : endColor);
  const TColor c1 = ColorToRGB(keep ? endColor : startColor);
  // The bands paint with the canvas' own brush and pen, so both are saved and put back.
  const BrushState savedBrush = brush_;
  const PenState savedPen = pen_;
  GradientBands(r, c0, c1, direction, balance);
  brush_ = savedBrush;
  pen_ = savedPen;
}

void TVuzCanvas::GradientBands(const TRect& r, TColor c0, TColor c1, TGradientDirection d,
                               int balance) {
  // 64 bits, since the difference of two far-apart coordinates can exceed an int.
  const long long w = static_cast<long long>(r.Right) - r.Left;
  const long long h = static_cast<long long>(r.Bottom) - r.Top;
  brush_.style = bsSolid;
  brush_.image = nullptr;
  bool first = true;
  auto useStep = [&](const ColorSteps& steps, int i) {
    const TColor c = steps.At(i);
    if (first || c != brush_.color) brush_.color = c;
    first = false;
  };
  auto rect = [](long long l, long long t, long long rr, long long b) {
    return TRect{static_cast<int>(l), static_cast<int>(t), static_cast<int>(rr), static_cast<int>(b)};
  };
  switch (d) {
    case gdTopBottom:
    case gdBottomTop:
    case gdLeftRight:
    case gdRightLeft: {
      const bool rows = d == gdTopBottom || d == gdBottomTop;
      const long long size = rows ? h : w;
      const long long k = std::min<long long>(size, 256);
      if (k <= 1) return;
      // One step fewer than bands, so the last band, j = k - 1, has the full end colour.
      const ColorSteps steps(c0, c1, static_cast<int>(k - 1), balance);
      for (long long j = 0; j < k; ++j) {
        useStep(steps, static_cast<int>(j));
        // Both edges use the same formula, so neighbouring bands meet without a gap or overlap.
        // For 600 pixels in 256 bands the first edges are 0, 2, 4 and 7.
        const long long nearEdge = size * j / k;
        const long long farEdge = size * (j + 1) / k;
        if (rows) {
          FillRect(rect(r.Left, r.Bottom - farEdge, r.Right, r.Bottom - nearEdge));
        } else {
          FillRect(rect(r.Right - farEdge, r.Top, r.Right - nearEdge, r.Bottom));
        }
      }
      return;
    }
    case gdFromCenter: {
      // Each pass draws a frame one pixel thick, inset by dd columns and c rows, in colour step c
      // + dd. For 100 by 40 both grow together to 20, which is step 40, then dd goes on alone to
      // 50 and step 70, the end colour.
      const long long n = std::max<long long>(1, w / 2 + h / 2);
      const ColorSteps steps(c0, c1, static_cast<int>(std::min<long long>(n, INT32_MAX)), balance);
      long long c = 0, dd = 0;
      while (true) {
        useStep(steps, static_cast<int>(c + dd));
        FillRect(rect(r.Left + dd, r.Top + c, r.Left + dd + 1, r.Top + h - c));
        FillRect(rect(r.Right - dd - 1, r.Top + c, r.Right - dd, r.Top + h - c));
        FillRect(rect(r.Left + dd, r.Top + c, r.Left + w - dd, r.Top + c + 1));
        FillRect(rect(r.Left + dd, r.Bottom - c - 1, r.Left + w - dd, r.Bottom - c));
        bool grew = false;
        if (c < h / 2) {
          ++c;
          grew = true;
        }
        if (dd < w / 2) {
          ++dd;
          grew = true;
        }
        if (!grew) return;
      }
    }
    case gdFromTopLeft:
    case gdFromBottomLeft: {
      const long long n = std::max<long long>(1, w + h);
      const ColorSteps steps(c0, c1, static_cast<int>(std::min<long long>(n, INT32_MAX)), balance);
      const bool top = d == gdFromTopLeft;
      // Each pass paints column i and row j as an L around the corner. Both move outwards together
      // until the shorter side is used up; then the longer one goes on alone, and the loop ends
      // when neither can move.
      long long i = 0, j = 0;
      while (true) {
        useStep(steps, static_cast<int>(i + j));
        const long long y = top ? r.Top + j : r.Bottom - 1 - j;
        // Column i from the current row to the corner's edge, and the row up to it.
        if (top) {
          FillRect(rect(r.Left + i, r.Top, r.Left + i + 1, y + 1));
        } else {
          FillRect(rect(r.Left + i, y, r.Left + i + 1, r.Bottom));
        }
        FillRect(rect(r.Left, y, r.Left + i + 1, y + 1));
        bool moved = false;
        if (i < w - 1) {
          ++i;
          moved = true;
        }
        if (j < h - 1) {
          ++j;
          moved = true;
        }
        if (!moved) return;
      }
    }
    case gdDiagonalUp:
    case gdDiagonalDown: {
      const long long a = w + h;
      // An empty rectangle has no lines to draw.
      if (w <= 0 || h <= 0) return;
      const int n = static_cast<int>(std::max<long long>(1, std::min<long long>(255, a - 1)));
      const ColorSteps steps(c0, c1, n, balance);
      pen_ = PenState{};
      const long long right = r.Right - 1;
      const long long bottom = r.Bottom - 1;
      for (long long b = 0; b < a; ++b) {
        pen_.color = steps.At(static_cast<int>(b * n / a));
        long long x1, y1, x2, y2;
        if (d == gdDiagonalUp) {
          // One end along the bottom then up the right edge, the other up the left
          // edge then along the top.
          x1 = b < w ? r.Left + b : right;
          y1 = b < w ? bottom : bottom - (b - w + 1);
          x2 = b < h ? r.Left : r.Left + (b - h + 1);
          y2 = b < h ? bottom - b : r.Top;
        } else {
          x1 = b < w ? r.Left + b : right;
          y1 = b < w ? r.Top : r.Top + (b - w + 1);
          x2 = b < h ? r.Left : r.Left + (b - h + 1);
          y2 = b < h ? r.Top + b : bottom;
        }
        DrawLine(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                 static_cast<int>(y2));
      }
      return;
    }
    case gdRadial:
      // GradientFill hands radial gradients to FillRadial, so there are no bands to draw.
      return;
  }
}

TRect TVuzCanvas::TextRect(int x, int y, std::string_view text) {
  const int w = TextWidth(text);
  const int h = TextHeight(text);
  int align = textAlign_;
  // Removes the bottom-alignment flag so that only the horizontal part is compared; y is taken as
  // the top either way.
  if (align > 7) align -= 8;
  int left = x;
  int right = x + w;
  if (align == TA_RIGHT) {
    left = x - w;
    right = x;
  } else if (align == TA_CENTER) {
    left = x - w / 2;
    right = x + w / 2;
  }
  return {left, y, right, y + h};
}

int TVuzCanvas::TextWidth(std::string_view text) {
  int w = TextExtent(text).width;
  // The shadow widens the text by its offset in either direction, so TextRect and every layout
  // built on these sizes include it.
  if (chartFont_ && chartFont_->ShadowIfAny()) w += std::abs(chartFont_->ShadowIfAny()->HorizSize());
  return w;
}

int TVuzCanvas::TextHeight(std::string_view text) {
  int h = TextExtent(text).height;
  if (chartFont_ && chartFont_->ShadowIfAny()) h += std::abs(chartFont_->ShadowIfAny()->VertSize());
  return h;
}

void TVuzCanvas::TextOut(int x, int y, std::string_view text) {
  const TVuzShadow* shadow = chartFont_ ? chartFont_->ShadowIfAny() : nullptr;
  if (shadow && (shadow->HorizSize() != 0 || shadow->VertSize() != 0) && shadow->Color() != clNone) {
    int sx = x, sy = y;
    // A negative offset moves the text instead of the shadow, so nothing is drawn left of x and
    // the result fits TextWidth. With -3 the shadow stays at x and the text goes to x + 3; with 3
    // the shadow is the one that moves.
    if (shadow->HorizSize() < 0) {
      x -= shadow->HorizSize();
    } else {
      sx += shadow->HorizSize();
    }
    if (shadow->VertSize() < 0) {
      y -= shadow->VertSize();
    } else {
      sy += shadow->VertSize();
    }
    std::unique_ptr<TVuzBlend> blend;
    if (shadow->Transparency() > 0) {
      // The background has to be captured before the shadow is drawn and blended back before the
      // text, so that only the shadow becomes translucent.
      blend = StartTransparency(TextRect(sx, sy, text), shadow->Transparency());
    }
    DrawText(sx, sy, text, monochrome_ ? clBlack : shadow->Color());
    if (blend) FinishTransparency(std::move(blend));
  }
  textColor_ = font_.color;
  const TChartHiddenPen* outline = chartFont_ ? chartFont_->OutLineIfAny() : nullptr;
  TVuzFontGradient* gradient =
      chartFont_ && chartFont_->GradientIfAny() ? &chartFont_->Gradient() : nullptr;
  const bool outlined = outline && outline->Visible();
  const bool graded = gradient && gradient->Visible();
  if (!outlined && !graded) {
    // Plain text needs no path and returns here with the pen and brush untouched; the styles below
    // leave both changed.
    DrawText(x, y, text, font_.color);
    return;
  }
  if (outlined) {
    UsePen(*outline);
  } else {
    pen_.style = psClear;
  }
  brush_.style = bsSolid;
  brush_.image = nullptr;
  brush_.color = font_.color;
  bkMode_ = TRANSPARENT;
  if (graded) {
    // The gradient fills the whole text rectangle, and the clip limits it to the glyphs, or to
    // their outline when the gradient asks for that. The clip must be removed before anything else
    // is drawn.
    ClipToTextPath(x, y, text, gradient->Outline());
    gradient->FillRect(*this, TextRect(x, y, text));
    RemoveClip();
    if (gradient->Outline()) return;
    // Keeps the stroke below from filling the glyphs again and covering the gradient.
    if (outlined) brush_.style = bsClear;
  }
  // A font colour of clNone gives hollow letters: only the outline is stroked.
  if (outlined) StrokeTextPath(x, y, text, font_.color != clNone && brush_.style != bsClear);
}

void TVuzCanvas::RotatedTextOut(int x, int y, std::string_view text, double angle) {
  while (angle > 360) angle -= 360;
  brush_.style = bsClear;
  const FontState saved = font_;
  // The escapement is in tenths of a degree: 45.5 degrees become 455.
  font_.escapement = Nearest(angle * 10);
  font_.antialiased = true;
  const double zoom = TextZoomFactor();
  if (ZoomsText() && zoom != 1) {
    // Goes back to points, scales them and keeps at least 1: a height of -13 is 10 points, times
    // 1.5 is 15, which makes -20.
    const int size = std::max(1, Nearest(-MulDiv(saved.height, 72, 96) * zoom));
    font_.height = -MulDiv(size, 96, 72);
  }
  TextOut(x, y, text);
  // Only the font is put back; the brush stays clear.
  font_ = saved;
}

std::unique_ptr<TVuzBlend> TVuzCanvas::StartTransparency(const TRect& rect, int percent) {
  transparency_ = static_cast<unsigned>(percent) & 0x7F;
  TRect r = NormalizeRect(rect);
  r.Left = std::max(0, r.Left);
  r.Top = std::max(0, r.Top);
  // Gives a degenerate rectangle one pixel before it is cut to the canvas. The cut comes last, so
  // an area wholly off the canvas ends up empty and nothing is captured for it.
  if (r.Right <= r.Left) r.Right = r.Left + 1;
  if (r.Bottom <= r.Top) r.Bottom = r.Top + 1;
  r.Right = std::min(r.Right, bounds_.Width());
  r.Bottom = std::min(r.Bottom, bounds_.Height());
  std::unique_ptr<TVuzBlend> blend;
  if (r.IsEmpty()) {
    blend = std::make_unique<TVuzBlend>();
    blend->rect = r;
  } else {
    blend = CaptureBackground(r);
  }
  blend->percent = transparency_;
  return blend;
}

void TVuzCanvas::FinishTransparency(std::unique_ptr<TVuzBlend> blend) {
  // The blend is owned here and freed on return in each case. While metafiling nothing is blended
  // back, so the drawing stays as it was painted.
  if (!blend || metafiling_ || !blend->valid) return;
  BlendBack(*blend, static_cast<int>(blend->percent));
}

// ---- TCanvas3D.

void TCanvas3D::PrepareProjection(const TView3DOptions* options, bool is3D, const TRect& bounds) {
  SetBounds(bounds);
  // Kept without ownership and read again by SetProjection and Invalidate, so the options must
  // outlive the drawing.
  options_ = options;
  if (options) SetFontZoom(options->FontZoom());
  projection_.PrepareFrame(options, is3D);
}

void TCanvas3D::SetProjection(int depth, const TRect& chartRect) {
  // Uses the options stored by PrepareProjection, which therefore has to be called first.
  projection_.SetProjection(depth, chartRect, options_);
}

void TCanvas3D::Invalidate() {
  if (options_ && options_->repaint) options_->repaint();
}

// Projects just two opposite corners, which describes the result fully only while the sides stay
// parallel to the screen. ProjectedBounds takes all four corners and suits a rotated view.
TRect TCanvas3D::ProjectRect(const TRect& r, int z) const {
  const TPoint a = ProjectPoint(r.Left, r.Top, z);
  const TPoint b = ProjectPoint(r.Right, r.Bottom, z);
  return {a.x, a.y, b.x, b.y};
}

void TCanvas3D::ProjectRectCorners(const TRect& r, int z, TPoint (&c)[4]) const {
  c[0] = ProjectPoint(r.Left, r.Top, z);
  c[1] = ProjectPoint(r.Right, r.Top, z);
  c[2] = ProjectPoint(r.Right, r.Bottom, z);
  c[3] = ProjectPoint(r.Left, r.Bottom, z);
}

TRect TCanvas3D::ProjectedBounds(const TRect& r, int z) const {
  TPoint c[4];
  ProjectRectCorners(r, z, c);
  return PolygonBounds(c, 4);
}

void TCanvas3D::SuspendRotation() {
  // Calls nest by counting: the projection is frozen by the outermost suspend and restored by its
  // matching resume.
  if (suspended_++ == 0) FreezeProjection();
}

void TCanvas3D::ResumeRotation() {
  // A resume without a suspend is ignored, so the count never goes below zero.
  if (suspended_ <= 0) return;
  if (suspended_-- == 1) RestoreProjection();
}

TColor TCanvas3D::GetPixel3D(int x, int y, int z) {
  const TPoint p = ProjectPoint(x, y, z);
  return PixelColor(p.x, p.y);
}

void TCanvas3D::SetPixel3D(int x, int y, int z, TColor color) {
  const TPoint p = ProjectPoint(x, y, z);
  // With a wide pen the point is a line of no length, drawn with that pen. The pen keeps the new
  // colour afterwards.
  if (Pen().width > 1) {
    PenState pen = Pen();
    pen.color = color;
    SetPen(pen);
    DrawLine(p.x, p.y, p.x, p.y);
  } else {
    PutPixel(p.x, p.y, color);
  }
}

void TCanvas3D::HorizLineAtZ(int x0, int x1, int y, int z) {
  DrawLineBetween(ProjectPoint(x0, y, z), ProjectPoint(x1, y, z));
}

void TCanvas3D::VertLineAtZ(int x, int y0, int y1, int z) {
  DrawLineBetween(ProjectPoint(x, y0, z), ProjectPoint(x, y1, z));
}

void TCanvas3D::DepthLine(int x, int y, int z0, int z1) {
  DrawLineBetween(ProjectPoint(x, y, z0), ProjectPoint(x, y, z1));
}

void TCanvas3D::LineAtZ(int x0, int y0, int x1, int y1, int z) {
  DrawLineBetween(ProjectPoint(x0, y0, z), ProjectPoint(x1, y1, z));
}

void TCanvas3D::MoveToXYZ(int x, int y, int z) {
  const TPoint p = ProjectPoint(x, y, z);
  MovePenTo(p.x, p.y);
}

void TCanvas3D::LineToXYZ(int x, int y, int z) {
  const TPoint p = ProjectPoint(x, y, z);
  LineToPoint(p.x, p.y);
}

// Draws the four points last stored in quadPoints; the methods that fill it overwrite one
// another's corners.
void TCanvas3D::DrawQuadPoints() { Polygon(quadPoints, 4); }

void TCanvas3D::DepthPlane(TPoint p0, TPoint p1, int z0, int z1) {
  // The corners go round the outline: along the near edge, then back along the far one. Any other
  // order would cross the sides.
  quadPoints[0] = ProjectPoint(p0.x, p0.y, z0);
  quadPoints[1] = ProjectPoint(p1.x, p1.y, z0);
  quadPoints[2] = ProjectPoint(p1.x, p1.y, z1);
  quadPoints[3] = ProjectPoint(p0.x, p0.y, z1);
  DrawQuadPoints();
}

void TCanvas3D::QuadAtZ(TPoint p0, TPoint p1, TPoint p2, TPoint p3, int z) {
  quadPoints[0] = ProjectPointAtZ(p0, z);
  quadPoints[1] = ProjectPointAtZ(p1, z);
  quadPoints[2] = ProjectPointAtZ(p2, z);
  quadPoints[3] = ProjectPointAtZ(p3, z);
  DrawQuadPoints();
}

// The first two corners lie at z0 and the last two at z1, so the quad leans through the depth
// between two opposite edges.
void TCanvas3D::QuadTwoDepths(const TPoint (&q)[4], int z0, int z1) {
  quadPoints[0] = ProjectPointAtZ(q[0], z0);
  quadPoints[1] = ProjectPointAtZ(q[1], z0);
  quadPoints[2] = ProjectPointAtZ(q[2], z1);
  quadPoints[3] = ProjectPointAtZ(q[3], z1);
  DrawQuadPoints();
}

void TCanvas3D::PolygonAtZ(const TPoint* points, int count, int z) {
  // Projects into a copy, leaving the caller's points in chart coordinates.
  std::vector<TPoint> p(static_cast<std::size_t>(std::max(0, count)));
  for (int i = 0; i < count; ++i) p[static_cast<std::size_t>(i)] = ProjectPointAtZ(points[i], z);
  Polygon(p.data(), count);
}

void TCanvas3D::PolylineAtZ(const TPoint* points, int count, int z) {
  std::vector<TPoint> p(static_cast<std::size_t>(std::max(0, count)));
  for (int i = 0; i < count; ++i) p[static_cast<std::size_t>(i)] = ProjectPointAtZ(points[i], z);
  Polyline(p.data(), count);
}

void TCanvas3D::RectAtZ(const TRect& r, int z) {
  QuadAtZ({r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}, z);
}

void TCanvas3D::RectAtY(int x0, int y, int x1, int z0, int z1) {
  quadPoints[0] = ProjectPoint(x0, y, z0);
  quadPoints[1] = ProjectPoint(x1, y, z0);
  quadPoints[2] = ProjectPoint(x1, y, z1);
  quadPoints[3] = ProjectPoint(x0, y, z1);
  DrawQuadPoints();
}

void TCanvas3D::RectAtX(int x, int y0, int y1, int z0, int z1) {
  // Goes round the side wall: out along the depth at y0, then back at y1.
  quadPoints[0] = ProjectPoint(x, y0, z0);
  quadPoints[1] = ProjectPoint(x, y0, z1);
  quadPoints[2] = ProjectPoint(x, y1, z1);
  quadPoints[3] = ProjectPoint(x, y1, z0);
  DrawQuadPoints();
}

void TCanvas3D::TextOutAtZ(int x, int y, int z, std::string_view text) {
  const TPoint p = ProjectPoint(x, y, z);
  const double zoom = projection_.ZoomFactor();
  if (!projection_.ZoomText() || zoom == 1) {
    TextOut(p.x, p.y, text);
    return;
  }
  const FontState saved = Font();
  const int size = -MulDiv(saved.height, 72, 96);
  const int scaled = std::max(1, Nearest(size * zoom));
  // A small zoom may round to the same point size, and then the font is left alone: 10 points at
  // 1.04 stay 10.
  if (scaled != size) {
    FontState f = saved;
    f.height = -MulDiv(scaled, 96, 72);
    SetFont(f);
  }
  TextOut(p.x, p.y, text);
  SetFont(saved);
}

void TCanvas3D::RotatedTextAtZ(int x, int y, int z, std::string_view text, double angle) {
  const TPoint p = ProjectPoint(x, y, z);
  // RotatedTextOut applies the text zoom itself, so scaling the font here would count it twice.
  RotatedTextOut(p.x, p.y, text, angle);
}

void TCanvas3D::DrawTriangle(const TPoint (&points)[3], const int (&z)[3], TColor color) {
  // A clear brush stays clear, leaving just the outline; otherwise the brush keeps this colour
  // after the call.
  if (Brush().style != bsClear) SetBrushColor(color);
  const TPoint p[3] = {ProjectPointAtZ(points[0], z[0]), ProjectPointAtZ(points[1], z[1]),
                       ProjectPointAtZ(points[2], z[2])};
  Polygon(p, 3);
}

void TCanvas3D::TriangleAtZ(TPoint p0, TPoint p1, TPoint p2, int z) {
  const TPoint p[3] = {ProjectPointAtZ(p0, z), ProjectPointAtZ(p1, z), ProjectPointAtZ(p2, z)};
  Polygon(p, 3);
}

void TCanvas3D::EllipseAtZ(int left, int top, int right, int bottom, int z) {
  // Tested before the flat case: here two projected corners are enough for a true ellipse.
  if (projection_.IsOrthogonal()) {
    const TPoint a = ProjectPoint(left, top, z);
    const TPoint b = ProjectPoint(right, bottom, z);
    DrawEllipse(a.x, a.y, b.x, b.y);
    return;
  }
  if (!projection_.Is3D()) {
    // The ellipse primitive excludes its right and bottom edges, so one is added to reach the
    // given ones.
    DrawEllipse(left, top, right + 1, bottom + 1);
    return;
  }
  // Rotated: a polygon of 64 projected points.
  const double cx = (static_cast<double>(left) + right) / 2;
  const double cy = (static_cast<double>(top) + bottom) / 2;
  const double hw = (static_cast<double>(right) - left) / 2;
  const double hh = (static_cast<double>(bottom) - top) / 2;
  TPoint points[64];
  for (int i = 0; i < 64; ++i) {
    // Dividing by 63 puts point 63 back on point 0, which closes the outline drawn as an open
    // polyline.
    const double t = i * 2 * 3.141592653589793 / 63;
    points[i] = projection_.ProjectFloat(cx + hw * std::sin(t), cy + hh * std::cos(t), z);
  }
  if (Brush().style != bsClear) {
    const PenState pen = Pen();
    // The inside is a fan of 63 triangles around the centre; with a visible pen their shared sides
    // would show as spokes. The pen is restored before the outline is drawn.
    SetPenStyle(psClear);
    const TPoint centre = projection_.ProjectFloat(cx, cy, z);
    for (int i = 0; i < 63; ++i) {
      const TPoint tri[3] = {centre, points[i], points[i + 1]};
      Polygon(tri, 3);
    }
    SetPen(pen);
  }
  if (Pen().style != psClear) Polyline(points, 64);
}

void TCanvas3D::CircleAtZ(int x, int y, double radius, int z) {
  // The radius is rounded once, so the circle stays symmetric about its centre: 4.6 gives 5 pixels
  // each way.
  const int r = Nearest(radius);
  EllipseAtZ(x - r, y - r, x + r, y + r, z);
}

}  // namespace tarv::chart
