#include <gtest/gtest.h>

#include <QTest>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "chart/chart_axis_panel.h"
#include "chart/chart_cursors.h"
#include "chart/chart_series.h"
#include "chart/core/chart_exception.h"
#include "platform/prompt.h"
#include "support/series_support.h"

namespace tarv::chart {
namespace {

using testing::FailureOf;
using testing::Values;

// Everything a point list holds, for comparing two series.
struct Points {
  std::vector<double> x, y;
  std::vector<TColor> colors;       // empty without a colour list
  std::vector<std::string> labels;  // "-" for an absent entry
  friend bool operator==(const Points &, const Points &) = default;
  friend void PrintTo(const Points &p, std::ostream *os) {
    *os << "x";
    for (double v : p.x) *os << " " << v;
    *os << " y";
    for (double v : p.y) *os << " " << v;
    *os << " colours";
    for (TColor c : p.colors) *os << " " << c;
    *os << " labels";
    for (const std::string &l : p.labels) *os << " " << l;
  }
};

Points PointsOf(const TChartSeries &s) {
  Points p{Values(s.XValues()), Values(s.YValues()), {}, {}};
  if (s.HasPointColors())
    for (int i = 0; i < s.PointCount(); ++i) p.colors.push_back(s.StoredPointColor(i));
  for (int i = 0; i < s.PointLabels().Count(); ++i)
    p.labels.push_back(s.PointLabels().HasLabel(i) ? s.PointLabel(i) : "-");
  return p;
}

class SeriesSources : public ::testing::Test {
 protected:
  SeriesSources() {
    panel.AddSeries(&a);
    panel.AddSeries(&b);
  }
  // The series tell their listeners while they go: the tests' counters are gone
  // by then.
  ~SeriesSources() override {
    panel.OnSeriesEvent = nullptr;
    for (TChartSeries *s : {&a, &b}) {
      s->OnClearValues = nullptr;
      s->OnAfterAdd = nullptr;
    }
  }
  TCustomAxisPanel panel;
  TChartSeries a, b;
};

TEST_F(SeriesSources, DependentFollowsItsSource) {
  a.AddXYValue(0, 10, "p0", clRed);
  a.AddXYValue(1, 11);
  a.AddXYValue(2, 12, "p2");
  b.AddXYValue(7, 7);  // replaced by the source's points
  EXPECT_EQ(b.AddDataSource(&a), 0);
  EXPECT_EQ(b.DataSource(), &a);
  EXPECT_EQ(a.DependentSeries(), (std::vector<TChartSeries *>{&b}));
  EXPECT_EQ(PointsOf(b), PointsOf(a));
  EXPECT_EQ(b.StoredPointColor(0), clRed);
  EXPECT_EQ(b.PointLabel(2), "p2");

  a.AddXYValue(3, 13, "p3");
  EXPECT_EQ(PointsOf(b), PointsOf(a));
  a.AddXYValue(0.5, 10.5);  // inserted inside
  EXPECT_EQ(PointsOf(b), PointsOf(a));
  a.DeleteValue(2);
  EXPECT_EQ(PointsOf(b), PointsOf(a));
  a.DeleteValues(0, 2);  // a range: the dependent recopies
  EXPECT_EQ(PointsOf(b), PointsOf(a));
  a.ClearValues();
  EXPECT_EQ(b.PointCount(), 0);

  // A dependent that does not follow clearing keeps its points.
  a.AddXYValue(1, 1);
  b.DependentEvents = dfDeletions | dfAdditions | dfValueChanges;
  a.ClearValues();
  EXPECT_EQ(b.PointCount(), 1);
}

TEST_F(SeriesSources, OneRecopyPerUpdateOfTheSource) {
  b.SetDataSource(&a);
  int cleared = 0, added = 0;
  b.OnClearValues = [&](TChartSeries &) { ++cleared; };
  b.OnAfterAdd = [&](TChartSeries &, int) { ++added; };
  a.BeginUpdate();
  for (int i = 0; i < 4; ++i) a.AddXYValue(i, i);
  a.DeleteValue(0);
  EXPECT_EQ(b.PointCount(), 0);  // nothing heard inside the update
  a.EndUpdate();
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(added, 3);
  EXPECT_EQ(PointsOf(b), PointsOf(a));
}

TEST_F(SeriesSources, RefusedSourcesChangeNothing) {
  const std::string circular = "Circular Series dependences are not allowed";
  b.SetDataSource(&a);
  EXPECT_EQ(FailureOf([&] { a.SetDataSource(&b); }), circular);
  EXPECT_TRUE(a.DataSources().empty());
  // Through a chain: a feeds b feeds c, so c cannot feed a.
  TChartSeries c;
  panel.AddSeries(&c);
  c.SetDataSource(&b);
  EXPECT_EQ(FailureOf([&] { a.AddDataSource(&c); }), circular);
  // Never its own source; the same source twice is -1.
  EXPECT_EQ(FailureOf([&] { a.SetDataSource(&a); }), "No valid DataSource: TChartSeries");
  a.setObjectName("Series1");
  EXPECT_EQ(FailureOf([&] { a.SetDataSource(&a); }), "No valid DataSource: Series1");
  EXPECT_EQ(b.AddDataSource(&a), -1);
  EXPECT_EQ(b.DataSources().size(), 1u);
  QObject plain;
  EXPECT_EQ(FailureOf([&] { b.SetDataSource(&plain); }), "No valid DataSource: QObject");
  EXPECT_EQ(b.DataSource(), &a);
  // Without a chart the series decides, and cycles are still refused.
  TChartSeries x, y;
  EXPECT_EQ(FailureOf([&] { x.SetDataSource(&plain); }), "No ParentChart to validate DataSource");
  y.SetDataSource(&x);
  EXPECT_EQ(FailureOf([&] { x.SetDataSource(&y); }), circular);
  x.AddXYValue(1, 1);  // would run round for ever with a cycle
  EXPECT_EQ(y.PointCount(), 1);
}

TEST_F(SeriesSources, DetachingSources) {
  TChartSeries c;
  panel.AddSeries(&c);
  a.AddXYValue(1, 1);
  c.AddXYValue(5, 5);
  b.AddDataSource(&a);
  b.AddDataSource(&c);
  // Removing the second source keeps the first (and refreshes from it).
  b.RemoveDataSource(&c);
  EXPECT_EQ(b.DataSources(), (TDataSourcesList{&a}));
  EXPECT_TRUE(c.DependentSeries().empty());
  EXPECT_EQ(PointsOf(b), PointsOf(a));
  // Removing the first keeps the others attached.
  b.AddDataSource(&c);
  b.RemoveDataSource(&a);
  EXPECT_EQ(b.DataSources(), (TDataSourcesList{&c}));
  EXPECT_TRUE(a.DependentSeries().empty());
  EXPECT_EQ(PointsOf(b), PointsOf(c));
  // None: every source leaves, and the points that came from them go.
  b.AddDataSource(&a);
  b.SetDataSource(nullptr);
  EXPECT_TRUE(b.DataSources().empty());
  EXPECT_TRUE(a.DependentSeries().empty());
  EXPECT_TRUE(c.DependentSeries().empty());
  EXPECT_EQ(b.PointCount(), 0);
  // A series filled by code keeps its points.
  b.AddXYValue(3, 3);
  b.SetDataSource(nullptr);
  EXPECT_EQ(b.PointCount(), 1);
}

TEST_F(SeriesSources, FreeingEitherSideUnlinks) {
  auto *source = new TChartSeries;
  panel.AddSeries(source);
  source->AddXYValue(1, 2);
  b.SetDataSource(source);
  EXPECT_EQ(b.PointCount(), 1);
  delete source;
  EXPECT_TRUE(b.DataSources().empty());
  EXPECT_EQ(b.PointCount(), 0);

  auto *dependent = new TChartSeries;
  panel.AddSeries(dependent);
  dependent->SetDataSource(&a);
  delete dependent;
  EXPECT_TRUE(a.DependentSeries().empty());
  a.AddXYValue(1, 1);  // tells no one that is gone

  // A series that left its chart still hears its source, and is unlinked when
  // it goes.
  TChartSeries c;
  panel.AddSeries(&c);
  auto *fed = new TChartSeries;
  panel.AddSeries(fed);
  fed->SetDataSource(&c);
  fed->SetParentChart(nullptr);
  c.AddXYValue(4, 4);
  EXPECT_EQ(fed->PointCount(), 1);
  delete fed;
  EXPECT_TRUE(c.DependentSeries().empty());
}

// A source component that fills its series with three points when it loads.
class ThreePointSource : public TVuzSeriesSource {
 public:
  using TVuzSeriesSource::TVuzSeriesSource;
  const char *ClassName() const override { return "ThreePointSource"; }
  void Load() override {
    ++loads;
    if (!Series()) return;
    Series()->ClearValues();
    for (int i = 0; i < 3; ++i) Series()->AddXYValue(i, i * 10);
  }
  int loads = 0;
};

TEST_F(SeriesSources, SourceComponents) {
  auto *src = new ThreePointSource;
  src->AttachSeries(&a);
  EXPECT_EQ(a.DataSource(), src);
  EXPECT_EQ(src->Series(), &a);
  EXPECT_EQ(a.PointCount(), 0);  // not active yet
  src->Open();
  EXPECT_EQ(a.PointCount(), 3);
  EXPECT_TRUE(src->ServesSeries(a));
  EXPECT_FALSE(src->ServesSeries(b));
  src->Refresh();
  EXPECT_EQ(src->loads, 2);
  // A changed field name of the source loads again; the same name does not.
  a.SetColorSource("Colour");
  a.SetColorSource("Colour");
  a.XValues().SetValueSource("Chainage");
  EXPECT_EQ(src->loads, 4);
  // Moving to another series: the first lets go of it entirely.
  src->AttachSeries(&b);
  EXPECT_EQ(src->Series(), &b);
  EXPECT_TRUE(a.DataSources().empty());
  EXPECT_EQ(b.DataSource(), src);
  // Closing clears the points; freeing the component removes it.
  src->Open();
  EXPECT_EQ(b.PointCount(), 3);
  src->Close();
  EXPECT_EQ(b.PointCount(), 0);
  delete src;
  EXPECT_TRUE(b.DataSources().empty());
  // Without a chart a component cannot be checked.
  TChartSeries alone;
  ThreePointSource other;
  EXPECT_EQ(FailureOf([&] { other.AttachSeries(&alone); }),
            "No ParentChart to validate DataSource");
  EXPECT_EQ(other.Series(), nullptr);
}

TEST_F(SeriesSources, SourceOwnedByTheSeriesGoesWithIt) {
  auto *s = new TChartSeries;
  panel.AddSeries(s);
  QPointer<ThreePointSource> src = new ThreePointSource(s);
  src->AttachSeries(s);
  delete s;
  EXPECT_TRUE(src.isNull());
}

TEST(SeriesBulkAdd, EqualsAddingOneByOne) {
  std::mt19937 random(5);
  for (int round = 0; round < 60; ++round) {
    TChartSeries one, bulk;
    // Some points there already, maybe labelled or coloured.
    const int existing = static_cast<int>(random() % 5);
    for (int i = 0; i < existing; ++i) {
      const double x = static_cast<double>(random() % 6);
      const std::string label = random() % 3 == 0 ? "e" + std::to_string(i) : "";
      const TColor color = random() % 4 == 0 ? clRed : clDefault;
      one.AddXYValue(x, i, label, color);
      bulk.AddXYValue(x, i, label, color);
    }
    const int n = static_cast<int>(random() % 12);
    std::vector<double> xs, ys;
    std::vector<std::string> labels;
    std::vector<TColor> colors;
    const bool withLabels = random() % 2 == 0, withColors = random() % 2 == 0;
    for (int i = 0; i < n; ++i) {
      xs.push_back(static_cast<double>(random() % 6));
      ys.push_back(100 + i);
      labels.push_back(random() % 4 == 0 ? "n" + std::to_string(i) : "");
      colors.push_back(random() % 5 == 0 ? static_cast<TColor>(i) : clDefault);
    }
    // A refusing OnBeforeAdd sees the same points either way.
    auto refuse = [](TChartSeries &s) { return s.YValues().TempValue() != 103; };
    one.OnBeforeAdd = refuse;
    bulk.OnBeforeAdd = refuse;
    int accepted = 0;
    for (int i = 0; i < n; ++i)
      if (one.AddXYValue(xs[i], ys[i], withLabels ? labels[i] : "",
                         withColors ? colors[i] : clDefault) >= 0)
        ++accepted;
    const int got = bulk.AddXYValues(xs, ys, withLabels ? labels : std::vector<std::string>{},
                                     withColors ? colors : std::vector<TColor>{});
    EXPECT_EQ(got, accepted) << round;
    ASSERT_EQ(PointsOf(bulk), PointsOf(one)) << round;
  }
}

TEST(SeriesBulkAdd, ValuesOutOfOrderOrNotANumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *name;
    bool spoil;  // an existing X rewritten out of order
    std::vector<double> xs;
  } cases[] = {
      {"existing out of order", true, {2, 0, 5}},
      {"NaN added", false, {2, nan, 1}},
  };
  for (const Case &c : cases) {
    TChartSeries one, bulk;
    for (TChartSeries *s : {&one, &bulk}) {
      for (int i = 0; i < 4; ++i) s->AddXYValue(i, i);
      if (c.spoil) s->PutXValue(1, 9);
    }
    std::vector<double> ys(c.xs.size(), 7);
    for (size_t i = 0; i < c.xs.size(); ++i) one.AddXYValue(c.xs[i], ys[i]);
    bulk.AddXYValues(c.xs, ys);
    const Points p = PointsOf(one), q = PointsOf(bulk);
    ASSERT_EQ(p.x.size(), q.x.size()) << c.name;
    for (size_t i = 0; i < p.x.size(); ++i) {
      EXPECT_TRUE(p.x[i] == q.x[i] || (std::isnan(p.x[i]) && std::isnan(q.x[i]))) << c.name << i;
      EXPECT_EQ(p.y[i], q.y[i]) << c.name << i;
    }
  }
}

TEST_F(SeriesSources, BulkAddNotifiesOnce) {
  b.SetDataSource(&a);
  int refreshed = 0, afterAdds = 0, cleared = 0;
  panel.OnSeriesEvent = [&](TVuzSeriesEvent &e) {
    if (e.kind == TVuzSeriesEvent::DataRefreshed && e.Series == &a) ++refreshed;
  };
  a.OnAfterAdd = [&](TChartSeries &, int) { ++afterAdds; };
  b.OnClearValues = [&](TChartSeries &) { ++cleared; };
  const std::vector<double> xs{3, 1, 2}, ys{30, 10, 20};
  EXPECT_EQ(a.AddXYValues(xs, ys), 3);
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(afterAdds, 0);
  EXPECT_EQ(cleared, 1);  // the dependent recopied once
  EXPECT_EQ(Values(b.XValues()), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(FailureOf([&] { a.AddXYValues(xs, std::vector<double>{1}); }),
            "Series bulk add: 3 X values need as many Y values, labels and "
            "colours (given 1, 0, 0)");
  EXPECT_EQ(a.PointCount(), 3);
}

// A series whose every point is a 10-pixel square around the axis position.
class HitSeries : public TChartSeries {
 public:
  using TChartSeries::TChartSeries;
  int PointAtScreen(int x, int y) override {
    for (int i = 0; i < PointCount(); ++i)
      if (std::abs(x - XScreenPos(i)) <= 5 && std::abs(y - YScreenPos(i)) <= 5) return i;
    return -1;
  }
};

TEST(SeriesMouse, CursorAndEnterLeave) {
  TCustomAxisPanel panel;
  panel.ChartRectangle = {0, 0, 100, 100};
  HitSeries s, other;
  panel.AddSeries(&s);
  panel.AddSeries(&other);
  s.AddXYValue(50, 50);
  panel.BottomAxis().SetMinMax(0, 100);
  panel.LeftAxis().SetMinMax(0, 100);
  for (TChartAxisCore *axis : {static_cast<TChartAxisCore *>(&panel.BottomAxis()),
                               static_cast<TChartAxisCore *>(&panel.LeftAxis())}) {
    axis->ComputeLimits();
    axis->PlaceOnChart();
  }
  // Without a cursor or events nothing is tested.
  EXPECT_FALSE(panel.CheckMouseOverSeries(50, 50));
  std::vector<std::string> heard;
  s.Cursor = crHandPoint;
  s.OnMouseEnter = [&](TChartSeries &) { heard.push_back("enter"); };
  s.OnMouseLeave = [&](TChartSeries &) { heard.push_back("leave"); };
  EXPECT_TRUE(panel.CheckMouseOverSeries(50, 50));
  EXPECT_TRUE(panel.CheckMouseOverSeries(52, 49));
  EXPECT_EQ(panel.ChartCursorNumber(), crHandPoint);
  EXPECT_FALSE(panel.CheckMouseOverSeries(10, 10));
  EXPECT_FALSE(panel.CheckMouseOverSeries(12, 10));
  EXPECT_EQ(heard, (std::vector<std::string>{"enter", "leave"}));
  // An inactive series is not asked.
  s.SetActive(false);
  EXPECT_FALSE(panel.CheckMouseOverSeries(50, 50));
  // Leaving the chart gives the chart its own cursor back.
  s.SetActive(true);
  panel.CheckMouseOverSeries(50, 50);
  s.SetParentChart(nullptr);
  EXPECT_EQ(panel.ChartCursorNumber(), panel.SavedCursor);
}

TEST(SeriesMarksInStep, DeletingAndClearingKeepItemsWithTheirPoints) {
  TChartSeries s;
  for (int i = 0; i < 4; ++i) s.AddXYValue(i, i);
  s.Marks().PointItem(2).Text() = {"two"};
  s.Marks().Positions().SetCustom(3, TSeriesMarkPosition{});
  s.DeleteValue(0);
  ASSERT_NE(s.Marks().Items().Existing(1), nullptr);
  EXPECT_EQ(s.Marks().Items().Existing(1)->Text(), (std::vector<std::string>{"two"}));
  EXPECT_TRUE(s.Marks().Positions().PositionAt(2)->IsCustom);
  s.DeleteValues(0, 2);
  EXPECT_EQ(s.Marks().Items().Count(), 0);
  EXPECT_TRUE(s.Marks().Positions().PositionAt(0)->IsCustom);
  s.ClearValues();
  EXPECT_EQ(s.Marks().Positions().Count(), 0);
}

TEST(EngineError, ShownThroughThePrompt) {
  ScriptedPrompt prompt;
  SetEngineErrorPrompt(&prompt);
  ShowEngineError("Error: Multiplier property is obsolete.");
  SetEngineErrorPrompt(nullptr);
  EXPECT_EQ(prompt.Messages(),
            (std::vector<std::string>{"Error: Multiplier property is obsolete."}));
}

TEST(SeriesPanel, ClearAllValues) {
  TCustomAxisPanel panel;
  TChartSeries a, b;
  panel.AddSeries(&a);
  panel.AddSeries(&b);
  a.AddXYValue(1, 1);
  b.AddXYValue(2, 2);
  panel.ClearAllValues();
  EXPECT_EQ(a.PointCount() + b.PointCount(), 0);
}

}  // namespace
}  // namespace tarv::chart
