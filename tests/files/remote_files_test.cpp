// Remote electrodes a data file places off the line, through every file the survey
// is written to and read back from.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "files/inversion_export.h"
#include "files/open_save.h"
#include "files/writer_checks.h"
#include "files_fixture.h"
#include "model/classify.h"
#include "model/geometry.h"
#include "model/number_text.h"
#include "support/language_guard.h"
#include "support/test_data.h"

namespace tarv {
namespace remote_files {
namespace {

using RemoteFiles = testing::FilesTest;

constexpr double kPi = std::numbers::pi;

// A pole file with the remote electrodes' block, x-location of the first electrode
// (with `mid`, of the midpoint).
std::string PoleFile(int type, const std::string& block, const std::string& data, int count, bool mid = false) {
  return "A pole survey\n1.0\n" + std::to_string(type) + "\n" + block + std::to_string(count) +
         (mid ? "\n1\n0\n" : "\n0\n0\n") + data + "0\n0\n0\n0\n";
}

// Pole-pole lines "C1 a rho" over electrodes 0..11 (with `mid`, "x a rho" by the
// midpoint of C1 and P1).
std::string PolePoleLines(int& count, bool mid = false) {
  std::string data;
  count = 0;
  for (int a = 1; a <= 3; ++a) {
    for (int c = 0; c + a <= 11; c += 2, ++count) {
      data += (mid ? FloatToStrDigits(c + a / 2.0, 2, 1) : std::to_string(c)) + " " + std::to_string(a) + " " +
              std::to_string(100 + count) + ".25\n";
    }
  }
  return data;
}

// Pole-dipole lines "x a n rho", receivers on either side of C1.
std::string PoleDipoleLines(int& count) {
  std::string data;
  count = 0;
  for (int x = 0; x <= 6; x += 2) {
    for (int n : {1, 2, -1, -2}) {
      data += std::to_string(x) + " 1 " + std::to_string(n) + " " + std::to_string(50 + count++) + ".5\n";
    }
  }
  return data;
}

// The surveys with remote electrodes placed off the line, as data files give them.
struct Survey {
  const char* name;
  std::string text;
  bool offAxis;  // a remote electrode off the line's axis (y != 0)
};

std::vector<Survey> Surveys() {
  int pp = 0, pd = 0;
  const std::string poles = PolePoleLines(pp);
  const std::string dipoles = PoleDipoleLines(pd);
  const std::string c2 = "C2 remote electrode X, Y and Z location\n";
  const std::string p2 = "P2 remote electrode X, Y and Z location\n";
  return {
      {"pole-pole, C2 and P2 on the line's axis (fixture)",
       testing::FilesTest::ReadFile(::testing::TestDataDir() / "files" / "survey_pole_pole.dat"), false},
      {"pole-pole, C2 off the axis", PoleFile(2, "Remote electrodes included\n" + c2 + "-25.000,10.000,0.0\n" + p2 +
                                                     "60.000,0.000,0.0\nExact Geometric factor used\n",
                                              poles, pp),
       true},
      {"pole-pole, C2 alone", PoleFile(2, "Remote electrodes included\n" + c2 + "-40,0,0\n", poles, pp), false},
      {"pole-pole, P2 alone", PoleFile(2, "Remote electrodes included\n" + p2 + "70.5,0,0\n", poles, pp), false},
      {"pole-dipole, receivers on either side",
       PoleFile(6, "Remote electrodes included\n" + c2 + "-30.25,0,0\n", dipoles, pd), false},
      {"pole-pole over relief",
       PoleFile(2, "Remote electrodes included\n" + c2 + "-25,0,0\n" + p2 + "60,0,0\n", poles + "2\n3\n0,100\n6,103\n11,101\n", pp),
       false},
  };
}

// A row as the survey gives it: its electrodes' places and elevations, remote flags
// and whether each is one of its profile's, then K, U/I, the apparent resistivity, the
// array code and the placement in the section.
struct RowShape {
  std::vector<std::tuple<double, double, double, double, int, bool>> electrodes;
  double k, ui, rho, code, x, receiverX, depth;
};

std::vector<RowShape> Shapes(const SurveyModel& m) {
  std::vector<RowShape> shapes;
  for (const MeasurementRow& r : m.Measurements) {
    RowShape s{{}, std::fabs(r[col::K]), r[col::UI], r[col::Rho], r[col::ArrayCode], r[col::PositionX],
               r[col::ReceiverX], r[col::Depth]};
    const arofintM& listed = m.Profiles.at(static_cast<std::size_t>(r[col::Profile])).electrodes;
    for (int c : {col::A, col::B, col::M, col::N}) {
      const int e = r.Int(c);
      if (e < 0) continue;
      const elecrec& el = m.Electrodes.at(static_cast<std::size_t>(e));
      s.electrodes.emplace_back(el.x, el.y, el.z, el.elevation, el.remote,
                                std::find(listed.begin(), listed.end(), e) != listed.end());
    }
    std::sort(s.electrodes.begin(), s.electrodes.end());
    shapes.push_back(s);
  }
  std::sort(shapes.begin(), shapes.end(), [](const RowShape& a, const RowShape& b) {
    return std::tie(a.electrodes, a.rho) < std::tie(b.electrodes, b.rho);
  });
  return shapes;
}

// The same survey: every row's electrodes where they were, remote and listed as
// they were, placed and classified as they were; U/I to the digits a file keeps
// (a relative 1e-6, or with `fourDecimals` the project's) and, with `sameK`,
// K and the apparent resistivity as well.
void ExpectSameRows(const SurveyModel& before, const SurveyModel& after, bool sameK, bool fourDecimals) {
  const std::vector<RowShape> a = Shapes(before), b = Shapes(after);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_EQ(b[i].code, a[i].code);
    EXPECT_EQ(b[i].x, a[i].x);
    EXPECT_EQ(b[i].receiverX, a[i].receiverX);
    EXPECT_EQ(b[i].depth, a[i].depth);
    EXPECT_NEAR(b[i].ui, a[i].ui, fourDecimals ? 0.50001e-4 : 1e-6 * std::fabs(a[i].ui));
    ASSERT_EQ(b[i].electrodes.size(), a[i].electrodes.size());
    for (std::size_t k = 0; k < a[i].electrodes.size(); ++k) {
      const auto& [ax, ay, az, ae, ar, al] = a[i].electrodes[k];
      const auto& [bx, by, bz, be, br, bl] = b[i].electrodes[k];
      EXPECT_EQ(bx, ax);
      if (sameK) {
        EXPECT_EQ(by, ay);
      }
      EXPECT_EQ(bz, az);
      EXPECT_NEAR(be, ae, 1e-9) << "elevation of the electrode at x " << ax;
      EXPECT_EQ(br, ar) << "remote flag of the electrode at x " << ax;
      EXPECT_EQ(bl, al) << "profile's list and the electrode at x " << ax;
    }
    if (sameK) {
      EXPECT_NEAR(b[i].k, a[i].k, 1e-9 * a[i].k);
      if (!fourDecimals) {
        EXPECT_NEAR(b[i].rho, a[i].rho, 1e-6 * a[i].rho);
      }
    }
  }
}

// Every file the survey is written to gives back its rows with the remote electrodes
// placed where they were, remote and none of the profile's, in every switch mode.
// No file asks about them; a file that keeps no y asks about the one off the axis
// (its K changes), and still gives it back as a remote electrode.
TEST_F(RemoteFiles, EveryFileGivesTheRemoteElectrodesBack) {
  struct Writer {
    const char* extension;
    int surveyType;
    bool keepsY;
  } writers[] = {{".qkp", 0, true}, {".dat", 0, true}, {".q2d", 0, false},
                 {".q3d", 1, true}, {".cht", 2, false}, {".ip2", 0, false}};
  for (const int mode : {kSwitchRudMn, kSwitchUniversal}) {
    for (const Survey& s : Surveys()) {
      for (const Writer& w : writers) {
        SCOPED_TRACE(std::string(s.name) + ", " + w.extension + ", mode " + std::to_string(mode));
        SetMode(mode);
        FileContext ctx = Context();
        const int filter = mode == kSwitchRudMn ? 5 : 2;
        ASSERT_TRUE(OpenCommand(ctx, WriteFile("survey.dat", s.text), filter).done);
        const SurveyModel before = model;
        const std::size_t far =
            std::count_if(before.Electrodes.begin(), before.Electrodes.end(), [&](const elecrec& e) {
              return e.remote != 0 && std::find(before.Profiles[0].electrodes.begin(), before.Profiles[0].electrodes.end(),
                                                static_cast<std::int32_t>(&e - before.Electrodes.data())) ==
                                          before.Profiles[0].electrodes.end();
            });
        ASSERT_GT(far, 0u);
        const bool relief = std::any_of(before.Electrodes.begin(), before.Electrodes.end(),
                                        [](const elecrec& e) { return e.elevation != 0; });
        ASSERT_EQ(relief, std::string(s.name).find("relief") != std::string::npos);
        controls.surveyType = w.surveyType;
        const bool asks = s.offAxis && !w.keepsY;
        if (asks) prompt.AnswerYes();
        const std::string extension = w.extension;
        const bool inversionText = extension == ".q2d" || extension == ".q3d" || extension == ".cht";
        if (inversionText) prompt.AnswerInput("0");  // the start coordinate
        const std::size_t askedBefore = prompt.asked().size();
        const std::filesystem::path out = dir / ("out" + extension);
        std::filesystem::remove(out);
        const FileCommandResult written = SaveByExtension(ctx, out);
        ASSERT_TRUE(written.done) << written.message;
        ASSERT_TRUE(prompt.unexpected().empty()) << prompt.unexpected().front();
        std::vector<ScriptedPrompt::Kind> kinds;
        for (std::size_t k = askedBefore; k < prompt.asked().size(); ++k) kinds.push_back(prompt.asked()[k].kind);
        std::vector<ScriptedPrompt::Kind> expected;
        if (asks) expected.push_back(ScriptedPrompt::Kind::YesNo);
        if (inversionText) expected.push_back(ScriptedPrompt::Kind::Input);
        EXPECT_EQ(kinds, expected);
        const FileCommandResult read = OpenCommand(ctx, out, filter);
        ASSERT_TRUE(read.done) << read.message;
        ExpectSameRows(before, model, !asks, extension == ".qkp");
        EXPECT_TRUE(prompt.Messages().empty()) << prompt.Messages().front();
      }
    }
  }
}

// The pole-pole file written keeps the block that places C2 and P2, and the rows
// read back from it are those of the file first opened: K by hand, with the remote
// electrodes where they stand, 2 pi / (1/AM - 1/AN - 1/BM + 1/BN); U/I the file's
// apparent resistivity over it; a pole-pole row placed at the midpoint of C1 and P1.
TEST_F(RemoteFiles, ThePolePoleFileWrittenPlacesItsRemoteElectrodes) {
  FileContext ctx = Context();
  ASSERT_TRUE(OpenCommand(ctx, ::testing::TestDataDir() / "files" / "survey_pole_pole.dat", 2).done);
  const std::filesystem::path out = dir / "out.dat";
  ASSERT_TRUE(SaveByExtension(ctx, out).done);
  EXPECT_TRUE(prompt.asked().empty());
  std::vector<std::string> lines;
  {
    const std::string text = ReadFile(out);
    std::size_t at = 0;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
      lines.push_back(text.substr(at, end - at));
    }
  }
  ASSERT_GT(lines.size(), 13u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 12),
            (std::vector<std::string>{"2", "Remote electrodes included", "C2 remote electrode X, Y and Z location",
                                      "-25,0,0", "P2 remote electrode X, Y and Z location", "60,0,0",
                                      "Exact Geometric factor used", "50", "1", "0"}));
  // The file's first point, "0.50 1.00 10.13", by the midpoint of C1 and P1 as there.
  EXPECT_EQ(lines[12], "0.500 1 10.130");

