// A data row that a reader cannot take, in every reader of the open command, the
// project menu and the relief import: a row cut short, one with a field more, a
// field that is no number, a row after the section that ends the data. Each is
// refused with its line and the reason, in both languages, and the open survey stays
// as it was; the lines the formats hold as no data (comments, headers, blank lines,
// trailers, the fields a format passes over) still open as they did.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/file_context.h"
#include "files/project_file.h"
#include "files/relief_file.h"
#include "files_fixture.h"
#include "support/language_guard.h"

namespace tarv {
namespace {

using DataRows = testing::FilesTest;

std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// A reader's file with one line replaced (`insert` false) or put before line
// `line` (1-based), and what the reader says of it after "Cannot read file
// <name>: line <line>: "; an empty `reason` for a file that opens as the reader's
// own file does.
struct Variant {
  const char* name;
  int line;
  bool insert;
  std::string text;
  std::string reason;
};

// One way into a reader: the file it takes, its switch mode and open-dialog filter
// (0: the relief import, -1: the project menu's "Add to project" and "Second set").
struct Reader {
  const char* name;
  const char* file;
  int mode;
  int filter;
  std::vector<std::string> lines;
  std::vector<Variant> variants;
};

std::string Fewer(int fields, int columns) {
  return "the line holds " + std::to_string(fields) + " fields, fewer than the " + std::to_string(columns) +
         " columns of the header line: its values cannot be matched to the columns";
}
std::string More(int fields, int words) {
  return "the line holds " + std::to_string(fields) + " fields, more than the " + std::to_string(words) +
         " words of the header line: its values cannot be matched to the columns";
}
std::string Numbers(int n, const std::string& expected, const std::string& what) {
  return "the line holds " + std::to_string(n) + (n == 1 ? " number" : " numbers") + " where " + expected +
         (expected == "1" ? " is" : " are") + " expected (" + what + ")";
}
std::string Beyond(int count, int line) {
  return "the line holds one record more than the " + std::to_string(count) + " records the file declares on line " +
         std::to_string(line);
}

std::vector<std::string> ProjectLines() {
  SurveyModel m = testing::LineSurvey(4, 5);
  m.Measurements = {testing::Quad(0, 1, 2, 3), testing::Quad(1, 0, 3, 2)};
  m.Measurements[0][col::UI] = 2.5;
  std::vector<std::string> lines;
  const std::string text = FormatProjectFile(m, {kSwitchUniversal, 0, 0});
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::vector<Reader> Readers() {
  const std::string ip2Row = "5 10 15 20 -2 1 3 -0.1 -0.06";
  const std::string abemRow = "5\t10\t15\t20\t2.5\t100\t1\t1\t1\t1\t1\t1";
  const std::string tqipRow = "5 10 15 20 1 1 1 1 1 1 1 1 1";
  const std::vector<std::string> project = ProjectLines();
  // Header, 4 electrodes, 1 profile of two lines, the row count on line 10, rows 11-12.
  const std::string projectRow = project[10];
  return {
      {"2-D IP",
       "ip.ip2",
       kSwitchUniversal,
       2,
       {"times 0.2 0.6 ", "C1  C2  P1  P2  res weight eta_a wm1 wm2 ", "0 5 10 15 -2 1 3 -0.1 -0.06 ", ip2Row,
        "10 15 20 25 -2 1 3 * * ", "topo^", "0 100", "25 101.5"},
       {{"short row", 4, false, "5 10 15 20 -2 1 3 -0.1", Fewer(8, 9)},
        {"extra field", 4, false, ip2Row + " 7", More(10, 9)},
        {"bad number", 4, false, "5 10 15 20 -2 1 3 -0,1x -0.06",
         "the field under the header's word \"wm1\" is no number: \"-0,1x\""},
        {"row after the topography", 9, true, ip2Row,
         "the line holds 9 fields after the topography section, whose lines are relief points of two numbers (x and "
         "elevation): the measurement rows stand before that section"},
        {"relief point of three numbers", 8, false, "25 101.5 3",
         "the line holds 3 fields after the topography section, whose lines are relief points of two numbers (x and "
         "elevation): the measurement rows stand before that section"},
        {"a comment among the rows", 4, true, "# second cable", ""},
        {"blank fields at a line's end", 4, false, ip2Row + "  \t", ""},
        {"a text line in the relief", 7, true, "x z", ""}}},
      {"Res2dInv",
       "dd.dat",
       kSwitchUniversal,
       2,
       {"dipole-dipole", "1.0", "3", "3", "0", "0", "0 1 1 100", "1 1 1 110", "2 1 1 120", "0", "0", "0", "0"},
       {{"short row", 8, false, "1 1 110", "the data line lacks a number its array type needs"},
        {"row of two numbers", 8, false, "1 1", "the data line lacks a number its array type needs"},
        {"bad number", 8, false, "1 1 l 110", "a number is expected: l"},
        {"row after the declared points", 10, true, "3 1 1 130", Beyond(3, 4)},
        {"row after the declared points, commas", 10, true, "3,1,1,130", Beyond(3, 4)},
        {"an error estimate after the value", 8, false, "1 1 1 110 2.5", ""},
        {"a text among the points", 8, true, "Error estimate", ""},
        {"trailer of zeros", 10, false, "0,0,0,0,0", ""},
        {"trailer of zeros on one line", 10, false, "0 0 0 0", ""}}},
      {"Res2dInv relief",
       "relief.dat",
       kSwitchUniversal,
       2,
       {"dipole-dipole", "1.0", "3", "3", "0", "0", "0 1 1 100", "1 1 1 110", "2 1 1 120", "2", "2", "0 100",
        "5 101", "0", "0", "0"},
       {{"relief point beyond its count", 14, true, "2 102", Beyond(2, 11)},
        {"bad number in a relief point", 13, false, "5 1O1", "a number is expected: 1O1"},
        {"relief point cut short", 13, false, "5", "a relief line needs two numbers"},
        {"a relief point's third number", 13, false, "5 101 0", ""}}},
      {"ABEM",
       "abem.txt",
       kSwitchUniversal,
       2,
       {"A(x)\tB(x)\tM(x)\tN(x)\tR(Ohm)\tI(mA)\tIP(1)\tIP(2)\tIP(3)\tVar(%)\tX\tY",
        "0\t5\t10\t15\t2.5\t100\t1\t1\t1\t1\t1\t1", abemRow},
       {{"short row", 3, false, "5\t10\t15\t20\t2.5\t100\t1\t1\t1\t1\t1",
         Numbers(11, "at least 12", "the electrodes' places and the values of a measurement")},
        {"a line after the data without a number", 4, true, "End of data", ""}}},
      {"IP time windows",
       "tqip.dat",
       kSwitchUniversal,
       2,
       {"Data TQIP", "t=20 40", "c1 c2 p1 p2 res vp i sd sp mx ip1 ip2 ip3", "0 5 10 15 1 1 1 1 1 1 1 1 1", tqipRow},
       {{"short row", 5, false, "5 10 15 20 1 1 1 1 1 1 1",
         Numbers(11, "at least 12", "the electrodes' places and the values of a measurement")}}},
      {"RUD protocol",
       "protocol.txt",
       kSwitchRudMn,
       3,
       {"255 5 6 7 ", "1 2 3 4 ", "2 3 4 5 "},
       {{"short row", 2, false, "1 2 3", Numbers(3, "4", "the electrode numbers A B M N")},
        {"extra field", 2, false, "1 2 3 4 5", Numbers(5, "4", "the electrode numbers A B M N")},
        {"bad number", 2, false, "1 2 x3 4", Numbers(3, "4", "the electrode numbers A B M N")},
        {"a heading", 1, true, "Protocol of line 3", ""},
        {"four numbers and a word", 2, false, "1 2 3 4 ok", ""}}},
      {"ZUDe64 protocol",
       "protocol.swi",
       kSwitchZude64,
       2,
       {"# X Y Z", "1 0.00 0.00 0.00", "2 5.00 0.00 0.00", "3 10.00 0.00 0.00", "4 15.00 0.00 0.00", "# A B M N",
        "1 1 2 3 4", "2 2 1 4 3"},
       {{"short electrode line", 3, false, "2", Numbers(1, "at least 2", "the electrode's number and its x")},
        {"bad number in an electrode line", 3, false, "2 5,0x 0.00 0.00", "a number is expected: 5,0x"},
        {"short row", 8, false, "2 2 1 4", Numbers(4, "at least 5", "the row's number and the electrode numbers A B M N")},
        {"bad number", 8, false, "2 2 x 4 3", "a number is expected: x"},
        {"a comment", 6, true, "# more", ""}}},
      {"project", "survey.qkp", kSwitchUniversal, 1, project,
       {{"row after the counted rows", 13, true, projectRow, Beyond(2, 10)},
        {"a blank line after the rows", 13, true, "", ""}}},
      {"Add to project, Second set", "added.qkp", kSwitchUniversal, -1, project,
       {{"row after the counted rows", 13, true, projectRow, Beyond(2, 10)}}},
      {"relief", "relief.txt", kSwitchUniversal, 0, {"x z", "0 100", "5 101", "10, 102 and a word", "15 103"},
       {{"short row", 3, false, "5", Numbers(1, "2", "the x and elevation of a relief point")},
        {"extra field", 3, false, "5 101 0.5", Numbers(3, "2", "the x and elevation of a relief point")}}},
  };
}

std::string WithVariant(const Reader& r, const Variant& v) {
  std::vector<std::string> lines = r.lines;
  const auto at = lines.begin() + (v.line - 1);
  if (v.insert) {
    lines.insert(at, v.text);
  } else {
    *at = v.text;
  }
  return Lines(lines);
}

class DataRowsOpen : public DataRows {
 protected:
  // Reads `bytes` as `reader`'s file into the open survey; the message shown when it
  // is refused, none when it loads.
  std::optional<std::string> Read(const Reader& reader, const std::string& bytes) {
    const std::filesystem::path file = WriteFile(reader.file, bytes);
    prompt = ScriptedPrompt();
    if (reader.filter == 0) {
      std::vector<ReliefPoint> points;
      const Status s = ReadReliefFile(file, model.Electrodes.size(), points);
      if (s) return std::nullopt;
      return s.message();
    }
    if (reader.filter < 0) {
      prompt.AnswerInput("0");
      const FileCommandResult added = AddProjectFile(file, model, controls, prompt, settings);
      const FileCommandResult second = LoadSecondSet(file, model, prompt);
      EXPECT_EQ(added.done, second.done);
      EXPECT_EQ(added.message, second.message);
      if (added.done) return std::nullopt;
      return added.message;
    }
    FileContext ctx = Context();
    const FileCommandResult r = OpenCommand(ctx, file, reader.filter);
    if (r.done) return std::nullopt;
    EXPECT_EQ(prompt.Messages().size(), 1u) << ::testing::PrintToString(prompt.Messages());
    return r.message;
  }

  // Opens the reader's own file; the survey then open.
  void OpenOwn(const Reader& reader) {
    SetMode(reader.mode);
    model = SurveyModel();
    const std::optional<std::string> refused = Read(reader, Lines(reader.lines));
    ASSERT_FALSE(refused) << *refused;
    if (reader.filter <= 0) {
      model = testing::LineSurvey(4, 5);
      model.Measurements = {testing::Quad(0, 1, 2, 3)};
    }
  }
};

TEST_F(DataRowsOpen, ARowAReaderCannotTakeIsRefusedNamingItsLineAndTheSurveyStays) {
  for (const Reader& reader : Readers()) {
    SCOPED_TRACE(reader.name);
    OpenOwn(reader);
    const SurveyModel open = model;
    for (const Variant& v : reader.variants) {
      if (v.reason.empty()) continue;
      SCOPED_TRACE(v.name);
      const std::string bytes = WithVariant(reader, v);
      const std::optional<std::string> said = Read(reader, bytes);
      if (!said) {
        ADD_FAILURE() << "read without a word";
        continue;
      }
      EXPECT_EQ(*said, "Cannot read file " + std::string(reader.file) + ": line " + std::to_string(v.line) + ": " +
                           v.reason);
      EXPECT_TRUE(testing::SameRows(model.Measurements, open.Measurements));
      EXPECT_EQ(testing::Field(model.Electrodes, &elecrec::x), testing::Field(open.Electrodes, &elecrec::x));
      EXPECT_EQ(model.IPWindows.size(), open.IPWindows.size());
      // The Russian window says the same of the same line.
      testing::MessageLanguageScope russian(kLanguageRussian);
      const std::optional<std::string> ru = Read(reader, bytes);
      ASSERT_TRUE(ru);
      EXPECT_EQ(ru->rfind("Не удалось прочитать файл " + std::string(reader.file) + ": строка " +
                              std::to_string(v.line) + ": ",
                          0),
                0u)
          << *ru;
      EXPECT_EQ(ru->find(v.reason.substr(0, 12)), std::string::npos) << *ru;
    }
  }
}

// What a format holds as no data, or a field it passes over, opens as the file
// without it does: the same rows.
TEST_F(DataRowsOpen, LinesTheFormatsHoldAsNoDataOpenAsBefore) {
  for (const Reader& reader : Readers()) {
    SCOPED_TRACE(reader.name);
    if (reader.filter <= 0) continue;  // those readers add to the survey open
    OpenOwn(reader);
    const SurveyModel own = model;
    for (const Variant& v : reader.variants) {
      if (!v.reason.empty()) continue;
      SCOPED_TRACE(v.name);
      model = SurveyModel();
      const std::optional<std::string> refused = Read(reader, WithVariant(reader, v));
      ASSERT_FALSE(refused) << *refused;
      ASSERT_EQ(model.Measurements.size(), own.Measurements.size());
      for (std::size_t i = 0; i < own.Measurements.size(); ++i) {
        for (int c : {col::A, col::B, col::M, col::N, col::UI, col::Rho, col::Eta}) {
          EXPECT_EQ(model.Measurements[i][c], own.Measurements[i][c]) << "row " << i << " column " << c;
        }
      }
      EXPECT_EQ(testing::Field(model.Electrodes, &elecrec::x), testing::Field(own.Electrodes, &elecrec::x));
      EXPECT_EQ(testing::Field(model.Electrodes, &elecrec::elevation),
                testing::Field(own.Electrodes, &elecrec::elevation));
    }
  }
}

}  // namespace
}  // namespace tarv
