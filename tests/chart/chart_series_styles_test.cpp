/*
 * Checks the text record that carries a series' look: writing it, reading it back onto another
 * series, and keeping it in an ini file under a key built from the type description. The
 * description item ties these together, since a record applies when it matches the target's
 * description in the chart language of the moment. That language is shared state, so a Describer
 * sets it for one scope and puts it back. Restyle supplies values unlike the defaults, and a marks
 * angle of 45 on the target is the sign that a record was applied.
 */
#include "chart/chart_series_styles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chart/chart_axis_panel.h"
#include "chart/chart_line_series.h"
#include "chart/chart_settings.h"
#include "chart/core/chart_styles.h"
#include "chart/core/chart_texts.h"
#include "chart/core/series_marks.h"
#include "chart/series_types.h"
#include "platform/ini_file.h"
#include "support/temp_dir.h"

namespace tarv::chart {
namespace {

// The series registry describes series in the chart language of the moment.
struct Describer {
  explicit Describer(bool russian) {
    // Descriptions come from the registry, so the standard classes must be in it before a record
    // is written; an unregistered class would be described by its class name.
    RegisterStandardSeries();
    if (!russian) return;
    SetText(EngineText::Line, "Линия");
    SetText(EngineText::Point, "Точка");
    SetText(EngineText::Area, "Область");
  }
  // The texts outlive this object, so they are assigned anew here; otherwise a Russian scope would
  // leak its three words into the tests that follow.
  ~Describer() { AssignEngineTexts(); }
};

int Items(const std::string& record) {
  return static_cast<int>(StyleItems(record, kSeriesSeparator).size());
}

// A line series with a look far from the defaults.
void Restyle(TLineSeries& s) {
  s.SetSeriesColor(clRed);
  s.SetColorEachPoint(true);
  s.Pen().SetWidth(3);
  s.Cursor = -3;
  s.Marks().SetVisible(true);
  s.Marks().SetStyle(smsXValue);
  // A fresh series has angle 0, so 45 on a target shows that the record was read.
  s.Marks().SetAngle(45);
  s.Marks().SetDrawEvery(4);
  s.Marks().Font().SetName("small fonts");
  s.Marks().Callout().SetLength(12);
  s.Pointer().SetStyle(psDiamond);
  s.Pointer().SetHorizSize(6);
  s.Pointer().SetVertSize(2);
  s.Pointer().SetVisible(true);
  s.FunctionResultAsPoint = false;
}

TEST(SeriesStyle, RecordLengthsByClass) {
  Describer english(false);
  TLineSeries line;
  TPointSeries point;
  TAreaSeries area;
  // Line and point records are equally long, 11 items more than an area record, so length cannot
  // tell those two types apart; the description item has to.
  EXPECT_EQ(Items(WriteSeriesStyle(line)), 55);
  EXPECT_EQ(Items(WriteSeriesStyle(point)), 55);
  EXPECT_EQ(Items(WriteSeriesStyle(area)), 44);
  // Positions here count from 0, so 41 is the 42nd item, the type description.
  EXPECT_EQ(StyleItems(WriteSeriesStyle(line), kSeriesSeparator)[41], "Line");
  EXPECT_EQ(StyleItems(WriteSeriesStyle(area), kSeriesSeparator)[42], "0");
}

TEST(SeriesStyle, ARecordReadsBackOntoASeriesOfTheSameType) {
  Describer english(false);
  TLineSeries a;
  Restyle(a);
  const std::string record = WriteSeriesStyle(a);
  TLineSeries b;
  EXPECT_TRUE(ReadSeriesStyle(&b, record));
  EXPECT_EQ(b.StoredSeriesColor(), clRed);
  EXPECT_TRUE(b.ColorEachPoint());
  EXPECT_EQ(b.Pen().Width(), 3);
  EXPECT_EQ(b.Cursor, -3);
  EXPECT_TRUE(b.Marks().Visible());
  EXPECT_EQ(b.Marks().Style(), smsXValue);
  EXPECT_EQ(b.Marks().Angle(), 45);
  EXPECT_EQ(b.Marks().DrawEvery(), 4);
  EXPECT_EQ(b.Marks().Font().Name(), "small fonts");
  EXPECT_EQ(b.Marks().Callout().Length(), 12);
  EXPECT_EQ(b.Pointer().Style(), psDiamond);
  EXPECT_EQ(b.Pointer().HorizSize(), 6);
  EXPECT_EQ(b.Pointer().VertSize(), 2);
  EXPECT_FALSE(b.FunctionResultAsPoint);
  // Writing the second series again and comparing whole records also covers the items that have no
  // check of their own above.
  EXPECT_EQ(WriteSeriesStyle(b), record);
}

TEST(SeriesStyle, RecordsOfAnotherTypeOrLanguageOrTooShortApplyNothing) {
  TLineSeries source;
  Restyle(source);
  std::string english, russian;
  {
    Describer d(false);
    english = WriteSeriesStyle(source);
  }
  {
    Describer d(true);
    russian = WriteSeriesStyle(source);
  }
  // Keeps the first n items of a record. The count is not checked, so n must not exceed the number
  // of items; 41 and 42 fit well within the 55 of a line record.
  auto firstItems = [](const std::string& record, int n) {
    const auto items = StyleItems(record, kSeriesSeparator);
    std::vector<std::string> kept(items.begin(), items.begin() + n);
    return JoinStyleItems(kept, kSeriesSeparator);
  };
  struct Case {
    const char* name;
    bool russianChart;
    std::string record;
    bool applies;
  };
  // The two cut records sit on either side of the limit: 41 items end just before the description,
  // while 42 include it, and what such a shortened record still holds is applied.
  const Case cases[] = {
      {"English under Russian", true, english, false},
      {"Russian under English", false, russian, false},
      {"Russian under Russian", true, russian, true},
      {"41 items", false, firstItems(english, 41), false},
      {"42 items", false, firstItems(english, 42), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Describer d(c.russianChart);
    TLineSeries target;
    // True means no more than that there was a series and a non-empty record; it comes back even
    // for a record of the wrong language, so the angle has to tell whether something was applied.
    EXPECT_TRUE(ReadSeriesStyle(&target, c.record));
    EXPECT_EQ(target.Marks().Angle() == 45, c.applies);
  }
  TPointSeries point;
  Describer d(false);
  // Both types write 55 items, so it is the description, "Line" against "Point", that keeps this
  // record out.
  ReadSeriesStyle(&point, english);
  EXPECT_NE(point.Marks().Angle(), 45);
  EXPECT_FALSE(ReadSeriesStyle(nullptr, english));
  EXPECT_FALSE(ReadSeriesStyle(&point, ""));
}

TEST(SeriesStyle, ARecordRetypedForTheLanguageOfTheMomentApplies) {
  TLineSeries source;
  Restyle(source);
  std::string english;
  {
    Describer d(false);
    english = WriteSeriesStyle(source);
  }
  Describer russian(true);
  TLineSeries target;
  // Retyping swaps the description item for the target's own and keeps the item count, which lets
  // a record written in English apply in a Russian chart. The Russian texts must already be set
  // when the target is described.
  const std::string retyped = SeriesRecordOfType(english, SeriesTypeDescription(target));
  EXPECT_EQ(StyleItems(retyped, kSeriesSeparator)[41], "Линия");
  EXPECT_EQ(Items(retyped), Items(english));
  EXPECT_TRUE(ReadSeriesStyle(&target, retyped));
  EXPECT_EQ(target.Marks().Angle(), 45);
  EXPECT_EQ(target.Pointer().Style(), psDiamond);
  // Too short to hold a description: as it was.
  EXPECT_EQ(SeriesRecordOfType("1~2~3", "Линия"), "1~2~3");
}

// A horizontal line series is described "Horizontal" CR "Line": its record and its
// key hold "Horizontal*Line", so the settings file takes them and gives them back.
TEST(SeriesStyle, ATypeDescriptionWithALineBreakIsStoredAndReadBack) {
  // Declared before the ini file, so that on leaving the test the file object goes first and its
  // directory after it.
  tarv::testing::TempDir dir;
  IniFile ini(dir.path() / "tarv.in");
  Describer english(false);
  THorizLineSeries source;
  Restyle(source);
  ASSERT_EQ(SeriesTypeDescription(source), "Horizontal\rLine");
  const std::string record = WriteSeriesStyle(source);
  EXPECT_EQ(record.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(StyleItems(record, kSeriesSeparator)[41], "Horizontal*Line");
  ASSERT_TRUE(SaveSeriesStyleToIni("grdser", &source, ini));
  // The lookup is given the raw carriage return and still finds the key stored with an asterisk,
  // so callers need not convert the description.
  EXPECT_EQ(LoadSeriesRecordFromIni("grdser", "Horizontal\rLine", ini), record);
  THorizLineSeries target;
  LoadSeriesStyleFromIni("grdser", target, ini);
  EXPECT_EQ(target.StoredSeriesColor(), clRed);
  EXPECT_EQ(target.Marks().Angle(), 45);
  EXPECT_EQ(target.Pointer().Style(), psDiamond);
  // A plain line series is another type: its own key, nothing applied.
  TLineSeries line;
  LoadSeriesStyleFromIni("grdser", line, ini);
  EXPECT_NE(line.Marks().Angle(), 45);
  // Read in binary mode, so that the CR LF after the section name is compared as stored on every
  // platform.
  std::ifstream in(dir.path() / "tarv.in", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes.find("[grdser_serie]\r\nser_Horizontal*Line="), std::string::npos);
}

TEST(SeriesStyle, WithoutDrawEveryItKeepsItAndBadItemsLeaveTheirProperty) {
  Describer english(false);
  TLineSeries source;
  Restyle(source);
  const std::string record = WriteSeriesStyle(source);
  const auto items = StyleItems(record, kSeriesSeparator);
  std::vector<std::string> text(items.begin(), items.end());
  text.pop_back();                                     // no DrawEvery
  text[series_item::SeriesColor - 1] = "red";          // not a number
  text[series_item::SeriesColorAgain - 1] = "x";       // nor this
  text[series_item::MarksStyle - 1] = "99";            // no such style
  const int pointer = SeriesPointerFlagItem(SeriesTail::LineOrPoint);
  // The flag's item number counts from 1 and the pointer offsets are added to it, so 1 is taken
  // off to index the vector.
  text[static_cast<std::size_t>(pointer + pointer_item::HorizSize - 1)] = "0";  // refused
  TLineSeries target;
  // 7 and clBlue differ from the 4 and clRed of the source, so a property that was kept can be
  // told from one that was read.
  target.Marks().SetDrawEvery(7);
  target.SetSeriesColor(clBlue);
  ReadSeriesStyle(&target, JoinStyleItems(text, kSeriesSeparator));
  EXPECT_EQ(target.Marks().DrawEvery(), 7);
  EXPECT_EQ(target.StoredSeriesColor(), clBlue);
  EXPECT_EQ(target.Marks().Style(), smsLabel);
  EXPECT_EQ(target.Pointer().HorizSize(), 4);
  // Items after the bad ones are read.
  EXPECT_EQ(target.Pointer().VertSize(), 2);
  EXPECT_EQ(target.Marks().Angle(), 45);
}

TEST(SeriesStyle, DefaultUndoesALoadedStyle) {
  Describer english(false);
  TLineSeries s;
  s.Pen().SetWidth(2);
  // Stores the look of this moment, width 2 included, and not the class defaults; that is why the
  // restore below leads from 3 back to 2.
  StoreDefaultSeriesStyle(s);
  TLineSeries other;
  Restyle(other);
  ReadSeriesStyle(&s, WriteSeriesStyle(other));
  // Makes sure the other look really arrived, as the restore would otherwise have nothing to undo.
  ASSERT_EQ(s.Pen().Width(), 3);
  s.RestoreDefaultStyle();
  EXPECT_EQ(s.Pen().Width(), 2);
  EXPECT_EQ(s.Marks().Angle(), 0);
  EXPECT_EQ(s.Pointer().Style(), psRectangle);
  // Never stored: "Default" does nothing.
  TLineSeries fresh;
  Restyle(fresh);
  fresh.RestoreDefaultStyle();
  EXPECT_EQ(fresh.Pen().Width(), 3);
}

TEST(SeriesStyle, SettingsKeyTheRecordByTheDescription) {
  tarv::testing::TempDir dir;
  IniFile ini(dir.path() / "tarv.in");
  TLineSeries s;
  Restyle(s);
  {
    Describer english(false);
    ASSERT_TRUE(SaveSeriesStyleToIni("grdser", &s, ini));
    // Saving a null series counts as success and leaves the record just written in place, as the
    // read below shows.
    ASSERT_TRUE(SaveSeriesStyleToIni("grdser", nullptr, ini));
  }
  EXPECT_EQ(ini.ReadString("grdser_serie", "ser_Line", ""), [&] {
    // The scope above has ended, so the English texts are set up again before the expected record
    // is written.
    Describer english(false);
    return WriteSeriesStyle(s);
  }());
  {
    Describer russian(true);
    TLineSeries target;
    LoadSeriesStyleFromIni("grdser", target, ini);
    // Under Russian texts the key sought is not ser_Line, so nothing is found and the angle keeps
    // its default.
    EXPECT_EQ(target.Marks().Angle(), 0);
  }
  Describer english(false);
  TLineSeries target;
  LoadSeriesStyleFromIni("grdser", target, ini);
  EXPECT_EQ(target.Marks().Angle(), 45);
}

TEST(SeriesStyle, RussianTextsKeyALineSeriesInWindows1251) {
  tarv::testing::TempDir dir;
  const auto path = dir.path() / "tarv.in";
  IniFile ini(path);
  TLineSeries s;
  {
    Describer russian(true);
    EXPECT_EQ(SeriesTypeDescription(s), "Линия");
    ASSERT_TRUE(SaveSeriesStyleToIni("grdser", &s, ini));
  }
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The five escaped bytes are the Russian word for "line" in Windows-1251, one byte to a letter,
  // where UTF-8 would take ten.
  EXPECT_NE(bytes.find("[grdser_serie]\r\nser_\xCB\xE8\xED\xE8\xFF="), std::string::npos);
  // An unregistered class is keyed by its class name.
  TChartSeries plain;
  EXPECT_EQ(SeriesTypeDescription(plain), "TChartSeries");
}

}  // namespace
}  // namespace tarv::chart