  ASSERT_TRUE(OpenCommand(ctx, out, 2).done);
  ASSERT_EQ(model.Measurements.size(), 50u);
  const auto first = std::find_if(model.Measurements.begin(), model.Measurements.end(),
                                  [](const MeasurementRow& r) { return std::fabs(r[col::Rho] - 10.13) < 1e-9; });
  ASSERT_NE(first, model.Measurements.end());
  const double k = 2 * kPi / (1 - 1.0 / 60 - 1.0 / 26 + 1.0 / 85);
  EXPECT_NEAR(std::fabs((*first)[col::K]), k, 1e-12 * k);
  EXPECT_NEAR((*first)[col::UI], 10.13 / k, 1e-12);
  EXPECT_EQ((*first)[col::ArrayCode], array_code::PolePoleLeft);
  EXPECT_EQ((*first)[col::PositionX], 0.5);
  EXPECT_EQ((*first)[col::Depth], 0.5);
}

// The electrodes of the survey that are remote ones placed off the line.
std::vector<double> FarPlaces(const SurveyModel& m) {
  std::vector<double> xs;
  for (std::size_t e = 0; e < m.Electrodes.size(); ++e) {
    const auto& listed = m.Profiles.at(0).electrodes;
    if (m.Electrodes[e].remote != 0 && std::find(listed.begin(), listed.end(), static_cast<int>(e)) == listed.end()) {
      xs.push_back(m.Electrodes[e].x);
    }
  }
  std::sort(xs.begin(), xs.end());
  return xs;
}

