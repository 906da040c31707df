/*
 * Tests a scroll bar tool attached to the legend of a chart that has more series than the legend
 * can show. A fixture builds the chart with 30 fake series, and the tests render it off screen
 * before asking the bar for its layout, since drawing settles the legend's shape. Mouse events
 * then go to the bar directly or through the chart, and the legend's first item shows the effect.
 * On a paged chart the same bar moves pages instead of items.
 */
#include "chart/legend_scroll_bar.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "support/panel_fakes.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using testing::FakePanelSeries;

class LegendBar : public ::testing::Test {
 protected:
  // Chart size and font are fixed so that the number of legend entries that fit does not depend on
  // the desktop.
  LegendBar() {
    chart.resize(400, 300);
    chart.setFont(tarv::testing::FixedFont());
    chart.SetView3D(false);
    for (int i = 0; i < 30; ++i) {
      owned_.push_back(std::make_unique<FakePanelSeries>(&chart.BottomAxis(), &chart.LeftAxis(),
                                                         std::vector<double>{0, 1, 2},
                                                         std::vector<double>{1, 2, 3}));
      owned_.back()->name = "S" + std::to_string(i);
      chart.AddSeries(owned_.back().get());
    }
    // Not deleted by the fixture. A test that detaches the bar from the chart must delete it
    // itself.
    bar = new TLegendScrollBar;
    bar->SetParentChart(&chart);
  }
  QImage Render() { return chart.MakeBitmap(clWhite, {0, 0, 400, 300}); }
  // Presses the centre of a rectangle, handing the event straight to the bar and skipping the
  // chart's own mouse handling.
  void Press(const TRect& r) {
    bar->ChartMouseEvent(cmeDown, mbLeft, 0, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }

  // Declared before the chart, so the chart is destroyed first, while the series it points to
  // still exist.
  std::vector<std::unique_ptr<FakePanelSeries>> owned_;
  TChart chart;
  TLegendScrollBar* bar;  // the chart's tools own it
};

TEST_F(LegendBar, CountsPositionsAndRoom) {
  EXPECT_EQ(bar->Description(), "Legend Scrollbar");
  bar->SetActive(false);
  Render();
  // Measured with the bar switched off, as the base for the width comparison below.
  const int plainWidth = chart.Legend().ShapeBounds.Right - chart.Legend().ShapeBounds.Left;
  bar->SetActive(true);
  const QImage img = Render();
  tarv::testing::SaveScreenshot(img, "chart_legend_scroll_bar");
  // LastIndex counts from 0, hence the + 1.
  const int shown = chart.Legend().LastIndex() + 1;
  ASSERT_GT(shown, 0);
  ASSERT_LT(shown, 30);
  EXPECT_EQ(bar->TotalCount(), 30);
  EXPECT_EQ(bar->VisibleCount(), shown);
  EXPECT_EQ(bar->GetPosition(), 0);
  // The legend makes room for the bar: Size + 1.
  EXPECT_EQ(chart.Legend().ShapeBounds.Right - chart.Legend().ShapeBounds.Left, plainWidth + 19);
  // The first arrow is grey at position 0.
  ScrollBarRects r;
  ScrollThumb t;
  // Starts with the opposite of the expected answer, so the check proves that Layout wrote it.
  bool horizontal = true;
  ASSERT_TRUE(bar->Logic().Layout(r, t, horizontal));
  EXPECT_FALSE(horizontal);
  const TRect& a = r.firstArrow;
  EXPECT_EQ(img.pixelColor((a.Left + a.Right) / 2, (a.Top + a.Bottom) / 2 + 1), QColor(0x80, 0x80, 0x80));
}

TEST_F(LegendBar, ArrowsMoveTheFirstItemAndRepeat) {
  Render();
  ScrollBarRects r;
  ScrollThumb t;
  bool horizontal = false;
  ASSERT_TRUE(bar->Logic().Layout(r, t, horizontal));
  Press(r.firstArrow);
  EXPECT_EQ(chart.Legend().FirstValue(), 0) << "nothing before the first item";
  // A press that cannot scroll starts no repeat timer.
  EXPECT_EQ(bar->RepeatTimer(), nullptr);
  bar->ChartMouseEvent(cmeUp, mbLeft, 0, 0, 0);
  Press(r.secondArrow);
  EXPECT_EQ(chart.Legend().FirstValue(), 1);
  ASSERT_NE(bar->RepeatTimer(), nullptr);
  EXPECT_TRUE(bar->RepeatTimer()->isActive());
  EXPECT_EQ(bar->RepeatTimer()->interval(), 250);
  // Called directly instead of waiting for the timer. The first repeat shortens the interval from
  // 250 to 50.
  bar->Logic().Repeat();
  EXPECT_EQ(chart.Legend().FirstValue(), 2);
  EXPECT_EQ(bar->RepeatTimer()->interval(), 50);
  bar->ChartMouseEvent(cmeUp, mbLeft, 0, 0, 0);
  EXPECT_FALSE(bar->RepeatTimer()->isActive());
}

// A press on the bar's arrows scrolls the legend and ticks no item under them,
// and the bar lies inside the chart at every size.
TEST_F(LegendBar, ArrowsScrollWithoutTogglingTheItemUnderThemInsideTheChart) {
  // With check boxes on, a click that reached the legend would toggle a series, which the
  // comparison of active states would reveal.
  chart.Legend().SetCheckBoxes(true);
  for (QSize size : {QSize(400, 300), QSize(260, 180), QSize(700, 220), QSize(900, 700)}) {
    chart.resize(size);
    chart.MakeBitmap(clWhite, {0, 0, size.width(), size.height()});
    ScrollBarRects r;
    ScrollThumb t;
    bool horizontal = false;
    ASSERT_TRUE(bar->Logic().Layout(r, t, horizontal)) << size.width();
    const TRect whole{0, 0, size.width(), size.height()};
    EXPECT_TRUE(r.bar.Left >= whole.Left && r.bar.Top >= whole.Top && r.bar.Right <= whole.Right &&
                r.bar.Bottom <= whole.Bottom)
        << size.width() << "x" << size.height() << ": " << r.bar.Left << "," << r.bar.Top << " " << r.bar.Right
        << "," << r.bar.Bottom;
    std::vector<bool> active;
    for (const auto& s : owned_) active.push_back(s->Active());
    const int first = chart.Legend().FirstValue();
    // The second arrow goes first: at position 0 the first arrow would do nothing, and the pair
    // would end one item further down.
    for (const TRect* arrow : {&r.secondArrow, &r.firstArrow}) {
      const int x = (arrow->Left + arrow->Right) / 2, y = (arrow->Top + arrow->Bottom) / 2;
      // Sent through the chart, unlike Press, so that the choice between bar and legend item is
      // tested too.
      chart.MouseDown(mbLeft, ssLeft, x, y);
      chart.MouseUp(mbLeft, ssLeft, x, y);
    }
    EXPECT_EQ(chart.Legend().FirstValue(), first) << "one down, one up";
    for (std::size_t i = 0; i < owned_.size(); ++i) EXPECT_EQ(owned_[i]->Active(), active[i]) << i;
  }
}

TEST_F(LegendBar, PagedChartMovesPages) {
  // Three points per series at one per page give three pages. Pages count from 1 and the bar's
  // position from 0.
  chart.SetMaxPointsPerPage(1);
  ASSERT_EQ(chart.PageCount(), 3);
  Render();
  EXPECT_EQ(bar->TotalCount(), 3);
  EXPECT_EQ(bar->VisibleCount(), 1);
  EXPECT_EQ(bar->GetPosition(), chart.Page() - 1);
  bar->ScrollBy(false, 1);
  EXPECT_EQ(chart.Page(), 2);
  EXPECT_EQ(bar->GetPosition(), 1);
}

TEST_F(LegendBar, LeavingTheChartDropsTheHook) {
  Render();
  EXPECT_TRUE(static_cast<bool>(chart.Legend().SpaceHook));
  bar->SetParentChart(nullptr);
  EXPECT_FALSE(static_cast<bool>(chart.Legend().SpaceHook));
  // After leaving the chart, the bar no longer belongs to the chart's tools.
  delete bar;
}

}  // namespace
}  // namespace tarv::chart
