#pragma once
// The registry of picture kinds (file extension, description, graphic class), one
// per process, and the small picture stream: a picture saved with the name of its
// kind, so that the registry can rebuild it later.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/picture.h"

namespace tarv {

struct TabcFileFormat {
  const TGraphicClass* graphicClass = nullptr;
  std::string extension;  // lower case
  std::string description;
  int descriptionResId = 0;
};

class TabcFileFormatsList {
 public:
  // With the built-in kinds: "wmf" and "emf" metafiles, "ico" icons, "bmp" bitmaps.
  TabcFileFormatsList();

  // Appends a record; the extension is stored in lower case.
  void Add(std::string_view extension, std::string_view description, const TGraphicClass& graphicClass,
           int descriptionResId = 0);
  // The class of the last-added record whose class name is exactly `name`.
  const TGraphicClass* FindClassName(std::string_view name) const;
  const std::vector<TabcFileFormat>& Formats() const { return formats_; }

 private:
  std::vector<TabcFileFormat> formats_;
};

// The process-wide registry, made with its built-in kinds on first use.
TabcFileFormatsList& FileFormatsList();

// A memory stream: byte 0 the length n of the graphic's class name (0 to 63), then
// the name, then the graphic's own stream form. An empty picture is the single byte
// 0.
class TSmallPictureStream {
 public:
  // Writes the picture from position 0; the stream ends where the picture ends.
  void Save(const TPicture& picture);
  // Rebuilds the picture from position 0: an empty name empties it; a name the
  // registry lacks throws EClassNotFound; a graphic that cannot read its data, or a
  // stream that ends early (EReadError), leaves the picture as it was.
  void Load(TPicture& picture);

  std::size_t Size() const { return size_; }
  std::size_t Position() const { return position_; }
  void SetPosition(std::size_t position) { position_ = position; }
  std::size_t Capacity() const { return data_.size(); }
  // A new size; the capacity follows it (growing as Write grows it).
  void SetSize(std::size_t size);
  std::string_view Memory() const { return std::string_view(data_.data(), size_); }

  void Write(std::string_view bytes);
  // Up to n bytes from the position; the count read.
  std::size_t Read(char* buffer, std::size_t n);
  // Exactly n bytes, else EReadError.
  void ReadBuffer(char* buffer, std::size_t n);

  // The capacity that holds n bytes: n + 79 with the bits of 79 cleared.
  static std::size_t GrowCapacity(std::size_t n) { return (n + 79) & ~std::size_t{79}; }

 private:
  std::string data_;  // its size is the capacity
  std::size_t size_ = 0;
  std::size_t position_ = 0;
};

}  // namespace tarv