// The lines of a file written with CR LF.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(text.substr(at, end - at));
  }
  return lines;
}

// A pole-pole survey written as a Res2dInv file is laid out as the format's readers
// read one by its lines: the block names C2 and P2 each on the line after its name
// (a remote electrode at infinity at -999999 or 999999: left of the line for C2,
// right for P2), then "Exact Geometric factor used", the count, x-location 1 and no
// IP; each row is the midpoint of C1 and P1, their distance and the apparent
// resistivity the survey shows, in plain decimals (a negative one with a point). The
// file reads back as the survey written; the first file read at either x-location
// gives the same survey.
TEST_F(RemoteFiles, ThePolePoleFileNamesBothRemoteElectrodesAndTheMidpoints) {
  const std::string c2 = "C2 remote electrode X, Y and Z location\n";
  const std::string p2 = "P2 remote electrode X, Y and Z location\n";
  struct Case {
    const char* name;
    std::string block;
    const char* c2;  // the place lines written
    const char* p2;
  } cases[] = {
      {"both placed", c2 + "-25,0,0\n" + p2 + "60,0,0\n", "-25,0,0", "60,0,0"},
      {"C2 off the axis", c2 + "-25.000,10.000,0.0\n" + p2 + "60.000,0.000,0.0\n", "-25,10,0", "60,0,0"},
      {"C2 alone", c2 + "-40,0,0\n", "-40,0,0", "999999,0,0"},
      {"P2 alone", p2 + "70.5,0,0\n", "-999999,0,0", "70.5,0,0"},
      {"P2 at infinity's mark", c2 + "-40,0,0\n" + p2 + "999999,0,0\n", "-40,0,0", "999999,0,0"},
      {"C2 beyond the mark in y", c2 + "3,-1000000,0\n" + p2 + "70.5,0,0\n", "-999999,0,0", "70.5,0,0"},
  };
  const std::regex plain(R"(\d+(\.\d+)?|-\d+\.\d+)");
  for (const Case& c : cases) {
    SurveyModel first;
    for (const bool mid : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (mid ? ", x-location 1" : ", x-location 0"));
      int count = 0;
      const std::string data = PolePoleLines(count, mid);
      FileContext ctx = Context();
      ASSERT_TRUE(OpenCommand(ctx,
                              WriteFile("pp.dat", PoleFile(2, "Remote electrodes included\n" + c.block +
                                                                  "Exact Geometric factor used\n",
                                                           data, count, mid)),
                              2)
                      .done);
      const SurveyModel before = model;
      if (!mid) first = model;
      ExpectSameRows(first, before, true, false);
      const std::filesystem::path out = dir / "out.dat";
      const std::size_t asked = prompt.asked().size();
      ASSERT_TRUE(SaveByExtension(ctx, out).done);
      EXPECT_EQ(prompt.asked().size(), asked);
      const std::vector<std::string> lines = LinesOf(ReadFile(out));
      ASSERT_GT(lines.size(), 12u + static_cast<std::size_t>(count));
      EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 12),
                (std::vector<std::string>{"2", "Remote electrodes included", "C2 remote electrode X, Y and Z location",
                                          c.c2, "P2 remote electrode X, Y and Z location", c.p2,
                                          "Exact Geometric factor used", std::to_string(count), "1", "0"}));
      // The rows by the midpoint and distance of C1 and P1, with the survey's rho.
      std::vector<std::array<double, 3>> shown, written;
      for (const MeasurementRow& r : before.Measurements) {
        const std::array<bool, 4> far = FarElectrodes(before, r);
        double c1 = MissingValue, p1 = MissingValue;
        for (const int k : {0, 1, 2, 3}) {
          const int e = r.Int(col::A + k);
          if (e >= 0 && !far[static_cast<std::size_t>(k)]) (k < 2 ? c1 : p1) = before.Electrodes[static_cast<std::size_t>(e)].x;
        }
        ASSERT_NE(c1, MissingValue);
        ASSERT_NE(p1, MissingValue);
        shown.push_back({(c1 + p1) / 2, p1 - c1, r[col::Rho]});
      }
      for (int k = 0; k < count; ++k) {
        std::vector<std::string> words;
        SplitWords(lines[12 + static_cast<std::size_t>(k)], 0, words);
        ASSERT_EQ(words.size(), 3u) << lines[12 + static_cast<std::size_t>(k)];
        std::array<double, 3> v{};
        for (std::size_t w = 0; w < 3; ++w) {
          EXPECT_TRUE(std::regex_match(words[w], plain)) << words[w];
          ASSERT_TRUE(ParseNumber(words[w], v[w])) << words[w];
        }
        written.push_back(v);
      }
      std::sort(shown.begin(), shown.end());
      std::sort(written.begin(), written.end());
      ASSERT_EQ(written.size(), shown.size());
      for (std::size_t k = 0; k < shown.size(); ++k) {
        EXPECT_EQ(written[k][0], shown[k][0]);
        EXPECT_EQ(written[k][1], shown[k][1]);
        EXPECT_NEAR(written[k][2], shown[k][2], 1e-7 * std::fabs(shown[k][2]));
      }
      ASSERT_TRUE(OpenCommand(ctx, out, 2).done);
      ExpectSameRows(before, model, true, false);
      EXPECT_TRUE(prompt.Messages().empty()) << prompt.Messages().front();
    }
  }
}

