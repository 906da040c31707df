// The stored properties of each series, function and tool class: a value other
// than the class's own default is written, read back into a new chart and written
// again byte for byte; a fresh object writes only what is always written.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "chart/chart.h"
#include "chart/chart_annotation_tool.h"
#include "chart/chart_axis_panel.h"
#include "chart/chart_axis_tools.h"
#include "chart/chart_bar_series.h"
#include "chart/chart_draw_line_tool.h"
#include "chart/chart_error_series.h"
#include "chart/chart_explore_tools.h"
#include "chart/chart_fast_line.h"
#include "chart/chart_financial_series.h"
#include "chart/chart_functions.h"
#include "chart/chart_histogram_series.h"
#include "chart/chart_image_tool.h"
#include "chart/chart_line_series.h"
#include "chart/chart_pie_series.h"
#include "chart/chart_series_animation.h"
#include "chart/chart_stat_functions.h"
#include "chart/chart_tool_classes.h"
#include "chart/chart_value_tools.h"
#include "chart/series_types.h"
#include "chart/stored_properties.h"
#include "chart_editors/native_chart.h"
#include "native_chart_reader.h"

namespace tarv::chart {
namespace {

// Writes the chart as text, reads it into a new chart and writes that again.
struct StoredRoundTrip {
  // The first writing, taken after a test has changed the chart. The tests search it for a row's
  // expected line and print it when a check fails.
  std::string text;
  // The chart rebuilt from text, owned here. It can be null when the text is refused, and
  // references taken through it end with this struct.
  std::unique_ptr<TCustomChart> read;
  // The second writing, made from the chart that was read. It stays empty if there is no such
  // chart, so comparing it with text then fails too.
  std::string again;
};

// Uses EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. A
// failed read is therefore recorded but the struct still comes back, and callers must assert that
// read is not null before they go into it.
StoredRoundTrip RoundTripOf(TCustomChart& chart) {
  StoredRoundTrip r;
  // The flags here must match those used for the second writing below, or the byte comparison of
  // text and again would compare two different forms.
  r.text = WriteNativeChart(chart, true, true);
  const Status s = ReadNativeChart(r.text, r.read);
  EXPECT_TRUE(s.ok()) << s.message() << "\n" << r.text;
  // A refused text leaves nothing to write, and dereferencing the empty pointer would end the
  // whole test run instead of failing one test.
  if (r.read) {
    r.again = WriteNativeChart(*r.read, true, true);
    // Both charts are also written with the last flag off, and the two results must agree. This
    // compares the live original with its copy in a form other than the one the copy was read
    // from.
    EXPECT_EQ(WriteNativeChart(*r.read, true, false), WriteNativeChart(chart, true, false));
  }
  return r;
}

// The chart must hold at least one series, as the result of GetSeries(0) is dereferenced. The cast
// to a reference throws std::bad_cast if that series is not a TChartSeries, so a wrong kind shows
// up as a test failure and not as a null.
TChartSeries& FirstSeriesOf(TCustomChart& c) { return dynamic_cast<TChartSeries&>(*c.GetSeries(0)); }

// A new series of the named class in the chart (the class as the stream finds it).
TChartSeries* AddSeriesNamed(TCustomChart& chart, const std::string& className) {
  // The lookup depends on the classes registered by the fixture's constructor. An unknown name
  // gives null back to the caller, which is why callers assert on the result before using it.
  const TSeriesClass* c = FindSeriesClass(className);
  if (!c) return nullptr;
  TChartSeries* s = c->create(&chart);
  // The same name is given to each series made here. That is enough while a written chart holds
  // one series; the test that puts many into one chart looks at their declarations and never
  // writes that chart.
  s->setObjectName("S");
  chart.AddSeries(s);
  return s;
}

// Every series, function and tool class known, as at the program's start.
class StoredClassesTest : public ::testing::Test {
 protected:
  // Google Test builds a new fixture object for each test, so this runs before each test body. The
  // aliases below share this one fixture and serve to give the tests separate suite names for
  // series, functions, tools and reading.
  StoredClassesTest() { StartChartEngine(); }
};
using StoredSeriesClasses = StoredClassesTest;
using StoredFunctionClasses = StoredClassesTest;
using StoredToolClasses = StoredClassesTest;
using StoredClassesReading = StoredClassesTest;

// One row of the series table: a class, one change to it, the line that change must produce and
// the check made on the copy that was read.
struct SeriesCase {
  // Used twice: to find the class that creates the series, and to compare with ClassName() of the
  // series read back.
  const char* className;
  // Searched for as plain text, with its indent and line end. The closing \r\n matters: without it
  // "Depth = 7" would also be found in a line such as "Depth = 70".
  const char* line;  // what the changed setting writes
  // Applied to the live series only after the default text has been taken, so the two texts can be
  // told apart.
  std::function<void(TChartSeries&)> change;
  // Asked of the series in the chart that was read, not of the one that was changed. A setting
  // that is written but ignored by the reader fails here.
  std::function<bool(TChartSeries&)> holds;
};

// Adapts a change written for class S to the common signature of the table. S has to be named at
// the call, since it cannot be deduced from a lambda, and naming it also fixes the type behind the
// lambda's auto&.
template <class S>
std::function<void(TChartSeries&)> On(std::function<void(S&)> f) {
  // The function is captured by copy, because the parameter is gone by the time the table row is
  // used. A row whose class does not derive from S throws std::bad_cast here.
  return [f](TChartSeries& s) { f(dynamic_cast<S&>(s)); };
}
// The counterpart of On for the check: same cast, same demand that the row's class derives from S,
// but the answer is passed back.
template <class S>
std::function<bool(TChartSeries&)> Holds(std::function<bool(S&)> f) {
  return [f](TChartSeries& s) { return f(dynamic_cast<S&>(s)); };
}

// Each row is checked from both sides: the line is absent before the change and present after it,
// and the setting holds in the copy. For the Depth row, the default text must lack "Depth = 7",
// the changed text must have it, and the series read back must report 7.
TEST_F(StoredSeriesClasses, EachChangedSettingGoesThroughTheStream) {
  // A row has to pick a value that differs from its own class's default. Marks.Visible is
  // therefore tested as True on TLineSeries but as False on TBarSeries. Colours are written in
  // decimal: 0xFF gives 255, and 0x00FF00 gives 255 * 256 = 65280.
  const SeriesCase cases[] = {
      {"TLineSeries", "    Marks.Visible = True\r\n", On<TChartSeries>([](auto& s) { s.Marks().SetVisible(true); }),
       Holds<TChartSeries>([](auto& s) { return s.Marks().Visible(); })},
      {"TLineSeries", "    Marks.Style = smsValue\r\n",
       On<TChartSeries>([](auto& s) { s.Marks().SetStyle(smsValue); }),
       Holds<TChartSeries>([](auto& s) { return s.Marks().Style() == smsValue; })},
      {"TLineSeries", "    Marks.Symbol.Visible = True\r\n",
       On<TChartSeries>([](auto& s) { s.Marks().Symbol().SetVisible(true); }),
       Holds<TChartSeries>([](auto& s) { return s.Marks().SymbolIfAny() && s.Marks().SymbolIfAny()->Visible(); })},
      {"TLineSeries", "    Marks.Symbol.Shadow.HorizSize = 3\r\n",
       On<TChartSeries>([](auto& s) { s.Marks().Symbol().Shadow()->SetHorizSize(3); }),
       Holds<TChartSeries>([](auto& s) { return s.Marks().Symbol().Shadow()->HorizSize() == 3; })},
      {"TLineSeries", "    Marks.DrawEvery = 3\r\n", On<TChartSeries>([](auto& s) { s.Marks().SetDrawEvery(3); }),
       Holds<TChartSeries>([](auto& s) { return s.Marks().DrawEvery() == 3; })},
      {"TLineSeries", "    Marks.Callout.Length = 12\r\n",
       On<TChartSeries>([](auto& s) { s.Marks().Callout().SetLength(12); }),
       Holds<TChartSeries>([](auto& s) { return s.Marks().Callout().Length() == 12; })},
      {"TLineSeries", "    HorizAxis = aTopAxis\r\n", On<TChartSeries>([](auto& s) { s.SetHorizAxis(aTopAxis); }),
       Holds<TChartSeries>([](auto& s) { return s.HorizAxis() == aTopAxis; })},
      {"TLineSeries", "    VertAxis = aBothVertAxis\r\n",
       On<TChartSeries>([](auto& s) { s.SetVertAxis(aBothVertAxis); }),
       Holds<TChartSeries>([](auto& s) { return s.VertAxis() == aBothVertAxis; })},
      {"TLineSeries", "    ValueFormat = '0.0'\r\n", On<TChartSeries>([](auto& s) { s.SetValueFormat("0.0"); }),
       Holds<TChartSeries>([](auto& s) { return s.ValueFormat == "0.0"; })},
      {"TLineSeries", "    PercentFormat = '0 %'\r\n", On<TChartSeries>([](auto& s) { s.SetPercentFormat("0 %"); }),
       Holds<TChartSeries>([](auto& s) { return s.PercentFormat == "0 %"; })},
      {"TLineSeries", "    Depth = 7\r\n", On<TChartSeries>([](auto& s) { s.SetDepth(7); }),
       Holds<TChartSeries>([](auto& s) { return s.Depth == 7; })},
      {"TLineSeries", "    Cursor = -21\r\n", On<TChartSeries>([](auto& s) { s.Cursor = -21; }),
       Holds<TChartSeries>([](auto& s) { return s.Cursor == -21; })},
      {"TLineSeries", "    ShowInEditor = False\r\n", On<TChartSeries>([](auto& s) { s.SetShowInEditor(false); }),
       Holds<TChartSeries>([](auto& s) { return !s.ShowInEditor(); })},
      {"TLineSeries", "    YValues.ValueSource = 'Depth'\r\n",
       On<TChartSeries>([](auto& s) { s.YValues().SetValueSource("Depth"); }),
       Holds<TChartSeries>([](auto& s) { return s.YValues().ValueSource() == "Depth"; })},
      {"TLineSeries", "    XValues.DateTime = True\r\n",
       On<TChartSeries>([](auto& s) { s.XValues().SetDateTime(true); }),
       Holds<TChartSeries>([](auto& s) { return s.XValues().DateTime(); })},
      {"TLineSeries", "    Pointer.Visible = True\r\n",
       On<TCustomSeries>([](auto& s) { s.Pointer().SetVisible(true); }),
       Holds<TCustomSeries>([](auto& s) { return s.Pointer().Visible(); })},
      {"TLineSeries", "    Pointer.Style = psDiamond\r\n",
       On<TCustomSeries>([](auto& s) { s.Pointer().SetStyle(psDiamond); }),
       Holds<TCustomSeries>([](auto& s) { return s.Pointer().Style() == psDiamond; })},
      {"TLineSeries", "    Pointer.HorizSize = 6\r\n",
       On<TCustomSeries>([](auto& s) { s.Pointer().SetHorizSize(6); }),
       Holds<TCustomSeries>([](auto& s) { return s.Pointer().HorizSize() == 6; })},
      {"TLineSeries", "    Stairs = True\r\n", On<TCustomSeries>([](auto& s) { s.SetStairs(true); }),
       Holds<TCustomSeries>([](auto& s) { return s.Stairs(); })},
      {"TLineSeries", "    Stacked = cssStack100\r\n", On<TCustomSeries>([](auto& s) { s.SetStacked(cssStack100); }),
       Holds<TCustomSeries>([](auto& s) { return s.Stacked() == cssStack100; })},
      {"TLineSeries", "    Transparency = 30\r\n", On<TCustomSeries>([](auto& s) { s.SetTransparency(30); }),
       Holds<TCustomSeries>([](auto& s) { return s.Transparency() == 30; })},
      {"TLineSeries", "    AreaColor = 255\r\n", On<TCustomSeries>([](auto& s) { s.SetAreaColor(0xFF); }),
       Holds<TCustomSeries>([](auto& s) { return s.AreaColor() == 0xFF; })},
      // Class defaults: a point series shows its pointer, draws no line; an area draws its area.
      {"TPointSeries", "    Pointer.Visible = False\r\n",
       On<TCustomSeries>([](auto& s) { s.Pointer().SetVisible(false); }),
       Holds<TCustomSeries>([](auto& s) { return !s.Pointer().Visible(); })},
      {"TPointSeries", "    DrawLine = True\r\n", On<TCustomSeries>([](auto& s) { s.SetDrawLine(true); }),
       Holds<TCustomSeries>([](auto& s) { return s.DrawLine(); })},
      {"TPointSeries", "    Pointer.Transparency = 40\r\n",
       On<TCustomSeries>([](auto& s) { s.SetTransparency(40); }),
       Holds<TCustomSeries>([](auto& s) { return s.Pointer().Transparency() == 40; })},
      {"TAreaSeries", "    DrawArea = False\r\n", On<TCustomSeries>([](auto& s) { s.SetDrawArea(false); }),
       Holds<TCustomSeries>([](auto& s) { return !s.DrawArea(); })},
      {"TAreaSeries", "    YOrigin = 2.5\r\n", On<TAreaSeries>([](auto& s) { s.SetYOrigin(2.5); }),
       Holds<TAreaSeries>([](auto& s) { return s.YOrigin() == 2.5; })},
      {"THorizAreaSeries", "    UseYOrigin = True\r\n", On<TAreaSeries>([](auto& s) { s.SetUseYOrigin(true); }),
       Holds<TAreaSeries>([](auto& s) { return s.UseYOrigin(); })},
      {"TBarSeries", "    Marks.Visible = False\r\n", On<TChartSeries>([](auto& s) { s.Marks().SetVisible(false); }),
       Holds<TChartSeries>([](auto& s) { return !s.Marks().Visible(); })},
      {"TBarSeries", "    BarStyle = bsCone\r\n", On<TCustomBarSeries>([](auto& s) { s.SetBarStyle(bsCone); }),
       Holds<TCustomBarSeries>([](auto& s) { return s.BarStyle() == bsCone; })},
      {"TBarSeries", "    MultiBar = mbStacked\r\n", On<TCustomBarSeries>([](auto& s) { s.SetMultiBar(mbStacked); }),
       Holds<TCustomBarSeries>([](auto& s) { return s.MultiBar() == mbStacked; })},
      {"TBarSeries", "    BarWidthPercent = 50\r\n",
       On<TCustomBarSeries>([](auto& s) { s.SetBarWidthPercent(50); }),
       Holds<TCustomBarSeries>([](auto& s) { return s.BarWidthPercent() == 50; })},
      {"TBarSeries", "    CustomBarWidth = 7\r\n", On<TBarSeries>([](auto& s) { s.SetCustomBarWidth(7); }),
       Holds<TCustomBarSeries>([](auto& s) { return s.CustomBarSize() == 7; })},
      {"TBarSeries", "    Gradient.Relative = True\r\n",
       On<TCustomBarSeries>([](auto& s) { s.Gradient().SetRelative(true); }),
       Holds<TCustomBarSeries>([](auto& s) { return s.Gradient().Relative(); })},
      {"THorizBarSeries", "    CustomBarHeight = 9\r\n",
       On<THorizBarSeries>([](auto& s) { s.SetCustomBarHeight(9); }),
       Holds<TCustomBarSeries>([](auto& s) { return s.CustomBarSize() == 9; })},
      {"TPieSeries", "    AngleSize = 180\r\n", On<TPieSeries>([](auto& s) { s.SetAngleSize(180); }),
       Holds<TPieSeries>([](auto& s) { return s.AngleSize() == 180; })},
      {"TPieSeries", "    RotationAngle = 90\r\n", On<TPieSeries>([](auto& s) { s.SetRotationAngle(90); }),
       Holds<TPieSeries>([](auto& s) { return s.RotationAngle() == 90; })},
      {"TPieSeries", "    OtherSlice.Style = poBelowPercent\r\n",
       On<TPieSeries>([](auto& s) { s.OtherSlice().SetStyle(poBelowPercent); }),
       Holds<TPieSeries>([](auto& s) { return s.OtherSlice().Style() == poBelowPercent; })},
      {"TPieSeries", "    OtherSlice.Text = 'rest'\r\n",
       On<TPieSeries>([](auto& s) { s.OtherSlice().SetText("rest"); }),
       Holds<TPieSeries>([](auto& s) { return s.OtherSlice().Text() == "rest"; })},
      {"TPieSeries", "    UsePatterns = True\r\n", On<TPieSeries>([](auto& s) { s.SetUsePatterns(true); }),
       Holds<TPieSeries>([](auto& s) { return s.UsePatterns(); })},
      {"TFastLineSeries", "    DrawAllPoints = False\r\n",
       On<TFastLineSeries>([](auto& s) { s.SetDrawAllPoints(false); }),
       Holds<TFastLineSeries>([](auto& s) { return !s.DrawAllPoints(); })},
      {"TFastLineSeries", "    IgnoreNulls = False\r\n", On<TFastLineSeries>([](auto& s) { s.SetIgnoreNulls(false); }),
       Holds<TFastLineSeries>([](auto& s) { return !s.IgnoreNulls(); })},
      {"THistogramSeries", "    Transparency = 20\r\n",
       On<THistogramSeries>([](auto& s) { s.SetTransparency(20); }),
       Holds<THistogramSeries>([](auto& s) { return s.Transparency() == 20; })},
      {"TErrorSeries", "    ErrorStyle = essLeft\r\n",
       On<TCustomErrorSeries>([](auto& s) { s.SetErrorStyle(essLeft); }),
       Holds<TCustomErrorSeries>([](auto& s) { return s.ErrorStyle() == essLeft; })},
      {"TErrorBarSeries", "    ErrorWidth = 50\r\n", On<TCustomErrorSeries>([](auto& s) { s.SetErrorWidth(50); }),
       Holds<TCustomErrorSeries>([](auto& s) { return s.ErrorWidth() == 50; })},
      {"THighLowSeries", "    Transparency = 10\r\n", On<THighLowSeries>([](auto& s) { s.SetTransparency(10); }),
       Holds<THighLowSeries>([](auto& s) { return s.Transparency() == 10; })},
      {"TCandleSeries", "    CandleStyle = csOpenClose\r\n",
       On<TCandleSeries>([](auto& s) { s.SetCandleStyle(csOpenClose); }),
       Holds<TCandleSeries>([](auto& s) { return s.CandleStyle() == csOpenClose; })},
      {"TCandleSeries", "    UpCloseColor = 65280\r\n",
       On<TCandleSeries>([](auto& s) { s.SetUpCloseColor(0x00FF00); }),
       Holds<TCandleSeries>([](auto& s) { return s.UpCloseColor() == 0x00FF00; })},
      {"TCandleSeries", "    OpenValues.DateTime = True\r\n",
       On<TCandleSeries>([](auto& s) { s.OpenValues().SetDateTime(true); }),
       Holds<TCandleSeries>([](auto& s) { return s.OpenValues().DateTime(); })},
      {"TVolumeSeries", "    UseYOrigin = True\r\n", On<TVolumeSeries>([](auto& s) { s.SetUseYOrigin(true); }),
       Holds<TVolumeSeries>([](auto& s) { return s.UseYOrigin(); })},
  };
  for (const SeriesCase& k : cases) {
    // The rows share the same assertions, so the class and line are attached to each failure
    // message to tell which row it came from.
    SCOPED_TRACE(std::string(k.className) + " " + k.line);
    // A new chart for each row keeps an earlier change from showing up in a later row's default
    // text.
    TChart chart;
    TChartSeries* s = AddSeriesNamed(chart, k.className);
    // ASSERT leaves the whole test, so the rows after an unknown class are not run. The EXPECT
    // checks below let the loop go on.
    ASSERT_NE(s, nullptr);
    // The point is added before the first writing, so that the default text and the changed text
    // come from a series with the same data and differ through the change alone.
    s->AddXYValue(1, 2);
    // Taken with the same flags as the text in RoundTripOf. Without this look at the unchanged
    // series, a line that is written regardless of the value would pass the search below and prove
    // nothing about the change.
    const std::string before = WriteNativeChart(chart, true, true);
    EXPECT_EQ(before.find(k.line), std::string::npos) << before;  // the default is not written
    k.change(*s);
    const StoredRoundTrip r = RoundTripOf(chart);
    EXPECT_NE(r.text.find(k.line), std::string::npos) << r.text;
    // The lines below dereference read, so the test has to stop here if the text was refused.
    ASSERT_NE(r.read, nullptr);
    EXPECT_STREQ(FirstSeriesOf(*r.read).ClassName(), k.className);
    EXPECT_TRUE(k.holds(FirstSeriesOf(*r.read)));
    // Equal bytes show that reading lost or altered nothing that the writer puts out, including
    // settings the row does not name and the order of the lines.
    EXPECT_EQ(r.again, r.text);
  }
}

// What a fresh object writes is only what is written every time.
void ExpectOnlyAlwaysWritten(QObject& o, const std::string& what, const std::set<std::string>& besides = {}) {
  // Two views of one object are compared: the declarations of its class, which say when a property
  // is written, and the values the object would write now. On a fresh object, a value that appears
  // without being declared as Always means that a declared default and the constructor disagree.
  const auto declared = StoredPropertiesOf(o);
  for (const auto& [name, value] : StoredValuesOf(o)) {
    // The names in besides are passed over completely, before even the search for their
    // declaration.
    if (besides.count(name)) continue;
    // The name is a structured binding, which C++17 does not allow a lambda to capture directly.
    // The capture with an initialiser makes an ordinary reference to it.
    const auto it = std::find_if(declared.begin(), declared.end(), [&n = name](auto* p) { return p->name == n; });
    // In this helper ASSERT returns from the helper alone, so the calling test carries on with its
    // next object. It also protects the dereference of the iterator below.
    ASSERT_NE(it, declared.end()) << what << " " << name;
    EXPECT_EQ((*it)->write, TStoredWrite::Always) << what << " " << name;
  }
}

// A value equal to a look object's own default, on a class whose constructor
// sets another, is written: a reader's new series would have the class's value.
TEST_F(StoredSeriesClasses, AClassesOwnLookValueSetBackToTheGeneralDefaultIsKept) {
  TChart chart;
  // A null from the lookup stays null through the pointer cast, and a series of another kind
  // becomes null, so the single assertion below covers both cases.
  auto* bar = dynamic_cast<TCustomBarSeries*>(AddSeriesNamed(chart, "THorizBarSeries"));
  ASSERT_NE(bar, nullptr);
  bar->AddXYValue(1, 2);
  // This has to be a direction other than the one the class's constructor sets; otherwise leaving
  // the line out would do no harm and the test would show nothing.
  bar->Gradient().SetDirection(gdTopBottom);
  const StoredRoundTrip r = RoundTripOf(chart);
  ASSERT_NE(r.read, nullptr);
  // If the writer compared with the gradient's general default and left the line out, the reader's
  // new series would keep its constructor's direction and this check would fail.
  EXPECT_EQ(dynamic_cast<TCustomBarSeries&>(FirstSeriesOf(*r.read)).Gradient().Direction(), gdTopBottom) << r.text;
  EXPECT_EQ(r.again, r.text);
}

// No class declares one name twice (the shared look declarations and a class's
// own could both claim one).
TEST_F(StoredSeriesClasses, NoClassDeclaresANameTwice) {
  // Only the declarations are looked at, so the object needs no data and no changed settings.
  // insert() reports false in second when the name is already in the set, which is how a repeated
  // name is found.
  auto check = [](QObject& o, const std::string& what) {
    std::set<std::string> names;
    for (const TStoredProperty* p : StoredPropertiesOf(o))
      EXPECT_TRUE(names.insert(p->name).second) << what << " " << p->name;
  };
  // One chart is enough for the whole list, as it is never written here and the series may pile up
  // in it.
  TChart chart;
  check(chart, "chart");
  // The series classes are listed by hand, here and in the test of fresh series below. A new
  // series class is covered only once it is added to both lists.
  for (const char* name : {"TLineSeries", "THorizLineSeries", "TPointSeries", "TAreaSeries", "THorizAreaSeries",
                           "TBarSeries", "THorizBarSeries", "TPieSeries", "TFastLineSeries", "THistogramSeries",
                           "THorizHistogramSeries", "TErrorSeries", "TErrorBarSeries", "THighLowSeries",
                           "TCandleSeries", "TVolumeSeries"}) {
    TChartSeries* s = AddSeriesNamed(chart, name);
    ASSERT_NE(s, nullptr) << name;
    check(*s, name);
  }
  // Tools are taken from the program's own list of classes, so a newly registered tool is checked
  // without a change to this loop.
  for (const TChartClassInfo* info : ToolClasses()) {
    const TToolClass* c = FindToolClass(info);
    ASSERT_NE(c, nullptr) << info->name;
    // The tool is created without a chart, so the unique_ptr is what deletes it at the end of each
    // round.
    std::unique_ptr<TVuzCustomTool> tool(c->create(nullptr));
    check(*tool, info->name);
  }
}

// A failure here points to a class whose constructor sets a value that its stored default does not
// know about: the property would then be written for an untouched series.
TEST_F(StoredSeriesClasses, AFreshSeriesOfEachClassWritesNoDefault) {
  for (const char* name : {"TLineSeries", "THorizLineSeries", "TPointSeries", "TAreaSeries", "THorizAreaSeries",
                           "TBarSeries", "THorizBarSeries", "TPieSeries", "TFastLineSeries", "THistogramSeries",
                           "THorizHistogramSeries", "TErrorSeries", "TErrorBarSeries", "THighLowSeries",
                           "TCandleSeries", "TVolumeSeries"}) {
    TChart chart;
    TChartSeries* s = AddSeriesNamed(chart, name);
    ASSERT_NE(s, nullptr) << name;
    // Apart from its object name nothing has been set on the series and it has no points, so what
    // it writes comes from its construction.
    ExpectOnlyAlwaysWritten(*s, name);
  }
}

// A horizontal series orders its Y list: the list's order is written as it is.
// A DateTime the kind sets (the financial series' X list) is not a change; the
// same value on a list whose kind does not set it is.
TEST_F(StoredSeriesClasses, ValueListRulesFollowTheSeriesKind) {
  {
    // The inner block keeps this horizontal series and its chart apart from the candle series
    // below, whose test looks for a word anywhere in the chart's text.
    TChart chart;
    TChartSeries* s = AddSeriesNamed(chart, "THorizLineSeries");
    std::string text = WriteNativeChart(chart, false, true);
    EXPECT_NE(text.find("    YValues.Order = loAscending\r\n"), std::string::npos) << text;
    // The list's own default is made True as well, so value and default are equal. The line is
    // expected all the same, because the rule goes by what the series kind sets and a horizontal
    // line does not set DateTime.
    s->YValues().SetDefaultDateTime(true);
    s->YValues().SetDateTime(true);
    text = WriteNativeChart(chart, false, true);
    EXPECT_NE(text.find("    YValues.DateTime = True\r\n"), std::string::npos) << text;
  }
  TChart chart;
  // The opposite case: this kind turns DateTime on for its X list itself, so a fresh series must
  // not mention it.
  TChartSeries* s = AddSeriesNamed(chart, "TCandleSeries");
  std::string text = WriteNativeChart(chart, false, true);
  // The bare word is searched for and not a full line, so a DateTime written for another value
  // list, or with either value, would be caught too.
  EXPECT_EQ(text.find("DateTime"), std::string::npos) << text;
  // Turning off what the kind turned on is a change, so False has to be written. If it were left
  // out, a reader's new candle series would have True again.
  s->XValues().SetDateTime(false);
  text = WriteNativeChart(chart, false, true);
  EXPECT_NE(text.find("    XValues.DateTime = False\r\n"), std::string::npos) << text;
}

// A row for a function, built like a SeriesCase but applied to the function attached to a series.
struct FunctionCase {
  const char* className;
  // Indented by six spaces and not four, because a function is written as an object inside its
  // series.
  const char* line;
  std::function<void(TVuzFunction&)> change;
  std::function<bool(TVuzFunction&)> holds;
};

// The same adapter as On, for functions: F is named by the row, and a function of another class
// makes the cast throw std::bad_cast.
template <class F>
std::function<void(TVuzFunction&)> OnFunction(std::function<void(F&)> f) {
  return [f](TVuzFunction& x) { f(dynamic_cast<F&>(x)); };
}
template <class F>
std::function<bool(TVuzFunction&)> FunctionHolds(std::function<bool(F&)> f) {
  return [f](TVuzFunction& x) { return f(dynamic_cast<F&>(x)); };
}

// The functions go through the same steps as the series, except that the untouched object is
// judged by its stored values and not by searching a default text.
TEST_F(StoredFunctionClasses, EachChangedSettingGoesThroughTheStream) {
  // Real numbers are written with a decimal part even when they are whole: a Period of 2 becomes
  // "2.0" and a Period2 of 30 becomes "30.0". The expected lines have to follow that form.
  const FunctionCase cases[] = {
      {"TAddVuzFunction", "      Period = 2.0\r\n", OnFunction<TVuzFunction>([](auto& f) { f.SetPeriod(2); }),
       FunctionHolds<TVuzFunction>([](auto& f) { return f.Period() == 2; })},
      {"TAddVuzFunction", "      PeriodStyle = psRange\r\n",
       OnFunction<TVuzFunction>([](auto& f) { f.SetPeriodStyle(psRange); }),
       FunctionHolds<TVuzFunction>([](auto& f) { return f.PeriodStyle() == psRange; })},
      {"THighVuzFunction", "      PeriodAlign = paLast\r\n",
       OnFunction<TVuzFunction>([](auto& f) { f.SetPeriodAlign(paLast); }),
       FunctionHolds<TVuzFunction>([](auto& f) { return f.PeriodAlign() == paLast; })},
      {"TAverageVuzFunction", "      IncludeNulls = False\r\n",
       OnFunction<TAverageVuzFunction>([](auto& f) { f.SetIncludeNulls(false); }),
       FunctionHolds<TAverageVuzFunction>([](auto& f) { return !f.IncludeNulls(); })},
      {"TMovingAverageFunction", "      Weighted = True\r\n",
       OnFunction<TMovingAverageFunction>([](auto& f) { f.SetWeighted(true); }),
       FunctionHolds<TMovingAverageFunction>([](auto& f) { return f.Weighted(); })},
      {"TBollingerFunction", "      Exponential = False\r\n",
       OnFunction<TBollingerFunction>([](auto& f) { f.SetExponential(false); }),
       FunctionHolds<TBollingerFunction>([](auto& f) { return !f.Exponential(); })},
      {"TMACDFunction", "      Period2 = 30.0\r\n", OnFunction<TMACDFunction>([](auto& f) { f.SetPeriod2(30); }),
       FunctionHolds<TMACDFunction>([](auto& f) { return f.Period2() == 30; })},
      {"TRSIFunction", "      Style = rsiClose\r\n", OnFunction<TRSIFunction>([](auto& f) { f.SetStyle(rsiClose); }),
       FunctionHolds<TRSIFunction>([](auto& f) { return f.Style() == rsiClose; })},
  };
  for (const FunctionCase& k : cases) {
    SCOPED_TRACE(std::string(k.className) + " " + k.line);
    TChart chart;
    // A function is stored within a series, so a plain line series serves as its carrier.
    TChartSeries* s = AddSeriesNamed(chart, "TLineSeries");
    const TFunctionClass* c = FindFunctionClass(k.className);
    ASSERT_NE(c, nullptr);
    TVuzFunction* f = AttachNewFunction(*s, *c);
    // This must come before the change, since afterwards the changed setting would rightly be
    // among the values written.
    ExpectOnlyAlwaysWritten(*f, k.className);
    k.change(*f);
    const StoredRoundTrip r = RoundTripOf(chart);
    EXPECT_NE(r.text.find(k.line), std::string::npos) << r.text;
    ASSERT_NE(r.read, nullptr);
    // The function is reached through the series that was read, so this also shows that it was
    // attached again and not merely parsed.
    TVuzFunction* read = FirstSeriesOf(*r.read).SeriesFunction();
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->ClassName(), k.className);
    EXPECT_TRUE(k.holds(*read));
    EXPECT_EQ(r.again, r.text);
  }
}

// A row for a tool. It has no class name: the class is given by the T of ToolWith, and ToolHolds
// checks it again on the tool that was read.
struct ToolCase {
  const char* line;
  // Builds the tool in the given chart and applies the change in one go, so there is no moment
  // between the two at which a default text could be taken.
  std::function<TVuzCustomTool*(TCustomChart&)> make;  // the tool, changed
  std::function<bool(TVuzCustomTool&)> holds;
};

// Makes a function that creates a T, joins it to the chart and applies the change. The change may
// be left empty, which gives a fresh tool; the test of defaults uses it that way.
template <class T>
std::function<TVuzCustomTool*(TCustomChart&)> ToolWith(std::function<void(T&)> change) {
  return [change](TCustomChart& chart) -> TVuzCustomTool* {
    auto* t = new T(&chart);
    // Joins the tool to the chart before the change is applied, so settings that look at the chart
    // find it in place.
    t->SetParentChart(&chart);
    // Calling an empty std::function throws std::bad_function_call, so a fresh tool has to skip
    // this step.
    if (change) change(*t);
    return t;
  };
}
// Unlike Holds, this casts to a pointer: a tool read back as another class gives false, and so an
// ordinary failed expectation instead of an exception.
template <class T>
std::function<bool(TVuzCustomTool&)> ToolHolds(std::function<bool(T&)> f) {
  return [f](TVuzCustomTool& t) {
    auto* x = dynamic_cast<T*>(&t);
    return x && f(*x);
  };
}

TEST_F(StoredToolClasses, EachChangedSettingGoesThroughTheStream) {
  const ToolCase cases[] = {
      // A read value keeps a style that is not custom.
      {"    Style = clMaximum\r\n", ToolWith<TColorLineTool>([](auto& t) {
         // Value and style are both set, and both must be there after reading: 3 as the value and
         // clMaximum as the style. A reader that let the value decide the style would fail.
         t.SetValue(3);
         t.SetStyle(clMaximum);
       }),
       ToolHolds<TColorLineTool>([](auto& t) { return t.Style() == clMaximum && t.Value() == 3; })},
      {"    AllowDrag = False\r\n", ToolWith<TColorLineTool>([](auto& t) { t.AllowDrag = false; }),
       ToolHolds<TColorLineTool>([](auto& t) { return !t.AllowDrag; })},
      {"    Transparency = 50\r\n", ToolWith<TColorBandTool>([](auto& t) { t.SetTransparency(50); }),
       ToolHolds<TColorBandTool>([](auto& t) { return t.Transparency() == 50; })},
      {"    EndValue = 4.5\r\n", ToolWith<TColorBandTool>([](auto& t) { t.SetEndValue(4.5); }),
       ToolHolds<TColorBandTool>([](auto& t) { return t.EndValue() == 4.5; })},
      {"    DrawBehind = False\r\n", ToolWith<TColorBandTool>([](auto& t) { t.SetDrawBehind(false); }),
       ToolHolds<TColorBandTool>([](auto& t) { return !t.DrawBehind(); })},
      {"    Band1.Transparency = 25\r\n", ToolWith<TGridBandTool>([](auto& t) { t.Band1().SetTransparency(25); }),
       ToolHolds<TGridBandTool>([](auto& t) { return t.Band1().Transparency() == 25; })},
      {"    Position = aaStart\r\n", ToolWith<TAxisArrowTool>([](auto& t) { t.SetPosition(aaStart); }),
       ToolHolds<TAxisArrowTool>([](auto& t) { return t.Position() == aaStart; })},
      {"    ScrollInverted = True\r\n", ToolWith<TAxisScrollTool>([](auto& t) { t.ScrollInverted = true; }),
       ToolHolds<TAxisScrollTool>([](auto& t) { return t.ScrollInverted; })},
      {"    Style = rsElevation\r\n", ToolWith<TRotateTool>([](auto& t) { t.Style = rsElevation; }),
       ToolHolds<TRotateTool>([](auto& t) { return t.Style == rsElevation; })},
      {"    Style = cssVertical\r\n", ToolWith<TCursorTool>([](auto& t) { t.SetStyle(cssVertical); }),
       ToolHolds<TCursorTool>([](auto& t) { return t.Style() == cssVertical; })},
      {"    Snap = True\r\n", ToolWith<TCursorTool>([](auto& t) { t.Snap = true; }),
       ToolHolds<TCursorTool>([](auto& t) { return t.Snap; })},
      {"    DrawLine = False\r\n", ToolWith<TNearestTool>([](auto& t) { t.SetDrawLine(false); }),
       ToolHolds<TNearestTool>([](auto& t) { return !t.DrawLine(); })},
      {"    Size = 30\r\n", ToolWith<TNearestTool>([](auto& t) { t.SetSize(30); }),
       ToolHolds<TNearestTool>([](auto& t) { return t.Size() == 30; })},
      {"    MouseAction = mtmClick\r\n", ToolWith<TMarksTipTool>([](auto& t) { t.SetMouseAction(mtmClick); }),
       ToolHolds<TMarksTipTool>([](auto& t) { return t.MouseAction() == mtmClick; })},
      {"    Text = 'note'\r\n", ToolWith<TAnnotationTool>([](auto& t) { t.SetText("note"); }),
       ToolHolds<TAnnotationTool>([](auto& t) { return t.Text() == "note"; })},
      {"    Width = 80\r\n", ToolWith<TAnnotationTool>([](auto& t) {
         // Automatic sizing is turned off before the width is given, and the check wants both
         // back: sizing off and a width of 80.
         t.SetAutoSize(false);
         t.SetWidth(80);
       }),
       ToolHolds<TAnnotationTool>([](auto& t) { return !t.AutoSize() && t.Width() == 80; })},
      {"    AutoSize = True\r\n", ToolWith<TRectangleTool>([](auto& t) { t.SetAutoSize(true); }),
       ToolHolds<TRectangleTool>([](auto& t) { return t.AutoSize(); })},
      {"    FlipVertical = True\r\n", ToolWith<TChartImageTool>([](auto& t) { t.FlipVertical = true; }),
       ToolHolds<TChartImageTool>([](auto& t) { return t.FlipVertical; })},
      {"    Lines = {\r\n", ToolWith<TDrawLineTool>([](auto& t) {
         // The arguments are x0, y0, x1, y1, as the check shows by expecting Y0 of -1 and X1 of
         // 1e300. The huge number has to come back exactly, so the stored form must keep the full
         // range of a double.
         t.Lines().Add(0.5, -1, 1e300, 2);
         t.Lines().Add(1, 2, 3, 4).SetStyle(dlVertParallel);
       }),
       ToolHolds<TDrawLineTool>([](auto& t) {
         // The expected line shows just the start of the Lines block, so the contents are proved
         // here, from the count, the coordinates and the second line's style.
         return t.Lines().Count() == 2 && t.Lines().Item(0).X1() == 1e300 && t.Lines().Item(0).Y0() == -1 &&
                t.Lines().Item(1).Style() == dlVertParallel;
       })},
      // A line's own pen, also one at the class defaults under a red tool pen.
      {"    Lines.Settings = ('0.Pen=b1', '1.Pen=b1', ", ToolWith<TDrawLineTool>([](auto& t) {
         // The tool's pen is made red first, so that a line's own pen can be told from the shared
         // one in the check.
         t.Pen().SetColor(clRed);
         // Asking a line for its pen in order to change it gives the line a pen of its own. Black
         // has to be kept for this line although the tool's pen is red.
         t.Lines().Add(0, 0, 1, 1).Pen().SetColor(clBlack);
         // Only the width is set. The check expects this pen to be red and 3 wide, so a line's own
         // pen starts out from the tool's pen and not from the class defaults.
         t.Lines().Add(1, 1, 2, 2).Pen().SetWidth(3);
         // This line's pen is never touched, so it must come back without one of its own and go on
         // using the tool's.
         t.Lines().Add(2, 2, 3, 3);
       }),
       ToolHolds<TDrawLineTool>([](auto& t) {
         const TDrawLines& l = t.Lines();
         return l.Count() == 3 && l.Item(0).HasPen() && l.Item(0).Pen().Color() == clBlack &&
                l.Item(1).HasPen() && l.Item(1).Pen().Color() == clRed && l.Item(1).Pen().Width() == 3 &&
                !l.Item(2).HasPen() && t.Pen().Color() == clRed;
       })},
      {"    Loop = salCircular\r\n", ToolWith<TSeriesAnimationTool>([](auto& t) { t.Loop = salCircular; }),
       ToolHolds<TSeriesAnimationTool>([](auto& t) { return t.Loop == salCircular; })},
      {"    ShowInEditor = False\r\n", ToolWith<TSeriesAnimationTool>([](auto& t) { t.SetShowInEditor(false); }),
       ToolHolds<TSeriesAnimationTool>([](auto& t) { return !t.ShowInEditor(); })},
  };
  for (const ToolCase& k : cases) {
    // The line alone names the row here, as a ToolCase holds no class name.
    SCOPED_TRACE(k.line);
    TChart chart;
    TVuzCustomTool* tool = k.make(chart);
    const StoredRoundTrip r = RoundTripOf(chart);
    EXPECT_NE(r.text.find(k.line), std::string::npos) << r.text;
    ASSERT_NE(r.read, nullptr);
    // Exactly one tool must come back: none would mean it was lost, two that it was added twice.
    // The test has to stop on a mismatch, because the next line takes tool 0.
    ASSERT_EQ(r.read->Tools().Count(), 1);
    EXPECT_TRUE(k.holds(*r.read->Tools().GetTool(0)));
    EXPECT_EQ(r.again, r.text);
    (void)tool;
  }
}

// This is the other half of the table test above, which does not look at a tool before its change.
// Two classes, TDragMarksTool and TClipSeriesTool, are covered here but have no row there.
TEST_F(StoredToolClasses, AFreshToolOfEachClassWritesNoDefault) {
  // The empty braces are an empty change, so each maker returns its tool just as the constructor
  // and the joining to the chart leave it.
  const std::function<TVuzCustomTool*(TCustomChart&)> makers[] = {
      ToolWith<TColorLineTool>({}),  ToolWith<TColorBandTool>({}), ToolWith<TGridBandTool>({}),
      ToolWith<TAxisArrowTool>({}),  ToolWith<TAxisScrollTool>({}), ToolWith<TRotateTool>({}),
      ToolWith<TCursorTool>({}),     ToolWith<TNearestTool>({}),    ToolWith<TMarksTipTool>({}),
      ToolWith<TDragMarksTool>({}),  ToolWith<TAnnotationTool>({}), ToolWith<TRectangleTool>({}),
      ToolWith<TChartImageTool>({}), ToolWith<TDrawLineTool>({}),   ToolWith<TSeriesAnimationTool>({}),
      ToolWith<TClipSeriesTool>({})};
  for (const auto& make : makers) {
    TChart chart;
    // The tool's class name for the failure message comes from typeid, whose text depends on the
    // compiler; it is used for display and never compared.
    TVuzCustomTool* tool = make(chart);
    // Without AutoSize (the rectangle's own setting) the box keeps its size.
    ExpectOnlyAlwaysWritten(*tool, typeid(*tool).name(), {"Width", "Height"});
  }
}

// Values no object of the class can take make the whole chart unreadable.
TEST_F(StoredClassesReading, ValuesOutOfRangeRefuseTheChart) {
  // Builds the smallest chart text with one series around a single line. The line has to bring its
  // own four spaces and \r\n. Starting from a std::string makes the + operators join text, as two
  // plain literals could not be added.
  const auto series = [](const char* cls, const char* line) {
    return std::string("object TChart\r\n  object S: ") + cls + "\r\n" + line + "  end\r\nend\r\n";
  };
  const std::string cases[] = {
      series("TLineSeries", "    HorizAxis = aNowhere\r\n"),
      series("TLineSeries", "    HorizAxis = 1\r\n"),
      series("TLineSeries", "    Marks.DrawEvery = 0\r\n"),
      series("TLineSeries", "    Transparency = 101\r\n"),
      series("TLineSeries", "    Depth = -2\r\n"),
      series("TErrorBarSeries", "    ErrorStyle = essLeft\r\n"),  // not its property
      series("TBarSeries", "    DrawArea = True\r\n"),
      "object TChart\r\n  object TDrawLineTool\r\n    Lines = {\r\n      0001\r\n      }\r\n  end\r\nend\r\n",
      "object TChart\r\n  object TDrawLineTool\r\n    Lines.Settings = ('0.Pen=b1')\r\n  end\r\nend\r\n",
      "object TChart\r\n  object S: TLineSeries\r\n    object F: TAddVuzFunction\r\n"
      "      PeriodStyle = psNever\r\n    end\r\n  end\r\nend\r\n",
  };
  for (const std::string& bytes : cases) {
    // A new empty pointer for each text, so that the null check below cannot be upset by an
    // earlier case.
    std::unique_ptr<TCustomChart> read;
    const Status s = ReadNativeChart(bytes, read);
    EXPECT_FALSE(s.ok()) << bytes;
    // The message is the same whatever the cause, so it does not tell which value was refused; the
    // text printed with the failure does. A change to the reader's wording has to be made here as
    // well.
    EXPECT_EQ(s.message(), "Invalid Chart in *.vuz file") << bytes;
    // One bad value refuses the whole text: the caller gets no half-filled chart along with the
    // error.
    EXPECT_EQ(read, nullptr) << bytes;
  }
}

}  // namespace
}  // namespace tarv::chart
