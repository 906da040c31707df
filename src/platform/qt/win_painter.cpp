/*
 * Draws one-pixel lines, fills, bevels, button faces, captions, focus rings and text through a
 * QPainter, in coordinates whose right and bottom edges are exclusive. Straight lines and nearly
 * every shape end in Fill, which limits the coordinates before the painter sees them; sloped lines
 * go through SlopedLine, which LinePixels and AppendLineRuns share, so the three choose the same
 * pixels. Edge and caption drawing resolve system colours through Color and the palette held by
 * the painter object. Text is first stripped of prefixes, then split or wrapped into index ranges,
 * measured, and only then drawn. The current position is shared by MoveTo and LineTo alone.
 */
#include "platform/qt/win_painter.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>
#include <QTransform>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/qt/qt_color.h"

namespace tarv {
namespace {

// With end points at both ends of the int range a distance is 2^32 - 1, so twice the product of
// two of them needs more than 64 bits.
__extension__ using Wide = __int128;  // products of two 33-bit distances

// A sloped one-pixel line: in every step of the major axis the pixel nearest to the
// exact line, halves away from the start.
struct SlopedLine {
  SlopedLine(std::int64_t fromX, std::int64_t fromY, std::int64_t toX, std::int64_t toY)
      : x0(fromX), y0(fromY) {
    // The distances are kept positive and the directions apart, so the rounding in At is the same
    // whichever way the line runs.
    const std::int64_t dx = toX > fromX ? toX - fromX : fromX - toX;
    const std::int64_t dy = toY > fromY ? toY - fromY : fromY - toY;
    // Equal coordinates give -1 here, which does no harm: the offset it multiplies is then 0
    // throughout.
    sx = toX > fromX ? 1 : -1;
    sy = toY > fromY ? 1 : -1;
    // On an exact diagonal x counts as the major axis; both choices give the same pixels there.
    xMajor = dx >= dy;
    steps = std::max(dx, dy);
    minorSteps = std::min(dx, dy);
  }
  // Pixel number i, for i from 0 to steps - 1; i == steps would be the end point that lines leave
  // out. steps must not be 0, since it is the divisor: callers return early or run no iteration
  // when the two points coincide.
  QPointF At(std::int64_t i) const {
    // Adding steps before dividing by 2 * steps rounds to the nearest pixel. From (0, 0) to (4,
    // 2), i = 1 gives (4 + 4) / 8 = 1, so the exact half goes up, and the pixels are (0,0), (1,1),
    // (2,1), (3,2).
    const auto minor = static_cast<std::int64_t>((Wide(2) * i * minorSteps + steps) / (Wide(2) * steps));
    const std::int64_t px = x0 + sx * (xMajor ? i : minor);
    const std::int64_t py = y0 + sy * (xMajor ? minor : i);
    return QPointF(static_cast<double>(px), static_cast<double>(py));
  }
  std::int64_t x0, y0;
  int sx = 1, sy = 1;
  bool xMajor = true;
  std::int64_t steps = 0, minorSteps = 0;
};

// Limit for coordinates handed to the painter or used in text layout: the sum or difference of two
// values within it is at most 2^25 in size and fits an int easily.
constexpr std::int64_t kFar = std::int64_t{1} << 24;

// Used for rectangles given back to the caller, which keep their true position as far as an int
// can hold it; Near, in contrast, pulls the working copy in to kFar.
int Saturate(std::int64_t v) {
  return static_cast<int>(
      std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int Near(int v) { return static_cast<int>(std::clamp<std::int64_t>(v, -kFar, kFar)); }

}  // namespace

bool IsRasterDevice(const QPainter& p) {
  const QPaintDevice* d = p.device();
  // A painter that is not active has no device.
  if (!d) return false;
  const int t = d->devType();
  return t == QInternal::Image || t == QInternal::Pixmap || t == QInternal::Widget;
}

namespace {

// Ring colours of DrawEdge by position and cut; BF_SOFT swaps the top-left colours of
// the outer and inner rings; BF_FLAT and BF_MONO give each ring one colour whatever
// the cut, BF_MONO taking precedence.
struct RingLook {
  TColor topLeft;
  TColor bottomRight;
};

// The order of the tests is the precedence: mono, then flat, then the cut. Only the top-left
// colour depends on soft. A soft raised edge has clBtnHighlight over cl3DDkShadow outside and
// cl3DLight over clBtnShadow inside; without soft, clBtnHighlight and cl3DLight change places.
RingLook RingColors(bool outer, bool raised, bool soft, bool flat, bool mono) {
  if (mono) return outer ? RingLook{clWindowFrame, clWindowFrame} : RingLook{clWindow, clWindow};
  if (flat) return outer ? RingLook{clBtnShadow, clBtnShadow} : RingLook{clBtnFace, clBtnFace};
  if (outer) {
    if (raised) return {soft ? clBtnHighlight : cl3DLight, cl3DDkShadow};
    return {soft ? cl3DDkShadow : clBtnShadow, clBtnHighlight};
  }
  if (raised) return {soft ? cl3DLight : clBtnHighlight, clBtnShadow};
  return {soft ? clBtnShadow : cl3DDkShadow, cl3DLight};
}

// One line of laid-out text: a range of the prefix-free text.
struct TextLine {
  // Indices into PlainText::text, end exclusive; start == end is an empty line, which still takes
  // up a line's height.
  int start;
  int end;
};

struct PlainText {
  QString text;
  std::vector<bool> underline;  // per character of text
};

// Takes the "&" marks out and records which characters they underline. "S&ave && e&" becomes "Save
// & e" with the first "a" underlined. Exactly one flag is pushed per character appended, since
// DrawText uses the same index for both.
PlainText StripPrefixes(const QString& text, bool prefixes) {
  PlainText out;
  out.text.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    QChar c = text[i];
    bool under = false;
    if (prefixes && c == u'&') {
      if (i + 1 >= text.size()) break;  // a lone "&" at the end shows nothing
      // Stepping over the mark here means that the second "&" of a pair is taken as text and
      // cannot start a new prefix.
      c = text[++i];
      under = c != u'&';
    }
    out.text.append(c);
    out.underline.push_back(under);
  }
  return out;
}

class Measure {
 public:
  // The metrics are held by reference and must outlive this object. The tab width is at least 1
  // because Advance divides by it, and a font may report an average width of 0.
  Measure(const QFontMetrics& fm, bool expandTabs)
      : fm_(fm), expand_(expandTabs), tab_(std::max(1, 8 * fm.averageCharWidth())) {}

  // Advance of text[from, to) drawn from the start of its line (tab stops count from
  // there).
  int Advance(const QString& text, int from, int to) const {
    int x = 0;
    int run = from;
    for (int i = from; i < to; ++i) {
      if (expand_ && text[i] == u'\t') {
        x += fm_.horizontalAdvance(text.mid(run, i - run));
        // A tab moves on to the next stop even when x is already on one: with stops every 56
        // pixels, 50 goes to 56 and 56 goes to 112.
        x = (x / tab_ + 1) * tab_;
        run = i + 1;
      }
    }
    // The rest after the last tab, or the whole range in one piece when tabs are not expanded.
    x += fm_.horizontalAdvance(text.mid(run, to - run));
    return x;
  }

  bool expandTabs() const { return expand_; }

 private:
  const QFontMetrics& fm_;
  bool expand_;
  int tab_;
};

bool IsBreakBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Greedy word wrap of text[start, end): a line takes words while they fit; a word
// wider than the width stands alone on its line; the blanks at a break are dropped.
void WrapParagraph(const QString& text, int start, int end, int width, const Measure& m,
                   std::vector<TextLine>& lines) {
  // The loop body runs at least once, so an empty paragraph still yields one empty line.
  int s = start;
  do {
    // End of the last word that fits, -1 while the line has none. The first word is taken without
    // measuring, so each round moves on and the loop ends even for a width of 0 or less.
    int fit = -1;
    int j = s;
    while (j < end) {
      int w = j;
      while (w < end && IsBreakBlank(text[w])) ++w;
      while (w < end && !IsBreakBlank(text[w])) ++w;
      // Measured from the line's start, not word by word, because tab stops count from there. With
      // 10-pixel characters and a width of 75, "one two three" breaks here at 130 pixels, leaving
      // "one two" (70) and then "three".
      if (fit >= 0 && m.Advance(text, s, w) > width) break;
      fit = w;
      j = w;
    }
    // Reached only for an empty paragraph; otherwise the first word has set fit.
    if (fit < 0) fit = end;
    lines.push_back({s, fit});
    s = fit;
    while (s < end && IsBreakBlank(text[s])) ++s;
  } while (s < end);
}

}  // namespace

QPolygon LinePixels(int x0, int y0, int x1, int y1) {
  QPolygon points;
  const SlopedLine line(x0, y0, x1, y1);
  points.reserve(static_cast<qsizetype>(line.steps));
  // For two equal points steps is 0, so At, which would divide by it, is not called.
  for (std::int64_t i = 0; i < line.steps; ++i) points.append(line.At(i).toPoint());
  return points;
}

void AppendLineRuns(QList<QLine>& runs, int x0, int y0, int x1, int y1) {
  const SlopedLine line(x0, y0, x1, y1);
  if (line.steps <= 0) return;
  // At(i) step by step: the minor offset is (2 i minor + steps) div (2 steps), kept
  // as a quotient and a remainder instead of a division per pixel.
  const std::int64_t den = 2 * line.steps;
  // inc is at most den, because the minor distance never exceeds the major one, so the quotient
  // grows by at most one per pixel.
  const std::int64_t inc = 2 * line.minorSteps;
  // The state for i = 0: q is 0 and r is steps, the rounding term of At. For (0, 0) to (4, 2), den
  // is 8, inc is 4 and r starts at 4, so q runs 0, 1, 1, 2 and the runs are (0,0), then (1,1) to
  // (2,1), then (3,2).
  std::int64_t q = line.steps / den, r = line.steps % den;
  // Reads q as it stands at the moment of the call, so i must be the pixel the walk has reached.
  // Only a line without a minor distance may ask for any i, as its q stays 0.
  auto point = [&](std::int64_t i) {
    const std::int64_t px = line.x0 + line.sx * (line.xMajor ? i : q);
    const std::int64_t py = line.y0 + line.sy * (line.xMajor ? q : i);
    return QPoint(static_cast<int>(px), static_cast<int>(py));
  };
  if (line.minorSteps == 0) {  // along a row or a column: one run, no walk
    runs.append(QLine(point(0), point(line.steps - 1)));
    return;
  }
  QPoint start = point(0), last = start;
  for (std::int64_t i = 1; i < line.steps; ++i) {
    r += inc;
    while (r >= den) {
      r -= den;
      ++q;
    }
    const QPoint p = point(i);
    // A run goes on while the pixels stay in its row (or column).
    const bool same = line.xMajor ? p.y() == start.y() : p.x() == start.x();
    if (!same) {
      runs.append(QLine(start, last));
      start = p;
    }
    last = p;
  }
  // The loop appends a run only when the next one begins, so the last is still open here.
  runs.append(QLine(start, last));
}

// QRect takes a width and a height, so the exclusive right and bottom carry over as sizes.
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

// QRect::right() is the last column inside, one less than TRect's Right: for left 0 and width 10
// it is 9, while Right must be 10. Hence left plus width.
TRect ToTRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

WinPainter::WinPainter(QPainter& painter, const QPalette& palette)
    : painter_(painter), palette_(palette) {
  // Stays off on the caller's painter after this object is gone. The painter is held by reference
  // and must outlive it; the palette is a copy.
  painter_.setRenderHint(QPainter::Antialiasing, false);
}

QColor WinPainter::Color(TColor c, const QColor& ownerColor) const {
  return ToQColor(c, palette_, ownerColor);
}

void WinPainter::MoveTo(int x, int y) {
  x_ = x;
  y_ = y;
}

void WinPainter::LineTo(int x, int y, const QColor& color) {
  const int x0 = x_;
  const int y0 = y_;
  x_ = x;
  y_ = y;
  Line(x0, y0, x, y, color);
}

// Rows and columns become fills, other lines are drawn pixel by pixel on raster devices. The
// 64-bit coordinates let callers pass values one beyond an int, as DrawBevelRings does with left -
// 1.
void WinPainter::Line(std::int64_t x0, std::int64_t y0, std::int64_t x, std::int64_t y, const QColor& color) {
  if (x0 == x && y0 == y) return;
  if (y0 == y) {
    // The start is included and the end left out in either direction: from 2 to 5 fills columns 2
    // to 4, from 5 to 2 fills columns 3 to 5.
    Fill(x > x0 ? x0 : x + 1, y0, x > x0 ? x : x0 + 1, y0 + 1, color);
    return;
  }
  if (x0 == x) {
    Fill(x0, y > y0 ? y0 : y + 1, x0 + 1, y > y0 ? y : y0 + 1, color);
    return;
  }
  const SlopedLine line(x0, y0, x, y);
  const bool xMajor = line.xMajor;
  const std::int64_t steps = line.steps;
  const int sx = line.sx;
  const int sy = line.sy;
  auto at = [&](std::int64_t i) { return line.At(i); };
  // The painter's pen is changed only when it is not this one already.
  const QPen& current = painter_.pen();
  const bool same = current.style() == Qt::SolidLine && current.width() == 1 &&
                    current.capStyle() == Qt::SquareCap && current.color() == color;
  QPen old;
  if (!same) {
    // The copy must be taken before setPen, as current refers to the painter's own pen.
    old = current;
    painter_.setPen(QPen(color, 1));
  }
  if (IsRasterDevice(painter_)) {
    // Only the steps that can reach the device are worked out.
    bool invertible = false;
    // The device's area is taken back into the painter's coordinates, where the line is given. A
    // transform without an inverse shows no area, so nothing is drawn.
    const QTransform back = painter_.combinedTransform().inverted(&invertible);
    if (invertible) {
      const QRect visible = back.mapRect(QRect(0, 0, painter_.device()->width(), painter_.device()->height()));
      const std::int64_t from = (xMajor ? visible.left() : visible.top()) - 1;
      const std::int64_t to = (xMajor ? visible.right() : visible.bottom()) + 1;
      const std::int64_t start = xMajor ? x0 : y0;
      const int dir = xMajor ? sx : sy;
      // Turns the visible range, widened by a pixel, into step numbers. Running left from x = 1000
      // over columns 0 to 99, the position is 1000 - i, so the first step tried is 1000 - 100 =
      // 900. This keeps the loop and the reserve below to about the device's size however long the
      // line is.
      const std::int64_t lo = std::max<std::int64_t>(0, dir > 0 ? from - start : start - to);
      const std::int64_t hi = std::min<std::int64_t>(steps - 1, dir > 0 ? to - start : start - from);
      QPolygon& points = points_;
      points.clear();
      if (hi >= lo) points.reserve(static_cast<qsizetype>(hi - lo + 1));
      const QRectF near = QRectF(visible).adjusted(-1, -1, 1, 1);
      for (std::int64_t i = lo; i <= hi; ++i) {
        const QPointF p = at(i);
        // The step range limits the major axis only; this drops pixels that miss the device along
        // the other one, and what remains fits an int.
        if (near.contains(p)) points.append(p.toPoint());
      }
      painter_.drawPoints(points);
    }
  } else {
    // Other devices get one line, ending at the last pixel drawn and not at the excluded end
    // point.
    painter_.drawLine(at(0), at(steps - 1));
  }
  if (!same) painter_.setPen(old);
}

void WinPainter::Fill(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                      const QBrush& brush) {
  // Far-off coordinates are brought in to where no device reaches, so that no
  // width or height overflows.
  auto clamp = [](std::int64_t v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); };
  const int l = clamp(left);
  const int t = clamp(top);
  const int r = clamp(right);
  const int b = clamp(bottom);
  // Empty and inverted areas draw nothing. So does an area wholly beyond kFar, since both its
  // sides are brought to the same value.
  if (r <= l || b <= t) return;
  painter_.fillRect(QRect(l, t, r - l, b - t), brush);
}

void WinPainter::SetPixel(int x, int y, const QColor& color) { Fill(x, y, std::int64_t{x} + 1, std::int64_t{y} + 1, color); }

void WinPainter::FillRect(const TRect& r, const QBrush& brush) { Fill(r.Left, r.Top, r.Right, r.Bottom, brush); }

void WinPainter::FrameRect(const TRect& r, const QBrush& brush) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  const std::int64_t left = r.Left, top = r.Top, right = r.Right, bottom = r.Bottom;
  Fill(left, top, right, top + 1, brush);
  Fill(left, bottom - 1, right, bottom, brush);
  Fill(left, top, left + 1, bottom, brush);
  Fill(right - 1, top, right, bottom, brush);
}

