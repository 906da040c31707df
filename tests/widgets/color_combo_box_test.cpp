/*
 * Checks a combo box that lists colours by name and paints them as swatches. Its items are plain
 * texts until Loaded turns them into values and removes those it cannot read, so tests that
 * replace the items call Loaded again. Selecting from code stays silent, while a choice by the
 * user fires OnClick and then OnChange. The painting tests draw single items into an image through
 * Item, and the last test looks at the closed box on its form.
 */
#include "widgets/color_combo_box.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QTest>

#include "platform/color_names.h"
#include "platform/qt/qt_color.h"
#include "platform/qt/win_painter.h"
#include "support/qt_fixtures.h"

namespace tarv {
namespace {

using testing::FixedPalette;

QColor Q(TColor c) { return ToQColor(c, FixedPalette()); }

// The graph colour-scheme dialog's boxes: 41 wide, items 16 high, swatches only.
class ColorComboTest : public ::testing::Test {
 protected:
  ColorComboTest() {
    form_.setPalette(FixedPalette());
    form_.setFont(testing::FixedFont());
    auto* box = new TabcColorComboBox(&form_);
    box->setObjectName("abcColorComboBox1");
    box->setGeometry(10, 10, 41, 22);
    box->SetItemHeight(16);
    box->FillWithColorNames();
    // Must follow FillWithColorNames, because the values are worked out from the items present at
    // this point.
    box->Loaded();
    form_.resize(200, 100);
    form_.show();
  }
  TabcColorComboBox* Box() { return form_.findChild<TabcColorComboBox*>("abcColorComboBox1"); }
  // Paints one item into an image of exactly its size, without opening the list, so pixels can be
  // compared by position.
  QImage Item(TabcColorComboBox& box, int w, int index, bool selected) {
    QImage img = testing::Canvas(w, box.ItemHeight(), QColor(1, 2, 3));
    QPainter p(&img);
    p.setFont(testing::FixedFont());
    WinPainter wp(p, FixedPalette());
    box.PaintItem(wp, {0, 0, w, box.ItemHeight()}, index, selected);
    return img;
  }

