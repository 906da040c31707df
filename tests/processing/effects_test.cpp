/*
 * Checks the search for rows that stand off the typical curve of a profile. Rows are grouped by
 * curve and by position relative to the centre of their source (P) or receiver (C); medians over
 * the curves give a typical value per position, and each curve gets a factor that levels it. The
 * cutoff, in decades, then selects rows. Preparing comes first, since it writes the position
 * classes that tie rows to typical values. Small surveys check the steps by hand, and a dense
 * reference version is compared bit for bit on random and field-like data.
 */
#include "processing/effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <set>

#include "display/graph_grouping.h"
#include "fixtures.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "model/value_lists.h"
#include "support/survey_fixtures.h"

namespace tarv {
namespace {

using testing::SameBits;

using testing::LineSurvey;
using testing::Row;

constexpr double M = MissingValue;

// A line whose active profile has its centre at the origin, so keys are plain
// differences of abscissae.
SurveyModel EffectSurvey(int electrodes, int curves) {
  SurveyModel m = LineSurvey(electrodes);
  m.Profiles[0].endPos = 0;
  // The length of these lists sets how many curve groups exist; the reference search reads nothing
  // else from them, so the entries are mere filler.
  m.AbPairs.assign(static_cast<std::size_t>(curves), IndexPair{0, 0});
  m.MnPairs.assign(static_cast<std::size_t>(curves), IndexPair{0, 0});
  return m;
}

// A pole row on curve `curve` (source B = 2 + curve) at relative position `offset`.
MeasurementRow SourceRow(int curve, double offset, double ui) {
  // With A absent, the source centre is electrode B, which stands at 2 + curve. ReceiverX is set
  // by hand so that the key comes out as the offset: curve 3 with offset 2 has B at 5, the
  // receiver at 7 and key 2.
  MeasurementRow r = Row(-1, 2 + curve, 20, 21, ui);
  r[col::ReceiverX] = 2 + curve + offset;
  r[col::AbGroup] = curve;
  return r;
}

// Five curves of one shape at levels 1, 2, 4, 8 and 16 over positions 1..5, with
// two values raised: curve 0 at position 3 by 3.5, curve 4 at position 1 by 3.
MeasurementTable FiveCurves(double raise1 = 3.5, double raise2 = 3) {
  // Row index is 5 * curve + position - 1, so the raised values sit in rows 2 and 20. Passing 1
  // for both factors gives curves without outliers.
  MeasurementTable t;
  const double level[] = {1, 2, 4, 8, 16};
  for (int c = 0; c < 5; ++c) {
    for (int o = 1; o <= 5; ++o) {
      double ui = level[c] * 10 * o;
      if (c == 0 && o == 3) ui *= raise1;
      if (c == 4 && o == 1) ui *= raise2;
      t.push_back(SourceRow(c, o, ui));
    }
  }
  return t;
}

std::vector<std::size_t> SelectedRows(const MeasurementTable& t) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i][col::Selected] == 1) out.push_back(i);
  }
  return out;
}

TEST(MarkPEffect, SelectsValuesBeyondTheCutoff) {
  // 3.5 times the levelled typical value is 0.544 decades off, 3 times 0.477.
  struct Case {
    const char* answer;
    std::vector<std::size_t> selected;
  } cases[] = {
      {"0.5", {2}},
      {"0,5", {2}},
      {"0.4", {2, 20}},
      {"abc", {}},
  };
  // Row 2 traced: 1 * 30 * 3.5 = 105, levelled by factor 4 to 420, against a typical 120;
  // log10(420 / 120) = 0.544. Row 20: 16 * 10 * 3 = 480, levelled by 0.25 to 120, against 40;
  // log10(3) = 0.477. A decimal comma reads like a point, while text that is no number selects
  // nothing and is not a cancellation.
  for (const Case& c : cases) {
    SurveyModel m = EffectSurvey(30, 5);
    m.Measurements = FiveCurves();
    ScriptedPrompt prompt;
    prompt.AnswerInput(c.answer);
    const EffectResult r = MarkPEffect(m, 0, prompt);
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(SelectedRows(m.Measurements), c.selected) << c.answer;
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].text, Message(2) + ": ");
  }
}

