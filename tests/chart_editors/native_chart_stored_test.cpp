// The stored forms of the chart's own settings and of the look objects: every
// group changed away from its defaults is written, read back into a new chart and
// written again to the same bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "chart/chart.h"
#include "chart/chart_axis.h"
#include "chart/chart_line_series.h"
#include "chart/stored_properties.h"
#include "chart_editors/native_chart.h"
#include "native_chart_reader.h"

namespace tarv::chart {
namespace {

// Fails the test without stopping it when the stream doesn't read. The result is then null, since
// the reader sets the chart only on success, so a caller has to check it before use. The stream is
// printed with the message to show which value was refused.
std::unique_ptr<TCustomChart> ReadBackStored(std::string_view bytes) {
  std::unique_ptr<TCustomChart> read;
  const Status s = ReadNativeChart(bytes, read);
  EXPECT_TRUE(s.ok()) << s.message() << "\n" << bytes;
  return read;
}

// The text form with the series' data included, so a comparison of two such strings covers the
// points as well as the settings.
std::string StoredText(TCustomChart& chart) { return WriteNativeChart(chart, true, true); }

// A chart with two series of two points, enough for two pages.
struct StoredChart {
  // The line series gets the points (0, 5) and (1, 7). With one point per page these make the two
  // pages that the paging case needs, so taking a point away would break that case.
  StoredChart() {
    chart.setObjectName("Chart1");
    auto* s = chart.AddSeriesOfClass<TLineSeries>();
    s->setObjectName("S");
    s->AddXYValue(0, 5);
    s->AddXYValue(1, 7);
  }
  TChart chart;
};

// The pixels at (1, 0) and (0, 1) differ from each other and from the fill colour, so a picture
// read back with rows and columns swapped doesn't compare equal. Each call builds a new picture,
// which lets the checks compare with a second one instead of keeping the first.
TPicture TwoByTwo() {
  Bitmap32 b(2, 2, 0xFF0000FFu);
  b.SetPixel(1, 0, 0xFF00FF00u);
  b.SetPixel(0, 1, 0xFFFF0000u);
  return TPicture(b);
}

// One row of the table: a change made to a new chart, the text it must produce and a check on the
// chart read back. The last member has a default that accepts every chart, so a row may leave it
// out.
struct StoredCase {
  // Only used to label failures.
  const char* group;
  // Runs on a newly made chart and has to alter at least one stored value, because the test
  // expects the text to differ from that of an untouched chart.
  std::function<void(TCustomChart&)> change;
  // Lines the text must hold (each "  Name = value").
  std::vector<std::string> lines;
  // What the read chart must show beyond writing the same bytes.
  std::function<bool(TCustomChart&)> holds = [](TCustomChart&) { return true; };
};

// The table is built on the first call and shared from then on. The lambdas capture nothing, so
// each can run on whatever chart it is given and no row depends on another having run before it.
const std::vector<StoredCase>& StoredCases() {
  static const std::vector<StoredCase> cases{
      {"panel",
       [](TCustomChart& c) {
         // The sides are given by index: 0 is written as MarginLeft and 3 as MarginBottom. The
         // bottom margin is set to 0 on purpose, since a zero that isn't the default must still be
         // written.
         c.SetMargin(0, 7);
         c.SetMargin(3, 0);
         c.SetMarginUnits(muPixels);
         c.SetBevelInner(bvLowered);
         c.SetBevelOuter(bvNone);
         c.SetBevelWidth(3);
         c.SetBorderWidth(2);
         c.SetBorderRound(5);
         c.PrintProportional = false;
       },
       {"  MarginLeft = 7", "  MarginBottom = 0", "  MarginUnits = muPixels", "  BevelInner = bvLowered",
        "  BevelOuter = bvNone", "  BevelWidth = 3", "  BorderWidth = 2", "  BorderRound = 5",
        "  PrintProportional = False"},
       [](TCustomChart& c) { return c.MarginLeft() == 7 && c.MarginBottom() == 0 && c.BorderRound() == 5; }},
      {"cursor",
       [](TCustomChart& c) {
         // The cursor in use and the saved number are set separately but share the single line
         // "Cursor = -21". Reading that line has to bring back both, which is why the check asks
         // for each of them.
         c.SetChartCursor(-21);
         c.SavedCursor = -21;
       },
       {"  Cursor = -21"},
       [](TCustomChart& c) { return c.SavedCursor == -21 && c.ChartCursorNumber() == -21; }},
      {"border pen",
       [](TCustomChart& c) {
         c.Border().SetVisible(true);
         // Colours are written as plain decimal numbers with red in the lowest byte, so clRed,
         // 0x0000FF, is expected as 255.
         c.Border().SetColor(clRed);
         c.Border().SetWidth(3);
         c.Border().SetStyle(psDash);
         c.Border().SetEndStyle(esRound);  // the border's own default is flat
         c.Border().SetMode(pmXor);
         c.Border().SetSmallDots(true);
         c.Border().SetSmallSpace(2);
       },
       {"  Border.Visible = True", "  Border.Color = 255", "  Border.Width = 3", "  Border.Style = psDash",
        "  Border.EndStyle = esRound", "  Border.Mode = pmXor", "  Border.SmallDots = True", "  Border.SmallSpace = 2"},
       [](TCustomChart& c) { return c.Border().EndStyle() == esRound && c.Border().Style() == psDash; }},
      {"panel shadow and gradient",
       [](TCustomChart& c) {
         // The two sizes differ in value and sign, so mixing them up or losing the minus shows in
         // the lines "HorizSize = 4" and "VertSize = -2".
         c.Shadow().SetHorizSize(4);
         c.Shadow().SetVertSize(-2);
         c.Shadow().SetColor(clBlue);
         c.Shadow().SetSmooth(false);
         c.Shadow().SetTransparency(40);
         c.Gradient().SetVisible(true);
         c.Gradient().SetDirection(gdRadial);
         // clGreen is 0x008000, which gives the 32768 expected for Gradient.MidColor.
         c.Gradient().SetMidColor(clGreen);
         c.Gradient().SetBalance(30);
         c.Gradient().SetRadialX(5);
         c.Gradient().SetRadialY(-6);
         c.Gradient().SetStartColor(clBlack);
         c.Gradient().SetEndColor(clRed);
       },
       {"  Shadow.HorizSize = 4", "  Shadow.VertSize = -2", "  Shadow.Smooth = False", "  Shadow.Transparency = 40",
        "  Gradient.Visible = True", "  Gradient.Direction = gdRadial", "  Gradient.Balance = 30",
        "  Gradient.RadialY = -6", "  Gradient.MidColor = 32768"},
       [](TCustomChart& c) { return c.HasGradient() && c.Gradient().GetMidColor() == clGreen; }},
      {"back image",
       [](TCustomChart& c) {
         // The picture has no expected line of its own. It is covered by the second writing giving
         // the same bytes and by comparing the bitmap read back with a newly built one.
         c.BackImage().SetPicture(TwoByTwo());
         c.BackImage().SetMode(pbmCustom);
         c.BackImage().SetInside(true);
         c.BackImage().SetLeft(3);
         c.BackImage().SetTop(-4);
         // This switch belongs to the chart and not to the image object, so its line is
         // "BackImageTransp" with no dot, unlike the "BackImage." lines set above.
         c.SetBackImageTransp(true);
       },
       {"  BackImage.Inside = True", "  BackImage.Left = 3", "  BackImage.Top = -4", "  BackImage.Mode = pbmCustom",
        "  BackImageTransp = True"},
       [](TCustomChart& c) { return c.BackImage().Picture().Bitmap() == TwoByTwo().Bitmap() && c.BackImageTransp(); }},
      {"3-D view",
       [](TCustomChart& c) {
         TView3DOptions& o = c.View3DOptions();
         // 300.25 has an exact binary form, so the check may compare it with ==. The whole-number
         // rotation below is expected as "10.0": floating-point values keep a decimal point in the
         // text, while integers such as HorizOffset = -5 do not.
         o.SetElevation(300.25);
         o.SetRotation(10);
         o.SetTilt(12);
         o.SetPerspective(40);
         o.SetOrthogonal(false);
         o.SetOrthoAngle(30);
         o.SetZoom(80);
         o.SetZoomText(false);
         o.SetFontZoom(90);
         o.SetHorizOffset(-5);
         o.SetVertOffset(6);
         // From here on the settings are the chart's own, and their lines carry no
         // "View3DOptions." prefix.
         c.SetChart3DPercent(40);
         c.SetView3DWalls(false);
         c.SetAxisBehind(false);
         c.SetAxisVisible(false);
         c.SetClipPoints(false);
       },
       {"  View3DOptions.Elevation = 300.25", "  View3DOptions.Rotation = 10.0", "  View3DOptions.Orthogonal = False",
        "  View3DOptions.HorizOffset = -5", "  View3DOptions.FontZoom = 90", "  Chart3DPercent = 40",
        "  View3DWalls = False", "  AxisBehind = False", "  AxisVisible = False", "  ClipPoints = False"},
       [](TCustomChart& c) { return c.View3DOptions().ElevationValue() == 300.25 && c.View3DOptions().Tilt() == 12; }},
      {"zoom and scroll",
       [](TCustomChart& c) {
         c.AllowPanning = pmVertical;
         c.ScrollMouseButton = mbMiddle;
         // Most zoom settings are plain fields, while the pen and the brush are objects with
         // setters. Both kinds end up under the same "Zoom." prefix, the nested ones with one more
         // step, as in "Zoom.Pen.Color = 255".
         TVuzZoom& z = c.Zoom();
         z.Allow = false;
         z.Animated = true;
         z.AnimatedSteps = 3;
         z.Direction = tzdHorizontal;
         z.KeyShift = 2;
         z.MinimumPixels = 20;
         z.MouseButton = mbRight;
         z.UpLeftZooms = true;
         z.Pen().SetColor(clRed);
         z.Brush().SetStyle(bsSolid);
       },
       {"  AllowPanning = pmVertical", "  ScrollMouseButton = mbMiddle", "  Zoom.Allow = False",
        "  Zoom.AnimatedSteps = 3", "  Zoom.Direction = tzdHorizontal", "  Zoom.MouseButton = mbRight",
        "  Zoom.UpLeftZooms = True", "  Zoom.Pen.Color = 255", "  Zoom.Brush.Style = bsSolid"},
       [](TCustomChart& c) { return !c.Zoom().Allow && c.Zoom().Brush().Style() == bsSolid; }},
      {"paging",
       [](TCustomChart& c) {
         // The page size goes first because the number of pages follows from it: two points at one
         // per page make two pages, so page 2 exists when it is asked for. Reading has the same
         // dependency, as the page can only be settled once the series are there.
         c.SetMaxPointsPerPage(1);
         c.SetScaleLastPage(false);
         c.SetPage(2);
       },
       {"  MaxPointsPerPage = 1", "  ScaleLastPage = False", "  Page = 2"},
       [](TCustomChart& c) { return c.Page() == 2; }},
      {"titles",
       [](TCustomChart& c) {
         c.Title().SetText({"a"});
         c.Title().SetAdjustFrame(false);
         c.Title().SetAlignment(taLeftJustify);
         // Nothing here turns the custom position on, yet the text must hold "Title.CustomPosition
         // = True". The position setters are expected to switch it on, and the check asks for it
         // again after reading.
         c.Title().SetLeft(10);
         c.Title().SetTop(20);
         c.Title().SetTransparent(false);
         c.Title().SetColor(clYellow);
         c.Title().SetBevel(bvRaised);
         c.Title().SetBevelWidth(4);
         c.Title().SetShapeStyle(fosRoundRectangle);
         c.Title().SetTextFormat(ttfHtml);
         c.Title().SetTransparency(30);
         // The title's pen is stored under the name "Frame", so this is the line
         // "Title.Frame.Width = 2".
         c.Title().Pen().SetWidth(2);
         // clBlue is 0xFF0000 with blue in the highest byte, hence 16711680 in the expected lines.
         c.Title().Brush().SetColor(clBlue);
         c.Title().Gradient().SetVisible(true);
         c.SubTitle().SetVisible(false);
         c.Foot().Font().SetColor(clBlue);  // red by default
         c.SubFoot().Font().SetStyle(0);    // italic by default
       },
       {"  Title.Text = ('a')", "  Title.AdjustFrame = False", "  Title.Alignment = taLeftJustify",
        "  Title.CustomPosition = True", "  Title.Left = 10", "  Title.Top = 20", "  Title.Transparent = False",
        "  Title.Bevel = bvRaised", "  Title.ShapeStyle = fosRoundRectangle", "  Title.TextFormat = ttfHtml",
        "  Title.Frame.Width = 2", "  Title.Brush.Color = 16711680", "  Title.Gradient.Visible = True",
        "  SubTitle.Visible = False", "  Foot.Font.Color = 16711680", "  SubFoot.Font.Style = []"},
       [](TCustomChart& c) { return c.Title().CustomPosition() && c.Title().Left() == 10 && !c.SubTitle().Visible(); }},
      {"fonts",
       [](TCustomChart& c) {
         TVuzFont& f = c.Title().Font();
         f.SetName("Courier New");
         f.SetSize(12);
         // The style is a set of bits in memory but is written as a list of names, here "[fsBold,
         // fsUnderline]". An empty set is written as "[]", as the titles case shows for SubFoot.
         f.SetStyle(fsBold | fsUnderline);
         f.SetCharset(204);
         f.SetPitch(fpFixed);
         f.SetInterCharSize(2);
         // Gradient, outline and shadow are objects inside the font, which is itself inside the
         // title, so these lines test names of four parts such as "Title.Font.Gradient.Outline".
         f.Gradient().SetVisible(true);
         f.Gradient().SetOutline(true);
         f.OutLine().SetVisible(true);
         f.Shadow().SetHorizSize(2);
         // An axis font goes through the same storing under another prefix, which shows that the
         // font's lines are not tied to the titles.
         c.LeftAxis().LabelsFont().SetColor(clRed);
       },
       {"  Title.Font.Name = 'Courier New'", "  Title.Font.Style = [fsBold, fsUnderline]", "  Title.Font.Charset = 204",
        "  Title.Font.Pitch = fpFixed", "  Title.Font.InterCharSize = 2", "  Title.Font.Gradient.Outline = True",
        "  Title.Font.OutLine.Visible = True", "  Title.Font.Shadow.HorizSize = 2", "  LeftAxis.LabelsFont.Color = 255"},
       [](TCustomChart& c) { return c.Title().Font().Size() == 12 && c.Title().Font().GradientIfAny(); }},
      {"legend",
       [](TCustomChart& c) {
         TCustomChartLegend& l = c.Legend();
         l.SetAlignment(laBottom);
         l.SetCheckBoxes(true);
         l.SetCurrentPage(false);
         l.SetFirstValue(1);
         l.SetFontSeriesColor(true);
         l.SetHorizMargin(5);
         l.SetInverted(true);
         l.SetLeftPercent(7);
         l.SetLegendStyle(lsValues);
         l.SetMaxNumRows(3);
         l.SetPositionUnits(muPercent);
         l.SetResizeChart(false);
         l.SetTextStyle(ltsPlain);
         l.SetTopPos(20);
         l.SetTopPercent(9);
         l.SetVertMargin(6);
         l.SetVertSpacing(2);
         l.DividingLines().SetVisible(true);
         l.Gradient().SetDirection(gdTopBottom);  // the legend's own is right to left
         l.Shadow()->SetColor(clRed);
         l.Symbol().SetContinuous(true);
         l.Symbol().SetDefaultPen(false);
         l.Symbol().Pen().SetColor(clRed);
         l.Symbol().SetPosition(spRight);
         l.Symbol().SetSquared(true);
         // The check reads this width back through the legend's ColorWidth(), which has to give
         // the symbol's 12.
         l.Symbol().SetWidth(12);
         l.Symbol().SetWidthUnits(lcsPixels);
         l.Title().SetText({"t"});
         l.Title().SetTextAlignment(taCenter);
         l.Title().Font().SetStyle(0);  // bold by default
         // The picture is local to this lambda and is gone by the time the chart is written, so
         // the brush must not depend on the pointer after the call.
         const TPicture image = TwoByTwo();
         l.Brush().SetImage(&image);
       },
       {"  Legend.Alignment = laBottom", "  Legend.CheckBoxes = True", "  Legend.FirstValue = 1",
        "  Legend.LegendStyle = lsValues", "  Legend.PositionUnits = muPercent", "  Legend.TextStyle = ltsPlain",
        "  Legend.DividingLines.Visible = True", "  Legend.Gradient.Direction = gdTopBottom",
        "  Legend.Shadow.Color = 255", "  Legend.Symbol.Width = 12", "  Legend.Symbol.WidthUnits = lcsPixels",
        "  Legend.Symbol.Pen.Color = 255", "  Legend.Title.Text = ('t')", "  Legend.Title.TextAlignment = taCenter",
        "  Legend.Title.Font.Style = []"},
       [](TCustomChart& c) {
         // HasImage() comes first, so a brush that lost its image fails the case without going on
         // to read the picture.
         return c.Legend().Brush().HasImage() && c.Legend().Brush().Image().Bitmap() == TwoByTwo().Bitmap() &&
                c.Legend().ColorWidth() == 12;
       }},
      {"walls",
       [](TCustomChart& c) {
         // Each wall has different settings changed, so a value that lands on the wrong wall shows
         // up in the expected lines.
         c.BackWall().SetTransparent(false);
         c.BackWall().Pen().SetColor(clRed);
         c.LeftWall().SetColor(clGreen);
         c.LeftWall().SetDark3D(false);
         c.BottomWall().SetSize(5);
         c.BottomWall().SetAutoHide(true);
         c.RightWall().SetVisible(true);
         c.RightWall().Gradient().SetVisible(true);
       },
       {"  BackWall.Transparent = False", "  BackWall.Pen.Color = 255", "  LeftWall.Color = 32768",
        "  LeftWall.Dark3D = False", "  BottomWall.Size = 5", "  BottomWall.AutoHide = True",
        "  RightWall.Visible = True", "  RightWall.Gradient.Visible = True"},
       [](TCustomChart& c) { return c.RightWall().Visible() && c.BottomWall().Size() == 5; }},
      {"axes",
       [](TCustomChart& c) {
         TChartAxisCore& a = c.LeftAxis();
         // Both 0.5 here and the 90.5 below are exact in binary and are expected in the text digit
         // for digit.
         a.SetIncrement(0.5);
         a.SetMaximumOffset(3);
         a.SetMinimumOffset(-2);
         a.SetZPosition(50);
         a.SetStartPosition(10);
         a.SetEndPosition(90.5);
         a.SetPositionPercent(4);
         a.SetPositionUnits(muPixels);
         a.Axis().SetLineMode(lmCylinder);
         a.Axis().SetWidth(1);  // the axis line's own is 2
         a.Grid().SetStyle(psSolid);
         a.Grid().SetZPosition(30);
         a.SetGridCentered(true);
         a.MinorGrid().SetVisible(true);
         a.Ticks().SetColor(clBlack);
         a.SetMinorTickCount(5);
         a.SetMinorTickLength(1);
         a.SetTickInnerLength(2);
         a.SetTickLength(6);
         a.SetTickOnLabelsOnly(false);
         a.SetLabels(false);
         a.SetLabelsAlign(alOpposite);
         a.SetLabelsAlternate(true);
         // No expected line names the angle. It is covered by the check on the chart read back and
         // by the comparison of the two writings.
         a.SetLabelsAngle(90);
         a.SetLabelsOnAxis(false);
         a.SetLabelsSeparation(20);
         a.SetLabelsSize(30);
         a.SetLabelStyle(talValue);
         a.SetLabelsExponent(true);
         a.SetLabelsMultiLine(true);
         a.SetAxisValuesFormat("0.00");
         a.SetDateTimeFormat("dd.mm");
         a.SetExactDateTime(false);
         a.SetRoundFirstLabel(false);
         a.SetTitleSize(12);
         a.Title().SetAngle(0);  // 90 by default on the left
         a.Title().Font().SetSize(10);
         c.TopAxis().SetZPosition(50);  // 100 by default on the far side
         c.DepthAxis().SetVisible(true);
         c.BottomAxis().SetVisible(false);
         // The first item keeps its defaults and the second is changed. The check wants item 0
         // still transparent and item 1 not, so the settings of one label must not spread to its
         // neighbour.
         c.BottomAxis().Items().AddValue(0);
         // The comma is deliberate: labels are stored as a list of quoted strings, and a comma
         // inside the quotes must not split an entry.
         TAxisItem& label = c.BottomAxis().Items().AddLabel(2.5, "two, a half");
         label.SetTransparent(false);
         label.Font().SetColor(clRed);
         label.Font().SetStyle(fsBold);
       },
       {"  LeftAxis.Increment = 0.5", "  LeftAxis.MinimumOffset = -2", "  LeftAxis.ZPosition = 50.0",
        "  LeftAxis.EndPosition = 90.5", "  LeftAxis.PositionUnits = muPixels", "  LeftAxis.Axis.LineMode = lmCylinder",
        "  LeftAxis.Axis.Width = 1", "  LeftAxis.Grid.Style = psSolid", "  LeftAxis.Grid.ZPosition = 30.0",
        "  LeftAxis.GridCentered = True", "  LeftAxis.MinorGrid.Visible = True", "  LeftAxis.Ticks.Color = 0",
        "  LeftAxis.Labels = False", "  LeftAxis.LabelsAlign = alOpposite", "  LeftAxis.LabelStyle = talValue",
        "  LeftAxis.AxisValuesFormat = '0.00'", "  LeftAxis.DateTimeFormat = 'dd.mm'", "  LeftAxis.Title.Angle = 0",
        "  TopAxis.ZPosition = 50.0", "  DepthAxis.Visible = True", "  BottomAxis.Visible = False"},
       [](TCustomChart& c) {
         // The count is tested before the items are fetched, so a chart that lost its labels fails
         // the case without item 1 being asked for.
         return c.LeftAxis().LabelsAngle() == 90 && c.LeftAxis().Title().Font().Size() == 10 &&
                c.TopAxis().ZPosition() == 50 && c.BottomAxis().Items().Count() == 2 &&
                c.BottomAxis().Items().GetItem(1).Text() == "two, a half" &&
                c.BottomAxis().Items().GetItem(1).Value() == 2.5 && !c.BottomAxis().Items().GetItem(1).Transparent() &&
                c.BottomAxis().Items().GetItem(0).Transparent() &&
                c.BottomAxis().Items().GetItem(1).Font().Style() == fsBold;
       }},
      {"custom axes",
       [](TCustomChart& c) {
         // The first axis is left as it was made. It still has to be counted and to keep index 0,
         // because the settings of custom axes are stored under the axis number, as in
         // '0.Visible=b1'.
         c.CustomAxes().Add();
         TChartAxis& b = c.CustomAxes().Add();
         b.SetHorizontal(true);
         b.SetOtherSide(true);
         b.SetAutomatic(false);
         // 0.001 has no exact binary form, so the == in the check holds only if the writer gives
         // enough digits to get the very same double back.
         b.SetMinMax(-1.5, 1e-3);
         // The dot, the equals sign and the line break are chosen because entries such as
         // '0.Visible=b1' use the first two as separators. The caption must come back unchanged
         // and not be cut at one of them.
         b.Title().SetCaption("x.y = z\nw");
         b.SetStartPosition(20.5);
         b.Grid().SetColor(clRed);
         b.SetLabelStyle(talNone);
         // A backslash followed by an ordinary letter stands next to a real line break, so an
         // escaping scheme that confuses the two would give another text back.
         b.Items().AddLabel(-1, "back\\slash\nline");
         const TPicture image = TwoByTwo();
         b.Items().GetItem(0).Brush().SetImage(&image);
       },
       {"  CustomAxes.Count = 2"},
       [](TCustomChart& c) {
         TChartAxis& b = c.CustomAxes().GetAxis(1);
         return c.CustomAxes().Count() == 2 && b.Horizontal() && b.OtherSide() && b.Minimum() == -1.5 &&
                b.Maximum() == 1e-3 && b.Title().Caption() == "x.y = z\nw" && b.StartPosition() == 20.5 &&
                b.Grid().Color() == clRed && !c.CustomAxes().GetAxis(0).Horizontal() && b.Items().Count() == 1 &&
                b.Items().GetItem(0).Text() == "back\\slash\nline" &&
                b.Items().GetItem(0).Brush().Image().Bitmap() == TwoByTwo().Bitmap();
       }},
  };
  return cases;
}

// Two writings with equal bytes don't prove much alone, since a setting dropped by the writer
// would be missing from both. The expected lines and the check on the chart read back close that
// gap, for the binary form as well as the text.
TEST(NativeChartStored, EachGroupChangedIsWrittenReadAndWrittenAgainTheSame) {
  const std::string fresh = [] {
    StoredChart f;
    return StoredText(f.chart);
  }();
  for (const StoredCase& k : StoredCases()) {
    // A new chart for each case keeps the changes from adding up, so a failure belongs to the
    // group it names.
    StoredChart f;
    k.change(f.chart);
    const std::string text = StoredText(f.chart);
    // Catches a case whose change is not stored at all.
    EXPECT_NE(text, fresh) << k.group;
    // The line breaks on both sides make the match a whole line: "  Page = 2" would not be found
    // in "  Page = 20", and the two leading spaces tie it to the chart's own level.
    for (const std::string& line : k.lines)
      EXPECT_NE(text.find("\r\n" + line + "\r\n"), std::string::npos) << k.group << ": " << line << "\n" << text;
    for (const bool asText : {false, true}) {
      const std::string first = WriteNativeChart(f.chart, true, asText);
      const auto read = ReadBackStored(first);
      // This ends the whole test, so the remaining groups don't run after a stream that gave no
      // chart.
      ASSERT_NE(read, nullptr) << k.group;
      EXPECT_EQ(WriteNativeChart(*read, true, asText), first) << k.group << (asText ? " text" : " binary");
      EXPECT_TRUE(k.holds(*read)) << k.group;
    }
  }
}

// Setting a value back to its default leaves it out again.
TEST(NativeChartStored, AValueBackAtItsDefaultIsNotWritten) {
  // Each pair of calls moves a value away and back, and the calls without a pair only make an
  // object exist. Neither may leave a trace, so the writer has to go by the values and not by
  // whether something was touched.
  StoredChart f;
  const std::string fresh = StoredText(f.chart);
  f.chart.Legend().Gradient().SetVisible(true);
  f.chart.Legend().Gradient().SetVisible(false);
  f.chart.Border().SetEndStyle(esRound);
  f.chart.Border().SetEndStyle(esFlat);
  f.chart.Zoom().Pen();  // made on first read, white as its default
  f.chart.Title().Font().Shadow();
  // Margin 1 has the default 4, so the second call restores it.
  f.chart.SetMargin(1, 9);
  f.chart.SetMargin(1, 4);
  f.chart.LeftAxis().Title().SetAngle(0);
  f.chart.LeftAxis().Title().SetAngle(90);
  EXPECT_EQ(StoredText(f.chart), fresh);
}

// Values of older or other programs' stored charts, one line of text each.
TEST(NativeChartStored, OlderFormsOfTheValuesRead) {
  // The text may hold several property lines and brings its own line ends, as it is put into the
  // stream unchanged.
  struct Case {
    const char* line;
    std::function<bool(TCustomChart&)> holds;
  };
  // Values may come as names or as numbers: LabelStyle = 2 is talValue, and a font style of 10 is
  // 2 + 8, italic and struck out. A single ShadowSize sets the shadow's size. In the last case the
  // chart has no series, so the stored page 2 ends up as page 1.
  const Case cases[] = {
      {"  Title.Font.Color = clRed\r\n  Title.Font.Charset = RUSSIAN_CHARSET\r\n",
       [](TCustomChart& c) { return c.Title().Font().Color() == clRed && c.Title().Font().Charset() == 204; }},
      {"  LeftAxis.LabelStyle = 2\r\n", [](TCustomChart& c) { return c.LeftAxis().LabelStyle() == talValue; }},
      {"  Title.ShadowColor = clBlue\r\n  Title.ShadowSize = 5\r\n",
       [](TCustomChart& c) { return c.Title().Shadow()->Color() == clBlue && c.Title().Shadow()->VertSize() == 5; }},
      {"  Legend.Brush.Style = 9\r\n", [](TCustomChart& c) { return c.Legend().Brush().Style() == 9; }},
      // The chart's and the legend's forwarders.
      {"  Frame.Color = 255\r\n  Legend.ColorWidth = 7\r\n  BackImageMode = pbmTile\r\n",
       [](TCustomChart& c) {
         // These three names have no storage of their own: Frame goes to the back wall's pen,
         // ColorWidth to the legend symbol's width and BackImageMode to the mode of the back
         // image.
         return c.BackWall().Pen().Color() == clRed && c.Legend().Symbol().Width() == 7 &&
                c.BackImage().Mode() == pbmTile;
       }},
      {"  View3DOptions.Rotation = 10\r\n", [](TCustomChart& c) { return c.View3DOptions().Rotation() == 10; }},
      // The font style as the number of its bits.
      {"  Title.Font.Style = 10\r\n  Foot.Font.Style = 0\r\n",
       [](TCustomChart& c) { return c.Title().Font().Style() == (fsItalic | fsStrikeOut) && c.Foot().Font().Style() == 0; }},
      // The page is kept until the series it counts are read.
      {"  MaxPointsPerPage = 1\r\n  Page = 2\r\n", [](TCustomChart& c) { return c.Page() == 1; }},
  };
  for (const Case& k : cases) {
    const auto read = ReadBackStored("object TChart\r\n" + std::string(k.line) + "end\r\n");
    ASSERT_NE(read, nullptr) << k.line;
    EXPECT_TRUE(k.holds(*read)) << k.line;
  }
}

// One bad value is enough to refuse the whole chart. The font style 16 is the first number past
// the four style bits, which add up to 15 at most. In the axis settings an unknown axis number, an
// unknown name, a malformed number and a gap in the label numbering are each refused.
TEST(NativeChartStored, DamagedValuesRefuseTheChart) {
  const char* lines[] = {
      "  Title.Bevel = bvSideways\r\n",
      "  Title.Font.Style = 16\r\n",
      "  Title.Font.Style = [fsBold, fsHeavy]\r\n",
      "  Title.Font.Charset = KLINGON_CHARSET\r\n",
      "  Legend.Brush.Image = {\r\n    0100000001000000\r\n    }\r\n",  // one pixel with no bytes
      "  BackImage.Picture = {\r\n    00000000\r\n    }\r\n",
      "  CustomAxes.Settings = ('0.Visible=b1')\r\n",  // no such axis
      "  CustomAxes.Count = 1\r\n  CustomAxes.Settings = ('0.NoSuch=b1')\r\n",
      "  CustomAxes.Count = 1\r\n  CustomAxes.Settings = ('0.Visible=i1x')\r\n",
      "  CustomAxes.Count = 1\r\n  CustomAxes.Settings = ('0.Items=ls1.Value=d1')\r\n",  // a gap in the labels
      "  LeftAxis.Items = ('0.Text=sa', '2.Text=sb')\r\n",
  };
  for (const char* line : lines) {
    std::unique_ptr<TCustomChart> read;
    EXPECT_FALSE(ReadNativeChart("object TChart\r\n" + std::string(line) + "end\r\n", read).ok()) << line;
    // The reader assigns the chart only after it has been built completely, so a refusal must
    // leave the pointer null.
    EXPECT_EQ(read, nullptr) << line;
  }
}

}  // namespace
}  // namespace tarv::chart
