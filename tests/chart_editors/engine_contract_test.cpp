// The chart engine as the chart editors, the print preview and the export formats
// use it: each member they rely on, by the engine's name, with the defaults and
// failures they expect. Calls that would print, open a dialog or write files are
// compiled only (inside lambdas that never run).
#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>
#include <sstream>

#include "chart/chart.h"
#include "chart/chart_controls.h"
#include "chart/chart_image_tool.h"
#include "chart/chart_line_series.h"
#include "chart/chart_resources.h"
#include "chart/core/chart_bitmap.h"
#include "chart/core/chart_colors.h"
#include "chart/core/chart_exception.h"
#include "chart/core/chart_texts.h"
#include "chart/core/chart_utility.h"
#include "chart/core/number_format.h"
#include "chart/core/panel_layout.h"
#include "chart/core/rich_text.h"
#include "chart/core/series_data.h"
#include "chart/core/series_registry.h"
#include "chart/editor_options.h"
#include "chart/export_data.h"
#include "chart/qpainter_canvas.h"
#include "chart/series_types.h"

namespace tarv::chart {
namespace {

// Compiles a use of the engine without running it.
template <class F>
void CompilesOnly(F&&) {}

// The preview panel's view of its base: the inherited mouse handlers.
class ContractPreviewPanel : public TCustomVuzPanelExtended {
 public:
  // Calls the inherited handlers from inside a derived class, in the order of a real drag: press,
  // move, release with the same button.
  void Mouse() {
    MouseDown(mbLeft, 0, 1, 1);
    MouseMove(0, 2, 2);
    MouseUp(mbLeft, 0, 2, 2);
  }
};

class ContractListener : public IChartEventListener {
 public:
  // The event's class decides what is recorded; events of other classes are ignored. Series events
  // keep their order in kinds, while the other two are only counted.
  void ChartEvent(TVuzEvent& event) override {
    if (auto* s = dynamic_cast<TVuzSeriesEvent*>(&event)) kinds.push_back(s->kind);
    if (dynamic_cast<TVuzView3DEvent*>(&event)) ++view3D;
    if (dynamic_cast<TChartChangePage*>(&event)) ++pages;
  }
  std::vector<int> kinds;
  int view3D = 0;
  int pages = 0;
};

class EngineContract : public ::testing::Test {
 protected:
  // Each test starts from a 400 by 250 chart with a line series at index 0 and a point series at
  // index 1. Later checks of the panel rectangle, of the series order and of generated names rest
  // on this.
  EngineContract() {
    StartChartEngine();
    chart.setObjectName("Chart1");
    chart.resize(400, 250);
    chart.SetRepaintEnabled(true);
    line = chart.AddSeriesOfClass<TLineSeries>();
    // The names are set by hand; a series created later is expected to be called Series3 after
    // these two.
    line->setObjectName("Series1");
    point = chart.AddSeriesOfClass<TPointSeries>();
    point->setObjectName("Series2");
  }
  TChart chart;
  // Both series belong to the chart. Once a test frees them through the chart, these pointers
  // dangle and must not be used.
  TLineSeries* line;
  TPointSeries* point;
};

TEST_F(EngineContract, PanelBackgroundAndPrinting) {
  ContractPreviewPanel preview;
  preview.Mouse();
  // Assigning a lambda checks the handler's signature; the handler does nothing.
  preview.OnAfterDraw = [](TCustomVuzPanelExtended&) {};
  CompilesOnly([](TCustomVuzPanelExtended& p) { p.DrawPanelBackground({0, 0, 10, 10}); });

  EXPECT_EQ(chart.Color(), clBtnFace);
  chart.SetBevelInner(bvLowered);
  chart.SetBevelOuter(bvNone);
  chart.SetBevelWidth(2);
  chart.SetBorderWidth(1);
  chart.SetBorderRound(3);
  chart.Border().SetVisible(true);
  // HasGradient only asks. It has to come before the first call of Gradient(), which creates the
  // object and would make this check fail.
  EXPECT_FALSE(chart.HasGradient());
  chart.Gradient().SetVisible(true);  // made on first use
  EXPECT_TRUE(chart.HasGradient());
  chart.Shadow().SetHorizSize(3);
  TBackImage& back = chart.BackImage();
  back.SetMode(pbmTile);
  back.SetInside(true);
  back.SetLeft(1);
  back.SetTop(2);
  // Mode, inside flag and position can be set while there is no picture, and setting them does not
  // make one.
  EXPECT_FALSE(back.HasGraphic());
  EXPECT_FALSE(chart.BackImageTransp());
  chart.SetBackImageTransp(true);

  // Print settings: 15 % margins, proportional; the detail (the engine's
  // PrintReduction) enlarges the printed layout when negative.
  EXPECT_EQ(chart.PrintMargins, (TRect{15, 15, 15, 15}));
  EXPECT_TRUE(chart.PrintProportional);
  EXPECT_EQ(chart.PrintReduction, 0);
  EXPECT_FALSE(chart.IsPrinting());
  // With a detail of -100 the 400 wide panel gets a logical width of 800, twice its own.
  const TPrintScaling scaled = ScaleToPrinter({0, 0, 800, 500}, 400, 250, -100);
  EXPECT_EQ(scaled.logicalWidth, 800);
  EXPECT_TRUE(chart.ClippingAllowed());
  EXPECT_EQ(chart.PanelRect(), (TRect{0, 0, 400, 250}));
  // Turned off and on again, so the painting at the end of the test runs with buffering on.
  chart.SetBuffered(false);
  EXPECT_FALSE(chart.IsBuffered());
  chart.SetBuffered(true);
  // A QPicture is null when it holds no recorded drawing, so this shows that something was drawn
  // into it.
  const QPicture picture = chart.MakeMetafile(true, {0, 0, 40, 30});
  EXPECT_FALSE(picture.isNull());
  // The printer and the device come in as parameters, so the calls compile without either being
  // created.
  CompilesOnly([](TCustomVuzPanel& p, QPrinter& printer, QPaintDevice* device) {
    p.ProportionalMargins(&printer);
    p.PrinterRect(printer);
    p.PrintInRect(printer, {0, 0, 10, 10});
    p.DrawToCanvas(device, {0, 0, 10, 10});
    p.UpdateChartRect();
  });
  // Painting comes last, with the gradient, shadow, bevels and border set above all in force.
  chart.PaintClientArea();
}

TEST_F(EngineContract, ChartPartsPagingAnd3D) {
  EXPECT_EQ(chart.objectName(), "Chart1");
  chart.Title().SetText({"Title"});
  chart.SubTitle().SetVisible(false);
  chart.Foot().SetAlignment(taLeftJustify);
  chart.SubFoot().SetAdjustFrame(false);
  chart.BackWall().Gradient().SetVisible(true);
  chart.BackWall().SetTransparent(false);
  chart.SetView3D(false);
  chart.SetAxisVisible(false);
  EXPECT_FALSE(chart.AxisVisible());
  chart.SetAxisBehind(false);
  // The remainder alternates, so indexes 0 to 3 get 16, 22, 16, 22. Index 1 is the top margin,
  // which the two checks below read by index and by name.
  for (int i = 0; i < 4; ++i) chart.SetMargin(i, 16 + 6 * (i % 2));
  EXPECT_EQ(chart.GetMargin(1), 22);
  EXPECT_EQ(chart.MarginTop(), 22);
  // The default unit is read before the next line changes it.
  EXPECT_EQ(chart.MarginUnits(), muPercent);
  chart.SetMarginUnits(muPixels);

  // Axis list: bottom, top, left, right, depth, depth top, then the custom axes.
  const TChartAxisCore* standard[] = {&chart.BottomAxis(), &chart.TopAxis(),  &chart.LeftAxis(),
                                      &chart.RightAxis(),  &chart.DepthAxis(), &chart.DepthTopAxis()};
  // Addresses are compared: the list must hold the very axes the named accessors return, in this
  // order.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(chart.Axis(i), standard[i]) << i;
  EXPECT_TRUE(chart.Axis(0)->Horizontal());
  // The first custom axis follows the six standard ones, so it has index 6 in the chart's list but
  // index 0 in CustomAxes. The reference is dead after the Delete below.
  TChartAxis& custom = chart.CustomAxes().Add();
  EXPECT_EQ(chart.AxisCount() - 6, 1);
  EXPECT_EQ(chart.Axis(6), &custom);
  chart.CustomAxes().Delete(0);
  EXPECT_EQ(chart.AxisCount(), 6);

  chart.AllowPanning = pmHorizontal;
  chart.ScrollMouseButton = mbMiddle;
  chart.SetChartCursor(crVuzHand);
  chart.SavedCursor = crVuzHand;
  // Two ways to the same wall object, not to a copy.
  EXPECT_EQ(&chart.LeftWall(), &chart.Walls().Left());
  // Tools: in the chart's list while they live; listed in the editor by their flag.
  auto* tool = new TChartImageTool(&chart);
  // Giving the tool a parent chart is what the count of 1 below rests on; the test still deletes
  // the tool itself.
  tool->SetParentChart(&chart);
  ASSERT_EQ(chart.Tools().Count(), 1);
  EXPECT_EQ(chart.Tools().GetTool(0), tool);
  EXPECT_TRUE(tool->ShowInEditor());
  tool->SetShowInEditor(false);
  tool->SetActive(false);
  EXPECT_FALSE(tool->Description().empty());
  tool->SetSeries(line);
  EXPECT_EQ(tool->Series(), line);
  // Deletion takes the tool out of the chart's list without a call on the chart.
  delete tool;
  EXPECT_EQ(chart.Tools().Count(), 0);

  // Listeners hear series events, page changes and 3-D changes.
  auto listener = std::make_shared<ContractListener>();
  std::vector<std::shared_ptr<IChartEventListener>> list;
  // Works on a separate list just to check the returned index, 0 for the first entry; the chart
  // gets the listener on the next line.
  EXPECT_EQ(AddUniqueToList(list, std::shared_ptr<IChartEventListener>(listener)), 0);
  chart.AddListener(listener);
  // The order goes from line, point to point, line. The exchange by pointer below turns it back,
  // so line is first again for the rest of the test.
  chart.ExchangeSeriesAt(0, 1);
  EXPECT_EQ(chart.GetSeries(0), point);
  chart.ExchangeSeries(point, line);
  // One event for each exchange. The extra parentheses are needed because the macro would
  // otherwise split its arguments at the comma inside the braces.
  EXPECT_EQ(listener->kinds, (std::vector<int>{TVuzSeriesEvent::OrderChanged, TVuzSeriesEvent::OrderChanged}));
  // The view was made flat near the start of the test, so this is a real change and gives the
  // first event.
  chart.SetView3D(true);
  EXPECT_EQ(listener->view3D, 1);
  // Called on a series, yet it switches the whole chart to flat and so gives the second 3-D event.
  line->GallerySet3D(false);
  EXPECT_FALSE(chart.View3D());
  EXPECT_EQ(listener->view3D, 2);

  // Paging: one page without paging; the page is kept within the pages.
  EXPECT_EQ(chart.PageCount(), 1);
  // 25 points at 10 a page make three pages of 10, 10 and 5. Asking for page 7 therefore ends on
  // page 3.
  for (int i = 0; i < 25; ++i) line->AddXYValue(i, i);
  chart.SetMaxPointsPerPage(10);
  EXPECT_EQ(chart.MaxPointsPerPage(), 10);
  EXPECT_EQ(chart.PageCount(), 3);
  chart.SetPage(7);
  EXPECT_EQ(chart.Page(), 3);
  // Only that page events arrive is fixed here, not how many.
  EXPECT_GT(listener->pages, 0);
  EXPECT_TRUE(chart.ScaleLastPage());
  chart.SetScaleLastPage(false);
  CompilesOnly([](TCustomAxisPanel& c, QPrinter& printer) { c.PrintPages(printer, 1, 2); });
  // The chart is given the plain pointer to find the entry; the local shared pointer keeps the
  // listener itself alive.
  chart.DetachListener(listener.get());

  EXPECT_EQ(chart.Chart3DPercent(), 15);
  // 0 and 101 lie just outside the accepted range, while 100 is still taken below. A refused value
  // leaves the old 15 in place.
  EXPECT_THROW(chart.SetChart3DPercent(0), ChartException);
  EXPECT_THROW(chart.SetChart3DPercent(101), ChartException);
  EXPECT_EQ(chart.Chart3DPercent(), 15);
  chart.SetChart3DPercent(100);
  chart.SetClipPoints(false);
  TView3DOptions& view = chart.View3DOptions();
  view.SetZoom(120);
  view.SetRotation(340);
  view.SetElevation(350);
  view.SetHorizOffset(2);
  view.SetVertOffset(-2);
  view.SetPerspective(20);
  view.SetOrthogonal(false);
  view.SetOrthoAngle(135);
  view.SetZoomText(false);
  view.SetFontZoom(90);
  // Only this angle is read back; the other view setters just have to accept their values.
  EXPECT_EQ(view.OrthoAngle(), 135);

  // Line is the first series again after the two exchanges.
  EXPECT_EQ(FirstActiveSeries(chart), line);
  // Empties the series but keeps them in the chart, so line can still be used below.
  chart.ClearAllValues();
  EXPECT_EQ(line->PointCount(), 0);
  chart.Groups().Add("g").Add(line);
  EXPECT_EQ(chart.Groups().GetGroup(0).Series().size(), 1u);
  // Frees only the point series, so one remains. From here on point is invalid, and after
  // FreeAllSeries line is too.
  chart.FreeAllSeriesOf<TPointSeries>();
  EXPECT_EQ(chart.SeriesCount(), 1);
  chart.FreeAllSeries();
  EXPECT_EQ(chart.SeriesCount(), 0);
  // A chart without any series must still repaint.
  chart.repaint();
  chart.Invalidate();
  bool flag = false;
  int number = 0;
  // The result tells whether the value differed: false to true is a change, 0 to 0 is not.
  EXPECT_TRUE(chart.ChangeBoolean(flag, true));
  EXPECT_FALSE(chart.ChangeInteger(number, 0));
}

TEST_F(EngineContract, AxesAsTheAxisEditorWritesThem) {
  TChartAxis& axis = chart.LeftAxis();
  EXPECT_TRUE(axis.Automatic());
  // One call switches off both ends, which the next two checks read separately.
  axis.SetAutomatic(false);
  EXPECT_FALSE(axis.AutomaticMinimum());
  EXPECT_FALSE(axis.AutomaticMaximum());
  // The range has to be set first: the refusals below depend on it, as 300 is above its maximum
  // and -1 below its minimum.
  axis.SetMinMax(0, 200);
  try {
    // A try block instead of EXPECT_THROW, because the message is checked as well; ADD_FAILURE
    // reports a call that did not throw.
    axis.SetMinimum(300);
    ADD_FAILURE();
  } catch (const AxisException& e) {
    EXPECT_STREQ(e.what(), "Axis Minimum Value must be <= Maximum");
  }
  EXPECT_THROW(axis.SetMaximum(-1), AxisException);
  EXPECT_THROW(axis.SetIncrement(-1), AxisException);
  // No logarithm has base 1, since the logarithm of 1 is 0 and would be divided by.
  EXPECT_THROW(axis.SetLogarithmicBase(1), AxisException);
  // From here to the minor grid the calls only have to exist and accept these values; nothing is
  // read back except the title's caption near the end of the test.
  axis.SetAutomaticMinimum(true);
  axis.SetAutomaticMaximum(true);
  axis.SetMinimumOffset(1);
  axis.SetMaximumOffset(1);
  axis.SetExactDateTime(false);
  axis.SetInverted(true);
  axis.SetVisible(true);
  axis.SetOtherSide(false);
  axis.SetStartPosition(10);
  axis.SetEndPosition(90);
  axis.SetPositionPercent(5);
  axis.SetPositionUnits(muPixels);
  axis.SetZPosition(50);
  axis.SetLabels(true);
  axis.SetLabelsMultiLine(true);
  axis.SetRoundFirstLabel(false);
  axis.SetLabelsOnAxis(false);
  axis.SetLabelsAlternate(true);
  axis.SetLabelsSize(20);
  axis.SetLabelsAngle(90);
  axis.SetLabelsSeparation(20);
  axis.SetLabelStyle(talValue);
  axis.SetLabelsAlign(alOpposite);
  axis.SetLabelsExponent(true);
  axis.LabelsFont().SetSize(9);
  axis.SetAxisValuesFormat("0.0");
  axis.SetDateTimeFormat("dd.mm");
  axis.SetTickLength(5);
  axis.SetTickInnerLength(1);
  axis.SetTickOnLabelsOnly(false);
  axis.SetMinorTickLength(3);
  axis.SetMinorTickCount(4);
  axis.SetTitleSize(12);
  axis.Title().SetCaption("Depth");
  axis.Title().SetAngle(90);
  axis.Title().SetVisible(true);
  axis.Title().Font().SetSize(10);
  axis.Axis().SetWidth(2);
  axis.Grid().SetCentered(true);
  axis.Grid().SetZPosition(10);
  axis.Ticks().SetVisible(true);
  axis.TicksInner().SetVisible(true);
  axis.MinorTicks().SetVisible(true);
  axis.MinorGrid().SetVisible(true);
  EXPECT_FALSE(axis.IsDepthAxis());
  EXPECT_TRUE(chart.DepthAxis().IsDepthAxis());
  // The cast to the base brings both sides to one pointer type before they are compared.
  EXPECT_EQ(axis.Chart(), static_cast<AxisChart*>(&chart));

  // The LinLog fields: written directly, then rescaled.
  EXPECT_EQ(axis.DecShift(), 3);
  EXPECT_FALSE(axis.MinDecFixed());
  EXPECT_DOUBLE_EQ(axis.MinDec(), 0.01);
  EXPECT_FALSE(axis.RoundedLimits());
  // The defaults above are read before these setters overwrite them.
  axis.SetLinLog(true);
  axis.SetDecShift(4);
  axis.SetMinDecFixed(true);
  axis.SetMinDec(0.5);
  axis.SetRoundedLimits(true);
  axis.SetLogarithmic(true);
  EXPECT_TRUE(axis.LinLog());
  // After the fields are written, the limits are computed, the mapping chosen and the axis
  // rescaled, in that order.
  axis.ComputeLimits();
  axis.SelectMapping();
  axis.RescaleAndNotify();
  EXPECT_FALSE(axis.IsDateTimeAxis());

  // This axis was given no caption, so a default name stands in. The left axis below returns the
  // caption it was given earlier, although that reads Depth.
  EXPECT_EQ(chart.AxisCaptionOrDefault(chart.RightAxis()), "Right Axis");
  EXPECT_EQ(chart.AxisCaptionOrDefault(chart.DepthTopAxis()), "Depth Top");
  EXPECT_EQ(chart.AxisCaptionOrDefault(axis), "Depth");
  // Steps are matched with a tolerance: a difference of 1e-12 from rounding still finds the same
  // step.
  EXPECT_EQ(DateTimeStepIndex(1.0), DateTimeStepIndex(1.0 + 1e-12));
  EXPECT_EQ(DateTimeStepIndex(0.123456), 27);
  EXPECT_FALSE(ChooseDateTimeFormat(2).empty());
}

TEST_F(EngineContract, LegendTitlesWallsAndZoom) {
  TCustomChartLegend& legend = chart.Legend();
  legend.SetVisible(true);
  legend.SetInverted(true);
  legend.SetFontSeriesColor(true);
  legend.SetLegendStyle(lsValues);
  legend.SetTextStyle(ltsPlain);
  legend.SetVertSpacing(2);
  legend.DividingLines().SetVisible(true);
  legend.SetCheckBoxes(true);
  legend.SetCheckBoxesStyle(cbsRadio);
  // The layout follows the side: at the top the legend is no longer laid out vertically, as the
  // next line checks.
  legend.SetAlignment(laTop);
  EXPECT_FALSE(legend.IsVerticalLayout());
  legend.SetResizeChart(false);
  legend.SetHorizMargin(3);
  legend.SetVertMargin(4);
  legend.SetTopPos(5);
  legend.SetCustomPosition(true);
  legend.SetLeft(10);
  legend.SetTop(20);
  legend.SetLeftPercent(30);
  legend.SetTopPercent(40);
  legend.SetPositionUnits(muPercent);
  legend.SetCurrentPage(false);
  TLegendSymbol& symbol = legend.Symbol();
  symbol.SetWidth(30);
  symbol.SetWidthUnits(lcsPixels);
  symbol.SetPosition(spRight);
  symbol.SetContinuous(true);
  symbol.SetVisible(true);
  symbol.SetSquared(true);
  symbol.SetDefaultPen(false);
  symbol.Pen().SetWidth(2);
  symbol.Gradient().SetVisible(true);
  legend.Title().SetText({"a", "b"});
  legend.Title().SetTextAlignment(taCenter);
  legend.Title().SetVisible(true);

  TChartTitle& title = chart.Title();
  title.SetText({"x"});
  title.SetAlignment(taRightJustify);
  title.SetVisible(true);
  title.SetAdjustFrame(false);
  title.SetCustomPosition(true);
  title.SetLeft(5);
  title.SetTop(6);
  EXPECT_EQ(title.Left(), 5);

  // The list's element type is written out, so the four addresses convert to the common base
  // whatever class each accessor returns.
  for (TCustomChartWall* wall : std::initializer_list<TCustomChartWall*>{
           &chart.LeftWall(), &chart.RightWall(), &chart.BottomWall(), &chart.BackWall()}) {
    wall->SetSize(2);
    wall->SetTransparent(false);
    wall->SetTransparency(10);
    wall->SetDark3D(false);
    wall->SetVisible(true);
    wall->SetAutoHide(true);
    wall->Pen().SetWidth(1);
    wall->Brush().SetStyle(bsCross);
    wall->Gradient().SetVisible(false);
    wall->SetColor(clYellow);
  }
  chart.SetView3DWalls(false);
  // Replaces the size of 2 that the loop gave each wall; the back and bottom walls are read as
  // samples.
  chart.Walls().SetAllSizes(7);
  EXPECT_EQ(chart.BackWall().Size(), 7);
  EXPECT_EQ(chart.BottomWall().Size(), 7);
  chart.BackWall().HideShape();

  TVuzZoom& zoom = chart.Zoom();
  // These settings are plain fields that are assigned directly, while the pen and brush are
  // reached through accessors.
  zoom.Allow = false;
  zoom.Animated = true;
  zoom.AnimatedSteps = 4;
  zoom.MinimumPixels = 20;
  zoom.Direction = tzdHorizontal;
  zoom.MouseButton = mbRight;
  zoom.UpLeftZooms = true;
  zoom.Pen().SetColor(clRed);
  zoom.Brush().SetStyle(bsSolid);
}

TEST_F(EngineContract, SeriesAsTheSeriesEditorAndTheDataGridUseThem) {
  // The checks go through the base class, as an editor that knows only the general series would
  // make them; what only line-like series have comes later through TCustomSeries.
  TChartSeries& s = *line;
  EXPECT_TRUE(s.ShowInLegend());
  s.SetShowInLegend(false);
  s.Cursor = crCross;
  // The default is read before SetDepth changes it.
  EXPECT_EQ(s.Depth, -1);
  s.SetDepth(10);
  // The formats are read as plain fields but written through setters.
  EXPECT_EQ(s.ValueFormat, "#,##0.###");
  EXPECT_EQ(s.PercentFormat, "##0.## %");
  s.SetValueFormat("0.0");
  s.SetPercentFormat("0 %");
  EXPECT_EQ(s.HorizAxis(), aBottomAxis);
  EXPECT_EQ(s.VertAxis(), aLeftAxis);
  s.SetHorizAxis(aTopAxis);
  s.SetVertAxis(aBothVertAxis);
  TChartAxis& custom = chart.CustomAxes().Add();
  // Giving the series a custom axis also changes its axis choice, here from aBothVertAxis to
  // aCustomVertAxis, without a second call.
  s.SetCustomVertAxis(&custom);
  EXPECT_EQ(s.VertAxis(), aCustomVertAxis);
  // Null lets go of the custom axis again.
  s.SetCustomVertAxis(nullptr);
  s.SetCustomHorizAxis(nullptr);
  s.Marks().SetVisible(true);
  s.SetSeriesColor(clRed);
  EXPECT_EQ(s.GetSeriesColor(), clRed);
  s.SetColorEachPoint(false);
  EXPECT_EQ(s.XValues().Name(), "X");
  EXPECT_EQ(s.YValues().Name(), "Y");
  // The ascending X order is why the point added third below ends up at index 1.
  EXPECT_EQ(s.XValues().Order(), TChartListOrder::loAscending);
  // The lists compared here and below are the same objects, not copies: X is list 0, Y is list 1,
  // and Y is the mandatory one.
  EXPECT_EQ(&s.ValueLists().GetList(0), &s.XValues());
  EXPECT_EQ(&s.ValueLists().GetList(1), &s.YValues());
  EXPECT_EQ(&s.MandatoryValueList(), &s.YValues());
  EXPECT_EQ(&s.NotMandatoryValueList(), &s.XValues());
  EXPECT_EQ(s.ParentChart(), &chart);
  s.SetTitle("Line");
  s.Brush().SetStyle(bsClear);
  EXPECT_TRUE(s.HasSeriesColor);
  EXPECT_EQ(s.Style, 0);  // the series style flags
  EXPECT_EQ(s.SampleValueCount, 0);
  EXPECT_TRUE(s.ShowInEditor());
  EXPECT_FALSE(s.ForceStoredData);
  EXPECT_FALSE(s.SkipStoredData);
  EXPECT_EQ(s.EditorClassName(), "TCustomSeriesEditor");
  EXPECT_EQ(s.UsesAxes(), true);

  // Points as the data grid reads and writes them; the X order places them.
  s.AddXYValue(1, 5, "a");
  s.AddXYValue(3, 7);
  s.AddNoValue("gap");  // at X 2
  s.AddNoValueXY(4, 0);
  EXPECT_EQ(s.PointCount(), 4);
  EXPECT_TRUE(s.IsNoValue(1));
  EXPECT_EQ(s.PointLabels().GetLabel(1), "gap");
  EXPECT_EQ(s.ValueColor(3), clNone);
  s.PutValueColor(0, clBlue);
  EXPECT_EQ(s.ValueColor(0), clBlue);
  EXPECT_EQ(s.PointLabels().GetLabel(0), "a");
  s.PointLabels().PutLabel(2, "b");
  EXPECT_EQ(s.PointLabels().GetLabel(2), "b");
  const StoredSeriesPoints stored = s.StoredPoints();
  EXPECT_TRUE(SeriesHasXValues(s.MayHaveXValues, stored.x));
  // The blue given to point 0 differs from the red of the series, so the colours count as the
  // points' own.
  EXPECT_TRUE(SeriesHasPointColors(stored.colors, s.GetSeriesColor()));
  EXPECT_NE(SeriesDataKinds(stored, s.MayHaveXValues, s.GetSeriesColor()) & sdfLabels, 0);
  // This writes straight into the stored numbers, so SetModified has to follow to tell the list
  // that its values changed.
  s.XValues().Data()[0] = 2;
  s.XValues().SetModified();
  s.XValues().SetDateTime(false);
  s.XValues().SetValueSource("");
  // Renumbers X from 0 upwards: the four points become 0, 1, 2, 3, which the next line reads at
  // index 3.
  s.XValues().FillSequence();
  EXPECT_EQ(s.XValue(3), 3);
  // There are four points, so index 10 is out of range and raises; index 3, the last, can be
  // deleted.
  EXPECT_THROW(s.DeleteValue(10), ChartException);
  s.DeleteValue(3);
  EXPECT_EQ(&s.ValueListByName("Y"), &s.YValues());
  // The axes were moved to the top and to a custom one above. They go back before RecalcGetAxis,
  // so that bottom finds X, left finds Y, and right, which the series does not use, finds no list.
  s.SetHorizAxis(aBottomAxis);
  s.SetVertAxis(aLeftAxis);
  s.RecalcGetAxis();
  EXPECT_EQ(s.ValueListOfAxis(chart.BottomAxis()), &s.XValues());
  EXPECT_EQ(s.ValueListOfAxis(chart.LeftAxis()), &s.YValues());
  EXPECT_EQ(s.ValueListOfAxis(chart.RightAxis()), nullptr);
  // A line series has no range of Z values, so both ends agree.
  EXPECT_EQ(s.MinZValue(), s.MaxZValue());
  EXPECT_LE(s.MinXValue(), s.MaxXValue());
  // The two calls form a pair; each BeginUpdate needs its EndUpdate.
  s.BeginUpdate();
  s.EndUpdate();
  s.RefreshSeries();
  s.RefreshFromSource();
  // The order is changed while points exist, so CheckOrder has values to arrange by the new rule.
  s.YValues().SetOrder(TChartListOrder::loDescending);
  s.CheckOrder();
  s.ClearValues();
  EXPECT_EQ(s.PointCount(), 0);

  // Samples: a negative count raises; 0 takes the series' own count.
  try {
    // The message is compared too, so the exception is caught by hand.
    s.FillSampleValues(-1);
    ADD_FAILURE();
  } catch (const ChartException& e) {
    EXPECT_STREQ(e.what(), "FillSampleValues NumValues must be > 0");
  }
  // With SampleValueCount at its default of 0 a line series uses 25. Setting the count to 7 takes
  // over when 0 is asked for again.
  EXPECT_EQ(s.NumSampleValues(), 25);
  s.FillSampleValues(0);
  EXPECT_EQ(s.PointCount(), 25);
  s.SampleValueCount = 7;
  s.FillSampleValues(0);
  EXPECT_EQ(s.PointCount(), 7);

  // Sources: another series; a chain back to the series is refused.
  s.SetDataSource(point);
  EXPECT_EQ(s.DataSource(), point);
  EXPECT_EQ(s.DataSources().size(), 1u);
  EXPECT_THROW(point->CheckSourceCycle(s), ChartException);
  EXPECT_TRUE(chart.AcceptsDataSource(*point, &s));
  s.SetDataSource(nullptr);
  // The list is empty again after the null above, so the added source gets index 0.
  EXPECT_EQ(s.AddDataSource(point), 0);
  s.RemoveDataSource(point);
  EXPECT_TRUE(s.AcceptsDataOf(*point));
  // A series never takes its own data as a source.
  EXPECT_FALSE(s.AcceptsDataOf(s));
  TVuzSeriesSource source;
  // Attaching no series is accepted, and a source made locally does not enter the registry.
  source.AttachSeries(nullptr);
  EXPECT_TRUE(SeriesSourceRegistry().empty());

  // Stored data: written when forced, or when the points are the series' own.
  s.ForceStoredData = true;
  EXPECT_TRUE(s.ShouldStoreData());
  EXPECT_FALSE(s.WriteData().empty());

  // Line-like series.
  TCustomSeries& c = *line;
  // TCustomSeries is the level that adds the line pen, stairs, stacking and the outline.
  c.Pointer().SetVisible(true);
  c.LinePen().SetWidth(2);
  c.OutLine().SetVisible(true);
  c.Shadow().SetVertSize(2);
  c.SetStairs(true);
  c.SetInvertedStairs(true);
  c.SetDark3D(false);
  c.SetColorEachLine(false);
  c.ClickableLine = false;
  c.SetStacked(cssStack);
  c.SetLineHeight(2);
  EXPECT_EQ(c.Stacked(), cssStack);

  // Names and events.
  EXPECT_EQ(SeriesDisplayTitle(*line), "Line");
  const std::vector<SeriesNameEntry> names = FillSeriesNames({line, point}, false);
  ASSERT_EQ(names.size(), 2u);
  // Point was given no title, so its object name appears instead.
  EXPECT_EQ(names[1].text, "Series2");
  std::vector<int> kinds;
  chart.OnSeriesEvent = [&](TVuzSeriesEvent& e) { kinds.push_back(e.kind); };
  chart.BroadcastSeriesEvent(line, TVuzSeriesEvent::DataRefreshed);
  // The literal fixes the number behind DataRefreshed, and the check stands directly after the
  // broadcast so that events from the calls below cannot mix in.
  EXPECT_EQ(kinds, std::vector<int>{6});
  EXPECT_FALSE(line->ListSubStyles().empty());
  // Index 0 exists because the list was just found not to be empty.
  line->ApplySubStyle(0);
  point->PrepareForGallery(true);
}

TEST_F(EngineContract, MarksAndPointers) {
  TSeriesMarks& marks = line->Marks();
  marks.SetVisible(true);
  marks.SetStyle(smsXY);
  marks.SetClip(true);
  marks.SetMultiLine(true);
  marks.SetAngle(90);
  marks.SetDrawEvery(2);
  // The callout belongs to the marks, so these calls change the marks' own arrow and distance.
  TMarksCallout& callout = marks.Callout();
  callout.SetLength(10);
  callout.SetDistance(2);
  callout.SetArrowHead(ahSolid);
  callout.SetArrowHeadSize(6);
  callout.Arrow().SetWidth(2);
  marks.Symbol().SetVisible(true);

  TSeriesPointer& pointer = point->Pointer();
  EXPECT_EQ(pointer.HorizSize(), 4);
  EXPECT_EQ(pointer.VertSize(), 4);
  EXPECT_TRUE(pointer.Dark3D());
  EXPECT_TRUE(pointer.IsSeriesPointer());     // the editor may change its sizes
  EXPECT_FALSE(pointer.FixedGradientEnd());   // the points give its gradient's end
  EXPECT_TRUE(callout.FixedGradientEnd());    // a callout has its own colours
  pointer.SetVisible(true);
  pointer.SetStyle(psRightTriangle);
  pointer.SetHorizSize(5);
  pointer.SetVertSize(6);
  // A size of 0 is refused, while the 5 and 6 above are accepted.
  EXPECT_THROW(pointer.SetVertSize(0), ChartException);
  pointer.SetDraw3D(false);
  pointer.SetDark3D(false);
  pointer.SetInflateMargins(false);
  pointer.SetColor(clDefault);
  // The default colour is kept as it stands and is not replaced by the colour the points are drawn
  // in.
  EXPECT_EQ(pointer.Color(), clDefault);
  pointer.Pen().SetVisible(false);
  pointer.Gradient().SetVisible(false);
  EXPECT_NE(pointer.ParentPanel(), nullptr);
  EXPECT_NE(pointer.Series(), nullptr);
  // Drawing a pointer needs a canvas, which the parameter stands for here without one being made.
  CompilesOnly([](TSeriesPointer& p, TCanvas3D& canvas) {
    p.PrepareCanvas(canvas, clRed);
    p.DrawPointer(canvas, false, 1, 1, 3, 3, clRed, psCircle);
  });
}

TEST_F(EngineContract, RegistriesAndSeriesOperations) {
  ASSERT_NE(SeriesTypes(), nullptr);
  // Classes are compared by address: each has one descriptor object, and the line type is the
  // first entry in the table.
  EXPECT_EQ(SeriesTypes()->ItemAt(0).seriesClass, &LineSeriesClass());
  EXPECT_NE(SeriesTypes()->FindByClass(PointSeriesClass()), nullptr);
  EXPECT_EQ(SeriesTypeDescription(*line), "Line");
  // The table of tools may be empty, which is why reading entry 0 is only compiled on the next
  // line.
  EXPECT_GE(ToolTypes().Count(), 0);
  CompilesOnly([](const TVuzToolTypes& t) { t.ItemAt(0); });

  // The chart already holds Series1 and Series2, so the new one gets the next free number.
  TChartSeries* made = CreateSeriesInChart(nullptr, &chart, BarSeriesClass());
  EXPECT_EQ(made->objectName(), "Series3");
  TChartSeries* copy = DuplicateSeries(*made);
  EXPECT_EQ(copy->ParentChart(), &chart);
  // An object cannot change its class in C++, so copy must be read again after this call; the next
  // check goes through the updated pointer.
  SwitchSeriesClass(copy, AreaSeriesClass());
  EXPECT_EQ(SeriesClassOf(*copy), &AreaSeriesClass());
  TChartSeries* fresh = new TPointSeries(&chart);
  // Rewrites its first argument, so copy points to fresh afterwards. Other pointers kept to the
  // earlier series are not updated.
  TransferSeries(copy, fresh);
  EXPECT_EQ(copy, fresh);
  // The predicate says whether a name is taken. ChartTool1 is, so the number goes up to 2.
  EXPECT_EQ(MakeUniqueComponentName("ChartTool", [](std::string_view n) { return n == "ChartTool1"; }),
            "ChartTool2");
  QImage symbol(20, 10, QImage::Format_RGB32);
  // Declared after the image, the painter is destroyed first, as QPainter requires of its device.
  QPainter painter(&symbol);
  DrawSeriesSymbol(*line, painter, {0, 0, 20, 10}, &chart);
}

TEST_F(EngineContract, DrawingObjectsAndTheCanvas) {
  int notified = 0;
  // Every setter that changes something calls the owner once. The three below each alter a
  // default, which gives the count of 3.
  TChartPen pen([&](TPersistent&) { ++notified; });
  EXPECT_TRUE(pen.Visible());
  EXPECT_EQ(pen.EndStyle(), esRound);
  pen.SetVisible(false);
  pen.SetSmallDots(true);
  pen.SetEndStyle(esFlat);
  EXPECT_EQ(notified, 3);
  // Made without an owner to notify; Assign must carry over the small dots all the same.
  TChartPen other;
  other.Assign(pen);
  EXPECT_TRUE(other.SmallDots());
  EXPECT_EQ(other.SmallSpace(), 0);

  TChartBrush brush;
  EXPECT_EQ(brush.Color(), clDefault);
  EXPECT_TRUE(brush.Image().Empty());  // made on first read
  const TPicture image(Bitmap32(2, 2));
  brush.SetImage(&image);
  TChartBrush brushCopy;
  brushCopy.Assign(brush);
  EXPECT_TRUE(brushCopy.HasImage());
  // Null takes the picture away from this brush.
  brush.SetImage(nullptr);
  EXPECT_FALSE(brush.HasImage());

  TVuzGradient gradient;
  gradient.SetVisible(true);
  gradient.SetDirection(gdRadial);
  gradient.SetStartColor(clRed);
  // No middle colour is stored as clNone and read back as such, before EnableMidColor is called.
  gradient.SetMidColor(clNone);
  EXPECT_EQ(gradient.GetMidColor(), clNone);
  gradient.EnableMidColor();
  gradient.SetEndColor(clBlue);
  gradient.SetBalance(40);
  gradient.SetRadialX(1);
  gradient.SetRadialY(2);
  TVuzGradient gradientCopy;
  gradientCopy.Assign(gradient);
  EXPECT_EQ(gradientCopy.Balance(), 40);

  TVuzShadow shadow;
  EXPECT_EQ(shadow.Color(), clSilver);
  EXPECT_TRUE(shadow.Smooth());
  shadow.SetColor(clGray);
  shadow.SetHorizSize(-2);
  shadow.SetVertSize(3);
  shadow.SetTransparency(50);
  shadow.SetSmooth(false);
  shadow.SetBothSizes(4);

  TVuzFont font;
  // Asks without creating. It must come before OutLine() on the next line, which hands out the
  // outline as an object.
  EXPECT_EQ(font.OutLineIfAny(), nullptr);
  font.OutLine().SetVisible(true);
  EXPECT_FALSE(TChartHiddenPen().Visible());
  font.Shadow().SetHorizSize(1);
  font.Gradient().SetOutline(true);
  font.SetInterCharSize(2);
  EXPECT_EQ(DefaultChartFontSize(), 8);

  // The legend is used through its shape base, so these calls stand for every part built on it.
  TVuzCustomShape& shape = chart.Legend();
  shape.SetColor(clWhite);
  shape.Pen().SetWidth(1);  // the frame
  shape.Brush().SetStyle(bsSolid);
  shape.SetBevel(bvRaised);
  shape.SetBevelWidth(3);
  shape.SetShapeStyle(fosRoundRectangle);
  shape.SetTransparent(false);
  shape.SetTransparency(20);
  shape.Font().SetSize(9);
  // The shadow comes as a pointer here, unlike the pen, brush and font, so it is checked for null.
  ASSERT_NE(shape.Shadow(), nullptr);
  shape.Gradient().SetVisible(false);
  shape.SetVisible(true);

  QImage target(40, 30, QImage::Format_RGB32);
  QPainter painter(&target);
  QPainterCanvas canvas;  // a chart canvas on a toolkit canvas
  // The drawing calls down to EndDrawingOn need this to succeed, so a failure stops the test here.
  ASSERT_TRUE(canvas.BeginDrawingOn(painter));
  EXPECT_FALSE(canvas.IsAccelerated());
  canvas.RestoreDefaults();
  canvas.UsePen(pen);
  canvas.SetPen(CreateSmallDotsPen(clRed, 0));
  canvas.DrawRect({1, 1, 10, 10});
  canvas.SetBkMode(TRANSPARENT);
  canvas.HorizLine(0, 10, 5);
  canvas.VertLine(5, 0, 10);
  canvas.ClipToRect({0, 0, 20, 20});
  // Removes the 20 by 20 clip again, so the drawing below is not cut off by it.
  canvas.RemoveClip();
  canvas.DrawGraphic(0, 0, &image);
  canvas.StretchGraphic({0, 0, 8, 8}, &image);
  canvas.SetProjection(0, {0, 0, 40, 30});
  gradient.FillRect(canvas, {0, 0, 10, 10}, 0);
  shadow.PaintRect(canvas, {2, 2, 8, 8});
  DrawCheckBoxGlyph(1, 1, canvas, true, true);
  DrawResourceBitmap(canvas, "TLineSeries", "TChartSeries", 0, 0);
  // Closes the drawing begun above, before the painter goes out of scope.
  canvas.EndDrawingOn();

  QImage loaded;
  LoadBitmapFromResource(loaded, "VuzArrowUp", {});
  LoadBitmapForClass("TLineSeries", "TChartSeries", loaded);
  Bitmap32 from(4, 4), to(2, 2);
  // The sizes come from the two views: 4 by 4 pixels are reduced to 2 by 2.
  ResampleBitmap(from.View(), to.View(), false);
  // The right and bottom edges count as inside, so the corner (4, 4) is contained.
  EXPECT_TRUE(RectContainsXY(MakeRect(0, 0, 4, 4), 4, 4));
  // Width is 4 - 1 = 3 and height 6 - 2 = 4.
  EXPECT_EQ(RectExtent(MakeRect(1, 2, 4, 6)), (TExtent{3, 4}));
}

TEST_F(EngineContract, DialogRoutinesTextsAndOptions) {
  TButtonColor color;
  color.resize(75, 25);
  color.BindProperty(&line->Brush(), "Color");
  // The area is measured from the right and bottom edges: at 75 by 25 it is 56, 7, 69, 19, so the
  // button must be resized first.
  EXPECT_EQ(color.GetSymbolArea(), (TRect{75 - 19, 25 - 18, 75 - 6, 25 - 6}));
  CompilesOnly([](QWidget* owner, TColor& c) { PickColor(owner, c); });
  TComboFlat combo;
  combo.resize(100, 21);
  combo.SetDropDownWidth(200);
  EXPECT_EQ(combo.DropDownWidth(), 200);
  // A null entry in the list is skipped.
  EnableControlList(false, {&combo, nullptr});
  EXPECT_FALSE(combo.isEnabled());
  // Going to the local separators and back must give the same format whatever the locale.
  EXPECT_EQ(NeutralizeNumberFormat(LocalizeNumberFormat("#,##0.00")), "#,##0.00");
  EXPECT_EQ(CountSeparatedItems("a;b;c", ';'), 3);
  // Items are counted from 1, so number 2 is b.
  EXPECT_EQ(SeparatedItem("a;b;c", 2, ';'), "b");
  // The line separator in chart texts is the carriage return, replaced here by a space.
  EXPECT_EQ(SubstituteChar("a\rb", ChartLineSeparator, ' '), "a b");
  // An empty hook is accepted.
  SetGraphicForExtensionHook({});

  // Texts: the engine's variables, read when shown.
  EXPECT_EQ(Text(EngineText::EditingS), "Editing %s");
  EXPECT_EQ(Text(EngineText::N414), "414");
  EXPECT_EQ(Text(EngineText::DeleteS), "Delete %s ?");
  EXPECT_EQ(Text(EngineText::ChartFileExtension), "vuz");
  // No translation hook is installed here, so the two calls below must cope without one.
  EXPECT_EQ(ChartTranslateHook(), nullptr);
  TranslateChartDialog(&combo);
  CallChartTranslateHook(&combo, {});

  // Compiled only, so the test neither reads nor changes the user's stored editor settings.
  CompilesOnly([] {
    ReadEditorOptionBool("TreeMode", false);
    ReadEditorOptionInt("Width", 0);
    WriteEditorOptionBool("TreeMode", true);
  });
  TVuzExportData data;
  // The base has no text of its own, so the stream below stays empty as well.
  EXPECT_EQ(data.AsText(), "");
  std::ostringstream stream;
  data.WriteToStream(stream);
  EXPECT_TRUE(stream.str().empty());
  CompilesOnly([](const TVuzExportData& d) {
    d.CopyToClipboard();
    (void)d.WriteToFile("x");
  });
}

}  // namespace
}  // namespace tarv::chart
