/*
 * Sets up picture graphics in single cells, renders the whole grid to an image and checks where
 * the picture's colour ends up. Each test fills in a cell graphic, paints through Shot, then asks
 * Box for the extent of one colour inside the cell's Area, with coordinates counted from the
 * cell's corner. The size the grid reports and the pixels it paints are checked apart, because a
 * stretched picture reports more than it covers.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "grid/ext_string_grid.h"
#include "grid/html_canvas.h"
#include "grid/html_pictures.h"
#include "platform/qt/qt_color.h"
#include "painted_grid.h"
#include "support/qt_fixtures.h"

namespace tarv::grid {
namespace {

const QColor kPictureRed(255, 0, 0);
const QColor kPictureGreen(0, 255, 0);
const QColor kPictureBlue(0, 0, 255);

QImage Filled(int w, int h, const QColor& c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

// A 4 x 4 grid of 80 x 30 cells on white.
class PictureCells : public fixtures::PaintedGrid {
 protected:
  PictureCells() : PaintedGrid(400, 200, "cell_pictures_") {
    for (int c = 0; c < 4; ++c) g.SetColWidths(c, 80);
    ParkCurrentCell();
  }

  // Icons go to CellIcon and every other type to CellBitmap. The returned reference is the graphic
  // in the grid, so a test can still change its alignment, mode or transparency before painting.
  TCellGraphic& Picture(int col, int row, TCellType type, const QImage& image) {
    TCellGraphic& gr = g.CreateCellGraphic(col, row);
    gr.CellType = type;
    (type == ctIcon ? gr.CellIcon : gr.CellBitmap) = std::make_shared<QImage>(image);
    return gr;
  }
};

TEST_F(PictureCells, BitmapsAndIconsArePlacedByTheirAlignment) {
  struct Case {
    TCellType type;
    TCellHAlign h;
    TCellVAlign v;
    QRect expected;  // within the 80 x 30 cell
  };
  // Aligned to an edge, a picture keeps one pixel free: the right and bottom case starts at x = 80
  // - 1 - 6 = 73 and y = 30 - 1 - 4 = 25. Under the text there is no such gap below, so y is 30 -
  // 4 = 26.
  const Case cases[] = {
      {ctBitmap, haLeft, vaTop, QRect(1, 1, 6, 4)},
      {ctBitmap, haRight, vaBottom, QRect(80 - 1 - 6, 30 - 1 - 4, 6, 4)},
      {ctIcon, haCenter, vaCenter, QRect((80 - 6) / 2, (30 - 4) / 2, 6, 4)},
      {ctIcon, haLeft, vaUnderText, QRect(1, 30 - 4, 6, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.h) * 10 + static_cast<int>(c.v));
    g.RemoveCellGraphic(1, 1);
    TCellGraphic& gr = Picture(1, 1, c.type, Filled(6, 4, kPictureRed));
    gr.CellHAlign = c.h;
    gr.CellVAlign = c.v;
    EXPECT_EQ(g.GetCellGraphicSize(1, 1), (TGridSize{6, 4}));
    const QImage shot = Shot("placed");
    EXPECT_EQ(Box(shot, Area(1, 1), kPictureRed), c.expected);
  }
}

TEST_F(PictureCells, TransparentBitmapShowsTheCellColourForItsKeyColour) {
  // Green is the key colour (pixel (0, 0)); the red middle stays.
  QImage bitmap = Filled(8, 8, kPictureGreen);
  for (int y = 2; y < 6; ++y) {
    for (int x = 2; x < 6; ++x) bitmap.setPixelColor(x, y, kPictureRed);
  }
  // The order matters: the last pass leaves a transparent graphic in the cell, and the selection
  // check after the loop paints that same graphic again.
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent);
    g.RemoveCellGraphic(1, 1);
    Picture(1, 1, ctBitmap, bitmap).CellTransparent = transparent;
    const QImage shot = Shot("transparent");
    const QRect area = Area(1, 1);
    // The red square covers 2 to 5 both ways, so it measures 4 x 4 whether or not the green frame
    // around it is painted.
    EXPECT_EQ(Box(shot, area, kPictureRed).size(), QSize(4, 4));
    EXPECT_EQ(Box(shot, area, kPictureGreen).isEmpty(), transparent);
  }
  // A selected cell's key colour becomes the selection colour.
  g.SelectionColor = ToTColor(kPictureBlue);
  g.Selection = {1, 1, 2, 1};
  const QImage shot = Shot("transparent_selected");
  const QRect inCell = Area(1, 1);
  const QRect blue = Box(shot, inCell, kPictureBlue);
  EXPECT_TRUE(Box(shot, inCell, kPictureGreen).isEmpty());
  EXPECT_FALSE(blue.isEmpty());
}

TEST_F(PictureCells, PicturesAreDrawnAtTheirSizeOrStretchedByTheirMode) {
  struct Case {
    int mode;  // CellAngle: 0 keeps the size, 1 stretches to the cell
    QSize size;
    QSize drawn;  // placed 1 pixel in from the cell's top-left
  };
  // In mode 1 the reported size is the full 80 x 30 cell, but painting starts at (1, 1) and stays
  // inside the cell, which leaves 79 x 29.
  const Case cases[] = {{0, QSize(10, 6), QSize(10, 6)}, {1, QSize(80, 30), QSize(79, 29)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    g.RemoveCellGraphic(1, 1);
    TCellGraphic& gr = Picture(1, 1, ctPicture, Filled(10, 6, kPictureRed));
    gr.CellAngle = c.mode;
    const TGridSize size = g.GetCellGraphicSize(1, 1);
    EXPECT_EQ(QSize(size.Width, size.Height), c.size);
    EXPECT_EQ(Box(Shot("picture"), Area(1, 1), kPictureRed), QRect(QPoint(1, 1), c.drawn));
  }
}

TEST_F(PictureCells, FilePictureIsStretchedIntoItsPlaceAndGoneFilesDrawNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("dot.png");
  ASSERT_TRUE(Filled(5, 5, kPictureRed).save(path, "PNG"));
  auto file = std::make_shared<TFilePicture>();
  file->SetFilename(path.toStdString());
  TCellGraphic& gr = g.CreateCellGraphic(1, 1);
  gr.CellType = ctFilePicture;
  gr.CellBitmap = file;
  gr.CellAngle = 1;  // stretched to the cell
  EXPECT_EQ(g.GetCellGraphicSize(1, 1), (TGridSize{80, 30}));
  const QRect area = Area(1, 1);
  EXPECT_EQ(Box(Shot("file_picture"), area, kPictureRed), QRect(1, 1, 79, 29));

  // Changing the mode on the live graphic is enough: the next size comes from the file's own 5 x 5
  // image instead of the cell.
  gr.CellAngle = 0;
  EXPECT_EQ(g.GetCellGraphicSize(1, 1), (TGridSize{5, 5}));
  EXPECT_EQ(Box(Shot("file_picture_own_size"), area, kPictureRed).size(), QSize(5, 5));

  // The picture has already been painted twice from this file, so an empty result shows that an
  // earlier load is not painted in its place.
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_TRUE(Box(Shot("file_picture_gone"), area, kPictureRed).isEmpty());
}

TEST_F(PictureCells, ImageListCellsDrawTheirIndexAndSkipMissingImages) {
  HtmlImageList images;
  images.Size = {8, 8};
  for (const QColor& c : {kPictureRed, kPictureGreen, kPictureBlue}) {
    QPixmap p(8, 8);
    p.fill(c);
    images.Images.push_back(p);
  }
  g.GridImages = &images;
  TCellGraphic& list = g.CreateCellGraphic(1, 1);
  list.CellType = ctImageList;
  list.CellIndex = 1;
  // Data images count from CellIndex by the cell's number.
  g.SetCell(2, 1, "1");
  TCellGraphic& data = g.CreateCellGraphic(2, 1);
  data.CellType = ctDataImage;
  // CellIndex 1 plus the cell's number 1 gives image 2, the blue one.
  data.CellIndex = 1;
  g.SetCell(2, 2, "5");
  g.CreateCellGraphic(2, 2).CellType = ctDataImage;
  TCellGraphic& row = g.CreateCellGraphic(1, 2);
  row.CellType = ctImages;
  row.CellBoolean = true;  // side by side
  row.ImageIndices = std::make_unique<TIntList>(1, 2);
  for (int i : {2, 7, 0}) row.ImageIndices->Add(i);

  EXPECT_EQ(g.GetCellGraphicSize(1, 1), (TGridSize{8, 8}));
  const QImage shot = Shot("image_list");
  EXPECT_EQ(Box(shot, Area(1, 1), kPictureGreen), QRect(1, 1, 8, 8));
  EXPECT_EQ(Box(shot, Area(2, 1), kPictureBlue), QRect(1, 1, 8, 8));
  EXPECT_TRUE(Box(shot, Area(2, 2), kPictureRed).isEmpty());
  EXPECT_TRUE(Box(shot, Area(2, 2), kPictureBlue).isEmpty());
  // Index 7 is beyond the list: its place stays empty.
  EXPECT_EQ(Box(shot, Area(1, 2), kPictureBlue), QRect(1, 1, 8, 8));
  // Each place is 8 pixels wide, so the third image starts at 1 + 2 * 8 = 17 even though the
  // second drew nothing.
  EXPECT_EQ(Box(shot, Area(1, 2), kPictureRed), QRect(17, 1, 8, 8));
  // The grid belongs to the fixture and outlives this test body, while the image list is a local,
  // so the pointer is cleared before the list is destroyed.
  g.GridImages = nullptr;
}

}  // namespace
}  // namespace tarv::grid
