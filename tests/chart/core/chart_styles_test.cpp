/*
 * Checks the text records that carry chart formatting, from single items over pens, brushes,
 * gradients, shadows and fonts to whole axes and the layout of series records. A record is written
 * from one object, split at its separator, and read into a fresh object whose properties are then
 * compared. Nested kinds use separators of their own, so a gradient fits inside a font item and a
 * font inside an axis item. Items are found by position: one that is missing, unreadable or
 * refused leaves its property alone and does not shift those after it.
 */
#include "chart/core/chart_styles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/core/chart_axis.h"
#include "chart/core/number_format.h"
#include "support/axis_fakes.h"

namespace tarv::chart {
namespace {

using testing::FakeAxisChart;

// Counts by splitting at one separator only, so a nested record with another separator counts as a
// single item.
int ItemCount(const std::string& record, char separator) {
  return static_cast<int>(StyleItems(record, separator).size());
}

// Restores the engine's number locale after a test switched it.
struct LocaleGuard {
  // The locale is captured when the guard is constructed, so the guard must be declared before the
  // test switches it.
  NumberLocale saved = EngineNumberLocale();
  ~LocaleGuard() { SetEngineNumberLocale(saved); }
};

// ---- Item texts.

TEST(StyleItems, IntegersAndRealsReadBothSeparatorsAndRefuseTheRest) {
  // A value is compared only where its Ok flag is true; the zeros in the other rows are fillers.
  // 2147483648 is one above INT_MAX, so it reads as a real but not as an integer. A second
  // separator, trailing letters and the words inf and nan are refused by both readers.
  struct Case {
    const char* text;
    bool intOk;
    int intValue;
    bool realOk;
    double realValue;
  };
  const Case cases[] = {
      {"12", true, 12, true, 12},
      {" -7 ", true, -7, true, -7},
      {"+3", true, 3, true, 3},
      {"-2147483633", true, -2147483633, true, -2147483633.0},
      {"2147483648", false, 0, true, 2147483648.0},
      {"0,5", false, 0, true, 0.5},
      {"0.5", false, 0, true, 0.5},
      {"1E-10", false, 0, true, 1e-10},
      {"1,5E3", false, 0, true, 1500},
      {"", false, 0, false, 0},
      {"abc", false, 0, false, 0},
      {"12x", false, 0, false, 0},
      {"1,2,3", false, 0, false, 0},
      {"inf", false, 0, false, 0},
      {"nan", false, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto i = StyleIntegerOf(c.text);
    EXPECT_EQ(i.has_value(), c.intOk);
    // A failed EXPECT does not stop the test, so the optional is checked again here before it is
    // dereferenced.
    if (c.intOk && i) {
      EXPECT_EQ(*i, c.intValue);
    }
    const auto r = StyleRealOf(c.text);
    EXPECT_EQ(r.has_value(), c.realOk);
    if (c.realOk && r) {
      EXPECT_DOUBLE_EQ(*r, c.realValue);
    }
  }
  // Nested records take a real to its nearest integer, halves to even.
  EXPECT_EQ(StyleRoundedIntegerOf("2,5"), 2);
  EXPECT_EQ(StyleRoundedIntegerOf("3.5"), 4);
  EXPECT_EQ(StyleRoundedIntegerOf("x"), std::nullopt);
}

TEST(StyleItems, RealsAreWrittenWithAPointWhateverTheLocale) {
  LocaleGuard guard;
  NumberLocale russian = EngineNumberLocale();
  // Both separators differ from what a record may contain, so a writer that followed the locale
  // would show up in -1234.25 as a comma or a grouping blank.
  russian.decimalSeparator = ",";
  russian.thousandSeparator = " ";
  SetEngineNumberLocale(russian);
  EXPECT_EQ(StyleReal(0.5), "0.5");
  EXPECT_EQ(StyleReal(-1234.25), "-1234.25");
  EXPECT_EQ(StyleReal(1e-10), "1E-10");
  EXPECT_EQ(StyleReal(10), "10");
  EXPECT_EQ(StyleReal(0.1), "0.1");
}

TEST(StyleItems, ItemsKeepTheirPositionsAndNamesSwapBlanks) {
  // The four separators make five items: 1, an empty one, 3, 4 without its blanks, and an empty
  // one after the last separator.
  const auto items = StyleItems("1&&3& 4 &", '&');
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[1], "");
  EXPECT_EQ(items[3], "4");
  // Text of blanks alone has no items at all, not one empty item.
  EXPECT_TRUE(StyleItems("  ", '&').empty());
  EXPECT_EQ(StyleName("small fonts"), "small*fonts");
  EXPECT_EQ(StyleNameText("small*fonts"), "small fonts");
  // Swapping is not fully reversible: a star that belonged to the original name also comes back as
  // a blank.
  EXPECT_EQ(StyleNameText("a*b c"), "a b c");
}

// ---- Nested records.

TEST(NestedStyles, RecordsHaveTheirItemCounts) {
  TChartBrush brush;
  TVuzGradient gradient;
  TVuzFont font;
  TChartPen pen;
  TVuzShadow shadow;
  EXPECT_EQ(ItemCount(WriteBrushStyle(brush), kBrushSeparator), 2);
  EXPECT_EQ(ItemCount(WriteGradientStyle(gradient), kGradientSeparator), 8);
  // The font record holds a whole gradient record, which counts as one of the 11 items.
  EXPECT_EQ(ItemCount(WriteFontStyle(font), kFontSeparator), 11);
  EXPECT_EQ(ItemCount(WritePenStyle(pen), kPenSeparator), 7);
  EXPECT_EQ(ItemCount(WriteShadowStyle(shadow), kShadowSeparator), 5);
}

TEST(NestedStyles, PenWritesItsItemsInOrderAndSignedColours) {
  TChartPen pen;
  // The high bit is set, so as a signed 32-bit number this is -2147483648 + 15 = -2147483633, the
  // form expected in the record.
  pen.SetColor(static_cast<TColor>(0x8000000Fu));
  pen.SetSmallDots(true);
  pen.SetEndStyle(esFlat);
  pen.SetVisible(false);
  pen.SetStyle(psDot);
  pen.SetMode(pmXor);
  pen.SetWidth(3);
  // The order is colour, small dots, end style, visible, style, mode, width. Enumerations are
  // written as their numbers, so renumbering one would change the meaning of existing records.
  EXPECT_EQ(WritePenStyle(pen), "-2147483633&1&2&0&2&14&3");
  TChartPen back;
  ReadPenStyle(back, WritePenStyle(pen));
  EXPECT_EQ(back.Color(), pen.Color());
  EXPECT_TRUE(back.SmallDots());
  EXPECT_EQ(back.EndStyle(), esFlat);
  EXPECT_FALSE(back.Visible());
  EXPECT_EQ(back.Style(), psDot);
  EXPECT_EQ(back.Mode(), pmXor);
  EXPECT_EQ(back.Width(), 3);
}

TEST(NestedStyles, AnItemThatDoesNotConvertOrIsRefusedLeavesItsPropertyOnly) {
  struct Case {
    // The items follow the order that WritePenStyle uses, so the fifth is the style and the
    // seventh the width. In the row with real items, 2,4 becomes style 2, which is psDot, and 4,5
    // becomes width 4 because halves go to the even number.
    const char* record;
    TColor color;
    TPenStyle style;
    int width;
  };
  // The pen starts red, dashed, width 2.
  const Case cases[] = {
      // A word in place of SmallDots: later items keep their places.
      {"255&x&0&1&2&4&5", 255, psDot, 5},
      // Style 9 is no pen style; width -1 no width.
      {"255&0&0&1&9&4&-1", 255, psDash, 2},
      // A real item is taken to its nearest integer.
      {"16,0&0&0&1&2,4&4&4,5", 16, psDot, 4},
      // A short record leaves the missing items.
      {"65280", 65280, psDash, 2},
      // An empty record changes nothing.
      {"", clRed, psDash, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    TChartPen pen;
    // These start values differ from the pen's defaults, so a property reset to its default is
    // told apart from one left alone.
    pen.SetColor(clRed);
    pen.SetStyle(psDash);
    pen.SetWidth(2);
    ReadPenStyle(pen, c.record);
    EXPECT_EQ(pen.Color(), c.color);
    EXPECT_EQ(pen.Style(), c.style);
    EXPECT_EQ(pen.Width(), c.width);
  }
}

TEST(NestedStyles, BrushGradientAndShadowReadBack) {
  TChartBrush brush;
  brush.SetColor(clBlue);
  brush.SetStyle(bsCross);
  TChartBrush b2;
  ReadBrushStyle(b2, WriteBrushStyle(brush));
  EXPECT_EQ(b2.Color(), clBlue);
  EXPECT_EQ(b2.Style(), bsCross);

  TVuzGradient g;
  g.SetBalance(30);
  g.SetDirection(gdRadial);
  g.SetRadialX(-4);
  g.SetMidColor(clGreen);
  g.SetEndColor(clNavy);
  g.SetRadialY(7);
  g.SetStartColor(clMaroon);
  g.SetVisible(true);
  // The two sevens are different things: the second item is the number of gdRadial, the sixth is
  // RadialY. The end colour comes before the start colour.
  EXPECT_EQ(WriteGradientStyle(g), "30$7$-4$" + std::to_string(clGreen) + "$" +
                                       std::to_string(clNavy) + "$7$" +
                                       std::to_string(clMaroon) + "$1");
  TVuzGradient g2;
  ReadGradientStyle(g2, WriteGradientStyle(g));
  EXPECT_EQ(g2.Balance(), 30);
  EXPECT_EQ(g2.Direction(), gdRadial);
  EXPECT_EQ(g2.RadialX(), -4);
  EXPECT_EQ(g2.GetMidColor(), clGreen);
  EXPECT_EQ(g2.EndColor(), clNavy);
  EXPECT_EQ(g2.RadialY(), 7);
  EXPECT_EQ(g2.StartColor(), clMaroon);
  EXPECT_TRUE(g2.Visible());
  // No middle colour is written as clNone and switches the middle off.
  g.SetMidColor(clNone);
  // g2 still has the green middle from the first reading, so this shows that clNone actively
  // switches it off.
  ReadGradientStyle(g2, WriteGradientStyle(g));
  EXPECT_FALSE(g2.HasMiddle());

  TVuzShadow s;
  s.SetHorizSize(3);
  s.SetVertSize(5);
  s.SetColor(clGray);
  s.SetTransparency(40);
  // The first item is the larger size, here 5 of 3 and 5, followed by colour, horizontal size,
  // transparency and vertical size.
  EXPECT_EQ(WriteShadowStyle(s), "5@" + std::to_string(clGray) + "@3@40@5");
  TVuzShadow s2;
  ReadShadowStyle(s2, WriteShadowStyle(s));
  // The first item sets both sizes to 5, so the separate horizontal item must be applied after it
  // for 3 to survive.
  EXPECT_EQ(s2.HorizSize(), 3);
  EXPECT_EQ(s2.VertSize(), 5);
  EXPECT_EQ(s2.Color(), clGray);
  EXPECT_EQ(s2.Transparency(), 40);
  // The first item alone sets both sizes; a transparency beyond 100 is refused.
  TVuzShadow s3;
  // The horizontal item is unreadable and the vertical one is missing, so both sizes keep the 6
  // from the first item.
  ReadShadowStyle(s3, "6@0@x@250");
  EXPECT_EQ(s3.HorizSize(), 6);
  EXPECT_EQ(s3.VertSize(), 6);
  EXPECT_EQ(s3.Transparency(), 0);
}

TEST(NestedStyles, FontWritesBoldAsFlagsAndNamesWithStars) {
  TVuzFont font;
  font.SetName("small fonts");
  font.SetStyle(fsBold);
  font.SetSize(12);
  font.SetColor(clRed);
  font.SetInterCharSize(2);
  font.SetCharset(204);
  font.SetPitch(fpFixed);
  // The name contains a blank and the style is bold only, which exercises the two items that need
  // their own spelling: small*fonts and the flags 1000.
  const std::string record = WriteFontStyle(font);
  const auto items = StyleItems(record, kFontSeparator);
  ASSERT_EQ(items.size(), 11u);
  EXPECT_EQ(items[0], "204");
  EXPECT_EQ(items[2], std::to_string(font.Height()));
  EXPECT_EQ(items[4], "12");
  EXPECT_EQ(items[5], "96");
  EXPECT_EQ(items[6], "0");
  EXPECT_EQ(items[7], "2");
  EXPECT_EQ(ItemCount(std::string(items[8]), kGradientSeparator), 8);
  EXPECT_EQ(items[9], "1000");
  EXPECT_EQ(items[10], "small*fonts");

  TVuzFont back;
  ReadFontStyle(back, record);
  EXPECT_EQ(back.Name(), "small fonts");
  EXPECT_EQ(back.Style(), fsBold);
  EXPECT_EQ(back.Size(), 12);
  EXPECT_EQ(back.Color(), clRed);
  EXPECT_EQ(back.InterCharSize(), 2);
  EXPECT_EQ(back.Charset(), 204);
  EXPECT_EQ(back.Pitch(), fpFixed);
}

TEST(NestedStyles, FontStyleFlagsAndNameItems) {
  // The flags stand for bold, italic, underline and strikeout in that order, one digit each.
  struct Case {
    const char* flags;
    TFontStyles want;
  };
  const Case cases[] = {
      {"0100", fsItalic},
      {"1111", fsBold | fsItalic | fsUnderline | fsStrikeOut},
      {"0000", 0},
      {"0011", fsUnderline | fsStrikeOut},
      // Not four flags: the style stays.
      {"10", fsBold | fsUnderline},
      {"1x00", fsBold | fsUnderline},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    TVuzFont font;
    // The font starts bold and underlined, so the rows with bad flags can show that the old style
    // stays. They still expect the new name, because the name item after the flags must be read
    // all the same.
    font.SetStyle(fsBold | fsUnderline);
    font.SetName("Arial");
    ReadFontStyle(font, std::string("1^0^-11^0^8^96^0^0^50$0$0$536870911$65535$0$16777215$0^") +
                            c.flags + "^a*b");
    EXPECT_EQ(font.Style(), c.want);
    EXPECT_EQ(font.Name(), "a b");
  }
  // A record without a name (one item short) keeps the font's name; the size
  // wins over the height.
  TVuzFont font;
  font.SetName("Courier");
  // The record ends with its separator, so the name item is empty. A height of -40 at 96 pixels
  // per inch would be 30 points, yet the size item leaves 9.
  ReadFontStyle(font, "1^0^-40^0^9^96^0^0^50$0$0$536870911$65535$0$16777215$0^0000^");
  EXPECT_EQ(font.Name(), "Courier");
  EXPECT_EQ(font.Size(), 9);
}

// ---- Axes.

struct AxisFixture {
  // The axis takes the address of the chart, so the chart must be declared first: it is then
  // constructed before the axis and destroyed after it.
  FakeAxisChart chart;
  TChartAxisCore axis{&chart};
};

TEST(AxisStyle, RecordHas54ItemsAndReadsBackOntoAFreshAxis) {
  AxisFixture a;
  TChartAxisCore& x = a.axis;
  // The properties are given values that differ from a fresh axis, so a value found on the second
  // axis must have come through the record.
  x.SetAutomatic(false);
  x.StoreMinimum(-2.5);
  x.StoreMaximum(1e-10);
  x.SetInverted(true);
  x.SetLabelsAngle(90);
  x.SetLabelsSeparation(20);
  x.SetMinorTickCount(5);
  x.SetTickLength(7);
  x.Ticks().SetColor(clRed);
  x.Grid().SetWidth(3);
  x.LabelsFont().SetName("Times New Roman");
  x.Title().SetAngle(270);
  x.SetTitleSize(12);
  x.SetDecShift(5);
  x.SetRoundedLimits(true);
  x.SetMinDec(0.25);
  x.SetLogarithmicBase(2);
  x.SetIncrement(0.5);
  // The position is written as a whole number, so 10.4 becomes 10 and the fraction is lost on
  // reading back.
  x.SetStartPosition(10.4);
  x.SetPositionUnits(muPixels);
  const std::string record = WriteAxisStyle(x);
  const auto items = StyleItems(record, kAxisSeparator);
  ASSERT_EQ(items.size(), 54u);
  // The axis_item constants count from 1 and the vector from 0, hence the subtraction.
  EXPECT_EQ(items[axis_item::StartPosition - 1], "10");
  EXPECT_EQ(items[axis_item::Minimum - 1], "-2.5");
  EXPECT_EQ(items[axis_item::Maximum - 1], "1E-10");
  // The name is the last item of the nested font record, so the text from the last ^ onward is the
  // name with its stars.
  EXPECT_EQ(items[axis_item::LabelsFont - 1].substr(items[axis_item::LabelsFont - 1].rfind('^')),
            "^Times*New*Roman");

  AxisFixture b;
  ReadAxisStyle(b.axis, record, true);
  TChartAxisCore& y = b.axis;
  EXPECT_FALSE(y.Automatic());
  EXPECT_DOUBLE_EQ(y.Minimum(), -2.5);
  EXPECT_DOUBLE_EQ(y.Maximum(), 1e-10);
  EXPECT_TRUE(y.Inverted());
  EXPECT_EQ(y.LabelsAngle(), 90);
  EXPECT_EQ(y.LabelsSeparation(), 20);
  EXPECT_EQ(y.MinorTickCount(), 5);
  EXPECT_EQ(y.TickLength(), 7);
  EXPECT_EQ(y.Ticks().Color(), clRed);
  EXPECT_EQ(y.Grid().Width(), 3);
  EXPECT_EQ(y.LabelsFont().Name(), "Times New Roman");
  EXPECT_EQ(y.Title().Angle(), 270);
  EXPECT_EQ(y.TitleSize(), 12);
  EXPECT_EQ(y.DecShift(), 5);
  EXPECT_TRUE(y.RoundedLimits());
  EXPECT_DOUBLE_EQ(y.MinDec(), 0.25);
  EXPECT_DOUBLE_EQ(y.LogarithmicBase(), 2);
  EXPECT_DOUBLE_EQ(y.Increment(), 0.5);
  EXPECT_DOUBLE_EQ(y.StartPosition(), 10);
  EXPECT_EQ(y.PositionUnits(), muPixels);
  // Writing the second axis gives the same text again, which also covers the items not compared
  // one by one. It holds despite the lost fraction, since 10 is written as 10.
  EXPECT_EQ(WriteAxisStyle(y), record);
}

TEST(AxisStyle, OrientationOnlyWhenAskedAndNeverVisibleStoredLimitsOrCaption) {
  AxisFixture source;
  source.axis.SetHorizontal(true);
  source.axis.SetOtherSide(true);
  // Visible, the stored limits and the caption are set away from their defaults here so that the
  // checks below can show that reading leaves them alone.
  source.axis.SetVisible(false);
  source.axis.SetStoredMinimum(-9);
  source.axis.SetStoredMaximum(9);
  source.axis.Title().SetCaption("Depth m");
  const std::string record = WriteAxisStyle(source.axis);
  // The caption is present in the record with its blank turned into a star, although ReadAxisStyle
  // does not apply it.
  EXPECT_EQ(StyleItems(record, kAxisSeparator)[axis_item::TitleCaption - 1], "Depth*m");

  for (bool orientation : {false, true}) {
    SCOPED_TRACE(orientation);
    AxisFixture t;
    t.axis.Title().SetCaption("Mine");
    ReadAxisStyle(t.axis, record, orientation);
    // The source is horizontal and on the other side, so both flags must equal the argument: taken
    // over with true, left false otherwise.
    EXPECT_EQ(t.axis.Horizontal(), orientation);
    EXPECT_EQ(t.axis.OtherSide(), orientation);
    EXPECT_TRUE(t.axis.Visible());
    EXPECT_EQ(t.axis.StoredMinimum(), 0);
    EXPECT_EQ(t.axis.StoredMaximum(), 0);
    EXPECT_EQ(t.axis.Title().Caption(), "Mine");
  }
}

TEST(AxisStyle, LimitsAreStoredWithoutMakingTheAxisManual) {
  AxisFixture source;
  source.axis.StoreMinimum(3);
  source.axis.StoreMaximum(1);  // out of order: stored as it is
  // An ASSERT is used because the rest proves nothing if storing the limits had already made the
  // source manual.
  ASSERT_TRUE(source.axis.Automatic());
  AxisFixture t;
  ReadAxisStyle(t.axis, WriteAxisStyle(source.axis), false);
  EXPECT_TRUE(t.axis.Automatic());
  EXPECT_TRUE(t.axis.AutomaticMinimum());
  EXPECT_TRUE(t.axis.AutomaticMaximum());
  EXPECT_DOUBLE_EQ(t.axis.Minimum(), 3);
  EXPECT_DOUBLE_EQ(t.axis.Maximum(), 1);
}

// Replaces item n (1-based) of an axis record.
std::string WithItem(const std::string& record, int n, const std::string& text) {
  // The items are views into the record, so the record has to stay alive while the new text is put
  // together.
  auto items = StyleItems(record, kAxisSeparator);
  std::string out;
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    if (i) out += kAxisSeparator;
    // Only the item whose 1-based position equals n is exchanged. A number outside the record
    // matches none and returns the items as they were.
    out += i + 1 == n ? text : std::string(items[static_cast<std::size_t>(i)]);
  }
  return out;
}

TEST(AxisStyle, RealItemsReadEitherSeparatorAndBadItemsLeaveTheirProperty) {
  AxisFixture source;
  // A record of an untouched axis serves as the base, so each row differs from the defaults in its
  // one item and the expected columns otherwise repeat 0.01, 10, 0, 0, 0 and 4.
  const std::string base = WriteAxisStyle(source.axis);
  struct Case {
    // The item is a 1-based axis_item position, as WithItem expects it.
    int item;
    const char* text;
    double minDec, logBase, increment, minimum, maximum;
    int tickLength;
  };
  const Case cases[] = {
      {axis_item::MinDec, "0,5", 0.5, 10, 0, 0, 0, 4},
      {axis_item::LogarithmicBase, "2,5", 0.01, 2.5, 0, 0, 0, 4},
      {axis_item::Increment, "0,5", 0.01, 10, 0.5, 0, 0, 4},
      {axis_item::Minimum, "-0,5", 0.01, 10, 0, -0.5, 0, 4},
      {axis_item::Maximum, "7,25", 0.01, 10, 0, 0, 7.25, 4},
      // Not numbers: the property stays (no MissingValue).
      {axis_item::MinDec, "abc", 0.01, 10, 0, 0, 0, 4},
      {axis_item::Minimum, "1,2,3", 0.01, 10, 0, 0, 0, 4},
      // Refused by the property: base 1, a negative increment.
      {axis_item::LogarithmicBase, "1", 0.01, 10, 0, 0, 0, 4},
      {axis_item::Increment, "-2", 0.01, 10, 0, 0, 0, 4},
      // A malformed integer stops nothing after it.
      {axis_item::TickLength, "4x", 0.01, 10, 0, 0, 0, 4},
      {axis_item::TickLength, "9", 0.01, 10, 0, 0, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + " " + c.text);
    AxisFixture t;
    // The minor tick count is changed to 6 first and serves as a marker: if a bad item ended the
    // reading early or shifted the rest, the marker would not arrive.
    const std::string record = WithItem(WithItem(base, axis_item::MinorTickCount, "6"), c.item,
                                        c.text);
    ReadAxisStyle(t.axis, record, false);
    EXPECT_DOUBLE_EQ(t.axis.MinDec(), c.minDec);
    EXPECT_DOUBLE_EQ(t.axis.LogarithmicBase(), c.logBase);
    EXPECT_DOUBLE_EQ(t.axis.Increment(), c.increment);
    EXPECT_DOUBLE_EQ(t.axis.Minimum(), c.minimum);
    EXPECT_DOUBLE_EQ(t.axis.Maximum(), c.maximum);
    EXPECT_EQ(t.axis.TickLength(), c.tickLength);
    // Items after the changed one are still read.
    EXPECT_EQ(t.axis.MinorTickCount(), 6);
  }
}

TEST(AxisStyle, LinLogIsStoredBeforeLogarithmicTakesEffect) {
  AxisFixture source;
  // The two flags are put into the text by hand, so the source axis never becomes logarithmic and
  // the other items stay those of a linear axis.
  std::string record = WriteAxisStyle(source.axis);
  record = WithItem(record, axis_item::LinLog, "1");
  record = WithItem(record, axis_item::Logarithmic, "1");
  AxisFixture t;
  ReadAxisStyle(t.axis, record, false);
  EXPECT_TRUE(t.axis.Logarithmic());
  EXPECT_TRUE(t.axis.LinLog());
  // The record was edited in two places only, so the format, the eight minor ticks and the
  // exponent labels are checked as effects of switching the scale with LinLog already set.
  EXPECT_EQ(t.axis.AxisValuesFormat(), "0\"0\"e-0");
  EXPECT_EQ(t.axis.MinorTickCount(), 8);
  EXPECT_TRUE(t.axis.LabelsExponent());
  // Setting the scale undoes the chart's zoom.
  EXPECT_EQ(t.chart.undoZooms, 1);
}

TEST(AxisStyle, EmptyOrShortRecordsChangeOnlyWhatTheyHold) {
  AxisFixture t;
  t.axis.SetTickLength(9);
  ReadAxisStyle(t.axis, "", true);
  // A record of blanks counts as empty, in line with StyleItems, which returns no items for it.
  ReadAxisStyle(t.axis, "   ", true);
  EXPECT_EQ(t.axis.TickLength(), 9);
  // No undone zoom means that an empty record does not even set the scale.
  EXPECT_EQ(t.chart.undoZooms, 0);
  // The first item is the automatic flag, so this record of one item makes the axis manual and
  // touches nothing else.
  ReadAxisStyle(t.axis, "0", true);
  EXPECT_FALSE(t.axis.Automatic());
  EXPECT_EQ(t.axis.TickLength(), 9);
}

TEST(AxisStyle, DefaultStyleKeepsTheCurrentRecord) {
  AxisFixture t;
  t.axis.SetTickLength(11);
  t.axis.StoreDefaultAxisStyle();
  EXPECT_EQ(t.axis.DefaultStyle(), WriteAxisStyle(t.axis));
  // The tick length is moved away from 11 again, so that getting 11 back can only come from the
  // kept record.
  t.axis.SetTickLength(2);
  ReadAxisStyle(t.axis, t.axis.DefaultStyle(), true);
  EXPECT_EQ(t.axis.TickLength(), 11);
}

}  // namespace
}  // namespace tarv::chart

