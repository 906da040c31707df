#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "chart/core/chart_axis.h"
#include "chart/core/framed_shape.h"
#include "chart/core/number_format.h"
#include "support/axis_fakes.h"
#include "support/drawing_fakes.h"

namespace tarv::chart {
namespace {

using testing::FakeAxisChart;

struct TextAt {
  std::string text;
  TPoint at;
  int align = 0;
  int escapement = 0;
  friend bool operator==(const TextAt&, const TextAt&) = default;
};

void PrintTo(const TextAt& t, std::ostream* os) {
  *os << '"' << t.text << "\" at " << t.at.x << ',' << t.at.y << " align " << t.align << " esc "
      << t.escapement;
}

std::vector<TextAt> Texts(const RecordingCanvas& canvas) {
  std::vector<TextAt> out;
  for (const DrawOp& op : canvas.OfKind(DrawKind::Text)) {
    out.push_back({op.text, op.points.at(0), op.value, op.font.escapement});
  }
  return out;
}

using testing::Segment;

std::vector<Segment> Lines(const RecordingCanvas& canvas) { return testing::Segments(canvas); }

// An axis on a 400 x 300 chart rectangle, measured in 7-pixel characters and
// 13-pixel lines.
struct DrawnAxis {
  FakeAxisChart chart;
  TChartAxisCore axis{&chart};
  DrawnAxis(bool horizontal, bool otherSide, double lo = 0, double hi = 10) {
    chart.rect = {0, 0, 400, 300};
    axis.SetHorizontal(horizontal);
    axis.SetOtherSide(otherSide);
    axis.SetLabelStyle(talValue);
    axis.SetMinMax(lo, hi);
    axis.ComputeLimits();
    axis.PlaceOnChart();
    chart.canvas.UseFont(axis.LabelsFont());
  }
  RecordingCanvas& canvas() { return chart.canvas; }
};

using AxisDrawing = testing::NeutralLocale;

TEST(AxisLabelZero, OnlyNumbersOfValueZero) {
  struct Case {
    const char* text;
    bool zero;
  };
  const Case cases[] = {{"0", true},     {"-0", true},    {"0.00", true},  {"-0,000", true},
                        {"+0e5", true},  {" 0 ", true},   {"0E-3", true},  {"", false},
                        {"-", false},    {".", false},    {"0a", false},   {"1e0", false},
                        {"0.001", false}, {"0e", false},  {"00:00", false}, {"abc", false}};
  for (const Case& c : cases) EXPECT_EQ(AxisLabelReadsAsZero(c.text), c.zero) << c.text;
}

TEST_F(AxisDrawing, ZeroTextsAtAngleZeroOnlyAndTheExponentForm) {
  DrawnAxis t(true, false);
  for (const char* text : {"-0", "0.00", "10", "abc"}) t.axis.DrawAxisLabel(100, 50, t.axis.Items().Format(), text, 0);
  t.axis.DrawAxisLabel(100, 50, t.axis.Items().Format(), "-0", 90);
  const std::vector<TextAt> texts = Texts(t.canvas());
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], (TextAt{"0", {100, 50}, TA_CENTER, 0}));
  EXPECT_EQ(texts[1].text, "0");
  EXPECT_EQ(texts[2].text, "10");
  EXPECT_EQ(texts[3].text, "abc");
  // At 90 degrees unchanged, rotated, right-aligned and half a line to the left.
  EXPECT_EQ(texts[4], (TextAt{"-0", {100 - 6 - 13 + 13, 50}, TA_RIGHT, 900}));
  // Alignment is back to left/top afterwards.
  EXPECT_EQ(t.canvas().GetTextAlign(), TA_LEFT | TA_TOP);
}

