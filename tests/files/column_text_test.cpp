/*
 * Small texts in columns are read into a survey, and the electrodes, rows, profiles, relief and
 * controls that result are compared with values worked out by hand. Most tests call the fixture's
 * LoadText, which works on the same model, controls and settings throughout a test, so a second
 * load shows what is replaced and what is carried over, such as the chargeability windows or the
 * spacing box. Expected rows name electrodes by their index in the sorted electrode list, with -1
 * for an absent one. The closing tests work without the fixture: they pin down the plain list and
 * relief routines, then use those as the reference for the faster forms on random input.
 */
#include "files/column_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <set>

#include "files_fixture.h"
#include "model/classify.h"
#include "support/language_guard.h"

namespace tarv {
namespace {

using testing::Column;
using testing::Field;
using ColumnText = testing::FilesTest;
using namespace std::string_view_literals;

// Collects the chosen cells in the order given, so the four electrode indices of a row can be
// compared as one vector and a failure prints them together.
std::vector<double> Rows(const MeasurementRow& r, std::initializer_list<int> cols) {
  std::vector<double> v;
  for (int c : cols) v.push_back(r[c]);
  return v;
}

TEST_F(ColumnText, FourElectrodesAndOneRow) {
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 res\r\n0 5 10 15 2.5\r\n").loaded());
  ASSERT_EQ(model.Electrodes.size(), 4u);
  // Electrodes are listed by rising x here, and columns that give one number per electrode leave y
  // and z at 0.
  EXPECT_EQ(Field(model.Electrodes, &elecrec::x), (std::vector<double>{0, 5, 10, 15}));
  EXPECT_EQ(Field(model.Electrodes, &elecrec::y), (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ(Field(model.Electrodes, &elecrec::z), (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ(Field(model.Electrodes, &elecrec::label), (std::vector<double>{1, 2, 3, 4}))
      << "universal mode numbers from 1";
  EXPECT_EQ(Field(model.Electrodes, &elecrec::remote), (std::vector<double>{0, 0, 0, 0}));
  ASSERT_EQ(model.Measurements.size(), 1u);
  const MeasurementRow& r = model.Measurements[0];
  // The cells hold indices into model.Electrodes, which count from 0, whereas the labels checked
  // above count from 1 in this mode. The two must not be mixed up when a row is followed to its
  // electrodes.
  EXPECT_EQ(Rows(r, {col::A, col::B, col::M, col::N}), (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(r[col::UI], 2.5);
  // The text has no current column, so the row falls back on the default index instead of a
  // missing mark.
  EXPECT_EQ(r[col::Current], model.DefaultCurrentIndex);
  EXPECT_EQ(r[col::Selected], 0);
  EXPECT_EQ(r[col::Profile], 0);
  EXPECT_EQ(r[col::Error], 0) << "errors are marked";
  EXPECT_EQ(r[col::ArrayCode], array_code::DipoleDipoleRight);
  EXPECT_NE(r[col::K], MissingValue) << "geometry is computed";
  // The apparent resistivity is the size of U/I times the geometric factor. The sign of K is
  // dropped here, which is why the expected value goes through fabs.
  EXPECT_DOUBLE_EQ(r[col::Rho], std::fabs(2.5 * r[col::K]));
  ASSERT_EQ(model.Profiles.size(), 1u);
  EXPECT_EQ(model.Profiles[0].electrodes, (arofintM{0, 1, 2, 3}));
  EXPECT_EQ(model.Profiles[0].endPos, 15);
  EXPECT_EQ(controls.activeProfile, 0);
  EXPECT_EQ(Field(model.Electrodes, &elecrec::inProfile), (std::vector<double>{1, 1, 1, 1}));
  EXPECT_TRUE(controls.locked) << "the loaded protocol ends locked";
  EXPECT_EQ(model.DisplayParameter, 2) << "parameter 0 becomes U/I";
  EXPECT_EQ(model.TopoHeader, "");
  EXPECT_EQ(model.TopoExtraLine, "n");
  EXPECT_TRUE(model.IPWindows.empty());
  EXPECT_EQ(controls.electrodeCount, 4);
  EXPECT_EQ(model.AbPairs.size(), 1u) << "graph groups are built";
}

// The star under c1 leaves A at -1, so the source is the single electrode at 0. It has a position
// and stays in the electrode list, but in this mode it is flagged remote because it is not one of
// the switched receivers.
TEST_F(ColumnText, RemoteElectrodeOfAPoleSourceInModeZero) {
  SetMode(kSwitchRudMn);
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 res\n* 0 5 10 2.5\n").loaded());
  ASSERT_EQ(model.Electrodes.size(), 3u);
  const MeasurementRow& r = model.Measurements[0];
  EXPECT_EQ(Rows(r, {col::A, col::B, col::M, col::N}), (std::vector<double>{-1, 0, 1, 2}));
  EXPECT_EQ(Field(model.Electrodes, &elecrec::remote), (std::vector<double>{1, 0, 0}));
  // The receivers at 5 and 10 get 0 and 1, a step of one number per 5 units. Carried back to x =
  // 0, that line gives (0 - 5) / 5 = -1 for the remote electrode.
  EXPECT_EQ(Field(model.Electrodes, &elecrec::label), (std::vector<double>{-1, 0, 1}))
      << "the receivers count from 0, the remote one is extrapolated from them";
  EXPECT_EQ(controls.electrodeCount, 4) << "2 switched electrodes, clamped to the box";
  EXPECT_EQ(controls.remotePairs, 0);
}

// The row is the one of the previous test. In these two modes the source electrode counts as
// switched like the receivers, so no remote flag is set and numbering begins at the first
// electrode.
TEST_F(ColumnText, NoRemoteElectrodesInModesOneAndThree) {
  for (int mode : {kSwitchRudAbmn, kSwitchUniversal}) {
    SetMode(mode);
    ASSERT_TRUE(LoadText("c1 c2 p1 p2 res\n* 0 5 10 2.5\n").loaded());
    EXPECT_EQ(Field(model.Electrodes, &elecrec::remote), (std::vector<double>{0, 0, 0})) << mode;
    const double first = mode == kSwitchRudAbmn ? 0 : 1;
    EXPECT_EQ(model.Electrodes[0].label, first) << mode;
  }
}

TEST_F(ColumnText, RemoteElectrodesWithOneSwitchedElectrodeAreCounted) {
  // A pole-pole row: the source at x 0 stays remote, the receiver at 5 is switched.
  // With one switched electrode there is no line to number the remote one from.
  SetMode(kSwitchRudMn);
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 res\n0 * 5 * 1\n").loaded());
  // The stars stand second in both pairs of the text, yet the row ends with -1 in A and M and the
  // present electrodes in B and N: an absent electrode is moved to the front of its pair.
  EXPECT_EQ(Field(model.Electrodes, &elecrec::remote), (std::vector<double>{1, 0}));
  EXPECT_EQ(Field(model.Electrodes, &elecrec::label), (std::vector<double>{1, 0}));
  EXPECT_EQ(Rows(model.Measurements[0], {col::A, col::B, col::M, col::N}),
            (std::vector<double>{-1, 0, -1, 1}));
}

// Each case loads a header with one line and looks at a single cell. The cases fix which words
// name a column and how a number may be written: a decimal comma, tabs between words, or the
// missing mark spelled out as 123456789, which must arrive as MissingValue and not as a large
// reading.
TEST_F(ColumnText, HeaderWords) {
  struct Case {
    const char* name;
    const char* text;
    int column;
    double value;
  } cases[] = {
      {"capitals", "C1 C2 P1 P2 RES\n0 5 10 15 2.5\n", col::UI, 2.5},
      {"later word wins", "c1x c1 c2 p1 p2 res\n99 0 5 10 15 2.5\n", col::A, 0},
      {"spacing is self-potential", "c1 c2 p1 p2 res spacing\n0 5 10 15 2.5 7\n",
       col::SelfPotential, 7},
      {"current as read", "c1 c2 p1 p2 res current\n0 5 10 15 2.5 100\n", col::CurrentRead, 100},
      {"weight", "c1 c2 p1 p2 res weight\n0 5 10 15 2.5 0.75\n", col::Weight, 0.75},
      {"ro_a only selects the row", "c1 c2 p1 p2 ro_a\n0 5 10 15 *\n", col::Selected, 1},
      {"tres is U/I", "c1 c2 p1 p2 tres\n0 5 10 15 3\n", col::UI, 3},
      {"comma as decimal point", "c1 c2 p1 p2 res\n0 5 10 15 2,5\n", col::UI, 2.5},
      {"tabs", "c1\tc2\tp1\tp2\tres\n0\t5\t10\t15\t2.5\n", col::UI, 2.5},
      {"missing value written out", "c1 c2 p1 p2 res\n0 5 10 15 123456789\n", col::UI,
       MissingValue},
  };
  for (const Case& c : cases) {
    // Loads follow one another on the same model. The size check below therefore also shows that a
    // new load replaces the row of the case before instead of adding to it.
    ASSERT_TRUE(LoadText(c.text).loaded()) << c.name;
    ASSERT_EQ(model.Measurements.size(), 1u) << c.name;
    EXPECT_EQ(model.Measurements[0][c.column], c.value) << c.name;
  }
}

// 7 and 7.000001 differ by less than the tolerance of 1e-5 and make one profile. Of the two
// distinct numbers 3 is the smaller, so it becomes profile 0 although it comes second in the text,
// and 7 becomes profile 1.
TEST_F(ColumnText, ProfileNumbersAreRenumberedInAscendingOrder) {
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 res profile\n"
                       "0 5 10 15 1 7\n"
                       "100 105 110 115 1 3\n"
                       "0 5 15 20 1 7.000001\n")
                  .loaded());
  ASSERT_EQ(model.Profiles.size(), 2u);
  // Rows are sorted afterwards; each keeps the profile of its own positions.
  for (const MeasurementRow& r : model.Measurements) {
    // Cells are doubles, hence the cast before indexing. B can be used without a check for -1
    // because the three rows give four positions each.
    const double x = model.Electrodes[static_cast<std::size_t>(r[col::B])].x;
    EXPECT_EQ(r[col::Profile], x >= 100 ? 0 : 1) << x;
  }
  EXPECT_EQ(model.Profiles[0].electrodes.size(), 4u);
  // The rows 0 5 10 15 and 0 5 15 20 share three positions, so the profile made from 7 and
  // 7.000001 holds 0, 5, 10, 15 and 20.
  EXPECT_EQ(model.Profiles[1].electrodes.size(), 5u);
  EXPECT_EQ(model.Profiles[0].originX, 100);
}

TEST_F(ColumnText, ShortLinesAreSkippedWithoutEndingTheData) {
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 res\n"
                       "\n"
                       "# a comment\n"
                       "0 5 10 15 2.5\n"
                       "1 2 3\n"
                       "0 5 15 20 3.5\n")
                  .loaded());
  EXPECT_EQ(model.Measurements.size(), 2u);
}

TEST_F(ColumnText, ALineWithoutTheWordOfAFieldIsSkipped) {
  // Two unknown words stand before the fields, so a line of five words has enough
  // words for the count of fields but not the words at positions 5 and 6.
  ASSERT_TRUE(LoadText("id date c1 c2 p1 p2 res\n"
                       "0 5 10 15 2.5\n"
                       "1 x 0 5 10 15 3.5\n")
                  .loaded());
  ASSERT_EQ(model.Measurements.size(), 1u);
  // The value comes from the seventh word: the unknown words id and date take up a place in the
  // line even though they fill no column.
  EXPECT_EQ(model.Measurements[0][col::UI], 3.5);
}

TEST_F(ColumnText, TopographySection) {
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 res\n"
                       "0 5 5 10 1\n"
                       "Topography\n"
                       "0 100\n"
                       "a comment line\n"
                       "10 101.5\n")
                  .loaded());
  // The row 0 5 5 10 uses the electrode at 5 twice, so there are three electrodes. The one at 5
  // lies halfway between the relief points and gets 100 + 1.5 / 2 = 100.75.
  EXPECT_EQ(Field(model.Electrodes, &elecrec::elevation),
            (std::vector<double>{100, 100.75, 101.5}));
  EXPECT_EQ(model.TopoHeader, "") << "a header without w is not kept";
  EXPECT_EQ(controls.surveyType, 0);

  // The electrodes had elevations from the load before. Zeros here show that the new survey starts
  // without them as well as that one point is not enough for a line.
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 res\n0 5 5 10 1\ntopo\n0 100\n").loaded());
  EXPECT_EQ(Field(model.Electrodes, &elecrec::elevation), (std::vector<double>{0, 0, 0}))
      << "a single relief point sets nothing";

  ASSERT_TRUE(LoadText("c1 c2 p1 p2 res\n0 5 5 10 1\nTOPO W #\nExtra Line\n0 100\n10 101.5\n"
                       "MODEL\n20 200\nmodel\n30 300\n")
                  .loaded());
  // The header is kept in lower case, unlike the extra line below it, whose capitals survive.
  EXPECT_EQ(model.TopoHeader, "topo w #");
  EXPECT_EQ(model.TopoExtraLine, "Extra Line") << "taken as written";
  EXPECT_EQ(controls.surveyType, 3) << "water 2-D";
  // "MODEL" in capitals does not end the section, "model" does: three points.
  EXPECT_EQ(Field(model.Electrodes, &elecrec::elevation),
            (std::vector<double>{100, 100.75, 101.5}));
}

// A file read as it stands: a line that reads as a measurement but whose words do
// not match the header's columns is refused with its number, the survey as it was;
// lines that are no measurement (empty, text) and a row without the header's last
// words, which name no column, are read as ever.
TEST_F(ColumnText, AFileRowThatDoesNotMatchItsHeaderIsRefusedNamingItsLine) {
  // Reads into a draft and moves it into the model after a successful read, as a file of its own
  // name so that messages can be compared in full. A refused text returns before the commit, which
  // is what lets the cases below check for an unchanged survey.
  const auto open = [&](std::string_view text) {
    SurveyDraft d = StartDraft(model, controls, false);
    ReaderCall call{WriteFile("hand.q2d", text), d, model, prompt, settings};
    const ReadResult r = ReadColumnTextFile(call);
    if (r.loaded()) CommitDraft(std::move(d), model, controls);
    return r;
  };
  // The word note names no column, so a row may leave it out or fill it: the row with five fields
  // and the one with six both fit this header of six words. The blanks at the end of the first row
  // do not count as a field.
  ASSERT_TRUE(open("c1 c2 p1 p2 res note\r\n"
                   "\r\n"
                   "# a comment\r\n"
                   "0 5 10 15 2.5   \r\n"
                   "0 5 15 20 3.5 first\r\n")
                  .loaded());
  ASSERT_EQ(model.Measurements.size(), 2u);
  // A line that holds "model" ends the data after it is taken, its word no field.
  ASSERT_TRUE(open("c1 c2 p1 p2 res\r\n0 5 10 15 2.5 model\r\n0 5 15 20 3.5 7\r\n").loaded());
  // The last line has six fields for a header of five words and would be refused if it were
  // reached. A successful load with one row shows that reading stopped at the line with model.
  ASSERT_EQ(model.Measurements.size(), 1u);
  // A copy to compare with after each refusal; the cases below must leave these rows in place.
  const MeasurementTable rows = model.Measurements;
  const struct {
    const char* text;
    int language;
    const char* message;
  } cases[] = {
      {"c1 c2 p1 p2 res\r\n0 5 10 15 2.5\r\n5 10 15 2.5\r\n0 5 15 20 3.5\r\n", kLanguageEnglish,
       "Cannot read file hand.q2d: line 3: the line holds 4 fields, fewer than the 5 columns of the header line: "
       "its values cannot be matched to the columns"},
      {"c1 c2 p1 p2 res\r\n0 5 10 15 2.5 1\r\n", kLanguageEnglish,
       "Cannot read file hand.q2d: line 2: the line holds 6 fields, more than the 5 words of the header line: its "
       "values cannot be matched to the columns"},
      {"c1 c2 p1 p2 res\r\n* 5 10 * 2.5 1\r\n", kLanguageRussian,
       "Не удалось прочитать файл hand.q2d: строка 2: в строке 6 полей - больше, чем 5 слов в строке заголовка: "
       "значения строки нельзя сопоставить столбцам"},
      // The rows after a topography section are read as the first ones.
      {"c1 c2 p1 p2 res eta_a\r\n0 5 10 15 2.5 1\r\ntopo\r\n0 100\r\n15 115\r\n5 10 15 20 3.5\r\n",
       kLanguageEnglish,
       "Cannot read file hand.q2d: line 6: the line holds 5 fields, fewer than the 6 columns of the header line: "
       "its values cannot be matched to the columns"},
  };
  for (const auto& c : cases) {
    // Set before the read, because the message is made in the language in force at that time. The
    // scope is local to the loop body, so each case chooses its own.
    testing::MessageLanguageScope language(c.language);
    const ReadResult r = open(c.text);
    EXPECT_FALSE(r.loaded()) << c.text;
    EXPECT_EQ(r.message, c.message);
    EXPECT_TRUE(testing::SameRows(model.Measurements, rows)) << "the survey as it was";
  }
}

// Rows after a topography section were appended to the file: they are read, and
// the section after them gives its relief to the electrodes they bring first; an
// electrode the rows before have keeps theirs. A later section's extra line is its
// own, and water said by a later section makes the survey water.
TEST_F(ColumnText, RowsAfterATopographySectionAreABlockOfTheirOwn) {
  // Three blocks of rows with two sections between them. The second block brings the electrodes
  // 20, 25 and 30, while the last row, 5 10 15 20, brings none and has no section after it.
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 res\n"
                       "0 5 10 15 1\n"
                       "topo\n"
                       "0 100\n"
                       "15 115\n"
                       "10 15 20 25 2\n"
                       "15 20 25 30 3\n"
                       "topo w #\n"
                       "7 7\n"
                       "10 50\n"
                       "30 30\n"
                       "5 10 15 20 4\n")
                  .loaded());
  // Loading may reorder the rows, so the values are sorted before the comparison; what matters is
  // that the rows of the three blocks are there once each.
  std::vector<double> values = Column(model.Measurements, col::UI);
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(Field(model.Electrodes, &elecrec::x), (std::vector<double>{0, 5, 10, 15, 20, 25, 30}));
  // The first section rises from 100 at 0 to 115 at 15, which gives 105 and 110 in between. The
  // second falls from 50 at 10 to 30 at 30, so 20 and 25 get 40 and 35. It would give 50 and 45 at
  // 10 and 15, but those had their relief already and keep 110 and 115.
  EXPECT_EQ(Field(model.Electrodes, &elecrec::elevation), (std::vector<double>{100, 105, 110, 115, 40, 35, 30}));
  EXPECT_EQ(model.TopoHeader, "topo w #");
  // The line after the header topo w # is taken as text although 7 7 could be read as a relief
  // point. Taken as a point, it would not appear here.
  EXPECT_EQ(model.TopoExtraLine, "7 7");
  EXPECT_EQ(controls.surveyType, 3);
}

