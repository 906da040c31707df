// All components of this folder on one form, saved as a screenshot to look at.
#include <gtest/gtest.h>

#include <QLabel>

#include "support/qt_fixtures.h"
#include "widgets/edge_panel.h"
#include "widgets/scroll_box.h"
#include "widgets/super_label.h"

namespace tarv {
namespace {

TEST(Gallery, ComponentsOnAForm) {
  QWidget form;
  form.setPalette(testing::FixedPalette());
  form.setAutoFillBackground(true);
  form.resize(420, 260);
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
    panel->setGeometry(180 + (i % 2) * 118, 8 + (i / 2) * 50, 110, 41);
    panel->SetBevelEdges(edges[i]);
    panel->SetBevelInner(i == 0 ? bvLowered : bvNone);
    panel->SetBorderWidth(i == 0 ? 2 : 0);
    panel->SetCaption(QString("Edges %1").arg(edges[i]));
  }
  auto* box = new TabcCustomScrollBox(&form);
  box->setGeometry(180, 110, 228, 140);
  auto* content = new QLabel("Scrolled content");
  content->resize(600, 400);
  box->setWidget(content);
  form.show();

  const QImage shot = form.grab().toImage();
  testing::SaveScreenshot(shot, "gallery");
  const QPalette pal = testing::FixedPalette();
  EXPECT_EQ(shot.pixelColor(8 + 1, 8 + 1), pal.color(QPalette::Light));  // etched label frame
  EXPECT_EQ(shot.pixelColor(8, 8), pal.color(QPalette::Dark));
  EXPECT_EQ(shot.pixelColor(180, 8), pal.color(QPalette::Light));        // raised panel
  EXPECT_EQ(shot.pixelColor(180, 110), pal.color(QPalette::Dark));       // sunken box edge
  EXPECT_EQ(shot.pixelColor(181, 111), pal.color(QPalette::Shadow));
}

}  // namespace
}  // namespace tarv