// A pole-pole file without a placed remote electrode (no block, or a block that puts
// both at infinity's mark, at either x-location) gives the survey of remote electrodes
// at infinity, which the general array holds as before, and reads back from it.
TEST_F(RemoteFiles, APolePoleFileWithBothRemoteElectrodesAtInfinity) {
  const std::string block = "Remote electrodes included\nC2 remote electrode X, Y and Z location\n-999999,0,0\n"
                            "P2 remote electrode X, Y and Z location\n999999,0,0\nExact Geometric factor used\n";
  SurveyModel first;
  for (const std::string& head : {std::string(), block}) {
    for (const bool mid : {false, true}) {
      SCOPED_TRACE(std::string(head.empty() ? "no block" : "both at the mark") + (mid ? ", x-location 1" : ""));
      int count = 0;
      const std::string data = PolePoleLines(count, mid);
      FileContext ctx = Context();
      ASSERT_TRUE(OpenCommand(ctx, WriteFile("pp.dat", PoleFile(2, head, data, count, mid)), 2).done);
      EXPECT_TRUE(FarPlaces(model).empty());
      if (first.Measurements.empty()) first = model;
      ExpectSameRows(first, model, true, false);
      const SurveyModel before = model;
      const std::filesystem::path out = dir / "out.dat";
      ASSERT_TRUE(SaveByExtension(ctx, out).done);
      EXPECT_EQ(LinesOf(ReadFile(out)).at(2), "11");
      ASSERT_TRUE(OpenCommand(ctx, out, 2).done);
      ExpectSameRows(before, model, true, false);
    }
  }
  EXPECT_EQ(std::fabs(first.Measurements.at(0)[col::K]), 2 * kPi);
  EXPECT_TRUE(prompt.asked().empty());
}

