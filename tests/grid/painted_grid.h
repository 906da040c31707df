#pragma once
// A shown 4 x 4 grid on white, rendered to an image for pixel checks of its cells.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <string>
#include <utility>

#include "grid/ext_string_grid.h"
#include "support/qt_fixtures.h"

namespace tarv::grid::fixtures {

// 4 columns and 4 rows of 30 pixels; the current cell sits in the corner so that
// its focus frame stays out of the cells under test.
class PaintedGrid : public ::testing::Test {
 protected:
  PaintedGrid(int width, int height, std::string shotPrefix) : prefix(std::move(shotPrefix)) {
    g.setPalette(testing::FixedPalette());
    g.setFont(testing::FixedFont());
    g.resize(width, height);
    g.SetColCount(4);
    g.SetRowCount(4);
    g.SetDefaultRowHeight(30);
  }

  // Called by the derived fixture once the column widths are final.
  void ParkCurrentCell() { g.MoveCurrentCell(3, 3); }

  QImage Shot(const std::string& name) {
    g.show();
    QApplication::processEvents();
    QImage img = testing::Canvas(g.width(), g.height(), Qt::white);
    g.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    testing::SaveScreenshot(img, QString::fromStdString(prefix + name));
    return img.convertToFormat(QImage::Format_ARGB32);
  }

  // The cell's rectangle in widget pixels, header cells included.
  QRect Area(int col, int row) const {
    if (row == 0) {
      // Row 0 lies in the column header, above row 1.
      const QRect below = Area(col, 1);
      return QRect(below.left(), below.top() - g.RowHeights(0), below.width(), g.RowHeights(0));
    }
    if (col == 0) {
      // Column 0 lies in the row header, left of column 1.
      const QRect next = Area(1, row);
      return QRect(next.left() - g.ColWidths(0), next.top(), g.ColWidths(0), next.height());
    }
    const TRect r = g.CellRectEx(col, row);
    const QPoint o = g.ClientOrigin();
    return QRect(r.Left + o.x(), r.Top + o.y(), r.Width(), r.Height());
  }

  // How many pixels of colour c lie inside r.
  static int Count(const QImage& img, const QRect& r, const QColor& c) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) n += img.pixelColor(x, y) == c ? 1 : 0;
    }
    return n;
  }

  // The bounding box of colour c inside area, relative to its top-left.
  static QRect Box(const QImage& img, const QRect& area, const QColor& c) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (img.pixelColor(x, y) == c) box |= QRect(x - area.left(), y - area.top(), 1, 1);
      }
    }
    return box;
  }

  TExtStringGrid g;
  std::string prefix;
};

}  // namespace tarv::grid::fixtures