namespace tarv::chart {
namespace {

// ---- Series record layout.

TEST(SeriesStyleLayout, ClassTailsGiveTheRecordLengths) {
  // The pointer flag follows the 42 common items and the items of the class: none for Other, one
  // for LineOrPoint, four for ErrorBar and five for HighLow. DrawEvery comes right after the flag,
  // or ten items later if the pointer is written: 44 + 10 + 1 = 55.
  struct Case {
    SeriesTail tail;
    bool pointer;
    int flag;
    int drawEvery;
  };
  const Case cases[] = {
      {SeriesTail::LineOrPoint, true, 44, 55},   // 42 + line pen + flag + 10 + DrawEvery
      {SeriesTail::LineOrPoint, false, 44, 45},  // a flag "0" has no pointer items
      {SeriesTail::ErrorBar, false, 47, 48},
      {SeriesTail::HighLow, false, 48, 49},
      {SeriesTail::Other, false, 43, 44},
      // Only line and point series carry pointer items.
      {SeriesTail::Other, true, 43, 44},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tail));
    EXPECT_EQ(SeriesPointerFlagItem(c.tail), c.flag);
    EXPECT_EQ(SeriesDrawEveryItem(c.tail, c.pointer), c.drawEvery);
  }
}

TEST(SeriesStyleLayout, ARecordAppliesOnlyToItsOwnTypeDescription) {
  // Builds a record of the given length in which every item is 0 except the type description, so
  // only the length and that one text can decide the match.
  auto record = [](const std::string& description, int items) {
    std::string r;
    // The loop counts from 1 because series_item positions do, and a separator goes before each
    // item but the first.
    for (int i = 1; i <= items; ++i) {
      if (i > 1) r += '~';
      r += i == series_item::TypeDescription ? description : "0";
    }
    return r;
  };
  struct Case {
    // The first text is the description as it stands in the record, the last one the description
    // of the series that would receive it.
    std::string written;
    int items;
    std::string series;
    bool applies;
  };
  // A record needs at least 42 items, so 41 are refused. The comparison respects case, and the
  // written form must have stars: a raw line break in the record does not match even the same
  // description. The rows with error in the description are refused although both texts agree,
  // whatever the case of the word and also when written as Error*Bar.
  const Case cases[] = {
      {"Line", 55, "Line", true},
      {"Line", 42, "Line", true},
      {"Line", 55, "Линия", false},
      {"Линия", 55, "Линия", true},
      {"Point", 55, "Line", false},
      {"Line", 41, "Line", false},
      {"line", 55, "Line", false},
      {"MyError", 44, "MyError", false},
      {"ERRORS", 44, "ERRORS", false},
      {"Error Bar", 48, "Error Bar", false},
      // Blanks and line breaks of a description are written as "*".
      {"Horizontal*Line", 55, "Horizontal\rLine", true},
      {"Fast*Line", 55, "Fast Line", true},
      {"Horizontal\rLine", 55, "Horizontal\rLine", false},
      {"Error*Bar", 48, "Error Bar", false},
  };
  for (const Case& c : cases) {
    // The trace names both texts and the length, because several rows differ from their neighbour
    // in just one of these.
    SCOPED_TRACE(c.written + " " + std::to_string(c.items) + " " + c.series);
    const std::string text = record(c.written, c.items);
    EXPECT_EQ(SeriesRecordMatches(StyleItems(text, kSeriesSeparator), c.series), c.applies);
  }
}

}  // namespace
}  // namespace tarv::chart