// A survey whose rows a Res2dInv file cannot keep as the pole rows of one block is
// written as a general array only after a question that says the remote electrodes
// would read back as the line's: No writes nothing; Yes writes rows that read back
// with the same K and U/I, those electrodes on the line.
TEST_F(RemoteFiles, RowsTheRes2dInvFileCannotKeepAsPoleRowsAreAskedAbout) {
  const std::string header = "c1 c2 p1 p2 res c1remote c2remote p1remote p2remote\n";
  struct Case {
    const char* name;
    std::string text;
    const char* places;  // of the question
    int rows, of;
  } cases[] = {
      {"pole-pole rows beside four-electrode rows",
       header + "0 -25 1 60 1.5 0 1 0 1\n2 -25 3 60 1.6 0 1 0 1\n4 -25 6 60 1.7 0 1 0 1\n6 -25 9 60 1.8 0 1 0 1\n"
                "0 3 1 2 0.5 0 0 0 0\n1 4 2 3 0.6 0 0 0 0\n2 5 3 4 0.7 0 0 0 0\n3 6 4 5 0.8 0 0 0 0\n",
       "x = -25, 60", 4, 8},
      {"a pole-dipole whose C1 stands between its receivers",
       header + "5 -30 4 6 1.5 0 1 0 0\n2 -30 3 4 1.2 0 1 0 0\n", "x = -30", 2, 2},
      {"pole-pole rows of two places of C2",
       header + "0 -25 1 * 1.5 0 1 0 0\n2 -30 3 * 1.6 0 1 0 0\n", "x = -30, -25", 2, 2},
      {"pole-pole rows whose C2 stands beyond the mark of infinity",
       header + "0 -1000000 1 * 1.5 0 1 0 0\n2 -1000000 3 * 1.6 0 1 0 0\n", "x = -1000000", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileContext ctx = Context();
    ASSERT_TRUE(OpenCommand(ctx, WriteFile("mixed.q2d", c.text), 2).done);
    ASSERT_FALSE(FarPlaces(model).empty());
    const SurveyModel before = model;
    std::size_t first = 0;
    while (first < model.Measurements.size()) {
      const std::array<bool, 4> far = FarElectrodes(model, model.Measurements[first]);
      if (std::find(far.begin(), far.end(), true) != far.end()) break;
      ++first;
    }
    const std::filesystem::path out = dir / "mixed.dat";
    std::filesystem::remove(out);
    prompt.AnswerNo();
    const std::size_t asked = prompt.asked().size();
    FileCommandResult r = SaveByExtension(ctx, out);
    EXPECT_FALSE(r.done);
    EXPECT_TRUE(r.message.empty());
    EXPECT_FALSE(std::filesystem::exists(out));
    ASSERT_EQ(prompt.asked().size(), asked + 1);
    EXPECT_EQ(prompt.asked().back().text,
              "The Res2dInv file: it cannot mark the remote electrodes that stand off the line (" +
                  std::string(c.places) + "); " + std::to_string(c.rows) + " of the " + std::to_string(c.of) +
                  " rows to be written have them, the first is protocol row " + std::to_string(first + 1) +
                  ". From the file these electrodes would read back as electrodes of the line, and the rows as "
                  "other arrays, placed elsewhere in the pseudosection. Write the file? (No: nothing is written)");
    EXPECT_TRUE(prompt.asked().back().noByDefault);

    prompt.AnswerYes();
    r = SaveByExtension(ctx, out);
    ASSERT_TRUE(r.done) << r.message;
    ASSERT_TRUE(OpenCommand(ctx, out, 2).done);
    EXPECT_TRUE(FarPlaces(model).empty());
    ASSERT_EQ(model.Measurements.size(), before.Measurements.size());
    std::vector<std::pair<double, double>> a, b;
    for (const MeasurementRow& row : before.Measurements) a.emplace_back(row[col::UI], std::fabs(row[col::K]));
    for (const MeasurementRow& row : model.Measurements) b.emplace_back(row[col::UI], std::fabs(row[col::K]));
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_NEAR(b[i].first, a[i].first, 1e-9);
      EXPECT_NEAR(b[i].second, a[i].second, 1e-9 * a[i].second);
    }
  }
  EXPECT_TRUE(prompt.unexpected().empty());
}