TEST_F(AxisDrawing, ExponentFormRaisesASmallerExponent) {
  // Right axis: left-aligned text (flags 0) draws the mantissa first.
  DrawnAxis right(false, true);
  right.axis.SetLabelsExponent(true);
  right.axis.DrawAxisLabel(100, 56, right.axis.Items().Format(), "10e2", 0);
  std::vector<DrawOp> ops = right.canvas().OfKind(DrawKind::Text);
  ASSERT_EQ(ops.size(), 2u);
  // y: 56 - 6 (half a line) - 13 (one line up) + 13 (the line moves down) = 50.
  EXPECT_EQ(ops[0].text, "10");
  EXPECT_EQ(ops[0].points[0], (TPoint{100, 50}));
  EXPECT_EQ(ops[0].font.height, -11);  // 8 points
  EXPECT_EQ(ops[1].text, "2");
  EXPECT_EQ(ops[1].points[0], (TPoint{100 + 14 + 1, 50 - 12 / 2 + 2}));
  EXPECT_EQ(ops[1].font.height, -8);  // 8 - 8 div 4 = 6 points
  EXPECT_EQ(right.canvas().Font().height, -11);

  // Left axis (right-aligned): exponent at the anchor, the mantissa left of it.
  DrawnAxis left(false, false);
  left.axis.SetLabelsExponent(true);
  left.axis.DrawAxisLabel(100, 56, left.axis.Items().Format(), "10e2", 0);
  ops = left.canvas().OfKind(DrawKind::Text);
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].text, "2");
  EXPECT_EQ(ops[0].points[0], (TPoint{100, 50 - 6 + 2}));
  EXPECT_EQ(ops[1].text, "10");
  EXPECT_EQ(ops[1].points[0], (TPoint{100 - 7 - 1, 50}));

  // Bottom axis (centred): base and exponent as one text around the anchor, the
  // exponent right beside its base (the histogram's log axis).
  DrawnAxis bottom(true, false);
  bottom.axis.SetLabelsExponent(true);
  bottom.axis.DrawAxisLabel(100, 56, bottom.axis.Items().Format(), "10e2", 0);
  ops = bottom.canvas().OfKind(DrawKind::Text);
  ASSERT_EQ(ops.size(), 2u);
  const DrawOp& base = ops[0].text == "10" ? ops[0] : ops[1];
  const DrawOp& power = ops[0].text == "10" ? ops[1] : ops[0];
  EXPECT_EQ(base.text, "10");
  EXPECT_EQ(power.text, "2");
  EXPECT_EQ(base.value & TA_CENTER, 0);
  EXPECT_EQ(power.value & TA_CENTER, 0);
  EXPECT_EQ(power.points[0].x, base.points[0].x + 14 + 1);
  const int powerEnd = power.points[0].x + bottom.canvas().TextWidth("2");
  EXPECT_LE(std::abs((base.points[0].x + powerEnd) / 2 - 100), 4);
  EXPECT_LT(power.points[0].y, base.points[0].y) << "raised";
  EXPECT_EQ(bottom.canvas().GetTextAlign(), TA_LEFT | TA_TOP);

  // Without an "E", and without LabelsExponent, the line stays as it is.
  left.canvas().ClearLog();
  left.axis.DrawAxisLabel(100, 56, left.axis.Items().Format(), "100", 0);
  left.axis.SetLabelsExponent(false);
  left.axis.DrawAxisLabel(100, 56, left.axis.Items().Format(), "1e3", 0);
  const std::vector<TextAt> texts = Texts(left.canvas());
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "100");
  EXPECT_EQ(texts[1].text, "1e3");
}

