// The full chart with real series under the mouse: presses on its legend, titles,
// series and marks; the mark boxes; the gallery look; series symbols on any painter.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include <memory>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "chart/chart_line_series.h"
#include "chart/chart_popups.h"
#include "chart/chart_series.h"
#include "chart/core/chart_palettes.h"
#include "chart/series_types.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

// A line series with a point under the mouse everywhere.
class HitLineSeries : public TLineSeries {
 public:
  using TLineSeries::TLineSeries;
  int PointAtScreen(int, int) override { return 1; }
};

class FullChart : public ::testing::Test {
 protected:
  FullChart() {
    chart.resize(480, 360);
    chart.setFont(tarv::testing::FixedFont());
    chart.SetView3D(false);
  }
  template <class S = TLineSeries>
  S& Make(const std::string& name, std::vector<double> ys = {1, 3, 2}) {
    auto* s = new S(&owner);
    s->setObjectName(QString::fromStdString(name));
    for (double y : ys) s->AddValue(y);
    s->SetParentChart(&chart);
    return *s;
  }
  QImage Render() { return chart.MakeBitmap(clWhite, {0, 0, chart.width(), chart.height()}); }
  // The middle of the drawn legend item at that place.
  TPoint ItemPoint(size_t place) const {
    const TCustomChartLegend& legend = chart.Legend();
    const TRect& b = legend.ShapeBounds;
    return {(b.Left + b.Right) / 2, legend.Items().at(place).yText + 3};
  }
  QObject owner;
  TChart chart;
};

// ---- Legend.

// A series of one value, its axis fixed at the series' limits (as the run window
// and the cable chart fix theirs): the axis over that single value shows it once.
TEST_F(FullChart, AnAxisOverASingleValueShowsOneLabel) {
  for (double value : {605.0, 0.0, -3.5, 1e6}) {
    SCOPED_TRACE(value);
    chart.FreeAllSeries();
    Make("flat", std::vector<double>(50, value));
    chart.LeftAxis().SetMinMax(value, value);
    (void)chart.grab();
    const std::vector<AxisLabel> labels = chart.LeftAxis().CalcLabels();
    ASSERT_EQ(labels.size(), 1u);
  }
}

TEST_F(FullChart, ALeftPressOnALegendItemSwitchesWhatTheCheckModeSays) {
  TLineSeries& a = Make("a");
  TLineSeries& b = Make("b");
  TLineSeries& twin = Make("twin");
  twin.SetShowInLegend(false);
  a.LinkedSeries = &twin;
  chart.Legend().SetCheckBoxes(true);
  Render();
  ASSERT_EQ(chart.Legend().Items().size(), 2u);
  const TPoint first = ItemPoint(0), second = ItemPoint(1);
  EXPECT_EQ(chart.FindClickedPart(second.x, second.y, true).Part, cpLegend);
  EXPECT_EQ(chart.FindClickedPart(second.x, second.y, true).PointIndex, 1);
  // Mode 0: Active flips with the twin, and no zoom starts.
  chart.MouseDown(mbLeft, ssLeft, first.x, first.y);
  chart.MouseUp(mbLeft, 0, first.x, first.y);
  EXPECT_FALSE(a.Active());
  EXPECT_FALSE(twin.Active());
  EXPECT_FALSE(chart.Zoom().Active);
  // Mode 1: the X range, Active untouched.
  chart.LegendCheckMode = 1;
  chart.MouseDown(mbLeft, ssLeft, second.x, second.y);
  EXPECT_TRUE(b.ExcludeFromAutoX());
  EXPECT_TRUE(b.Active());
  chart.LegendCheckMode = 2;
  chart.MouseDown(mbLeft, ssLeft, second.x, second.y);
  EXPECT_TRUE(b.ExcludeFromAutoY());
  // A press the legend does not handle reaches OnClickLegend.
  int legendClicks = 0;
  chart.OnClickLegend = [&](TCustomAxisPanel&, TMouseButton, TShiftState, int, int) {
    ++legendClicks;
  };
  chart.Legend().SetCheckBoxes(false);
  Render();
  const TPoint p = ItemPoint(0);
  chart.MouseDown(mbLeft, ssLeft, p.x, p.y);
  EXPECT_EQ(legendClicks, 1);
}