// The positions in the rows are horizontal, and the relief points lie at those same positions.
// When the relief is applied, x turns into the distance along the surface.
TEST_F(ColumnText, SlopeDistancesOnASurfaceLine) {
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 res\n0 4 7 12 1\n12 16.8 0 4 1\n"
                       "topo\n0 0\n4 3\n7 7\n12 7\n16.8 8.4\n")
                  .loaded());
  // Each piece of the surface is 5 long: from (0, 0) to (4, 3) is the root of 16 + 9, and from
  // (12, 7) to (16.8, 8.4) the root of 23.04 + 1.96. Adding them up gives 0, 5, 10, 15, 20.
  EXPECT_EQ(Field(model.Electrodes, &elecrec::x), (std::vector<double>{0, 5, 10, 15, 20}));
  EXPECT_EQ(model.Profiles[0].endPos, 20) << "origins from the converted positions";
}

// The word stands at the end of a complete row. The five values before it are kept as a
// measurement, and the row on the next line is not read.
TEST_F(ColumnText, ModelLineEndsTheDataAfterItIsTaken) {
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 res\n0 5 10 15 1 model\n0 5 15 20 2\n").loaded());
  EXPECT_EQ(model.Measurements.size(), 1u);
}

// A window without given times is 0.1 wide and centred at 0.1 n + 0.05, where n is the number in
// its word: ipi5 gives 0.55 and ipi17 gives 1.75. The number sets the time but not the cell, so
// the values of ipi2 and ipi5 fill the first two window cells without a gap.
TEST_F(ColumnText, DefaultIPWindows) {
  struct Case {
    const char* header;
    const char* line;
    std::vector<double> centres;
    std::vector<double> values;  // columns 40, 41, ...
  } cases[] = {
      {"c1 c2 p1 p2 res ipi1 ipi2 ipi3", "0 5 10 15 2 1 2 3", {0.15, 0.25, 0.35}, {1, 2, 3}},
      {"c1 c2 p1 p2 res ipi2 ipi5", "0 5 10 15 2 4 5", {0.25, 0.55}, {4, 5}},
      {"c1 c2 p1 p2 res ipi17", "0 5 10 15 2 9", {1.75}, {9}},
  };
  for (const Case& c : cases) {
    // Windows present before a read are kept, so those made for the previous case would stand in
    // for the defaults of this one.
    model.IPWindows.clear();
    ASSERT_TRUE(LoadText(std::string(c.header) + "\n" + c.line + "\n").loaded()) << c.header;
    ASSERT_EQ(model.IPWindows.size(), c.centres.size()) << c.header;
    for (std::size_t k = 0; k < c.centres.size(); ++k) {
      EXPECT_EQ(model.IPWindows[k].re, 0.1);
      EXPECT_NEAR(model.IPWindows[k].im, c.centres[k], 1e-15) << c.header;
    }
    const MeasurementRow& r = model.Measurements[0];
    for (std::size_t k = 0; k < c.values.size(); ++k) {
      EXPECT_EQ(r[col::IPFirst + static_cast<int>(k)], c.values[k]) << c.header;
    }
    // The cell after the last window must carry the missing mark, or a reader of the row would
    // take it for one more window.
    EXPECT_EQ(r[col::IPFirst + static_cast<int>(c.values.size())], MissingValue) << c.header;
  }
}

