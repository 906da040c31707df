/*
 * Clears each pixel that equals the key, alpha included.
 */
#include "platform/qt/transparent_image.h"

namespace tarv {

QImage BottomLeftTransparent(QImage image) {
  if (image.isNull()) return image;
  image = image.convertToFormat(QImage::Format_ARGB32);
  // Read before the loop, which clears this pixel too; the null check above ensures it exists.
  const QRgb key = image.pixel(0, image.height() - 1);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (line[x] == key) line[x] = qRgba(0, 0, 0, 0);
    }
  }
  return image;
}

}  // namespace tarv