TEST_F(FullChart, LegendPressesFindTheShownItemNotTheTitleAndNotAHiddenLegend) {
  chart.resize(480, 640);
  for (int i = 0; i < 12; ++i) Make("S" + std::to_string(i));
  TCustomChartLegend& legend = chart.Legend();
  legend.SetFirstValue(5);
  legend.Title().SetText({"Curves"});
  legend.SetInverted(true);
  Render();
  // Inverted: the top row is the last shown item.
  const TPoint top = ItemPoint(0);
  EXPECT_EQ(chart.FindClickedPart(top.x, top.y, false).PointIndex, legend.LastIndex());
  // The title is no item.
  const TRect& b = legend.ShapeBounds;
  EXPECT_NE(chart.FindClickedPart((b.Left + b.Right) / 2, b.Top + 3, false).Part, cpLegend);
  legend.SetVisible(false);
  EXPECT_NE(chart.FindClickedPart(top.x, top.y, false).Part, cpLegend);
  // Without boxes and active series the legend is not drawn: its old place is empty.
  legend.SetVisible(true);
  Render();
  ASSERT_EQ(chart.FindClickedPart(top.x, top.y, false).Part, cpLegend);
  chart.SetAllActive(false);
  EXPECT_NE(chart.FindClickedPart(top.x, top.y, false).Part, cpLegend);
}

TEST_F(FullChart, ALegendAtItsOwnPlaceIsFoundBeforeTheSeries) {
  HitLineSeries& s = Make<HitLineSeries>("hit");
  Make("other");
  chart.Legend().SetLeft(60);
  chart.Legend().SetTop(60);
  Render();
  const TPoint p = ItemPoint(0);
  chart.OnClickSeries = [](TCustomAxisPanel&, PanelSeries&, int, TMouseButton, TShiftState, int,
                           int) {};
  EXPECT_EQ(chart.FindClickedPart(p.x, p.y, true).Part, cpLegend) << "custom place first";
  chart.Legend().SetCustomPosition(false);
  Render();
  const TRect& r = chart.ChartRectangle;
  EXPECT_EQ(chart.FindClickedPart(r.Left + 10, r.Top + 10, true).ASeries, &s);
}

TEST_F(FullChart, ARightPressOnALegendItemEditsTheSeriesShownThere) {
  TLineSeries& hidden = Make("hidden");
  hidden.SetShowInLegend(false);
  TLineSeries& off = Make("off");
  off.SetActive(false);
  TLineSeries& third = Make("third");
  TLineSeries& fourth = Make("fourth");
  Render();
  // Without boxes the legend lists the active series: "third", then "fourth"
  // (the second series in the legend is "third").
  ASSERT_EQ(chart.Legend().Items().size(), 2u);
  ASSERT_EQ(chart.Legend().Items()[1].text, "fourth");
  PanelSeries* edited = nullptr;
  ChartEditors().ShowGraphicEditor = [&](PanelSeries& s) { edited = &s; };
  TPoint p = ItemPoint(1);
  chart.MouseDown(mbRight, ssRight, p.x, p.y);
  EXPECT_EQ(edited, &fourth);
  EXPECT_FALSE(chart.PanState().Active) << "a press on the legend scrolls nothing";
  // A locked series opens no editor.
  edited = nullptr;
  fourth.Locked = true;
  chart.MouseDown(mbRight, ssRight, p.x, p.y);
  EXPECT_EQ(edited, nullptr);
  // Listing values: the series whose values are listed.
  fourth.SetActive(false);
  hidden.SetActive(false);
  third.PutLabel(0, "first point");
  Render();
  ASSERT_EQ(chart.Legend().ResolvedStyle(), lsValues);
  p = ItemPoint(2);
  ASSERT_EQ(chart.FindClickedPart(p.x, p.y, true).PointIndex, 2);
  chart.MouseDown(mbRight, ssRight, p.x, p.y);
  ChartEditors() = {};
  EXPECT_EQ(edited, &third);
}

TEST_F(FullChart, AfterXAutoFromTheLegendMenuTheBoxesSwitchTheXRange) {
  TLineSeries& a = Make("a");
  Make("b");
  chart.Legend().SetCheckBoxes(true);
  Render();
  chart.PopupExec = [](QMenu& menu) -> QAction* {
    for (QAction* action : menu.actions())
      if (action->text() == "X auto") return action;
    return nullptr;
  };
  int actions = 0;
  chart.OnPopupAction = [&](TCustomAxisPanel&, PanelSeries* series) {
    EXPECT_EQ(series, nullptr);
    ++actions;
  };
  const TPoint p = ItemPoint(0);
  chart.MouseDown(mbRight, ssShift | ssRight, p.x, p.y);
  EXPECT_EQ(chart.LegendCheckMode, 1);
  EXPECT_EQ(actions, 1);
  EXPECT_FALSE(chart.PanState().Active) << "a menu press scrolls nothing";
  chart.MouseUp(mbRight, 0, p.x, p.y);
  chart.MouseDown(mbLeft, ssLeft, p.x, p.y);
  EXPECT_TRUE(a.ExcludeFromAutoX());
  EXPECT_TRUE(a.Active());
}

