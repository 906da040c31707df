// Drawing of the look objects: gradients over rectangles, radial gradients and the
// shadows of rectangles and ellipses.
#include <algorithm>
#include <cmath>

#include "chart/core/canvas.h"
#include "chart/core/chart_colors.h"
#include "chart/core/chart_look.h"

namespace tarv::chart {

// A middle colour splits the rectangle into two fills, except for the diagonal directions, which
// use two colours, and the centre and corner directions, which go from start to end without it.
// These fills use a fixed balance of 50; balance_ counts in the plain two-colour fill and in the
// radial one.
void TCustomVuzGradient::FillRect(TVuzCanvas& canvas, const TRect& rect, int cornerRadius) {
  TColor start = startColor_;
  TColor end = endColor_;
  TColor mid = GetMidColor();
  if (canvas.GetMonochrome()) {
    start = GrayOf(ColorToRGB(start));
    end = GrayOf(ColorToRGB(end));
    // clNone means no middle colour and has to survive the grey conversion; turned into a grey it
    // would switch on the three-colour fill.
    if (mid != clNone) mid = GrayOf(ColorToRGB(mid));
  }
  if (cornerRadius > 0) canvas.ClipToRoundRect(rect, cornerRadius);
  const TGradientDirection d = direction_;
  if (d == gdRadial) {
    FillRadial(canvas, rect);
  } else if (mid != clNone && d != gdDiagonalUp && d != gdDiagonalDown) {
    if (d == gdFromCenter || d == gdFromTopLeft || d == gdFromBottomLeft) {
      canvas.GradientFill(rect, start, end, d, 50);
    } else {
      const bool rows = d == gdTopBottom || d == gdBottomTop;
      TRect first = rect;
      TRect second = rect;
      if (rows) {
        // The sum is made in 64 bits, so large coordinates do not overflow. Both halves share the
        // line m: Top 0 and Bottom 100 give 0 to 50 and 50 to 100.
        const int m = static_cast<int>((0LL + rect.Top + rect.Bottom) / 2);
        first.Bottom = m;
        second.Top = m;
      } else {
        const int m = static_cast<int>((0LL + rect.Left + rect.Right) / 2);
        first.Right = m;
        second.Left = m;
      }
      // Top or left half, then bottom or right, as the two-colour fill would run.
      if (d == gdTopBottom || d == gdLeftRight) {
        canvas.GradientFill(first, mid, end, d, 50);
        canvas.GradientFill(second, start, mid, d, 50);
      } else {
        canvas.GradientFill(first, start, mid, d, 50);
        canvas.GradientFill(second, mid, end, d, 50);
      }
    }
  } else {
    canvas.GradientFill(rect, start, end, d, balance_);
  }
  if (cornerRadius > 0) canvas.RemoveClip();
}

// Paints concentric ellipses, the end colour at the rim and the start colour in the centre. A 200
// by 100 rectangle gives a = 200; at n = 100 and balance 50 the ellipse has half-axes 50 and 25
// and a colour halfway between the two.
void TCustomVuzGradient::FillRadial(TVuzCanvas& canvas, const TRect& rect) {
  const TRect r = NormalizeRect(rect);
  canvas.ClipToRect(r);
  const long long w = static_cast<long long>(r.Right) - r.Left;
  const long long h = static_cast<long long>(r.Bottom) - r.Top;
  // At most 255 steps however large the rectangle, and one fewer when a side is odd: 201 by 100
  // gives 200. A single pixel comes down to 0, which the test below keeps out of the division.
  long long a = std::min<long long>(255, std::max(w, h));
  if (w % 2 != 0 || h % 2 != 0) --a;
  const TColor start = ColorToRGB(startColor_);
  const TColor end = ColorToRGB(endColor_);
  const PenState savedPen = canvas.Pen();
  const BrushState savedBrush = canvas.Brush();
  canvas.SetPenStyle(psClear);
  canvas.SetBrushStyle(bsSolid);
  canvas.SetBrushColor(end);
  // The corners lie outside the largest ellipse, so they keep this end colour.
  canvas.FillRect(r);
  // A rectangle of one pixel or none has no rings: the end colour alone.
  if (a > 0) {
    const double b = 1.0 / static_cast<double>(a);
    const int r0 = GetRValue(start), g0 = GetGValue(start), b0 = GetBValue(start);
    double fr = GetRValue(end) - r0, fg = GetGValue(end) - g0, fb = GetBValue(end) - b0;
    // At balance 50 the colour differences are scaled once by 1/a and multiplied by n. Otherwise
    // they stay whole and BalanceFactor supplies the factor for each ring.
    if (balance_ == 50) {
      fr *= b;
      fg *= b;
      fb *= b;
    }
    const double cx = radialX_ + 1 + (static_cast<double>(r.Left) + r.Right) / 2;
    const double cy = radialY_ + 1 + (static_cast<double>(r.Top) + r.Bottom) / 2;
    // Runs from the largest ellipse to the smallest, since each one is filled and covers the
    // middle of those before it. The other way round, the last would hide the rest.
    for (long long n = a; n >= 0; --n) {
      const double x = balance_ == 50 ? static_cast<double>(n)
                                      : BalanceFactor(static_cast<int>(n), static_cast<int>(a), balance_);
      canvas.SetBrushColor(RGBColor(r0 + Nearest(fr * x), g0 + Nearest(fg * x), b0 + Nearest(fb * x)));
      const double hx = b * static_cast<double>(w) / 2 * static_cast<double>(n);
      const double hy = b * static_cast<double>(h) / 2 * static_cast<double>(n);
      canvas.DrawEllipse(Nearest(cx - hx), Nearest(cy - hy), Nearest(cx + hx), Nearest(cy + hy));
    }
  }
  // Pen and brush go back to what the caller had selected, so a frame drawn next is not affected
  // by the clear pen used here.
  canvas.SetPen(savedPen);
  canvas.SetBrush(savedBrush);
  canvas.RemoveClip();
}

// The gradient is laid over the bounding rectangle and the clip cuts it to the polygon, so its
// colours follow the bounds and not the slanted edges.
void TCustomVuzGradient::FillPolygon(TVuzCanvas& canvas, const TPoint (&points)[4]) {
  canvas.ClipToPolygon(points, 4);
  FillRect(canvas, PolygonBounds(points, 4));
  canvas.RemoveClip();
}

// Only the corners are projected; the gradient then runs flat across their bounds on the screen.
void TCustomVuzGradient::FillQuadAtZ(TCanvas3D& canvas, const TPoint (&points)[4], int z) {
  const TPoint p[4] = {canvas.ProjectPointAtZ(points[0], z), canvas.ProjectPointAtZ(points[1], z),
                       canvas.ProjectPointAtZ(points[2], z), canvas.ProjectPointAtZ(points[3], z)};
  FillPolygon(canvas, p);
}

namespace {

// Solid brush in the shadow colour, clear pen; the transparency started over the
// moved rectangle when the shadow has one.
std::unique_ptr<TVuzBlend> PrepareShadow(TCanvas3D& canvas, const TVuzShadow& s, const TRect& r,
                                         int z) {
  canvas.SetBrushStyle(bsSolid);
  canvas.SetBrushColor(s.Color());
  canvas.SetPenStyle(psClear);
  // An opaque shadow needs no blend; the callers finish one only when the pointer is not null.
  if (s.Transparency() <= 0) return nullptr;
  const TRect moved{r.Left + s.HorizSize(), r.Top + s.VertSize(), r.Right + s.HorizSize(),
                    r.Bottom + s.VertSize()};
  return canvas.StartTransparency(canvas.ProjectedBounds(moved, z), s.Transparency());
}

}  // namespace

// Paints just the strips that stick out beside the rectangle, not the area beneath it. The smooth
// form builds them from one-pixel lines that change colour step by step, the plain form from
// filled shapes.
void TVuzShadow::DrawRectAtZ(TCanvas3D& canvas, const TRect& r, int z) {
  if (!Shows()) return;
  const int H = horizSize_;
  const int V = vertSize_;
  std::unique_ptr<TVuzBlend> blend = PrepareShadow(canvas, *this, r, z);
  const bool flat = !canvas.Is3D();
  if (smooth_ && GetMaxSize() > 1) {
    PenState pen = canvas.Pen();
    pen.style = psSolid;
    pen.width = 1;
    pen.geometric = false;
    pen.smallDots = false;
    const TColor rgb = ColorToRGB(color_);
    // The distance of the colour's mean from white, shared out over the lines of a strip: black
    // with V = 4 gives 255 / 4, a step of 64 for each line.
    const double grey = 255 - (GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb)) / 3.0;
    auto line = [&](int x0, int y0, int x1, int y1) {
      if (flat) {
        canvas.DrawLine(x0, y0, x1, y1);
      } else {
        canvas.LineAtZ(x0, y0, x1, y1, z);
      }
    };
    if (V > 0) {
      const int step = Nearest(grey / V);
      pen.color = rgb;
      for (int i = 1; i <= V; ++i) {
        canvas.SetPen(pen);
        // Each row ends one pixel further right than the last, which cuts the corner diagonally.
        // With H = V = 4 the rows end at Right up to Right + 3, and the columns below end at
        // Bottom up to Bottom + 3, so the strips meet on the diagonal.
        line(r.Left + H, r.Bottom + i - 1, r.Right + H + i - V - 1, r.Bottom + i - 1);
        pen.color = LighterColor(pen.color, step);
      }
    }
    if (H > 0) {
      const int step = Nearest(grey / H);
      pen.color = rgb;
      for (int i = 0; i < H; ++i) {
        canvas.SetPen(pen);
        line(r.Right + i, r.Top + V, r.Right + i, r.Bottom + i + V - H);
        // The pixel sits on that diagonal: with H = V = 4 and i = 3 it is (Right + 2, Bottom + 2),
        // where the third row and the third column both end.
        const int px = r.Right + i - 1;
        const int py = r.Bottom + i + V - H - 1;
        if (flat) {
          canvas.PutPixel(px, py, pen.color);
        } else {
          canvas.SetPixel3D(px, py, z, pen.color);
        }
        pen.color = LighterColor(pen.color, step);
      }
    }
  } else if (flat) {
    // The sign picks the side: a positive size puts the strip below or to the right, a negative
    // one above or to the left, and 0 draws no strip.
    if (V > 0) {
      canvas.DrawRectangle(r.Left + H, r.Bottom, r.Right + H, r.Bottom + 1 + V);
    } else if (V < 0) {
      canvas.DrawRectangle(r.Left + H, r.Top + 1, r.Right + H, r.Top + V);
    }
    if (H > 0) {
      canvas.DrawRectangle(r.Right, r.Top + V, r.Right + 1 + H, r.Bottom + V + 1);
    } else if (H < 0) {
      canvas.DrawRectangle(r.Left + 1, r.Top + V, r.Left + H, r.Bottom + V + 1);
    }
  } else {
    canvas.RectCoordsAtZ(r.Left + H, r.Bottom, r.Right + H, r.Bottom + V, z);
    canvas.RectCoordsAtZ(r.Right, r.Top + V, r.Right + H, r.Bottom + V, z);
  }
  if (blend) canvas.FinishTransparency(std::move(blend));
}

// Paints the whole moved ellipse, not just the part that sticks out, so it has to be drawn before
// the shape that casts it.
void TVuzShadow::DrawEllipseAtZ(TCanvas3D& canvas, const TRect& r, int z) {
  if (!Shows()) return;
  std::unique_ptr<TVuzBlend> blend = PrepareShadow(canvas, *this, r, z);
  const TRect moved{r.Left + horizSize_, r.Top + vertSize_, r.Right + horizSize_,
                    r.Bottom + vertSize_};
  if (smooth_) {
    const TRect projected = canvas.ProjectRect(moved, z);
    canvas.ClipToEllipse(projected, false);
    TCustomVuzGradient g;
    // FillRadial puts the start colour in the centre, so the shadow is darkest there and lightens
    // towards the rim; the clip keeps the end colour of the corners out.
    g.SetEndColor(LighterColor(color_, 32));
    g.SetStartColor(DarkerColor(color_, 128));
    g.FillRadial(canvas, projected);
    canvas.RemoveClip();
  } else {
    canvas.EllipseAtZ(moved.Left, moved.Top, moved.Right, moved.Bottom, z);
  }
  if (blend) canvas.FinishTransparency(std::move(blend));
}

}  // namespace tarv::chart
