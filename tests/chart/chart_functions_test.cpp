/*
 * Checks how a calculated series gets its points from a function object and from the source series
 * linked to it. Data runs from a source's points through the function into the result, and the
 * tests compare that result with hand-computed points. Adding or deleting source points does not
 * recalculate; a refresh, an ended update or a changed function setting does. A series takes over
 * the function given to it, which is why tests pass plain new objects. The last test covers the
 * process-wide type registry, which the engine's start fills with the function types.
 */
#include "chart/chart_functions.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <memory>
#include <utility>
#include <vector>

#include "chart/chart_axis_panel.h"
#include "chart/chart_bar_series.h"
#include "chart/chart_line_series.h"
#include "chart/core/chart_exception.h"
#include "chart/core/chart_texts.h"
#include "chart/series_types.h"

namespace tarv::chart {
namespace {

using Points = std::vector<std::pair<double, double>>;

Points PointsOf(const TChartSeries& s) {
  Points out;
  for (int i = 0; i < s.PointCount(); ++i) out.emplace_back(s.XValue(i), s.YValue(i));
  return out;
}

// Sources and a calculated series in one chart; the calculated series counts
// its recalculations by its clearings.
class Functions : public ::testing::Test {
 protected:
  Functions() {
    source.SetParentChart(&panel);
    result.SetParentChart(&panel);
    result.OnClearValues = [this](TChartSeries&) { ++clears; };
  }
  // Series are detached while the panel still exists; the panel is declared first, so it is
  // destroyed last.
  ~Functions() override {
    result.SetParentChart(nullptr);
    source.SetParentChart(nullptr);
  }
  void Fill(TChartSeries& s, const Points& points) {
    for (const auto& [x, y] : points) s.AddXYValue(x, y);
  }
  TCustomAxisPanel panel;
  TLineSeries source;
  TLineSeries result;
  int clears = 0;
};

TEST_F(Functions, WholeSourceAsLevelLineOrPoint) {
  Fill(source, {{1, 1}, {2, 2}, {4, 3}, {9, 6}});
  result.SetFunction(new TAverageVuzFunction);
  result.AddDataSource(&source);
  // The mean is (1 + 2 + 3 + 6) / 4 = 3. A line series shows it as a level line from the first
  // source X to the last, 1 to 9.
  EXPECT_EQ(PointsOf(result), (Points{{1, 3}, {9, 3}}));
  TBarSeries bars;
  bars.SetParentChart(&panel);
  bars.SetFunction(new TAverageVuzFunction);
  bars.AddDataSource(&source);
  // A bar series gets a single point, midway between the end X values: (1 + 9) / 2 = 5, not the
  // mean X of 4.
  EXPECT_EQ(PointsOf(bars), (Points{{5, 3}}));
  bars.SetParentChart(nullptr);
}

TEST_F(Functions, PeriodsOfPointsAndRanges) {
  Fill(source, {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 100}});
  auto* high = new THighVuzFunction;
  result.SetFunction(high);
  high->SetPeriod(2);
  result.AddDataSource(&source);
  // Groups of two points: the high of 1 and 3 lands at the middle X of 0 and 2, the high of 5 and
  // 7 at X 5. The fifth point fills no whole group, so its 100 never shows.
  EXPECT_EQ(PointsOf(result), (Points{{1, 3}, {5, 7}}));  // point 4 is dropped