TEST_F(AxisDrawing, AlignmentAndLineOffsetsByAngleAndSide) {
  struct Case {
    bool horizontal, otherSide;
    int angle;
    std::vector<TextAt> expected;
  };
  const int C = TA_CENTER, B = TA_BOTTOM;
  const std::vector<Case> cases = {
      {true, false, 0, {{"a", {100, 50}, C, 0}, {"b", {100, 63}, C, 0}}},
      {true, true, 0, {{"a", {100, 37}, C | B, 0}, {"b", {100, 50}, C | B, 0}}},
      // 50 - 6, less round(13 * 0.5 * 3) = 20 (halves to even), then a line down each.
      {false, false, 0, {{"a", {100, 37}, TA_RIGHT, 0}, {"b", {100, 50}, TA_RIGHT, 0}}},
      {false, true, 0, {{"a", {100, 37}, TA_LEFT, 0}, {"b", {100, 50}, TA_LEFT, 0}}},
      {true, false, 90, {{"a", {87, 50}, TA_RIGHT, 900}, {"b", {100, 50}, TA_RIGHT, 900}}},
      {true, false, 270, {{"a", {113, 50}, TA_LEFT, 2700}, {"b", {100, 50}, TA_LEFT, 2700}}},
      {true, false, 180, {{"a", {100, 63}, C | B, 1800}, {"b", {100, 50}, C | B, 1800}}},
      {false, false, 90, {{"a", {87, 50}, C | B, 900}, {"b", {100, 50}, C | B, 900}}},
      {false, true, 270, {{"a", {113, 50}, C | B, 2700}, {"b", {100, 50}, C | B, 2700}}},
      {false, false, 180, {{"a", {100, 63}, TA_LEFT, 1800}, {"b", {100, 50}, TA_LEFT, 1800}}},
      // Other angles: left-aligned, lines not moved.
      {false, false, 30, {{"a", {100, 50}, TA_LEFT, 300}, {"b", {100, 50}, TA_LEFT, 300}}},
  };
  for (const Case& c : cases) {
    DrawnAxis t(c.horizontal, c.otherSide);
    t.axis.DrawAxisLabel(100, 50, t.axis.Items().Format(), "a\rb", c.angle);
    EXPECT_EQ(Texts(t.canvas()), c.expected)
        << "horizontal " << c.horizontal << " other side " << c.otherSide << " angle " << c.angle;
  }
}

TEST_F(AxisDrawing, OppositeAlignmentOnAVerticalAxis) {
  DrawnAxis t(false, false);
  t.axis.SetLabelsAlign(alOpposite);
  t.axis.SetLabelsSize(30);
  t.axis.DrawAxisLabel(100, 56, t.axis.Items().Format(), "7", 0);
  EXPECT_EQ(Texts(t.canvas()), (std::vector<TextAt>{{"7", {70, 50}, TA_LEFT, 0}}));
}

TEST_F(AxisDrawing, FrameUnlessTransparentAndOnDrawLabel) {
  DrawnAxis t(true, false);
  TAxisShape& format = t.axis.Items().Format();
  ASSERT_TRUE(format.Transparent());
  t.axis.DrawAxisLabel(100, 50, format, "abcd", 0);
  EXPECT_TRUE(t.canvas().OfKind(DrawKind::Rectangle).empty());
  format.SetTransparent(false);
  t.axis.DrawAxisLabel(100, 50, format, "abcd", 0);
  const std::vector<DrawOp> frames = t.canvas().OfKind(DrawKind::Rectangle);
  ASSERT_EQ(frames.size(), 1u);
  // 28 pixels of text centred on 100, widened by half a "W" (3) each side; one line.
  EXPECT_EQ(frames[0].rect, (TRect{100 - 14 - 3, 50, 100 + 14 + 3, 63}));

  // The event moves, rewrites or suppresses the label.
  t.canvas().ClearLog();
  format.SetTransparent(true);
  int calls = 0;
  t.axis.OnDrawLabel = [&](TChartAxisCore&, int& x, int& y, int& z, std::string& text, bool& draw) {
    ++calls;
    EXPECT_EQ(z, t.axis.DepthPixels());
    if (text == "hide") draw = false;
    if (text == "two") text = "x\ry";
    x += 1;
    y += 2;
  };
  t.axis.DrawAxisLabel(100, 50, format, "hide", 0);
  t.axis.DrawAxisLabel(100, 50, format, "two", 0);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Texts(t.canvas()),
            (std::vector<TextAt>{{"x", {101, 52}, TA_CENTER, 0}, {"y", {101, 65}, TA_CENTER, 0}}));
}