// Answers an input box by accepting the text it was opened with.
class AcceptingPrompt : public Prompt {
 public:
  // Holds strings, not views, so the texts can be checked after the call that passed them has
  // returned.
  std::string caption, label, initial;
  int inputs = 0;
  void Message(std::string_view) override {}
  bool YesNo(std::string_view) override { return false; }
  std::optional<std::string> InputText(std::string_view c, std::string_view l,
                                       std::string_view i) override {
    ++inputs;
    caption = c;
    label = l;
    initial = i;
    return std::string(i);
  }
};

TEST(MarkPEffect, AcceptingTheOfferedCutoffMarksWithHalfADecade) {
  SurveyModel m = EffectSurvey(30, 5);
  m.Measurements = FiveCurves();
  AcceptingPrompt prompt;
  const EffectResult r = MarkPEffect(m, 0, prompt);
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(prompt.inputs, 1);
  EXPECT_EQ(prompt.caption, Message(2));
  EXPECT_EQ(prompt.label, "");
  EXPECT_EQ(prompt.initial, "0.5");
  // Half a decade is a factor of about 3.16, which separates the value raised 3.5 times from the
  // one raised 3 times.
  EXPECT_EQ(SelectedRows(m.Measurements), std::vector<std::size_t>{2});
}

TEST(MarkPEffect, TypicalCurveAndLevelFactors) {
  SurveyModel m = EffectSurvey(30, 5);
  m.Measurements = FiveCurves();
  // The typical curve falls on the middle curve of level 4, so it is 40 * position, and the
  // factors are 4 / level. The raised values do not shift it: position 3 holds 105, 60, 120, 240
  // and 480, whose median is still 120.
  const EffectSearch s = PrepareEffectSearch(m, EffectKind::P, 0);
  EXPECT_EQ(s.positionKeys, (arofdoubleM{1, 2, 3, 4, 5}));
  for (int o = 1; o <= 5; ++o)
    EXPECT_DOUBLE_EQ(s.typicalValues[static_cast<std::size_t>(o - 1)], 40.0 * o);
  const double factors[] = {4, 2, 1, 0.5, 0.25};
  for (std::size_t c = 0; c < 5; ++c) EXPECT_DOUBLE_EQ(s.levelFactors[c], factors[c]) << c;
  for (std::size_t i = 0; i < m.Measurements.size(); ++i) {
    EXPECT_EQ(m.Measurements[i][col::PositionClass], static_cast<double>(i % 5)) << i;
  }
  const auto curve = s.typicalCurve();
  ASSERT_EQ(curve.size(), 5u);
  EXPECT_EQ(curve[4].key, 5);
  EXPECT_DOUBLE_EQ(curve[4].value, 200);
}

TEST(MarkPEffect, TypicalCurveRunsInAscendingAbscissa) {
  // Rows reach the positions 3, 1, 5, 2, 4 first (of both signs after the shift):
  // the curve is drawn left to right whatever order the positions were found in.
  SurveyModel m = EffectSurvey(30, 3);
  for (int c = 0; c < 3; ++c) {
    for (double o : {3.0, 1.0, -5.0, 2.0, -4.0}) m.Measurements.push_back(SourceRow(c, o, 10 * (c + 1)));
  }
  // The curve must be sorted as a copy: the rows hold indices into positionKeys, so reordering the
  // keys themselves would detach each row from its typical value.
  const EffectSearch s = PrepareEffectSearch(m, EffectKind::P, 0);
  EXPECT_EQ(s.positionKeys, (arofdoubleM{3, 1, -5, 2, -4})) << "position groups keep their numbers";
  const auto curve = s.typicalCurve();
  ASSERT_EQ(curve.size(), 5u);
  const double keys[] = {-5, -4, 1, 2, 3};
  for (std::size_t k = 0; k < curve.size(); ++k) {
    EXPECT_EQ(curve[k].key, keys[k]) << k;
    EXPECT_DOUBLE_EQ(curve[k].value, 20) << k;
  }
}

TEST(MarkPEffect, CancelStopsWithoutSelecting) {
  SurveyModel m = EffectSurvey(30, 5);
  m.Measurements = FiveCurves();
  bool shown = false;
  ScriptedPrompt prompt;
  prompt.AnswerCancel();
  // The callback gets the finished search before the answer is known, so it runs even when the
  // user cancels. By then the position classes are in the rows, which is why a cancelled run still
  // reports changed values.
  const EffectResult r = MarkPEffect(m, 0, prompt, [&](const EffectSearch& s) {
    shown = true;
    EXPECT_EQ(s.typicalValues.size(), 5u);
  });
  EXPECT_TRUE(shown) << "the typical curve is shown while the question is open";
  EXPECT_TRUE(r.cancelled);
  EXPECT_TRUE(SelectedRows(m.Measurements).empty());
  EXPECT_EQ(r.changes, ModelChanges(Change::RowValues)) << "position groups were written";
}