TEST_F(ColumnText, WindowsSetBeforeTheReadAreKeptAndChargeabilityIsComputed) {
  // Each pair is the width and the centre of a window: 0.02 around 0.05 runs from 0.04 to 0.06,
  // and 0.04 around 0.1 from 0.08 to 0.12. Those are the limits inside the logarithms below.
  model.IPWindows = {{0.02, 0.05}, {0.04, 0.1}};
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 res eta_a ipi1 ipi2\n0 5 10 15 2 99 3 1\n").loaded());
  EXPECT_EQ(model.IPWindows, (arofcomplexM{{0.02, 0.05}, {0.04, 0.1}}));
  // The values are weighted by width over centre and divided by the summed logarithmic widths.
  // With 3 and 1 this is (1.2 + 0.4) / (2 ln 1.5), about 1.97, which takes the place of the 99 in
  // the text.
  const double expected =
      (3 * 0.02 / 0.05 + 1 * 0.04 / 0.1) /
      (std::fabs(std::log(0.04) - std::log(0.06)) + std::fabs(std::log(0.08) - std::log(0.12)));
  EXPECT_DOUBLE_EQ(model.Measurements[0][col::Eta], expected) << "eta_a replaced";

  // With no windows in the model and no ipi words in the header there is nothing to compute from,
  // so the value read stays.
  model.IPWindows.clear();
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 res eta\n0 5 10 15 2 7\n").loaded());
  EXPECT_EQ(model.Measurements[0][col::Eta], 7) << "kept without windows";
}

