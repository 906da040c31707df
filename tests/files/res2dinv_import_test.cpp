#include "files/res2dinv_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "files_fixture.h"
#include "model/number_text.h"
#include "platform/text_lines.h"

namespace tarv {
namespace {

using Res2dInvConversion = testing::EnglishMessages;

using Res2dInvImport = testing::FilesTest;

// A file of array type `type` with the x-location, IP flag and IP lines given.
std::string Dat(int type, int xLocation, const std::string& data, int count = 1,
                const std::string& ip = "0\n") {
  std::string s = "A survey line\n1.0\n" + std::to_string(type) + "\n";
  if (type == 11) s += "0\nType of measurement (0=app.resistivity,1=resistance)\n0\n";
  s += std::to_string(count) + "\n" + std::to_string(xLocation) + "\n" + ip + data;
  return s;
}

// A pole-pole or pole-dipole file with the remote electrodes' block between the array
// type and the count.
std::string PoleDat(int type, int xLocation, const std::string& block, const std::string& data) {
  return "A pole survey\n1.0\n" + std::to_string(type) + "\n" + block + "1\n" +
         std::to_string(xLocation) + "\n0\n" + data + "\n0\n0\n0\n0\n";
}

struct Converted {
  ReadResult result;
  std::string header;
  std::vector<std::vector<double>> lines;  // numbers of each data line, "*" as MissingValue
  std::vector<std::vector<double>> topo;
  ImportedText text;
};

Converted Convert(const std::string& bytes) {
  Converted c;
  c.result = ConvertRes2dInvText(bytes, "survey.dat", c.text);
  LineReader reader(c.text.columnText);
  std::string_view line;
  reader.Next(line);
  c.header = line;
  bool topo = false;
  arofstrM words;
  while (reader.Next(line)) {
    if (line == "topo^") {
      topo = true;
      continue;
    }
    SplitWords(line, 0, words);
    std::vector<double> v;
    for (const std::string& w : words) v.push_back(StrToFloatChecked(w));
    (topo ? c.topo : c.lines).push_back(v);
  }
  return c;
}

constexpr double X = MissingValue;

TEST_F(Res2dInvConversion, PositionsOfEveryArrayType) {
  struct Case {
    const char* name;
    int type;
    int xLocation;
    const char* line;
    std::array<double, 4> abmn;
    double value;
  } cases[] = {
      {"Wenner, first electrode", 1, 0, "10 2 150", {10, 16, 12, 14}, 150},
      {"Wenner, midpoint", 1, 1, "10 2 150", {7, 13, 9, 11}, 150},
      {"pole-pole, first electrode", 2, 0, "10 2 150", {10, X, 12, X}, 150},
      {"pole-pole, midpoint", 2, 1, "10 2 150", {9, X, 11, X}, 150},
      {"dipole-dipole, first electrode", 3, 0, "10 2 3 80", {10, 12, 18, 20}, 80},
      {"dipole-dipole, midpoint", 3, 1, "10 2 3 80", {5, 7, 13, 15}, 80},
      {"Wenner beta, first electrode", 4, 0, "10 2 150", {10, 12, 14, 16}, 150},
      {"Wenner beta, midpoint", 4, 1, "10 2 150", {7, 9, 11, 13}, 150},
      {"Wenner gamma, first electrode", 5, 0, "10 2 150", {10, 14, 12, 16}, 150},
      {"Wenner gamma, midpoint", 5, 1, "10 2 150", {7, 11, 9, 13}, 150},
      {"pole-dipole, first electrode", 6, 0, "10 2 3 80", {10, X, 16, 18}, 80},
      {"pole-dipole, midpoint", 6, 1, "10 2 3 80", {6, X, 12, 14}, 80},
      {"pole-dipole reversed, first electrode", 6, 0, "10 2 -3 80", {18, X, 12, 10}, 80},
      {"pole-dipole reversed, midpoint", 6, 1, "10 2 -3 80", {14, X, 8, 6}, 80},
      {"Wenner-Schlumberger, first electrode", 7, 0, "10 2 3 80", {10, 24, 16, 18}, 80},
      {"Wenner-Schlumberger, midpoint", 7, 1, "10 2 3 80", {3, 17, 9, 11}, 80},
      {"general, four electrodes", 11, 0, "4 0 0 6 0 2 0 4 0 100", {0, 6, 2, 4}, 100},
      {"general, three electrodes", 11, 1, "3 0 0 2 0 4 0 100", {0, X, 2, 4}, 100},
      {"general, two electrodes", 11, 0, "2 0 0 2 0 100", {0, X, 2, X}, 100},
      {"commas separate numbers", 1, 0, "1,5 2 100", {1, 16, 6, 11}, 2},
      {"halves to the even hundredth", 2, 0, "10.125 0.25 7", {10.12, X, 10.38, X}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted r = Convert(Dat(c.type, c.xLocation, std::string(c.line) + "\n"));
    ASSERT_TRUE(r.result.loaded()) << r.result.message;
    EXPECT_EQ(r.header, "c1 c2 p1 p2 ro_a ");
    ASSERT_EQ(r.lines.size(), 1u);
    ASSERT_EQ(r.lines[0].size(), 5u);
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(r.lines[0][k], c.abmn[k]) << "electrode " << k;
    EXPECT_DOUBLE_EQ(r.lines[0][4], c.value);
    EXPECT_TRUE(r.topo.empty());
  }
}

TEST_F(Res2dInvConversion, NumbersAreWrittenInTheLongFormAndAbsentOnesAsStars) {
  const Converted r = Convert(Dat(2, 0, "1.5 1 2\n"));
  ASSERT_TRUE(r.result.loaded());
  EXPECT_EQ(r.text.columnText,
            "c1 c2 p1 p2 ro_a \r\n"
            " 1.50000000000000E+0000 *  2.50000000000000E+0000 *  2.00000000000000E+0000 \r\n");
}

TEST_F(Res2dInvConversion, DataLinesCounted) {
  // Only a line that gives a point counts: not an empty line, nor one of blanks.
  Converted r = Convert(Dat(1, 0, "\n0 1 10\n\n   \n1 1 11\n2 1 12\n", 3));
  ASSERT_TRUE(r.result.loaded()) << r.result.message;
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(r.lines[1][4], 11);
  EXPECT_EQ(r.lines[2][4], 12);

  // The error-estimate block before the data takes no point's place, and the
  // relief after the data is read as relief.
  r = Convert(Dat(11, 0,
                  "Error estimate for data present\n"
                  "Type of error estimate (0=same unit as data)\n"
                  "0\n"
                  "4 0 0 3 0 1 0 2 0 100 1.5\n"
                  "4 1 0 4 0 2 0 3 0 110 1.6\n"
                  "4 2 0 5 0 3 0 4 0 120 1.7\n"
                  "4 3 0 6 0 4 0 5 0 130 1.8\n",
                  4) +
              "2\n2\n0 100\n6 103\n0\n0\n");
  ASSERT_TRUE(r.result.loaded()) << r.result.message;
  ASSERT_EQ(r.lines.size(), 4u);
  EXPECT_EQ(r.lines[3][4], 130);
  EXPECT_EQ(r.topo, (std::vector<std::vector<double>>{{0, 100}, {6, 103}}));

  // Pole-pole with the remote electrodes named: the count stands alone on a line.
  std::string data;
  for (int i = 0; i < 120; ++i) data += std::to_string(i) + " 1 " + std::to_string(100 + i) + "\n";
  r = Convert("pp\n1\n2\nRemote electrodes C2 and P2\n-100 0\n300 0\n120\n0\n0\n" + data);
  ASSERT_TRUE(r.result.loaded()) << r.result.message;
  EXPECT_EQ(r.lines.size(), 120u);
  // Without the words the first number of that line is the count: a third point
  // goes beyond it.
  r = Convert("pp\n1\n2\n2 points\n0\n0\n0 1 5\n1 1 6\n2 1 7\n");
  EXPECT_EQ(r.lines.size(), 2u);
  EXPECT_NE(r.result.message.find("line 9: the line holds one record more than the 2 records the file declares on line 4"),
            std::string::npos)
      << r.result.message;
}

// The remote electrodes' places go to the column text as C2 and P2 with their y and
// z, in the exact form, marked remote.
TEST_F(Res2dInvConversion, StatedRemoteElectrodesAreWrittenAsC2AndP2) {
  const Converted r = Convert(PoleDat(2, 1,
                                      "Remote electrodes included\nC2 remote electrode X, Y and Z location\n"
                                      "-25.125,10.000,0.0\nP2 remote electrode X, Y and Z location\n"
                                      "60.000,0.000,0.0\nExact Geometric factor used\n",
                                      "0.50 1.00 10.13"));
  ASSERT_TRUE(r.result.loaded()) << r.result.message;
  EXPECT_EQ(r.header, "c1 c2 p1 p2 c2y c2z p2y p2z c2remote p2remote ro_a ");
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0], (std::vector<double>{0, -25.125, 1, 60, 10, 0, 0, 0, 1, 1, 10.13}));
  EXPECT_TRUE(r.text.loadNotes.empty());
  // C2 alone: P2 absent and not marked.
  const Converted alone = Convert(PoleDat(2, 0, "Remote electrodes included\n-40 0 0\n", "3 2 50"));
  ASSERT_TRUE(alone.result.loaded()) << alone.result.message;
  EXPECT_EQ(alone.lines.at(0), (std::vector<double>{3, -40, 5, X, 0, 0, X, X, 1, 0, 50}));
}

TEST_F(Res2dInvConversion, WhatFollowsTheData) {
  struct Case {
    const char* name;
    const char* tail;
    bool loads;
    std::vector<std::vector<double>> topo;
  } cases[] = {
      {"the file ends after the data", "", true, {}},
      {"a line that is no number is passed over", "0,0,0,0,0\n", true, {}},
      {"a second section that is no number is an error", "0\n0,0,0,0,0\n", false, {}},
      {"relief kind 2", "2\n3\n0,1\n5 2.5\n10 3\n0\n0\n", true, {{0, 1}, {5, 2.5}, {10, 3}}},
      {"relief kind 1 with its first-electrode point", "1\n2\n0 1\n10 2\n1\n0\n0\n", true,
       {{0, 1}, {10, 2}}},
      {"a relief line with one number", "2\n2\n0 1\n10\n", false, {}},
      {"skipped blocks counted by the following line", "0\n1\n2\nx\n1\n2\n3\n4\n5\nx\n1\n2\n3\n4\n5\n0\n",
       true, {}},
      {"a flat surface from the last section", "0\n0\n1\n0 0 0 2.5\n", true, {{0, -2.5}, {3, -2.5}}},
      {"relief of the last section", "0\n0\n3\nt\n1\nt\n1\n3\n0 1\n1 2 3\n3 4\n0\n", true,
       {{0, 1}, {3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted r = Convert(Dat(1, 0, "0 1 100\n", 1) + c.tail);
    EXPECT_EQ(r.result.loaded(), c.loads) << r.result.message;
    if (!c.loads) {
      EXPECT_NE(r.result.message.find("survey.dat: line "), std::string::npos) << r.result.message;
      continue;
    }
    EXPECT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.topo, c.topo);
  }
}

TEST_F(Res2dInvConversion, GeneralArrayElevationsBecomeTheReliefInOrderOfX) {
  // Electrodes met at x = 0, 6, 2, 4: the relief runs along x, whatever the order of
  // the data lines; a point met again within 0.01 (|dx| + |dz|) is listed once, one
  // farther away is another point.
  Converted r = Convert(
      Dat(11, 0, "4 0 0 6 5 2 1 4 3 100\n4 6.004 5.004 0 0 2 1 4 3 90\n4 0 0 8 5 2 1 4.011 3 80\n", 3) +
      "0\n");
  ASSERT_TRUE(r.result.loaded()) << r.result.message;
  EXPECT_EQ(r.topo,
            (std::vector<std::vector<double>>{{0, 0}, {2, 1}, {4, 3}, {4.011, 3}, {6, 5}, {8, 5}}));
  // All at one elevation: no relief.
  r = Convert(Dat(11, 0, "4 0 7 6 7 2 7 4 7 100\n") + "0\n");
  ASSERT_TRUE(r.result.loaded());
  EXPECT_TRUE(r.topo.empty());
}

TEST_F(Res2dInvConversion, IpDescriptions) {
  struct Case {
    const char* name;
    const char* ipLines;
    const char* line;
    const char* header;
    std::vector<double> values;  // after the four positions
    arofcomplexM windows;
  } cases[] = {
      {"percent effect, one value", "1\nPercent effect\n%\n0 1\n", "0 1 100 4", "c1 c2 p1 p2 ro_a eta_a ",
       {100, 4}, {}},
      {"chargeability in mV/V", "1\nChargeability\nmV/V\n0 1\n", "0 1 100 40", "c1 c2 p1 p2 ro_a eta_a ",
       {100, 4}, {}},
      {"chargeability in msec", "1\nChargeability\nmsec\n0.12,0.26\n", "0 1 100 14",
       "c1 c2 p1 p2 ro_a eta_a ", {100, 10}, {}},
      {"metal factor", "1\nMetal factor\nmho/m\n0 1\n", "0 1 100 3141.5926535897932",
       "c1 c2 p1 p2 ro_a eta_a ", {100, 100 * 3141.5926535897932 / (2 * std::numbers::pi * 100000)}, {}},
      {"an unknown kind loads without IP", "1\nFrequency effect\n%\n0 1\n", "0 1 100 4",
       "c1 c2 p1 p2 ro_a ", {100}, {}},
      {"windows", "11\nPercent effect\n%\n0.12,0.26 0.1 0.2 0.4 0.8 1.6\n", "0 1 100 4 4 3 2",
       "c1 c2 p1 p2 ro_a eta_a ipi1 ipi2 ipi3 ", {100, 4, 4, 4, 3},
       {{0.1, 0.31}, {0.2, 0.46}, {0.4, 0.76}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted r = Convert(Dat(1, 0, std::string(c.line) + "\n", 1, c.ipLines));
    ASSERT_TRUE(r.result.loaded()) << r.result.message;
    EXPECT_EQ(r.header, c.header);
    ASSERT_EQ(r.lines.size(), 1u);
    ASSERT_EQ(r.lines[0].size(), 4 + c.values.size());
    for (std::size_t k = 0; k < c.values.size(); ++k) {
      EXPECT_NEAR(r.lines[0][4 + k], c.values[k], 1e-12) << k;
    }
    ASSERT_EQ(r.text.ipWindows.value_or(arofcomplexM{}).size(), c.windows.size());
    for (std::size_t k = 0; k < c.windows.size(); ++k) {
      EXPECT_NEAR((*r.text.ipWindows)[k].re, c.windows[k].re, 1e-12);
      EXPECT_NEAR((*r.text.ipWindows)[k].im, c.windows[k].im, 1e-12);
    }
  }
}

TEST_F(Res2dInvConversion, FilesThatCannotBeLoadedSayWhy) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"array type 9", Dat(9, 0, "0 1 100\n"), "survey.dat: line 3: unknown array type: 9"},
      {"array type 0", Dat(0, 0, "0 1 100\n"),
       "survey.dat: line 3: a Res2dInv header line holding the array type (one whole number 1 "
       "to 11) is expected, found: 0"},
      {"a header word", "t\n1\nwenner\n",
       "survey.dat: line 3: a Res2dInv header line holding the array type (one whole number 1 "
       "to 11) is expected, found: wenner"},
      {"no value", Dat(3, 0, "0 1 2\n"), "survey.dat: line 7: the data line lacks a number"},
      {"no IP value", Dat(1, 0, "0 1 100\n", 1, "1\npercent effect\n%\n0 1\n"),
       "survey.dat: line 10: the data line lacks a number"},
      {"five general electrodes", Dat(11, 0, "5 0 0 1 0 2 0 3 0 4 0 100\n"),
       "survey.dat: line 10: a general-array line needs 2, 3 or 4 electrodes: 5"},
      {"a short general line", Dat(11, 0, "4 0 0 1 0 2 0 3 0\n"),
       "survey.dat: line 10: the data line lacks a number"},
      {"fewer data points than declared", Dat(1, 0, "0 1 100\n1 1 101\n\n2 1 102\n", 20),
       "survey.dat: the header declares 20 data points, the file holds 3"},
      {"data points declared, none there", Dat(1, 0, "text\n", 5) + "0\n0\n",
       "survey.dat: the header declares 5 data points, the file holds 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportedText text;
    const ReadResult r = ConvertRes2dInvText(c.bytes, "survey.dat", text);
    EXPECT_EQ(r.status, ReadStatus::Failed);
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
    EXPECT_FALSE(text.ipWindows.has_value());
  }
}

TEST_F(Res2dInvImport, TheOpenCommandLoadsTheSurvey) {
  FileContext ctx = Context();
  const auto file = WriteFile("line.dat", Dat(1, 0, "0 1 100\n1 1 110\n2 1 120\n", 3));
  const FileCommandResult r = OpenCommand(ctx, file, 2);
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_EQ(model.Measurements.size(), 3u);
  EXPECT_EQ(testing::Field(model.Electrodes, &elecrec::x), (std::vector<double>{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(std::filesystem::exists(settings.workFolder / "tmp.tmp"));
  EXPECT_EQ(controls.surveyType, 0);
}

TEST_F(Res2dInvImport, GeneralArrayElectrodesTakeTheirElevationFromTheirNeighboursAlongX) {
  FileContext ctx = Context();
  const auto file =
      WriteFile("g.dat", Dat(11, 0, "4 0 0 6 5 2 1 4 3 100\n4 6 5 0 0 2 1 4 3 90\n", 2) + "0\n");
  ASSERT_TRUE(OpenCommand(ctx, file, 2).done);
  std::vector<double> z = testing::Field(model.Electrodes, &elecrec::elevation);
  std::sort(z.begin(), z.end());
  ASSERT_EQ(z.size(), 4u);
  const std::vector<double> expected{0, 1, 3, 5};
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(z[k], expected[k], 1e-9);
}

TEST_F(Res2dInvImport, AFailedImportKeepsTheSurveyAndItsWindows) {
  FileContext ctx = Context();
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("a.dat", Dat(1, 0, "0 1 100\n")), 2).done);
  model.IPWindows = {{0.1, 0.05}};
  const SurveyModel before = model;
  // Windows are described, then a data line lacks its IP value.
  const auto bad = WriteFile(
      "b.dat", Dat(1, 0, "0 1 100\n", 1, "11\npercent effect\n%\n0 1 1 1 1 1 1\n"));
  const FileCommandResult r = OpenCommand(ctx, bad, 2);
  EXPECT_FALSE(r.done);
  EXPECT_NE(r.message.find("b.dat: line 10"), std::string::npos) << r.message;
  EXPECT_EQ(model.IPWindows, before.IPWindows);
  EXPECT_TRUE(testing::SameRows(model.Measurements, before.Measurements));
  // Array type 9 is refused with a message too.
  EXPECT_FALSE(OpenCommand(ctx, WriteFile("c.dat", Dat(9, 0, "0 1 100\n")), 2).done);
  ASSERT_EQ(prompt.Messages().size(), 2u);
  EXPECT_NE(prompt.Messages()[1].find("unknown array type: 9"), std::string::npos);
}

// Files of other programs that are no survey: the protocol of another program (a
// count, then rows "index a b m n" with or without more numbers) and other texts
// whose header lines do not hold what the format puts there. Each is refused at the
// line that shows it, and the open survey stays.
TEST_F(Res2dInvImport, FilesThatAreNoSurveyAreRefusedAndTheSurveyStays) {
  FileContext ctx = Context();
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("a.dat", Dat(1, 0, "0 1 100\n1 1 110\n", 2)), 2).done);
  const SurveyModel before = model;
  // Read by the header rules alone, its lines 10 to 12 are three pole-pole points.
  std::string protocol = "12\r\n";
  for (int i = 1; i <= 12; ++i) {
    protocol += std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(i + 1) + " " +
                std::to_string(i + 2) + " " + std::to_string(i + 3) + "\r\n";
  }
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"a protocol", protocol,
       "line 2: a Res2dInv header line holding the unit electrode spacing (one positive number) is "
       "expected, found: 1 1 2 3 4"},
      {"a protocol with more numbers",
       "5\n1 0 5 10 15 0.5 1\n2 5 10 15 20 0.5 1\n3 10 15 20 25 0.5 1\n4 15 20 25 30 0.5 1\n"
       "5 20 25 30 35 0.5 1\n",
       "line 2: a Res2dInv header line holding the unit electrode spacing"},
      {"no spacing", "A line\n0\n1\n1\n0\n0\n0 1 100\n",
       "line 2: a Res2dInv header line holding the unit electrode spacing (one positive number) is "
       "expected, found: 0"},
      {"an array type beside other numbers", "A line\n1.0\n1 2 3\n1\n0\n0\n0 1 100\n",
       "line 3: a Res2dInv header line holding the array type (one whole number 1 to 11) is "
       "expected, found: 1 2 3"},
      {"array type 12", "A line\n1.0\n12\n1\n0\n0\n0 1 100\n",
       "line 3: a Res2dInv header line holding the array type (one whole number 1 to 11) is "
       "expected, found: 12"},
      {"a count beside other numbers", "A line\n1.0\n1\n0 1 100\n0\n0\n",
       "line 4: a Res2dInv header line holding the number of data points (one whole number) is "
       "expected, found: 0 1 100"},
      {"a count the data lines do not match", Dat(1, 0, "0 1 100\n", 4),
       "the header declares 4 data points, the file holds 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t shown = prompt.Messages().size();
    const FileCommandResult r = OpenCommand(ctx, WriteFile("other.dat", c.bytes), 2);
    EXPECT_FALSE(r.done);
    ASSERT_EQ(prompt.Messages().size(), shown + 1) << "the refusal is shown";
    EXPECT_NE(prompt.Messages().back().find(c.message), std::string::npos)
        << prompt.Messages().back();
    EXPECT_TRUE(testing::SameRows(model.Measurements, before.Measurements));
    EXPECT_EQ(model.Electrodes, before.Electrodes);
  }
  // Words after a header value are a comment; the file is a survey.
  const FileCommandResult commented = OpenCommand(
      ctx,
      WriteFile("c.dat", "A line\n1.0 unit spacing\n1 Wenner\n2 data points\n0\n0\n0 1 100\n1 1 110\n"),
      2);
  ASSERT_TRUE(commented.done) << commented.message;
  EXPECT_EQ(model.Measurements.size(), 2u);
}

// The remote electrodes a file places stand where it places them: K of each row is
// the factor of all its electrodes, and U/I the file's apparent resistivity over it.
// The row keeps the placement and array code of its pole array, and the line alone
// gives the profile its origin. K by hand, on the surface:
// 2 pi / (1/AM - 1/AN - 1/BM + 1/BN), an absent electrode's terms left out.
TEST_F(Res2dInvImport, StatedRemoteElectrodesStandWhereTheFilePlacesThem) {
  const std::string peer =
      "Remote electrodes included\nC2 remote electrode X, Y and Z location\n-25.000,10.000,0.0\n"
      "P2 remote electrode X, Y and Z location\n60.000,0.000,0.0\nExact Geometric factor used\n";
  const double pi = std::numbers::pi;
  const double c2p1 = std::sqrt(26.0 * 26 + 100);  // C2 (-25, 10) to P1 at 1
  const double c2p2 = std::sqrt(85.0 * 85 + 100);
  struct Case {
    const char* name;
    int type;
    int xLocation;
    std::string block;  // empty: no remote electrodes stated
    const char* line;
    double rho;
    double k;     // by hand
    double ui;    // U/I the survey shows
    int placed;   // remote electrodes the file places
  } cases[] = {
      // C1 at 0, P1 at 1, C2 at (-25, 10), P2 at 60: row 1 of the peer's file.
      {"pole-pole, midpoint, commas", 2, 1, peer, "0.50 1.00 10.13", 10.13,
       2 * pi / (1 - 1.0 / 60 - 1 / c2p1 + 1 / c2p2), 1.5463, 2},
      {"pole-pole, first electrode, blanks", 2, 0,
       "Remote electrodes included\nC2 remote electrode X, Y and Z location\n-25 10 0\n"
       "P2 remote electrode X, Y and Z location\n60 0 0\nExact Geometric factor used\n",
       "3 2 50", 50,
       2 * pi / (0.5 - 1.0 / 57 - 1 / std::sqrt(30.0 * 30 + 100) + 1 / std::sqrt(85.0 * 85 + 100)),
       0, 2},
      {"pole-pole, only C2 stated, x and y only", 2, 0,
       "Remote electrodes included\nC2 remote electrode X, Y and Z location\n-40,0\n", "3 2 50", 50,
       2 * pi / (0.5 - 1.0 / 45), 0, 1},
      {"pole-pole, the remote electrodes named on one line", 2, 0,
       "Remote electrodes C2 and P2\n-25 10\n60 0\n", "3 2 50", 50,
       2 * pi / (0.5 - 1.0 / 57 - 1 / std::sqrt(30.0 * 30 + 100) + 1 / std::sqrt(85.0 * 85 + 100)),
       0, 2},
      {"pole-pole, none stated", 2, 1, "", "0.50 1.00 10.13", 10.13, 2 * pi, 0, 0},
      // A at 0, M at 2, N at 3, C2 at -30.
      {"pole-dipole, first electrode", 6, 0,
       "Remote electrodes included\nC2 remote electrode X, Y and Z location\n-30.0,0.0,0.0\n"
       "Exact Geometric factor used\n",
       "0 1 2 80", 80, 2 * pi / (0.5 - 1.0 / 3 - 1.0 / 32 + 1.0 / 33), 0, 1},
      // A at 6, M at 12, N at 14.
      {"pole-dipole, midpoint", 6, 1,
       "Remote electrodes included\nC2 remote electrode X, Y and Z location\n-30 0 0\n", "10 2 3 80",
       80, 2 * pi / (1.0 / 6 - 1.0 / 8 - 1.0 / 42 + 1.0 / 44), 0, 1},
      // N at 10, M at 12, A at 18, C2 at (100, 5).
      {"pole-dipole reversed, C2 off the line", 6, 0,
       "Remote electrodes included\nC2 remote electrode X, Y and Z location\n100,5,0\n",
       "10 2 -3 80", 80,
       2 * pi / (1.0 / 6 - 1.0 / 8 - 1 / std::sqrt(88.0 * 88 + 25) + 1 / std::sqrt(90.0 * 90 + 25)),
       0, 1},
      {"pole-dipole, none stated", 6, 0, "", "0 1 2 80", 80, 2 * pi / (0.5 - 1.0 / 3), 0, 0},
  };
  for (const int mode : {kSwitchRudMn, kSwitchUniversal}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode));
      SetMode(mode);
      FileContext ctx = Context();
      const int filter = mode == kSwitchRudMn ? 5 : 2;  // the generic filter
      // The same line without the block: the pole array of remote electrodes at infinity.
      ASSERT_TRUE(OpenCommand(ctx, WriteFile("free.dat", PoleDat(c.type, c.xLocation, "", c.line)), filter).done);
      ASSERT_EQ(model.Measurements.size(), 1u);
      const MeasurementRow free = model.Measurements[0];
      const elecarray freeElectrodes = model.Electrodes;
      const apr freeProfile = model.Profiles.at(0);