TEST(MarkPEffect, RowsWithoutUIAreNeverSelected) {
  SurveyModel m = EffectSurvey(30, 5);
  m.Measurements = FiveCurves(1, 1);
  // Position 3 has a typical value from the five other rows, so only the missing U/I keeps this
  // row out of the selection.
  m.Measurements.push_back(SourceRow(2, 3, M));
  ScriptedPrompt prompt;
  prompt.AnswerInput("0.5");
  MarkPEffect(m, 0, prompt);
  EXPECT_TRUE(SelectedRows(m.Measurements).empty());
}

TEST(MarkPEffect, NothingIsSelectedWithoutATypicalValue) {
  // One curve: no position has two values, so no typical curve exists.
  SurveyModel m = EffectSurvey(30, 1);
  m.Measurements = {SourceRow(0, 1, 10), SourceRow(0, 2, 1e6)};
  ScriptedPrompt prompt;
  prompt.AnswerInput("0.5");
  // The second value is far off the first, yet without a typical value there is nothing to measure
  // it against. The position classes are still written and reported.
  const EffectResult r = MarkPEffect(m, 0, prompt);
  EXPECT_TRUE(SelectedRows(m.Measurements).empty());
  EXPECT_EQ(r.changes, ModelChanges(Change::RowValues));
}

TEST(PrepareEffectSearch, PositionKeysWithinOneCentimetreShareAGroup) {
  struct Case {
    double first, second;
    std::size_t groups;
  } cases[] = {{10.004, 10.012, 1}, {10.004, 10.015, 2}, {10.012, 10.004, 1}};
  // A key joins a group when it lies within 0.01 of the group's first key: 10.012 is 0.008 from
  // 10.004 and joins, 10.015 is 0.011 away and opens group 1. The order of the rows therefore
  // decides which key stands for the group.
  for (const Case& c : cases) {
    SurveyModel m = EffectSurvey(30, 2);
    m.Measurements = {SourceRow(0, c.first, 1), SourceRow(1, c.second, 2)};
    const EffectSearch s = PrepareEffectSearch(m, EffectKind::P, 0);
    ASSERT_EQ(s.positionKeys.size(), c.groups) << c.first << " " << c.second;
    EXPECT_DOUBLE_EQ(s.positionKeys[0], c.first) << "the first key seen represents its group";
    EXPECT_EQ(m.Measurements[1][col::PositionClass], static_cast<double>(c.groups - 1));
  }
}

TEST(PrepareEffectSearch, GapsBorrowFromTheNearestKey) {
  struct Case {
    const char* name;
    MeasurementTable rows;
    arofdoubleM typical;
  } cases[] = {
      {"single-curve position takes the nearest",
       {SourceRow(0, 1, 10), SourceRow(1, 1, 30), SourceRow(0, 2, 5), SourceRow(1, 2, 7),
        SourceRow(0, 2.9, 100)},
       {30, 7, 7}},
      {"equally near: the first position wins",
       {SourceRow(0, 3, 10), SourceRow(1, 3, 30), SourceRow(0, 2, 1), SourceRow(0, 1, 5),
        SourceRow(1, 1, 7)},
       {30, 30, 7}},
  };
  // A typical value needs at least two curves, and of two values the median takes the larger, so
  // 10 and 30 give 30. In the first case 2.9 has one curve and borrows 7 from key 2, which is 0.9
  // away. In the second, key 2 lies 1 from both neighbours and takes 30 from key 3, found first.
  for (const Case& c : cases) {
    SurveyModel m = EffectSurvey(30, 2);
    m.Measurements = c.rows;
    EXPECT_EQ(PrepareEffectSearch(m, EffectKind::P, 0).typicalValues, c.typical) << c.name;
  }
}