// Each edge leaves out its end point, which is the next edge's first pixel. In a 4 by 3 area the
// top takes columns 0 to 2 and the right edge starts at column 3, so the top-right corner gets
// bottomRight.
void WinPainter::DrawBevelRings(TRect& r, const QColor& topLeft, const QColor& bottomRight,
                                int width, unsigned edges) {
  if (width <= 0) return;
  // Rings beyond the larger side lie wholly outside r: they are not drawn.
  const std::int64_t w = std::int64_t{r.Right} - r.Left;
  const std::int64_t h = std::int64_t{r.Bottom} - r.Top;
  // The larger side counts, not half the smaller: past the middle left overtakes right and the
  // ring widens again with its sides exchanged, which Line draws as it accepts either direction.
  // In an area 4 wide, ring 3 has left 3 and right 0.
  const std::int64_t rings = std::min<std::int64_t>(width, std::max<std::int64_t>({w, h, 0}));
  std::int64_t left = r.Left;
  std::int64_t top = r.Top;
  std::int64_t right = std::int64_t{r.Right} - 1;
  std::int64_t bottom = std::int64_t{r.Bottom} - 1;
  for (std::int64_t i = 0; i < rings; ++i) {
    // From the bottom-left corner round to it again; an edge not in the set is passed over.
    if (edges & BF_LEFT) Line(left, bottom, left, top, topLeft);
    if (edges & BF_TOP) Line(left, top, right, top, topLeft);
    if (edges & BF_RIGHT) Line(right, top, right, bottom, bottomRight);
    // Ending at left - 1 includes the bottom-left corner. Drawn last, it covers the pixel the left
    // edge began with.
    if (edges & BF_BOTTOM) Line(right, bottom, left - 1, bottom, bottomRight);
    ++left;
    ++top;
    --right;
    --bottom;
  }
  // The full width is taken off, not the number of rings drawn, so r may come back inverted: 4
  // wide with width 3 gives Left 3 and Right 1.
  r.Left = Saturate(std::int64_t{r.Left} + width);
  r.Top = Saturate(std::int64_t{r.Top} + width);
  r.Right = Saturate(std::int64_t{r.Right} - width);
  r.Bottom = Saturate(std::int64_t{r.Bottom} - width);
}