// Remote electrodes named in a message: by the fewest of x, y, depth and number
// whose texts tell them apart, the same names in either language.
TEST(RemoteElectrodesText, NamesNoTwoElectrodesAlike) {
  struct Place {
    double x, y, z, label;
  };
  struct Case {
    const char* name;
    std::vector<Place> places;
    const char* english;
    const char* russian;
  } cases[] = {
      {"x apart", {{-25, 0, 0, 61}, {60, 0, 0, 62}}, "x = -25, 60", "x = -25, 60"},
      {"one", {{-40.5, 3, 0, 1}}, "x = -40.5", "x = -40.5"},
      {"y apart where x is alike",
       {{-25, 0, 0, 61}, {-25, 10, 0, 62}, {60, 0, 0, 63}},
       "x, y = (-25, 0), (-25, 10), (60, 0)", "x, y = (-25, 0), (-25, 10), (60, 0)"},
      {"depth apart", {{-25, 10, 0, 61}, {-25, 10, 2.5, 62}}, "x, y, depth = (-25, 10, 0), (-25, 10, 2.5)",
       "x, y, глубина = (-25, 10, 0), (-25, 10, 2.5)"},
      {"one place, two numbers", {{-25, 0, 0, 61}, {-25, 0, 0, 62}},
       "number, x, y, depth = (61, -25, 0, 0), (62, -25, 0, 0)",
       "номер, x, y, глубина = (61, -25, 0, 0), (62, -25, 0, 0)"},
      {"x apart only past the digits shown", {{-25.00000001, 0, 0, 61}, {-25.00000002, 5, 0, 62}},
       "x, y = (-25, 0), (-25, 5)", "x, y = (-25, 0), (-25, 5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    elecarray all;
    std::vector<int> listed;
    for (const Place& p : c.places) {
      elecrec e;
      e.x = p.x;
      e.y = p.y;
      e.SetDepth(p.z);
      e.label = p.label;
      listed.push_back(static_cast<int>(all.size()));
      all.push_back(e);
    }
    {
      testing::MessageLanguageScope english(kLanguageEnglish);
      EXPECT_EQ(RemoteElectrodesText(all, listed), c.english);
    }
    testing::MessageLanguageScope russian(kLanguageRussian);
    EXPECT_EQ(RemoteElectrodesText(all, listed), c.russian);
  }
}

// Every set of remote electrodes drawn from a few places and numbers: each is named
// apart from the others unless they share x, y, depth and number.
TEST(RemoteElectrodesText, GeneratedSetsReadApart) {
  testing::MessageLanguageScope english(kLanguageEnglish);
  const double values[] = {-25, 0, 10};
  std::uint32_t seed = 12345;
  const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 16; };
  for (int round = 0; round < 500; ++round) {
    elecarray all;
    std::vector<int> listed;
    const std::size_t count = 2 + next() % 4;
    for (std::size_t k = 0; k < count; ++k) {
      elecrec e;
      e.x = values[next() % 3];
      e.y = values[next() % 3];
      e.SetDepth(values[next() % 3] / 10);
      e.label = 60 + next() % 3;
      listed.push_back(static_cast<int>(k));
      all.push_back(e);
    }
    const std::string text = RemoteElectrodesText(all, listed);
    const std::size_t eq = text.find(" = ");
    ASSERT_NE(eq, std::string::npos) << text;
    const bool tuples = text.find('(') != std::string::npos;
    std::vector<std::string> names;
    std::string rest = text.substr(eq + 3);
    while (!rest.empty()) {
      const std::size_t end = tuples ? rest.find(')') + 1 : rest.find(", ");
      names.push_back(rest.substr(0, end));
      rest = end >= rest.size() ? "" : rest.substr(end + 2);
    }
    ASSERT_EQ(names.size(), count) << text;
    for (std::size_t a = 0; a < count; ++a) {
      for (std::size_t b = a + 1; b < count; ++b) {
        const elecrec &ea = all[a], &eb = all[b];
        const bool same = std::tie(ea.x, ea.y, ea.z, ea.label) == std::tie(eb.x, eb.y, eb.z, eb.label);
        if (!same) {
          EXPECT_NE(names[a], names[b]) << text;
        }
      }
    }
  }
}