// The box of a label is the labels' framed shape: its colour, frame, shadow and
// bevel; turned with the labels, without bevel; at the axis' depth in 3-D.
TEST_F(AxisDrawing, LabelBoxInTheFramedLookOfItsShape) {
  DrawnAxis t(true, false);
  TAxisShape& format = t.axis.Items().Format();
  format.SetTransparent(false);
  format.SetColor(clYellow);
  format.Pen().SetColor(clRed);
  format.SetBevel(bvRaised);
  t.axis.DrawAxisLabel(100, 50, format, "abcd", 0);
  const TRect box{100 - 14 - 3, 50, 100 + 14 + 3, 63};
  std::vector<DrawOp> frames = t.canvas().OfKind(DrawKind::Rectangle);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0].rect, box);
  EXPECT_EQ(frames[0].brush.color, clYellow);
  EXPECT_EQ(frames[0].pen.color, clRed);
  // The shadow (3 pixels, black) lies before the box, the bevel after it.
  std::size_t at = 0;
  while (at < t.canvas().Log().size() && t.canvas().Log()[at].kind != DrawKind::Rectangle) ++at;
  EXPECT_GT(at, 0u);
  EXPECT_GT(t.canvas().Log().size(), at + 1);
  // The text keeps its own look.
  const std::vector<DrawOp> texts = t.canvas().OfKind(DrawKind::Text);
  ASSERT_EQ(texts.size(), 1u);

  // Turned by the labels' angle: the rotated polygon, no bevel.
  t.canvas().ClearLog();
  format.Shadow()->SetBothSizes(0);
  t.axis.SetLabelsAngle(90);
  t.axis.DrawAxisLabel(100, 50, format, "abcd", 0);
  EXPECT_TRUE(t.canvas().OfKind(DrawKind::Rectangle).empty());
  const std::vector<DrawOp> turned = t.canvas().OfKind(DrawKind::Polygon);
  ASSERT_EQ(turned.size(), 1u);
  EXPECT_EQ(turned[0].brush.color, clYellow);
  TPoint corners[4];
  RotatedRectCorners(box, 90, corners);
  EXPECT_EQ(turned[0].points, (std::vector<TPoint>(corners, corners + 4)));
  EXPECT_EQ(t.canvas().Log().size(), 2u);  // the box and the text

  // In 3-D the box lies at the axis' depth.
  TView3DOptions options;
  t.canvas().PrepareFrame(&options, true, {0, 0, 400, 300});
  t.canvas().SetProjection(100, {0, 0, 400, 300});
  t.axis.SetLabelsAngle(0);
  t.chart.depth = 100;
  t.axis.SetZPosition(40);
  t.axis.PlaceOnChart();
  ASSERT_EQ(t.axis.DepthPixels(), 40);
  t.canvas().ClearLog();
  t.axis.DrawAxisLabel(100, 50, format, "abcd", 0);
  frames = t.canvas().OfKind(DrawKind::Rectangle);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0].rect, t.canvas().ProjectRect(box, 40));
  EXPECT_NE(frames[0].rect, box);
}

