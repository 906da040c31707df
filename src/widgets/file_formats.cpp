/*
 * Keeps a registry of graphic classes and stores pictures in a growing byte buffer. Save writes
 * the class name ahead of the graphic's bytes; Load reads the name back, asks the registry for the
 * class, creates a graphic and lets it read the rest. A kind therefore has to be registered in the
 * process before its pictures can be loaded.
 */
#include "widgets/file_formats.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

#include "widgets/toolkit_errors.h"

namespace tarv {
namespace {

constexpr std::size_t kMaxClassName = 63;

}  // namespace

TabcFileFormatsList::TabcFileFormatsList() {
  Add("wmf", "Metafiles", TMetafile::StaticClass());
  Add("emf", "Enhanced Metafiles", TMetafile::StaticClass());
  Add("ico", "Icons", TIcon::StaticClass());
  Add("bmp", "Bitmaps", TBitmap::StaticClass());
}

void TabcFileFormatsList::Add(std::string_view extension, std::string_view description,
                              const TGraphicClass& graphicClass, int descriptionResId) {
  std::string ext(extension);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  // The address of the class record is stored, so that record has to outlive the list.
  formats_.push_back({&graphicClass, std::move(ext), std::string(description), descriptionResId});
}

const TGraphicClass* TabcFileFormatsList::FindClassName(std::string_view name) const {
  for (auto it = formats_.rbegin(); it != formats_.rend(); ++it) {
    if (it->graphicClass->name == name) return it->graphicClass;
  }
  return nullptr;
}

TabcFileFormatsList& FileFormatsList() {
  static const std::unique_ptr<TabcFileFormatsList> list = std::make_unique<TabcFileFormatsList>();
  return *list;
}

// ---- stream

void TSmallPictureStream::SetSize(std::size_t size) {
  data_.resize(size == 0 ? 0 : GrowCapacity(size));
  size_ = size;
  position_ = std::min(position_, size_);
}

void TSmallPictureStream::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  // Keeps the sum in GrowCapacity from wrapping around. The rounding there takes off at most the
  // 79 it added, so the capacity covers the request: 1 byte gives 16, 49 give 128.
  if (position_ > std::numeric_limits<std::size_t>::max() - 80 - bytes.size()) {
    throw std::length_error("Stream write error");
  }
  const std::size_t end = position_ + bytes.size();
  if (end > data_.size()) data_.resize(GrowCapacity(end));
  std::memcpy(data_.data() + position_, bytes.data(), bytes.size());
  position_ = end;
  size_ = std::max(size_, end);
}

std::size_t TSmallPictureStream::Read(char* buffer, std::size_t n) {
  // SetPosition accepts a position past the end; returning here keeps size_ - position_ from
  // wrapping.
  if (position_ >= size_) return 0;
  const std::size_t count = std::min(n, size_ - position_);
  std::memcpy(buffer, data_.data() + position_, count);
  position_ += count;
  return count;
}

void TSmallPictureStream::ReadBuffer(char* buffer, std::size_t n) {
  if (n != 0 && Read(buffer, n) != n) throw EReadError("Stream read error");
}

void TSmallPictureStream::Save(const TPicture& picture) {
  // The clamp in SetSize also takes the position back to 0, so the length byte lands first.
  SetSize(0);
  const TGraphic* graphic = picture.Graphic();
  std::string name = graphic ? graphic->ClassName() : std::string();
  if (name.size() > kMaxClassName) name.resize(kMaxClassName);
  const char length = static_cast<char>(name.size());
  Write(std::string_view(&length, 1));
  Write(name);
  if (graphic) Write(graphic->SaveToBytes());
}

void TSmallPictureStream::Load(TPicture& picture) {
  position_ = 0;
  char length = 0;
  ReadBuffer(&length, 1);
  std::string name(static_cast<unsigned char>(length), '\0');
  ReadBuffer(name.data(), name.size());
  if (name.empty()) {
    picture.SetGraphic(nullptr);
    return;
  }
  const TGraphicClass* cls = FileFormatsList().FindClassName(name);
  if (!cls) {
    throw EClassNotFound("Graphic Class \"" + name +
                         "\" needs to be registered with the abcFileFormatsList in unit abcgreg");
  }
  // The graphic is built aside and handed over last, which is what keeps the old picture when
  // reading throws.
  std::unique_ptr<TGraphic> graphic = cls->create();
  graphic->LoadFromBytes(Memory().substr(position_));
  // The graphic reads from a view, which does not move the position, so it is set to the end here.
  position_ = size_;
  picture.SetGraphic(std::move(graphic));
}

}  // namespace tarv
