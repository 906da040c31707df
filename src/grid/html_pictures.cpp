/*
 * Decodes pictures from bytes, files and Qt resources, and finds them by ID or by name.
 * THTMLPicture keeps the encoded bytes in data_, and Load derives the image and the frame data
 * from them whenever the bytes or the frame change. Both lookups map a text to the index of the
 * first match: the cache corrects its map through OnIdChange, while the collection marks its map
 * dirty and rebuilds it at the next search. TFilePicture keeps just a file name and size and
 * decodes when it has to draw. Failed decoding raises EHTMLPictureError, which some callers turn
 * into an empty picture.
 */
#include "grid/html_pictures.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <QRect>

namespace tarv::grid {
namespace {

constexpr const char* kInvalidFormat = "Could not load image. Invalid format";
constexpr const char* kNoImage = "Could not load image";

// The picture of a file's or a resource's bytes.
QImage DecodePicture(const QByteArray& bytes) {
  QBuffer buffer;
  // The data must be set before opening; QBuffer ignores setData while it is open.
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // canRead tests whether the format is recognised. Bytes that pass but fail to decode get the
  // other message below.
  if (!reader.canRead()) throw EHTMLPictureError(kInvalidFormat);
  QImage image = reader.read();
  if (image.isNull()) throw EHTMLPictureError(kNoImage);
  return image;
}

// `prefix` must be in upper case, since only the letters of `text` are folded, and only ASCII
// ones.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

int DeviceDpi(const QPainter& painter) {
  const QPaintDevice* device = painter.device();
  // 96 makes the scale factor of DrawNatural 1.
  return device != nullptr && device->logicalDpiX() > 0 ? device->logicalDpiX() : 96;
}

}  // namespace

// The copy starts at frame 1, whatever frame the source shows, and its ID is left alone. Emptying
// with nullptr does not call OnChange.
void THTMLPicture::Assign(const THTMLPicture* source) {
  empty_ = true;
  image_ = QImage();
  frame_count_ = -1;
  frame_ = 1;
  frame_info_ = {};
  if (source == nullptr) {
    data_.clear();
    return;
  }
  data_ = source->data_;
  empty_ = false;
  Load();
  Changed();
}

// A file that can't be opened and one that can't be decoded end the same way, as an empty picture.
void THTMLPicture::LoadFromFile(const std::string& name) {
  try {
    QFile file(QString::fromStdString(name));
    if (!file.open(QIODevice::ReadOnly)) throw EHTMLPictureError(kNoImage);
    LoadFromStream(file.readAll());
  } catch (const std::exception&) {
    empty_ = true;
    image_ = QImage();
  }
}

void THTMLPicture::LoadFromStream(const QByteArray& data) {
  data_ = data;
  // Makes FrameCount count again for the new bytes; Load asks for it.
  frame_count_ = -1;
  empty_ = false;
  try {
    Load();
  } catch (...) {
    // Bytes that show nothing are no picture.
    empty_ = true;
    throw;
  }
  Changed();
}

void THTMLPicture::Load() {
  const std::string_view bytes(data_.constData(), static_cast<std::size_t>(data_.size()));
  // Cleared first, so a picture that is no GIF reports its own size from ScreenWidth and
  // ScreenHeight and not those of a GIF loaded before.
  frame_info_ = {};
  if (IsGifData(bytes) && FrameCount() > 0) {
    // Only the slice for frame_ is decoded, and SliceGifFrame fills in the frame's data. Other
    // formats, and GIF data without a counted frame, are decoded whole.
    const std::string sliced = SliceGifFrame(bytes, frame_, frame_info_);
    image_ = DecodePicture(QByteArray(sliced.data(), static_cast<qsizetype>(sliced.size())));
  } else {
    image_ = DecodePicture(data_);
  }
}

int THTMLPicture::FrameCount() {
  // -1 means not counted yet, so the bytes are scanned once per load and not at each call.
  if (frame_count_ == -1) {
    frame_count_ = GifFrameCount(std::string_view(data_.constData(), static_cast<std::size_t>(data_.size())));
  }
  return frame_count_;
}

// Without data the number is only remembered for a later LoadFromStream, and OnFrameChange is not
// called.
void THTMLPicture::SetFrame(int frame) {
  frame_ = frame;
  if (data_.isEmpty()) return;
  Load();
  if (OnFrameChange) OnFrameChange(*this);
}

void THTMLPicture::SetId(std::string id) {
  if (id == id_) return;
  std::string old = std::move(id_);
  // The new ID must be in place before the callback, because the cache's IdChanged reads it from
  // the picture.
  id_ = std::move(id);
  if (OnIdChange) OnIdChange(old);
}

void THTMLPicture::LoadFromSource(std::string_view source) {
  if (StartsWithNoCase(source, "RES://")) {
    // The ID is set before loading, so the cache finds the picture by its source even when loading
    // fails, and the failure isn't met again as a new picture.
    SetId(std::string(source));
    LoadFromResource(source.substr(6));
  } else if (StartsWithNoCase(source, "FILE://")) {
    SetId(std::string(source));
    LoadFromFile(std::string(source.substr(7)));
  } else if (!asynchronous_) {
    // Not asynchronous: the picture gets its ID but no data.
    source_ = source;
    SetId(std::string(source));
  } else if (!busy_) {
    // No download: the source is only remembered, and blocks later ones.
    source_ = source;
    busy_ = true;
  }
}

void THTMLPicture::LoadFromResource(std::string_view name) {
  const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  QString path = QStringLiteral(":/") + wanted;
  // The exact path is tried first; the walk over all resources is only for names in another letter
  // case or without their directory.
  if (!QFileInfo(path).isFile()) {
    path.clear();
    QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString candidate = it.next();
      // mid(2) drops the ":/". For ":/img/a.png" both "IMG/A.PNG" and "A.png" match, and the first
      // hit of the walk is taken.
      if (candidate.mid(2).compare(wanted, Qt::CaseInsensitive) == 0 ||
          QFileInfo(candidate).fileName().compare(wanted, Qt::CaseInsensitive) == 0) {
        path = candidate;
        break;
      }
    }
  }
  // No such resource: the picture keeps what it had.
  if (path.isEmpty()) return;
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) LoadFromStream(file.readAll());
}