  source.ClearValues();
  Fill(source, {{0, 1}, {3, 2}, {25, 3}, {27, 4}});
  high->BeginUpdate();
  high->SetPeriodStyle(psRange);
  high->SetPeriod(10);
  high->SetPeriodAlign(paFirst);
  high->EndUpdate();
  // Ranges of 10 in X start at 0: the first holds 1 and 2, the second no point and so gives 0, the
  // third holds 3 and 4. With paFirst each result sits at the start of its range.
  EXPECT_EQ(PointsOf(result), (Points{{0, 2}, {10, 0}, {20, 4}}));
}

TEST_F(Functions, PeriodBelowOnePointAddsNothing) {
  Fill(source, {{0, 1}, {1, 2}, {2, 3}});
  auto* low = new TLowVuzFunction;
  result.SetFunction(low);
  result.AddDataSource(&source);
  // Period 0 takes the whole source, but 0.3 is above 0 and still less than one point, so the
  // result has to stay empty.
  EXPECT_NO_THROW(low->SetPeriod(0.3));
  EXPECT_EQ(result.PointCount(), 0);
  auto* moving = new TVuzMovingFunction;
  // Replacing the function frees the old one, so low must not be used from here on.
  result.SetFunction(moving);
  EXPECT_NO_THROW(moving->SetPeriod(0.4));
  EXPECT_EQ(result.PointCount(), 0);
}

TEST_F(Functions, PeriodSettersAndUpdates) {
  Fill(source, {{0, 1}, {1, 2}});
  auto* f = new TAddVuzFunction;
  result.SetFunction(f);
  result.AddDataSource(&source);
  try {
    f->SetPeriod(-1);
    ADD_FAILURE() << "no exception";
  } catch (const ChartException& e) {
    EXPECT_STREQ(e.what(), "Function Period should be >= 0");
  }
  // A rejected period leaves the former value in place.
  EXPECT_EQ(f->Period(), 0);
  // Attaching the function and linking the source may have cleared the series already, so counting
  // restarts here.
  clears = 0;
  f->SetPeriod(0);
  EXPECT_EQ(clears, 0);  // the same period again
  f->BeginUpdate();
  f->SetPeriod(1);
  f->SetPeriodStyle(psRange);
  f->SetPeriodAlign(paLast);
  EXPECT_EQ(clears, 0);
  f->EndUpdate();
  // Three changed settings inside one update cost a single recalculation, made when the update
  // ends.
  EXPECT_EQ(clears, 1);
}

TEST_F(Functions, BasicCalculationsOverTheSource) {
  struct Case {
    // Each case makes its function only when its turn comes, because the series owns it and frees
    // it at the next SetFunction.
    TVuzFunction* (*make)();
    Points in;
    double want;
  };
  // All values for the high are negative, so a maximum that started at 0 would fail. In the mode
  // case 2 and 3 both occur twice and the lower wins; the median of four values is (2 + 3) / 2 =
  // 2.5.
  const std::vector<Case> cases{
      {[]() -> TVuzFunction* { return new THighVuzFunction; }, {{0, -5}, {1, -2}, {2, -9}}, -2},
      {[]() -> TVuzFunction* { return new TModeVuzFunction; },
       {{0, 1}, {1, 2}, {2, 2}, {3, 3}, {4, 3}}, 2},
      {[]() -> TVuzFunction* { return new TMedianVuzFunction; }, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}, 2.5},
      {[]() -> TVuzFunction* { return new TAddVuzFunction; }, {{0, 1}, {1, 2}, {2, 3}}, 6},
  };
  TBarSeries bars;
  bars.SetParentChart(&panel);
  bars.AddDataSource(&source);
  for (const Case& c : cases) {
    source.ClearValues();
    bars.SetFunction(c.make());
    Fill(source, c.in);
    // The new points reach the bars only through this refresh.
    source.RefreshSeries();
    ASSERT_EQ(bars.PointCount(), 1) << bars.SeriesFunction()->ClassName();
    EXPECT_EQ(bars.YValue(0), c.want) << bars.SeriesFunction()->ClassName();
  }
  bars.SetParentChart(nullptr);
}

// Three sources at one index: the first minus the others, a division by 0
// skipped, the mean of non-null values (0 when all are null).
TEST_F(Functions, ManySources) {
  TLineSeries b, c;
  for (TLineSeries* s : {&b, &c}) s->SetParentChart(&panel);
  Fill(source, {{0, 10}, {1, 10}});
  Fill(b, {{0, 3}, {1, 0}});
  Fill(c, {{0, 2}});
  result.SetFunction(new TSubtractVuzFunction);
  for (TLineSeries* s : {&source, &b, &c}) result.AddDataSource(s);
  // Index 0 gives 10 - 3 - 2 = 5. At index 1 the third source has no point and takes no part: 10 -
  // 0 = 10.
  EXPECT_EQ(PointsOf(result), (Points{{0, 5}, {1, 10}}));
  result.SetFunction(new TDivideVuzFunction);
  EXPECT_EQ(result.YValue(1), 10);
  auto* average = new TAverageVuzFunction;
  average->SetIncludeNulls(false);
  result.SetFunction(average);
  // (10 + 3 + 2) / 3 = 5.
  EXPECT_EQ(result.YValue(0), 5);
  // The colour clNone makes a point null while its value stays stored.
  for (TLineSeries* s : {&source, &b, &c}) s->PutValueColor(0, clNone);
  source.RefreshSeries();
  EXPECT_EQ(result.YValue(0), 0);
  // The result outlives the local sources b and c, so its links to them are cut before they are
  // destroyed.
  result.SetDataSource(nullptr);
  for (TLineSeries* s : {&b, &c}) s->SetParentChart(nullptr);
}

TEST_F(Functions, CalculatedSeriesFollowsRefreshesOnly) {
  Fill(source, {{0, 1}, {1, 5}});
  result.SetFunction(new THighVuzFunction);
  result.AddDataSource(&source);
  ASSERT_EQ(result.PointCount(), 2);
  source.AddXYValue(2, 9);
  source.DeleteValue(0);
  // The source now holds (1, 5) and (2, 9), yet the result still shows the high and the X span of
  // the old points.
  EXPECT_EQ(PointsOf(result), (Points{{0, 5}, {1, 5}}));  // adds and deletes ignored
  // An update with no change in it is enough to refresh the linked series.
  source.BeginUpdate();
  source.EndUpdate();
  EXPECT_EQ(PointsOf(result), (Points{{1, 9}, {2, 9}}));
}

