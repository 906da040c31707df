#pragma once
// Pictures of HTML cells: THTMLPicture keeps a picture file's bytes and shows them
// (an animated GIF from a chosen frame); the grid's picture cache holds pictures by
// source text, a picture container holds named pictures; TFilePicture is the
// payload of file-picture cells. Decoding is QImageReader's.
#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "grid/core/gif_frames.h"
#include "grid/core/html_render.h"

class QPainter;
class QRect;

namespace tarv::grid {

// Loading errors of pictures ("Could not load image. Invalid format", ...).
class EHTMLPictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class THTMLPicture : public THtmlPictureBase {
 public:
  using NotifyEvent = std::function<void(THTMLPicture& sender)>;

  // Copies the data of `source` and loads them; nullptr empties the picture.
  void Assign(const THTMLPicture* source);
  // Any failure leaves the picture empty and is not reported.
  void LoadFromFile(const std::string& name);
  // Raises EHTMLPictureError when the bytes are not a picture.
  void LoadFromStream(const QByteArray& data);
  const QByteArray& SaveToStream() const { return data_; }
  // "RES://name" (a Qt resource), "FILE://path" (any letter case); any other
  // source is remembered but never fetched, so the picture stays empty.
  void LoadFromSource(std::string_view source) override;
  // The Qt resource of that name (":/" + name, or its path or file name in any letter
  // case); nothing when there is none.
  void LoadFromResource(std::string_view name);

  bool Empty() const override { return empty_; }
  // Pixel size of the picture (its size at 96 DPI); 0 without a picture.
  int Width() const { return image_.isNull() ? 0 : image_.width(); }
  int Height() const { return image_.isNull() ? 0 : image_.height(); }
  int ScreenWidth() const override { return frame_info_.ScreenWidth != 0 ? frame_info_.ScreenWidth : Width(); }
  int ScreenHeight() const override { return frame_info_.ScreenHeight != 0 ? frame_info_.ScreenHeight : Height(); }
  int FrameLeft() const override { return frame_info_.Left; }
  int FrameTop() const override { return frame_info_.Top; }
  int FrameWidth() const { return frame_info_.Width; }
  int FrameHeight() const { return frame_info_.Height; }
  int FrameCount() override;
  int Frame() const { return frame_; }
  // Shows frame `frame` (from 1) and fires OnFrameChange.
  void SetFrame(int frame);

  bool Busy() const { return busy_; }
  bool Asynchronous() const { return asynchronous_; }
  void SetAsynchronous(bool value) override { asynchronous_ = value; }
  const std::string& ID() const { return id_; }
  const QImage& Image() const { return image_; }

  // With Stretch into r, else at natural size (scaled by the device's DPI / 96)
  // from r's top-left.
  void Draw(QPainter& painter, const QRect& r) const;
  void DrawStretched(QPainter& painter, const QRect& r) const;
  void DrawNatural(QPainter& painter, int x, int y) const;

  bool Stretch = false;
  NotifyEvent OnChange;
  NotifyEvent OnFrameChange;
  // Called when ID changes, by the cache that owns the picture.
  std::function<void(const std::string& oldId)> OnIdChange;

 private:
  void Load();
  void SetId(std::string id);
  void Changed() {
    if (OnChange) OnChange(*this);
  }

  QByteArray data_;
  bool empty_ = true;
  QImage image_;
  int frame_count_ = -1;
  int frame_ = 1;
  TGifFrameInfo frame_info_;
  bool busy_ = false;
  bool asynchronous_ = true;
  std::string source_;
  std::string id_;
};

// Pictures loaded on demand by source text; FindPicture answers the first picture
// of that ID through a hash map.
class THTMLPictureCache : public THtmlPictureCacheBase {
 public:
  THTMLPictureCache() = default;
  THTMLPictureCache(const THTMLPictureCache&) = delete;
  THTMLPictureCache& operator=(const THTMLPictureCache&) = delete;

  THTMLPicture* FindPicture(std::string_view id) override;
  THTMLPicture* AddPicture() override;
  int Count() const { return static_cast<int>(items_.size()); }
  THTMLPicture& Items(int i) { return *items_.at(static_cast<std::size_t>(i)); }
  void Clear();

 private:
  void IdChanged(std::size_t index, const std::string& oldId);

  std::vector<std::unique_ptr<THTMLPicture>> items_;
  std::unordered_map<std::string, std::size_t> by_id_;
};

class TPictureCollection;

class TPictureItem {
 public:
  THTMLPicture& Picture() { return picture_; }
  const THTMLPicture& Picture() const { return picture_; }
  // Copies the picture.
  void SetPicture(const THTMLPicture& picture) { picture_.Assign(&picture); }
  const std::string& Name() const { return name_; }
  void SetName(std::string name);
  int Tag = 0;
  // Name, tag and picture of another item.
  void Assign(const TPictureItem& source);

 private:
  friend class TPictureCollection;
  explicit TPictureItem(TPictureCollection* owner) : owner_(owner) {}

  TPictureCollection* owner_;
  THTMLPicture picture_;
  std::string name_;
};

class TPictureCollection {
 public:
  TPictureItem& Add();
  int Count() const { return static_cast<int>(items_.size()); }
  TPictureItem& Items(int i) { return *items_.at(static_cast<std::size_t>(i)); }
  void Delete(int i);
  void Clear();
  // Copies every item of `source`.
  void Assign(const TPictureCollection& source);
  // The picture of the first item whose upper-cased name is `upperName`.
  THTMLPicture* FindByUpperName(std::string_view upperName);

 private:
  friend class TPictureItem;
  std::vector<std::unique_ptr<TPictureItem>> items_;
  std::unordered_map<std::string, std::size_t> by_name_;
  bool dirty_ = false;
};

class TPictureContainer : public THtmlPictureContainerBase {
 public:
  TPictureCollection& Items() { return items_; }
  void SetItems(const TPictureCollection& items) { items_.Assign(items); }
  // `name` upper-cased, as the renderer passes it.
  THTMLPicture* FindPicture(std::string_view name) override { return items_.FindByUpperName(name); }

 private:
  TPictureCollection items_;
};

// A picture cell's picture by file name. The file is decoded once per name and
// modification time, not at every paint.
class TFilePicture {
 public:
  const std::string& Filename() const { return filename_; }
  // Reads the picture's size; raises EHTMLPictureError when the file is no picture.
  void SetFilename(const std::string& name);
  int Width() const { return width_; }
  int Height() const { return height_; }
  void Assign(const TFilePicture& source);
  // Stretched into r; nothing without a file name or when the file went away.
  void Draw(QPainter& painter, const QRect& r) const;

 private:
  const QImage* Decoded() const;

  std::string filename_;
  int width_ = 0;
  int height_ = 0;
  mutable QImage image_;
  mutable QDateTime decoded_time_;
  mutable std::string decoded_name_;
};

}  // namespace tarv::grid