void THTMLPicture::Draw(QPainter& painter, const QRect& r) const {
  if (Stretch) {
    DrawStretched(painter, r);
  } else {
    DrawNatural(painter, r.left(), r.top());
  }
}

void THTMLPicture::DrawStretched(QPainter& painter, const QRect& r) const {
  if (empty_ || image_.isNull()) return;
  painter.drawImage(r, image_);
}

void THTMLPicture::DrawNatural(QPainter& painter, int x, int y) const {
  if (empty_ || image_.isNull()) return;
  const int dpi = DeviceDpi(painter);
  // Pixels count as 1/96 inch: 200 pixels become 300 on a 144 DPI device.
  painter.drawImage(QRect(x, y, image_.width() * dpi / 96, image_.height() * dpi / 96), image_);
}

THTMLPicture* THTMLPictureCache::FindPicture(std::string_view id) {
  const auto it = by_id_.find(std::string(id));
  return it == by_id_.end() ? nullptr : items_[it->second].get();
}

THTMLPicture* THTMLPictureCache::AddPicture() {
  const std::size_t index = items_.size();
  items_.push_back(std::make_unique<THTMLPicture>());
  THTMLPicture* p = items_.back().get();
  // The index stays right because pictures are only appended or all cleared. The callback also
  // holds `this`, so the cache must not be copied or moved.
  p->OnIdChange = [this, index](const std::string& oldId) { IdChanged(index, oldId); };
  // Does not replace an entry: an earlier picture with the same ID stays the one found.
  by_id_.try_emplace(p->ID(), index);
  return p;
}

// Keeps by_id_ pointing at the lowest index of each ID. If pictures 0 and 2 are both "a" and 0
// becomes "b", "a" is moved on to 2 and "b" then gets 0.
void THTMLPictureCache::IdChanged(std::size_t index, const std::string& oldId) {
  // The first picture of the old ID may now be a later one.
  const auto old = by_id_.find(oldId);
  if (old != by_id_.end() && old->second == index) {
    by_id_.erase(old);
    // Earlier pictures need no look: had one carried the old ID, the map would have pointed to it.
    for (std::size_t i = index + 1; i < items_.size(); ++i) {
      if (items_[i]->ID() == oldId) {
        by_id_.emplace(oldId, i);
        break;
      }
    }
  }
  const auto [it, inserted] = by_id_.try_emplace(items_[index]->ID(), index);
  // The ID already belongs to a later picture, and the first one has to win.
  if (!inserted && it->second > index) it->second = index;
}

