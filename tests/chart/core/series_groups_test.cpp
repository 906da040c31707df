/*
 * Exercises groups of series through fakes: the yes, no or mixed state a group derives from its
 * members, the switching of that state, and the collection that finds, swaps and removes series
 * across its groups. The groups are handed pointers to fakes that live in the tests, so a change
 * made through a group shows up directly in the fakes' active flags.
 */
#include "chart/core/series_groups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/core/chart_exception.h"
#include "support/panel_fakes.h"

namespace tarv::chart {
namespace {

using testing::FakePanelSeries;

FakePanelSeries MakeSeries(bool active) {
  FakePanelSeries s(nullptr, nullptr, {}, {});
  s.active = active;
  return s;
}

TEST(SeriesGroups, ActiveStateOfTheGroup) {
  struct Case {
    std::vector<bool> active;
    TSeriesGroupActive state;
  } cases[] = {{{}, gaYes},           {{true}, gaYes},  {{false}, gaNo},
               {{true, true}, gaYes}, {{false, false}, gaNo}, {{true, false}, gaSome}};
  for (const Case& c : cases) {
    std::vector<FakePanelSeries> series;
    for (bool a : c.active) series.push_back(MakeSeries(a));
    TSeriesGroup group("g");
    // Pointers are taken once the vector is complete; a push_back that reallocates would leave
    // earlier ones dangling.
    for (FakePanelSeries& s : series) group.Add(&s);
    EXPECT_EQ(group.GetActive(), c.state) << c.active.size();
  }
}

TEST(SeriesGroups, SettingTheStateSwitchesEverySeries) {
  FakePanelSeries a = MakeSeries(true), b = MakeSeries(false);
  TSeriesGroup group;
  group.SetActive(gaNo);  // empty: nothing to switch, still gaYes
  EXPECT_EQ(group.GetActive(), gaYes);
  group.Add(&a);
  group.Add(&b);
  // The mixed state names no value to apply, so a stays on and b off.
  group.SetActive(gaSome);
  EXPECT_TRUE(a.active);
  EXPECT_FALSE(b.active);
  group.SetActive(gaYes);
  EXPECT_TRUE(a.active && b.active);
  group.SetActive(gaNo);
  EXPECT_FALSE(a.active || b.active);
  EXPECT_EQ(group.GetActive(), gaNo);
}

TEST(SeriesGroups, IndexExchangeAndRemoval) {
  FakePanelSeries a = MakeSeries(true), b = MakeSeries(true), c = MakeSeries(true);
  TSeriesGroups groups;
  TSeriesGroup& first = groups.Add("one");
  first.Add(&a);
  first.Add(&b);
  // The reference to the first group is used after this Add, so growing the collection must not
  // move existing groups.
  TSeriesGroup& second = groups.Add("two");
  second.Add(&b);
  second.Add(&c);
  EXPECT_EQ(groups.IndexOfSeries(&a), 0);
  // b is in both groups; the lower index wins.
  EXPECT_EQ(groups.IndexOfSeries(&b), 0);
  EXPECT_EQ(groups.IndexOfSeries(&c), 1);
  FakePanelSeries none = MakeSeries(true);
  EXPECT_EQ(groups.IndexOfSeries(&none), -1);
  groups.ExchangeSeries(&a, &b);
  EXPECT_EQ(first.Series(), (PanelSeriesList{&b, &a}));
  // c's group does not hold a: nothing moves.
  groups.ExchangeSeries(&c, &a);
  EXPECT_EQ(second.Series(), (PanelSeriesList{&b, &c}));
  groups.RemoveSeries(&b);
  EXPECT_EQ(first.Series(), (PanelSeriesList{&a}));
  EXPECT_EQ(second.Series(), (PanelSeriesList{&c}));
  EXPECT_EQ(&groups.GetGroup(1), &second);
  // With two groups the valid indexes are 0 and 1, so these are the nearest misses on either side.
  for (int index : {-1, 2}) {
    try {
      groups.GetGroup(index);
      ADD_FAILURE() << index;
    } catch (const ChartException& e) {
      EXPECT_NE(std::string(e.what()).find("index " + std::to_string(index)), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace tarv::chart