TEST_F(AxisDrawing, AlternateLabelsOnABottomAndALeftAxis) {
  DrawnAxis bottom(true, false);
  bottom.axis.SetIncrement(10);  // halved by the alternation
  bottom.axis.SetLabelsAlternate(true);
  bottom.axis.SetLabelsPos(310);
  bottom.axis.DrawAxis(false);
  EXPECT_EQ(Texts(bottom.canvas()),
            (std::vector<TextAt>{{"10", {400, 310}, TA_CENTER, 0},
                                 {"5", {200, 323}, TA_CENTER, 0},
                                 {"0", {0, 310}, TA_CENTER, 0}}));

  DrawnAxis left(false, false);
  left.axis.SetIncrement(10);
  left.axis.SetLabelsAlternate(true);
  left.axis.SetLabelsPos(50);
  left.axis.DrawAxis(false);
  // The widest label "10" and a blank: 21 pixels; the first label moves out.
  std::vector<TextAt> texts = Texts(left.canvas());
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].at.x, 50 - 21);
  EXPECT_EQ(texts[1].at.x, 50);
  EXPECT_EQ(texts[2].at.x, 50 - 21);

  // Without alternation every label stands at LabelsPos.
  bottom.canvas().ClearLog();
  bottom.axis.SetLabelsAlternate(false);
  bottom.axis.DrawAxis(false);
  for (const TextAt& text : Texts(bottom.canvas())) EXPECT_EQ(text.at.y, 310) << text.text;
}

TEST_F(AxisDrawing, LineTicksGridAndMinorTicksOfABottomAxis) {
  DrawnAxis t(true, false, 0, 400);
  t.axis.SetIncrement(100);
  t.axis.SetLabels(false);
  t.axis.SetTickOnLabelsOnly(false);
  t.axis.Grid().SetVisible(false);
  t.axis.SetMinorTickCount(0);
  t.axis.SetAxisLinePos(300);
  t.axis.Axis().SetVisible(false);
  t.axis.DrawAxis(false);
  // Ticks at 400, 300 ... 0 from one pixel below the line, 4 long.
  std::vector<Segment> expected;
  for (int p = 400; p >= 0; p -= 100) expected.push_back({{p, 301}, {p, 305}});
  EXPECT_EQ(Lines(t.canvas()), expected);

  t.canvas().ClearLog();
  t.axis.Ticks().SetVisible(false);
  t.axis.Grid().SetVisible(true);
  t.axis.DrawAxis(false);
  std::vector<DrawOp> lines = t.canvas().OfKind(DrawKind::Line);
  ASSERT_EQ(lines.size(), 5u);
  // Across the chart rectangle inside its edges, in grey for the default colour.
  EXPECT_EQ((Segment{lines[1].points[0], lines[1].points[1]}), (Segment{{300, 1}, {300, 300}}));
  EXPECT_EQ(lines[1].pen.color, (TColor{0x808080}));

  t.canvas().ClearLog();
  t.axis.Grid().SetCentered(true);
  t.axis.DrawAxis(false);
  lines = t.canvas().OfKind(DrawKind::Line);
  ASSERT_EQ(lines.size(), 4u);  // half-way between five ticks
  EXPECT_EQ(lines[0].points[0].x, 350);

  t.canvas().ClearLog();
  t.axis.Grid().SetVisible(false);
  t.axis.SetMinorTickCount(3);
  t.axis.SetIncrement(40);
  t.axis.SetRoundFirstLabel(false);
  t.axis.SetMinMax(100, 140);
  t.axis.ComputeLimits();
  t.axis.PlaceOnChart();
  t.axis.DrawAxis(false);
  EXPECT_EQ(t.axis.TickPositions(), (std::vector<int>{400, 0}));
  std::vector<int> minor;
  for (const Segment& s : Lines(t.canvas())) {
    EXPECT_EQ(s.a.y, 301);
    EXPECT_EQ(s.b.y, 303);  // MinorTickLength 2
    minor.push_back(s.a.x);
  }
  EXPECT_EQ(minor, (std::vector<int>{100, 200, 300}));
}

