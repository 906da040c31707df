/*
 * Checks how text exports of Syscal, ABEM and time-window instruments become column text, and what
 * survey they load as. The conversion tests pass bytes straight to a converter through Convert and
 * compare the header, the row words, the window list and the notices. The import tests write a
 * file, run OpenCommand on it and read the result from the fixture's model, controls and prompt.
 * Small generators such as AbemFile, Tqip and IpExport build the files, and the expected values
 * follow from the numbers they write, so the two must change together. Within a test the model
 * holds the last survey opened while prompt messages pile up, which is why the tests compare
 * message counts before and after an open.
 */
#include "files/instrument_text_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "display/decay.h"
#include "files_fixture.h"
#include "model/number_text.h"
#include "platform/text_lines.h"

namespace tarv {
namespace {

using SyscalConversion = testing::EnglishMessages;
using AbemConversion = testing::EnglishMessages;
using TimeWindowConversion = testing::EnglishMessages;
using TabSplitting = testing::EnglishMessages;

using InstrumentImport = testing::FilesTest;

// What one conversion gave, with the column text already cut into its header line and its rows of
// words, so that a test can index a value by its column.
struct Converted {
  ReadResult result;
  std::string header;
  std::vector<arofstrM> lines;
  ImportedText text;
};

// Runs the converter under the file name "data.txt", which the expected messages therefore
// contain. The first line of the column text becomes the header, unsplit, trailing blank included,
// and each later line becomes one row of words. The result is not checked here, so a caller that
// expects rows asserts on result or on the number of lines before it indexes them.
Converted Convert(TextConverter convert, const std::string& bytes) {
  Converted c;
  c.result = convert(bytes, "data.txt", c.text);
  LineReader reader(c.text.columnText);
  std::string_view line;
  reader.Next(line);
  c.header = line;
  arofstrM words;
  while (reader.Next(line)) {
    SplitWords(line, 0, words);
    c.lines.push_back(words);
  }
  return c;
}

// Compares a written word by its value, for tests that do not fix the number of digits or the
// notation the converter uses.
double Num(const std::string& w) { return StrToFloatChecked(w); }

// The fields after the four positions: numbers, "*" where MissingValue is expected.
void ExpectValuesAfterPositions(const arofstrM& w, const arofdoubleM& values) {
  // Only as many words are compared as there are expected values, and w is indexed without a bound
  // check, so a row needs at least 4 + values.size() words. MissingValue is handled first because
  // its word is the text "*", which is not compared as a number.
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (values[k] == MissingValue) {
      EXPECT_EQ(w[4 + k], "*") << k;
    } else {
      EXPECT_NEAR(Num(w[4 + k]), values[k], 1e-12) << k << " " << w[4 + k];
    }
  }
}

void ExpectWindows(const std::optional<arofcomplexM>& w, const arofcomplexM& expected) {
  // An absent window list counts as an empty one, so a case that expects {} accepts either. The
  // assertion also protects the loop: a list of another length ends the function here, and with
  // nothing expected the loop does not run and an empty optional is not dereferenced.
  ASSERT_EQ(w.value_or(arofcomplexM{}).size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    // In each window re is the width and im the centre, both in seconds. A window from 0.01 s to
    // 0.03 s is {0.02, 0.02}.
    EXPECT_NEAR((*w)[k].re, expected[k].re, 1e-12) << k;
    EXPECT_NEAR((*w)[k].im, expected[k].im, 1e-12) << k;
  }
}

// ---------------------------------------------------------------- tab splitting

TEST_F(TabSplitting, WordsAndNumbers) {
  // The cases fix the splitting rules: leading tabs and runs of tabs between words make no empty
  // words, one tab at the end adds nothing, but two at the end give one empty word. A blank does
  // not split. The skip drops that many words from the front, so "x, 1, y, 2" with skip 2 leaves
  // "y" and "2". The number list is the same words less those that are no numbers, and a decimal
  // comma is read, so "1,5" gives 1.5.
  struct Case {
    const char* line;
    int skip;
    arofstrM words;
    arofdoubleM numbers;
  } cases[] = {
      {"a\tb", 0, {"a", "b"}, {}},
      {"\t\t1\t2", 0, {"1", "2"}, {1, 2}},
      {"1\t\t\t2", 0, {"1", "2"}, {1, 2}},
      {"1\t2\t", 0, {"1", "2"}, {1, 2}},
      {"1\t2\t\t", 0, {"1", "2", ""}, {1, 2}},
      {"a b\t1,5", 0, {"a b", "1,5"}, {1.5}},
      {"x\t1\ty\t2", 2, {"y", "2"}, {2}},
      {"", 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    arofstrM words;
    SplitTabs(c.line, c.skip, words);
    EXPECT_EQ(words, c.words);
    arofdoubleM numbers;
    ParseTabNumbers(c.line, c.skip, numbers);
    EXPECT_EQ(numbers, c.numbers);
  }
}

// ---------------------------------------------------------------- Syscal

constexpr const char* kSyscalHeader = "Spa.1 Spa.2 Spa.3 Spa.4 Vp In M M1 M2 M3 Dev. Sp\n";

// Names match in either case. Of the windows only whole numbers in range become columns: "m20"
// gives ipi20, while "m21", "m0", "m1.5" and "mx" give none. The nine columns from c1 to sp are
// written even when the header lacks some of them, as the last case shows with neither Spa.2,
// Spa.4, M, a deviation nor Sp.
TEST_F(SyscalConversion, HeaderKeywords) {
  struct Case {
    const char* header;
    const char* columnHeader;
  } cases[] = {
      {kSyscalHeader, "c1 c2 p1 p2 res eta_a current weight sp ipi1 ipi2 ipi3 "},
      {"spa.1 spa.2 spa.3 spa.4 vp in m m20 m21 m0 m1.5 mx", "c1 c2 p1 p2 res eta_a current weight sp ipi20 "},
      {"SPA.1 SPA.3 VP IN", "c1 c2 p1 p2 res eta_a current weight sp "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    // A file with a header and no measurement line still converts, which lets the header be tested
    // alone.
    const Converted r = Convert(ConvertSyscalText, std::string(c.header) + "\n");
    ASSERT_TRUE(r.result.loaded());
    EXPECT_EQ(r.header, c.columnHeader);
  }
}

// Worked through for the first line: res is the size of Vp / In, |250 / -100| = 2.5; M = 7 becomes
// 0.7, as the windows 25, 30, 35 become 2.5, 3, 3.5; a deviation of 2 gives the weight 1 - 2/100 =
// 0.98, and one of 150 gives 0, not a negative weight. Sp = 12 changes sign when M lies before N
// (10 and 15) and keeps it when N lies before M.
TEST_F(SyscalConversion, Values) {
  struct Case {
    const char* name;
    const char* line;
    // Compared as text, so a position must come out in the same digits. 99999 of either sign
    // stands for a remote electrode and becomes "*", while 99998.5 stays a position.
    arofstrM positions;
    // In the case with the word "run" in front, that word takes the first column and shifts all
    // the others: Vp is then 15 and In 250, which gives 0.06, and the weight comes from 35 as
    // 0.65. A deviation that is absent makes the weight absent too, unlike a header without a
    // deviation column, where the weight is 1.
    arofdoubleM values;  // res, eta, current, weight, sp, windows 1..3 (MissingValue: "*")
  } cases[] = {
      {"resistance and windows", "0 5 10 15 250 -100 7 25 30 35 2 12",
       {"0", "5", "10", "15"}, {2.5, 0.7, -100, 0.98, -12, 2.5, 3, 3.5}},
      {"self-potential sign follows M - N", "0 5 15 10 250 -100 7 25 30 35 150 12",
       {"0", "5", "15", "10"}, {2.5, 0.7, -100, 0, 12, 2.5, 3, 3.5}},
      {"positions read back exactly", "1.25 99999 12.5 99998.5 1 1 0 0 0 0 0 0",
       {"1.25", "*", "12.5", "99998.5"}, {1, 0, 1, 1, -0.0, 0, 0, 0}},
      {"remote at minus 99999", "-99999 5 10 15 1 1 0 0 0 0 0 0", {"*", "5", "10", "15"},
       {1, 0, 1, 1, -0.0, 0, 0, 0}},
      {"a date and a time stay one column", "0 5 10 15 250 -100 7 25 30 35 2 12 12/05/2024 10:30:00",
       {"0", "5", "10", "15"}, {2.5, 0.7, -100, 0.98, -12, 2.5, 3, 3.5}},
      {"absent values are absent", "0 5 10 15 - -100 - 25 - 35 - 12",
       {"0", "5", "10", "15"}, {MissingValue, MissingValue, -100, MissingValue, -12, 2.5, MissingValue, 3.5}},
      {"comma-separated export", "0,5,10,15,250,-100,7,25,30,35,2,12",
       {"0", "5", "10", "15"}, {2.5, 0.7, -100, 0.98, -12, 2.5, 3, 3.5}},
      {"comma-separated export with blanks between some words", "0 5,10,15,250 -100,7,25,30,35 2,12",
       {"0", "5", "10", "15"}, {2.5, 0.7, -100, 0.98, -12, 2.5, 3, 3.5}},
      {"a text word before a comma-separated export", "run 0,5,10,15,250,-100,7,25,30,35,2,12 x,y",
       {"*", "0", "5", "10"}, {0.06, -10, 250, 0.65, -2, 0.7, 2.5, 3}},
      {"decimal commas", "0 5 10 15 250 -100 7 2,5 30 35 2 12", {"0", "5", "10", "15"},
       {2.5, 0.7, -100, 0.98, -12, 0.25, 3, 3.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Place the time words at the end of the header too.
    const Converted r =
        Convert(ConvertSyscalText, std::string(kSyscalHeader) + c.line + "\n");
    ASSERT_TRUE(r.result.loaded());
    ASSERT_EQ(r.lines.size(), 1u);
    const arofstrM& w = r.lines[0];
    // Four positions, five values and the three windows of the header. The count does not follow
    // the length of the line: the case with a date and a time has 14 words and still gives 12.
    ASSERT_EQ(w.size(), 12u);
    EXPECT_EQ(arofstrM(w.begin(), w.begin() + 4), c.positions);
    ExpectValuesAfterPositions(w, c.values);
  }
}

// A header with tabs or commas is split at those only: names with blanks stay one
// name, so "Cole M" is neither the chargeability "m" nor two columns, and lines
// split at the same separators keep their empty fields under their names.
TEST_F(SyscalConversion, DelimitedHeaders) {
  // "Cole M" stands just before M, so a wrong split shows in eta. Were the empty field of the
  // third case dropped, 25 would move under M and eta would be 2.5 instead of 0.7.
  const std::string tabs =
      "Spa.1\tSpa.2\tSpa.3\tSpa.4\tVp\tIn\tCole M\tM\tM1\tM2\tM3\tDev.\tSp\n";
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"tabs", tabs + "0\t5\t10\t15\t250\t-100\t9.9\t7\t25\t30\t35\t2\t12\n"},
      {"commas and blanks",
       "Spa.1, Spa.2, Spa.3, Spa.4, Vp, In, Cole M, M, M1, M2, M3, Dev., Sp\n"
       "0, 5, 10, 15, 250, -100, 9.9, 7, 25, 30, 35, 2, 12\n"},
      {"an empty field under a tab header",
       tabs + "0\t5\t10\t15\t250\t-100\t\t7\t25\t30\t35\t2\t12\n"},
      {"blank-separated lines under a tab header",
       tabs + "0 5 10 15 250 -100 9.9 7 25 30 35 2 12\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted r = Convert(ConvertSyscalText, c.file);
    ASSERT_TRUE(r.result.loaded());
    EXPECT_EQ(r.header, "c1 c2 p1 p2 res eta_a current weight sp ipi1 ipi2 ipi3 ");
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(arofstrM(r.lines[0].begin(), r.lines[0].begin() + 4),
              (arofstrM{"0", "5", "10", "15"}));
    // All four files give the same row. The last one has no tab on its data line, so that line is
    // split at its blanks although its header was split at tabs.
    ExpectValuesAfterPositions(r.lines[0], {2.5, 0.7, -100, 0.98, -12, 2.5, 3, 3.5});
  }
  // A blank-separated header is read word by word, as before.
  const Converted blank = Convert(ConvertSyscalText, "Spa.1 Spa.2 Spa.3 Spa.4 Vp In Cole M\n"
                                                     "0 5 10 15 250 -100 9.9 7\n");
  // Here "Cole" and "M" are two columns, the seventh and the eighth, and the line has a word for
  // each: 9.9 falls under "Cole" and 7 under "M".
  ASSERT_EQ(blank.lines.size(), 1u);
  EXPECT_EQ(Num(blank.lines[0][5]), 0.7) << "the word m after cole is the chargeability";
}

// The weight comes from the resistivity's deviation: of two deviation columns the
// first, and never the chargeability's ("Dev. M"), wherever it stands.
TEST_F(SyscalConversion, TheWeightComesFromTheResistivitysDeviation) {
  // The resistivity's deviation is 2 in each line and the other one 40, so the right column gives
  // a weight of 0.98 and the wrong one 0.6. "DevM" written as one word counts as the
  // chargeability's deviation too.
  struct Case {
    const char* header;
    const char* line;
  } cases[] = {
      {"Spa.1,Spa.2,Spa.3,Spa.4,Vp,In,M,Dev. Rho,Dev. M,Sp", "0,5,10,15,250,-100,7,2,40,12"},
      {"Spa.1,Spa.2,Spa.3,Spa.4,Vp,In,M,Dev. M,Dev. Rho,Sp", "0,5,10,15,250,-100,7,40,2,12"},
      {"Spa.1\tSpa.2\tSpa.3\tSpa.4\tVp\tIn\tM\tDevM\tDev.\tSp", "0\t5\t10\t15\t250\t-100\t7\t40\t2\t12"},
      {"Spa.1,Spa.2,Spa.3,Spa.4,Vp,In,M,Dev.,Dev.,Sp", "0,5,10,15,250,-100,7,2,40,12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const Converted r = Convert(ConvertSyscalText, std::string(c.header) + "\n" + c.line + "\n");
    ASSERT_TRUE(r.result.loaded());
    ASSERT_EQ(r.lines.size(), 1u);
    // Word 7 is the weight in the Syscal column order c1 c2 p1 p2 res eta_a current weight.
    EXPECT_NEAR(Num(r.lines[0][7]), 0.98, 1e-12);
  }
}

// Window k holds the number k, so the last word of the row must be 20 / 10 = 2. A window lost or
// moved on the way would leave another number there.
TEST_F(SyscalConversion, TwentyWindows) {
  std::string header = "Spa.1 Spa.2 Spa.3 Spa.4 Vp In M";
  std::string line = "0 5 10 15 250 -100 7";
  for (int k = 1; k <= 20; ++k) {
    header += " M" + std::to_string(k);
    line += " " + std::to_string(k);
  }
  const Converted r = Convert(ConvertSyscalText, header + "\n" + line + "\n");
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_NE(r.header.find("ipi20 "), std::string::npos) << r.header;
  EXPECT_EQ(Num(r.lines[0].back()), 2);
}

TEST_F(SyscalConversion, LinesThatAreSkipped) {
  const std::string file = std::string(kSyscalHeader) +
                           "0 5 10 15 1 1\n"            // six words
                           "0 5 10 15 1 1 1 1 1 1 1\n"  // fewer words than the Sp column
                           "  \n"                      // nothing on it
                           "0 5 10 15 1 1 1 1 1 1 1 1\n";
  const Converted r = Convert(ConvertSyscalText, file);
  ASSERT_TRUE(r.result.loaded());
  EXPECT_EQ(r.lines.size(), 1u);
  // The user is told of the lines skipped, as the comma-separated reader tells.
  EXPECT_EQ(r.text.notices, (std::vector<std::string>{
                                "File data.txt: 2 short lines (fewer than 12 fields) skipped, "
                                "the first is line 2"}));
  EXPECT_TRUE(Convert(ConvertSyscalText, std::string(kSyscalHeader) + "0 5 10 15 1 1 1 1 1 1 1 1\n")
                  .text.notices.empty());
}

// A position word that names no column, where the A or M column lacks, is said:
// the rows would otherwise load as another array.
TEST_F(SyscalConversion, APositionWordThatNamesNoColumnIsSaid) {
  // The first header loses its A column and the second its M column, and the message must quote
  // the word at fault. A header with just SPA.1 and SPA.3 converts in HeaderKeywords, so the lack
  // of B or N alone is no error.
  const std::pair<const char*, const char*> cases[] = {{"xspa.1 spa.2 spa.3 spa.4 vp in m\n", "\"xspa.1\""},
                                                       {"spa.1 spa.2 spa3 spa.4 vp in m\n", "\"spa3\""}};
  for (const auto& [header, word] : cases) {
    const Converted r = Convert(ConvertSyscalText, std::string(header) + "0 5 10 15 10 5 1\n");
    EXPECT_FALSE(r.result.loaded()) << header;
    EXPECT_NE(r.result.message.find(std::string("the header lacks an electrode position column it needs; "
                                                "words not recognised: ") + word),
              std::string::npos)
        << r.result.message;
  }
}

TEST_F(SyscalConversion, ColumnsTheHeaderLacks) {
  const Converted r = Convert(ConvertSyscalText, "spa.1 spa.2 spa.3 spa.4 vp in m x\n0 5 10 15 10 5 1 0\n");
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0][7], "1") << "no deviation column";
  EXPECT_EQ(r.lines[0][8], "0") << "no self-potential column";
  // No position column at all: the import says so.
  ImportedText text;
  const ReadResult none = ConvertSyscalText("vp in m\n1 2 3 4 5 6 7 8\n", "data.txt", text);
  EXPECT_EQ(none.status, ReadStatus::Failed);
  EXPECT_NE(none.message.find("data.txt: line 1: the header names no electrode position"),
            std::string::npos)
      << none.message;
}

// ---------------------------------------------------------------- ABEM

std::string AbemFile(const std::string& before, const std::string& lines) {
  // Puts a tab-separated header of twelve columns between the text before it and the measurement
  // lines. The window list goes into that first part, and each test line gives its numbers in the
  // order of this header.
  return before + "A(x)\tB(x)\tM(x)\tN(x)\tR(Ohm)\tI(mA)\tIP(1)\tIP(2)\tIP(3)\tVar(%)\tX\tY\n" + lines;
}

// A header counts only when a line follows it, so a file that ends with its header is not this
// format, whereas a line "x" without numbers is enough. The first time of the list is the delay
// and the others are widths laid end to end: 0.01 0.02 0.04 0.08 gives windows from 0.01 to 0.03,
// 0.03 to 0.07 and 0.07 to 0.15 s, with centres 0.02, 0.05 and 0.11. A single time is a delay
// without windows.
TEST_F(AbemConversion, RecognitionAndWindows) {
  struct Case {
    const char* name;
    std::string bytes;
    bool recognised;
    arofcomplexM windows;
  } cases[] = {
      {"header as the last line", "x\nA(x)\tM(x)\n", false, {}},
      {"no header", "1\t2\t3\n", false, {}},
      {"window list", AbemFile("IP_WindowSecList 0.01 0.02 0.04 0.08\n", "x\n"), true,
       {{0.02, 0.02}, {0.04, 0.05}, {0.08, 0.11}}},
      {"one window time", AbemFile("ip_windowseclist 0.01\n", "x\n"), true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted r = Convert(ConvertAbemText, c.bytes);
    EXPECT_EQ(r.result.status, c.recognised ? ReadStatus::Loaded : ReadStatus::NotThisFormat);
    ExpectWindows(r.text.ipWindows, c.windows);
  }
  // Twenty times are a delay and nineteen widths, of which 14 windows are kept.
  std::string list = "ip_windowseclist";
  for (int k = 1; k <= 20; ++k) list += " 0.01";
  const Converted r = Convert(ConvertAbemText, AbemFile(list + "\n", "x\n"));
  EXPECT_EQ(r.text.ipWindows.value_or(arofcomplexM{}).size(), 14u);
}

TEST_F(AbemConversion, HeaderKeywords) {
  // IP(1) to IP(9) are the only window names taken; IP(10) and IP(0) give no column. The empty
  // line at the end is needed, since a header without a line after it is not recognised. The
  // weight comes before the current here, the reverse of the Syscal column order.
  const Converted r = Convert(
      ConvertAbemText,
      "a(x)\tb(x)\tm(x)\tn(x)\tr(ohm)\ti(ma)\tIP(1)\tIP(2)\tIP(3)\tIP(4)\tIP(5)\tIP(6)\tIP(7)\tIP(8)\tIP(9)"
      "\tIP(10)\tIP(0)\n\n");
  EXPECT_EQ(r.header,
            "c1 c2 p1 p2 res eta_a weight current ipi1 ipi2 ipi3 ipi4 ipi5 ipi6 ipi7 ipi8 ipi9 ");
}

// Positions, resistance and current are copied as they stand, decimal commas included. Eta is
// taken from IP(1): 12.345 gives "1.23" with two decimals, while window 1 keeps 1.2345 in the long
// form. The weight is 1 - Var/100, so 1.5 gives 0.985, 120 gives 0, and a word that is no number
// gives 1. The last line carries three extra numbers because three of its words are none, and a
// line must hold at least twelve numbers.
TEST_F(AbemConversion, Values) {
  struct Case {
    const char* name;
    const char* line;
    arofstrM words;
  } cases[] = {
      {"fields", "0\t5\t10\t15\t2.5\t100\t12.345\t36\t40\t1.5\t1\t2",
       {"0", "5", "10", "15", "2.5", "1.23", " 9.85000000000000E-0001", "100",
        " 1.23450000000000E+0000", " 3.60000000000000E+0000", " 4.00000000000000E+0000"}},
      {"large variance", "0\t5\t10\t15\t2.5\t100\t1\t36\t40\t120\t1\t2",
       {"0", "5", "10", "15", "2.5", "0.10", " 0.00000000000000E+0000", "100",
        " 1.00000000000000E-0001", " 3.60000000000000E+0000", " 4.00000000000000E+0000"}},
      {"decimal commas are copied", "0,5\t5\t10\t15\t2,5\t100\t1\t36\t40\t1\t1\t2",
       {"0,5", "5", "10", "15", "2,5", "0.10", " 9.90000000000000E-0001", "100",
        " 1.00000000000000E-0001", " 3.60000000000000E+0000", " 4.00000000000000E+0000"}},
      {"words that are no numbers are absent",
       "0\t5\t10\t15\t2\t100\tn/a\t-\t40\tx\t1\t2\t3\t4\t5",
       {"0", "5", "10", "15", "2", "*", " 1.00000000000000E+0000", "100", "*", "*",
        " 4.00000000000000E+0000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted r = Convert(ConvertAbemText, AbemFile("", std::string(c.line) + "\n"));
    ASSERT_TRUE(r.result.loaded());
    ASSERT_EQ(r.lines.size(), 1u);
    // The long forms start with a blank: compare the numbers, the rest as text.
    ASSERT_EQ(r.lines[0].size(), c.words.size());
    for (std::size_t k = 0; k < c.words.size(); ++k) {
      if (c.words[k].front() == ' ') {
        // Splitting the row into words took away the blank in front, so it is put back before the
        // comparison. A blank at the start of an expected word only marks the long form, and all
        // its digits are compared.
        EXPECT_EQ(" " + r.lines[0][k], c.words[k]) << k;
      } else {
        EXPECT_EQ(r.lines[0][k], c.words[k]) << k;
      }
    }
  }
}

// A measurement line cut short (a number on it, but fewer than twelve) would be
// lost: the file is refused at it. A line without a number is none.
TEST_F(AbemConversion, ShortLinesAreRefused) {
  const std::string full = "0\t5\t10\t15\t1\t1\t1\t1\t1\t1\t1\t1\n";
  const Converted r = Convert(ConvertAbemText, AbemFile("", full + "0\t5\t10\t15\t1\t1\t1\t1\t1\t1\t1\n" + full));
  EXPECT_EQ(r.result.status, ReadStatus::Failed);
  EXPECT_NE(r.result.message.find(": line 3: the line holds 11 numbers where at least 12 are expected"), std::string::npos)
      << r.result.message;
  const Converted ends = Convert(ConvertAbemText, AbemFile("", full + "End of data\n\t\t\n"));
  ASSERT_TRUE(ends.result.loaded()) << ends.result.message;
  EXPECT_EQ(ends.lines.size(), 1u);
}

// ---------------------------------------------------------------- time-window text

std::string Tqip(const std::string& times, const std::string& lines) {
  return "Data TQIP export\n" + times + "\nc1 c2 p1 p2 res vp i sd sp mx ip1 ip2 ip3\n" + lines;
}

// The first case has the marker on the second line instead of the first, and the file is not
// recognised. The times are in milliseconds, a delay and then widths: 20, 40, 80, 160 gives
// windows from 0.02 to 0.06, 0.06 to 0.14 and 0.14 to 0.30 s, with centres 0.04, 0.1 and 0.22.
// Commas, blanks and a unit after the numbers make no difference.
TEST_F(TimeWindowConversion, RecognitionAndWindows) {
  struct Case {
    const char* name;
    std::string bytes;
    bool recognised;
    arofcomplexM windows;
  } cases[] = {
      {"no marker", "c1 c2 p1 p2\n" + Tqip("t=20,40", ""), false, {}},
      {"marker among words in capitals", Tqip("Windows: T=20, 40, 80, 160 ms", ""), true,
       {{0.04, 0.04}, {0.08, 0.1}, {0.16, 0.22}}},
      {"t = with blanks", Tqip("t = 20 40", ""), true, {{0.04, 0.04}}},
      {"one time", Tqip("t=20", ""), true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted r = Convert(ConvertTimeWindowText, c.bytes);
    EXPECT_EQ(r.result.status, c.recognised ? ReadStatus::Loaded : ReadStatus::NotThisFormat);
    ExpectWindows(r.text.ipWindows, c.windows);
  }
  // Thirty times are a delay and 29 widths, of which 24 windows are kept. The limit differs from
  // the 14 of the ABEM list.
  std::string times = "t=";
  for (int k = 0; k < 30; ++k) times += " 10";
  EXPECT_EQ(Convert(ConvertTimeWindowText, Tqip(times, "")).text.ipWindows->size(), 24u);
}

// The scales differ from the other two formats: the current is multiplied by 1000, so 0.25 gives
// 250, and mx = 12 becomes eta unchanged while the windows are divided by 10. Sp keeps its sign
// although M lies before N. A deviation that is no number gives the weight 1, where the other
// values become absent. The last line is padded with 1 2 3 4 so that it holds twelve numbers
// besides its five words that are none.
TEST_F(TimeWindowConversion, Values) {
  struct Case {
    const char* name;
    const char* line;
    arofstrM positions;
    arofdoubleM values;  // ro_a, weight, current, sp, eta, windows 1..3
  } cases[] = {
      {"fields", "0 5 10 15 120 100 0.25 2 -3 12 36 30 20", {"0", "5", "10", "15"},
       {120, 0.99, 250, -3, 12, 3.6, 3, 2}},
      {"large deviation", "0 5 10 15 120 100 0.25 300 -3 12 36 30 20", {"0", "5", "10", "15"},
       {120, 0, 250, -3, 12, 3.6, 3, 2}},
      {"words that are no numbers", "0 5 10 15 x 100 - y z 12 36 w 20 1 2 3 4", {"0", "5", "10", "15"},
       {MissingValue, 1, MissingValue, MissingValue, 12, 3.6, MissingValue, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted r = Convert(ConvertTimeWindowText, Tqip("t=20 40", std::string(c.line) + "\n"));
    ASSERT_TRUE(r.result.loaded());
    EXPECT_EQ(r.header, "c1 c2 p1 p2 ro_a weight current sp eta_a ipi1 ipi2 ipi3 ");
    ASSERT_EQ(r.lines.size(), 1u);
    const arofstrM& w = r.lines[0];
    ASSERT_EQ(w.size(), 12u);
    EXPECT_EQ(arofstrM(w.begin(), w.begin() + 4), c.positions);
    ExpectValuesAfterPositions(w, c.values);
  }
}

TEST_F(TimeWindowConversion, ShortLinesAreRefused) {
  const Converted r = Convert(ConvertTimeWindowText, Tqip("t=20 40", "0 5 10 15 1 1 1 1 1 1 1 1 1\n"
                                                                      "0 5 10 15 1 1 1 1 1 1 1\n"));
  EXPECT_EQ(r.result.status, ReadStatus::Failed);
  EXPECT_NE(r.result.message.find(": line 5: the line holds 11 numbers where at least 12 are expected"), std::string::npos)
      << r.result.message;
}

// ---------------------------------------------------------------- through the open command

TEST_F(InstrumentImport, TheTxtChainTriesAbemThenSyscal) {
  // Both files have the extension .txt, so the contents decide which reader takes each. The ABEM
  // file proves itself by its windows: 0, 0.1, 0.2 is a delay and two widths, hence two windows
  // for two rows.
  FileContext ctx = Context();
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("abem.txt", AbemFile("ip_windowseclist 0 0.1 0.2\n",
                                                               "0\t5\t10\t15\t2.5\t100\t1\t1\t1\t1\t1\t1\n"
                                                               "5\t10\t15\t20\t2.5\t100\t1\t1\t1\t1\t1\t1\n")),
                          2)
                  .done);
  EXPECT_EQ(model.Measurements.size(), 2u);
  EXPECT_EQ(model.IPWindows.size(), 2u);
  EXPECT_EQ(controls.switchMode.Mode(), kSwitchUniversal);

  // The first file left the program in the universal mode, so another mode is set before the
  // second open. Otherwise the check of the mode after it would hold even if the import changed
  // nothing.
  SetMode(kSwitchRudMn);
  const FileCommandResult r = OpenCommand(
      ctx, WriteFile("syscal.txt", std::string(kSyscalHeader) + "0 5 10 15 250 -100 7 25 30 35 2 12\n"),
      GenericFilterIndex(kSwitchRudMn));
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_EQ(controls.switchMode.Mode(), kSwitchUniversal) << "Syscal data are read in mode 3";
  ASSERT_EQ(model.Measurements.size(), 1u);
  EXPECT_EQ(testing::Field(model.Electrodes, &elecrec::x), (std::vector<double>{0, 5, 10, 15}));
}

TEST_F(InstrumentImport, TheDatChainTriesTheTimeWindowTextFirst) {
  FileContext ctx = Context();
  const FileCommandResult r = OpenCommand(
      ctx, WriteFile("ip.dat", Tqip("t=20,40,80", "0 5 10 15 120 100 0.25 2 -3 12 36 30 20\n"
                                                  "5 10 15 20 120 100 0.25 2 -3 12 36 30 20\n")),
      2);
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_EQ(model.Measurements.size(), 2u);
  // Three times give two windows, although the file has three ip columns: the times set the count.
  // The second width, 80 ms, appears as 0.08 s.
  ASSERT_EQ(model.IPWindows.size(), 2u);
  EXPECT_NEAR(model.IPWindows[1].re, 0.08, 1e-12);
}

// Without window times the windows get made-up times, from which no chargeability
// is computed: the instrument's own stays. Every window reaches the rows.
TEST_F(InstrumentImport, AnIpExportWithoutWindowTimesKeepsItsChargeability) {
  // The header names twenty windows but no delay and no widths, so all their times have to be
  // assumed. Window k holds 30 - k, which becomes (30 - k) / 10 in the row: 2.9 for the first and
  // 1 for the last.
  std::string header = "Spa.1 Spa.2 Spa.3 Spa.4 Vp In M";
  std::string line = "0 5 10 15 250 -100 7.5";
  for (int k = 1; k <= 20; ++k) {
    header += " M" + std::to_string(k);
    line += " " + std::to_string(30 - k);
  }
  FileContext ctx = Context();
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("ip.txt", header + "\n" + line + "\n"), 2).done);
  ASSERT_EQ(model.Measurements.size(), 1u);
  const MeasurementRow& row = model.Measurements[0];
  EXPECT_EQ(row[col::Eta], 0.75) << "M in mV/V, like its windows";
  for (int k = 1; k <= 20; ++k) EXPECT_NEAR(row[col::IPWindow(k)], (30 - k) / 10.0, 1e-12) << k;

  // Window times from the file: the chargeability follows the decay.
  const std::string abemFile =
      AbemFile("ip_windowseclist 0 0.1 0.2\n", "0\t5\t10\t15\t2.5\t100\t10\t1\t1\t1\t1\t1\n");
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("abem.txt", abemFile), 2).done);
  ASSERT_EQ(model.IPWindows.size(), 2u);
  const MeasurementRow& abem = model.Measurements[0];
  // IP(1) = 10 on its own would give an eta of 1. With times in the file eta is computed again
  // from the windows, so it must differ from 1 and equal what DecayChargeability gives for the
  // row.
  EXPECT_NE(abem[col::Eta], 1.0) << "not the file's value";
  EXPECT_DOUBLE_EQ(abem[col::Eta], DecayChargeability(abem, model.IPWindows));
}

// An instrument's IP export as it comes: a byte-order mark, CR LF, commas, names
// with units, the delay "Mdly" and the window widths "TM1".."TM20" in ms.
std::string Decimal(double v) {
  // Ten significant digits without trailing zeros: 5.0 is written as "5" and 2.345 as "2.345". The
  // longest such text, with sign, point and exponent, fits well within the 32 characters.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// Row r has its A electrode at 5 r m, the total chargeability charges[r] and the first width
// firstWidths[r]; its other nineteen widths are 40 ms and its delay is 120 ms. firstWidths must be
// at least as long as charges, since it is read by the same index. The first header field is
// empty, as the column of row numbers has no name.
std::string SyscalIpExport(const std::vector<double>& charges, const std::vector<int>& firstWidths) {
  std::string header = "\xEF\xBB\xBF,El-array,Spa.1,Spa.2,Spa.3,Spa.4,Rho,Dev.,M,Sp,Vp,In,Mdly (ms)";
  for (int k = 1; k <= 20; ++k) header += ",TM" + std::to_string(k);
  for (int k = 1; k <= 20; ++k) header += ",M" + std::to_string(k);
  std::string text = header + "\r\n";
  for (std::size_t r = 0; r < charges.size(); ++r) {
    const double x = 5.0 * static_cast<double>(r);
    text += std::to_string(r + 1) + ",Dipole-Dipole," + Decimal(x) + "," +
            Decimal(x + 5) + "," + Decimal(x + 10) + "," +
            Decimal(x + 15) + ",12.5,0.3," + Decimal(charges[r]) +
            ",1.5,250,100,120";
    for (int k = 1; k <= 20; ++k) {
      text += "," + std::to_string(k == 1 ? firstWidths[r] : 40);
    }
    // The windows fall evenly below the total, so the chargeability computed from them differs
    // from M and a test can tell which of the two a row holds.
    for (int k = 1; k <= 20; ++k) text += "," + Decimal(charges[r] - 0.05 * k);
    text += "\r\n";
  }
  return text;
}

// The total chargeability M (mV/V) is of another meaning than the chargeability of
// the windows on the file's own times: every row has the one its windows give, as
// after any edit of them, and the Res2dInv file written from the survey carries it.
TEST_F(InstrumentImport, AnIpExportWithWindowTimesLoadsTheChargeabilityOfItsWindows) {
  // With a delay of 120 ms and twenty widths of 40 ms the windows run without a gap from 0.12 to
  // 0.92 s, so the first centre is 0.14 s and each next one lies 0.04 s later. As every time is
  // given and is the same in all rows, no message is expected.
  const std::vector<double> charges{-1.15, 2.345, 0.5};
  FileContext ctx = Context();
  const FileCommandResult r =
      OpenCommand(ctx, WriteFile("ip.csv", SyscalIpExport(charges, {40, 40, 40})), 2);
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_TRUE(prompt.Messages().empty());
  ASSERT_EQ(model.Measurements.size(), charges.size());
  ASSERT_EQ(model.IPWindows.size(), 20u);
  for (int k = 0; k < 20; ++k) {
    EXPECT_NEAR(model.IPWindows[k].re, 0.04, 1e-12) << k;
    EXPECT_NEAR(model.IPWindows[k].im, 0.14 + 0.04 * k, 1e-12) << k;
  }
  std::vector<double> eta;
  for (const MeasurementRow& row : model.Measurements) {
    // Line r has its A at 5 r m, M = charges[r] and window k M - 0.05 k (mV/V).
    const auto line = static_cast<std::size_t>(model.Electrodes.at(static_cast<std::size_t>(row[col::A])).x / 5);
    // The expected value is worked out here apart from the program's own function: the sum of each
    // window's value times width over centre, divided by the sum of ln(end / start). For windows
    // without a gap the second sum is ln(0.92 / 0.12), about 2.04. Checking against
    // DecayChargeability alone would not notice an error in that function.
    double sv = 0, slog = 0;
    for (int k = 1; k <= 20; ++k) {
      const double c = 0.14 + 0.04 * (k - 1);
      // The division by 10 turns mV/V into the unit of the rows.
      sv += (charges[line] - 0.05 * k) / 10 * 0.04 / c;
      slog += std::log((c + 0.02) / (c - 0.02));
    }
    EXPECT_NEAR(row[col::Eta], sv / slog, 1e-12) << line;
    EXPECT_DOUBLE_EQ(row[col::Eta], DecayChargeability(row, model.IPWindows)) << line;
    eta.push_back(row[col::Eta]);
  }

  ASSERT_TRUE(SaveCommand(ctx, dir / "out.dat", 5).done);
  ASSERT_TRUE(OpenCommand(ctx, dir / "out.dat", 2).done);
  ASSERT_EQ(model.Measurements.size(), charges.size());
  std::vector<double> back;
  for (const MeasurementRow& row : model.Measurements) back.push_back(row[col::Eta]);
  // Both lists are sorted so that the comparison does not depend on the order of rows in the
  // written file. The tolerance is relative: half a unit of the fourth digit is at most 5e-4 of
  // the value, reached for a number like 1.000.
  std::sort(back.begin(), back.end());
  std::sort(eta.begin(), eta.end());
  // Written in mV/V to 4 significant digits.
  for (std::size_t k = 0; k < back.size(); ++k) EXPECT_NEAR(back[k], eta[k], 5e-4 * std::fabs(eta[k])) << k;
}

// A generated IP export of the instrument: the window timing columns as `shape`
// names them, one line per entry of `lines` (its Mdly, then its widths TM1..), the
// total chargeability M of line r being r + 1 and its window k 20 + k.
struct IpShape {
  bool delay;  // a "Mdly (ms)" column
  int widths;  // the columns TM1 .. TM<widths>
};
// The delay is written only if the shape has a delay column. The widths may be empty only if the
// shape has no TM columns, because IpExport looks up the last entry through size() - 1.
struct IpLine {
  double delay;
  std::vector<double> widths;  // one for every TM column; shorter: the last repeated
};

// Every file has twelve fixed columns, then the optional delay, the TM columns the shape asks for
// and always twenty windows. With a delay and all twenty widths that makes 12 + 1 + 20 + 20 = 53
// fields, the number the message about short lines names.
std::string IpExport(const IpShape& shape, const std::vector<IpLine>& lines, char sep,
                     const std::string& eol, bool bom) {
  std::string text = bom ? "\xEF\xBB\xBF" : "";
  const std::string s(1, sep);
  text += s + "El-array" + s + "Spa.1" + s + "Spa.2" + s + "Spa.3" + s + "Spa.4" + s + "Rho" + s +
          "Dev." + s + "M" + s + "Sp" + s + "Vp" + s + "In";
  if (shape.delay) text += s + "Mdly (ms)";
  for (int k = 1; k <= shape.widths; ++k) text += s + "TM" + std::to_string(k);
  for (int k = 1; k <= 20; ++k) text += s + "M" + std::to_string(k);
  text += eol;
  for (std::size_t r = 0; r < lines.size(); ++r) {
    // Marks where the row begins, so that points turn into decimal commas in the row alone. Over
    // the whole text the change would also spoil header names such as "Spa.1" and "Dev.".
    const std::size_t lineStart = text.size();
    const double x = 5.0 * static_cast<double>(r);
    text += std::to_string(r + 1) + s + "Dipole-Dipole" + s + Decimal(x) + s + Decimal(x + 5) + s +
            Decimal(x + 10) + s + Decimal(x + 15) + s + "12.5" + s + "0.3" + s +
            std::to_string(r + 1) + s + "1.5" + s + "250" + s + "100";
    if (shape.delay) text += s + Decimal(lines[r].delay);
    const std::vector<double>& w = lines[r].widths;
    for (int k = 1; k <= shape.widths; ++k) {
      // Past the end of the list the last width repeats: {40, 40, 40, 0} with twenty columns gives
      // TM1 to TM3 40 and TM4 to TM20 0, and {40} gives 40 throughout.
      text += s + Decimal(w[std::min<std::size_t>(static_cast<std::size_t>(k - 1), w.size() - 1)]);
    }
    for (int k = 1; k <= 20; ++k) text += s + std::to_string(20 + k);
    // Semicolons go with decimal commas.
    if (sep == ';') std::replace(text.begin() + static_cast<std::ptrdiff_t>(lineStart), text.end(), '.', ',');
    text += eol;
  }
  return text;
}

// Windows of one width from a delay on (s).
arofcomplexM EvenWindows(int count, double delay, double width) {
  arofcomplexM w;
  // The centre lies half a width beyond the window's start. With a delay of 0.12 and a width of
  // 0.04 the first centre is 0.14 and the twentieth 0.90.
  for (int k = 0; k < count; ++k) w.push_back({width, delay + width * (k + 0.5)});
  return w;
}

// Mdly 120, TM1 40, TM2 0, TM3 60 and the widths after it lacking: window 2 is none,
// and the windows after window 3 are as wide as it.
arofcomplexM Gapped() {
  // Window 1 runs from 0.12 to 0.16 s. The window of width 0 takes no time, so window 3 starts at
  // 0.16 and has its centre at 0.19. Windows 3 to 20 are eighteen, which makes nineteen in all.
  arofcomplexM w{{0.04, 0.14}};
  for (const ComplexValue& v : EvenWindows(18, 0.16, 0.06)) w.push_back(v);
  return w;
}

// The survey holds the window times the file gives: a window of width 0 is none,
// a time the file lacks is assumed and named, and where the times change along the
// file the survey takes those most lines share, the other lines keeping their total
// chargeability without window values. The same in every shape of the file.
TEST_F(InstrumentImport, IpExportsLoadWithTheWindowTimesTheFileGives) {
  const std::vector<double> unused{40, 40, 40, 0};  // three windows measured
  const std::string differ =
      "File ip.csv: the IP window times change along the file: the survey takes those of most rows (";
  const std::string kept = ") keep their total chargeability M without window values";
  struct Case {
    const char* name;
    IpShape shape;
    std::vector<IpLine> lines;
    arofcomplexM windows;
    std::vector<std::size_t> withWindows;  // lines whose rows keep their window values
    std::string message;                   // empty: none
    // The number of that window in the file, counted from 1. From it on, the numbers in the file
    // run one ahead of those in the survey.
    int none = 0;                          // a window of width 0 among the others
  } cases[] = {
      {"windows of width 0 are none", {true, 20}, {{120, unused}, {120, unused}, {120, unused}},
       {{0.04, 0.14}, {0.04, 0.18}, {0.04, 0.22}}, {0, 1, 2}, ""},
      {"every time given", {true, 20}, {{120, {40}}, {120, {40}}}, EvenWindows(20, 0.12, 0.04), {0, 1}, ""},
      {"no delay, two widths", {false, 2}, {{0, {40}}, {0, {40}}}, EvenWindows(20, 0.1, 0.04), {0, 1},
       "File ip.csv: the file does not give every IP window time; assumed: Mdly 100 ms, TM3..TM20 40 ms"},
      {"a width lacking after one of 0", {true, 3}, {{120, {40, 0, 60}}}, Gapped(), {0},
       "File ip.csv: the file does not give every IP window time; assumed: TM4..TM20 60 ms", 2},
      {"no times at all", {false, 0}, {{0, {}}}, EvenWindows(20, 0.1, 0.1), {0},
       "File ip.csv: the file does not give every IP window time; assumed: Mdly 100 ms, TM1..TM20 100 ms"},
      {"times that change along the file", {true, 20},
       {{60, {40}}, {60, {40}}, {240, {80}}, {240, {80}}, {240, {80}}, {240, {80}}},
       EvenWindows(20, 0.24, 0.08), {2, 3, 4, 5},
       differ + "Mdly 240 ms, TM1..TM20 80 ms, rows: 4); the rows measured with other times ("
                "Mdly 60 ms, TM1..TM20 40 ms, rows: 2 from line 2" + kept},
      {"several other times, windows of width 0", {true, 20},
       {{120, unused}, {240, {80, 80, 0}}, {240, {80, 80, 0}}, {60, {20}}, {240, {80, 80, 0}}},
       {{0.08, 0.28}, {0.08, 0.36}}, {1, 2, 4},
       differ + "Mdly 240 ms, TM1..TM2 80 ms, TM3..TM20 0 ms, rows: 3); the rows measured with other "
                "times (rows: 2; Mdly 120 ms, TM1..TM3 40 ms, TM4..TM20 0 ms, rows: 1 from line 2; "
                "Mdly 60 ms, TM1..TM20 20 ms, rows: 1 from line 5" + kept},
      {"a tie takes the first times", {true, 20}, {{120, {40}}, {240, {80}}}, EvenWindows(20, 0.12, 0.04),
       {0},
       differ + "Mdly 120 ms, TM1..TM20 40 ms, rows: 1); the rows measured with other times ("
                "Mdly 240 ms, TM1..TM20 80 ms, rows: 1 from line 3" + kept},
  };
  for (const Case& c : cases) {
    // Each case runs in twelve shapes: three separators, two line ends, with and without a
    // byte-order mark. The expected survey and message do not depend on the shape.
    for (const char sep : {',', '\t', ';'}) {
      for (const std::string eol : {"\r\n", "\n"}) {
        for (const bool bom : {true, false}) {
          SCOPED_TRACE(std::string(c.name) + (sep == ',' ? ", commas" : sep == ';' ? ", semicolons" : ", tabs") +
                       (eol.size() == 2 ? ", CR LF" : ", LF") + (bom ? ", BOM" : ""));
          FileContext ctx = Context();
          // The prompt keeps the messages of earlier rounds of these loops, so only the growth
          // since this point belongs to the file about to be opened.
          const std::size_t shown = prompt.Messages().size();
          const std::string bytes = IpExport(c.shape, c.lines, sep, eol, bom);
          const FileCommandResult r = OpenCommand(ctx, WriteFile("ip.csv", bytes), 2);
          ASSERT_TRUE(r.done) << r.message;
          if (c.message.empty()) {
            EXPECT_EQ(prompt.Messages().size(), shown);
          } else {
            ASSERT_EQ(prompt.Messages().size(), shown + 1);
            EXPECT_EQ(prompt.Messages().back(), c.message);
          }
          ExpectWindows(model.IPWindows, c.windows);
          ASSERT_EQ(model.Measurements.size(), c.lines.size());
          // Times the file does not give are assumed: no chargeability is made from them.
          const bool assumed = c.message.find("assumed:") != std::string::npos;
          for (const MeasurementRow& row : model.Measurements) {
            // Line r has its A at 5 r m and the total chargeability r + 1 (mV/V).
            const double line = model.Electrodes.at(static_cast<std::size_t>(row[col::A])).x / 5;
            // Whether this row was measured with the times the survey took. The line number comes
            // from the position of electrode A, so the check does not rely on the rows keeping the
            // order of the file.
            const bool own = std::count(c.withWindows.begin(), c.withWindows.end(),
                                        static_cast<std::size_t>(line)) != 0;
            // A row with windows on the file's times has the chargeability of its
            // windows, as after any edit of them; every other row keeps M.
            if (own && !assumed) {
              EXPECT_DOUBLE_EQ(row[col::Eta], DecayChargeability(row, model.IPWindows)) << line;
              // M is r + 1 mV/V, at most 0.6 in the unit of the rows, while the windows hold 2.1
              // to 4. A row that had kept M could not pass for a computed one.
              EXPECT_NE(row[col::Eta], (line + 1) / 10) << line;
            } else {
              EXPECT_NEAR(row[col::Eta], (line + 1) / 10, 1e-12) << line;
            }
            for (int k = 1; k <= 20; ++k) {
              // The windows kept in the order the file numbers them.
              const int number = c.none > 0 && k >= c.none ? k + 1 : k;
              // In the case with TM2 = 0, survey window 1 is window 1 of the file, survey window 2
              // is window 3 with the value 23 / 10 = 2.3, and survey window 19 is window 20.
              // Columns past the survey's windows must be absent, here the twentieth.
              if (own && static_cast<std::size_t>(k) <= c.windows.size()) {
                EXPECT_NEAR(row[col::IPWindow(k)], (20 + number) / 10.0, 1e-12) << line << " " << k;
              } else {
                EXPECT_EQ(row[col::IPWindow(k)], MissingValue) << line << " " << k;
              }
            }
          }
        }
      }
    }
  }
  // The user reads it in the language of the program.
  SetMessageLanguage(kLanguageRussian);
  FileContext ctx = Context();
  // Two rows share 240 and 80 ms, so they outvote the first row although it comes earlier; the
  // first times win only when the counts are equal.
  const std::vector<IpLine> changing{{60, {40}}, {240, {80}}, {240, {80}}};
  ASSERT_TRUE(
      OpenCommand(ctx, WriteFile("ip.csv", IpExport({true, 20}, changing, ',', "\r\n", false)), 2).done);
  ASSERT_FALSE(prompt.Messages().empty());
  EXPECT_EQ(prompt.Messages().back(),
            "Файл ip.csv: времена окон ВП меняются по файлу: взяты времена большинства строк (Mdly "
            "240 мс, TM1..TM20 80 мс, строк: 2); строки, измеренные с другими временами ("
            "Mdly 60 мс, TM1..TM20 40 мс, строк: 1 начиная со строки 2), сохраняют полную "
            "поляризуемость M без значений окон");
  ASSERT_TRUE(
      OpenCommand(ctx, WriteFile("ip.csv", IpExport({false, 2}, {{0, {40}}}, ',', "\r\n", false)), 2).done);
  EXPECT_EQ(prompt.Messages().back(),
            "Файл ip.csv: в файле заданы не все времена окон ВП; приняты: Mdly 100 мс, TM3..TM20 40 мс");
}

// The other instruments' exports give their window times in a line of their own;
// without it the windows get the default times, and the user is told so.
TEST_F(InstrumentImport, WindowsWithoutTimesInTheFileAreNamedAsAssumed) {
  // The ABEM list 0, 0.1, 0.2 gives windows from 0 to 0.1 and from 0.1 to 0.3 s, with centres 0.05
  // and 0.2. Without times there is one window for each of the three IP columns, with centres
  // 0.15, 0.25 and 0.35 s.
  const std::string abemLine = "0\t5\t10\t15\t2.5\t100\t10\t8\t6\t1\t1\t1\n";
  const std::string tqipLine = "0 5 10 15 120 100 0.25 2 -3 12 36 30 20\n";
  const std::string assumed = ": the file does not give every IP window time; assumed: windows 100 ms "
                              "wide, the first from 100 ms";
  struct Case {
    const char* name;
    std::string bytes;
    arofcomplexM windows;
    bool told;
  } cases[] = {
      {"abem.txt", AbemFile("ip_windowseclist 0 0.1 0.2\n", abemLine), {{0.1, 0.05}, {0.2, 0.2}}, false},
      {"abem.txt", AbemFile("", abemLine), EvenWindows(3, 0.1, 0.1), true},
      {"ip.dat", Tqip("t=20,40,80", tqipLine), {{0.04, 0.04}, {0.08, 0.1}}, false},
      {"ip.dat", Tqip("t=", tqipLine), EvenWindows(3, 0.1, 0.1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 30));
    FileContext ctx = Context();
    const std::size_t shown = prompt.Messages().size();
    ASSERT_TRUE(OpenCommand(ctx, WriteFile(c.name, c.bytes), 2).done);
    ExpectWindows(model.IPWindows, c.windows);
    if (c.told) {
      ASSERT_EQ(prompt.Messages().size(), shown + 1);
      EXPECT_EQ(prompt.Messages().back(), std::string("File ") + c.name + assumed);
    } else {
      EXPECT_EQ(prompt.Messages().size(), shown);
    }
  }
}

// A line cut short is skipped and the user is told, once, with what else there is
// to say; a file whose lines are all short loads nothing and says why.
TEST_F(InstrumentImport, ShortLinesOfAnIpExportAreReported) {
  // The first two lines share their times and the third has others. Once the second is cut it no
  // longer counts, so the times stand one row against one and the first in the file are taken,
  // which is why the message says "rows: 1" for them.
  std::string file = IpExport({true, 20}, {{120, {40}}, {120, {40}}, {60, {40}}}, ',', "\r\n", true);
  // The second data line cut to six fields.
  const std::size_t second = file.find("\r\n2,") + 2;
  const std::size_t end = file.find("\r\n", second);
  file.replace(second, end - second, "2,Dipole-Dipole,5,10,15,20");
  FileContext ctx = Context();
  const FileCommandResult r = OpenCommand(ctx, WriteFile("ip.csv", file), 2);
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_EQ(model.Measurements.size(), 2u);
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_EQ(prompt.Messages()[0],
            "File ip.csv: the IP window times change along the file: the survey takes those of "
            "most rows (Mdly 120 ms, TM1..TM20 40 ms, rows: 1); the rows measured with other times "
            "(Mdly 60 ms, TM1..TM20 40 ms, rows: 1 from line 4) keep their total "
            "chargeability M without window values\n"
            "File ip.csv: 1 short line (fewer than 53 fields) skipped, the first is line 3");

  // Kept to show that a failed open leaves the rows of the survey already loaded as they were.
  const SurveyModel before = model;
  const FileCommandResult none = OpenCommand(
      ctx, WriteFile("cut.txt", std::string(kSyscalHeader) + "0 5 10 15 1 1\n5 10 15 20 1 1\n"), 2);
  EXPECT_FALSE(none.done);
  EXPECT_NE(none.message.find("cut.txt: 2 short lines (fewer than 12 fields) skipped, the first is line 2"),
            std::string::npos)
      << none.message;
  // The file names windows M1 to M3 without times, but as no row is loaded the remark on assumed
  // times would be idle; the message speaks of the short lines alone.
  EXPECT_EQ(none.message.find("window"), std::string::npos) << none.message;
  EXPECT_TRUE(testing::SameRows(model.Measurements, before.Measurements));
}

// Headers that name electrode positions but no measured value load the layout, and
// every column reader says so.
TEST_F(InstrumentImport, HeadersWithoutValueColumnsLoadTheLayoutWithANote) {
  // One file for each reader, with the value columns its note must name in brackets. The ABEM line
  // has twelve numbers under a header of five names, because a line with fewer would refuse the
  // file.
  struct Case {
    const char* name;
    std::string bytes;
    const char* columns;
  } cases[] = {
      {"lay.csv", "a,b,m,n,x,y,z,w\n0,5,10,15,1,1,1,1\n5,10,15,20,1,1,1,1\n", "(u, i)"},
      {"lay.txt", "Spa.1 Spa.2 Spa.3 Spa.4 X Y Z W\n0 5 10 15 1 1 1 1\n", "(Vp, In, M, M1..M20)"},
      {"abem.txt", "A(x)\tB(x)\tM(x)\tN(x)\tX\n0\t5\t10\t15\t1\t1\t1\t1\t1\t1\t1\t1\n",
       "(R(Ohm), IP(1)..IP(9))"},
      {"lay.q2d", "c1 c2 p1 p2\n0 5 10 15\n", "(res, ro_a, eta_a, ipi1..)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileContext ctx = Context();
    const std::size_t shown = prompt.Messages().size();
    const FileCommandResult r = OpenCommand(ctx, WriteFile(c.name, c.bytes), 2);
    ASSERT_TRUE(r.done) << r.message;
    EXPECT_FALSE(model.Measurements.empty());
    ASSERT_EQ(prompt.Messages().size(), shown + 1);
    EXPECT_EQ(prompt.Messages().back(),
              std::string("File ") + c.name + ": no value columns " + c.columns +
                  ": loaded the layout only");
  }
  // A header with values says nothing.
  FileContext ctx = Context();
  // The counterpart: u and i are value columns, so the same kind of file loads without a new
  // message.
  const std::size_t shown = prompt.Messages().size();
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("v.csv", "a,b,m,n,i,u,q,x\n0,5,10,15,1,2,0,0\n"), 2).done);
  EXPECT_EQ(prompt.Messages().size(), shown);
}

// The converter's failure has to come through the whole chain of .txt readers: no later reader may
// take the file, and the message must still name the missing positions.
TEST_F(InstrumentImport, ASyscalHeaderWithoutPositionsIsReported) {
  FileContext ctx = Context();
  const FileCommandResult r = OpenCommand(ctx, WriteFile("s.txt", "vp in m\n1 2 3 4 5 6 7 8\n"), 2);
  EXPECT_FALSE(r.done);
  EXPECT_NE(r.message.find("no electrode position"), std::string::npos) << r.message;
}

}  // namespace
}  // namespace tarv
