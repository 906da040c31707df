/*
 * Paints the small pictures inside grid cells: colour-keyed bitmaps, a progress bar and pie, a
 * combo button and a wavy error underline. The functions are independent and draw straight on the
 * caller's painter, within or around the rectangle given. Named images come from the program's
 * resources through a cache that lasts as long as the program. Where a clip, pen or render hint is
 * changed on the painter directly, it is saved before and restored after.
 */
#include "grid/grid_drawing.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "grid/theme_style.h"
#include "platform/qt/win_painter.h"
#include "platform/rounding.h"

namespace tarv::grid {
namespace {

const QImage& ResourceImage(const char* name) {
  // A name that fails to load is cached too, as a null image, so it is not looked up again. The
  // cache has no lock, and a later insert may move its entries, so use the reference at once.
  static QHash<QString, QImage> cache;
  const QString key = QString::fromLatin1(name);
  auto it = cache.find(key);
  if (it == cache.end()) {
    QImage img(QStringLiteral(":/grid/") + key + QStringLiteral(".png"));
    it = cache.insert(key, img.isNull() ? img : img.convertToFormat(QImage::Format_ARGB32));
  }
  return *it;
}

int Nearest(double v) { return static_cast<int>(RoundHalfEven(v)); }

}  // namespace

void DrawBitmapTransparent(QPainter& painter, const QImage& bitmap, const QColor& back, const TRect& r) {
  if (bitmap.isNull()) return;
  QImage img = bitmap.convertToFormat(QImage::Format_ARGB32);
  // The top-left pixel names the transparent colour, and exact matches anywhere in the image take
  // the back colour. The null test above guarantees that this pixel exists.
  const QRgb key = img.pixel(0, 0);
  const QRgb to = back.rgba();
  for (int y = 0; y < img.height(); ++y) {
    // scanLine detaches the image from its shared data, so the caller's bitmap and the cached one
    // stay unchanged.
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    std::replace(line, line + img.width(), key, to);
  }
  painter.drawImage(r.Left, r.Top, img);
}

void DrawResourceBitmap(QPainter& painter, const QColor& back, const TRect& r, const char* name) {
  DrawBitmapTransparent(painter, ResourceImage(name), back, r);
}

void DrawProgressBar(QPainter& painter, TRect r, const QColor& fill, int marginY, int marginX, int percent,
                     const QColor& textBack, const QColor& back, const QColor& textFill, const QColor& cellBrush) {
  r = {r.Left + marginX, r.Top + marginY, r.Right - marginX, r.Bottom - marginY};
  WinPainter wp(painter, QPalette());
  const QFontMetrics fm(painter.font());
  const QString text = QString::number(percent) + QLatin1Char('%');
  const int tx = r.Left + (r.Width() - fm.horizontalAdvance(text)) / 2;
  const int ty = r.Top + (r.Height() - fm.height()) / 2;
  // At 30 percent of a width of 50 the fill reaches 15 pixels. Values outside 0 to 100 stop at the
  // ends, though the text shows the number as given. The inner max keeps the upper bound from
  // falling below the lower.
  const int reach = std::clamp(Nearest(percent * r.Width() / 100.0), 0, std::max(r.Width(), 0));
  const TRect parts[2] = {{r.Left, r.Top, r.Left + reach, r.Bottom}, {r.Left + reach, r.Top, r.Right, r.Bottom}};
  const QColor fills[2] = {fill, back};
  const QColor texts[2] = {textFill, textBack};
  // The whole text is drawn at the same place in both parts, clipped to each, so its colour
  // changes exactly where the fill ends, even within a digit.
  for (int i = 0; i < 2; ++i) {
    if (parts[i].IsEmpty()) continue;
    wp.FillRect(parts[i], fills[i]);
    painter.save();
    painter.setClipRect(ToQRect(parts[i]), Qt::IntersectClip);
    painter.setPen(texts[i]);
    painter.drawText(tx, ty + fm.ascent(), text);
    painter.restore();
  }
  // Both frames lie outside the reduced rectangle, by one and two pixels, so margins of at least 2
  // keep them within the cell.
  wp.FrameRect({r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1}, Qt::black);
  wp.FrameRect({r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2}, cellBrush);
}

void DrawProgressPie(QPainter& painter, const TRect& r, const QColor& brush, const QColor& slice, int percent) {
  const QColor grey(128, 128, 128);
  const int w = r.Width();
  const int h = r.Height();
  if (w <= 1 || h <= 1) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QRect box(r.Left, r.Top, w - 1, h - 1);
  painter.setPen(Qt::NoPen);
  painter.setBrush(brush);
  painter.drawEllipse(box);
  const int p = std::clamp(percent, 0, 100);
  if (p > 0) {
    painter.setBrush(slice);
    if (p == 100) {
      painter.drawEllipse(box);
    } else {
      // Qt counts angles counter-clockwise from three o'clock in 1/16 degree.
      painter.drawPie(box, 90 * 16, -Nearest(p * 360 * 16 / 100.0));
    }
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(grey);
  painter.drawEllipse(box);
  const int cx = r.Left + w / 2;
  const int cy = r.Top + h / 2;
  const double t = p / 100.0 * 2 * std::numbers::pi;
  WinPainter wp(painter, QPalette());
  wp.MoveTo(cx, r.Top);
  wp.LineTo(cx, cy, grey);
  // The angle runs clockwise from twelve o'clock, hence sine across and cosine up: at 25 percent
  // the hand points straight right.
  wp.LineTo(cx + Nearest(std::sin(t) * (w + 1) / 2), cy - Nearest(std::cos(t) * (h + 1) / 2), grey);
  painter.restore();
}

void DrawComboButton(QPainter& painter, QWidget& widget, const TRect& r, const ThemeStyle* theme) {
  TRect b{r.Right - 18, r.Top + 1, r.Right - 2, r.Bottom - 1};
  if (theme) {
    theme->DrawThemeBackground(painter, "combobox", 1, 1, ToQRect(b));
    return;
  }
  WinPainter wp(painter, widget.palette());
  wp.DrawFrameControl(b, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT);
}

void DrawErrorUnderline(QPainter& painter, const QString& text, int length, int from, int textHeight,
                        const TRect& r) {
  if (length <= 0) return;
  const QFontMetrics fm(painter.font());
  // The left edge of a character; beyond the text, the position after it.
  auto position = [&](int i) { return fm.horizontalAdvance(text.left(std::clamp(i, 0, int(text.size())))); };
  const int x1 = r.Left + position(from);
  const int x2 = r.Left + position(from + length - 1);
  const int base = r.Top + textHeight;
  QPainterPath path;
  int x = x1;
  bool low = true;
  path.moveTo(x, base + 3);
  // Steps of 3 pixels alternate between low and high. From 10 to 20 the points are 10, 13, 16, 19
  // and 22, and the step after the loop adds 25.
  while (x <= x2) {
    x += 3;
    low = !low;
    path.lineTo(x, base + (low ? 3 : 0));
  }
  x += 3;
  low = !low;
  path.lineTo(x, base + (low ? 3 : 0));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::red, 2));
  painter.drawPath(path);
  painter.restore();
}

}  // namespace tarv::grid