void WinPainter::Frame3D(TRect& r, const QColor& topLeft, const QColor& bottomRight, int width) {
  DrawBevelRings(r, topLeft, bottomRight, width, BF_RECT);
}

void WinPainter::DrawEdge(TRect& r, unsigned edge, unsigned flags) {
  const bool soft = (flags & BF_SOFT) != 0;
  const bool flat = (flags & BF_FLAT) != 0;
  const bool mono = (flags & BF_MONO) != 0;
  std::vector<RingLook> rings;
  // A ring with both cuts, or none, is not drawn.
  const unsigned outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
  const unsigned inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
  // Comparing with each single bit rejects both the empty set and both bits together.
  if (outer == BDR_RAISEDOUTER || outer == BDR_SUNKENOUTER) {
    rings.push_back(RingColors(true, outer == BDR_RAISEDOUTER, soft, flat, mono));
  }
  if (inner == BDR_RAISEDINNER || inner == BDR_SUNKENINNER) {
    rings.push_back(RingColors(false, inner == BDR_RAISEDINNER, soft, flat, mono));
  }
  std::int64_t left = r.Left;
  std::int64_t top = r.Top;
  std::int64_t right = r.Right;
  std::int64_t bottom = r.Bottom;
  for (const RingLook& ring : rings) {
    const QColor tl = Color(ring.topLeft);
    const QColor br = Color(ring.bottomRight);
    if (flags & BF_TOP) Fill(left, top, right, top + 1, tl);
    if (flags & BF_LEFT) Fill(left, top, left + 1, bottom, tl);
    // Bottom and right come after top and left, so the shared top-right and bottom-left corners
    // take the bottom-right colour.
    if (flags & BF_BOTTOM) Fill(left, bottom - 1, right, bottom, br);
    if (flags & BF_RIGHT) Fill(right - 1, top, right, bottom, br);
    // Only the sides drawn move in. With BF_TOP alone the inner ring is a second row directly
    // below the first, over the full width, and the middle fill reaches the other three borders.
    if (flags & BF_LEFT) ++left;
    if (flags & BF_TOP) ++top;
    if (flags & BF_RIGHT) --right;
    if (flags & BF_BOTTOM) --bottom;
  }
  if (flags & BF_MIDDLE) Fill(left, top, right, bottom, Color(clBtnFace));
  if (flags & BF_ADJUST) r = {Saturate(left), Saturate(top), Saturate(right), Saturate(bottom)};
}

