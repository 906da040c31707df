// The commands after the real graph grouping and with the real displayed values,
// as the main window runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "display/displayed_values.h"
#include "display/graph_points.h"
#include "display/graph_grouping.h"
#include "fixtures.h"
#include "model/classify.h"
#include "model/geometry.h"
#include "processing/effects.h"
#include "processing/histogram.h"
#include "processing/selection.h"

namespace tarv {
namespace {

using testing::Currents;
using testing::LineSurvey;
using testing::Row;

// Shared preparation: Load runs before Regroup in the grouping tests, so the grouping sees rows
// whose geometry and MN length classes are already filled in. It must come after the rows are
// added, since it walks the table as it is at that moment; a row pushed later would keep its bare
// electrodes.
void Load(SurveyModel& m) {
  FindProfileOrigins(m);
  for (std::size_t i = 0; i < m.Measurements.size(); ++i) ComputeRowGeometry(i, m, Currents());
  ClassifyMNLengths(m);
}

// The factors are thrown away: the tests read what the grouping leaves in the model, such as
// MnPairs and each row's MnGroup. The grouping follows the model's current settings, so a test
// sets them or enters the effect view first.
void Regroup(SurveyModel& m) {
  arofdoubleM factors;
  GroupRowsForGraphs(m, GraphControls{true, 0}, factors);
}

TEST(EffectsAfterGrouping, PEffectFindsTheRaisedValue) {
  // Five sources B = 10..14 with receivers 1..5 steps beyond them; the curves have
  // one shape at the levels 1, 2, 4, 8, 16 and one value raised 3.5 times.
  SurveyModel m = LineSurvey(30);
  const double level[] = {1, 2, 4, 8, 16};
  for (int c = 0; c < 5; ++c) {
    for (int o = 1; o <= 5; ++o) {
      // Rows are pushed five per source, so the row index is 5c + o - 1. The factor 3.5 falls on
      // row 2 (U/I 1 * 10 * 3 * 3.5 = 105) and the factor 3 on row 16 (8 * 10 * 2 * 3 = 480).
      const double raise = c == 0 && o == 3 ? 3.5 : c == 3 && o == 2 ? 3 : 1;
      m.Measurements.push_back(Row(-1, 10 + c, 10 + c + o, 11 + c + o, level[c] * 10 * o * raise));
    }
  }
  Load(m);
  m.GraphGrouping = 3;
  m.ViewMode = 0;
  m.DisplayParameter = 7;
  // The effect view replaces the three settings above and hands back the old ones. It has to come
  // before Regroup, or the rows would be grouped for the user's view instead of the one the search
  // works on.
  const GraphViewSettings saved = EnterEffectView(m, EffectKind::P);
  Regroup(m);
  ScriptedPrompt prompt;
  prompt.AnswerInput("0.5");
  std::size_t curvePoints = 0;
  // The curve is looked at inside the callback, while the search is at hand; its size is copied
  // out for the check below. Five offsets per source give five points.
  MarkPEffect(m, 0, prompt, [&](const EffectSearch& s) { curvePoints = s.typicalCurve().size(); });
  RestoreGraphView(m, saved);
  EXPECT_EQ(curvePoints, 5u);
  for (std::size_t i = 0; i < m.Measurements.size(); ++i) {
    // Comparing two truth values checks both directions at once: row 2 must be selected and no
    // other row may be.
    EXPECT_EQ(m.Measurements[i][col::Selected] == 1, i == 2) << i;
  }
  EXPECT_EQ(m.GraphGrouping, 3);
  EXPECT_EQ(m.ViewMode, 0);
  EXPECT_EQ(m.DisplayParameter, 7);
}

// The typical curve is drawn with the joint curves of the graph view: its keys are
// their abscissae, whatever part of the profile the survey covers.
TEST(EffectsAfterGrouping, TheTypicalCurveLiesOnTheAbscissaOfTheJointCurves) {
  for (const EffectKind kind : {EffectKind::P, EffectKind::C}) {
    SCOPED_TRACE(kind == EffectKind::P ? "P" : "C");
    SurveyModel m = LineSurvey(30);  // the profile from 0 to 29: its middle at 14.5
    for (int c = 0; c < 5; ++c) {
      for (int o = 1; o <= 5; ++o) {
        m.Measurements.push_back(Row(-1, 10 + c, 10 + c + o, 11 + c + o, 10.0 * (c + 1) * o));
      }
    }
    Load(m);
    EnterEffectView(m, kind);
    Regroup(m);
    std::vector<double> keys;
    ScriptedPrompt prompt;
    // Cancelling is enough here: the callback receives the typical curve whatever the answer, and
    // no selection is checked.
    prompt.AnswerCancel();
    const auto mark = kind == EffectKind::P ? MarkPEffect : MarkCEffect;
    mark(m, 0, prompt, [&](const EffectSearch& s) {
      for (const TypicalPoint& p : s.typicalCurve()) keys.push_back(p.key);
    });
    // Without a key the loop at the end would pass without checking anything.
    ASSERT_FALSE(keys.empty());
    std::vector<double> values(m.Measurements.size()), none(m.Measurements.size(), MissingValue);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = m.Measurements[i][col::UI];
    GraphPointControls controls;
    controls.grouping = m.GraphGrouping;
    // The curves keep their measured values; the comparison below uses abscissae alone.
    controls.normalise = false;
    std::vector<double> abscissae;
    for (const GraphCurve& curve : BuildGraphCurves(m, controls, values, none, {}))
      for (const GraphPoint& p : curve.main) abscissae.push_back(p.x);
    for (double key : keys) {
      // The two abscissae are computed separately, so they are compared within 0.01, well under
      // the electrode step of 1.
      const bool onACurve = std::any_of(abscissae.begin(), abscissae.end(),
                                        [&](double x) { return std::fabs(x - key) < 0.01; });
      EXPECT_TRUE(onACurve) << key;
    }
  }
}

TEST(DeleteHiddenCurvesAfterGrouping, HidingOneReceiverCurveRemovesItsRows) {
  SurveyModel m = LineSurvey(20);
  // Rows 0, 1 and 4 share the receiver pair 5-6, rows 2 and 3 the pair 7-8, which gives two
  // receiver curves.
  m.Measurements = {Row(0, 1, 5, 6, 1), Row(1, 2, 5, 6, 2), Row(0, 1, 7, 8, 3), Row(2, 3, 7, 8, 4),
                    Row(-1, 4, 5, 6, 5)};
  Load(m);
  m.ViewMode = 2;
  m.GraphGrouping = 3;
  Regroup(m);
  ASSERT_EQ(m.MnPairs.size(), 2u);
  std::vector<CurveState> curves(m.MnPairs.size(), CurveState{true, 1});
  // The index is read from row 2 because the order in which the grouping numbers the pairs is not
  // fixed by this test. Hiding that curve must take rows 2 and 3.
  const auto hidden = static_cast<std::size_t>(m.Measurements[2][col::MnGroup]);
  curves[hidden].active = false;
  EXPECT_EQ(DeleteHiddenCurves(m, curves), ModelChanges(Change::RowSet));
  ASSERT_EQ(m.Measurements.size(), 3u);
  for (const MeasurementRow& r : m.Measurements) EXPECT_EQ(r[col::M], 5);
}

TEST(HistogramOfDisplayedValues, ResistivityDecades) {
  SurveyModel m = LineSurvey(10);
  // The three values are one decade apart. On a log axis of 40 positions from 10 to 1000, the
  // value 100 lies halfway, at 19.5 steps, and is counted at index 20.
  for (double rho : {10.0, 100.0, 1000.0}) {
    MeasurementRow r = Row(0, 1, 2, 3);
    r[col::Rho] = rho;
    m.Measurements.push_back(r);
  }
  m.Measurements.push_back(Row(0, 1, 2, 4));  // no value: left out
  m.DisplayParameter = 1;
  arofdoubleM values;
  for (std::size_t i = 0; i < m.Measurements.size(); ++i) {
    const double v = ParameterValue(m, i, col::Eta);
    if (v != MissingValue) values.push_back(v);
  }
  const auto h = BuildHistogram(values, HistogramAxisIsLogarithmic(m.DisplayParameter));
  ASSERT_TRUE(h);
  EXPECT_EQ(h->counts[0], 1);
  EXPECT_EQ(h->counts[20], 1);
  EXPECT_EQ(h->counts[39], 1);
  EXPECT_DOUBLE_EQ(h->positions[0], 10);
  EXPECT_DOUBLE_EQ(h->positions[39], 1000);
}

}  // namespace
}  // namespace tarv
