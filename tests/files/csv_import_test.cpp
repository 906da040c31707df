/*
 * Surveys saved as comma-separated tables are checked at two levels. The conversion to column text
 * is compared line by line, including how values are split and joined, without opening a survey.
 * Whole files are then written and opened through the file commands, and the model, the switch
 * mode and the messages shown to the user are compared. The prompt gathers messages over a whole
 * test, so tests that open several files note the count before an open and look at what was added.
 */
#include "files/csv_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "files_fixture.h"
#include "model/number_text.h"

namespace tarv {
namespace {

using testing::Column;
using testing::Field;
using CsvImport = testing::FilesTest;

// The first line of the converted text, which Body checks and cuts off so that the cases spell out
// their data lines alone.
constexpr const char* kHeader = "c1 c2 p1 p2 res current weight \r\n";

std::string Body(const std::string& csv) {
  const std::optional<std::string> text = ConvertCsvToColumnText(csv);
  if (!text) return "<none>";
  // An EXPECT, because the fatal ASSERT forms of GoogleTest work only in functions that return
  // void. After a mismatch the cut below still happens and the case fails on its text as well.
  EXPECT_EQ(text->rfind(kHeader, 0), 0u);
  return text->substr(std::strlen(kHeader));
}

// In a data line the resistance is the size of u / i, the current is i, and the weight is 1 - q
// but not below 0: i = 0.25, u = -0.5 and q = 0.1 give 2, 0.25 and 0.9. A position of 9999 or more
// in size becomes a star. An absent value is written as 1.23456789E+0008, the missing mark, while
// a current of zero puts a star in place of the resistance.
TEST(CsvConversion, LinesOfTheColumnText) {
  struct Case {
    const char* name;
    const char* csv;
    const char* text;
  } cases[] = {
      {"resistance, current, weight", "a,b,m,n,i,u,q,x\n0,5,10,15,0.25,-0.5,0.1,t\n",
       "0 5 10 15  2.00000000000000E+0000  2.50000000000000E-0001  9.00000000000000E-0001 \r\n"},
      {"remote positions", "a,b,m,n,i,u,q,x\n9999,-9999,10000,9998,1,1,0,t\n",
       "* * * 9998  1.00000000000000E+0000  1.00000000000000E+0000  1.00000000000000E+0000 \r\n"},
      {"weight not below 0", "a,b,m,n,i,u,q,x\n0,5,10,15,1,1,1.5,t\n",
       "0 5 10 15  1.00000000000000E+0000  1.00000000000000E+0000  0.00000000000000E+0000 \r\n"},
      {"capitals", "A,B,M,N,I,U,Q,X\n0,5,10,15,1,2,0,t\n",
       "0 5 10 15  2.00000000000000E+0000  1.00000000000000E+0000  1.00000000000000E+0000 \r\n"},
      {"fractional positions read back exactly",
       "a,b,m,n,i,u,q,x\n1.25,0.05,-2.5,0.001234,1,1,0,t\n",
       "1.25 0.05 -2.5 0.001234  1.00000000000000E+0000  1.00000000000000E+0000  "
       "1.00000000000000E+0000 \r\n"},
      {"seven values are skipped, eight taken",
       "a,b,m,n,i,u,q\n0,5,10,15,1,1,0\n0,5,10,15,1,1,0,0\n",
       "0 5 10 15  1.00000000000000E+0000  1.00000000000000E+0000  1.00000000000000E+0000 \r\n"},
      {"semicolons and decimal commas", "a;b;m;n;i;u;q;x\n0;5;10,5;15;0,25;-0,5;0,1;t\n",
       "0 5 10.5 15  2.00000000000000E+0000  2.50000000000000E-0001  9.00000000000000E-0001 \r\n"},
      {"comma and blank", "a, b, m, n, i, u, q, x\n0, 5, 10, 15, 1, 2, 0, t\n",
       "0 5 10 15  2.00000000000000E+0000  1.00000000000000E+0000  1.00000000000000E+0000 \r\n"},
      {"an empty field is an absent value in its own column",
       "a,b,m,n,i,u,q,x,y\n1,2,3,4,,1.0,0.1,7,8\n",
       "1 2 3 4  1.23456789000000E+0008  1.23456789000000E+0008  9.00000000000000E-0001 \r\n"},
      {"an empty field under a tab header", "a\tb\tm\tn\ti\tu\tq\tx\n0\t5\t10\t15\t2\t\t0.5\t1\n",
       "0 5 10 15  1.23456789000000E+0008  2.00000000000000E+0000  5.00000000000000E-0001 \r\n"},
      {"a line shorter than the header is skipped",
       "a,b,m,n,i,u,q,x,y\n0,5,10,15,1,2,0.5,9\n0,5,10,15,1,2,0.5,9,9\n",
       "0 5 10 15  2.00000000000000E+0000  1.00000000000000E+0000  5.00000000000000E-0001 \r\n"},
      {"a text of several words is one field",
       "a,b,m,n,x,i,u,q\n0,5,10,15,line three west,1,2,0.5\n",
       "0 5 10 15  2.00000000000000E+0000  1.00000000000000E+0000  5.00000000000000E-0001 \r\n"},
      {"zero current: no resistance", "a,b,m,n,i,u,q,x\n0,5,10,15,0,2,0,t\n",
       "0 5 10 15 *  0.00000000000000E+0000  1.00000000000000E+0000 \r\n"},
      {"no voltage column: no resistance", "a,b,m,n,i,q,x,y\n0,5,10,15,1,0,t,9\n",
       "0 5 10 15  1.23456789000000E+0008  1.00000000000000E+0000  1.00000000000000E+0000 \r\n"},
      {"unreadable quality: no weight", "a,b,m,n,i,u,q,x\n0,5,10,15,1,2,bad,9\n",
       "0 5 10 15  2.00000000000000E+0000  1.00000000000000E+0000  1.23456789000000E+0008 \r\n"},
      {"a tab-separated header", "a\tb\tm\tn\ti\tu\tq\tx\n0,5,10,15,0.25,-0.5,0.1,t\n",
       "0 5 10 15  2.00000000000000E+0000  2.50000000000000E-0001  9.00000000000000E-0001 \r\n"},
      {"a name with blanks is one column", "a,b,cole m,m,n,i,u,q\n0,5,7,10,15,0.25,-0.5,0.1\n",
       "0 5 10 15  2.00000000000000E+0000  2.50000000000000E-0001  9.00000000000000E-0001 \r\n"},
  };
  // Names are matched as whole fields, in capitals or not: cole m is a column of its own and does
  // not serve as m.
  for (const Case& c : cases) EXPECT_EQ(Body(c.csv), c.text) << c.name;
  EXPECT_EQ(Body("x,y,z\n1,2,3\n"), "<none>");
  EXPECT_EQ(Body(""), "<none>");
  // Every position column is needed: "m" alone may well be a chargeability.
  EXPECT_EQ(Body("x,m,i,u,q,y,z,w\n1,2,3,4,5,6,7,8\n"), "<none>");
  EXPECT_EQ(Body("a,b,m,i,u,q,x,y\n0,5,10,1,2,0,0,0\n"), "<none>");
}

// The joining of text fields as the format describes it: while two neighbouring words
// are both no numbers, the separator right after the first becomes "-" and the line
// is split again.
arofdoubleM JoinedLiterally(std::string line) {
  // Blanks, tabs and commas count alike as separators here, so commas are turned into blanks
  // first.
  for (char& c : line) {
    if (c == ',') c = ' ';
  }
  struct Token {
    std::size_t begin, end;
  };
  // Splits at blanks and tabs and keeps the places of the words instead of their text, since the
  // joining below writes into the line. Two or more blanks at the end give a last word of no
  // length, as in "5  ", whereas a single one does not. An empty line gives no words.
  auto scan = [](const std::string& s) {
    std::vector<Token> tokens;
    const std::size_t n = s.size();
    if (n == 0) return tokens;
    std::size_t p = 0;
    for (;;) {
      while (p < n && (s[p] == ' ' || s[p] == '\t')) ++p;
      const std::size_t b = p;
      while (p < n && s[p] != ' ' && s[p] != '\t') ++p;
      tokens.push_back({b, p});
      if (p + 1 >= n) return tokens;
    }
  };
  // Reads the current state of the line through the reference, so it must be used with words from
  // the latest scan.
  auto number = [&](const Token& t) {
    double v;
    return ParseNumber(std::string_view(line).substr(t.begin, t.end - t.begin), v);
  };
  for (;;) {
    // The split is repeated after each joining because the words and their places have changed.
    const std::vector<Token> t = scan(line);
    std::size_t i = 0;
    while (i + 1 < t.size() && (number(t[i]) || number(t[i + 1]))) ++i;
    // No two neighbours are both text any more, so the words are final. Each one that is no number
    // stands as a missing value, which keeps later values in their columns: 1 a b 2 gives 1,
    // missing, 2.
    if (i + 1 >= t.size()) {
      arofdoubleM values;
      for (const Token& k : t) {
        double v;
        values.push_back(ParseNumber(std::string_view(line).substr(k.begin, k.end - k.begin), v)
                             ? v
                             : MissingValue);
      }
      return values;
    }
    // There is a word after this one, so the place just past its end is a separator inside the
    // line. Each pass uses up one separator, which is why the loop comes to an end.
    line[t[i].end] = '-';
  }
}

TEST(CsvConversion, JoiningTextFieldsMatchesTheRepeatedSplit) {
  const char* lines[] = {
      "1,2,3",   "a b c",   "1 a b 2 c d e 3",
      "x  y",    "x   ",    "5  ",
      "   ",     "",        "a,,b",
      "1e, 5",   "e 5",     "a\t\tb\t1",
      "1 2 x  ", "+ - . 3", ",,,",
      "word",    "1,5 2,5", "0,5,10,15,line 3 west,1,2,0.5",
      " a b",
  };
  // Used again for each line, so values left over from the line before would show up in the
  // comparison.
  arofdoubleM values;
  for (const char* l : lines) {
    CsvLineValues(l, values);
    const arofdoubleM expected = JoinedLiterally(l);
    EXPECT_TRUE(testing::SameBits(values, expected)) << '"' << l << '"';
  }
}

// The test starts in another mode to make the change to the universal mode visible. The 9999 in
// the second row is an absent electrode and must not appear among the positions.
TEST_F(CsvImport, LoadsInTheUniversalModeWithItsLists) {
  SetMode(kSwitchRudMn);
  const auto file = WriteFile("data.csv",
                              "a,b,m,n,i,u,q,x\r\n"
                              "1.25,2.5,3.75,5,0.1,0.4,0.1,t\r\n"
                              "9999,0,1.25,2.5,0.1,0.7,0.01,t\r\n");
  FileContext ctx = Context();
  const FileCommandResult r = OpenDataFile(ctx, file, 5);
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_EQ(controls.switchMode.Mode(), kSwitchUniversal);
  EXPECT_EQ(controls.switchMode.Tables().CurrentList,
            SwitchModeTablesFor(kSwitchUniversal).CurrentList);
  // The result carries the tables of the new mode along with the change already made in the
  // controls.
  ASSERT_TRUE(r.switchModeSetup.has_value());
  EXPECT_EQ(r.switchModeSetup->tables.mode, kSwitchUniversal);
  // Both rows give a current of 0.1, but this cell holds an index into the list of currents, not
  // the value read.
  EXPECT_EQ(Column(model.Measurements, col::Current), (std::vector<double>{0, 0}))
      << "the universal mode's default current";
  EXPECT_EQ(Field(model.Electrodes, &elecrec::x), (std::vector<double>{0, 1.25, 2.5, 3.75, 5}));
  EXPECT_EQ(Field(model.Electrodes, &elecrec::label), (std::vector<double>{1, 2, 3, 4, 5}));
  EXPECT_EQ(controls.caption, "TarvProtocol - data.csv");
  EXPECT_EQ(controls.surveyType, 0);
  EXPECT_TRUE(std::filesystem::exists(settings.workFolder / "tmp.tmp"));
  // The weights are 1 - 0.1 and 1 - 0.01. Comparing their sum makes the order of the two loaded
  // rows irrelevant.
  EXPECT_NEAR(model.Measurements[0][col::Weight] + model.Measurements[1][col::Weight], 0.99 + 0.9,
              1e-12);
}

// Opening such a table changes the mode when it succeeds. A refusal has to come before that step,
// so the mode and the caption are checked along with the message, which is shown once and is the
// same text as in the result.
TEST_F(CsvImport, NoPositionColumnsChangesNothing) {
  SetMode(kSwitchRudMn);
  const auto file = WriteFile("data.csv", "x,y\n1,2\n");
  FileContext ctx = Context();
  const FileCommandResult r = OpenDataFile(ctx, file, 5);
  EXPECT_FALSE(r.done);
  EXPECT_NE(r.message.find("a, b, m, n"), std::string::npos) << r.message;
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{r.message});
  EXPECT_EQ(controls.switchMode.Mode(), kSwitchRudMn) << "the mode is not changed either";
  EXPECT_EQ(controls.caption, "");
}

// A table that is neither a comma-separated survey nor a Syscal export: the message
// names the columns expected and those found, and the open survey stays.
TEST_F(CsvImport, OtherTablesAreRefusedNamingTheirColumns) {
  // An open survey to lose: the refused file must leave its rows and electrodes as they are.
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 res\n0 5 10 15 2.5\n").loaded());
  const SurveyModel before = model;
  // The table has Spa.1 and Spa.2 but neither Spa.3 nor Spa.4, so it meets neither set of position
  // columns. Its first column has no name.
  const auto file = WriteFile("other.csv",
                              ",El-array,Spa.1,Spa.2,Rho ,Dev., M ,Vp ,In\n"
                              "1,Pole-Pole,0,0.5,12.5,0.3,4.2,250,-100\n");
  FileContext ctx = Context();
  const FileCommandResult r = OpenCommand(ctx, file, 2);
  EXPECT_FALSE(r.done);
  // The names found are listed without the blanks around them, and the column without a name is
  // left out of the list.
  EXPECT_EQ(r.message,
            "Cannot read file other.csv: line 1: expected the columns a, b, m, n (or Spa.1, "
            "Spa.2, Spa.3, Spa.4), found: El-array, Spa.1, Spa.2, Rho, Dev., M, Vp, In");
  EXPECT_TRUE(testing::SameRows(model.Measurements, before.Measurements));
  EXPECT_TRUE(model.Electrodes == before.Electrodes);
}

// A line with fewer fields than the header is skipped as short, and the user is
// told how many and where the first was; when no line is left, the refusal says why.
TEST_F(CsvImport, ShortLinesAreReported) {
  FileContext ctx = Context();
  const std::string file =
      "a,b,m,n,i,u,q,x,y\r\n"
      "0,5,10,15,1,2,0,7,8\r\n"
      "5,10,15,20,1,2,0,7\r\n"  // the field under y is missing
      "\r\n"
      "10,15,20,25,1,2,0,7,8\r\n"
      "15,20\r\n";
  const FileCommandResult r = OpenCommand(ctx, WriteFile("s.csv", file), 2);
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_EQ(model.Measurements.size(), 2u);
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_EQ(prompt.Messages()[0],
            "File s.csv: 2 short lines (fewer than 9 fields) skipped, the first is line 3");

  // With its one data line skipped the file has nothing to load, so the note about the short line
  // becomes part of the refusal. The wording changes to the singular for one line.
  const FileCommandResult none =
      OpenCommand(ctx, WriteFile("t.csv", "a,b,m,n,i,u,q,x,y\n0,5,10,15,1,2,0\n"), 2);
  EXPECT_FALSE(none.done);
  EXPECT_NE(none.message.find("1 short line (fewer than 9 fields) skipped, the first is line 2"),
            std::string::npos)
      << none.message;
  EXPECT_EQ(model.Measurements.size(), 2u) << "the open survey stays";
}

// Every reader that takes a position of some size for a remote electrode keeps the
// rule and says, once, how many positions it took so and the file line of the
// first; a file without such a position says nothing. The survey opens all the same.
TEST_F(CsvImport, PositionsReadAsAbsentAreSaid) {
  // A dipole-dipole line 5 m apart from x = 9950: its last rows reach 9999 and beyond.
  std::string csv = "a,b,m,n,i,u,q,t\r\n";
  for (int k = 0; k < 12; ++k) {
    const int x = 9950 + 5 * k;
    csv += std::to_string(x) + "," + std::to_string(x + 5) + "," + std::to_string(x + 10) + "," +
           std::to_string(x + 15) + ",1,2,0,t\r\n";
  }
  // The limit depends on the kind of table: 9999 where the columns are a, b, m, n and 99999 where
  // they are Spa.1 to Spa.4. It applies to the size, so -99999 and -100000 count, while -9998 and
  // 99998.5 are ordinary positions. The number said is of positions, not of rows.
  struct Case {
    const char* file;
    std::string bytes;
    std::size_t rows;
    const char* said;  // empty: nothing
  } cases[] = {
      {"line.csv", csv, 12,
       "File line.csv: 14 electrode positions of 9999 or more in size read as absent (remote) electrodes, "
       "the first in line 9"},
      {"below.csv", "a,b,m,n,i,u,q,t\n9995,9996,9997,9998,1,2,0,t\n-9998,0,5,10,1,2,0,t\n", 2, ""},
      {"minus.csv", "a,b,m,n,i,u,q,t\n0,5,10,15,1,2,0,t\n-9999,0,5,10,1,2,0,t\n", 2,
       "File minus.csv: 1 electrode position of 9999 or more in size read as absent (remote) electrodes, "
       "the first in line 3"},
      {"syscal.txt", "Spa.1 Spa.2 Spa.3 Spa.4 Vp In M Dev. Sp\n"
                     "0 5 10 15 250 -100 7 2 12\n"
                     "99999 5 10 15 250 -100 7 2 12\n"
                     "-99999 5 10 -100000 250 -100 7 2 12\n",
       3,
       "File syscal.txt: 3 electrode positions of 99999 or more in size read as absent (remote) electrodes, "
       "the first in line 3"},
      {"near.txt", "Spa.1 Spa.2 Spa.3 Spa.4 Vp In M Dev. Sp\n99998 99998.5 10 15 250 -100 7 2 12\n",
       1, ""},
      {"export.csv", ",El-array,Spa.1,Spa.2,Spa.3,Spa.4,Rho,Dev.,M,Vp,In\r\n"
                     "1,Pole-Dipole,99999,0,5,10,12.5,0.3,4.2,250,-100\r\n",
       1,
       "File export.csv: 1 electrode position of 99999 or more in size read as absent (remote) electrodes, "
       "the first in line 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    FileContext ctx = Context();
    // Messages of earlier cases are still in the prompt, so the new ones are found by comparing
    // with this count.
    const std::size_t shown = prompt.Messages().size();
    const FileCommandResult r = OpenCommand(ctx, WriteFile(c.file, c.bytes), 2);
    ASSERT_TRUE(r.done) << r.message;
    // Rows with absent electrodes are kept. Even the last two rows of line.csv, in which none of
    // the four positions is left, count among the twelve.
    EXPECT_EQ(model.Measurements.size(), c.rows);
    if (*c.said == '\0') {
      EXPECT_EQ(prompt.Messages().size(), shown) << ::testing::PrintToString(prompt.Messages());
      continue;
    }
    ASSERT_EQ(prompt.Messages().size(), shown + 1);
    EXPECT_EQ(prompt.Messages().back(), c.said);
  }
  // Read into the line: rows 8 on lose an electrode to the rule, the others keep four.
  FileContext ctx = Context();
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("line.csv", csv), 2).done);
  std::size_t withFour = 0;
  for (const MeasurementRow& row : model.Measurements) {
    // An absent electrode has the index -1, so the condition holds for rows with four real ones
    // and adds 1 for each. These are k = 0 to 6, the rows ending at 9995 or before.
    withFour += row.Int(col::A) >= 0 && row.Int(col::B) >= 0 && row.Int(col::M) >= 0 && row.Int(col::N) >= 0;
  }
  EXPECT_EQ(withFour, 7u);

