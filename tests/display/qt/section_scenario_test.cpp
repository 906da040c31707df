// A whole section on a survey-like layout: build, log colour scale, zoom, setup,
// node export, with screenshots to look at.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <algorithm>

#include "display/qt/pseudo_section_2d.h"
#include "display/qt/pseudo_setup_form.h"
#include "platform/file_chooser.h"
#include "platform/file_io.h"
#include "support/qt_fixtures.h"
#include "support/temp_dir.h"
#include "widgets/pic_button.h"

namespace tarv {
namespace {

// 48 electrodes 5 m apart, dipole-dipole with AB = MN = 5 m and n = 1..6: the
// plotted point lies midway between B and M at pseudo-depth 2.5 (n + 1). A block
// of 1000 ohm m sits under x 100..140 m from n = 3 down; elsewhere 100 ohm m.
int FillDipoleDipole(TPseudoSection2d& s) {
  s.Data().FNextNode = 1;
  int rows = 0;
  for (int n = 1; n <= 6; ++n) {
    for (int a = 0; a + n + 2 <= 47; ++a) {
      const double x = 5.0 * (a + 1) + 2.5 * n;
      const double value = (x >= 100 && x <= 140 && n >= 3) ? 1000 : 100;
      s.AddNode(false, x, 2.5 * (n + 1), value);
      ++rows;
    }
  }
  return rows;
}

TEST(SectionScenario, DipoleDipoleSectionFromBuildToExport) {
  testing::TempDir dir;
  ScriptedPrompt prompt;
  TPseudoSection2d section(nullptr, &prompt, "/nonexistent-dir/attrib.ini");
  section.resize(900, 400);
  section.setFont(testing::FixedFont());
  ASSERT_EQ(FillDipoleDipole(section), 255);
  section.Rebuild(true);
  section.BuildColorLevels();
  section.RefreshImage();
  ASSERT_FALSE(section.FImageTool->Picture().isNull());
  EXPECT_DOUBLE_EQ(section.Data().FScaleMin, 100);
  EXPECT_DOUBLE_EQ(section.Data().FScaleMax, 1000);
  QImage img = section.grab().toImage();
  testing::SaveScreenshot(img, "scenario_1_built");

  // The block shows in the upper band's colour inside the picture, the
  // background in the lowest one's.
  const auto colorAt = [&section](double x, double y) {
    const QImage shot = section.grab().toImage();
    const QRgb p = shot.pixel(section.BottomAxis().ValueToPixel(x),
                              section.LeftAxis().ValueToPixel(y));
    return static_cast<std::int32_t>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
  };
  EXPECT_EQ(colorAt(120, 14), section.Data().FFillColors.back());
  EXPECT_EQ(colorAt(40, 6), section.Data().FFillColors.front());

  // Log colour scale.
  section.PopupMenuClick(0);
  EXPECT_TRUE(section.Data().FLogScale);
  EXPECT_NEAR(section.Data().FLevels.back(), 1000, 1000 * 1e-9 + 200);
  testing::SaveScreenshot(section.grab().toImage(), "scenario_2_log_scale");

  // Zoom on the block.
  section.BottomAxis().SetMinMax(80, 160);
  section.RefreshImage();
  img = section.grab().toImage();
  testing::SaveScreenshot(img, "scenario_3_zoomed");
  EXPECT_LT(section.FImageTool->ImageRect.Left, section.PlotRect().left);
  EXPECT_EQ(colorAt(120, 14), section.Data().FFillColors.back());

  // Setup: ten levels on "Apply".
  TPseudosetupForm form;
  form.LoadPseudoSetup(section);
  form.findChild<QSpinBox*>("PSLevNum")->setValue(10);
  QTest::mouseClick(form.findChild<TabcPicBtn*>("abcPicBtn3"), Qt::LeftButton);
  EXPECT_EQ(section.Data().FLevels.size(), 10u);
  EXPECT_EQ(section.Data().FFillColors.size(), 11u);
  testing::SaveScreenshot(section.grab().toImage(), "scenario_4_ten_levels");

  // Node export.
  ScriptedFileChooser chooser;
  section.SetFileChooser(&chooser);
  chooser.AnswerFile((dir.path() / "section").string());
  section.PopupMenuClick(6);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(dir.path() / "section.dat", bytes).ok());
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 256);
  EXPECT_EQ(bytes.substr(0, 9), "X -Y  Z\r\n");
  EXPECT_TRUE(prompt.Messages().empty());
}

}  // namespace
}  // namespace tarv