// Window times made up for a file that gives none say nothing of the decay: the
// instrument's chargeability stays.
TEST_F(ColumnText, ChargeabilityOnDefaultWindowsIsTheFiles) {
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 res eta_a ipi1 ipi2\n0 5 10 15 2 7.25 3 1\n").loaded());
  ASSERT_EQ(model.IPWindows.size(), 2u) << "the default windows";
  // The model had no windows when this read began, unlike the test before last, where given
  // windows led to a computed value from the same kind of row.
  EXPECT_EQ(model.Measurements[0][col::Eta], 7.25);
  EXPECT_EQ(Rows(model.Measurements[0], {col::IPFirst, col::IPFirst + 1}),
            (std::vector<double>{3, 1}));
}

// Every window the file has is kept, as far as a row has window columns.
TEST_F(ColumnText, EveryWindowUpToTheRowsWindowColumns) {
  // A number below the limit, the limit itself and one beyond it. The last must still load, with
  // the surplus windows dropped instead of the file refused.
  for (int windows : {20, col::IPWindowCount, col::IPWindowCount + 3}) {
    SCOPED_TRACE(windows);
    std::string header = "c1 c2 p1 p2 res";
    std::string line = "0 5 10 15 2";
    for (int k = 1; k <= windows; ++k) {
      header += " ipi" + std::to_string(k);
      line += " " + std::to_string(100 + k);
    }
    model.IPWindows.clear();
    ASSERT_TRUE(LoadText(header + "\n" + line + "\n").loaded());
    const int kept = std::min(windows, col::IPWindowCount);
    const MeasurementRow& r = model.Measurements[0];
    // Window numbers passed to IPWindow count from 1, as in the header words. Values of 100 + k
    // make a shifted or swapped column show up.
    for (int k = 1; k <= kept; ++k) EXPECT_EQ(r[col::IPWindow(k)], 100 + k) << k;
  }
}