      const FileCommandResult r =
          OpenCommand(ctx, WriteFile("stated.dat", PoleDat(c.type, c.xLocation, c.block, c.line)), filter);
      ASSERT_TRUE(r.done) << r.message;
      ASSERT_EQ(model.Measurements.size(), 1u);
      const MeasurementRow& row = model.Measurements[0];
      EXPECT_NEAR(std::fabs(row[col::K]), c.k, 1e-12 * c.k);
      EXPECT_NEAR(row[col::UI], c.rho / c.k, 1e-12 * c.rho / c.k);
      if (c.ui != 0) EXPECT_NEAR(row[col::UI], c.ui, 5e-5);
      EXPECT_NEAR(row[col::Rho], c.rho, 1e-12 * c.rho);
      for (int k : {col::PositionX, col::ReceiverX, col::SourceX, col::Depth, col::ArrayCode}) {
        EXPECT_EQ(row[k], free[k]) << "column " << k;
      }
      // The placed electrodes are remote and none of the profile's; the line's keep
      // their flags and the profile its origin.
      ASSERT_EQ(model.Electrodes.size(), freeElectrodes.size() + static_cast<std::size_t>(c.placed));
      int placed = 0;
      for (std::size_t e = 0; e < model.Electrodes.size(); ++e) {
        const elecrec& el = model.Electrodes[e];
        const bool listed = std::find(model.Profiles[0].electrodes.begin(), model.Profiles[0].electrodes.end(),
                                      static_cast<std::int32_t>(e)) != model.Profiles[0].electrodes.end();
        const auto same = std::find_if(freeElectrodes.begin(), freeElectrodes.end(),
                                       [&](const elecrec& f) { return f.x == el.x && f.y == el.y; });
        if (same == freeElectrodes.end()) {
          ++placed;
          EXPECT_EQ(el.remote, 1) << "electrode at " << el.x;
          EXPECT_FALSE(listed) << "electrode at " << el.x;
        } else {
          EXPECT_EQ(el.remote, same->remote) << "electrode at " << el.x;
          EXPECT_TRUE(listed) << "electrode at " << el.x;
        }
      }
      EXPECT_EQ(placed, c.placed);
      EXPECT_EQ(model.Profiles[0].originX, freeProfile.originX);
      EXPECT_EQ(model.Profiles[0].endX, freeProfile.endX);
    }
  }
}