TEST(PrepareEffectSearch, CurveWithoutTwoRatiosGetsFactorOne) {
  SurveyModel m = EffectSurvey(30, 3);
  m.Measurements = {SourceRow(0, 1, 10), SourceRow(1, 1, 30), SourceRow(0, 2, 5),
                    SourceRow(1, 2, 7), SourceRow(2, 2, 70)};
  // Curve 2 has a single ratio, 70 / 7 = 10 at position 2. One ratio is no basis for a level, so
  // the curve stays unscaled and its whole offset would count as deviation.
  const EffectSearch s = PrepareEffectSearch(m, EffectKind::P, 0);
  EXPECT_EQ(s.levelFactors[2], 1);
  EXPECT_NE(s.levelFactors[0], 1);
}

TEST(MarkCEffect, GroupsByReceiverAroundTheReceiverCentre) {
  // Receivers (r, r + 1) centred at r + 0.5; keys from the source abscissa.
  SurveyModel m = EffectSurvey(40, 5);
  const double level[] = {1, 2, 4, 8, 16};
  for (int c = 0; c < 5; ++c) {
    for (int o = 1; o <= 5; ++o) {
      // The mirror image of SourceRow: SourceX minus the receiver centre 2.5 + 2c gives key o. The
      // value raised 4 times is log10(4) = 0.602 decades off and lands in row 1. Group 99 lies
      // beyond the five source pairs, so reading it would fail.
      MeasurementRow r =
          Row(-1, 30, 2 + 2 * c, 3 + 2 * c, level[c] * o * (c == 0 && o == 2 ? 4 : 1));
      r[col::SourceX] = 2.5 + 2 * c + o;
      r[col::MnGroup] = c;
      r[col::AbGroup] = 99;  // not read for the C-effect
      m.Measurements.push_back(r);
    }
  }
  ScriptedPrompt prompt;
  prompt.AnswerInput("0.5");
  MarkCEffect(m, 0, prompt);
  EXPECT_EQ(SelectedRows(m.Measurements), std::vector<std::size_t>{1});
}

TEST(PrepareEffectSearch, BadInputThrowsBeforeWriting) {
  struct Case {
    const char* name;
    int activeProfile;
    MeasurementRow row;
  } cases[] = {
      {"no such active profile", 3, SourceRow(0, 1, 10)},
      {"curve group beyond the pair list", 0, SourceRow(4, 1, 10)},
      {"row profile missing", 0, testing::With(SourceRow(0, 1, 10), col::Profile, 7)},
  };
  for (const Case& c : cases) {
    SurveyModel m = EffectSurvey(30, 2);
    // The faulty row comes second. If rows were checked and written one by one, the first would
    // already hold a position class when the exception is thrown.
    m.Measurements = {SourceRow(0, 2, 10), c.row};
    EXPECT_THROW(PrepareEffectSearch(m, EffectKind::P, c.activeProfile), std::out_of_range)
        << c.name;
    EXPECT_EQ(m.Measurements[0][col::PositionClass], M) << c.name;
  }
}

TEST(EnterEffectView, SwitchesAndRestoresTheGraphSettings) {
  SurveyModel m;
  m.GraphGrouping = 3;
  m.ViewMode = 1;
  m.DisplayParameter = 4;
  // The caller has to keep the returned settings, as they are the only way back to the former
  // view.
  const GraphViewSettings saved = EnterEffectView(m, EffectKind::C);
  EXPECT_EQ(m.GraphGrouping, 4);
  EXPECT_EQ(m.ViewMode, 2);
  EXPECT_EQ(m.DisplayParameter, 2);
  RestoreGraphView(m, saved);
  EXPECT_EQ(m.GraphGrouping, 3);
  EXPECT_EQ(m.ViewMode, 1);
  EXPECT_EQ(m.DisplayParameter, 4);
  EnterEffectView(m, EffectKind::P);
  EXPECT_EQ(m.GraphGrouping, 2);
}