// Data bring their spacing into the spacing box (the writers take it as the unit
// spacing); the RUD protocol's numbers are made from the box, which stays.
TEST_F(ColumnText, SpacingBoxTakesTheSpacingOfTheData) {
  controls.spacingText = "5";
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 res\n0 0.25 0.5 0.75 1\n0.25 0.5 0.75 1 1\n").loaded());
  EXPECT_EQ(controls.spacingText, "0.25");
  // In binary, 0.3 - 0.2 is slightly less than 0.1. Written out in full, the spacing would fill
  // the box with a long row of digits.
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 res\n0 0.1 0.2 0.3 1\n").loaded());
  EXPECT_EQ(controls.spacingText, "0.1") << "no rounding noise";

  SetMode(kSwitchRudMn);
  controls.spacingText = "5";
  ColumnTextOptions o;
  o.labelsFromSpacing = true;
  // With labelsFromSpacing the box is an input to the electrode numbers. Overwriting it from the
  // data would change the numbers that the next read makes.
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 ro_a\n* 35 40 45 1\n", o).loaded());
  EXPECT_EQ(controls.spacingText, "5");
  // The source at 35 is remote in this mode, which leaves the receivers at 40 and 45 with one
  // distance between them.
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 ro_a\n* 35 40 45 1\n").loaded());
  EXPECT_EQ(controls.spacingText, "5") << "a single distance has no median";
}

