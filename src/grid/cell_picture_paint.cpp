// Picture graphics of cells: bitmaps, icons, image-list images and pictures, and
// the measurer that tells the store how large they and the grid's texts are.
#include <QFontMetrics>
#include <QPainter>

#include "grid/ext_string_grid.h"
#include "grid/html_canvas.h"
#include "grid/html_pictures.h"
#include "platform/qt/qt_color.h"

namespace tarv::grid {
namespace {

// Gives the store sizes from the grid's current font and image list, asked anew on each call. It
// keeps only a reference, so it must not outlive the grid; the grid owns it through cellMeasurer_.
class GridCellMeasurer : public TGridMeasurer {
 public:
  explicit GridCellMeasurer(const TExtStringGrid& grid) : grid_(grid) {}

  TGridSize TextSize(std::string_view text) const override {
    const QFontMetrics fm(grid_.GridFont());
    return {fm.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))), fm.height()};
  }
  TGridSize ImageListSize() const override { return grid_.GridImages ? grid_.GridImages->ImageSize() : TGridSize{}; }
  // The pointer carries no type of its own, so the cell type chooses the cast: ctFilePicture means
  // a TFilePicture, and whatever else is passed is read as a QImage. A wrong pairing of type and
  // pointer goes unnoticed here.
  TGridSize PictureSize(TCellType type, const void* picture) const override {
    if (!picture) return {};
    if (type == ctFilePicture) {
      const auto* file = static_cast<const TFilePicture*>(picture);
      return {file->Width(), file->Height()};
    }
    const auto* image = static_cast<const QImage*>(picture);
    return {image->width(), image->height()};
  }

 private:
  const TExtStringGrid& grid_;
};

// Folds an empty handle and a null image into one null result, so callers need a single test. The
// handle must hold a QImage, since the cast cannot check it.
const QImage* ImageOf(const std::shared_ptr<void>& handle) {
  const auto* image = static_cast<const QImage*>(handle.get());
  return image && !image->isNull() ? image : nullptr;
}

}  // namespace

void TExtStringGrid::InstallCellMeasurer() {
  cellMeasurer_ = std::make_unique<GridCellMeasurer>(*this);
  SetMeasurer(cellMeasurer_.get());
}

void TExtStringGrid::DrawPictureGraphic(QPainter& painter, int real, int row, const TRect& r, TRect place,
                                        const TCellGraphic& g, const TCellDrawColors& colors) {
  // Full alignment stretches the place to the cell's edges on that axis. The kinds drawn at a
  // point rather than into the target rectangle only move to that edge and keep their size.
  if (g.CellHAlign == haFull) {
    place.Left = r.Left;
    place.Right = r.Right;
  }
  if (g.CellVAlign == vaFull) {
    place.Top = r.Top;
    place.Bottom = r.Bottom;
  }
  const QPoint at(place.Left, place.Top);
  const QRect target(place.Left, place.Top, place.Width(), place.Height());
  // An index outside the list draws nothing, which matters for ctDataImage, where the index comes
  // from the cell's own value.
  auto listImage = [&](int index, const QPoint& p) {
    if (!GridImages || index < 0 || index >= GridImages->Count()) return;
    painter.drawPixmap(p, GridImages->Images[static_cast<std::size_t>(index)]);
  };
  painter.save();
  // Intersecting keeps the clip the caller has set. The cases below leave by break, not return, so
  // that the restore at the end is reached.
  painter.setClipRect(QRect(r.Left, r.Top, r.Width(), r.Height()), Qt::IntersectClip);
  switch (g.CellType) {
    case ctBitmap: {
      const QImage* image = ImageOf(g.CellBitmap);
      if (!image) break;
      if (!g.CellTransparent) {
        painter.drawImage(at, *image);
        break;
      }
      // The bitmap's key colour (its pixel (0, 0)) shows the cell's background.
      const bool selected = ((colors.State & gdSelected) ||
                             ((Options & goRowSelect) && GetRowSelect(row) && real >= FixedCols())) &&
                            !(colors.State & gdFocused);
      // A selected cell that also has the focus keeps its brush colour, as does one whose
      // selection colour is clNone.
      const TColor back = selected && SelectionColor != clNone ? SelectionColor : colors.Brush.Color;
      DrawBitmapTransparent(painter, *image, Q(back), place);
      break;
    }
    case ctIcon:
      if (const QImage* image = ImageOf(g.CellIcon)) painter.drawImage(at, *image);
      break;
    case ctImageList: listImage(g.CellIndex, at); break;
    // The cell's number is offset by CellIndex: a value of 3 with a CellIndex of 2 draws image 5.
    case ctDataImage: listImage(GetInt(real, row) + g.CellIndex, at); break;
    case ctImages:
      if (GridImages && g.ImageIndices) {
        const TGridSize step = GridImages->ImageSize();
        QPoint p = at;
        for (int i = 0; i < g.ImageIndices->Count(); ++i) {
          listImage(g.ImageIndices->Items(i), p);
          // CellBoolean lays the images out from left to right, otherwise from top to bottom. An
          // index that draws nothing still takes its step and leaves a gap.
          if (g.CellBoolean) {
            p.rx() += step.Width;
          } else {
            p.ry() += step.Height;
          }
        }
      }
      break;
    case ctPicture:
      if (const QImage* image = ImageOf(g.CellBitmap)) {
        // For a picture a nonzero angle is a flag to scale the image into the target; no rotation
        // takes place.
        if (g.CellAngle != 0) {
          painter.drawImage(target, *image);
        } else {
          painter.drawImage(at, *image);
        }
      }
      break;
    case ctFilePicture:
      if (const auto* file = static_cast<const TFilePicture*>(g.CellBitmap.get())) file->Draw(painter, target);
      break;
    default: break;
  }
  painter.restore();
}

}  // namespace tarv::grid