// The search taken literally, with dense position x curve tables.
EffectSearch ReferenceSearch(SurveyModel& model, EffectKind kind, int activeProfile) {
  // The two kinds differ only in which dipole is the centre: P takes the source and keys by
  // receiver, C the reverse. The order of the arithmetic below matters, since results are compared
  // bit for bit.
  const bool p = kind == EffectKind::P;
  const int e1 = p ? col::A : col::M, e2 = p ? col::B : col::N;
  const int keyColumn = p ? col::ReceiverX : col::SourceX,
            groupColumn = p ? col::AbGroup : col::MnGroup;
  const std::size_t curves = p ? model.AbPairs.size() : model.MnPairs.size();
  MeasurementTable& rows = model.Measurements;
  EffectSearch s;
  s.kind = kind;
  const apr& active = model.Profiles[static_cast<std::size_t>(activeProfile)];
  for (MeasurementRow& r : rows) {
    auto d = [&](double e) {
      return ElectrodeToProfileOrigin(e, r[col::Profile], model.Electrodes, model.Profiles);
    };
    double c = 0;
    // The centre is the mean of both electrodes, the one present if the other is -1, or 0 if both
    // are absent.
    if (r[e1] != -1 && r[e2] != -1) {
      c = (d(r[e1]) + d(r[e2])) / 2;
    } else if (r[e1] != -1) {
      c = d(r[e1]);
    } else if (r[e2] != -1) {
      c = d(r[e2]);
    }
    c -= (active.startPos + active.endPos) / 2;
    // Yields the number of the first key within 0.01, the list growing by a new key where there is
    // none. Groups are thus numbered in row order.
    r[col::PositionClass] = IndexOfValueAbs(s.positionKeys, r[keyColumn] - c, 0.01);
  }
  const std::size_t positions = s.positionKeys.size();
  ararofdoubleM cells(positions, arofdoubleM(curves, M));
  for (const MeasurementRow& r : rows) {
    if (r[col::UI] == M) continue;
    double& cell = cells[static_cast<std::size_t>(r[col::PositionClass])]
                        [static_cast<std::size_t>(r[groupColumn])];
    // Values of one cell are folded in one at a time, so later ones weigh more: 1, 4, 16 give 2,
    // then 5.66. Only the first keeps its sign; if it is negative, the next logarithm makes the
    // cell NaN.
    cell =
        cell == M ? r[col::UI] : std::exp((std::log(cell) + std::log(std::fabs(r[col::UI]))) / 2);
  }
  for (arofdoubleM row : cells) s.typicalValues.push_back(MedianOfValues(row));
  // Gaps are filled from this copy, so a borrowed value is never lent on to another gap.
  const arofdoubleM before = s.typicalValues;
  for (std::size_t q = 0; q < positions; ++q) {
    if (before[q] != M) continue;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < positions; ++k) {
      const double dist = std::fabs(s.positionKeys[k] - s.positionKeys[q]);
      // Strictly less, so of two equally near positions the first wins.
      if (before[k] != M && dist < best) {
        best = dist;
        s.typicalValues[q] = before[k];
      }
    }
  }
  ararofdoubleM ratios(curves, arofdoubleM(positions, M));
  for (const MeasurementRow& r : rows) {
    const auto pos = static_cast<std::size_t>(r[col::PositionClass]);
    if (r[col::UI] == M || s.typicalValues[pos] == M) continue;
    double& cell = ratios[static_cast<std::size_t>(r[groupColumn])][pos];
    const double ratio = r[col::UI] / s.typicalValues[pos];
    // Ratios are folded by arithmetic mean, unlike the values above, which use the geometric one.
    cell = cell == M ? ratio : (cell + ratio) / 2;
  }
  for (arofdoubleM row : ratios) {
    double median = MedianOfValues(row);
    if (median == M) median = 1;
    const double f = 1 / median;
    s.levelFactors.push_back(f == M ? 1 : f);
  }
  return s;
}

void ReferenceCutoff(MeasurementTable& rows, const EffectSearch& s, double cutoff) {
  const int groupColumn = s.kind == EffectKind::P ? col::AbGroup : col::MnGroup;
  for (MeasurementRow& r : rows) {
    const double typical = s.typicalValues[static_cast<std::size_t>(r[col::PositionClass])];
    if (r[col::UI] == M || typical == M) continue;
    const double f = s.levelFactors[static_cast<std::size_t>(r[groupColumn])];
    // A negative product gives a NaN logarithm, the comparison is false and the row stays
    // unmarked. Against a positive typical value, a zero product is infinitely far off and gets
    // marked.
    if (std::fabs(std::log10(typical) - std::log10(f * r[col::UI])) > cutoff) r[col::Selected] = 1;
  }
}