TEST_F(ColumnText, ElectrodeNumbersFromTheSpacing) {
  SetMode(kSwitchRudMn);
  controls.spacingText = "5";
  ColumnTextOptions o;
  o.labelsFromSpacing = true;
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 ro_a\n* 35 40 45 1\n", o).loaded());
  // The label is the position divided by the spacing in the box: 35 / 5 = 7, 40 / 5 = 8, 45 / 5 =
  // 9. The remote electrode follows the same rule here.
  EXPECT_EQ(Field(model.Electrodes, &elecrec::label), (std::vector<double>{7, 8, 9}));
  // Text that is no number gives no spacing to divide by. The read does not fail but falls back on
  // counting the receivers from 0, with the remote electrode at -1.
  controls.spacingText = "x";
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 ro_a\n* 35 40 45 1\n", o).loaded());
  EXPECT_EQ(Field(model.Electrodes, &elecrec::label), (std::vector<double>{-1, 0, 1}))
      << "no spacing: counted";
  controls.spacingText = "5";
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 ro_a\n* 35 40 45 1\n", {}, "ertemp.tmp").loaded());
  EXPECT_EQ(Field(model.Electrodes, &elecrec::label), (std::vector<double>{-1, 0, 1}))
      << "without the flag the name of the file does not matter";
}

// A is (5, 0, 0), B is (5, 1, 0), M is (0, 0, 2) and N is (0, 0, -0). Sorting by z, then y, then x
// puts N first, then A, B and M.
TEST_F(ColumnText, ElectrodesByExactPositionSortedByDepthThenYThenX) {
  ASSERT_TRUE(LoadText("c1x c1y c1z c2x c2y c2z p1x p1y p1z p2x p2y p2z res\n"
                       "5 0 0 5 1 0 0 0 2 0 0 -0 1\n")
                  .loaded());
  ASSERT_EQ(model.Electrodes.size(), 4u) << "same x, other y: two electrodes; -0 is 0";
  EXPECT_EQ(Field(model.Electrodes, &elecrec::z), (std::vector<double>{0, 0, 0, 2}));
  EXPECT_EQ(Field(model.Electrodes, &elecrec::y), (std::vector<double>{0, 0, 1, 0}));
  EXPECT_EQ(Field(model.Electrodes, &elecrec::x), (std::vector<double>{0, 5, 5, 0}));
  // The mirror image of a buried electrode lies as far above the surface as the electrode is below
  // it: depth 2 gives -2.
  EXPECT_EQ(model.Electrodes[3].mirrorZ, -2);
  // M is electrode 3 and N is electrode 0, but the row holds 0 and 3: the lower index comes first
  // within a pair.
  EXPECT_EQ(Rows(model.Measurements[0], {col::A, col::B, col::M, col::N}),
            (std::vector<double>{1, 2, 0, 3}));
}