// Remote electrodes a file places get whole numbers, as every electrode: one beyond
// the line's numbers the nearest beyond it that no other electrode has, one among
// them the nearest; in every switch mode, from the Res2dInv and Tarv files that
// place them. The line: 0, 3.5, ... 38.5 m.
TEST_F(RemoteFiles, RemoteElectrodesGetWholeNumbers) {
  const double step = 3.5;
  std::string poles, dipoles, tarv = "c1 c2 p1 p2 res c1remote c2remote p1remote p2remote\n";
  for (int k = 0; k + 1 <= 11; ++k) {
    poles += std::to_string(k * step) + " " + std::to_string(step) + " " + std::to_string(100 + k) + "\n";
    dipoles += std::to_string(k * step) + " " + std::to_string(step) + " 1 " + std::to_string(50 + k) + "\n";
  }
  const auto tarvFile = [&](double c2, double p2) {
    std::string text = tarv;
    for (int k = 0; k + 1 <= 11; ++k) {
      text += std::to_string(k * step) + " " + std::to_string(c2) + " " + std::to_string((k + 1) * step) + " " +
              std::to_string(p2) + " 1.5 0 1 0 1\n";
    }
    return text;
  };
  const auto block = [](double c2, std::optional<double> p2) {
    std::string b = "Remote electrodes included\nC2 remote electrode X, Y and Z location\n" + std::to_string(c2) +
                    ",0,0\n";
    if (p2) b += "P2 remote electrode X, Y and Z location\n" + std::to_string(*p2) + ",0,0\n";
    return b + "Exact Geometric factor used\n";
  };
  struct Case {
    const char* name;
    std::string file;
    const char* extension;
  } cases[] = {
      {"pole-dipole, C2 far before the line", PoleFile(6, block(-146.5, std::nullopt), dipoles, 11), ".dat"},
      {"pole-dipole, C2 among the line", PoleFile(6, block(12.6, std::nullopt), dipoles, 11), ".dat"},
      {"pole-pole, C2 and P2 beyond either end", PoleFile(2, block(-146.5, 60.7), poles, 11), ".dat"},
      {"pole-pole, C2 and P2 just before the line", PoleFile(2, block(-1.4, -1.05), poles, 11), ".dat"},
      {"pole-pole, P2 just after the line", PoleFile(2, block(-20, 39.2), poles, 11), ".dat"},
      {"Tarv file, both remote electrodes before the line", tarvFile(-1.2, -2.1), ".q2d"},
  };
  for (const int mode : {kSwitchRudMn, kSwitchRudAbmn, kSwitchZude64, kSwitchUniversal}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode));
      SetMode(mode);
      FileContext ctx = Context();
      const FileCommandResult r = OpenCommand(ctx, WriteFile(std::string("numbered") + c.extension, c.file),
                                              mode == kSwitchRudMn || mode == kSwitchRudAbmn ? 5 : mode == 2 ? 4 : 2);
      ASSERT_TRUE(r.done) << r.message;
      // The line's numbers: consecutive over its electrodes 3.5 m apart.
      double lowest = 1e300, highest = -1e300, firstX = 0, firstNumber = 0;
      std::vector<double> numbers;
      for (const elecrec& e : model.Electrodes) {
        EXPECT_EQ(e.label, std::round(e.label)) << "x " << e.x;
        if (e.remote != 0) continue;
        if (e.label < lowest) firstX = e.x, firstNumber = e.label;
        lowest = std::min(lowest, e.label);
        highest = std::max(highest, e.label);
        numbers.push_back(e.label);
      }
      ASSERT_GE(numbers.size(), 2u);
      int remotes = 0;
      for (const elecrec& e : model.Electrodes) {
        if (e.remote == 0) continue;
        ++remotes;
        const double onLine = firstNumber + (e.x - firstX) / step;
        if (onLine < lowest) {
          EXPECT_LE(e.label, std::floor(onLine)) << "x " << e.x;
          EXPECT_GT(e.label, std::floor(onLine) - 2) << "x " << e.x;  // one place further where the first is taken
        } else if (onLine > highest) {
          EXPECT_GE(e.label, std::ceil(onLine)) << "x " << e.x;
          EXPECT_LT(e.label, std::ceil(onLine) + 2) << "x " << e.x;
        } else {
          EXPECT_EQ(e.label, std::nearbyint(onLine)) << "x " << e.x;
          continue;
        }
        EXPECT_EQ(std::count(numbers.begin(), numbers.end(), e.label), 0) << "x " << e.x << ": a number of its own";
        numbers.push_back(e.label);
      }
      EXPECT_GT(remotes, 0);
    }
  }
  // The pole-dipole file's C2 at -143 m, 41.857 steps before the first receiver at
  // 3.5 m, which the RUD mode numbers 0: -42.
  SetMode(kSwitchRudMn);
  FileContext ctx = Context();
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("far.dat", PoleFile(6, block(-143, std::nullopt), dipoles, 11)), 5).done);
  const auto far = std::find_if(model.Electrodes.begin(), model.Electrodes.end(),
                                [](const elecrec& e) { return e.remote != 0; });
  ASSERT_NE(far, model.Electrodes.end());
  EXPECT_EQ(far->label, -42);
}

