/*
 * Checks the status text that shows how many electrodes belong to the profile and how many
 * measurement rows are selected, each against its total. A helper builds models with known counts,
 * and the formatted text is compared whole, in Russian and in English. The language is either
 * passed explicitly or taken from the program's current setting.
 */
#include "model/status_line.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/messages.h"
#include "support/language_guard.h"

namespace tarv {
namespace {

// Marks electrodes 0, 2, 4 and so on, so inProfile can be at most half of electrodes, rounded up;
// a larger request would silently mark fewer. With 24 and 12, the marks end at index 22.
SurveyModel ModelWith(int electrodes, int inProfile, int rows, int selected) {
  SurveyModel model;
  model.Electrodes.resize(static_cast<std::size_t>(electrodes));
  // Profile members spread out, not only at the front.
  for (int i = 0, set = 0; i < electrodes && set < inProfile; i += 2, ++set) {
    model.Electrodes[static_cast<std::size_t>(i)].inProfile = 1;
  }
  model.Measurements.resize(static_cast<std::size_t>(rows));
  // Selected rows are filled from the end, so a count that stopped at the first unselected row
  // would come out wrong.
  for (int i = rows - 1, set = 0; i >= 0 && set < selected; --i, ++set) {
    model.Measurements[static_cast<std::size_t>(i)][col::Selected] = 1.0;
  }
  return model;
}

TEST(SelectionStatus, CountsInTheGivenLanguage) {
  struct Case {
    int electrodes, inProfile, rows, selected, language;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, "электроды : 0/0 измерения : 0/0"},
      {24, 12, 120, 40, 0, "электроды : 12/24 измерения : 40/120"},
      {24, 12, 120, 40, 1, "electrodes : 12/24 measurements : 40/120"},
      {3, 0, 1, 1, 1, "electrodes : 0/3 measurements : 1/1"},
  };
  for (const Case& c : cases) {
    const SurveyModel model = ModelWith(c.electrodes, c.inProfile, c.rows, c.selected);
    EXPECT_EQ(FormatSelectionStatus(model, c.language), c.text);
  }
}

TEST(SelectionStatus, FollowsTheProgramLanguage) {
  const SurveyModel model = ModelWith(24, 12, 120, 40);
  {
    const testing::MessageLanguageScope language(kLanguageRussian);
    EXPECT_EQ(FormatSelectionStatus(model), "электроды : 12/24 измерения : 40/120");
    // Switching the language between two calls on the same model shows that the setting is read at
    // each call.
    SetMessageLanguage(kLanguageEnglish);
    EXPECT_EQ(FormatSelectionStatus(model), "electrodes : 12/24 measurements : 40/120");
  }
  // An explicit language must be 0 or 1; another index throws instead of falling back to a
  // default.
  EXPECT_THROW(FormatSelectionStatus(model, 2), std::out_of_range);
}

// Only an exact 1 marks a row for measuring; a new row (MissingValue), 0 and other
// values do not, and any non-zero byte marks a profile member.
TEST(SelectionStatus, OnlyAnExactOneIsSelected) {
  SurveyModel model;
  model.Electrodes.resize(3);
  model.Electrodes[0].inProfile = 1;
  model.Electrodes[2].inProfile = 255;
  for (double v : {MissingValue, 0.0, 1.0, 2.0, 0.999999, -1.0, std::nan(""), 1.0}) {
    MeasurementRow r;
    r[col::Selected] = v;
    model.Measurements.push_back(r);
  }
  // Electrodes 0 and 2 count, the latter through 255; of the eight rows, the two holding exactly
  // 1.0 do.
  EXPECT_EQ(FormatSelectionStatus(model, 0), "электроды : 2/3 измерения : 2/8");
}

}  // namespace
}  // namespace tarv
