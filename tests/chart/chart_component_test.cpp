/*
 * Drives a TChart with fake series and checks its titles, walls, palettes, axis captions and
 * legend. The fixture builds a flat 400 by 300 chart with a fixed font, adds series that it owns
 * itself and renders the chart into an image. Layout results such as ShapeBounds, ChartRectangle
 * and the legend's item list come from a drawing pass, so a test changes settings, renders, and
 * then reads them. Pixels of the image are sampled where a colour matters, and the last test
 * records the drawn texts instead.
 */
#include "chart/chart.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "chart/core/chart_colors.h"
#include "chart/core/chart_exception.h"
#include "chart/core/chart_texts.h"
#include "support/panel_fakes.h"
#include "support/qt_fixtures.h"
#include "support/recording_paint_device.h"

namespace tarv::chart {
namespace {

using testing::FakePanelSeries;

// A series the legend can list with texts, symbols and check-box switches.
class LegendFake : public FakePanelSeries, public ChartLegendSeries {
 public:
  using FakePanelSeries::FakePanelSeries;
  // Null for a series without a partner; otherwise it points to another series held by the
  // fixture, which this one does not own.
  PanelSeries* linked = nullptr;
  // One item per point, so a series from Add() gives three items when the legend lists values.
  int CountLegendItems() const override { return PointCount(); }
  // The style argument is ignored, so a difference in columns between two styles comes from the
  // legend and not from this text.
  std::string LegendItemText(int i, TLegendTextStyle) override { return PointLabel(i); }
  TColor LegendItemColor(int) const override { return color; }
  void DrawLegend(int, const TRect&) override { ++symbolsDrawn; }
  PanelSeries* LegendLinkedSeries() const override { return linked; }
  // Stores the flag and does nothing else, which lets a test see that a check box asked for the
  // exclusion.
  void SetExcludeFromAutoX(bool v) override { excludeX = v; }
  void SetExcludeFromAutoY(bool v) override { excludeY = v; }
  int symbolsDrawn = 0;
};

// Records the chart rectangle the titles and legend leave.
class ProbeChart : public TChart {
 public:
  TRect afterTitles;
  // The copy is taken before the base call, so nothing the base does to ChartRectangle can show in
  // afterTitles.
  void CalcWallsRect() override {
    afterTitles = ChartRectangle;
    TChart::CalcWallsRect();
  }
};

// Gives each test a fresh chart and the series it asks for. The fixed font keeps text measurements
// the same between runs, and the view starts flat; a test that needs depth turns it on itself.
class Chart : public ::testing::Test {
 protected:
  Chart() {
    chart.resize(400, 300);
    chart.setFont(tarv::testing::FixedFont());
    chart.SetView3D(false);
  }
  // Builds a series of three points on the bottom and left axes and hands the chart a plain
  // pointer, while owned_ keeps the object. The returned reference stays valid as owned_ grows,
  // because the vector moves the unique_ptrs and not the series behind them. It ends when owned_
  // is cleared, so the chart must drop its series before that.
  LegendFake& Add(const std::string& name, bool active = true) {
    owned_.push_back(std::make_unique<LegendFake>(&chart.BottomAxis(), &chart.LeftAxis(),
                                                  std::vector<double>{0, 1, 2},
                                                  std::vector<double>{1, 3, 2}));
    // Name and state are set before AddSeries, so the chart meets the series as the test wants it.
    owned_.back()->name = name;
    owned_.back()->active = active;
    chart.AddSeries(owned_.back().get());
    return *owned_.back();
  }
  // Uses the current size of the widget, so a resize in a test takes effect at the next call.
  QImage Render() { return chart.MakeBitmap(clWhite, {0, 0, chart.width(), chart.height()}); }

