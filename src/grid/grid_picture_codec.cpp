#include "grid/grid_picture_codec.h"

#include <QBuffer>
#include <climits>
#include <QImage>

#include "grid/html_pictures.h"

namespace tarv::grid {

std::string QtCellPictureCodec::Encode(TCellType type, const void* picture) const {
  if (type == ctFilePicture) return static_cast<const TFilePicture*>(picture)->Filename();
  const QImage& image = *static_cast<const QImage*>(picture);
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return {};
  return bytes.toStdString();
}

std::shared_ptr<void> QtCellPictureCodec::Decode(TCellType type, std::string_view data) const {
  if (type == ctFilePicture) {
    auto picture = std::make_shared<TFilePicture>();
    try {
      picture->SetFilename(std::string(data));
    } catch (const EHTMLPictureError&) {
      // The file went away or changed since the copy: the cell keeps the name and
      // paints nothing, as a file picture whose file is gone does.
    }
    return picture;
  }
  QImage image;
  if (data.size() > static_cast<std::size_t>(INT_MAX) ||
      !image.loadFromData(reinterpret_cast<const uchar*>(data.data()), static_cast<int>(data.size()), "PNG")) {
    return nullptr;
  }
  return std::make_shared<QImage>(std::move(image));
}

const TCellPictureCodec& GridPictureCodec() {
  static const QtCellPictureCodec codec;
  return codec;
}

}  // namespace tarv::grid
