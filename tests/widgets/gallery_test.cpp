// All components of this folder on one form, saved as a screenshot to look at.
#include <gtest/gtest.h>

#include <QLabel>

#include "support/qt_fixtures.h"
#include "widgets/button_edit.h"
#include "widgets/color_button.h"
#include "widgets/color_combo_box.h"
#include "widgets/edge_panel.h"
#include "widgets/scroll_box.h"
#include "widgets/super_label.h"

namespace tarv {
namespace {

// The pixel checks at the end use positions worked out from the geometry given to each widget, so
// moving a widget here means moving its check too.
TEST(Gallery, ComponentsOnAForm) {
  QWidget form;
  form.setPalette(testing::FixedPalette());
  form.setAutoFillBackground(true);
  form.resize(420, 330);
  const char* captions[] = {"  Left margin", "  Style", "  Число уровней"};
  for (int i = 0; i < 3; ++i) {
    auto* label = new TabcSuperLabel(&form);
    label->setObjectName(QString("abcSuperLabel%1").arg(i + 1));
    label->setGeometry(8, 8 + 40 * i, 160, 33);
    label->SetBorderStyle(bsSingle);
    label->SetVerticalAlignment(vaCenter);
    label->SetCaption(captions[i]);
  }
  const TBevelEdges edges[] = {kAllBevelEdges, beLeft | beTop, beRight | beBottom, beTop};
  for (int i = 0; i < 4; ++i) {
    auto* panel = new TabcCustomEdgePanel(&form);
    // Fills a grid of two columns and two rows: i = 3 lands at x = 180 + 118 = 298 and y = 8 + 50
    // = 58.
    panel->setGeometry(180 + (i % 2) * 118, 8 + (i / 2) * 50, 110, 41);
    panel->SetBevelEdges(edges[i]);
    panel->SetBevelInner(i == 0 ? bvLowered : bvNone);
    panel->SetBorderWidth(i == 0 ? 2 : 0);
    panel->SetCaption(QString("Edges %1").arg(edges[i]));
  }
  auto* box = new TabcCustomScrollBox(&form);
  box->setGeometry(180, 110, 228, 140);
  auto* content = new QLabel("Scrolled content");
  // Larger than the 228 by 140 box in both directions, so there is something to scroll each way.
  content->resize(600, 400);
  box->setWidget(content);
  auto* colorButton = new TcbColorButton(&form);
  colorButton->setObjectName("cbColorButton1");
  colorButton->move(8, 130);
  colorButton->SetColor(RGBColor(0, 127, 127));
  auto* combo = new TabcColorComboBox(&form);
  combo->setObjectName("abcColorComboBox1");
  combo->setGeometry(60, 130, 41, 22);
  combo->FillWithColorNames();
  // Called by hand because the form is built in code. Both combo boxes keep the same order: fill
  // the names, call Loaded, then select a colour.
  combo->Loaded();
  combo->SelectColor(clNavy);
  auto* named = new TabcColorComboBox(&form);
  named->setObjectName("abcColorComboBox2");
  named->setGeometry(8, 160, 160, 22);
  named->SetShowText(true);
  named->FillWithColorNames();
  named->Loaded();
  named->SelectColor(clFuchsia);
  auto* edit = new TabcFileOpenEdit(&form);
  edit->setObjectName("abcFileOpenEdit1");
  edit->setGeometry(8, 190, 121, 21);
  edit->setText("levels.lvl");
  form.show();

  const QImage shot = form.grab().toImage();
  testing::SaveScreenshot(shot, "gallery");
  const QPalette pal = testing::FixedPalette();
  // The etched frame is two lines deep: dark on the label's corner at (8, 8) and light one pixel
  // further in.
  EXPECT_EQ(shot.pixelColor(8 + 1, 8 + 1), pal.color(QPalette::Light));  // etched label frame
  EXPECT_EQ(shot.pixelColor(8, 8), pal.color(QPalette::Dark));
  EXPECT_EQ(shot.pixelColor(180, 8), pal.color(QPalette::Light));        // raised panel
  // The sunken edge also has two rings, dark on the outside and the palette's Shadow colour just
  // within it.
  EXPECT_EQ(shot.pixelColor(180, 110), pal.color(QPalette::Dark));       // sunken box edge
  EXPECT_EQ(shot.pixelColor(181, 111), pal.color(QPalette::Shadow));
  // An offset of 7 and 6 pixels from the button's corner gets past its border and into the swatch.
  EXPECT_EQ(shot.pixelColor(8 + 7, 130 + 6), QColor(0, 127, 127));  // colour button swatch
  EXPECT_EQ(shot.pixelColor(8, 190), pal.color(QPalette::Dark));      // file-open edit border
}

}  // namespace
}  // namespace tarv