TEST(EffectSearch, SparseTablesMatchTheDenseOnes) {
  std::mt19937 rng(23);
  std::uniform_int_distribution<int> pick(0, 19), offset(-600, 600);
  int selected = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const int curves = 1 + trial % 7;
    std::uniform_int_distribution<int> electrode(-1, 11), curve(0, curves - 1);
    SurveyModel fast = EffectSurvey(12, curves);
    fast.Profiles[0].startPos = trial % 3;
    fast.Profiles[0].endPos = 2 * (trial % 5);
    for (int k = 0; k < trial % 80; ++k) {
      MeasurementRow r = Row(electrode(rng), electrode(rng), electrode(rng), electrode(rng));
      const int v = pick(rng);
      r[col::UI] = v == 0 ? M : v == 1 ? 0 : v == 2 ? -3 : std::exp(pick(rng) / 4.0);
      // Abscissae on a 5 mm grid, so that keys fall near each other's tolerance.
      r[col::ReceiverX] = offset(rng) * 0.005;
      r[col::SourceX] = offset(rng) * 0.005;
      r[col::AbGroup] = curve(rng);
      r[col::MnGroup] = curve(rng);
      fast.Measurements.push_back(r);
    }
    for (EffectKind kind : {EffectKind::P, EffectKind::C}) {
      SurveyModel a = fast, b = fast;
      const EffectSearch got = PrepareEffectSearch(a, kind, 0);
      const EffectSearch want = ReferenceSearch(b, kind, 0);
      const std::string where =
          "trial " + std::to_string(trial) + (kind == EffectKind::P ? " P" : " C");
      ASSERT_TRUE(SameBits(got.positionKeys, want.positionKeys)) << where;
      ASSERT_TRUE(SameBits(got.typicalValues, want.typicalValues)) << where;
      ASSERT_TRUE(SameBits(got.levelFactors, want.levelFactors)) << where;
      for (double cutoff : {0.05, 0.3}) {
        // Each cutoff works on fresh copies, because marks from the smaller one would otherwise
        // remain and hide differences at the larger.
        SurveyModel x = a, y = b;
        ApplyEffectCutoff(x.Measurements, got, cutoff);
        ReferenceCutoff(y.Measurements, want, cutoff);
        ASSERT_EQ(testing::FirstDifference(x.Measurements, y.Measurements), -1) << where;
        selected += static_cast<int>(SelectedRows(x.Measurements).size());
      }
    }
  }
  EXPECT_GT(selected, 1000);
}

// Pole-dipole leaves A out, dipole-dipole keeps both dipoles of equal length, and gradient puts
// the source at the two ends of the line.
enum class Layout { PoleDipole, DipoleDipole, Gradient };

// A survey as the field brings it, grouped for the graphs as the effect command
// groups it: rows of one layout on a line whose electrodes stand a few millimetres
// off their 1 m marks (so that keys fall on both sides of the 0.01 tolerance), with
// repeated rows, rows without U/I, zero, negative and NaN values, and an absent
// electrode now and then.
SurveyModel FieldSurvey(Layout layout, EffectKind kind, int rows, std::mt19937& rng) {
  constexpr int kElectrodes = 48;
  // Differences between these shifts lie just around the tolerance, such as 0.015 - 0.006 = 0.009
  // and 0.015 - 0.004 = 0.011.
  const double offsets[] = {0, 0.004, 0.006, 0.011, 0.015};
  std::uniform_int_distribution<int> pick(0, 99), offset(0, 4), spacing(1, 4), level(1, 8),
      start(0, kElectrodes - 1);
  std::uniform_real_distribution<double> value(0.5, 200);
  SurveyModel m = LineSurvey(kElectrodes);
  for (elecrec& e : m.Electrodes) e.x += offsets[offset(rng)];
  m.Profiles[0].startPos = 3;
  m.Profiles[0].endPos = 40;
  FindProfileOrigins(m);
  // Draws that run past the line's end are dropped and tried again. A repeat in the last round can
  // bring the table to one row more than asked for.
  while (static_cast<int>(m.Measurements.size()) < rows) {
    const int a = spacing(rng), n = level(rng), s = start(rng);
    // The gap between the dipoles is n dipole lengths: s = 10, a = 2, n = 3 gives A 10, B 12, M0
    // 18, N 20.
    int A = s, B = s + a, M0 = s + a * (n + 1), N = M0 + a;
    if (layout == Layout::PoleDipole) {
      A = -1;
    } else if (layout == Layout::Gradient) {
      A = 0;
      B = kElectrodes - 1;
      // M0 runs from 1 to 45 and N stops at 46, so the receiver stays inside the source electrodes
      // and never shrinks to a point.
      M0 = 1 + s % (kElectrodes - 3);
      N = std::min(M0 + a, kElectrodes - 2);
    }
    if (std::max({A, B, M0, N}) >= kElectrodes) continue;
    // One draw decides, so a row gets at most one of the peculiarities below.
    const int v = pick(rng);
    if (v < 3) N = -1;
    MeasurementRow r = Row(A, B, M0, N, value(rng));
    if (v >= 3 && v < 13) r[col::UI] = M;
    if (v == 13) r[col::UI] = 0;
    if (v == 14) r[col::UI] = -value(rng);
    if (v == 15) r[col::UI] = std::numeric_limits<double>::quiet_NaN();
    m.Measurements.push_back(r);
    // A repeat of the same quadrupole: two values for one cell.
    if (v >= 80) {
      r[col::UI] = r[col::UI] == M ? value(rng) : r[col::UI] * 1.1;
      m.Measurements.push_back(r);
    }
  }
  const double currents[] = {0.001};
  for (std::size_t i = 0; i < m.Measurements.size(); ++i) ComputeRowGeometry(i, m, currents);
  // The view is switched to the wanted kind before the grouping, which works on the same model.
  EnterEffectView(m, kind);
  arofdoubleM factors;
  GroupRowsForGraphs(m, GraphControls{true, 0}, factors);
  return m;
}