  // Declared before chart on purpose: members are destroyed in reverse order, so the chart goes
  // first, while the series it points to still exist.
  std::vector<std::unique_ptr<LegendFake>> owned_;
  ProbeChart chart;
};

// ---- Titles.

TEST_F(Chart, TitleFrameWidthCounts) {
  struct Case {
    const char* name;
    bool visible;
    TColor color;
    TBevelCut bevel;
    int expected;
  } cases[] = {
      {"black pen of 3", true, clBlack, bvNone, 3},
      {"pen of the default colour", true, clDefault, bvNone, 0},
      {"hidden pen", false, clBlack, bvNone, 0},
      {"bevel wins", true, clBlack, bvRaised, 2},
  };
  for (const Case& c : cases) {
    TChartTitle& t = chart.Title();
    // The same title serves all cases, so every property a case depends on is set again in each
    // round.
    t.Pen().SetWidth(3);
    t.Pen().SetVisible(c.visible);
    t.Pen().SetColor(c.color);
    t.SetBevel(c.bevel);
    // The width is that of the pen only if the pen is visible and has a colour other than
    // clDefault. A raised bevel replaces it: with a pen of 3 the result is 2.
    EXPECT_EQ(t.FrameWidth(), c.expected) << c.name;
  }
}

TEST_F(Chart, TitleDefaults) {
  EXPECT_TRUE(chart.Title().OnTop());
  EXPECT_TRUE(chart.Title().Transparent());
  EXPECT_EQ(chart.Title().Font().Color(), clBlue);
  // The blue, like the red italic of the foot below, is a default: it reads back as a value but
  // does not count as stored.
  EXPECT_FALSE(chart.Title().Font().IsColorStored());
  EXPECT_FALSE(chart.Foot().OnTop());
  EXPECT_EQ(chart.Foot().Font().Color(), clRed);
  EXPECT_EQ(chart.Foot().Font().Style(), fsItalic);
  EXPECT_FALSE(chart.Foot().Font().IsStyleStored());
  EXPECT_EQ(chart.Title().Alignment(), taCenter);
  EXPECT_TRUE(chart.Title().AdjustFrame());
}

TEST_F(Chart, TwoLineFootDrawsItsFirstLineLowest) {
  // The second line is empty, so any red ink must belong to the first one.
  chart.Foot().SetText({"WWWW", ""});
  const QImage img = Render();
  tarv::testing::SaveScreenshot(img, "chart_two_line_foot");
  const TRect b = chart.Foot().ShapeBounds;
  // The red text of the foot lies in the lower of its two lines.
  int top = -1, bottom = -1;
  // Rows are scanned from top to bottom, so the first hit fixes top and the latest hit leaves
  // bottom at the lowest red row.
  for (int y = b.Top; y <= b.Bottom; ++y)
    for (int x = b.Left; x <= b.Right; ++x) {
      // Limits instead of an exact red let the softened edges of the letters count as ink too.
      const QColor c = img.pixelColor(x, y);
      if (c.red() > 150 && c.green() < 100 && c.blue() < 100) {
        if (top < 0) top = y;
        bottom = y;
      }
    }
  // A top of -1 means no red pixel was found, and the comparisons below would say nothing.
  ASSERT_GE(top, 0);
  // The middle of the bounds separates the two lines; one pixel of slack covers the rounding of
  // the halved height.
  EXPECT_GE(top, (b.Top + b.Bottom) / 2 - 1);
  EXPECT_LE(bottom, b.Bottom);
}

TEST_F(Chart, TitlesTakeTheirRoom) {
  chart.Title().SetText({"Title"});
  chart.Foot().SetText({"Foot"});
  // Without the legend, only the titles take room from the chart rectangle above and below.
  chart.Legend().SetVisible(false);
  Render();
  const TChartTitle& t = chart.Title();
  const TChartTitle& f = chart.Foot();
  // Transparent titles with the default (black, width 1) frame: gap 5 + 1.
  EXPECT_EQ(chart.afterTitles.Top, t.ShapeBounds.Bottom + 6);
  // FontHeight and TextWidth measure with the font in use on the canvas, so the font of the foot
  // must be selected first.
  chart.Canvas().UseFont(chart.Foot().Font());
  // Below the chart a foot takes the gap, the frame and one more line height. With bounds ending
  // at 290 and a font 13 high, the chart would end at 290 - 6 - 13 = 271.
  EXPECT_EQ(chart.afterTitles.Bottom, f.ShapeBounds.Bottom - 6 - chart.Canvas().FontHeight());
  // A centred title with AdjustFrame is as wide as its text, "W" and the frame.
  chart.Canvas().UseFont(chart.Title().Font());
  // The closing 1 is the frame: a text of 30 and a "W" of 10 give 41. The check below allows one
  // pixel, since centring halves the width.
  const int width = chart.Canvas().TextWidth("Title") + chart.Canvas().TextWidth("W") + 1;
  EXPECT_NEAR(t.ShapeBounds.Right - t.ShapeBounds.Left, width, 1);
}

TEST_F(Chart, RightAlignedTitleKeepsTheRightEdge) {
  chart.Legend().SetVisible(false);
  Render();
  // Read before the title gets its text and alignment, as the edge the second render is measured
  // against.
  const int right = chart.afterTitles.Right;
  chart.Title().SetText({"Right"});
  chart.Title().SetAlignment(taRightJustify);
  Render();
  const TRect b = chart.Title().ShapeBounds;
  // The chart rectangle's right edge, grown by the frame width.
  EXPECT_EQ(b.Right, right + 1);
  chart.Canvas().UseFont(chart.Title().Font());
  // The right edge is fixed and the left one follows from the width. With a right edge of 390, a
  // text of 32 and a "W" of 11, the left edge is 390 - 44 = 346.
  EXPECT_EQ(b.Left, b.Right - (chart.Canvas().TextWidth("Right") + chart.Canvas().TextWidth("W") + 1));
}

// ---- Walls, background, palettes, axis names.

TEST_F(Chart, WallDefaultsAndBackground) {
  struct Case {
    TCustomChartWall* wall;
    TColor color;
    bool visible, transparent;
  } cases[] = {
      {&chart.BackWall(), clSilver, true, true},
      {&chart.LeftWall(), 0x80FFFF, true, false},
      {&chart.BottomWall(), clWhite, true, false},
      {&chart.RightWall(), clSilver, false, false},
  };
  // Each colour is a default of its wall, so it must read back while IsColorStored stays false.
  for (const Case& c : cases) {
    EXPECT_EQ(c.wall->Color(), c.color);
    EXPECT_FALSE(c.wall->IsColorStored());
    EXPECT_EQ(c.wall->Visible(), c.visible);
    EXPECT_EQ(c.wall->Transparent(), c.transparent);
    EXPECT_TRUE(c.wall->Dark3D());
    EXPECT_EQ(c.wall->Size(), 0);
  }
  chart.SetColor(clYellow);
  // A transparent back wall lets the colour of the chart through as background; once the wall is
  // opaque, its own silver is the answer.
  EXPECT_EQ(chart.GetBackgroundColor(), clYellow) << "transparent back wall";
  chart.BackWall().SetTransparent(false);
  EXPECT_EQ(chart.GetBackgroundColor(), clSilver);
  // Addresses are compared: the frame is the pen of the back wall itself, so a change through one
  // is a change of the other.
  EXPECT_EQ(&chart.Frame(), &chart.BackWall().Pen());
  chart.Walls().SetAllSizes(4);
  EXPECT_EQ(chart.RightWall().Size(), 4);
  chart.Walls().SetAllVisible(false);
  EXPECT_FALSE(chart.View3DWalls());
}

TEST_F(Chart, OpaqueBackWallFillsTheChartRectangle) {
  chart.BackWall().SetTransparent(false);
  chart.BackWall().SetColor(clLime);
  const QImage img = Render();
  const TRect r = chart.ChartRectangle;
  // The chart has no series here to cover the middle of the rectangle. clLime is full green, the
  // same colour as Qt::green.
  EXPECT_EQ(img.pixelColor((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), QColor(Qt::green));
}

TEST_F(Chart, WallsInThreeD) {
  chart.SetView3D(true);
  // The right wall is hidden by default, so it has to be switched on before it can be sampled.
  chart.RightWall().SetVisible(true);
  chart.RightWall().SetColor(clRed);
  const QImage img = Render();
  tarv::testing::SaveScreenshot(img, "chart_walls_3d");
  const TRect r = chart.ChartRectangle;
  const int mid = (r.Top + r.Bottom) / 2;
  // The samples below are taken at half the depth; a chart with hardly any depth would put them on
  // the edges of the walls.
  ASSERT_GT(chart.DepthX3D, 4);
  // ProjectPoint turns a chart position and a depth into the pixel to sample, here the middle of
  // each wall.
  const TPoint left = chart.Canvas().ProjectPoint(r.Left, mid, chart.DepthX3D / 2);
  const TPoint right = chart.Canvas().ProjectPoint(r.Right, mid, chart.DepthX3D / 2);
  const TPoint floor = chart.Canvas().ProjectPoint((r.Left + r.Right) / 2, r.Bottom, chart.DepthX3D / 2);
  // A TColor keeps blue in its high byte, so the wall's 0x80FFFF is red 255, green 255, blue 128.
  // The one pixel steps here and at the floor move the sample off the edge.
  EXPECT_EQ(img.pixelColor(left.x + 1, left.y), QColor(255, 255, 128)) << "left wall";
  EXPECT_EQ(img.pixelColor(right.x, right.y), QColor(255, 0, 0)) << "right wall";
  EXPECT_EQ(img.pixelColor(floor.x, floor.y - 1), QColor(255, 255, 255)) << "bottom wall";
}

TEST_F(Chart, ColorPalettes) {
  LegendFake& a = Add("a");
  LegendFake& b = Add("b");
  chart.ApplyColorPalette(4);
  // With blue in the high byte 0xFF0000 is blue and 0x0000FF is red: the series take the palette's
  // colours in the order they were added.
  EXPECT_EQ(a.color, 0xFF0000);
  EXPECT_EQ(b.color, 0x0000FF);
  EXPECT_EQ(chart.ColorPaletteIndex(), 4);
  // Both numbers select no palette: the series return to the default colours of their positions
  // and ColorPalette is emptied, yet the index asked for is kept.
  for (int none : {0, 10}) {
    chart.ApplyColorPalette(none);
    EXPECT_EQ(a.color, DefaultPaletteColor(0)) << none;
    EXPECT_EQ(b.color, DefaultPaletteColor(1)) << none;
    EXPECT_EQ(chart.ColorPaletteIndex(), none);
    EXPECT_TRUE(chart.ColorPalette.empty());
  }
  // Another series' colour, or the back wall's when asked, is not free.
  EXPECT_FALSE(chart.IsFreeSeriesColor(b.color, false, &a));
  EXPECT_TRUE(chart.IsFreeSeriesColor(clSilver, false, &a));
  EXPECT_FALSE(chart.IsFreeSeriesColor(clSilver, true, &a));
}

TEST_F(Chart, AxisCaptionOrDefault) {
  struct Case {
    const TChartAxisCore* axis;
    const char* text;
  } cases[] = {
      {&chart.LeftAxis(), "Left Axis"},     {&chart.RightAxis(), "Right Axis"},
      {&chart.TopAxis(), "Top Axis"},       {&chart.BottomAxis(), "Bottom Axis"},
      {&chart.DepthAxis(), "Depth Right"},  {&chart.DepthTopAxis(), "Depth Top"},
  };
  for (const Case& c : cases) EXPECT_EQ(chart.AxisCaptionOrDefault(*c.axis), c.text);
  // The default captions come from a text table shared by the whole program, so the English entry
  // is put back two lines below. Otherwise later tests would read the Russian one.
  SetText(EngineText::LeftAxis, "Левая ось");
  EXPECT_EQ(chart.AxisCaptionOrDefault(chart.LeftAxis()), "Левая ось");
  SetText(EngineText::LeftAxis, EnglishText(EngineText::LeftAxis));
  // A caption set on the axis itself goes before the default text.
  chart.LeftAxis().Title().SetCaption("Depth, m");
  EXPECT_EQ(chart.AxisCaptionOrDefault(chart.LeftAxis()), "Depth, m");
}

// ---- Legend.

TEST_F(Chart, LegendDefaults) {
  TCustomChartLegend& legend = chart.Legend();
  EXPECT_EQ(legend.Alignment(), laRight);
  EXPECT_EQ(legend.MaxNumRows(), 10);
  EXPECT_EQ(legend.TopPos(), 10);
  EXPECT_EQ(legend.TextStyle(), ltsLeftValue);
  EXPECT_EQ(legend.ColorWidth(), 20);
  EXPECT_EQ(legend.Color(), clWhite);
  EXPECT_EQ(legend.Gradient().Direction(), gdRightLeft);
  EXPECT_EQ(legend.Gradient().StartColor(), clSilver);
  EXPECT_FALSE(legend.Gradient().Visible());
  EXPECT_TRUE(legend.Title().Transparent());
  EXPECT_EQ(legend.Title().Font().Style(), fsBold);
  EXPECT_EQ(legend.Title().Shadow()->HorizSize(), 2);
  // Nothing has been drawn yet, so there is no last item and the index is -1.
  EXPECT_EQ(legend.LastIndex(), -1);
  // Automatic style: series with boxes or several active series, else values.
  Add("a");
  // One active series without boxes lists its values; the second active series turns the automatic
  // style to listing series.
  EXPECT_EQ(legend.ResolvedStyle(), lsValues);
  Add("b");
  EXPECT_EQ(legend.ResolvedStyle(), lsSeries);
}

TEST_F(Chart, LegendCountsWhatItLists) {
  struct Case {
    const char* name;
    bool checkBoxes;
    int mode;
    std::vector<bool> active, excludeX;
    int items;
  } cases[] = {
      {"boxes list every series", true, 0, {true, false, true}, {false, false, false}, 3},
      {"without boxes only the active", false, 0, {true, false, true}, {false, false, false}, 2},
      // "X auto" without boxes lists the series in the X range, whatever their Active.
      {"X auto, inactive listed", false, 1, {true, false, false}, {false, false, false}, 3},
      {"X auto, active left out", false, 1, {true, true, true}, {true, true, false}, 1},
  };
  for (const Case& c : cases) {
    while (chart.SeriesCount()) chart.RemoveSeriesAt(0);
    // The chart holds plain pointers, so the series are removed from it above before their owner
    // destroys them here.
    owned_.clear();
    for (size_t i = 0; i < c.active.size(); ++i) {
      LegendFake& s = Add("S" + std::to_string(i), c.active[i]);
      s.excludeX = c.excludeX[i];
    }
    chart.Legend().SetCheckBoxes(c.checkBoxes);
    chart.Legend().SetLegendStyle(lsSeries);
    chart.LegendCheckMode = c.mode;
    // ItemCount is asked before any drawing, and the render below must lay out the same number. In
    // the last case two of three series are excluded from the X range, which leaves 3 - 2 = 1 item
    // although all three are active.
    EXPECT_EQ(chart.Legend().ItemCount(), c.items) << c.name;
    // Every counted item names a series.
    for (int i = 0; i < c.items; ++i) EXPECT_NE(chart.Legend().SeriesItem(i), nullptr) << c.name;
    Render();
    EXPECT_EQ(static_cast<int>(chart.Legend().Items().size()), c.items) << c.name;
  }
}

TEST_F(Chart, LegendRowsAndFirstValue) {
  // The height leaves room for ten rows, so the limit met below is MaxNumRows and not the space.
  chart.resize(400, 900);
  for (int i = 0; i < 30; ++i) Add("S" + std::to_string(i));
  TCustomChartLegend& legend = chart.Legend();
  Render();
  // Thirty series meet the default limit of ten rows, so the items are 0 to 9.
  EXPECT_EQ(legend.Items().size(), 10u);
  EXPECT_EQ(legend.LastIndex(), 9);
  legend.SetFirstValue(5);
  const QImage img = Render();
  tarv::testing::SaveScreenshot(img, "chart_legend_first_value");
  ASSERT_EQ(legend.Items().size(), 10u);
  // The list starts at the series with index FirstValue and keeps its ten rows: 5 to 5 + 9 = 14.
  EXPECT_EQ(legend.Items().front().text, "S5");
  EXPECT_EQ(legend.Items().back().text, "S14");
  EXPECT_THROW(legend.SetFirstValue(-1), ChartException);
  // The call is repeated because EXPECT_THROW does not hand out the exception, and the message is
  // checked too.
  try {
    legend.SetFirstValue(-1);
  } catch (const ChartException& e) {
    EXPECT_STREQ(e.what(), "First Legend Value must be > 0");
  }
  // The refused value leaves the earlier setting in place.
  EXPECT_EQ(legend.FirstValue(), 5);
  legend.SetFirstValue(0);
  EXPECT_EQ(legend.FirstValue(), 0);
  // MaxNumRows 0 or below shows one row.
  legend.SetMaxNumRows(0);
  Render();
  EXPECT_EQ(legend.Items().size(), 1u);
}

TEST_F(Chart, LegendAndTitlesOrder) {
  // Two active series make the automatic style list series, so the legend has rows to draw on
  // either side.
  Add("one");
  Add("two");
  chart.Title().SetText({"T"});
  TCustomChartLegend& legend = chart.Legend();
  legend.SetAlignment(laLeft);
  Render();
  // Drawn first, the left legend moved the chart rectangle the title is centred in.
  EXPECT_GT(chart.Title().ShapeBounds.Left, legend.ShapeBounds.Right);
  legend.SetAlignment(laTop);
  Render();
  // Drawn after the title, the top legend starts below it.
  EXPECT_GT(legend.ShapeBounds.Top, chart.Title().ShapeBounds.Bottom);
}

TEST_F(Chart, LegendColumnsSplitAtCharacterSix) {
  LegendFake& s = Add("one");
  // The literals are split after each \x06 because a hex escape takes in every hex digit that
  // follows: "\x06b" would be one character, 0x6b. A third column is given to show that it does
  // not reach the first column's text.
  s.labels = {"a\x06" "b\x06" "dropped", "aaaaaa\x06" "bbbbbb", "c"};
  TCustomChartLegend& legend = chart.Legend();
  legend.SetLegendStyle(lsValues);
  struct Case {
    TLegendTextStyle style;
    TAlignment first;
  } cases[] = {{ltsRightValue, taLeftJustify}, {ltsLeftValue, taRightJustify},
               {ltsPlain, taLeftJustify}};
  for (const Case& c : cases) {
    legend.SetTextStyle(c.style);
    Render();
    ASSERT_EQ(legend.Items().size(), 3u);
    EXPECT_EQ(legend.Items()[0].text, "a");
    EXPECT_EQ(legend.Items()[0].align, c.first);
    if (c.first == taRightJustify) {  // right-aligned first columns end together
      // The rows hold "a" and "aaaaaa", which differ in width, so equal positions mean that xText
      // is the common right end and not the start of the text.
      EXPECT_EQ(legend.Items()[0].xText, legend.Items()[1].xText);
    }
  }
  std::vector<std::string> seen;
  // The handler receives the text by reference, so its replacement is what the legend lists. One
  // render calls it once for each of the three items.
  chart.OnGetLegendText = [&](TCustomChart&, TLegendStyle style, int index, std::string& text) {
    EXPECT_EQ(style, lsValues);
    seen.push_back(text);
    text = "#" + std::to_string(index);
  };
  Render();
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(legend.Items()[2].text, "#2");
}

TEST_F(Chart, LegendCheckBoxClicks) {
  LegendFake& a = Add("a");
  LegendFake& b = Add("b");
  LegendFake& twin = Add("twin");
  // Kept out of the legend, the twin has no row of its own; row 0 is a and row 1 is b.
  twin.showInLegend = false;
  a.linked = &twin;
  TCustomChartLegend& legend = chart.Legend();
  EXPECT_FALSE(legend.ClickCheckBox(0)) << "no boxes shown";
  legend.SetCheckBoxes(true);
  // Mode 1: ticked while in the X range; a click excludes, Active untouched.
  chart.LegendCheckMode = 1;
  EXPECT_TRUE(legend.ClickCheckBox(0));
  EXPECT_TRUE(a.excludeX);
  EXPECT_TRUE(a.active);
  chart.LegendCheckMode = 2;
  legend.ClickCheckBox(1);
  EXPECT_TRUE(b.excludeY);
  // Mode 0: Active flips, the linked series follows, the event fires.
  chart.LegendCheckMode = 0;
  int events = 0;
  chart.OnLegendCheckBoxClick = [&](TCustomChartLegend&) { ++events; };
  // The counter was connected after the earlier clicks, so it sees this one alone. Series a goes
  // from active to inactive and passes that state to twin.
  legend.ClickCheckBox(0);
  EXPECT_FALSE(a.active);
  EXPECT_FALSE(twin.active);
  EXPECT_EQ(events, 1);
  // The legend has two rows, so -1 and 5 lie outside the list and the click is refused.
  EXPECT_FALSE(legend.ClickCheckBox(-1));
  EXPECT_FALSE(legend.ClickCheckBox(5));
}

TEST_F(Chart, RadioBoxesKeepOneSeries) {
  LegendFake& a = Add("a");
  LegendFake& b = Add("b");
  LegendFake& c = Add("c");
  chart.Legend().SetCheckBoxes(true);
  // Choosing the radio style already reduces three active series to the first; a later click moves
  // the choice to the row clicked.
  chart.Legend().SetCheckBoxesStyle(cbsRadio);
  EXPECT_TRUE(a.active);
  EXPECT_FALSE(b.active);
  EXPECT_FALSE(c.active);
  chart.Legend().ClickCheckBox(2);
  EXPECT_FALSE(a.active);
  EXPECT_TRUE(c.active);
}

TEST_F(Chart, ItemAtPoint) {
  chart.resize(400, 600);
  for (int i = 0; i < 12; ++i) Add("S" + std::to_string(i));
  TCustomChartLegend& legend = chart.Legend();
  // Twelve series from index 5 on leave seven rows, S5 to S11, so LastIndex is 11.
  legend.SetFirstValue(5);
  legend.Title().SetText({"Title"});
  Render();
  const TRect b = legend.ShapeBounds;
  const int x = (b.Left + b.Right) / 2;
  // Refers into the item list, which the render after SetInverted fills anew; the checks there
  // fetch front() again for that reason.
  const TLegendItem& first = legend.Items().front();
  // The answer is the index of the series and not the row: the top row gives 5. Three pixels below
  // yText lies inside the row's text.
  EXPECT_EQ(legend.ItemAtPoint(x, first.yText + 3), 5);
  EXPECT_EQ(legend.ItemAtPoint(x, legend.Items().back().yText + 3), legend.LastIndex());
  EXPECT_EQ(legend.ItemAtPoint(x, b.Top + 3), -1) << "a press on the title";
  EXPECT_EQ(legend.ItemAtPoint(b.Left - 5, first.yText + 3), -1);
  // Inverting reverses the rows, so the top one now shows S11 and answers with the last index.
  legend.SetInverted(true);
  Render();
  EXPECT_EQ(legend.ItemAtPoint(x, legend.Items().front().yText + 3), legend.LastIndex());
  EXPECT_EQ(legend.Items().front().text, "S11");
}

TEST_F(Chart, LeftSettingPlacesTheLegend) {
  Add("a");
  Add("b");
  Render();
  const TRect before = chart.afterTitles;
  // Setting Left alone switches to a custom position. The legend then stands exactly there and no
  // longer narrows the chart, so the right edge moves outwards.
  chart.Legend().SetLeft(20);
  EXPECT_TRUE(chart.Legend().CustomPosition());
  Render();
  EXPECT_GT(chart.afterTitles.Right, before.Right) << "no room taken from the chart";
  EXPECT_EQ(chart.Legend().ShapeBounds.Left, 20);
}

}  // namespace
}  // namespace tarv::chart

namespace tarv::chart {
namespace {

TEST_F(Chart, PassRecordsTitlesAndLegendTexts) {
  Add("first");
  Add("second");
  chart.Title().SetText({"Survey"});
  chart.Foot().SetText({"line 1", "line 2"});
  tarv::testing::RecordingPaintDevice device(400, 300);
  // Draws straight to the recording device, so that the text calls themselves can be inspected
  // rather than their pixels.
  chart.DrawUnbuffered(&device, {0, 0, 400, 300});
  const auto& texts = device.Engine().texts;
  // Returns the first record with exactly this text, or null. Callers assert that it is not null
  // before they follow the pointer.
  auto find = [&](const std::string& t) {
    for (const auto& r : texts)
      if (r.text == t) return &r;
    // The cast gives null the same pointer type as the other return, which a lambda with a deduced
    // result needs.
    return static_cast<const tarv::testing::RecordedText*>(nullptr);
  };
  ASSERT_NE(find("Survey"), nullptr);
  EXPECT_EQ(find("Survey")->color, QColor(0, 0, 255));
  ASSERT_NE(find("line 1"), nullptr);
  ASSERT_NE(find("line 2"), nullptr);
  EXPECT_GT(find("line 1")->at.y(), find("line 2")->at.y()) << "a foot's first line is lowest";
  ASSERT_NE(find("first"), nullptr);
  ASSERT_NE(find("second"), nullptr);
  EXPECT_LT(find("first")->at.y(), find("second")->at.y());
  EXPECT_GT(find("first")->at.x(), chart.ChartRectangle.Right) << "legend right of the chart";
}

}  // namespace
}  // namespace tarv::chart