// Remote electrodes apart in y alone are named by x and y, in either language; No
// writes nothing.
TEST_F(RemoteFiles, RemoteElectrodesApartInYAloneAreNamedByTheirPlaces) {
  const std::filesystem::path file = WriteFile("apart.q2d",
                                               "c1 c2 p1 p2 c2y res c1remote c2remote p1remote p2remote\n"
                                               "0 -25 1 60 0 1.5 0 1 0 1\n2 -25 3 60 10 1.6 0 1 0 1\n");
  for (const int language : {kLanguageEnglish, kLanguageRussian}) {
    SetMessageLanguage(language);
    FileContext ctx = Context();
    ASSERT_TRUE(OpenCommand(ctx, file, 2).done);
    prompt = ScriptedPrompt();
    prompt.AnswerNo();
    EXPECT_FALSE(SaveByExtension(ctx, dir / "apart.dat").done);
    EXPECT_FALSE(std::filesystem::exists(dir / "apart.dat"));
    ASSERT_EQ(prompt.asked().size(), 1u);
    const std::string places = "(x, y = (-25, 0), (-25, 10), (60, 0));";
    EXPECT_NE(prompt.asked()[0].text.find(language == kLanguageEnglish ? "stand off the line " + places
                                                                         : "стоят вне линии " + places),
              std::string::npos)
        << prompt.asked()[0].text;
  }
}

// The question in Russian.
TEST_F(RemoteFiles, TheQuestionInRussian) {
  SetMessageLanguage(kLanguageRussian);
  FileContext ctx = Context();
  ASSERT_TRUE(OpenCommand(ctx,
                          WriteFile("two.q2d", "c1 c2 p1 p2 res c1remote c2remote p1remote p2remote\n"
                                               "0 -25 1 * 1.5 0 1 0 0\n2 -30 3 * 1.6 0 1 0 0\n"),
                          2)
                  .done);
  prompt.AnswerNo();
  EXPECT_FALSE(SaveByExtension(ctx, dir / "two.dat").done);
  ASSERT_EQ(prompt.asked().size(), 1u);
  EXPECT_EQ(prompt.asked()[0].text,
            "Файл программы Res2dInv: в нём нельзя отметить удалённые электроды, которые стоят вне линии "
            "(x = -30, -25); они есть у 2 из 2 записываемых строк, первая - строка протокола 1. Из файла эти "
            "электроды прочитались бы как электроды линии, а строки - как другие установки, в другом месте "
            "псевдоразреза. Записать файл? (Нет: файл не записывается)");
}

// Rows appended to a Tarv file follow its header: to one that marks remote
// electrodes they go with their marks; to one that does not, rows with remote
// electrodes placed off the line are not appended: the question says why and offers
// to replace the file, and No leaves it.
TEST_F(RemoteFiles, RowsAppendedToATarvFileFollowItsHeader) {
  const std::string marked = "c1 c2 p1 p2 res c1remote c2remote p1remote p2remote\n0 -25 1 60 1.5 0 1 0 1\n";
  FileContext ctx = Context();
  // A file written from a survey without remote electrodes, then one with them.
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("plain.q2d", "c1 c2 p1 p2 res\n0 3 1 2 0.5\n"), 2).done);
  const std::filesystem::path out = dir / "out.q2d";
  prompt.AnswerInput("0");
  ASSERT_TRUE(SaveByExtension(ctx, out).done);
  const std::string plain = ReadFile(out);
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("marked.q2d", marked), 2).done);
  prompt.AnswerInput("0").AnswerNo();
  EXPECT_FALSE(SaveByExtension(ctx, out).done);
  EXPECT_EQ(ReadFile(out), plain);
  EXPECT_EQ(prompt.asked().back().text,
            "The file out.q2d is there already, but the rows to be written cannot be added to it in its own "
            "columns: 1 of the 1 row to be written has remote electrodes off the line (x = -25, 60), and it has no "
            "columns to mark them (c1remote c2remote p1remote p2remote). Replace the file? (No: nothing is "
            "written)");
  EXPECT_TRUE(prompt.asked().back().noByDefault);

  // Appended to a file that marks them, twice: every row reads back, its remote
  // electrodes remote.
  const std::filesystem::path both = dir / "both.q2d";
  prompt.AnswerInput("0");
  ASSERT_TRUE(SaveByExtension(ctx, both).done);
  prompt.AnswerInput("0").AnswerYes();
  ASSERT_TRUE(SaveByExtension(ctx, both).done);
  ASSERT_TRUE(OpenCommand(ctx, both, 2).done);
  EXPECT_EQ(model.Measurements.size(), 2u);
  EXPECT_EQ(FarPlaces(model), (std::vector<double>{-25, 60}));
  EXPECT_TRUE(prompt.unexpected().empty());
}

}  // namespace
}  // namespace remote_files
}  // namespace tarv
