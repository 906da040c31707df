// The user's colour limits of the pseudosection belong to the parameter they were
// set on: chargeability does not take the limits set for resistivity, and
// resistivity gets its own back.
#include <gtest/gtest.h>

#include <QAction>

#include "app/app_services.h"
#include "app/main_window.h"
#include "display/qt/display_builder.h"
#include "display/qt/pseudo_section_2d.h"
#include "support/survey_48.h"
#include "support/temp_dir.h"
#include "survey_window.h"

namespace tarv {
namespace {

class SectionLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = testing::ShowMainWindow(dir_.path(), std::make_unique<ScriptedPrompt>(), 1280, 860);
    SurveyModel s = testing::Survey48();
    for (std::size_t i = 0; i < s.Measurements.size(); ++i) s.Measurements[i][col::Eta] = 1 + static_cast<double>(i % 7);
    testing::ShowSurvey(*form_, s);
    auto* services = dynamic_cast<AppServices*>(&form_->services());
    ASSERT_NE(services, nullptr);
    ASSERT_NE(services->display(), nullptr);
    data_ = &services->display()->Section().Data();
    services->FillIPWindowList();  // as an open does: chargeability is shown
    testing::ClickButton(*form_, "SpeedButton4");  // the pseudosection
  }
  void TearDown() override {
    form_.reset();
    RedirectSettingsFile({});
  }
  void Show(const char* parameterItem) {
    auto* item = form_->findChild<QAction*>(parameterItem);
    ASSERT_NE(item, nullptr) << parameterItem;
    item->trigger();
  }

  testing::TempDir dir_;
  std::unique_ptr<TForm1> form_;
  PseudoSectionData* data_ = nullptr;
};

TEST_F(SectionLimitsTest, LimitsStayWithTheirParameter) {
  Show("N80");  // apparent resistivity
  // As the settings dialog applies them.
  data_->FUseUserLimits = true;
  data_->FUserMin = 10;
  data_->FUserMax = 20;
  testing::ClickButton(*form_, "SpeedButton12");
  EXPECT_EQ(data_->FScaleMin, 10);
  EXPECT_EQ(data_->FScaleMax, 20);

  Show("N82");  // chargeability: its own range, 1 to 7
  EXPECT_FALSE(data_->FUseUserLimits);
  EXPECT_EQ(data_->FScaleMin, 1);
  EXPECT_EQ(data_->FScaleMax, 7);
  // Limits set here are chargeability's.
  data_->FUseUserLimits = true;
  data_->FUserMin = 2;
  data_->FUserMax = 3;
  testing::ClickButton(*form_, "SpeedButton12");
  EXPECT_EQ(data_->FScaleMax, 3);

  Show("N80");
  EXPECT_TRUE(data_->FUseUserLimits);
  EXPECT_EQ(data_->FScaleMin, 10);
  EXPECT_EQ(data_->FScaleMax, 20);
  Show("N82");
  EXPECT_EQ(data_->FScaleMin, 2);
  EXPECT_EQ(data_->FScaleMax, 3);
}

}  // namespace
}  // namespace tarv