bool WinPainter::DrawFrameControl(TRect& r, unsigned type, unsigned state) {
  if (type == DFC_CAPTION && (state & 0xFF) == DFCS_CAPTIONCLOSE) {
    // Kept because the call below shrinks r with DFCS_ADJUSTRECT, while the cross is centred on
    // the whole face.
    const TRect face = r;
    // The low byte holds the kind and is replaced by the push button's; the higher bits, such as
    // pushed, flat and adjust, are passed on.
    if (!DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONPUSH | (state & ~0xFFu))) return false;
    // The cross: two diagonals two pixels wide in a square centred on the face.
    const std::int64_t w = std::int64_t{face.Right} - face.Left;
    const std::int64_t h = std::int64_t{face.Bottom} - face.Top;
    const std::int64_t side = std::min(w, h) - 6;
    // A face too small for a cross still counts as drawn, hence true. The upper limit keeps n
    // within an int and the loop finite in practice.
    if (side < 2 || side > kFar) return true;
    const int n = static_cast<int>(side);
    const int shift = (state & DFCS_PUSHED) ? 1 : 0;
    const int left = static_cast<int>(face.Left + (w - n) / 2) + shift;
    // An example for both offsets: a 16 by 14 face gives n = 8, left 4, top (14 - 8 + 1) / 2 = 3
    // and 7 rows. The first row fills columns 4-5 and 10-11, the last one 10-11 and 4-5.
    const int top = static_cast<int>(face.Top + (h - n + 1) / 2) + shift;
    const QColor ink = Color(clBtnText);
    // n - 1 rows, so that each diagonal is the other's mirror image across n columns.
    for (int i = 0; i < n - 1; ++i) {
      Fill(left + i, top + i, std::int64_t{left} + i + 2, std::int64_t{top} + i + 1, ink);
      Fill(left + n - 2 - i, top + i, std::int64_t{left} + n - i, std::int64_t{top} + i + 1, ink);
    }
    return true;
  }
  const bool push = type == DFC_BUTTON && (state & 0x1F) == DFCS_BUTTONPUSH;
  const bool comboArrow = type == DFC_SCROLL && (state & 0x1F) == DFCS_SCROLLCOMBOBOX;
  // Tested before anything is drawn, so for other kinds both the device and r are unchanged.
  if (!push && !comboArrow) return false;
  // The arrow is placed by the whole button, also when DrawEdge has moved r inside the frame.
  const TRect whole = r;
  const unsigned edge = (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED;
  unsigned flags = BF_RECT | BF_SOFT | BF_MIDDLE;
  if (state & DFCS_FLAT) flags |= BF_FLAT;
  if (state & DFCS_ADJUSTRECT) flags |= BF_ADJUST;
  DrawEdge(r, edge, flags);
  if (comboArrow) {
    // An odd base of about 7/16 of the button's smaller side, half as high.
    const std::int64_t w = std::int64_t{whole.Right} - whole.Left;
    const std::int64_t h = std::int64_t{whole.Bottom} - whole.Top;
    if (w <= 0 || h <= 0 || w > kFar || h > kFar) return true;
    std::int64_t base = std::max<std::int64_t>(1, (std::min(w, h) * 7 + 8) / 16);
    // Rows shrink by two pixels, so only an odd base ends in a single-pixel tip. For a 17 by 20
    // button, (17 * 7 + 8) / 16 = 7, the height is 4 and the rows are 7, 5, 3 and 1 wide.
    if (base % 2 == 0) --base;
    const std::int64_t tall = (base + 1) / 2;
    const std::int64_t shift = (state & DFCS_PUSHED) ? 1 : 0;
    const std::int64_t x0 = whole.Left + (w - base) / 2 + shift;
    const std::int64_t y0 = whole.Top + (h - tall) / 2 + shift;
    const auto arrow = [&](std::int64_t dx, std::int64_t dy, const QColor& color) {
      for (std::int64_t i = 0; i < tall; ++i) {
        Fill(x0 + dx + i, y0 + dy + i, x0 + dx + base - i, y0 + dy + i + 1, color);
      }
    };
    if (state & DFCS_INACTIVE) {
      // The highlight copy goes first, one pixel right and down; the shadow copy then covers all
      // but its lower right rim, which gives the embossed look.
      arrow(1, 1, Color(clBtnHighlight));
      arrow(0, 0, Color(clBtnShadow));
    } else {
      arrow(0, 0, Color(clBtnText));
    }
  }
  return true;
}

