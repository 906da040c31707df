/*
 * Renders a small grid into an image and checks by its pixels how check boxes and radio buttons
 * are drawn. A test picks a control style, sets the state of cell (1, 1), calls Render, and then
 * searches that cell's area for a glyph or counts the pixels of a colour. Editability is switched
 * through OnCanEditCell, as it changes the look too. Comparisons are exact, so the fixture sets
 * its palette, font and sizes itself.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <string>
#include <vector>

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
    // The current cell is moved away from (1, 1) so that its own marking does not mix with the
    // pixels being checked.
    g.MoveCurrentCell(2, 2);
  }

  QImage Render(const std::string& name) {
    g.show();
    // Pending layout and paint work from the changes just made has to run before the picture is
    // taken.
    QApplication::processEvents();
    QImage img = testing::Canvas(g.width(), g.height(), Qt::white);
    // DrawChildren alone leaves out the window background, so uncovered places keep the white of
    // the canvas.
    g.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    testing::SaveScreenshot(img, QString::fromStdString("grid_graphics_" + name));
    // A common format lets pixel values be compared directly with those of a glyph converted the
    // same way.
    return img.convertToFormat(QImage::Format_ARGB32);
  }

  // The cell's rectangle is shifted by the client origin, which turns it into coordinates of the
  // grid widget and so of the rendered image.
  QRect CellArea(int col, int row) const {
    const TRect r = g.CellRectEx(col, row);
    const QPoint o = g.ClientOrigin();
    return QRect(r.Left + o.x(), r.Top + o.y(), r.Width(), r.Height());
  }

  // Where every opaque pixel of the glyph (its bottom-left colour is transparent)
  // shows inside the area, top-left corners.
  static std::vector<QPoint> GlyphPlaces(const QImage& img, const QRect& area, QImage glyph) {
    std::vector<QPoint> places;
    glyph = glyph.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = glyph.pixel(0, glyph.height() - 1);
    // QRect's bottom is the last row inside, hence the + 1. A glyph 20 high in an area 28 high is
    // tried at 9 offsets, 0 to 8.
    for (int oy = area.top(); oy + glyph.height() <= area.bottom() + 1; ++oy) {
      for (int ox = area.left(); ox + glyph.width() <= area.right() + 1; ++ox) {
        // The flag also stops both inner loops at the first pixel that differs, which keeps the
        // search over many offsets short.
        bool all = true;
        for (int y = 0; y < glyph.height() && all; ++y) {
          for (int x = 0; x < glyph.width() && all; ++x) {
            const QRgb p = glyph.pixel(x, y);
            all = p == key || img.pixel(ox + x, oy + y) == p;
          }
        }
        if (all) places.emplace_back(ox - area.left(), oy - area.top());
      }
    }
    return places;
  }

  static bool ShowsGlyph(const QImage& img, const QRect& area, const QImage& glyph) {
    return !GlyphPlaces(img, area, glyph).empty();
  }

  static QImage Resource(const char* name) {
    return QImage(QStringLiteral(":/grid/%1.png").arg(QLatin1String(name)));
  }

  // Both edges of the rectangle are included, and a pixel counts only if its colour matches
  // exactly, so blended edge pixels are left out.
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
    // Adding the box again on the same cell sets its new state for this pass.
    g.AddCellCheckBox(1, 1, c.checked, false);
    g.OnCanEditCell = [&](TCanEditCellArgs& a) { a.CanEdit = c.editable; };
    const QImage img = Render(c.glyph);
    const QImage glyph = Resource(c.glyph);
    // The size check also catches a picture that did not load, since a null image has size 0 x 0.
    ASSERT_EQ(glyph.size(), QSize(20, 20)) << c.glyph;
    EXPECT_TRUE(ShowsGlyph(img, CellArea(1, 1), glyph)) << c.glyph;
    // Finding the right glyph is not enough: the other three must be absent, which also shows that
    // the pictures can be told apart.
    for (const Case& other : cases) {
      if (&other == &c) continue;
      EXPECT_FALSE(ShowsGlyph(img, CellArea(1, 1), Resource(other.glyph))) << c.glyph << " shows " << other.glyph;
    }
  }
}

TEST_F(CheckLookGrid, OwnGlyphsDrawTransparentlyAndNothingWithoutThem) {
  g.ControlLook.ControlStyle = csGlyph;
  // The area is cut by 1 pixel at the left and top and 2 at the right and bottom to leave out the
  // grid lines, hence the 3 in the expected count. A cell of 64 x 28 would give 61 x 25 white
  // pixels.
  EXPECT_EQ(CountColour(Render("glyph_none"), CellArea(1, 1).adjusted(1, 1, -2, -2), Qt::white),
            (CellArea(1, 1).width() - 3) * (CellArea(1, 1).height() - 3));

  // The ink fills rows and columns 2 to 5, a square of 4 x 4, which is where the 16 below comes
  // from.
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
    // No green may be left: the glyph's background has to let the cell show through.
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
    // The box is filled with the palette's Button colour when the cell can be edited and with Dark
    // when it cannot.
    const int face = CountColour(img, area, g.palette().color(c.editable ? QPalette::Button : QPalette::Dark));
    EXPECT_GT(face, 60) << c.checked << c.editable;
    // More than 8 red pixels count as a mark. The unchecked box and the grey mark of a refusing
    // cell have to stay at or below that.
    EXPECT_EQ(CountColour(img, area, Qt::red) > 8, c.red) << c.checked << c.editable;
  }
}

TEST_F(CheckLookGrid, RadioGroupsDrawEachButtonInTheirLook) {
  struct Case {
    TControlStyle style;
    bool horizontal;
    bool editable;
    const char* on;
    const char* off;
  };
  const Case cases[] = {
      {csWinXP, false, true, "ESGRAD05", "ESGRAD06"},
      {csWinXP, true, false, "ESGRAD07", "ESGRAD08"},
      {csQBX, false, true, "ESGRAD01", "ESGRAD02"},
      {csQBX, false, false, "ESGRAD03", "ESGRAD04"},
  };
  // The cell is enlarged so that three buttons with captions fit both side by side and one below
  // the other.
  g.SetColWidths(1, 150);
  g.SetRowHeights(1, 70);
  TCellGraphic& radio = g.CreateCellGraphic(1, 1);
  radio.CellType = ctRadio;
  radio.RadioTexts = {"one", "two", "three"};
  radio.CellIndex = -1;  // the button whose caption is the cell text
  g.SetCell(1, 1, "two");
  for (const Case& c : cases) {
    // CellBoolean set to true puts the buttons side by side, false puts them in a column.
    radio.CellBoolean = c.horizontal;
    g.ControlLook.ControlStyle = c.style;
    g.OnCanEditCell = [&](TCanEditCellArgs& a) { a.CanEdit = c.editable; };
    const QImage img = Render(std::string("radio_") + c.on);
    const QRect area = CellArea(1, 1);
    const std::vector<QPoint> on = GlyphPlaces(img, area, Resource(c.on));
    const std::vector<QPoint> off = GlyphPlaces(img, area, Resource(c.off));
    // One button is on and two are off. These are ASSERTs because the position checks below index
    // into the lists.
    ASSERT_EQ(on.size(), 1u) << c.on;
    ASSERT_EQ(off.size(), 2u) << c.off;
    // the second button sits between the other two
    if (c.horizontal) {
      EXPECT_EQ(on[0].y(), off[0].y());
      // The on button has to lie between the two others, whichever order the search found them in,
      // hence min and max.
      EXPECT_GT(on[0].x(), std::min(off[0].x(), off[1].x()));
      EXPECT_LT(on[0].x(), std::max(off[0].x(), off[1].x()));
    } else {
      EXPECT_EQ(on[0].x(), off[0].x());
      EXPECT_GT(on[0].y(), std::min(off[0].y(), off[1].y()));
      EXPECT_LT(on[0].y(), std::max(off[0].y(), off[1].y()));
    }
  }
  // The fourth style marks only the on button, in the look colour: the second line.
  g.ControlLook.ControlStyle = csFourthStyle;
  g.ControlLook.Color = clRed;
  radio.CellBoolean = false;
  const QImage img = Render("radio_fourth_style");
  const QRect area = CellArea(1, 1);
  // The height of a line is that of the caption font but at least 16, to leave room for the
  // button.
  const int lineHeight = std::max(16, QFontMetrics(g.GridFont(), g.viewport()).boundingRect("gh").height());
  // The strip covers the first lineHeight + 2 rows, with a line height of 16 rows 0 to 17. The
  // first button is off, so it holds no red.
  EXPECT_EQ(CountColour(img, area.adjusted(0, 0, 0, -(area.height() - lineHeight - 2)), Qt::red), 0);
  // This strip follows directly and is one line high, rows 18 to 33 in the same example. It holds
  // the button "two", whose mark must show.
  EXPECT_GT(CountColour(img, area.adjusted(0, lineHeight + 2, 0, -(area.height() - 2 * lineHeight - 2)), Qt::red),
            4);
}

}  // namespace
}  // namespace tarv::grid
