// The spacing box after an open, and the switch protocols written and read back:
// every electrode comes back at its position and whole numbers stay whole, with
// relief or without, for spacings that are not whole metres too.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "files/load_steps.h"
#include "files/switch_protocol_files.h"
#include "files_fixture.h"

namespace tarv {
namespace {

using SwitchRoundTrip = testing::FilesTest;
using testing::Field;

// `count` electrodes at origin + step k, numbered first + k, the elevation of a hill
// when `relief` is set.
elecarray SteppedCable(int count, double step, double origin, double first, bool relief) {
  elecarray e;
  for (int k = 0; k < count; ++k) {
    elecrec r;
    r.x = origin + step * k;
    r.elevation = relief ? 3 * std::sin(k * 0.4) + 0.02 * k * k : 0;
    r.label = first + k;
    r.inProfile = 1;
    e.push_back(r);
  }
  return e;
}

// Dipole-dipole rows over the cable, all selected for measuring.
MeasurementTable DipoleRows(int count) {
  MeasurementTable rows;
  for (int a = 0; a + 3 < count; a += 2) {
    MeasurementRow r = testing::Quad(a, a + 1, a + 2, a + 3);
    r[col::Selected] = 1;
    rows.push_back(r);
  }
  return rows;
}

void ExpectSamePlaces(const elecarray& read, const elecarray& written) {
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t k = 0; k < read.size(); ++k) {
    EXPECT_NEAR(read[k].x, written[k].x, 1e-9) << "electrode " << k;
    EXPECT_EQ(read[k].label, written[k].label) << "electrode " << k;
    EXPECT_EQ(read[k].label, std::round(read[k].label)) << "a whole number stays whole";
  }
}

TEST(SpacingText, FewestDigitsThatGiveTheStepBack) {
  struct Case {
    double spacing;
    const char* text;
  } cases[] = {{5, "5"},          {0.25, "0.25"},     {2.5, "2.5"},    {0.1 + 0.2, "0.3"},
               {1.0 / 3, "0.333333"}, {5.003238951, "5.00324"}, {125000, "125000"}};
  for (const Case& c : cases) EXPECT_EQ(SpacingText(c.spacing), c.text) << c.spacing;
}

// A project whose electrodes carry relief: the box holds the horizontal step, and
// the RUD protocol written and read back puts every electrode where it was.
TEST_F(SwitchRoundTrip, RudProtocolOfAProjectWithRelief) {
  struct Case {
    double step;
    const char* box;
  } cases[] = {{5, "5"}, {0.25, "0.25"}, {2.5, "2.5"}, {1.5, "1.5"}, {0.1, "0.1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    for (bool relief : {true, false}) {
      SCOPED_TRACE(relief ? "relief" : "flat");
      SetMode(kSwitchRudMn);
      model = SurveyModel();
      model.Electrodes = SteppedCable(28, c.step, 0, 0, relief);
      model.Measurements = DipoleRows(28);
      model.Profiles.push_back(apr());
      for (int k = 0; k < 28; ++k) model.Profiles[0].electrodes.push_back(k);
      FileContext ctx = Context();
      ASSERT_TRUE(SaveCommand(ctx, dir / "relief.qkp", 1).done);
      controls.spacingText = "1";
      const FileCommandResult opened = OpenCommand(ctx, dir / "relief.qkp", 1);
      ASSERT_TRUE(opened.done) << opened.message;
      EXPECT_EQ(controls.spacingText, c.box);
      const elecarray written = model.Electrodes;

      ASSERT_TRUE(SaveCommand(ctx, dir / "relief.txt", 4).done);
      const FileCommandResult read = OpenCommand(ctx, dir / "relief.txt", 3);
      ASSERT_TRUE(read.done) << read.message;
      ExpectSamePlaces(model.Electrodes, written);
      EXPECT_EQ(model.Measurements.size(), DipoleRows(28).size());
      EXPECT_TRUE(prompt.Messages().empty());
    }
  }
}

// The ".swi" file carries the cable's own positions: any step, any origin.
TEST_F(SwitchRoundTrip, SwiProtocolKeepsEveryPosition) {
  struct Case {
    double step, origin;
    bool relief;
  } cases[] = {{5, 0, true}, {0.25, 0, false}, {1.0 / 3, 0, false}, {2.5, 100.125, true}, {0.1, -7.3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    SetMode(kSwitchZude64);
    model = SurveyModel();
    model.Electrodes = SteppedCable(20, c.step, c.origin, 1, c.relief);
    for (elecrec& e : model.Electrodes) e.elevation = 0;  // the file has no elevations
    model.Measurements = DipoleRows(20);
    const elecarray written = model.Electrodes;
    FileContext ctx = Context();
    ASSERT_TRUE(SaveCommand(ctx, dir / "cable.swi", 3).done);
    const FileCommandResult read = OpenCommand(ctx, dir / "cable.swi", 2);
    ASSERT_TRUE(read.done) << read.message;
    ExpectSamePlaces(model.Electrodes, written);
    EXPECT_EQ(controls.spacingText, SpacingText(std::fabs(written[1].x - written[0].x)));
    EXPECT_TRUE(prompt.Messages().empty());
  }
}

TEST_F(SwitchRoundTrip, SwiOfACableNumberedFromZeroWarnsWhenWritten) {
  SetMode(kSwitchZude64);
  model.Electrodes = SteppedCable(10, 5, 0, 0, false);
  model.Measurements = DipoleRows(10);
  model.Measurements.push_back(testing::Quad(4, 5, 0, 1));  // M numbered 0
  FileContext ctx = Context();
  ASSERT_TRUE(SaveCommand(ctx, dir / "zero.swi", 3).done) << "written as asked";
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_EQ(prompt.Messages()[0],
            "The ZUDe64 switch numbers the cable's electrodes 1, 2, 3 ... in their order, but electrode 1 has "
            "the number 0: the file written reads back on other electrodes or not at all");
  EXPECT_FALSE(OpenCommand(ctx, dir / "zero.swi", 2).done) << "what the warning foretold";
  prompt = ScriptedPrompt();

  // Numbered 1, 2, ...: no warning, and remote electrodes do not count.
  model.Electrodes = SteppedCable(10, 5, 0, 1, false);
  elecrec far;
  far.x = 300;
  far.label = 61;
  far.remote = 1;
  model.Electrodes.push_back(far);
  model.Measurements = DipoleRows(10);
  ASSERT_TRUE(SaveCommand(ctx, dir / "one.swi", 3).done);
  EXPECT_TRUE(prompt.Messages().empty());
  EXPECT_EQ(SwiNumberingWarning(model), std::nullopt);
}

}  // namespace
}  // namespace tarv