  QWidget form_;
};

TEST_F(ColorComboTest, TheColourTableInItsOrder) {
  TabcColorComboBox& box = *Box();
  ASSERT_EQ(box.count(), 42);
  const std::vector<std::optional<TColor>> values = box.ColorValues();
  for (int i = 0; i < 42; ++i) {
    EXPECT_EQ(box.itemText(i).toStdString(), ColorIdents()[static_cast<std::size_t>(i)].Name);
    EXPECT_EQ(values[static_cast<std::size_t>(i)], ColorIdents()[static_cast<std::size_t>(i)].Value);
  }
  EXPECT_EQ(box.itemText(0), "clBlack");
  EXPECT_EQ(box.itemText(41), "clNone");
  EXPECT_FALSE(box.ShowText());
  EXPECT_EQ(box.Color(), clBtnFace);
  EXPECT_EQ(box.DropDownCount(), 8);
}

TEST_F(ColorComboTest, UnreadableItemsAreDeletedAtLoad) {
  TabcColorComboBox& box = *Box();
  // A colour name and a decimal number with spaces around it can be read; "abc" and the negative
  // "-30" cannot. The kept " 255 " retains its spaces as text and has the value 0x0000FF, the same
  // as clRed.
  box.SetItems({"clRed", " 255 ", "abc", "-30", "clNone"});
  // Until loading ends the items have no values.
  EXPECT_EQ(box.ColorValues(), (std::vector<std::optional<TColor>>(5, std::nullopt)));
  // Selects clNone at index 4. Two items before it are deleted during loading, so the selection
  // has to move to index 2.
  box.setCurrentIndex(4);
  box.Loaded();
  EXPECT_EQ(box.Items(), (StringList{"clRed", " 255 ", "clNone"}));
  EXPECT_EQ(box.ColorValues(), (std::vector<std::optional<TColor>>{0x0000FF, 0x0000FF, clNone}));
  // The selection stays on its item.
  EXPECT_EQ(box.currentIndex(), 2);
  box.setCurrentIndex(1);
  box.SetItems({"x", "clLime"});
  box.Loaded();
  // The item selected earlier is gone with the old list, and the remaining clLime is not selected
  // in its place.
  EXPECT_EQ(box.currentIndex(), -1);
  EXPECT_EQ(box.Items(), StringList{"clLime"});
}

TEST_F(ColorComboTest, SelectColorFiresNothing) {
  TabcColorComboBox& box = *Box();
  int changes = 0;
  int clicks = 0;
  box.SetOnChange([&](QObject*) { ++changes; });
  box.SetOnClick([&](QObject*) { ++clicks; });
  struct Case {
    TColor color;
    int index;
    TColor selected;
  };
  // A colour that is not in the list gives index -1 and the selected colour 0. That is also the
  // value of black, so the index is what tells the two apart.
  const Case cases[] = {
      {clNone, 41, clNone},   {clRed, 9, clRed}, {clBtnFace, 31, clBtnFace},
      {0x123456, -1, 0},      {clBlack, 0, clBlack},
      {clDefault, -1, 0},     // not in the table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color);
    box.SelectColor(c.color);
    EXPECT_EQ(box.currentIndex(), c.index);
    EXPECT_EQ(box.GetSelectedColor(), c.selected);
  }
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ColorComboTest, TheUsersChoiceFiresOnClickAndOnChange) {
  TabcColorComboBox& box = *Box();
  std::vector<std::string> log;
  box.SetOnClick([&](QObject* s) {
    EXPECT_EQ(s, &box);
    log.push_back("click");
  });
  box.SetOnChange([&](QObject* s) {
    EXPECT_EQ(s, &box);
    // The handler reads the selection itself, which shows that the new colour is in place before
    // the event fires: clLime is 255 * 256 = 65280.
    log.push_back("change " + std::to_string(static_cast<TColor>(qobject_cast<TabcColorComboBox*>(s)->GetSelectedColor())));
  });
  int drops = 0;
  box.SetOnDropDown([&](QObject*) { ++drops; });
  box.SelectColor(clRed);
  box.setFocus();
  // clRed is item 9 and the key moves to the item after it, clLime. The SelectColor call before it
  // leaves the log empty.
  QTest::keyClick(&box, Qt::Key_Down);
  EXPECT_EQ(box.GetSelectedColor(), clLime);
  EXPECT_EQ(log, (std::vector<std::string>{"click", "change 65280"}));
  box.showPopup();
  EXPECT_EQ(drops, 1);
  box.hidePopup();
}

TEST_F(ColorComboTest, SwatchItems) {
  TabcColorComboBox& box = *Box();
  const QPalette pal = FixedPalette();
  const std::map<char, QColor> legend{{'F', pal.color(QPalette::Button)}, {'L', pal.color(QPalette::Light)},
                                      {'D', pal.color(QPalette::Dark)},   {'r', Q(clRed)},
                                      {'s', pal.color(QPalette::Highlight)}};
  // At height 8 an item is small enough to be compared as a picture, with one letter for each
  // pixel.
  box.SetItemHeight(8);
  // Without text: face, a raised frame 2 pixels in, the colour; no selection mark.
  const std::vector<std::string> swatch{"FFFFFFFFFF", "FFFFFFFFFF", "FFLLLLLDFF", "FFLrrrrDFF", "FFLrrrrDFF",
                                        "FFDDDDDDFF", "FFFFFFFFFF", "FFFFFFFFFF"};
  EXPECT_EQ(testing::Picture(Item(box, 10, 9, false), legend), swatch);
  EXPECT_EQ(testing::Picture(Item(box, 10, 9, true), legend), swatch);

  // With text: the swatch 2 x ItemHeight wide, then the text on the selection colour.
  box.SetShowText(true);
  // The swatch takes 2 * 8 = 16 pixels, so the text area runs from x = 16 to 59. The highlight
  // covers that part, and the swatch keeps its own colours.
  const QImage img = Item(box, 60, 9, true);
  testing::SaveScreenshot(img, "color_combo_item");
  EXPECT_EQ(testing::Picture(img.copy(0, 0, 16, 8), legend)[3], "FFLrrrrrrrrrrDFF");
  EXPECT_EQ(img.pixelColor(16, 0), pal.color(QPalette::Highlight));
  EXPECT_EQ(img.pixelColor(59, 7), pal.color(QPalette::Highlight));
  // A non-empty ink box means that something other than the background was drawn there, without
  // tying the test to the shapes of the letters.
  EXPECT_NE(testing::InkBox(img.copy(16, 0, 44, 8), pal.color(QPalette::Highlight)), QRect());
  const QImage plain = Item(box, 60, 9, false);
  EXPECT_EQ(plain.pixelColor(16, 0), pal.color(QPalette::Base));
}

TEST_F(ColorComboTest, TheClosedBoxShowsTheSelectedSwatch) {
  TabcColorComboBox& box = *Box();
  box.SelectColor(clRed);
  const QImage img = form_.grab(box.geometry()).toImage();
  testing::SaveScreenshot(img, "color_combo_closed");
  int red = 0;
  for (int y = 0; y < img.height(); ++y) {
    // Each comparison adds 1 for a pixel of exactly the selected red. The check below asks for a
    // minimum, so the swatch's exact size stays open.
    for (int x = 0; x < img.width(); ++x) red += img.pixelColor(x, y) == Q(clRed);
  }
  EXPECT_GT(red, 20);
}

}  // namespace
}  // namespace tarv
