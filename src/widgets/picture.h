#pragma once
// Pictures as the components hold them: a picture owns at most one graphic of a
// kind (a bitmap, an icon or a metafile) and tells its owner when it changes. Each
// kind has a stream form that rebuilds it: a bitmap file, an icon file, the
// metafile's recorded data.
#include <QImage>
#include <QPicture>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/color.h"

class QPainter;
class QSize;

namespace tarv {

struct DibImage;
class TGraphic;

// A kind of graphic: its class name and how an empty one is made.
struct TGraphicClass {
  const char* name;
  std::unique_ptr<TGraphic> (*create)();
};

class TGraphic {
 public:
  virtual ~TGraphic() = default;
  virtual const TGraphicClass& Class() const = 0;
  std::string ClassName() const { return Class().name; }
  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // At its own size, its top-left corner at (x, y).
  virtual void Draw(QPainter& painter, int x, int y) const = 0;
  // The stream form, and the graphic rebuilt from one; bytes that cannot be read
  // throw EInvalidGraphic and leave the graphic as it was.
  virtual std::string SaveToBytes() const = 0;
  virtual void LoadFromBytes(std::string_view bytes) = 0;
  virtual std::unique_ptr<TGraphic> Clone() const = 0;
};

enum TTransparentMode { tmAuto, tmFixed };

class TBitmap final : public TGraphic {
 public:
  static const TGraphicClass& StaticClass();
  TBitmap() = default;
  explicit TBitmap(QImage image) : image_(std::move(image)) {}

  const QImage& Image() const { return image_; }
  void SetImage(QImage image) { image_ = std::move(image); }
  TTransparentMode TransparentMode() const { return transparent_mode_; }
  void SetTransparentMode(TTransparentMode mode) { transparent_mode_ = mode; }
  // The fixed colour, or automatically the bottom-left pixel's (clDefault while
  // the bitmap is empty).
  TColor TransparentColor() const;
  // Fixes the transparent colour.
  void SetTransparentColor(TColor color);

  const TGraphicClass& Class() const override { return StaticClass(); }
  bool Empty() const override { return image_.isNull() || image_.width() == 0 || image_.height() == 0; }
  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }
  void Draw(QPainter& painter, int x, int y) const override;
  std::string SaveToBytes() const override;  // a bitmap file
  void LoadFromBytes(std::string_view bytes) override;
  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TBitmap>(*this); }

 private:
  QImage image_;
  TTransparentMode transparent_mode_ = tmAuto;
  TColor transparent_color_ = clDefault;
};

class TIcon final : public TGraphic {
 public:
  static const TGraphicClass& StaticClass();
  TIcon() = default;
  explicit TIcon(const QImage& image) { SetImage(image); }

  // The image shown: the first of the icon file.
  const QImage& Image() const { return image_; }
  void SetImage(const QImage& image);

  const TGraphicClass& Class() const override { return StaticClass(); }
  bool Empty() const override { return image_.isNull(); }
  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }
  void Draw(QPainter& painter, int x, int y) const override;
  // The icon file as it was read (every image of it), or as made from the image.
  std::string SaveToBytes() const override { return file_; }
  void LoadFromBytes(std::string_view bytes) override;
  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TIcon>(*this); }

 private:
  QImage image_;
  std::string file_;
};

class TMetafile final : public TGraphic {
 public:
  static const TGraphicClass& StaticClass();
  TMetafile() = default;
  explicit TMetafile(const QPicture& picture) : picture_(picture) {}

  const QPicture& Picture() const { return picture_; }
  void SetPicture(const QPicture& picture) { picture_ = picture; }

  const TGraphicClass& Class() const override { return StaticClass(); }
  bool Empty() const override { return picture_.size() == 0; }
  // The size of the area the recorded drawing covers.
  int Width() const override { return picture_.boundingRect().width(); }
  int Height() const override { return picture_.boundingRect().height(); }
  // The covered area's top-left lands at (x, y).
  void Draw(QPainter& painter, int x, int y) const override;
  std::string SaveToBytes() const override;
  void LoadFromBytes(std::string_view bytes) override;
  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TMetafile>(*this); }

 private:
  QPicture picture_;
};

class TPicture {
 public:
  TPicture() = default;
  // A copy holds a copy of the graphic; the change listener stays with each picture.
  TPicture(const TPicture& other);
  TPicture& operator=(const TPicture& other);

  TGraphic* Graphic() const { return graphic_.get(); }
  // Takes the graphic (none empties the picture) and tells the listener.
  void SetGraphic(std::unique_ptr<TGraphic> graphic);
  void Assign(const TPicture& other);
  // A graphic that shows something.
  bool HasGraphic() const { return graphic_ && !graphic_->Empty(); }
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }
  // The graphic when it is a bitmap, else none.
  TBitmap* Bitmap() const;

  // A bitmap (".bmp") or an icon (".ico") file, the extension in any letter case;
  // failures throw (EInvalidGraphic) and leave the picture as it was.
  void LoadFromFile(const std::string& path);

  void SetOnChange(std::function<void()> listener) { on_change_ = std::move(listener); }
  // Tells the listener; call after changing the graphic in place.
  void Changed();

 private:
  std::unique_ptr<TGraphic> graphic_;
  std::function<void()> on_change_;
};

// Images and device-independent pixels: ARGB32 (or RGB32 when opaque) both ways.
QImage ImageFromDib(const DibImage& dib);
DibImage DibFromImage(const QImage& image);

}  // namespace tarv
