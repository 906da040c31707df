/*
 * Turns stored bytes into drawable graphics and back, and gives a picture ownership of one such
 * graphic. For a file, the extension picks the kind, the new graphic parses the bytes, and the
 * picture then takes it and tells its listener. Loaders parse into local variables and assign
 * their members last, so unreadable input throws before the old content is touched. Bitmaps and
 * icons share the two pixel converters, while a metafile keeps its recorded data as it is.
 */
#include "widgets/picture.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "platform/dib_codec.h"
#include "platform/file_io.h"
#include "widgets/toolkit_errors.h"

namespace tarv {

// The source pixels are packed, so row y starts at pixel y * width: with a width of 3, row 2
// starts at pixel 6 and 12 bytes are copied.
QImage ImageFromDib(const DibImage& dib) {
  if (dib.Empty()) return {};
  QImage img(dib.width, dib.height, dib.hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  // QImage reports a failed allocation only by being null, so this must come before scanLine is
  // used.
  if (img.isNull()) throw EInvalidGraphic("Out of memory for an image of " + std::to_string(dib.width) + " x " +
                                          std::to_string(dib.height) + " pixels");
  for (int y = 0; y < dib.height; ++y) {
    std::memcpy(img.scanLine(y), dib.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(dib.width),
                static_cast<std::size_t>(dib.width) * 4);
  }
  return img;
}

DibImage DibFromImage(const QImage& image) {
  DibImage dib;
  if (image.isNull()) return dib;
  // One 32-bit format for every input makes the row copies of width * 4 bytes below valid.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  dib.width = argb.width();
  dib.height = argb.height();
  dib.pixels.resize(static_cast<std::size_t>(dib.width) * static_cast<std::size_t>(dib.height));
  for (int y = 0; y < dib.height; ++y) {
    std::memcpy(dib.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(dib.width),
                argb.constScanLine(y), static_cast<std::size_t>(dib.width) * 4);
  }
  // Alpha is the top byte, so a value below 0xFF000000 is not fully opaque: 0x80FF0000 counts,
  // opaque black 0xFF000000 does not. An ARGB image with only opaque pixels therefore comes back
  // from ImageFromDib as RGB32.
  dib.hasAlpha = std::any_of(dib.pixels.begin(), dib.pixels.end(), [](std::uint32_t p) { return p < 0xFF000000u; });
  return dib;
}

// ---- bitmap

const TGraphicClass& TBitmap::StaticClass() {
  static const TGraphicClass cls{"TBitmap", [] { return std::unique_ptr<TGraphic>(std::make_unique<TBitmap>()); }};
  return cls;
}

TColor TBitmap::TransparentColor() const {
  if (transparent_mode_ == tmFixed) return transparent_color_;
  // Without this check an empty bitmap would be asked for a pixel in row -1.
  if (Empty()) return clDefault;
  const QRgb c = image_.pixel(0, image_.height() - 1);
  return RGBColor(qRed(c), qGreen(c), qBlue(c));
}

void TBitmap::SetTransparentColor(TColor color) {
  transparent_color_ = color;
  transparent_mode_ = tmFixed;
}

void TBitmap::Draw(QPainter& painter, int x, int y) const {
  if (!Empty()) painter.drawImage(QPoint(x, y), image_);
}

std::string TBitmap::SaveToBytes() const { return WriteBmp(DibFromImage(image_)); }

// Empty input clears the image. The transparent mode and colour are not part of the stream and
// keep their values.
void TBitmap::LoadFromBytes(std::string_view bytes) {
  if (bytes.empty()) {
    image_ = QImage();
    return;
  }
  DibImage dib;
  if (Status s = ReadBmp(bytes, dib); !s) throw EInvalidGraphic(s.message());
  image_ = ImageFromDib(dib);
}

// ---- icon

const TGraphicClass& TIcon::StaticClass() {
  static const TGraphicClass cls{"TIcon", [] { return std::unique_ptr<TGraphic>(std::make_unique<TIcon>()); }};
  return cls;
}

void TIcon::SetImage(const QImage& image) {
  image_ = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
  // The file is rebuilt from the new image so that SaveToBytes matches what is shown; the other
  // images of a file loaded earlier are gone.
  file_ = image_.isNull() ? std::string() : WriteIcon(DibFromImage(image_));
}

void TIcon::Draw(QPainter& painter, int x, int y) const {
  if (!Empty()) painter.drawImage(QPoint(x, y), image_);
}

void TIcon::LoadFromBytes(std::string_view bytes) {
  if (bytes.empty()) {
    image_ = QImage();
    file_.clear();
    return;
  }
  std::vector<IconEntry> entries;
  if (Status s = ReadIcon(bytes, entries); !s) throw EInvalidGraphic(s.message());
  // The first image that can be shown; PNG images are read by the toolkit.
  for (const IconEntry& e : entries) {
    // The length is capped because fromData takes an int.
    QImage img = e.png.empty() ? ImageFromDib(e.image)
                               : QImage::fromData(reinterpret_cast<const uchar*>(e.png.data()),
                                                  static_cast<int>(std::min<std::size_t>(e.png.size(), INT32_MAX)),
                                                  "PNG");
    // Only a PNG that fails to decode passes the search on to the next entry.
    if (img.isNull() && !e.png.empty()) continue;
    image_ = img.isNull() ? QImage() : img.convertToFormat(QImage::Format_ARGB32);
    file_ = std::string(bytes);
    return;
  }
  throw EInvalidGraphic("Icon image is not valid: no image of it can be read");
}

// ---- metafile

const TGraphicClass& TMetafile::StaticClass() {
  static const TGraphicClass cls{"TMetafile",
                                 [] { return std::unique_ptr<TGraphic>(std::make_unique<TMetafile>()); }};
  return cls;
}

void TMetafile::Draw(QPainter& painter, int x, int y) const {
  if (Empty()) return;
  // Subtracting the covered area's origin cancels its offset: an area starting at (5, 3) drawn at
  // (10, 10) is played at (5, 7), so its corner lands on (10, 10).
  painter.drawPicture(QPoint(x, y) - picture_.boundingRect().topLeft(), picture_);
}

std::string TMetafile::SaveToBytes() const {
  return std::string(picture_.data(), static_cast<std::size_t>(picture_.size()));
}

void TMetafile::LoadFromBytes(std::string_view bytes) {
  QPicture picture;
  if (!bytes.empty()) {
    // setData takes a 32-bit length, so a larger size would be cut off by the cast below.
    if (bytes.size() > static_cast<std::size_t>(UINT32_MAX)) throw EInvalidGraphic("Metafile is not valid: too large");
    picture.setData(bytes.data(), static_cast<uint>(bytes.size()));
    // Playing checks the header, the version and the checksum of the data.
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter p(&probe);
    const bool ok = picture.play(&p);
    p.end();
    if (!ok) throw EInvalidGraphic("Metafile is not valid: its data has no readable header or a wrong checksum");
  }
  picture_ = picture;
}

// ---- picture

TPicture::TPicture(const TPicture& other) : graphic_(other.graphic_ ? other.graphic_->Clone() : nullptr) {}

TPicture& TPicture::operator=(const TPicture& other) {
  Assign(other);
  return *this;
}

// The old graphic is destroyed before the listener runs, so pointers obtained earlier from Graphic
// or Bitmap are no longer valid by then.
void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
  graphic_ = std::move(graphic);
  Changed();
}

// Assigning a picture to itself returns early and does not notify the listener.
void TPicture::Assign(const TPicture& other) {
  if (&other == this) return;
  SetGraphic(other.graphic_ ? other.graphic_->Clone() : nullptr);
}

TBitmap* TPicture::Bitmap() const { return dynamic_cast<TBitmap*>(graphic_.get()); }

void TPicture::Changed() {
  if (on_change_) on_change_();
}

void TPicture::LoadFromFile(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // Only the letters A to Z are lowered, whatever the locale: 'B' is 66 and becomes 98, 'b'.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  std::unique_ptr<TGraphic> graphic;
  if (ext == ".bmp") {
    graphic = std::make_unique<TBitmap>();
  } else if (ext == ".ico") {
    graphic = std::make_unique<TIcon>();
  } else {
    throw EInvalidGraphic("Unknown picture file extension (" + ext + ")");
  }
  std::string bytes;
  if (Status s = ReadWholeFile(path, bytes); !s) throw EInvalidGraphic(s.message());
  // Parsing happens in the new graphic, so a throw here skips SetGraphic and the listener hears
  // nothing.
  graphic->LoadFromBytes(bytes);
  SetGraphic(std::move(graphic));
}

}  // namespace tarv