TEST(EffectSearch, GeneratedSurveysMatchTheLiteralSearch) {
  std::mt19937 rng(31);
  int selected = 0, crowded = 0;
  for (Layout layout : {Layout::PoleDipole, Layout::DipoleDipole, Layout::Gradient}) {
    for (EffectKind kind : {EffectKind::P, EffectKind::C}) {
      for (int rows : {3, 40, 400, 3000}) {
        const std::string where = "layout " + std::to_string(static_cast<int>(layout)) +
                                  (kind == EffectKind::P ? " P " : " C ") + std::to_string(rows);
        SurveyModel a = FieldSurvey(layout, kind, rows, rng), b = a;
        const EffectSearch got = PrepareEffectSearch(a, kind, 0);
        EffectSearch want = ReferenceSearch(b, kind, 0);
        // The reference leaves keyShift unset, and typicalCurve is compared below, so it is filled
        // in here: (3 + 40) / 2 = 21.5.
        want.keyShift = (b.Profiles[0].startPos + b.Profiles[0].endPos) / 2;
        ASSERT_TRUE(SameBits(got.positionKeys, want.positionKeys)) << where;
        ASSERT_TRUE(SameBits(got.typicalValues, want.typicalValues)) << where;
        ASSERT_TRUE(SameBits(got.levelFactors, want.levelFactors)) << where;
        ASSERT_EQ(testing::FirstDifference(a.Measurements, b.Measurements), -1) << where;
        const std::vector<TypicalPoint> gotCurve = got.typicalCurve(), wantCurve = want.typicalCurve();
        ASSERT_EQ(gotCurve.size(), wantCurve.size()) << where;
        for (std::size_t k = 0; k < gotCurve.size(); ++k) {
          ASSERT_TRUE(SameBits(arofdoubleM{gotCurve[k].key, gotCurve[k].value},
                               arofdoubleM{wantCurve[k].key, wantCurve[k].value}))
              << where << " point " << k;
        }
        for (double cutoff : {0.02, 0.5}) {
          SurveyModel x = a, y = b;
          ApplyEffectCutoff(x.Measurements, got, cutoff);
          ReferenceCutoff(y.Measurements, want, cutoff);
          ASSERT_EQ(testing::FirstDifference(x.Measurements, y.Measurements), -1) << where;
          selected += static_cast<int>(SelectedRows(x.Measurements).size());
        }
        // Medians of nine or more cells drop their two largest: make sure they occur.
        const int group = kind == EffectKind::P ? col::AbGroup : col::MnGroup;
        // Counts distinct curves per position, not rows, since repeats share one cell and add
        // nothing to the median.
        std::map<double, std::set<double>> curvesAt;
        for (const MeasurementRow& r : a.Measurements) {
          if (r[col::UI] != M) curvesAt[r[col::PositionClass]].insert(r[group]);
        }
        for (const auto& [position, curves] : curvesAt) crowded += curves.size() >= 9 ? 1 : 0;
      }
    }
  }
  EXPECT_GT(selected, 1000);
  EXPECT_GT(crowded, 50);
}

}  // namespace
}  // namespace tarv
