#include "platform/qt/win_painter.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/qt/qt_color.h"

namespace tarv {
namespace {

bool IsRasterDevice(const QPainter& p) {
  const QPaintDevice* d = p.device();
  if (!d) return false;
  const int t = d->devType();
  return t == QInternal::Image || t == QInternal::Pixmap || t == QInternal::Widget;
}

// Ring colours of DrawEdge by position and cut; BF_SOFT swaps the top-left colours of
// the outer and inner rings.
struct RingLook {
  TColor topLeft;
  TColor bottomRight;
};

RingLook RingColors(bool outer, bool raised, bool soft) {
  if (outer) {
    if (raised) return {soft ? clBtnHighlight : cl3DLight, cl3DDkShadow};
    return {soft ? cl3DDkShadow : clBtnShadow, clBtnHighlight};
  }
  if (raised) return {soft ? cl3DLight : clBtnHighlight, clBtnShadow};
  return {soft ? clBtnShadow : cl3DDkShadow, cl3DLight};
}

// One line of laid-out text: a range of the prefix-free text.
struct TextLine {
  int start;
  int end;
};

struct PlainText {
  QString text;
  std::vector<bool> underline;  // per character of text
};

PlainText StripPrefixes(const QString& text, bool prefixes) {
  PlainText out;
  out.text.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    QChar c = text[i];
    bool under = false;
    if (prefixes && c == u'&') {
      if (i + 1 >= text.size()) break;  // a lone "&" at the end shows nothing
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
  Measure(const QFontMetrics& fm, bool expandTabs)
      : fm_(fm), expand_(expandTabs), tab_(std::max(1, 8 * fm.averageCharWidth())) {}

  // Advance of text[from, to) drawn from the line start at offset x0 (tab stops
  // count from the line start).
  int Advance(const QString& text, int from, int to, int x0 = 0) const {
    int x = x0;
    int run = from;
    for (int i = from; i < to; ++i) {
      if (expand_ && text[i] == u'\t') {
        x += fm_.horizontalAdvance(text.mid(run, i - run));
        x = (x / tab_ + 1) * tab_;
        run = i + 1;
      }
    }
    x += fm_.horizontalAdvance(text.mid(run, to - run));
    return x - x0;
  }

  bool expandTabs() const { return expand_; }
  int tabWidth() const { return tab_; }
  const QFontMetrics& metrics() const { return fm_; }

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
  int s = start;
  do {
    int fit = -1;
    int j = s;
    while (j < end) {
      int w = j;
      while (w < end && IsBreakBlank(text[w])) ++w;
      while (w < end && !IsBreakBlank(text[w])) ++w;
      if (fit >= 0 && m.Advance(text, s, w) > width) break;
      fit = w;
      j = w;
    }
    if (fit < 0) fit = end;
    lines.push_back({s, fit});
    s = fit;
    while (s < end && IsBreakBlank(text[s])) ++s;
  } while (s < end);
}

}  // namespace

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

TRect ToTRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

WinPainter::WinPainter(QPainter& painter, const QPalette& palette)
    : painter_(painter), palette_(palette) {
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
  if (x0 == x && y0 == y) return;
  if (y0 == y) {
    painter_.fillRect(x > x0 ? QRect(x0, y0, x - x0, 1) : QRect(x + 1, y0, x0 - x, 1), color);
    return;
  }
  if (x0 == x) {
    painter_.fillRect(y > y0 ? QRect(x0, y0, 1, y - y0) : QRect(x0, y + 1, 1, y0 - y), color);
    return;
  }
  // Sloped line: the pixel nearest to the exact line in every step of the major
  // axis, halves away from the start.
  const std::int64_t dx = std::abs(static_cast<std::int64_t>(x) - x0);
  const std::int64_t dy = std::abs(static_cast<std::int64_t>(y) - y0);
  const int sx = x > x0 ? 1 : -1;
  const int sy = y > y0 ? 1 : -1;
  const std::int64_t steps = std::max(dx, dy);
  QPolygon points;
  points.reserve(static_cast<qsizetype>(steps));
  for (std::int64_t i = 0; i < steps; ++i) {
    std::int64_t major = i;
    std::int64_t minor = (2 * i * std::min(dx, dy) + steps) / (2 * steps);
    int px = x0 + sx * static_cast<int>(dx >= dy ? major : minor);
    int py = y0 + sy * static_cast<int>(dx >= dy ? minor : major);
    points.append(QPoint(px, py));
  }
  const QPen old = painter_.pen();
  painter_.setPen(QPen(color, 1));
  if (IsRasterDevice(painter_)) {
    painter_.drawPoints(points);
  } else {
    painter_.drawLine(points.first(), points.last());
  }
  painter_.setPen(old);
}

void WinPainter::SetPixel(int x, int y, const QColor& color) {
  painter_.fillRect(QRect(x, y, 1, 1), color);
}

void WinPainter::FillRect(const TRect& r, const QBrush& brush) {
  if (r.IsEmpty()) return;
  painter_.fillRect(ToQRect(r), brush);
}

void WinPainter::FrameRect(const TRect& r, const QBrush& brush) {
  if (r.IsEmpty()) return;
  FillRect({r.Left, r.Top, r.Right, r.Top + 1}, brush);
  FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, brush);
  FillRect({r.Left, r.Top, r.Left + 1, r.Bottom}, brush);
  FillRect({r.Right - 1, r.Top, r.Right, r.Bottom}, brush);
}

void WinPainter::DrawBevelRings(TRect& r, const QColor& topLeft, const QColor& bottomRight,
                                int width, unsigned edges) {
  auto step = [&](unsigned edge, int x, int y, const QColor& c) {
    if (edges & edge) {
      LineTo(x, y, c);
    } else {
      MoveTo(x, y);
    }
  };
  --r.Bottom;
  --r.Right;
  for (int i = 0; i < width; ++i) {
    MoveTo(r.Left, r.Bottom);
    step(BF_LEFT, r.Left, r.Top, topLeft);
    step(BF_TOP, r.Right, r.Top, topLeft);
    step(BF_RIGHT, r.Right, r.Bottom, bottomRight);
    step(BF_BOTTOM, r.Left - 1, r.Bottom, bottomRight);
    ++r.Left;
    ++r.Top;
    --r.Right;
    --r.Bottom;
  }
  ++r.Bottom;
  ++r.Right;
}

void WinPainter::Frame3D(TRect& r, const QColor& topLeft, const QColor& bottomRight, int width) {
  DrawBevelRings(r, topLeft, bottomRight, width, BF_RECT);
}

void WinPainter::DrawEdge(TRect& r, unsigned edge, unsigned flags) {
  const bool soft = (flags & BF_SOFT) != 0;
  std::vector<RingLook> rings;
  // A ring with both cuts, or none, is not drawn.
  const unsigned outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
  const unsigned inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
  if (outer == BDR_RAISEDOUTER || outer == BDR_SUNKENOUTER) {
    rings.push_back(RingColors(true, outer == BDR_RAISEDOUTER, soft));
  }
  if (inner == BDR_RAISEDINNER || inner == BDR_SUNKENINNER) {
    rings.push_back(RingColors(false, inner == BDR_RAISEDINNER, soft));
  }
  TRect in = r;
  for (const RingLook& ring : rings) {
    const QColor tl = Color(ring.topLeft);
    const QColor br = Color(ring.bottomRight);
    if (flags & BF_TOP) FillRect({in.Left, in.Top, in.Right, in.Top + 1}, tl);
    if (flags & BF_LEFT) FillRect({in.Left, in.Top, in.Left + 1, in.Bottom}, tl);
    if (flags & BF_BOTTOM) FillRect({in.Left, in.Bottom - 1, in.Right, in.Bottom}, br);
    if (flags & BF_RIGHT) FillRect({in.Right - 1, in.Top, in.Right, in.Bottom}, br);
    if (flags & BF_LEFT) ++in.Left;
    if (flags & BF_TOP) ++in.Top;
    if (flags & BF_RIGHT) --in.Right;
    if (flags & BF_BOTTOM) --in.Bottom;
  }
  if (flags & BF_MIDDLE) FillRect(in, Color(clBtnFace));
  if (flags & BF_ADJUST) r = in;
}

QSize WinPainter::TextExtent(const QString& text) const {
  const QFontMetrics fm = painter_.fontMetrics();
  return QSize(fm.horizontalAdvance(text), fm.height());
}

int WinPainter::DrawText(const QString& text, TRect& r, unsigned flags, const QColor& color) {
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
        end = n;
      }
      if ((flags & DT_WORDBREAK) && !single) {
        WrapParagraph(s, start, end, r.Width(), m, lines);
      } else {
        lines.push_back({start, end});
      }
      if (end >= n) break;
      start = end + 1;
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
    r.Right = r.Left + widest;
    r.Bottom = r.Top + height;
    return height;
  }

  int top = r.Top;
  if (single && (flags & DT_VCENTER)) {
    top = (r.Top + r.Bottom - height) / 2;
  } else if (single && (flags & DT_BOTTOM)) {
    top = r.Bottom - height;
  }
  if (!lines.empty() && !r.IsEmpty()) {
    painter_.save();
    painter_.setClipRect(ToQRect(r), Qt::IntersectClip);
    painter_.setPen(color);
    int y = top;
    for (std::size_t k = 0; k < lines.size(); ++k) {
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
        const int uw = m.Advance(s, l.start, i + 1) - (ux - x);
        if (uw > 0) painter_.fillRect(QRect(ux, baseline + 1, uw, 1), color);
      }
      y += lineHeight;
    }
    painter_.restore();
  }
  if (single && (flags & (DT_VCENTER | DT_BOTTOM))) return top + height - r.Top;
  return height;
}

}  // namespace tarv