// Thousands of positions, each met several times and in no order: one electrode
// each, and every row refers to the electrodes at its positions.
TEST_F(ColumnText, ManyElectrodesEachFoundAgain) {
  // 7919 shares no factor with 5000, so for each of the four columns r runs through the 5000
  // positions twice, in scattered order. The four positions of one row differ, because the column
  // offsets leave different remainders.
  std::string text = "c1 c2 p1 p2 res\n";
  constexpr int kPositions = 5000;
  for (int r = 0; r < 2 * kPositions; ++r) {
    for (int k = 0; k < 4; ++k) text += std::to_string((r * 7919 + k * 104729) % kPositions) + " ";
    text += "1\n";
  }
  ASSERT_TRUE(LoadText(text).loaded());
  ASSERT_EQ(model.Electrodes.size(), static_cast<std::size_t>(kPositions));
  for (std::size_t e = 0; e < model.Electrodes.size(); ++e) {
    // The positions are the whole numbers from 0 to 4999, so after sorting the index of an
    // electrode equals its x. A duplicate or a gap would shift the ones after it.
    ASSERT_EQ(model.Electrodes[e].x, static_cast<double>(e));
  }
  // Rows r and r + 5000 hold the same positions, so the quadruples come in pairs and a plain set
  // would hide a lost row. Comparing collections also makes the order of the loaded rows
  // irrelevant.
  std::multiset<std::array<double, 4>> want, got;
  for (int r = 0; r < 2 * kPositions; ++r) {
    std::array<double, 4> q;
    for (int k = 0; k < 4; ++k) q[k] = (r * 7919 + k * 104729) % kPositions;
    // Source and receiver pairs are sorted separately, to match the reader's lower electrode first
    // within a pair; sorting the four together would mix the pairs.
    std::sort(q.begin(), q.begin() + 2);
    std::sort(q.begin() + 2, q.end());
    want.insert(q);
  }
  for (const MeasurementRow& row : model.Measurements) {
    got.insert({model.Electrodes[row.Int(col::A)].x, model.Electrodes[row.Int(col::B)].x,
                model.Electrodes[row.Int(col::M)].x, model.Electrodes[row.Int(col::N)].x});
  }
  EXPECT_EQ(got, want);
}