void WinPainter::DrawCaption(const TRect& r, const QString& text, unsigned flags) {
  if (r.IsEmpty()) return;
  const bool active = (flags & DC_ACTIVE) != 0;
  const QColor from = Color(active ? clActiveCaption : clInactiveCaption);
  if (flags & DC_GRADIENT) {
    const QColor to = Color(active ? clGradientActiveCaption : clGradientInactiveCaption);
    // One colour per column, evenly from the first to the last.
    const std::int64_t w = std::int64_t{r.Right} - r.Left;
    // Only the columns within kFar are walked, but i below still counts from the true left edge,
    // so the colours do not shift when the caption is cut.
    const std::int64_t first = std::max<std::int64_t>(r.Left, -kFar);
    const std::int64_t last = std::min<std::int64_t>(r.Right, kFar);
    for (std::int64_t x = first; x < last; ++x) {
      const std::int64_t i = x - r.Left;
      // Divides by w - 1 so that the last column gets the exact end colour: from 0 to 100 over 5
      // columns gives 0, 25, 50, 75, 100. A single column would divide by 0 without the max.
      auto mix = [&](int a, int b) { return static_cast<int>(a + (b - a) * i / std::max<std::int64_t>(1, w - 1)); };
      Fill(x, r.Top, x + 1, r.Bottom, QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue())));
    }
  } else {
    FillRect(r, from);
  }
  if ((flags & DC_TEXT) && !text.isEmpty()) {
    TRect t{r.Left + 2, r.Top, r.Right, r.Bottom};
    DrawText(text, t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, Color(active ? clCaptionText : clInactiveCaptionText));
  }
}