void THTMLPictureCache::Clear() {
  items_.clear();
  by_id_.clear();
}

void TPictureItem::SetName(std::string name) {
  name_ = std::move(name);
  if (owner_ != nullptr) owner_->dirty_ = true;
}

void TPictureItem::Assign(const TPictureItem& source) {
  SetName(source.name_);
  Tag = source.Tag;
  // An empty source is passed as nullptr, since Assign would otherwise try to decode its bytes and
  // throw.
  picture_.Assign(source.picture_.Empty() ? nullptr : &source.picture_);
}

TPictureItem& TPictureCollection::Add() {
  items_.push_back(std::unique_ptr<TPictureItem>(new TPictureItem(this)));
  dirty_ = true;
  return *items_.back();
}

// `i` must be a valid index; it is not checked. Later items move down by one, which makes the
// indexes in by_name_ stale.
void TPictureCollection::Delete(int i) {
  items_.erase(items_.begin() + i);
  dirty_ = true;
}

void TPictureCollection::Clear() {
  items_.clear();
  dirty_ = true;
}

void TPictureCollection::Assign(const TPictureCollection& source) {
  // Clear would destroy the items about to be copied.
  if (&source == this) return;
  Clear();
  for (const auto& item : source.items_) Add().Assign(*item);
}

// `upperName` is compared as given. Item names are upper-cased through QString, so non-ASCII
// letters are covered, and of equal names the first is kept by try_emplace.
THTMLPicture* TPictureCollection::FindByUpperName(std::string_view upperName) {
  if (dirty_) {
    by_name_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
      by_name_.try_emplace(QString::fromStdString(items_[i]->Name()).toUpper().toStdString(), i);
    }
    dirty_ = false;
  }
  const auto it = by_name_.find(std::string(upperName));
  return it == by_name_.end() ? nullptr : &items_[it->second]->Picture();
}

void TFilePicture::SetFilename(const std::string& name) {
  filename_ = name;
  width_ = height_ = 0;
  image_ = QImage();
  // Forces Decoded to read the file again, even for the same name and time.
  decoded_name_.clear();
  const QImage* image = Decoded();
  if (image == nullptr) {
    QFile file(QString::fromStdString(name));
    if (!file.open(QIODevice::ReadOnly)) throw EHTMLPictureError(kNoImage);
    // Decoded swallows the error, so the bytes are decoded a second time just to raise it.
    DecodePicture(file.readAll());  // raises with the decoder's message
    throw EHTMLPictureError(kNoImage);
  }
  width_ = image->width();
  height_ = image->height();
}

// The decoded image is not copied; the names then differ, and Decoded reads the file at the next
// drawing.
void TFilePicture::Assign(const TFilePicture& source) {
  filename_ = source.filename_;
  width_ = source.width_;
  height_ = source.height_;
}

const QImage* TFilePicture::Decoded() const {
  if (filename_.empty()) return nullptr;
  const QFileInfo info(QString::fromStdString(filename_));
  const QDateTime modified = info.lastModified();
  if (decoded_name_ != filename_ || decoded_time_ != modified) {
    // Name and time are stored before decoding, so a failure is remembered too and a broken file
    // isn't read at every paint, only after its time changes. A file that went away has no valid
    // time, which differs from the stored one and drops the image.
    image_ = QImage();
    decoded_name_ = filename_;
    decoded_time_ = modified;
    QFile file(info.filePath());
    if (file.open(QIODevice::ReadOnly)) {
      try {
        image_ = DecodePicture(file.readAll());
      } catch (const EHTMLPictureError&) {
        image_ = QImage();
      }
    }
  }
  return image_.isNull() ? nullptr : &image_;
}

void TFilePicture::Draw(QPainter& painter, const QRect& r) const {
  if (const QImage* image = Decoded()) painter.drawImage(r, *image);
}

}  // namespace tarv::grid
