/*
 * Checks the functions that answer questions about a list of series: which axes show, what range
 * and margins an axis needs, how many pages there are, what the legend lists, and in which depth
 * and order series are drawn. Fakes with settable values stand in for the series, and the axes
 * exist without a chart, so the results depend on the list and the arguments alone. The drawing
 * tests use a fake that logs its calls next to the clip callbacks, which makes the whole sequence
 * comparable. The last tests cover panel settings: depth sizes, palette colours, the legend symbol
 * and value checks.
 */
#include "chart/core/series_queries.h"

#include <gtest/gtest.h>

#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "chart/core/chart_axis.h"
#include "chart/core/chart_exception.h"
#include "chart/core/recording_canvas.h"
#include "support/axis_fakes.h"
#include "support/panel_fakes.h"

namespace tarv::chart {
namespace {

// The four standard axes and a depth axis, alone (no chart).
struct Axes {
  Axes() {
    // Extent passes an axis's own orientation on to the query, so these two must be marked before
    // a test runs; left and right keep the default.
    bottom.SetHorizontal(true);
    top.SetHorizontal(true);
  }
  TChartAxisCore bottom{nullptr}, top{nullptr}, left{nullptr}, right{nullptr};
  testing::DepthAxisCore depth{nullptr};
};

using FakeSeries = testing::FakePanelSeries;

class SeriesQueries : public ::testing::Test {
 protected:
  // New series sit on the bottom and left axes until a test moves them.
  FakeSeries& Add(std::vector<double> xs, std::vector<double> ys) {
    // Each fake is allocated on its own, so the returned references survive later additions and
    // also list.clear(), which drops just the pointers.
    owned_.push_back(
        std::make_unique<FakeSeries>(&axes.bottom, &axes.left, std::move(xs), std::move(ys)));
    list.push_back(owned_.back().get());
    return *owned_.back();
  }
  std::vector<bool> Shown() {
    std::vector<bool> shown;
    // The order of the results is bottom, top, left, right; the expected vectors below follow it.
    for (const TChartAxisCore* a : {&axes.bottom, &axes.top, &axes.left, &axes.right})
      shown.push_back(IsAxisVisible(list, *a, true, false));
    return shown;
  }
  double Extent(const TChartAxisCore& axis, bool maximum, ExtentSettings settings = {}) {
    return SeriesExtent(list, axis, maximum, axis.Horizontal(), settings);
  }

  Axes axes;
  PanelSeriesList list;

 private:
  std::vector<std::unique_ptr<FakeSeries>> owned_;
};

TEST_F(SeriesQueries, WithoutSeriesTheStandardAxesShowWithZeroRanges) {
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, true}));
  for (const TChartAxisCore* a : {&axes.bottom, &axes.top, &axes.left, &axes.right}) {
    EXPECT_EQ(Extent(*a, false), 0);
    EXPECT_EQ(Extent(*a, true), 0);
  }
  // The third argument switches axes off as a whole. The depth axis also needs the fourth, as the
  // last two checks show.
  EXPECT_FALSE(IsAxisVisible(list, axes.bottom, false, false));
  EXPECT_FALSE(IsAxisVisible(list, axes.depth, true, false));
  axes.depth.SetVisible(true);
  EXPECT_TRUE(IsAxisVisible(list, axes.depth, true, true));
  EXPECT_FALSE(IsAxisVisible(list, axes.depth, true, false));
}