void WinPainter::DrawFocusRect(const TRect& r) {
  if (r.IsEmpty()) return;
  QPolygon dots;
  // Clockwise round the border from the top-left corner, each pixel once.
  const std::int64_t w = std::int64_t{r.Right} - r.Left;
  const std::int64_t h = std::int64_t{r.Bottom} - r.Top;
  // The four corners would be counted twice, hence the - 4; a border one pixel thick is the whole
  // area. A 4 by 3 area has 10 border pixels and gets dots at (0,0), (2,0), (3,1), (2,2) and
  // (0,2).
  const std::int64_t perimeter = w == 1 || h == 1 ? w * h : 2 * (w + h) - 4;
  if (perimeter > 4 * kFar) return;  // no device shows such a ring
  // Each side starts one pixel after the corner that the previous one ended on. A pixel listed
  // twice would be inverted twice and so vanish from the ring.
  auto at = [&](std::int64_t i) -> QPoint {
    if (i < w) return QPoint(static_cast<int>(r.Left + i), r.Top);
    i -= w;
    if (i < h - 1) return QPoint(r.Right - 1, static_cast<int>(r.Top + 1 + i));
    i -= h - 1;
    if (i < w - 1) return QPoint(static_cast<int>(r.Right - 2 - i), r.Bottom - 1);
    i -= w - 1;
    return QPoint(r.Left, static_cast<int>(r.Bottom - 2 - i));
  };
  for (std::int64_t i = 0; i < perimeter; i += 2) dots.append(at(i));
  painter_.save();
  // XOR with white inverts the colour, which is why a second call with the same rectangle undoes
  // the first. The save and restore keep this mode from reaching later drawing.
  painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter_.setPen(QPen(Qt::white, 1));
  painter_.drawPoints(dots);
  painter_.restore();
}