TEST_F(AxisDrawing, AxisLineAndInnerTicksOfALeftAxis) {
  DrawnAxis t(false, false, 0, 300);
  t.axis.SetIncrement(150);
  t.axis.SetLabels(false);
  t.axis.SetTickOnLabelsOnly(false);
  t.axis.Grid().SetVisible(false);
  t.axis.Ticks().SetVisible(false);
  t.axis.SetMinorTickCount(0);
  t.axis.TicksInner().SetVisible(true);
  t.axis.SetTickInnerLength(5);
  t.axis.SetAxisLinePos(40);
  t.axis.DrawAxis(false);
  const std::vector<DrawOp> lines = t.canvas().OfKind(DrawKind::Line);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ((Segment{lines[0].points[0], lines[0].points[1]}), (Segment{{40, 0}, {40, 300}}));
  EXPECT_EQ(lines[0].pen.width, 2);
  // Inner ticks go right from one pixel inside the line.
  EXPECT_EQ((Segment{lines[1].points[0], lines[1].points[1]}), (Segment{{41, 0}, {46, 0}}));
  EXPECT_EQ((Segment{lines[3].points[0], lines[3].points[1]}), (Segment{{41, 300}, {46, 300}}));
}

// A depth-axis label hangs from its depth; seen straight (rotation 360) or
// orthogonally it goes half a line (13 / 2) deeper.
TEST_F(AxisDrawing, DepthLabelsHalfALineDeeperWhenSeenStraight) {
  struct Case {
    bool orthogonal;
    double rotation;
    int shift;
  };
  for (const Case c : {Case{true, 345, 6}, Case{false, 360, 6}, Case{false, 345, 0}}) {
    FakeAxisChart chart;
    chart.rect = {0, 0, 400, 300};
    chart.view3D = true;
    chart.depth = 100;
    TView3DOptions options;
    options.SetOrthogonal(c.orthogonal);
    options.SetRotation(c.rotation);
    chart.canvas.PrepareFrame(&options, true, {0, 0, 400, 300});
    chart.canvas.SetProjection(100, chart.rect);
    testing::DepthAxisCore depth(&chart);
    depth.SetVisible(true);
    depth.SetMinMax(0, 2);
    depth.ComputeLimits();
    depth.PlaceOnChart();
    depth.SetLabelsPos(380);
    depth.Items().AddLabel(0.5, "a");
    depth.DrawAxis(false);
    const std::vector<TextAt> texts = Texts(chart.canvas);
    ASSERT_EQ(texts.size(), 1u);
    // Right-aligned half a "W" and 2 pixels before LabelsPos, at the top.
    const TPoint at = chart.canvas.ProjectPoint(380 - 3 - 2, depth.DepthPixels(), depth.ValueToPixel(0.5) + c.shift);
    EXPECT_EQ(texts[0].at, at) << c.orthogonal << ' ' << c.rotation;
    EXPECT_EQ(texts[0].align, TA_RIGHT);
  }
}

TEST_F(AxisDrawing, TitleOfALeftAndABottomAxis) {
  DrawnAxis left(false, false);
  left.axis.SetLabels(false);
  left.axis.Title().SetCaption("Depth");
  left.axis.Title().InitAngle(90);
  left.axis.SetTitlePos(12);
  left.axis.DrawAxis(false);
  std::vector<TextAt> texts = Texts(left.canvas());
  ASSERT_EQ(texts.size(), 1u);
  // Centred bottom-aligned on the centre pixel, one line left of TitlePos, then back.
  EXPECT_EQ(texts[0], (TextAt{"Depth", {12, 150}, TA_CENTER | TA_BOTTOM, 900}));

  DrawnAxis bottom(true, false);
  bottom.axis.SetLabels(false);
  bottom.axis.Title().SetCaption("X");
  bottom.axis.SetTitlePos(320);
  bottom.axis.DrawAxis(false);
  texts = Texts(bottom.canvas());
  ASSERT_EQ(texts.size(), 1u);
  // TitlePos + LabelsSize (0) + one line of "1".
  EXPECT_EQ(texts[0], (TextAt{"X", {200, 333}, TA_CENTER, 0}));
}

}  // namespace
}  // namespace tarv::chart