// A remote electrode placed exactly where one of the line stands is an electrode of
// its own: the line's stays one of its profile's, and the rows keep the placement
// and array codes they have with the remote electrodes at infinity.
TEST_F(Res2dInvImport, ARemoteElectrodeAtALineElectrodesPlaceIsOneOfItsOwn) {
  const std::string data = "0 1 50\n1 1 51\n2 3 52\n4 2 53\n";
  const auto file = [&](const std::string& block) {
    return "A pole survey\n1.0\n2\n" + block + "4\n0\n0\n" + data + "0\n0\n0\n0\n";
  };
  for (const int mode : {kSwitchRudMn, kSwitchUniversal}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    SetMode(mode);
    FileContext ctx = Context();
    const int filter = mode == kSwitchRudMn ? 5 : 2;
    ASSERT_TRUE(OpenCommand(ctx, WriteFile("free.dat", file("")), filter).done);
    const SurveyModel free = model;
    // C2 at 6, where P1 of the last row stands.
    ASSERT_TRUE(OpenCommand(ctx,
                            WriteFile("stated.dat", file("Remote electrodes included\nC2 remote electrode X, Y and Z "
                                                         "location\n6,0,0\nP2 remote electrode X, Y and Z "
                                                         "location\n60,0,0\n")),
                            filter)
                    .done);
    ASSERT_EQ(model.Electrodes.size(), free.Electrodes.size() + 2);
    const auto& listed = model.Profiles.at(0).electrodes;
    int atSix = 0;
    for (std::size_t e = 0; e < model.Electrodes.size(); ++e) {
      const elecrec& el = model.Electrodes[e];
      if (el.x != 6) continue;
      ++atSix;
      const bool onLine = std::find(listed.begin(), listed.end(), static_cast<int>(e)) != listed.end();
      if (onLine) {
        const auto same = std::find_if(free.Electrodes.begin(), free.Electrodes.end(),
                                       [](const elecrec& f) { return f.x == 6; });
        EXPECT_EQ(el.remote, same->remote);
      } else {
        EXPECT_EQ(el.remote, 1);
      }
    }
    EXPECT_EQ(atSix, 2);
    EXPECT_EQ(model.Profiles[0].originX, free.Profiles[0].originX);
    EXPECT_EQ(model.Profiles[0].endX, free.Profiles[0].endX);
    ASSERT_EQ(model.Measurements.size(), free.Measurements.size());
    std::vector<std::array<double, 4>> a, b;
    for (const MeasurementRow& r : free.Measurements) {
      a.push_back({r[col::PositionX], r[col::Depth], r[col::ReceiverX], r[col::ArrayCode]});
    }
    for (const MeasurementRow& r : model.Measurements) {
      b.push_back({r[col::PositionX], r[col::Depth], r[col::ReceiverX], r[col::ArrayCode]});
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(b, a);
  }
}

// Apparent resistivities computed with the remote electrodes at infinity ("Approximate
// Geometric factor used") are resistances times that factor; the survey takes the
// resistances, and K of the electrodes where they stand, and the open says so with
// the first data point's numbers. A Z the survey cannot hold is said at the open, in
// the window's language.
TEST_F(Res2dInvImport, WhatTheStatedRemoteElectrodesGaveIsSaid) {
  FileContext ctx = Context();
  const double pi = std::numbers::pi;
  const std::string block =
      "Remote electrodes included\nC2 remote electrode X, Y and Z location\n-30,0,2.5\n"
      "Approximate Geometric factor used\n";
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("approx.dat", PoleDat(6, 0, block, "0 1 2 80")), 2).done);
  const MeasurementRow& row = model.Measurements.at(0);
  const double infinity = 2 * pi / (0.5 - 1.0 / 3);
  EXPECT_NEAR(row[col::UI], 80 / infinity, 1e-12);
  EXPECT_NEAR(std::fabs(row[col::K]), 2 * pi / (0.5 - 1.0 / 3 - 1.0 / 32 + 1.0 / 33), 1e-12);
  EXPECT_NEAR(row[col::Rho], 80 / infinity * std::fabs(row[col::K]), 1e-9);
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_EQ(prompt.Messages()[0],
            "File approx.dat: line 6: the remote electrode C2: its Z location (2.5) takes no part in the "
            "geometric factor; it is taken on the surface\n"
            "File approx.dat: line 7: the file's apparent resistivities were computed with the remote electrodes "
            "at infinity (Approximate Geometric factor used): U/I is taken as each of them over the factor of that "
            "array (80 of the first data point gives U/I 2.1221), and the apparent resistivity shown is U/I times "
            "K of the remote electrodes where the file places them, not the file's");
  SetMessageLanguage(kLanguageRussian);
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("approx.dat", PoleDat(6, 0, block, "0 1 2 80")), 2).done);
  ASSERT_EQ(prompt.Messages().size(), 2u);
  EXPECT_NE(prompt.Messages()[1].find("удалённый электрод C2: его координата Z (2.5) не учтена в коэффициенте установки, "
                                          "электрод взят на поверхности"),
            std::string::npos)
      << prompt.Messages()[1];
  EXPECT_NE(prompt.Messages()[1].find("Файл approx.dat: строка 7: кажущиеся сопротивления файла вычислены для "
                                      "удалённых электродов в бесконечности (Approximate Geometric factor used): U/I "
                                      "взято как каждое из них, делённое на коэффициент такой установки (из 80 первой "
                                      "точки данных получено U/I = 2.1221), а показываемое ρк - это U/I, умноженное "
                                      "на K с удалёнными электродами там, где их помещает файл, а не ρк файла"),
            std::string::npos)
      << prompt.Messages()[1];
  SetMessageLanguage(kLanguageEnglish);
  // The exact factor: nothing is said.
  std::string exact = block;
  exact.replace(exact.find("Approximate"), 11, "Exact");
  exact.replace(exact.find("2.5"), 3, "0");
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("exact.dat", PoleDat(6, 0, exact, "0 1 2 80")), 2).done);
  EXPECT_EQ(prompt.Messages().size(), 2u);
  // On the surface nothing is said.
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("flat.dat", PoleDat(6, 0, "Remote electrodes included\n-30 0 0\n", "0 1 2 80")), 2).done);
  EXPECT_EQ(prompt.Messages().size(), 2u);
}