QSize WinPainter::TextExtent(const QString& text) const {
  const QFontMetrics fm = painter_.fontMetrics();
  return QSize(fm.horizontalAdvance(text), fm.height());
}

int WinPainter::DrawText(const QString& text, TRect& io, unsigned flags, const QColor& color) {
  // Layout works on the rectangle with far-off sides brought in, so no sum overflows.
  const TRect r{Near(io.Left), Near(io.Top), Near(io.Right), Near(io.Bottom)};
  const QFontMetrics fm = painter_.fontMetrics();
  const bool single = (flags & DT_SINGLELINE) != 0;
  const PlainText plain = StripPrefixes(text, (flags & DT_NOPREFIX) == 0);
  const QString& s = plain.text;
  const Measure m(fm, (flags & DT_EXPANDTABS) != 0);

  std::vector<TextLine> lines;
  if (!s.isEmpty()) {
    const int n = static_cast<int>(s.size());
    int start = 0;
    while (true) {
      int end = start;
      if (!single) {
        while (end < n && s[end] != u'\r' && s[end] != u'\n') ++end;
      } else {
        // A single line keeps its CR and LF characters as part of the text.
        end = n;
      }
      if ((flags & DT_WORDBREAK) && !single) {
        WrapParagraph(s, start, end, r.Width(), m, lines);
      } else {
        lines.push_back({start, end});
      }
      if (end >= n) break;
      start = end + 1;
      // CR LF counts as one break. "a\r\nb\n" gives the ranges [0,1) and [3,4) and then the empty
      // line [5,5), so three lines.
      if (s[end] == u'\r' && start < n && s[start] == u'\n') ++start;
      if (start >= n) {
        lines.push_back({n, n});  // a line break at the end starts an empty line
        break;
      }
    }
  }

  const int lineHeight = fm.height();
  const int height = lineHeight * static_cast<int>(lines.size());
  std::vector<int> widths;
  widths.reserve(lines.size());
  int widest = 0;
  for (const TextLine& l : lines) {
    widths.push_back(m.Advance(s, l.start, l.end));
    widest = std::max(widest, widths.back());
  }

  if (flags & DT_CALCRECT) {
    // Measured from the caller's own left and top, not the limited copy. Empty text has no lines,
    // so the rectangle comes back with no width or height. With DT_WORDBREAK the incoming width
    // decides the breaks and Right then shrinks or grows to the widest line.
    io.Right = Saturate(std::int64_t{io.Left} + widest);
    io.Bottom = Saturate(std::int64_t{io.Top} + height);
    return height;
  }

  int top = r.Top;
  if (single && (flags & DT_VCENTER)) {
    // Text taller than r gets a top above r.Top and is clipped on both sides. In a rectangle from
    // 0 to 20 with a font height of 14, top is 3 and the value returned at the end is 17.
    top = (r.Top + r.Bottom - height) / 2;
  } else if (single && (flags & DT_BOTTOM)) {
    top = r.Bottom - height;
  }
  if (!lines.empty() && !r.IsEmpty()) {
    painter_.save();
    // Narrows any clip the caller has set instead of replacing it; the restore below brings the
    // old one back.
    painter_.setClipRect(ToQRect(r), Qt::IntersectClip);
    painter_.setPen(color);
    int y = top;
    for (std::size_t k = 0; k < lines.size() && y < r.Bottom; ++k, y += lineHeight) {
      // The loop header advances y together with k, so skipped lines still push the following ones
      // down.
      if (y + lineHeight <= r.Top) continue;  // clipped away
      const TextLine& l = lines[k];
      int x = r.Left;
      if (flags & DT_RIGHT) {
        x = r.Right - widths[k];
      } else if (flags & DT_CENTER) {
        x = (r.Left + r.Right - widths[k]) / 2;
      }
      const int baseline = y + fm.ascent();
      // Runs between tabs are drawn where the tab stops put them.
      int run = l.start;
      for (int i = l.start; i <= l.end; ++i) {
        // The loop goes one step past the last character to draw the final run; testing for the
        // end first keeps s[i] from being read there.
        if (i == l.end || (m.expandTabs() && s[i] == u'\t')) {
          if (i > run) {
            painter_.drawText(QPoint(x + m.Advance(s, l.start, run), baseline),
                              s.mid(run, i - run));
          }
          run = i + 1;
        }
      }
      for (int i = l.start; i < l.end; ++i) {
        if (!plain.underline[static_cast<std::size_t>(i)]) continue;
        const int ux = x + m.Advance(s, l.start, i);
        // The width is the difference of two advances from the line's start, so the underline sits
        // under the character also after tabs.
        const int uw = m.Advance(s, l.start, i + 1) - (ux - x);
        if (uw > 0) painter_.fillRect(QRect(ux, baseline + 1, uw, 1), color);
      }
    }
    painter_.restore();
  }
  if (single && (flags & (DT_VCENTER | DT_BOTTOM))) return top + height - r.Top;
  return height;
}

}  // namespace tarv
