/*
 * Edits and compares QImage pixels for the widgets. CreateColorMaskExact marks the pixels that
 * have one of the given colours, and DrawMasked then paints a single colour wherever such a mask
 * is white; used in turn, they recolour parts of a picture. MakeGreyscale and DrawMasked change
 * the image they are given, while the mask and copy functions return new data. Overloads without a
 * palette use the application's.
 */
#include "widgets/component_graphics.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstring>

#include "platform/qt/qt_color.h"

namespace tarv {
namespace {

// Drops alpha before colours are compared, so 0xFF112233 and 0x00112233 count as equal.
constexpr QRgb kRgbMask = 0x00FFFFFF;

bool IsIndexed(QImage::Format f) {
  return f == QImage::Format_Indexed8 || f == QImage::Format_Mono || f == QImage::Format_MonoLSB;
}

// Green and blue are ignored: (200, 10, 30) becomes (200, 200, 200), and a pure green becomes
// black.
QRgb Grey(QRgb c) {
  const int r = qRed(c);
  return qRgba(r, r, r, qAlpha(c));
}

}  // namespace

int DisplayBitsPerPixel() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the fallback of 32 also makes IsPaletteDisplay false.
  return screen ? screen->depth() : 32;
}

bool IsPaletteDisplay() { return DisplayBitsPerPixel() <= 8; }

void MakeGreyscale(QImage& bitmap) {
  if (bitmap.isNull()) return;
  if (IsIndexed(bitmap.format())) {
    // The pixels are indexes into this table, so changing its entries recolours the image without
    // touching a pixel.
    QList<QRgb> table = bitmap.colorTable();
    for (QRgb& c : table) c = Grey(c);
    bitmap.setColorTable(table);
    return;
  }
  const QImage::Format original = bitmap.format();
  // Both formats hold one QRgb per pixel, which the cast of the scan line below relies on.
  const QImage::Format work = bitmap.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  if (original != work) bitmap.convertTo(work);
  for (int y = 0; y < bitmap.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
    for (int x = 0; x < bitmap.width(); ++x) line[x] = Grey(line[x]);
  }
  // The caller gets its own format back; one with fewer bits per component may round the greys.
  if (original != work) bitmap.convertTo(original);
}

QImage CreateColorMaskExact(const QImage& source, const TRect& s, const std::vector<TColor>& colors,
                            int w, int h, const QPalette& palette) {
  if (w <= 0 || h <= 0) return {};
  QImage mask(w, h, QImage::Format_Mono);
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  std::memset(mask.bits(), 0, static_cast<std::size_t>(mask.sizeInBytes()));  // padding too
  if (source.isNull() || source.width() <= 0 || source.height() <= 0) return mask;

  // After this, rows can be read as QRgb whatever the source's format was.
  const QImage pixels = source.convertToFormat(QImage::Format_ARGB32);
  std::vector<QRgb> wanted;
  for (TColor c : colors) {
    if (c == -1) {
      wanted.push_back(pixels.pixel(0, pixels.height() - 1) & kRgbMask);
    } else if (c != clNone && c != clDefault) {
      // Colours are resolved once here, so the pixel loop only compares plain RGB values.
      wanted.push_back(ToQColor(c, palette).rgb() & kRgbMask);
    }
  }
  for (int y = 0; y < h; ++y) {
    const int sy = s.Top + y;
    // Rows and columns outside the source are skipped, and their mask bits keep the 0 set above.
    if (sy < 0 || sy >= pixels.height()) continue;
    const QRgb* src = reinterpret_cast<const QRgb*>(pixels.constScanLine(sy));
    uchar* row = mask.scanLine(y);
    for (int x = 0; x < w; ++x) {
      const int sx = s.Left + x;
      if (sx < 0 || sx >= pixels.width()) continue;
      const QRgb p = src[sx] & kRgbMask;
      for (QRgb c : wanted) {
        if (p == c) {
          // Format_Mono stores the leftmost pixel in the highest bit: x = 10 is byte 1, bit 0x80
          // >> 2 = 0x20.
          row[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
          break;
        }
      }
    }
  }
  return mask;
}

QImage CreateColorMaskExact(const QImage& source, const TRect& s, const std::vector<TColor>& colors,
                            int w, int h) {
  return CreateColorMaskExact(source, s, colors, w, h, QGuiApplication::palette());
}

QImage CreateColorMask(const QImage& source, const TRect& s, const std::vector<TColor>& colors, int w,
                       int h) {
  return CreateColorMaskExact(source, s, colors, w, h, QGuiApplication::palette());
}

void DrawMasked(const QImage& mask, QImage& dest, const TRect& r, TColor color, int w, int h,
                const QPalette& palette) {
  if (mask.isNull() || dest.isNull() || color == clNone || color == clDefault) return;
  const QRgb paint = ToQColor(color, palette).rgb();
  // On an indexed image setPixel takes a table index, not a colour, so dest is first made 32-bit.
  // It stays in that format afterwards.
  if (dest.depth() != 32) {
    dest.convertTo(dest.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  }
  for (int y = 0; y < h && y < mask.height(); ++y) {
    const int dy = r.Top + y;
    if (dy < 0 || dy >= dest.height()) continue;
    for (int x = 0; x < w && x < mask.width(); ++x) {
      const int dx = r.Left + x;
      if (dx < 0 || dx >= dest.width()) continue;
      if ((mask.pixel(x, y) & kRgbMask) == kRgbMask) dest.setPixel(dx, dy, paint);
    }
  }
}

void DrawMasked(const QImage& mask, QImage& dest, const TRect& r, TColor color, int w, int h) {
  DrawMasked(mask, dest, r, color, w, h, QGuiApplication::palette());
}

QImage CopyBitmapDIB(const QImage& source) { return source.copy(); }

QList<QRgb> CopyPalette(const QList<QRgb>& palette) {
  // Copying a QList only shares its data; detach() makes the separate copy at once.
  QList<QRgb> copy(palette);
  copy.detach();
  return copy;
}

}  // namespace tarv
