#include "widgets/image_list.h"

#include <QGuiApplication>
#include <QPainter>
#include <cstring>

#include "platform/rect.h"
#include "widgets/component_graphics.h"

namespace tarv {
namespace {

bool MaskBit(const QImage& mask, int x, int y) {
  return (mask.constScanLine(y)[x >> 3] & (0x80 >> (x & 7))) != 0;
}

}  // namespace

QImage BlankMask(int w, int h) {
  QImage mask(w, h, QImage::Format_Mono);
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  std::memset(mask.bits(), 0, static_cast<std::size_t>(mask.sizeInBytes()));
  return mask;
}

QImage WhitePixelsOf(const QImage& source, int sx, int sy, int w, int h) {
  return CreateColorMaskExact(source, TRect{sx, sy, sx + w, sy + h}, {clWhite}, w, h);
}

TImageList::TImageList(int width, int height, QObject* parent)
    : QObject(parent), width_(width > 0 ? width : 1), height_(height > 0 ? height : 1) {}

TImageList::Entry TImageList::MakeEntry(const QImage& image, int sx, const QImage& mask) const {
  Entry e;
  e.image = QImage(width_, height_, QImage::Format_RGB32);
  e.image.fill(Qt::black);
  if (!image.isNull()) {
    QPainter p(&e.image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), image.convertToFormat(QImage::Format_RGB32), QRect(sx, 0, width_, height_));
  }
  e.mask = mask.isNull() ? BlankMask(width_, height_) : WhitePixelsOf(mask, sx, 0, width_, height_);
  e.composite = QImage(width_, height_, QImage::Format_ARGB32);
  for (int y = 0; y < height_; ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(e.image.constScanLine(y));
    QRgb* dst = reinterpret_cast<QRgb*>(e.composite.scanLine(y));
    for (int x = 0; x < width_; ++x) dst[x] = MaskBit(e.mask, x, y) ? 0 : (src[x] | 0xFF000000u);
  }
  return e;
}

int TImageList::Add(const QImage& image, const QImage& mask) {
  const int n = image.isNull() || image.height() < height_ ? 0 : image.width() / width_;
  if (n <= 0) return -1;
  const int first = Count();
  for (int i = 0; i < n; ++i) images_.push_back(MakeEntry(image, i * width_, mask));
  emit Changed();
  return first;
}

int TImageList::AddMasked(const QImage& image, TColor transparent, const QPalette& palette) {
  if (image.isNull()) return -1;
  QImage pixels = image.convertToFormat(QImage::Format_RGB32);
  const TColor key = transparent == clDefault ? -1 : transparent;
  const QImage mask = CreateColorMaskExact(pixels, TRect{0, 0, pixels.width(), pixels.height()}, {key},
                                           pixels.width(), pixels.height(), palette);
  DrawMasked(mask, pixels, TRect{0, 0, pixels.width(), pixels.height()}, clBlack, pixels.width(),
             pixels.height(), palette);
  return Add(pixels, mask);
}

int TImageList::AddMasked(const QImage& image, TColor transparent) {
  return AddMasked(image, transparent, QGuiApplication::palette());
}

int TImageList::AppendBlank() {
  images_.push_back(MakeEntry(QImage(), 0, QImage()));
  return Count() - 1;
}

void TImageList::Replace(int index, const QImage& image, const QImage& mask) {
  if (index < 0 || index >= Count()) return;
  images_[static_cast<std::size_t>(index)] = MakeEntry(image, 0, mask);
  emit Changed();
}

void TImageList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  images_.erase(images_.begin() + index);
  emit Changed();
}

void TImageList::Clear() {
  if (images_.empty()) return;
  images_.clear();
  emit Changed();
}

QImage TImageList::Image(int index) const {
  if (index < 0 || index >= Count()) return {};
  return images_[static_cast<std::size_t>(index)].image;
}

QImage TImageList::Mask(int index) const {
  if (index < 0 || index >= Count()) return {};
  return images_[static_cast<std::size_t>(index)].mask;
}

void TImageList::Draw(QPainter& painter, int x, int y, int index, unsigned style) const {
  if (index < 0 || index >= Count()) return;
  const Entry& e = images_[static_cast<std::size_t>(index)];
  if (style & ILD_MASK) {
    painter.drawImage(QPoint(x, y), e.mask.convertToFormat(QImage::Format_RGB32));
  } else if (style & ILD_TRANSPARENT) {
    painter.drawImage(QPoint(x, y), e.composite);
  } else {
    painter.drawImage(QPoint(x, y), e.image);
  }
}

}  // namespace tarv