TEST_F(SeriesQueries, AxesShownFollowTheActiveSeries) {
  struct Case {
    const char* name;
    bool firstIsPie, firstActive;
    std::vector<bool> shown;
  } cases[] = {
      // A leading pie hides every standard axis, even though a later series uses axes.
      {"pie first", true, true, {false, false, false, false}},
      // An inactive pie does not count.
      {"inactive pie", true, false, {false, true, false, true}},
      {"axes series first", false, true, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    list.clear();
    FakeSeries& first = Add({0}, {0});
    first.usesAxes = !c.firstIsPie;
    first.active = c.firstActive;
    FakeSeries& second = Add({1}, {1});
    // Moved to the opposite axes, so the result tells which series was counted: with the pie
    // inactive only top and right show, the second and fourth entries.
    second.Use(&axes.top, &axes.right);
    EXPECT_EQ(Shown(), c.shown) << c.name;
  }
  // A lone inactive series: no active series, all shown.
  list.clear();
  Add({0}, {0}).active = false;
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(SeriesQueries, ExcludedSeriesLeavesTheRangeToTheOthers) {
  FakeSeries& excluded = Add({0, 5}, {-4, 9});
  excluded.excludeY = true;
  // Alone on its axis: still shown, the vertical range stays 0..0, the horizontal follows it.
  EXPECT_TRUE(IsAxisVisible(list, axes.left, true, false));
  EXPECT_EQ(Extent(axes.left, false), 0);
  EXPECT_EQ(Extent(axes.left, true), 0);
  // Only the vertical values are excluded; x still reaches 5.
  EXPECT_EQ(Extent(axes.bottom, true), 5);
  FakeSeries& other = Add({-2, 3}, {1, 2});
  // The other series alone gives 1 to 2; the excluded -4 and 9 must not widen it.
  EXPECT_EQ(Extent(axes.left, false), 1);
  EXPECT_EQ(Extent(axes.left, true), 2);
  // Both series count horizontally: -2 comes from the other one, 5 from the excluded one.
  EXPECT_EQ(Extent(axes.bottom, false), -2);
  EXPECT_EQ(Extent(axes.bottom, true), 5);
  other.excludeX = true;
  // With the other's x values out, the first series' 0 to 5 remains.
  EXPECT_EQ(Extent(axes.bottom, false), 0);
  // Inactive and empty series do not count; a series on both vertical axes counts on each.
  other.active = false;
  EXPECT_EQ(Extent(axes.left, true), 0);
  FakeSeries& both = Add({1}, {7});
  both.vertChoice = aBothVertAxis;
  EXPECT_EQ(Extent(axes.right, true), 7);
  Add({}, {});
  // The empty series must not pull the minimum down to 0.
  EXPECT_EQ(Extent(axes.left, false), 7);
}

TEST_F(SeriesQueries, ExtentOfInactiveSeriesWhenNoneIsActive) {
  FakeSeries& a = Add({0, 1}, {3, 6});
  a.active = false;
  // With no active series on the axis, the inactive one supplies the range.
  EXPECT_EQ(Extent(axes.left, true), 6);
  EXPECT_EQ(FirstSeriesOfAxis(list, axes.left), &a);
  FakeSeries& b = Add({0}, {1});
  // One active series is enough to push the inactive one out: the maximum drops from 6 to 1
  // instead of covering both.
  EXPECT_EQ(Extent(axes.left, true), 1);
  EXPECT_EQ(FirstSeriesOfAxis(list, axes.left), &b);
}

TEST_F(SeriesQueries, DepthAxisExtent) {
  // Without value labels the depth range comes from the slots, with half a slot added at each end:
  // highest slot 2 gives 2 + 0.5 = 2.5.
  EXPECT_EQ(Extent(axes.depth, false), -0.5);
  EXPECT_EQ(Extent(axes.depth, true, {0, true, 2}), 2.5);
  // From here on the range comes from the series' own Z limits, and is 0 without series.
  axes.depth.SetLabelStyle(talValue);
  EXPECT_EQ(Extent(axes.depth, true), 0);
  FakeSeries& a = Add({0}, {0});
  a.minZ = 2, a.maxZ = 4;
  FakeSeries& b = Add({0}, {0});
  b.minZ = -1, b.maxZ = 3;
  // The smallest minimum and the largest maximum come from different series: -1 from b, 4 from a.
  EXPECT_EQ(Extent(axes.depth, false), -1);
  EXPECT_EQ(Extent(axes.depth, true), 4);
}

TEST_F(SeriesQueries, PagedRange) {
  std::vector<double> xs, ys;
  // 25 points with x from 0 to 24 and y from 100 to 124, so the two directions cannot be confused.
  for (int i = 0; i < 25; ++i) xs.push_back(i), ys.push_back(100 + i);
  FakeSeries& s = Add(xs, ys);
  s.perPage = 10;
  const TChartAxisCore* standard[4] = {&axes.bottom, &axes.top, &axes.left, &axes.right};
  EXPECT_EQ(PageCount(list, standard, 10), 3);
  EXPECT_EQ(PageCount(list, standard, 0), 1);
  EXPECT_EQ(PageCount(list, standard, 25), 1);
  // One point more than a page holds is enough to start a second page.
  EXPECT_EQ(PageCount(list, standard, 24), 2);
  struct Case {
    int page;
    bool scaleLast;
    double min, max;
  } cases[] = {{1, false, 0, 9}, {3, false, 20, 28}, {3, true, 20, 24}, {2, false, 10, 19}};
  // Page 3 holds the five points 20 to 24. Unless the last page is scaled to its own points, their
  // span of 4 is stretched to a full page of ten: 20 + 4 * 10 / 5 = 28.
  for (const Case& c : cases) {
    s.page = c.page;
    const ExtentSettings settings{10, c.scaleLast, 0};
    EXPECT_EQ(Extent(axes.bottom, false, settings), c.min) << c.page;
    EXPECT_EQ(Extent(axes.bottom, true, settings), c.max) << c.page;
    // The vertical axis of a vertical series is not paged.
    EXPECT_EQ(Extent(axes.left, true, settings), 124) << c.page;
  }
  // A page of one repeated value keeps the scale of a full page.
  list.clear();
  FakeSeries& flat = Add({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, std::vector<double>(12, 0));
  flat.perPage = 10;
  flat.page = 2;
  // Page 2 holds two of the twelve points, both 7, so there is no span to stretch; page size over
  // points held gives 10 / 2 = 5 above the value.
  EXPECT_EQ(Extent(axes.bottom, true, {10, false, 0}), 7 + 10.0 / 2);
  // A horizontal series pages along its vertical axis, reading its Y values.
  flat.yMandatory = false;
  EXPECT_EQ(Extent(axes.left, false, {10, false, 0}), 0);
  // Counting now goes by the vertical axis: 12 points by 5 make 3 pages.
  EXPECT_EQ(PageCount(list, standard, 5), 3);
}

TEST_F(SeriesQueries, SeriesMarginsOfAnAxis) {
  FakeSeries& a = Add({0}, {0});
  // Left, top, right, bottom. For each side an axis takes the larger need of a and b: left 6, top
  // 8, right 5, bottom 9. The inactive series' 50s must not appear.
  a.margins = {3, 8, 5, 2};
  FakeSeries& b = Add({0}, {0});
  b.margins = {6, 1, 4, 9};
  FakeSeries& off = Add({0}, {0});
  off.margins = {50, 50, 50, 50};
  off.active = false;
  // The minimum end is left or bottom, the maximum end right or top, and an end with a fixed limit
  // gets no series margin. Offsets are added to their end: 6 + 2 = 8 on the left and 5 + 7 = 12 on
  // the right. Inverting the axis swaps the offsets but not the margins, giving 6 + 7 = 13 and 5 +
  // 2 = 7.
  struct Case {
    const char* name;
    bool horizontal, autoMin, autoMax, inverted;
    int minOffset, maxOffset;
    TRect margins;
    bool offsets;
  } cases[] = {
      {"horizontal", true, true, true, false, 0, 0, {6, 0, 5, 0}, false},
      {"vertical", false, true, true, false, 0, 0, {0, 8, 0, 9}, false},
      {"fixed minimum", true, false, true, false, 0, 0, {0, 0, 5, 0}, false},
      {"fixed maximum", false, true, false, false, 0, 0, {0, 0, 0, 9}, false},
      {"offsets", true, true, true, false, 2, 7, {8, 0, 12, 0}, true},
      {"inverted offsets", true, true, true, true, 2, 7, {13, 0, 7, 0}, true},
      {"vertical offsets", false, true, true, false, 2, 7, {0, 15, 0, 11}, true},
  };
  for (const Case& c : cases) {
    TChartAxisCore axis(nullptr);
    axis.SetHorizontal(c.horizontal);
    axis.SetAutomaticMinimum(c.autoMin);
    axis.SetAutomaticMaximum(c.autoMax);
    axis.SetInverted(c.inverted);
    axis.SetMinimumOffset(c.minOffset);
    axis.SetMaximumOffset(c.maxOffset);
    // The same axis serves as horizontal and vertical, so the series belong to it whichever way
    // the row turns it.
    for (FakeSeries* s : {&a, &b, &off}) s->Use(&axis, &axis);
    bool offsets = false;
    const TRect m = AxisSeriesMargins(list, axis, offsets);
    EXPECT_EQ((std::vector<int>{m.Left, m.Top, m.Right, m.Bottom}),
              (std::vector<int>{c.margins.Left, c.margins.Top, c.margins.Right, c.margins.Bottom}))
        << c.name;
    EXPECT_EQ(offsets, c.offsets) << c.name;
  }
}

TEST_F(SeriesQueries, ClampPage) {
  struct Case {
    // Pages are clamped to 1 up to the count.
    int page, count, result;
  } cases[] = {{0, 3, 1}, {-4, 3, 1}, {2, 3, 2}, {9, 3, 3}, {1, 1, 1}};
  for (const Case& c : cases) EXPECT_EQ(ClampPage(c.page, c.count), c.result) << c.page;
}

TEST_F(SeriesQueries, LegendListingByCheckMode) {
  // Series 3 is ticked in every mode but kept out of the legend, so it must never be listed; the
  // others differ in one or two flags, so that each mode gives its own list.
  struct Flags {
    bool active, excludeX, excludeY, inLegend;
  } flags[] = {{true, false, false, true},
               {false, true, false, true},
               {true, false, true, true},
               {true, false, false, false},
               {false, false, true, true}};
  std::vector<PanelSeries*> all;
  for (const Flags& f : flags) {
    FakeSeries& s = Add({0}, {0});
    s.active = f.active, s.excludeX = f.excludeX, s.excludeY = f.excludeY;
    s.showInLegend = f.inLegend;
    all.push_back(&s);
  }
  // Mode 0 takes a series as ticked when it is active, mode 1 when its x values count, mode 2 when
  // its y values count. Without onlyTicked the mode makes no difference.
  struct Case {
    int mode;
    bool onlyTicked;
    std::vector<int> listed;
  } cases[] = {{0, true, {0, 2}},       {1, true, {0, 2, 4}},    {2, true, {0, 1}},
               {0, false, {0, 1, 2, 4}}, {1, false, {0, 1, 2, 4}}, {2, false, {0, 1, 2, 4}}};
  for (const Case& c : cases) {
    std::vector<PanelSeries*> expected;
    for (int i : c.listed) expected.push_back(all[static_cast<size_t>(i)]);
    EXPECT_EQ(LegendSeries(list, c.mode, c.onlyTicked), expected) << c.mode << c.onlyTicked;
    // Runs one step past the end on purpose: the entry after the last must be null, and the ones
    // before it must match the full list.
    for (size_t n = 0; n <= expected.size(); ++n)
      EXPECT_EQ(SeriesLegend(list, static_cast<int>(n), c.mode, c.onlyTicked),
                n < expected.size() ? expected[n] : nullptr)
          << c.mode << " n " << n;
  }
  EXPECT_EQ(SeriesLegend(list, -1, 0, false), nullptr);
}

TEST_F(SeriesQueries, DepthSlots) {
  FakeSeries& s0 = Add({0}, {0});
  FakeSeries& s1 = Add({0}, {0});
  FakeSeries& s2 = Add({0}, {0});
  struct Case {
    bool ordering, view3D, inverted;
    int max;
    std::vector<int> slots;
  } cases[] = {
      {true, true, false, 2, {2, 1, 0}},  // the first series lies furthest back
      {true, true, true, 2, {0, 1, 2}},   {true, false, false, 0, {0, 0, 0}},
      {false, true, false, 0, {0, 0, 0}}, {false, true, true, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    // A value that no row expects, so a slot that was not written stands out.
    for (FakeSeries* s : {&s0, &s1, &s2}) s->z = -7;
    EXPECT_EQ(CalcSeriesZOrder(list, c.ordering, c.view3D, c.inverted), c.max);
    EXPECT_EQ((std::vector<int>{s0.z, s1.z, s2.z}), c.slots)
        << c.ordering << c.view3D << c.inverted;
  }
  // A fixed order raises the highest slot; inactive series keep theirs.
  s1.fixedZ = 5;
  s2.active = false;
  s2.z = 9;
  EXPECT_EQ(CalcSeriesZOrder(list, true, true, false), 5);
  // The slot is the highest order minus the series' own: s0 with order 0 gets 5 - 0 = 5, and s1,
  // fixed at 5, gets 5 - 5 = 0.
  EXPECT_EQ((std::vector<int>{s0.z, s1.z, s2.z}), (std::vector<int>{5, 0, 9}));
}

// Logs its drawing calls into a shared list.
class DrawnSeries : public FakeSeries {
 public:
  // The values are all zero; what matters is how many points there are.
  DrawnSeries(std::vector<std::string>& log, std::string name, int points)
      : FakeSeries(nullptr, nullptr, std::vector<double>(static_cast<size_t>(points)),
                   std::vector<double>(static_cast<size_t>(points))),
        log_(log),
        name_(std::move(name)) {}
  bool valuesForward = true, marks = false, marksClip = false;
  // No point has index -1, so by default the series order is never turned round.
  int backwardsAt = -1;

  void DoBeforeDrawValues() override { Log("before"); }
  void DrawAllValues() override { Log("all"); }
  // No colon here, so single points such as "A0" stand apart from phases such as "A:all".
  void DrawValue(int i) override { log_.push_back(name_ + std::to_string(i)); }
  void DoAfterDrawValues() override { Log("after"); }
  bool DrawValuesForward() const override { return valuesForward; }
  bool DrawSeriesForward(int i) const override { return i != backwardsAt; }
  bool MarksVisible() const override { return marks; }
  bool MarksClip() const override { return marksClip; }
  void DrawMarks() override { Log("marks"); }

 private:
  void Log(const std::string& what) { log_.push_back(name_ + ":" + what); }
  // A reference, so that both series and the clip callbacks write to one list and their relative
  // order is kept.
  std::vector<std::string>& log_;
  std::string name_;
};

TEST(SeriesDrawing, AloneOrTogetherBackToFront) {
  using Log = std::vector<std::string>;
  // A has three points and B usually two. At a shared depth in 3-D the points are interleaved by
  // index under a single clip, and A2 comes alone because B has run out. Where A reports index 1
  // as backwards, B1 is drawn before A1. Points running down start at A2, with A still ahead of B
  // at each index. A series that uses no axes is drawn without clipping, and one without points is
  // skipped entirely, its before and after calls included.
  struct Case {
    const char* name;
    bool view3D, reverse, sameDepth, aPie, aMarks;
    bool valuesForward;
    int backwardsAt;
    int bPoints;
    Log expected;
  } cases[] = {
      {"2-D", false, false, true, false, false, true, -1, 2,
       {"A:before", "clip", "A:all", "unclip", "A:after", "B:before", "clip", "B:all", "unclip",
        "B:after"}},
      {"reversed", false, true, true, false, false, true, -1, 2,
       {"B:before", "clip", "B:all", "unclip", "B:after", "A:before", "clip", "A:all", "unclip",
        "A:after"}},
      {"3-D apart", true, false, false, true, true, true, -1, 2,
       {"A:before", "A:all", "A:marks", "A:after", "B:before", "clip", "B:all", "unclip",
        "B:after"}},
      {"shared depth", true, false, true, false, false, true, -1, 2,
       {"A:before", "clip", "B:before", "A0", "B0", "A1", "B1", "A2", "unclip", "A:after",
        "B:after"}},
      {"shared, backwards at 1", true, false, true, false, false, true, 1, 2,
       {"A:before", "clip", "B:before", "A0", "B0", "B1", "A1", "A2", "unclip", "A:after",
        "B:after"}},
      {"shared, points down", true, true, true, false, true, false, -1, 2,
       {"A:before", "clip", "B:before", "A2", "A1", "B1", "A0", "B0", "unclip", "A:marks",
        "A:after", "B:after"}},
      {"nothing visible", false, false, true, false, false, true, -1, 0,
       {"A:before", "clip", "A:all", "unclip", "A:after"}},
  };
  for (const Case& c : cases) {
    Log log;
    DrawnSeries a(log, "A", 3), b(log, "B", c.bPoints);
    a.usesAxes = !c.aPie;
    a.marks = c.aMarks;
    a.valuesForward = c.valuesForward;
    a.backwardsAt = c.backwardsAt;
    a.z = 0;
    // Equal z values are what makes two series share a depth in 3-D.
    b.z = c.sameDepth ? 0 : 1;
    SeriesDrawingPass pass;
    pass.view3D = c.view3D;
    pass.reverse = c.reverse;
    pass.clip = [&] { log.push_back("clip"); };
    pass.unclip = [&] { log.push_back("unclip"); };
    DrawAllSeries({&a, &b}, pass);
    EXPECT_EQ(log, c.expected) << c.name;
  }
}

TEST(SeriesDrawing, MarksClippedOnRequestAndInactiveSeriesSkipped) {
  std::vector<std::string> log;
  DrawnSeries a(log, "A", 1), b(log, "B", 1);
  a.marks = a.marksClip = true;
  b.active = false;
  SeriesDrawingPass pass;
  // Point clipping is off, so the one clip pair in the log belongs to the marks.
  pass.clipPoints = false;
  pass.clip = [&] { log.push_back("clip"); };
  pass.unclip = [&] { log.push_back("unclip"); };
  DrawAllSeries({&a, &b}, pass);
  EXPECT_EQ(log, (std::vector<std::string>{"A:before", "A:all", "clip", "A:marks", "unclip",
                                           "A:after"}));
}

TEST(PanelSettings, DepthSizes) {
  // The basic depth is 15 * 400 / 1000 = 6. Highest slot 2 means three slots, 6 * 3 = 18 in total,
  // but only if the sixth input is true; -1 still gives one slot. Perspective doubles the 6 to 12.
  // A ratio of 2 halves the x depth to 3, and 0.5 halves the y depth. With 300 the product is 4.5,
  // which becomes 4.
  struct Case {
    const char* name;
    DepthSizeInput in;
    DepthSizes out;
  } cases[] = {
      {"2-D", {false, true, 1, 15, 400, true, 2}, {0, 0, 0, 0}},
      {"orthogonal", {true, true, 1, 15, 400, false, 2}, {6, 6, 6, 6}},
      {"three slots", {true, true, 1, 15, 400, true, 2}, {6, 6, 18, 18}},
      {"no series yet", {true, true, 1, 15, 400, true, -1}, {6, 6, 6, 6}},
      {"perspective", {true, false, 1, 15, 400, false, 0}, {12, 12, 12, 12}},
      {"steep", {true, true, 2, 15, 400, false, 0}, {3, 6, 3, 6}},
      {"flat", {true, true, 0.5, 15, 400, false, 0}, {6, 3, 6, 3}},
      {"rounded", {true, true, 1, 15, 300, false, 0}, {4, 4, 4, 4}},
  };
  for (const Case& c : cases) {
    const DepthSizes got = CalcSize3D(c.in);
    EXPECT_EQ((std::vector<int>{got.seriesDepthX, got.seriesDepthY, got.depthX3D, got.depthY3D}),
              (std::vector<int>{c.out.seriesDepthX, c.out.seriesDepthY, c.out.depthX3D,
                                c.out.depthY3D}))
        << c.name;
  }
}

TEST(PanelSettings, PaletteAndFreeColours) {
  const std::vector<TColor> own = {0x0000FF, 0x00FF00, 0xFF0000};
  EXPECT_EQ(PaletteColorAt(own, 0), 0x0000FF);
  // Indexes wrap round: 4 modulo 3 colours is entry 1.
  EXPECT_EQ(PaletteColorAt(own, 4), 0x00FF00);
  // An empty palette falls back to the standard one, here and in the search for a free colour
  // below.
  EXPECT_EQ(PaletteColorAt({}, 3), DefaultPaletteColor(3));
  struct Case {
    std::unordered_set<TColor> taken;
    TColor free;
  } cases[] = {{{}, 0x0000FF},
               {{0x0000FF}, 0x00FF00},
               {{0x0000FF, 0x00FF00}, 0xFF0000},
               // Every colour taken: the last one, untested.
               {{0x0000FF, 0x00FF00, 0xFF0000}, 0xFF0000},
               {{0x123456}, 0x0000FF}};
  for (const Case& c : cases) EXPECT_EQ(FirstFreeColor(own, c.taken), c.free);
  const std::vector<TColor>& standard = DefaultColorPalette();
  EXPECT_EQ(FirstFreeColor({}, {standard[0]}), standard[1]);
}

// The symbol is drawn once; when its fill is the legend's background it is drawn
// again, unfilled, with a white outline on black; pen and brush are back after.
TEST(PanelSettings, LegendSymbolStaysVisibleOnItsBackground) {
  struct Case {
    TColor fill, back;
    int rectangles;
    // Not compared in the row with a single rectangle.
    TColor secondPen;
  } cases[] = {{0x00FF00, clWhite, 1, clNone},
               {clWhite, clWhite, 2, 0x123456},
               {clBlack, clBlack, 2, clWhite}};
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    PenState pen;
    // An unusual colour, so that a pen restored to a default instead of the caller's would be
    // noticed.
    pen.color = 0x123456;
    canvas.SetPen(pen);
    canvas.SetBrushColor(c.fill);
    DrawLegendShapeRect(canvas, {2, 3, 12, 9}, c.back);
    const std::vector<DrawOp> rects = canvas.OfKind(DrawKind::Rectangle);
    ASSERT_EQ(static_cast<int>(rects.size()), c.rectangles) << c.fill;
    EXPECT_EQ(rects[0].brush.style, bsSolid);
    EXPECT_EQ(rects[0].pen.color, 0x123456);
    if (c.rectangles == 2) {
      EXPECT_EQ(rects[1].brush.style, bsClear);
      // On white the outline keeps the caller's pen; on black that could vanish, so it turns
      // white.
      EXPECT_EQ(rects[1].pen.color, c.secondPen);
      EXPECT_EQ(rects[1].rect.Right, 12);
    }
    // The caller goes on drawing with this canvas, so the clear brush and the changed pen of the
    // second pass must not leak out.
    EXPECT_EQ(canvas.Pen().color, 0x123456);
    EXPECT_EQ(canvas.Brush().style, bsSolid);
    EXPECT_EQ(canvas.Brush().color, c.fill);
  }
}

TEST(PanelSettings, InvalidValuesRaiseTheEngineTexts) {
  struct Case {
    // A plain function pointer lets checks of different settings share one table.
    void (*check)(int);
    int value;
    const char* text;
  } cases[] = {
      {CheckChart3DPercent, 0, "3D effect percent must be between 1 and 100"},
      {CheckChart3DPercent, 101, "3D effect percent must be between 1 and 100"},
      {CheckMaxPointsPerPage, -1, "MaxPointsPerPage must be >= 0"},
  };
  for (const Case& c : cases) {
    try {
      c.check(c.value);
      // Reached when nothing was thrown; it records the failure and lets the remaining rows run.
      ADD_FAILURE() << c.value;
    } catch (const ChartException& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
  // The limits themselves are valid: 1 and 100 for the percentage, 0 for the page size.
  EXPECT_NO_THROW(CheckChart3DPercent(1));
  EXPECT_NO_THROW(CheckChart3DPercent(100));
  EXPECT_NO_THROW(CheckMaxPointsPerPage(0));
}

}  // namespace
}  // namespace tarv::chart
