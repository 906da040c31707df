#pragma once
// The widget side of the cell pictures in the cell record stream: bitmaps, icons,
// pictures and bit-button glyphs are QImage handles carried as PNG bytes; a file
// picture is a TFilePicture carried by its file name.
#include "grid/core/cell_records.h"

namespace tarv::grid {

class QtCellPictureCodec : public TCellPictureCodec {
 public:
  std::string Encode(TCellType type, const void* picture) const override;
  std::shared_ptr<void> Decode(TCellType type, std::string_view data) const override;
};

const TCellPictureCodec& GridPictureCodec();

}  // namespace tarv::grid
