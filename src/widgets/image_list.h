#pragma once
// An image list of fixed image size: per image a 32-bit image and a 1-bit mask (white
// = transparent), a change notification, and drawing normally, as the mask or
// transparently. The buttons' Images property takes one; the glyph lists build on it.
#include <QImage>
#include <QObject>
#include <QPalette>
#include <vector>

#include "platform/color.h"

class QPainter;

namespace tarv {

// Drawing styles.
inline constexpr unsigned ILD_NORMAL = 0x0;       // every pixel of the image
inline constexpr unsigned ILD_TRANSPARENT = 0x1;  // only where the mask is black
inline constexpr unsigned ILD_MASK = 0x10;        // the mask in black and white

class TImageList : public QObject {
  Q_OBJECT

 public:
  TImageList(int width, int height, QObject* parent = nullptr);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Count() const { return static_cast<int>(images_.size()); }

  // Adds one image per Width pixels of `image` (a strip); the masks come from the
  // same columns of `mask` (a null mask: opaque). Returns the first new index, -1
  // when the strip is narrower than one image.
  int Add(const QImage& image, const QImage& mask);
  // The same with the mask made of the pixels of colour `transparent` (clDefault:
  // the image's bottom-left pixel); those pixels are stored black.
  int AddMasked(const QImage& image, TColor transparent, const QPalette& palette);
  int AddMasked(const QImage& image, TColor transparent);
  // The image at `index` becomes the top-left Width x Height of image and mask.
  void Replace(int index, const QImage& image, const QImage& mask);
  void Delete(int index);
  void Clear();

  QImage Image(int index) const;  // RGB32, Width x Height; null for a bad index
  QImage Mask(int index) const;   // Mono, white = transparent
  void Draw(QPainter& painter, int x, int y, int index, unsigned style) const;

  // Fires Changed(); the glyph objects that show images of the list rebuild them.
  void Change() { emit Changed(); }

 signals:
  void Changed();

 protected:
  // Appends an empty image without notification; returns its index.
  int AppendBlank();

 private:
  struct Entry {
    QImage image;      // RGB32
    QImage mask;       // Mono
    QImage composite;  // ARGB32 with the transparent pixels clear, for drawing
  };
  Entry MakeEntry(const QImage& image, int sx, const QImage& mask) const;

  int width_;
  int height_;
  std::vector<Entry> images_;
};

// A black 1-bit image of w x h (colour 0 black, 1 white), padding bits cleared.
QImage BlankMask(int w, int h);
// A 1-bit image of w x h (colour 0 black, 1 white) of the pixels of `source` at
// (sx, sy) that are white; pixels outside the source are black.
QImage WhitePixelsOf(const QImage& source, int sx, int sy, int w, int h);

}  // namespace tarv