TEST_F(Functions, FormulaWithoutSource) {
  auto* f = new TCustomVuzFunction;
  f->NumPoints = 3;
  f->StartX = 1;
  f->OnCalculate = [](TCustomVuzFunction&, double x, double& y) { y = x * x; };
  // Without a source, attaching the function already computes the points, so its count, start and
  // formula are set beforehand.
  result.SetFunction(f);
  EXPECT_EQ(PointsOf(result), (Points{{1, 1}, {2, 4}, {3, 9}}));
  EXPECT_EQ(f->EditorClassName(), "TCustomFunctionEditor");
}

TEST_F(Functions, OwnershipBetweenSeriesAndFunction) {
  // A QPointer turns null when its object is deleted, which lets the test see who frees the
  // function.
  QPointer<TVuzFunction> f = new TAddVuzFunction;
  result.SetFunction(f);
  EXPECT_EQ(f->ParentSeries(), &result);
  // Moved: the old parent forgets it.
  TLineSeries other;
  f->MoveToSeries(&other);
  EXPECT_EQ(result.SeriesFunction(), nullptr);
  EXPECT_EQ(other.SeriesFunction(), f.data());
  // Freed elsewhere: dropped.
  delete f.data();
  EXPECT_EQ(other.SeriesFunction(), nullptr);
  // A replaced function is freed, and so is a series' own one with it.
  QPointer<TVuzFunction> first = new TAddVuzFunction;
  QPointer<TVuzFunction> second = new TLowVuzFunction;
  result.SetFunction(first);
  result.SetFunction(second);
  EXPECT_TRUE(first.isNull());
  {
    TLineSeries temporary;
    // The function now belongs to the temporary series and dies with it at the end of this block,
    // although result lives on.
    second->MoveToSeries(&temporary);
  }
  EXPECT_TRUE(second.isNull());
}

TEST_F(Functions, AttachAndDuplicate) {
  QObject owner;
  TChartSeries* a = CreateSeriesInChart(&owner, &panel, LineSeriesClass(), &HighFunctionClass());
  ASSERT_NE(a->SeriesFunction(), nullptr);
  EXPECT_EQ(a->SeriesFunction()->objectName(), "VuzFunction1");
  TVuzFunction* again = AttachNewFunction(*a, AverageFunctionClass());
  EXPECT_EQ(again->objectName(), "VuzFunction2");
  // A period other than the default shows that duplicating copies the function's settings as well
  // as its class.
  again->SetPeriod(3);
  a->AddDataSource(&source);
  TChartSeries* copy = DuplicateSeries(*a);
  ASSERT_NE(copy->SeriesFunction(), nullptr);
  EXPECT_EQ(FunctionClassOf(*copy->SeriesFunction()), &AverageFunctionClass());
  EXPECT_EQ(copy->SeriesFunction()->Period(), 3);
  EXPECT_EQ(a->SeriesFunction(), again);  // the original keeps its own
  // The copy is linked to the same source series; the sources themselves are not duplicated.
  EXPECT_EQ(copy->DataSources(), a->DataSources());
  delete copy;
  delete a;
}

TEST(FunctionRegistry, EngineStartAndStop) {
  // The registry is shared by the whole process, so entries left by other tests are removed first.
  FreeSeriesTypes();
  const int limit = AxisPixelLimit();
  StartChartEngine();
  SetAxisPixelLimit(limit);
  // Returns a pointer into the registry, valid only while the entry stays registered. A registry
  // that does not exist counts as not found, which the check after the engine's stop relies on.
  auto find = [](const TChartClassInfo& c) -> const TVuzSeriesType* {
    const TVuzSeriesTypes* types = SeriesTypes();
    for (int i = 0; types && i < types->Count(); ++i)
      if (types->ItemAt(i).functionClass == &c) return &types->ItemAt(i);
    return nullptr;
  };
  const std::vector<std::pair<const TChartClassInfo*, std::string>> basics{
      {&AddFunctionClass(), "Add"},       {&SubtractFunctionClass(), "Subtract"},
      {&MultiplyFunctionClass(), "Multiply"}, {&DivideFunctionClass(), "Divide"},
      {&HighFunctionClass(), "High"},     {&LowFunctionClass(), "Low"},
      {&AverageFunctionClass(), "Average"}, {&CustomFunctionClass(), "y = f(x)"},
      {&MedianFunctionClass(), "Median"}, {&ModeFunctionClass(), "Mode"}};
  for (const auto& [c, name] : basics) {
    const TVuzSeriesType* t = find(*c);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_EQ(t->Description(), name);
    EXPECT_EQ(t->GalleryPage(), "Standard");
    EXPECT_EQ(FindChartClass(c->name), c);
  }
  StopChartEngine();
  for (const auto& [c, name] : basics) EXPECT_EQ(find(*c), nullptr) << name;
  FreeSeriesTypes();
}

}  // namespace
}  // namespace tarv::chart
