#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <string>

#include "grid/ext_string_grid.h"
#include "support/qt_fixtures.h"

namespace tarv::grid {
namespace {

// A grid of 3 x 3 with one check box in cell (1, 1), rendered on white.
class CheckLookGrid : public ::testing::Test {
 protected:
  CheckLookGrid() {
    g.setPalette(testing::FixedPalette());
    g.setFont(testing::FixedFont());
    g.resize(320, 200);
    g.SetColCount(3);
    g.SetRowCount(3);
    g.SetDefaultRowHeight(28);
    g.AddCellCheckBox(1, 1, true, false);
    g.MoveCurrentCell(2, 2);
  }

  QImage Render(const std::string& name) {
    g.show();
    QApplication::processEvents();
    QImage img = testing::Canvas(g.width(), g.height(), Qt::white);
    g.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    testing::SaveScreenshot(img, QString::fromStdString("grid_graphics_" + name));
    return img.convertToFormat(QImage::Format_ARGB32);
  }

  QRect CellArea(int col, int row) const {
    const TRect r = g.CellRectEx(col, row);
    const QPoint o = g.ClientOrigin();
    return QRect(r.Left + o.x(), r.Top + o.y(), r.Width(), r.Height());
  }

  // Whether every opaque pixel of the glyph (its bottom-left colour is transparent)
  // shows at one place inside the area.
  static bool ShowsGlyph(const QImage& img, const QRect& area, QImage glyph) {
    glyph = glyph.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = glyph.pixel(0, glyph.height() - 1);
    for (int oy = area.top(); oy + glyph.height() <= area.bottom() + 1; ++oy) {
      for (int ox = area.left(); ox + glyph.width() <= area.right() + 1; ++ox) {
        bool all = true;
        for (int y = 0; y < glyph.height() && all; ++y) {
          for (int x = 0; x < glyph.width() && all; ++x) {
            const QRgb p = glyph.pixel(x, y);
            all = p == key || img.pixel(ox + x, oy + y) == p;
          }
        }
        if (all) return true;
      }
    }
    return false;
  }

  static int CountColour(const QImage& img, const QRect& r, const QColor& c) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) n += img.pixelColor(x, y) == c ? 1 : 0;
    }
    return n;
  }

  TExtStringGrid g;
};

TEST_F(CheckLookGrid, QbxBoxesDrawTheirGlyphByStateAndEditability) {
  struct Case {
    bool checked;
    bool editable;
    const char* glyph;
  };
  const Case cases[] = {
      {true, true, "ESGCHK01"},
      {false, true, "ESGCHK02"},
      {true, false, "ESGCHK03"},
      {false, false, "ESGCHK04"},
  };
  g.ControlLook.ControlStyle = csQBX;
  for (const Case& c : cases) {
    g.AddCellCheckBox(1, 1, c.checked, false);
    g.OnCanEditCell = [&](TCanEditCellArgs& a) { a.CanEdit = c.editable; };
    const QImage img = Render(c.glyph);
    const QImage glyph(QStringLiteral(":/grid/%1.png").arg(QLatin1String(c.glyph)));
    ASSERT_EQ(glyph.size(), QSize(20, 20)) << c.glyph;
    EXPECT_TRUE(ShowsGlyph(img, CellArea(1, 1), glyph)) << c.glyph;
    for (const Case& other : cases) {
      if (&other == &c) continue;
      const QImage wrong(QStringLiteral(":/grid/%1.png").arg(QLatin1String(other.glyph)));
      EXPECT_FALSE(ShowsGlyph(img, CellArea(1, 1), wrong)) << c.glyph << " shows " << other.glyph;
    }
  }
}

TEST_F(CheckLookGrid, OwnGlyphsDrawTransparentlyAndNothingWithoutThem) {
  g.ControlLook.ControlStyle = csGlyph;
  EXPECT_EQ(CountColour(Render("glyph_none"), CellArea(1, 1).adjusted(1, 1, -2, -2), Qt::white),
            (CellArea(1, 1).width() - 3) * (CellArea(1, 1).height() - 3));

  auto make = [](QColor ink) {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(QColor(0, 255, 0));  // the bottom-left colour: transparent
    for (int y = 2; y < 6; ++y) {
      for (int x = 2; x < 6; ++x) img.setPixelColor(x, y, ink);
    }
    return img;
  };
  g.SetControlLookGlyph(TExtStringGrid::lgChecked, make(Qt::red));
  g.SetControlLookGlyph(TExtStringGrid::lgUnChecked, make(Qt::blue));
  for (bool checked : {true, false}) {
    g.AddCellCheckBox(1, 1, checked, false);
    const QImage img = Render(checked ? "glyph_checked" : "glyph_unchecked");
    const QRect area = CellArea(1, 1);
    EXPECT_EQ(CountColour(img, area, Qt::red), checked ? 16 : 0);
    EXPECT_EQ(CountColour(img, area, Qt::blue), checked ? 0 : 16);
    EXPECT_EQ(CountColour(img, area, QColor(0, 255, 0)), 0);
  }
}

TEST_F(CheckLookGrid, FourthStyleMarksCheckedBoxesInTheLookColour) {
  struct Case {
    bool checked;
    bool editable;
    bool red;  // a disabled mark is grey
  };
  const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  g.ControlLook.ControlStyle = csFourthStyle;
  g.ControlLook.Color = clRed;
  for (const Case& c : cases) {
    g.AddCellCheckBox(1, 1, c.checked, false);
    g.OnCanEditCell = [&](TCanEditCellArgs& a) { a.CanEdit = c.editable; };
    const QImage img = Render("fourth_style");
    const QRect area = CellArea(1, 1);
    const int face = CountColour(img, area, g.palette().color(c.editable ? QPalette::Button : QPalette::Dark));
    EXPECT_GT(face, 60) << c.checked << c.editable;
    EXPECT_EQ(CountColour(img, area, Qt::red) > 8, c.red) << c.checked << c.editable;
  }
}

}  // namespace
}  // namespace tarv::grid