  // The Russian text says the same.
  SetMessageLanguage(kLanguageRussian);
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("line.csv", csv), 2).done);
  EXPECT_EQ(prompt.Messages().back(),
            "Файл line.csv: положения электродов, по модулю не меньше 9999, прочитаны как отсутствующие "
            "(удалённые) электроды: 14, первое из них - в строке 9");
}

// A sequence of a, b, m, n without values loads as the layout and its rows, with
// one message that says so (and what was skipped); a file of which nothing loads
// says why, and never that something loaded.
TEST_F(CsvImport, ASequenceOfPositionsLoadsItsLayoutWithOneMessage) {
  // Six rows, each one position further along: 1 2 3 4 up to 6 7 8 9, which makes nine electrodes
  // in all.
  std::string lines;
  for (int r = 0; r < 6; ++r) {
    const int a = r + 1;
    lines += std::to_string(a) + "," + std::to_string(a + 1) + "," + std::to_string(a + 2) + "," +
             std::to_string(a + 3) + "\n";
  }
  const std::string note = "File seq.csv: no value columns (u, i): loaded the layout only";
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t rows;
    std::string message;
  } cases[] = {
      {"LF", "a,b,m,n\n" + lines, 6, note},
      {"CR LF and a byte-order mark", "\xEF\xBB\xBF" "a,b,m,n\n" + lines, 6, note},
      {"tabs", "a\tb\tm\tn\n1\t2\t3\t4\n2\t3\t4\t5\n", 2, note},
      {"a short line", "A,B,M,N\n" + lines + "7,8,9\n", 6,
       note + "\nFile seq.csv: 1 short line (fewer than 4 fields) skipped, the first is line 8"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case is written with plain line feeds like the others and turned into CR LF here, which
    // is why the loop takes the cases by a reference it may change.
    if (std::string(c.name).starts_with("CR")) {
      std::string crlf;
      for (char ch : c.bytes) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
      c.bytes = crlf;
    }
    FileContext ctx = Context();
    const std::size_t shown = prompt.Messages().size();
    const FileCommandResult r = OpenCommand(ctx, WriteFile("seq.csv", c.bytes), 2);
    ASSERT_TRUE(r.done) << r.message;
    EXPECT_EQ(model.Measurements.size(), c.rows);
    // One message per open, even when there are two things to say.
    ASSERT_EQ(prompt.Messages().size(), shown + 1);
    EXPECT_EQ(prompt.Messages().back(), c.message);
  }
  EXPECT_EQ(Field(model.Electrodes, &elecrec::x), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

  const std::size_t shown = prompt.Messages().size();
  FileContext ctx = Context();
  // Both data lines lack the field under n. With no row left there is no layout either, so the
  // note about a loaded layout must not appear.
  const FileCommandResult none = OpenCommand(ctx, WriteFile("cut.csv", "a,b,m,n\n1,2,3\n2,3,4\n"), 2);
  EXPECT_FALSE(none.done);
  EXPECT_EQ(none.message,
            "Cannot read file cut.csv: the file holds no data to load\n"
            "File cut.csv: 2 short lines (fewer than 4 fields) skipped, the first is line 2");
  // Shown once, as the failure it is.
  ASSERT_EQ(prompt.Messages().size(), shown + 1);
  EXPECT_EQ(prompt.Messages().back(), none.message);
  // Six rows are those of the last sequence opened above.
  EXPECT_EQ(model.Measurements.size(), 6u) << "the open survey stays";
}

// A Syscal export saved as comma-separated text: the header names Spa.1 .. Spa.4
// among dozens of columns, some with blanks in their names, and the open hands the
// file to the Syscal reader. The header's first column has no name and holds the
// measurement number; "Cole M" is no chargeability.
TEST_F(CsvImport, ASyscalExportOpensWithItsElectrodes) {
  // Rho, M and others carry a blank at the end of their names, and Cole M stands before the real
  // M, so a loose match on the letter would pick up the wrong column.
  const std::string header =
      ",El-array,Spa.1,Spa.2,Spa.3,Spa.4,Rho ,Dev.,Cole M, M ,Sp ,Vp ,In ,M1 ,M2 ,Date\r\n";
  // The date holds a blank between day and time, so splitting at blanks would give more fields
  // than the header has.
  const std::string rows =
      "1,Dipole-Dipole,0,0.5,0.75,1.25,12.5,0.3,9.9,4.2,-1.5,250,-100,4.5,3.9,"
      "12/05/2024 10:30:00\r\n"
      "2,Dipole-Dipole,0.5,0.75,1.25,1.5,11.0,0.5,8.8,3.3,2.0,125,25,3.5,2.9,"
      "12/05/2024 10:31:00\r\n";
  // The header alone gets tabs; the rows keep their commas. The two separators are therefore mixed
  // in that case.
  std::string tabs = header;
  std::replace(tabs.begin(), tabs.end(), ',', '\t');
  // Rows that leave the first column empty too.
  std::string unnumbered = rows;
  // Takes away the digit but leaves the comma after it. The row begins with an empty field and the
  // other values stay under their names.
  unnumbered.replace(unnumbered.find("1,Dipole"), 1, "");
  unnumbered.replace(unnumbered.find("2,Dipole"), 1, "");
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"comma-separated header", header + rows},
      {"tab-separated header", tabs + rows},
      {"rows without a number", header + unnumbered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The open switches to the universal mode, so the starting mode is set again for each case;
    // otherwise the check after the first one would prove nothing.
    SetMode(kSwitchRudMn);
    FileContext ctx = Context();
    const FileCommandResult r = OpenCommand(ctx, WriteFile("syscal.csv", c.bytes), 5);
    ASSERT_TRUE(r.done) << r.message;
    EXPECT_EQ(controls.switchMode.Mode(), kSwitchUniversal);
    EXPECT_EQ(Field(model.Electrodes, &elecrec::x),
              (std::vector<double>{0, 0.5, 0.75, 1.25, 1.5}));
    ASSERT_EQ(model.Measurements.size(), 2u);
    // Taken together per row so that sorting keeps the values of a measurement side by side.
    // Sorting by U/I puts 250 / 100 = 2.5 before 125 / 25 = 5, whatever order the rows were loaded
    // in.
    std::vector<std::array<double, 4>> values;  // U/I, chargeability, windows 1 and 2
    for (const MeasurementRow& row : model.Measurements) {
      values.push_back({row[col::UI], row[col::Eta], row[col::IPWindow(1)], row[col::IPWindow(2)]});
    }
    std::sort(values.begin(), values.end());
    // M is in mV/V like its windows: both become percent.
    EXPECT_EQ(values[0], (std::array<double, 4>{2.5, 0.42, 0.45, 0.39}));
    // 3.3, 3.5 and 2.9 in mV/V are divided by 10. The 8.8 under Cole M would have given 0.88 in
    // place of 0.33.
    EXPECT_EQ(values[1], (std::array<double, 4>{5, 0.33, 0.35, 0.29}));
  }
}

}  // namespace
}  // namespace tarv