// The graphs group the rows of a file that places its remote electrodes by spacing
// as they group those of remote electrodes at infinity: the far electrodes'
// distances change from row to row, the spacing does not.
TEST_F(Res2dInvImport, StatedRemoteElectrodesKeepTheGraphGroupsOfTheirSpacings) {
  FileContext ctx = Context();
  const std::string block =
      "Remote electrodes included\nC2 remote electrode X, Y and Z location\n-25,10,0\n"
      "P2 remote electrode X, Y and Z location\n60,0,0\n";
  std::string data;
  int count = 0;
  for (int a = 1; a <= 3; ++a) {
    for (int i = 0; i < 6; ++i, ++count) {
      data += std::to_string(i) + " " + std::to_string(a) + " " + std::to_string(100 + count) + "\n";
    }
  }
  auto file = [&](const std::string& remotes) {
    return "pp\n1.0\n2\n" + remotes + std::to_string(count) + "\n0\n0\n" + data;
  };
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("free.dat", file("")), 2).done);
  const SurveyModel free = model;
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("stated.dat", file(block)), 2).done);
  EXPECT_EQ(model.Spacings.size(), 3u);
  EXPECT_EQ(model.Spacings, free.Spacings);
  EXPECT_EQ(model.MnClasses, free.MnClasses);
  ASSERT_EQ(model.Measurements.size(), free.Measurements.size());
  for (std::size_t i = 0; i < free.Measurements.size(); ++i) {
    for (int c : {col::SpacingGroup, col::AbGroup, col::MnGroup, col::MnClass}) {
      EXPECT_EQ(model.Measurements[i][c], free.Measurements[i][c]) << "row " << i << ", column " << c;
    }
  }
}

TEST_F(Res2dInvImport, WindowsAreSetWithTheData) {
  FileContext ctx = Context();
  const auto file = WriteFile(
      "w.dat", Dat(1, 0, "0 1 100 4 4 3 2\n", 1, "11\npercent effect\n%\n0,0.26 0.1 0.2 0.4 0 0\n"));
  ASSERT_TRUE(OpenCommand(ctx, file, 2).done);
  ASSERT_EQ(model.IPWindows.size(), 3u);
  EXPECT_NEAR(model.IPWindows[2].im, 0.76, 1e-12);
}

}  // namespace
}  // namespace tarv