// ---- Titles.

TEST_F(FullChart, PressesOnTitlesNameTheirTitleAndAnEmptyTitleIsNone) {
  Make("a");
  chart.Title().SetText({"Survey"});
  chart.Foot().SetText({"Foot"});
  Render();
  std::vector<TChartTitle*> heard;
  chart.OnClickTitle = [&](TCustomAxisPanel& c, TChartClickedPartStyle part, TMouseButton,
                           TShiftState, int, int) {
    heard.push_back(static_cast<TCustomChart&>(c).TitleOfPart(part));
  };
  for (TChartTitle* t : {&chart.Title(), static_cast<TChartTitle*>(&chart.Foot())}) {
    const TRect& b = t->ShapeBounds;
    chart.MouseDown(mbLeft, ssLeft, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    EXPECT_FALSE(chart.Zoom().Active) << "the handler kept StopMouse";
  }
  EXPECT_EQ(heard, (std::vector<TChartTitle*>{&chart.Title(), &chart.Foot()}));
  // The sub-title has no text: it was not drawn, so no press finds it.
  const TRect& none = chart.SubTitle().ShapeBounds;
  EXPECT_NE(chart.FindClickedPart(none.Left, none.Top, false).Part, cpSubTitle);
  chart.Title().SetVisible(false);
  const TRect& b = chart.Title().ShapeBounds;
  EXPECT_NE(chart.FindClickedPart((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2, false).Part,
            cpTitle);
}

// ---- Series, marks and the chart's own fields.

TEST_F(FullChart, SeriesPressesReachTheChartsClickSeries) {
  HitLineSeries& s = Make<HitLineSeries>("hit");
  Render();
  std::vector<int> heard;
  chart.OnClickSeries = [&](TCustomAxisPanel&, PanelSeries& series, int index, TMouseButton,
                            TShiftState, int, int) {
    EXPECT_EQ(&series, &s);
    heard.push_back(index);
  };
  const TRect& r = chart.ChartRectangle;
  chart.MouseDown(mbLeft, ssLeft, r.Left + 20, r.Top + 20);
  EXPECT_EQ(heard, std::vector<int>{1});
  EXPECT_FALSE(chart.Zoom().Active);
  // The series popup fields are the chart's.
  int actions = 0;
  chart.PopupExec = [](QMenu&) -> QAction* { return nullptr; };
  chart.OnPopupAction = [&](TCustomAxisPanel&, PanelSeries* series) {
    EXPECT_EQ(series, &s);
    ++actions;
  };
  chart.MouseDown(mbRight, ssShift | ssRight, r.Left + 20, r.Top + 20);
  EXPECT_EQ(chart.ClickedSeries, &s);
  chart.SeriesPopupClick(1);
  EXPECT_EQ(actions, 1);
}

TEST_F(FullChart, APressOnAMarkFindsTheMarkEveryDrawEveryPoints) {
  TLineSeries& s = Make("marked", {10, 30, 20, 25});
  s.Marks().SetVisible(true);
  s.Marks().SetStyle(smsValue);
  s.Marks().Callout().SetLength(30);
  s.Marks().SetDrawEvery(2);
  Render();
  const TSeriesMarkPosition* p = s.Marks().Positions().PositionAt(2);
  ASSERT_NE(p, nullptr);
  const TRect box = p->BoxRect();
  const TChartClickedPart part =
      chart.FindClickedPart((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2, false);
  EXPECT_EQ(part.Part, cpSeriesMarks);
  EXPECT_EQ(part.PointIndex, 2);
  EXPECT_EQ(part.ASeries, &s);
  // A stale box between the drawn marks is never found.
  s.Marks().Positions().Ensure(1) = *p;
  EXPECT_EQ(s.ClickedMark((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2), 2);
  s.Marks().SetVisible(false);
  EXPECT_NE(chart.FindClickedPart((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2, false)
                .Part,
            cpSeriesMarks);
}

TEST_F(FullChart, SettingALogarithmicScaleUndoesTheFullChartsZoom) {
  Make("a", {1, 10, 100});
  Render();
  int undos = 0;
  chart.OnUndoZoom = [&](TCustomVuzPanelExtended&) { ++undos; };
  chart.ZoomAxesTo(2, 50, 2, 50, 0.5, 1.5, 0.5, 1.5);
  ASSERT_FALSE(chart.ScalesNotSaved());
  chart.LeftAxis().SetLogarithmic(true);
  EXPECT_EQ(undos, 1);
  EXPECT_TRUE(chart.ScalesNotSaved());
  EXPECT_FALSE(chart.IsZoomed);
}

TEST_F(FullChart, TheScrollButtonIsTheOneThatScrollsAndCopiesWithTheChart) {
  Make("a");
  Render();
  chart.ScrollMouseButton = mbMiddle;
  TChart copy;
  copy.Assign(chart);
  EXPECT_EQ(copy.ScrollMouseButton, mbMiddle);
  const TRect& r = chart.ChartRectangle;
  chart.MouseDown(mbRight, ssRight, r.Left + 20, r.Top + 20);
  EXPECT_FALSE(chart.PanState().Active);
  chart.MouseUp(mbRight, 0, r.Left + 20, r.Top + 20);
  chart.MouseDown(mbMiddle, ssMiddle, r.Left + 20, r.Top + 20);
  EXPECT_TRUE(chart.PanState().Active);
}

// ---- Mark boxes.

TEST_F(FullChart, MarkBoxesGrowWithTheZoomedFontRichTextAndTheSymbol) {
  TLineSeries& s = Make("m", {10, 30, 20});
  s.Marks().SetVisible(true);
  s.Marks().SetStyle(smsLabel);
  s.PutLabel(1, "<b>x</b>");
  auto boxOf = [&] {
    Render();
    const TSeriesMarkPosition* p = s.Marks().Positions().PositionAt(1);
    return p ? TPoint{p->BoxWidth, p->BoxHeight} : TPoint{-1, -1};
  };
  const TPoint plain = boxOf();
  // Rich text is measured as drawn: the tags take no room.
  s.Marks().SetTextFormat(ttfHtml);
  const TPoint rich = boxOf();
  EXPECT_LT(rich.x, plain.x);
  EXPECT_GT(rich.x, 0);
  // The symbol adds the font height less 4.
  s.Marks().SetTextFormat(ttfNormal);
  s.Marks().Symbol().SetVisible(true);
  TCanvas3D& canvas = chart.Canvas();
  canvas.UseFont(s.Marks().Font());
  EXPECT_EQ(boxOf().x, plain.x + canvas.FontHeight() - 4);
  s.Marks().Symbol().SetVisible(false);
  // A 3-D view that zooms text doubles the mark font; without ZoomText it does not.
  chart.SetView3D(true);
  const TPoint flat = boxOf();
  chart.View3DOptions().SetZoom(200);
  chart.View3DOptions().SetZoomText(false);
  EXPECT_EQ(boxOf().y, flat.y);
  chart.View3DOptions().SetZoomText(true);
  const TPoint zoomed = boxOf();
  EXPECT_GT(zoomed.y, flat.y + flat.y / 2);
  EXPECT_GT(zoomed.x, flat.x);
}

TEST_F(FullChart, MarksAreDrawnInTheSeriesPassAndClippedOnRequest) {
  TLineSeries& s = Make("m", {10, 30, 20});
  s.Marks().SetVisible(true);
  s.Marks().SetStyle(smsValue);
  s.Marks().SetTransparent(false);
  s.Marks().SetColor(clLime);
  // The middle point is the highest: its mark stands above the chart rectangle.
  auto pixelAboveTheChart = [&] {
    const QImage img = Render();
    const TSeriesMarkPosition* p = s.Marks().Positions().PositionAt(1);
    EXPECT_NE(p, nullptr);
    if (!p) return QColor();
    EXPECT_LT(p->BoxOrigin.y + 2, chart.ChartRectangle.Top);
    return img.pixelColor(p->BoxOrigin.x + p->BoxWidth / 2, p->BoxOrigin.y + 2);
  };
  EXPECT_EQ(pixelAboveTheChart(), QColor(0, 255, 0));
  tarv::testing::SaveScreenshot(Render(), "chart_marks_unclipped");
  s.Marks().SetClip(true);
  EXPECT_NE(pixelAboveTheChart(), QColor(0, 255, 0));
  s.SetActive(false);
  s.Marks().Positions().Clear();
  Render();
  EXPECT_EQ(s.Marks().Positions().PositionAt(1), nullptr) << "an inactive series draws no marks";
}

// ---- Gallery.

TEST_F(FullChart, TheGalleryLookOfTheBaseAndTheLineFamily) {
  TPointSeries& first = Make<TPointSeries>("first");
  TPointSeries& second = Make<TPointSeries>("second");
  TAreaSeries& area = Make<TAreaSeries>("area");
  chart.ApplyColorPalette(5);
  second.SetColorEachPoint(true);
  second.Marks().SetVisible(true);
  first.PrepareForGallery(true);
  second.PrepareForGallery(true);
  area.PrepareForGallery(false);
  EXPECT_EQ(first.PointCount(), 4);
  EXPECT_EQ(first.SeriesColor(), ColorPaletteColors(5)[0]);
  EXPECT_EQ(second.SeriesColor(), ColorPaletteColors(5)[3]);
  EXPECT_EQ(area.SeriesColor(), static_cast<TColor>(0xC0C0C0)) << "not coloured: silver";
  EXPECT_FALSE(second.ColorEachPoint());
  const TSeriesMarks& m = second.Marks();
  EXPECT_FALSE(m.Visible());
  EXPECT_EQ(const_cast<TSeriesMarks&>(m).Font().Size(), 7);
  EXPECT_EQ(const_cast<TSeriesMarks&>(m).Callout().Length(), 4);
  EXPECT_EQ(m.DrawEvery(), 2);
  // Line family: pointer sizes by chart width, a triangle for the chart's second.
  EXPECT_EQ(first.Pointer().HorizSize(), 6);
  EXPECT_NE(first.Pointer().Style(), psTriangle);
  EXPECT_EQ(second.Pointer().Style(), psTriangle);
  EXPECT_TRUE(area.Gradient().Visible());
  EXPECT_EQ(area.Gradient().EndColor(), area.SeriesColor());
  TPointSeries alone;
  alone.PrepareForGallery(true);
  EXPECT_EQ(alone.Pointer().VertSize(), 4) << "no chart: the small pointer";
  EXPECT_EQ(alone.SeriesColor(), PaletteColorAt({}, 3));
}

// ---- Series symbols on any painter.

TEST_F(FullChart, ASeriesSymbolDrawsOnAnyPainterAndLeavesNoMembership) {
  auto countColor = [](const QImage& img, QColor c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == c;
    return n;
  };
  TAreaSeries loose;
  loose.SetSeriesColor(clRed);
  QImage img(40, 20, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter painter(&img);
    DrawSeriesSymbol(loose, painter, {5, 5, 35, 15}, nullptr);
    EXPECT_TRUE(painter.isActive()) << "the painter stays open";
  }
  EXPECT_GT(countColor(img, QColor(255, 0, 0)), 100);
  EXPECT_EQ(img.pixelColor(1, 1), QColor(Qt::white)) << "only inside the rectangle";
  EXPECT_EQ(loose.ParentChart(), nullptr);
  // Through a given chart: it is a member only while drawn.
  img.fill(Qt::white);
  const int members = chart.SeriesCount();
  {
    QPainter painter(&img);
    DrawSeriesSymbol(loose, painter, {5, 5, 35, 15}, &chart);
  }
  EXPECT_GT(countColor(img, QColor(255, 0, 0)), 100);
  EXPECT_EQ(loose.ParentChart(), nullptr);
  EXPECT_EQ(chart.SeriesCount(), members);
  // From inside a pass of the chart: nothing drawn, and the pass goes on.
  img.fill(Qt::white);
  chart.OnBeforeDrawSeries = [&](TCustomAxisPanel&) {
    QPainter painter(&img);
    DrawSeriesSymbol(loose, painter, {5, 5, 35, 15}, &chart);
  };
  Make("before").SetSeriesColor(clBlue);
  EXPECT_GT(countColor(Render(), QColor(0, 0, 255)), 10);
  EXPECT_EQ(countColor(img, QColor(255, 0, 0)), 0);
  chart.OnBeforeDrawSeries = {};
  // The chart draws as before afterwards.
  TLineSeries& drawn = Make("drawn");
  drawn.SetSeriesColor(clBlue);
  const QImage after = Render();
  EXPECT_GT(countColor(after, QColor(0, 0, 255)), 10);
}

}  // namespace
}  // namespace tarv::chart
