/*
 * Works the setup dialog through its real widgets and checks what arrives in the section behind
 * it. Each fixture test starts from a section already built and drawn and a form loaded from it.
 * Edits stay in the widgets until the Apply button is clicked; then the section's fields, levels
 * and colours are read back. The level-file test builds its own section, because that edit is
 * shown only when the section was given an existing colour file.
 */
#include "display/qt/pseudo_setup_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "display/qt/pseudo_section_2d.h"
#include "support/language_guard.h"
#include "support/qt_fixtures.h"
#include "support/temp_dir.h"
#include "widgets/button_edit.h"
#include "widgets/color_button.h"
#include "widgets/pic_button.h"

namespace tarv {
namespace {

const std::filesystem::path kNoColors = "/nonexistent-dir/attrib.ini";

class Setup : public ::testing::Test {
 protected:
  // The order matters: nodes, rebuild, levels, picture, and the form last, so that its controls
  // are loaded from a finished section.
  Setup() : section(nullptr, nullptr, kNoColors) {
    section.resize(600, 400);
    // Values 20..170 on a 4 x 4 grid.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) section.AddNode(false, c * 10.0 + (r % 2), 1 + r * 2.0, 20 + 10 * (c + 4 * r));
    section.Rebuild(true);
    section.BuildColorLevels();
    section.RefreshImage();
    form.LoadPseudoSetup(section);
  }
  template <class T>
  T* Find(const char* name) {
    T* w = form.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void Apply() { QTest::mouseClick(Find<TabcPicBtn>("abcPicBtn3"), Qt::LeftButton); }
  void Limits(bool use, const char* min, const char* max) {
    Find<QCheckBox>("PSuseExternal")->setChecked(use);
    Find<QLineEdit>("PSExtMin")->setText(min);
    Find<QLineEdit>("PSExtMax")->setText(max);
  }
  // Constructed before the form, so the language is already set when the form makes its captions.
  testing::MessageLanguageScope english{kLanguageEnglish};  // the captions checked are the English
  TPseudoSection2d section;
  // Apply() changes the section without being handed it, so the form refers to the one it loaded;
  // declared after it, the form is destroyed first.
  TPseudosetupForm form;
};

TEST_F(Setup, WindowAndControlsAsDesigned) {
  EXPECT_EQ(form.size(), QSize(464, 316));
  EXPECT_TRUE(form.windowFlags() & Qt::Tool);
  EXPECT_EQ(Find<QSpinBox>("PSLevNum")->minimum(), 2);
  EXPECT_EQ(Find<QSpinBox>("PSLevNum")->maximum(), 100);
  EXPECT_EQ(Find<QSpinBox>("PSLeftval")->maximum(), 100);
  EXPECT_EQ(Find<QSpinBox>("PSLevNum")->value(), 15);
  EXPECT_EQ(Find<QSpinBox>("PSRightval")->value(), 70);
  EXPECT_EQ(Find<TcbColorButton>("PSMinContour")->Color(), section.Data().FFillMinColor);
  EXPECT_EQ(Find<TabcPicBtn>("abcPicBtn3")->text(), "Apply");
  // Without "attrib.ini" the level-file edit is hidden; the limit edits follow the tick.
  EXPECT_TRUE(Find<TabcFileOpenEdit>("abcFileOpenEdit1")->isHidden());
  EXPECT_FALSE(Find<QLineEdit>("PSExtMin")->isEnabled());
  QTest::mouseClick(Find<QCheckBox>("PSuseExternal"), Qt::LeftButton);
  EXPECT_TRUE(Find<QLineEdit>("PSExtMin")->isEnabled());
  form.resize(464, 316);
  testing::SaveScreenshot(form.grab().toImage(), "section_setup");
}

TEST_F(Setup, ApplyStoresTheControlsAndRedraws) {
  Find<QSpinBox>("PSLevNum")->setValue(5);
  Find<QSpinBox>("PSLeftval")->setValue(40);
  Find<QCheckBox>("PSLinesVisible")->setChecked(false);
  // Pure green reads the same whether red is the low or the high byte, so the checks below don't
  // depend on the byte order.
  Find<TcbColorButton>("PSMaxContour")->SetColor(0x00FF00);
  Apply();
  EXPECT_EQ(section.Data().FLevelCount, 5);
  EXPECT_EQ(section.Data().FLevels.size(), 5u);
  EXPECT_EQ(section.MarginLeft(), 40);
  EXPECT_FALSE(section.Data().FShowIsolines);
  EXPECT_EQ(section.Data().FFillMaxColor, 0x00FF00);
  EXPECT_EQ(section.Data().FFillColors.back(), 0x00FF00);
  EXPECT_FALSE(section.FImageTool->Picture().isNull());
}

// One bad limit rejects the pair: "abc" with 1000 gives 20..170, the range of the data, and not
// 20..1000.
TEST_F(Setup, UserLimitsAreTakenOrFallBackToTheDataRange) {
  struct Case {
    const char* name;
    bool log;
    const char *min, *max;
    double scaleMin, scaleMax;
    const char *shownMin, *shownMax;
  };
  const Case cases[] = {
      {"taken", false, "10", "1000", 10, 1000, "10", "1000"},
      {"comma", false, "12,5", "1000", 12.5, 1000, "12.5", "1000"},
      {"min above max", false, "1000", "10", 20, 170, "20", "170"},
      {"zero on a log scale", true, "0", "1000", 20, 170, "20", "170"},
      {"malformed", false, "abc", "1000", 20, 170, "20", "170"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one section, so the flag is set in every pass; otherwise the log case would
    // carry over into "malformed".
    section.Data().FLogScale = c.log;
    form.LoadPseudoSetup(section);
    Limits(true, c.min, c.max);
    Apply();
    EXPECT_DOUBLE_EQ(section.Data().FScaleMin, c.scaleMin);
    EXPECT_DOUBLE_EQ(section.Data().FScaleMax, c.scaleMax);
    // Apply also rewrites the edits with what was taken: "12,5" comes back as "12.5".
    EXPECT_EQ(Find<QLineEdit>("PSExtMin")->text(), c.shownMin);
    EXPECT_EQ(Find<QLineEdit>("PSExtMax")->text(), c.shownMax);
  }
}

TEST_F(Setup, CancelAfterApplyKeepsTheAppliedValues) {
  Find<QSpinBox>("PSLevNum")->setValue(7);
  Apply();
  Find<QSpinBox>("PSLevNum")->setValue(9);
  // A form that was never shown is invisible anyway, so without this the check after the click
  // would prove nothing.
  form.show();
  QTest::mouseClick(Find<TabcPicBtn>("abcPicBtn4"), Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(section.Data().FLevelCount, 7);
}

TEST(SetupLevelFile, ShownAndTakenWithNamedColours) {
  testing::TempDir dir;
  const auto colors = dir.Write("attrib.ini", "[Colors]\nred=255 0 0\n");
  TPseudoSection2d section(nullptr, nullptr, colors);
  TPseudosetupForm form;
  form.LoadPseudoSetup(section);
  auto* edit = form.findChild<TabcFileOpenEdit*>("abcFileOpenEdit1");
  ASSERT_NE(edit, nullptr);
  // The form is never shown here, so isVisible() would be false in any case; isHidden() tells
  // whether the edit itself was hidden.
  EXPECT_FALSE(edit->isHidden());
  edit->setText("levels.lvl");
  // This call alone stores the level file; no click on Apply is needed.
  form.abcFileOpenEdit1AfterExecute();
  EXPECT_EQ(section.Data().FLevelFile, "levels.lvl");
}

}  // namespace
}  // namespace tarv