TEST_F(ColumnText, FailuresLeaveTheSurveyAsItWas) {
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 res\n0 5 10 15 2.5\n").loaded());
  // Copies taken before the first failure. The cases run one after another without a fresh load,
  // so a change made by one would show in the later ones too.
  const elecarray electrodes = model.Electrodes;
  const MeasurementTable rows = model.Measurements;
  // The text is a string_view because two cases contain zero bytes, at which a plain character
  // pointer would end; the sv suffix keeps the full length. The UTF-16 literal is cut into pieces
  // so that a digit after \0 is not taken into the octal escape.
  struct Case {
    std::string_view text;
    const char* words;
  } cases[] = {
      {"c1 c2 p1 p2 res ipix\n0 5 10 15 2 3\n", "ipix"},
      {"c1 c2 p1 p2 res ipi49\n0 5 10 15 2 3\n", "ipi49"},
      {"c1 c2 p1 p2 res ipi0\n0 5 10 15 2 3\n", "ipi0"},
      {"c1 c2 p1 p2 res\n", "no data"},
      {"", "no data"},
      {"c1 c2 p1 p2 res\n1 2\ntopo\n0 1\n5 2\n", "no data"},
      // Nothing gives an electrode position: no survey at all.
      {"x y z value\n1 2 3 4\n5 6 7 8\n", "nothing to load"},
      {"Dear colleague,\nthe data follow next week.\n", "nothing to load"},
      {"c1 c2 p1 p2 res\n* * * * 2.5\n", "nothing to load"},
      // A word meant for a needed column but naming none: said, not read as another array.
      {"x1 c2 p1 p2 res\n0 5 10 15 2.5\n", "column it needs; words not recognised: \"x1\""},
      {"c1 c2 q1 p2 res volts\n0 5 10 15 2.5 1\n", "words not recognised: \"q1\", \"volts\""},
      {"$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n2\n1 0 0 0\n2 1 0 0\n$EndNodes\n",
       "nothing to load"},
      {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10"sv, "nothing to load"},
      // UTF-16 without a byte-order mark: "c1 c2 p1 p2 res" with a zero after each letter.
      {"c\0" "1\0 \0c\0" "2\0 \0p\0" "1\0 \0p\0" "2\0 \0r\0e\0s\0\n\0"
       "0\0 \0" "5\0 \0" "1\0" "0\0"sv,
       "nothing to load"},
  };
  for (const Case& c : cases) {
    const ReadResult r = LoadText(c.text);
    EXPECT_EQ(r.status, ReadStatus::Failed) << c.text;
    // Looks for the telling part of the message, not the full text, so the cases stay valid if the
    // wording around it changes.
    EXPECT_NE(r.message.find(c.words), std::string::npos) << r.message;
    EXPECT_TRUE(model.Electrodes == electrodes);
    EXPECT_TRUE(testing::SameRows(model.Measurements, rows));
  }
}

// --- The value-list routines and their fast forms ---------------------------------

TEST(ColumnValueLists, Routines) {
  arofdoubleM list;
  // The missing mark is not a value and must not enter the list, or it would later count as a
  // profile.
  AddUniqueValueAbs(list, 1e-5, MissingValue);
  EXPECT_TRUE(list.empty());
  // 3.000001 lies within 1e-5 of 3 and is dropped, so the first of two near values is the one
  // kept. Values are appended in the order they come, which is why sorting is a step of its own.
  AddUniqueValueAbs(list, 1e-5, 3);
  AddUniqueValueAbs(list, 1e-5, 3.000001);
  AddUniqueValueAbs(list, 1e-5, 1);
  EXPECT_EQ(list, (arofdoubleM{3, 1}));
  SortValuesAscending(list);
  EXPECT_EQ(list, (arofdoubleM{1, 3}));
  // The same kind of tolerance applies to the search: a difference of 9e-6 is a match and one of
  // 2e-5 is not. The missing mark gives -1, like a value that is not found.
  EXPECT_EQ(IndexOfValueNear(list, 3.000009), 1);
  EXPECT_EQ(IndexOfValueNear(list, 3.00002), -1);
  EXPECT_EQ(IndexOfValueNear(list, MissingValue), -1);

  const std::vector<double> xs = {0, 10, 20};
  const std::vector<double> ys = {1, 2, 4};
  // Left of the first point the first piece is prolonged: its slope is 0.1, so x = -10 gives 1 - 1
  // = 0. On the right the last slope of 0.2 gives 4 + 2 = 6 at x = 30.
  EXPECT_EQ(InterpolateRelief(xs, ys, -10), 0) << "extrapolated on the left";
  EXPECT_EQ(InterpolateRelief(xs, ys, 5), 1.5);
  EXPECT_EQ(InterpolateRelief(xs, ys, 20), 4);
  EXPECT_EQ(InterpolateRelief(xs, ys, 30), 6) << "extrapolated on the right";
  // Two points at the same x have no slope, and the division would be by zero. The left y is
  // returned instead.
  const std::vector<double> same = {5, 5};
  EXPECT_EQ(InterpolateRelief(same, ys, 7), 1) << "equal x: the left y";
  EXPECT_THROW(InterpolateRelief(std::vector<double>{1}, ys, 1), std::out_of_range);
}

// The scan over the list is the reference for NumberProfiles, which replaces the numbers by their
// indices in place. The fixed seed makes a failing round come back on the next run.
TEST(ColumnValueLists, FastProfileNumberingMatchesTheScans) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<double> numbers(1 + rng() % 60);
    for (double& v : numbers) {
      // Clusters whose members differ by about the tolerance, and -0.
      v = static_cast<double>(rng() % 5) + static_cast<double>(rng() % 4) * 6e-6 -
          (rng() % 2 ? 3.0 : 0.0);
      // The cluster members above are 6e-6 apart: neighbours match within 1e-5 but those two steps
      // apart do not. Which of them join depends on which came first, and a fast form that merely
      // sorts and groups would differ from the scan.
      if (rng() % 17 == 0) v = -0.0;
    }
    arofdoubleM list;
    for (double v : numbers) AddUniqueValueAbs(list, 1e-5, v);
    SortValuesAscending(list);
    // The expected indices must be collected before NumberProfiles overwrites the input they are
    // computed from.
    std::vector<double> expected;
    for (double v : numbers) expected.push_back(IndexOfValueNear(list, v));
    NumberProfiles(numbers);
    ASSERT_EQ(numbers, expected) << "round " << round;
  }
}

TEST(ColumnValueLists, FastReliefLinesMatchTheScan) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    std::vector<double> xs(2 + rng() % 12), ys(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
      xs[i] = static_cast<double>(rng() % 40) - 10;  // not ascending, with repeats
      ys[i] = static_cast<double>(rng() % 9);
    }
    // Built once from the points and then asked for many positions, whereas InterpolateRelief goes
    // back to the points in every call.
    const ReliefLines lines(xs, ys);
    // The points lie between -10 and 29, so the range reaches past both ends. Steps of 0.5 are
    // exact in binary and therefore hit whole-number points exactly as well as falling between
    // them.
    for (double x = -15; x <= 35; x += 0.5) {
      const double a = InterpolateRelief(xs, ys, x);
      const double b = lines(x);
      // The two must agree to the last bit, not within a tolerance. NaN is unequal to itself, so
      // two NaN results are accepted by a separate test.
      ASSERT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << "round " << round << " x " << x;
    }
  }
}

}  // namespace
}  // namespace tarv
