#include "files/project_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "files_fixture.h"
#include "model/classify.h"
#include "model/geometry.h"
#include "model/number_text.h"
#include "model/undo_history.h"
#include "platform/big_block_allocator.h"
#include "support/test_data.h"

namespace tarv {
namespace {

using testing::Column;
using testing::Field;
using ProjectFile = testing::FilesTest;

constexpr const char* kZero = " 0.00000000000000E+0000";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t p; (p = text.find("\r\n", start)) != std::string::npos; start = p + 2) {
    lines.push_back(text.substr(start, p - start));
  }
  EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
  return lines;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

TEST(ProjectLayout, BytesOfASmallSurvey) {
  SurveyModel m;
  m.IPWindows = {{0.1, 0.15}};
  m.TopoHeader = "topo w";
  m.TopoExtraLine = "n";
  elecrec e;
  e.x = 1.5;
  e.SetDepth(-0.0025);
  e.label = 3;
  e.remote = 1;
  e.elevation = 100;
  e.extra[0] = 1;
  e.comment = "a # b";
  m.Electrodes = {e};
  apr p;
  p.originX = 1.5;
  p.electrodes = {0};
  m.Profiles = {p};
  MeasurementRow r;
  r[col::A] = -1;
  r[col::B] = 0;
  r[col::Rho] = 12.3456789;
  r[col::LineResistance] = 0.000123456;
  m.Measurements = {r};

  std::string row = "* -1 0";
  for (int c = 3; c < kRowColumns; ++c) {
    row += c == col::Rho ? " 12.3457" : c == col::LineResistance ? " 0.0001235" : " *";
  }
  std::string electrode = " 1.50000000000000E+0000 " + std::string(kZero) +
                          " -2.50000000000000E-0003  2.50000000000000E-0003 "
                          " 3.00000000000000E+0000 " +
                          kZero +
                          " 1  1.00000000000000E+0002 "
                          " 1.00000000000000E+0000";
  for (int k = 0; k < 5; ++k) electrode += std::string(" ") + kZero;
  electrode += " #a # b";
  const std::vector<std::string> expected = {
      "tconf  1.00000000000000E-0001  1.50000000000000E-0001 ",
      "0 3 0 topo@w n",
      "1",
      electrode,
      "1",
      std::string(" 1.50000000000000E+0000 ") + kZero + " " + kZero + " " + kZero + " " + kZero,
      "0",
      "1",
      row,
  };
  EXPECT_EQ(Lines(FormatProjectFile(m, {0, 3, 0})), expected);
  EXPECT_EQ(m.TopoHeader, "topo w") << "the escape is made on a copy";

  m.IPWindows.clear();
  m.TopoHeader.clear();
  m.Electrodes.clear();
  m.Profiles.clear();
  m.Measurements.clear();
  EXPECT_EQ(FormatProjectFile(m, {2, 7, 1}), "2 7 1  n\r\n0\r\n0\r\n0\r\n")
      << "no windows: no tconf line; an empty header leaves two blanks";
}

// The head holds every value written before the electrodes: each change of one
// writes another file and gives another head (the window asks before a close or an
// open from the head), and what the file does not keep changes neither.
TEST(ProjectLayout, EveryValueBeforeTheElectrodesIsInTheHead) {
  SurveyModel base;
  base.IPWindows = {{0.1, 0.15}, {0.1, 0.25}};
  base.TopoHeader = "topo w";
  base.TopoExtraLine = "n";
  const ProjectHeader baseHeader{0, 3, 0};
  using Change = std::function<void(SurveyModel&, ProjectHeader&)>;
  std::vector<std::pair<std::string, Change>> kept;
  for (int v = 0; v < 5; ++v) {
    if (v != baseHeader.surveyType)
      kept.emplace_back("survey type " + std::to_string(v), [v](SurveyModel&, ProjectHeader& h) { h.surveyType = v; });
    if (v != baseHeader.switchMode && v < 4)
      kept.emplace_back("switch mode " + std::to_string(v), [v](SurveyModel&, ProjectHeader& h) { h.switchMode = v; });
  }
  for (int v : {0, 2, 4, 7})
    kept.emplace_back("frequency " + std::to_string(v), [v](SurveyModel&, ProjectHeader& h) { h.frequencyIndex = v; });
  for (std::size_t w = 0; w < base.IPWindows.size(); ++w) {
    kept.emplace_back("width of window " + std::to_string(w),
                      [w](SurveyModel& m, ProjectHeader&) { m.IPWindows[w].re *= 2; });
    kept.emplace_back("centre of window " + std::to_string(w),
                      [w](SurveyModel& m, ProjectHeader&) { m.IPWindows[w].im += 0.01; });
  }
  kept.emplace_back("a window more", [](SurveyModel& m, ProjectHeader&) { m.IPWindows.push_back({0.1, 0.35}); });
  kept.emplace_back("no windows", [](SurveyModel& m, ProjectHeader&) { m.IPWindows.clear(); });
  kept.emplace_back("relief header", [](SurveyModel& m, ProjectHeader&) { m.TopoHeader = "topo^ w"; });
  kept.emplace_back("no relief header", [](SurveyModel& m, ProjectHeader&) { m.TopoHeader.clear(); });
  kept.emplace_back("relief extra line", [](SurveyModel& m, ProjectHeader&) { m.TopoExtraLine = "y"; });
  const std::pair<std::string, Change> notKept[] = {
      {"display parameter", [](SurveyModel& m, ProjectHeader&) { m.DisplayParameter = 3; }},
      {"view mode", [](SurveyModel& m, ProjectHeader&) { m.ViewMode = 2; }},
      {"graph grouping", [](SurveyModel& m, ProjectHeader&) { m.GraphGrouping = 2; }},
  };
  const std::string before = FormatProjectFile(base, baseHeader);
  const ProjectFileHead head = ProjectFileHeadOf(base, baseHeader);
  for (const auto& [what, change] : kept) {
    SurveyModel m = base;
    ProjectHeader h = baseHeader;
    change(m, h);
    EXPECT_NE(FormatProjectFile(m, h), before) << what;
    EXPECT_FALSE(ProjectFileHeadOf(m, h) == head) << what;
  }
  for (const auto& [what, change] : notKept) {
    SurveyModel m = base;
    ProjectHeader h = baseHeader;
    change(m, h);
    EXPECT_EQ(FormatProjectFile(m, h), before) << what;
    EXPECT_TRUE(ProjectFileHeadOf(m, h) == head) << what;
  }
}

// A survey with two profiles, IP windows, relief strings, remote and commented
// electrodes, opened as the open command opens it.
void MakeSurvey(testing::FilesTest& t, SurveyModel& model) {
  const auto file = t.WriteFile("survey.q2d",
                                "c1 c2 p1 p2 res eta_a weight ipi1 ipi2 pr\r\n"
                                "0 5 10 15 2.5 1 0.9 3 1 1\r\n"
                                "* 5 10 15 1.75 2 0.5 2 1 1\r\n"
                                "* 0 5 10 1.25 1 1 2 2 1\r\n"
                                "100 105 110 115 4 1 1 2 1 2\r\n");
  FileContext ctx = t.Context();
  ASSERT_TRUE(OpenCommand(ctx, file, GenericFilterIndex(t.controls.switchMode.Mode())).done);
  model.TopoHeader = "topo w";
  model.Electrodes[1].comment = "Электрод 5 # второй";
  model.Electrodes[2].extra = {1, 2, 3, 4, 5, 6.5};
  model.Electrodes[2].fileValue = -7;
  model.Electrodes[3].remote = 1;
}

TEST_F(ProjectFile, SavedAndOpenedAgainIsIdentical) {
  MakeSurvey(*this, model);
  const auto a = dir / "a.qkp";
  FileContext ctx = Context();
  ASSERT_TRUE(SaveProject(a, model, controls, prompt, settings).done);
  const SurveyModel source = model;

  ASSERT_TRUE(OpenCommand(ctx, a, 1).done);
  const SurveyModel first = model;
  ASSERT_TRUE(SaveProject(dir / "b.qkp", model, controls, prompt, settings).done);
  EXPECT_EQ(ReadFile(dir / "b.qkp"), ReadFile(a));
  ASSERT_TRUE(OpenCommand(ctx, dir / "b.qkp", 1).done);
  EXPECT_TRUE(testing::SameRows(model.Measurements, first.Measurements));
  EXPECT_TRUE(model.Electrodes == first.Electrodes);
  EXPECT_TRUE(model.Profiles == first.Profiles);

  // Against the survey that was saved: the electrodes and profiles in full (the
  // chainage the reader sets to x), rows where the row format is exact.
  ASSERT_EQ(first.Electrodes.size(), source.Electrodes.size());
  for (std::size_t i = 0; i < source.Electrodes.size(); ++i) {
    elecrec e = source.Electrodes[i];
    e.chainage = e.x;
    EXPECT_TRUE(first.Electrodes[i] == e) << i;
  }
  EXPECT_EQ(first.Electrodes[1].comment, "Электрод 5 # второй");
  EXPECT_TRUE(first.Profiles == source.Profiles);
  ASSERT_EQ(first.IPWindows.size(), source.IPWindows.size());
  for (std::size_t k = 0; k < source.IPWindows.size(); ++k) {
    EXPECT_DOUBLE_EQ(first.IPWindows[k].im, source.IPWindows[k].im) << "15 digits of a long real";
    EXPECT_DOUBLE_EQ(first.IPWindows[k].re, source.IPWindows[k].re);
  }
  EXPECT_EQ(first.TopoHeader, "topo w");
  EXPECT_EQ(first.TopoExtraLine, "n");
  for (int c : {col::A, col::B, col::M, col::N, col::K, col::Rho, col::UI, col::Weight,
                col::Profile, col::IPFirst, col::IPFirst + 1, col::ArrayCode, col::Remeasure}) {
    EXPECT_EQ(Column(first.Measurements, c), Column(source.Measurements, c)) << "column " << c;
  }
}

TEST_F(ProjectFile, ReliefStringsAndTheHeaderLine) {
  struct Case {
    const char* name;
    const char* header;  // as written
    const char* topo;    // read back
    const char* extra;
  } cases[] = {
      {"two words", "0 3 0 topo@w n", "topo w", "n"},
      {"empty relief header", "0 3 0  n", "", "n"},
      {"both empty", "0 3 0  ", "", ""},
      {"three numbers only: kept", "0 3 0", "kept", "kept extra"},
      {"tab inside a word", "0 3 0 topo\tw n", "topo\tw", "n"},
      {"tconf inside a word", "0 3 0 topo@tconf n", "topo tconf", "n"},
  };
  for (const Case& c : cases) {
    model.TopoHeader = "kept";
    model.TopoExtraLine = "kept extra";
    const auto file = WriteFile("h.qkp", std::string(c.header) + "\r\n0\r\n0\r\n0\r\n");
    FileContext ctx = Context();
    ASSERT_TRUE(OpenCommand(ctx, file, 1).done) << c.name;
    EXPECT_EQ(model.TopoHeader, c.topo) << c.name;
    EXPECT_EQ(model.TopoExtraLine, c.extra) << c.name;
  }

  model.TopoHeader = "a@b c";
  model.TopoExtraLine = "kept extra";
  EXPECT_EQ(Lines(FormatProjectFile(model, {0, 3, 0}))[0], "0 3 0 a@b@c kept@extra");
  EXPECT_EQ(model.TopoHeader, "a@b c") << "saving leaves the model alone";
}

TEST_F(ProjectFile, ElectrodeLines) {
  const std::string e7 = " 1 0 0 0 5 0 1";  // seven numbers: remote, no elevation
  const std::string e8 = " 2 0 0 0 6 0 0 10 #12 34 # x";
  const std::string e14 = " 3 1 2 -2 7 8 0 11 1 2 3 4 5 6 #";
  const auto file =
      WriteFile("e.qkp", "0 3 0  n\r\n3\r\n" + e7 + "\r\n" + e8 + "\r\n" + e14 + "\r\n0\r\n0\r\n");
  // The electrodes of the survey being replaced leave nothing behind.
  model.Electrodes = testing::Line(3, 1);
  for (elecrec& old : model.Electrodes) {
    old.elevation = 99;
    old.comment = "old";
    old.extra.fill(7);
  }
  FileContext ctx = Context();
  ASSERT_TRUE(OpenCommand(ctx, file, 1).done);
  const elecarray& e = model.Electrodes;
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(Field(e, &elecrec::remote), (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(Field(e, &elecrec::elevation), (std::vector<double>{0, 10, 11}));
  EXPECT_EQ(e[1].comment, "12 34 # x") << "everything after the first #";
  EXPECT_EQ(e[1].extra, (std::array<double, 6>{})) << "numbers in a comment are no fields";
  EXPECT_EQ(e[2].extra, (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(e[2].comment, "");
  EXPECT_EQ(e[2].fileValue, 8);
  EXPECT_EQ(e[2].mirrorZ, -2);
  EXPECT_EQ(e[2].chainage, 3);
  EXPECT_EQ(e[0].comment, "");
  EXPECT_EQ(e[0].extra, (std::array<double, 6>{}));
  EXPECT_EQ(controls.spacingText, "5")
      << "x 2 to 3 with elevations 10 and 11: one distance, no median";
}

TEST_F(ProjectFile, WhatCouldBreakALineIsWrittenSafely) {
  // A value that is no number, line breaks in the strings, blanks after the last
  // row value: every field stays in its place.
  model.Electrodes = testing::Line(2, 5);
  model.Electrodes[0].y = std::numeric_limits<double>::quiet_NaN();
  model.Electrodes[0].label = 4;
  model.Electrodes[1].comment = "two\r\nlines";
  model.TopoHeader = "topo\nw";
  model.TopoExtraLine = "n";
  model.Measurements = {testing::Quad(-1, 0, -1, 1, -1)};
  std::string text = FormatProjectFile(model, {3, 7, 0});
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "3 7 0 topo@w n");
  EXPECT_EQ(lines[3].substr(lines[3].find('#')), "#two  lines");
  text.insert(text.size() - 2, "  ");  // blanks after the last value of the row
  FileContext ctx = Context();
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("safe.qkp", text), 1).done) << prompt.Messages().back();
  EXPECT_EQ(model.Electrodes[0].y, MissingValue);
  EXPECT_EQ(model.Electrodes[0].label, 4) << "the fields after it keep their places";
  EXPECT_EQ(model.Electrodes[1].comment, "two  lines");
  EXPECT_EQ(model.TopoHeader, "topo w");
  EXPECT_EQ(model.Measurements.size(), 1u);
}

TEST_F(ProjectFile, SpacingAndElectrodeCountBoxes) {
  struct Case {
    std::vector<double> x;
    int remoteAtEnds;
    const char* spacing;
    int count, pairs;
  } cases[] = {
      {{0, 5, 10, 15}, 0, "5", 4, 0},
      {{0, 2.5, 5, 7.5, 10}, 0, "2.5", 5, 0},
      {{-1000, 0, 2, 4, 1000}, 1, "2", 4, 1},
  };
  for (const Case& c : cases) {
    std::string text = "0 3 0  n\r\n" + std::to_string(c.x.size()) + "\r\n";
    for (std::size_t i = 0; i < c.x.size(); ++i) {
      const bool remote = c.remoteAtEnds > 0 && (i == 0 || i + 1 == c.x.size());
      text += std::to_string(c.x[i]) + " 0 0 0 0 0 " + (remote ? "1" : "0") + "\r\n";
    }
    text += "0\r\n0\r\n";
    controls.spacingText = "old";
    FileContext ctx = Context();
    ASSERT_TRUE(OpenCommand(ctx, WriteFile("s.qkp", text), 1).done);
    EXPECT_EQ(controls.spacingText, c.spacing);
    EXPECT_EQ(controls.electrodeCount, c.count);
    EXPECT_EQ(controls.remotePairs, c.pairs);
  }
  SurveyModel big;
  big.Electrodes.resize(300);
  for (std::size_t i = 0; i < 40; ++i) big.Electrodes[i].remote = 1;
  FileContext ctx = Context();
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("big.qkp", FormatProjectFile(big, {3, 7, 0})), 1).done);
  EXPECT_EQ(controls.electrodeCount, 260) << "the survey's own count, beyond the box's designed 256";
  EXPECT_EQ(controls.remotePairs, 10);
}

TEST_F(ProjectFile, RowValuesComeBackInTheRowFormat) {
  MakeSurvey(*this, model);
  model.Measurements[0][col::LineResistance] = 12.3456789;
  model.Measurements[1][col::LineResistance] = 0.000123456;
  model.Measurements[0][col::UI2] = 5;
  model.Measurements[0][col::Eta2] = 6;
  model.Measurements[0][col::Unused0] = 1.5;
  model.Profiles[0].originX = 1234;  // recomputed on reading
  const auto file = dir / "r.qkp";
  ASSERT_TRUE(SaveProject(file, model, controls, prompt, settings).done);
  FileContext ctx = Context();
  ASSERT_TRUE(OpenCommand(ctx, file, 1).done);
  EXPECT_EQ(model.Measurements[0][col::LineResistance], 12.3457);
  EXPECT_EQ(model.Measurements[1][col::LineResistance], 0.0001235);
  EXPECT_EQ(Column(model.Measurements, col::UI2), std::vector<double>(4, MissingValue));
  EXPECT_EQ(Column(model.Measurements, col::Eta2), std::vector<double>(4, MissingValue));
  EXPECT_EQ(model.Measurements[0][col::Unused0], 1.5) << "unused columns persist";
  EXPECT_EQ(model.Profiles[0].originX, 0);
}

// The row words a reader meets, the short whole numbers most rows are made of
// among them, read as the number parser reads each one (bit for bit: -0 stays -0),
// and row values written as the number text writes each one.
TEST_F(ProjectFile, EveryRowWordReadsAndEveryRowValueWritesAsTheNumberTextHasIt) {
  const std::vector<std::string> words = {
      "0",   "-0",   "00",     "-000",      "7",          "007",   "-1",    "255",     "9999",      "10000",
      "-9999", "123456789", "999999999", "-999999999", "1000000000", "+5", "1.5", "-2.25", "1e3", "1,5",
      "*",   "x",    "1-2",    "--1",       "12a",        "0.0",   "3.",    ".5",      "-",         "1E-2"};
  MakeSurvey(*this, model);
  std::string text = FormatProjectFile(model, {3, 7, 0});
  // The first row line: the line after the row count (the survey's four rows).
  const std::size_t count = text.find("\r\n4\r\n");
  ASSERT_NE(count, std::string::npos);
  const std::size_t start = count + 5, end = text.find("\r\n", start);
  std::string line;
  for (std::size_t j = 0; j < static_cast<std::size_t>(kRowColumns); ++j) line += (j ? " " : "") + words[j % words.size()];
  text.replace(start, end - start, line);
  ProjectFileData data;
  ASSERT_TRUE(ParseProjectFile(text, ProjectPart::Whole, "w.qkp", data).ok());
  for (std::size_t j = 0; j < static_cast<std::size_t>(kRowColumns); ++j) {
    if (j == col::UI2 || j == col::Eta2) continue;  // the second data set is not read
    const double want = StrToFloatChecked(words[j % words.size()]);
    const double got = data.rows[0].values()[j];
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want)) << words[j % words.size()];
  }
  const std::vector<double> values = {0.0, -0.0, 1, -1, 9999, -9999, 10000, -10000, 123456789.0, 0.5, -0.5, 2.5,
                                      1e-7, 65535, 4294967296.0, std::nextafter(10000.0, 0.0), -1e300, 3.0000001};
  MeasurementRow row;
  for (std::size_t j = 0; j < static_cast<std::size_t>(kRowColumns); ++j) row.values()[j] = values[j % values.size()];
  model.Measurements = {row};
  text = FormatProjectFile(model, {3, 7, 0});
  // The last line: the one row.
  const std::string last = text.substr(text.rfind("\r\n", text.size() - 3) + 2);
  std::vector<std::string> written;
  for (std::size_t p = 0, q; p < last.size() - 2; p = q + 1) {
    q = std::min(last.find(' ', p), last.size() - 2);
    written.push_back(last.substr(p, q - p));
  }
  ASSERT_EQ(written.size(), static_cast<std::size_t>(kRowColumns));
  for (std::size_t j = 0; j < written.size(); ++j) {
    EXPECT_EQ(written[j], FloatToStrDigits(values[j % values.size()], 3, 1)) << j;
  }
}

TEST_F(ProjectFile, SwitchModeFrequencyAndSurveyTypeFromTheHeader) {
  struct Case {
    const char* name;
    int startMode;
    bool rows;
    const char* header;
    std::vector<bool> answers;  // to message 58
    int mode, frequency, type;
    bool asked, applied;
  } cases[] = {
      {"empty table: applied", 3, false, "0 2 1", {}, 0, 2, 1, false, true},
      // The project replaces the rows: its currents index its own mode's list.
      {"rows: the file's mode without asking", 3, true, "0 2 1", {}, 0, 2, 1, false, true},
      {"rows of a RUD mode, a universal file", 1, true, "3 2 1", {}, 3, 2, 1, false, true},
      {"same mode: nothing to ask", 0, true, "0 5 2", {}, 0, 5, 2, false, true},
      {"outside the lists", 2, false, "7 99 9", {}, 2, 7, 0, false, false},
      {"rounded half to even", 2, false, "0.5 2.5 3.5", {}, 0, 2, 4, false, true},
  };
  for (const Case& c : cases) {
    SetMode(c.startMode);
    controls.surveyType = 0;
    model.Measurements.clear();
    if (c.rows) model.Measurements.resize(1);
    prompt = ScriptedPrompt();
    for (bool a : c.answers) a ? prompt.AnswerYes() : prompt.AnswerNo();
    FileContext ctx = Context();
    const FileCommandResult r =
        OpenCommand(ctx, WriteFile("m.qkp", std::string(c.header) + "  n\r\n0\r\n0\r\n0\r\n"), 1);
    ASSERT_TRUE(r.done) << c.name;
    EXPECT_EQ(controls.switchMode.Mode(), c.mode) << c.name;
    EXPECT_EQ(controls.switchMode.Tables(), SwitchModeTablesFor(c.mode)) << c.name;
    EXPECT_EQ(controls.frequencyIndex, c.frequency) << c.name;
    EXPECT_EQ(controls.surveyType, c.type) << c.name;
    EXPECT_EQ(prompt.asked().size(), c.asked ? 1u : 0u) << c.name;
    EXPECT_TRUE(prompt.unexpected().empty()) << c.name;
    EXPECT_TRUE(r.surveyTypeApplied);
    EXPECT_EQ(r.switchModeSetup.has_value(), c.applied) << c.name;
  }
}

TEST_F(ProjectFile, IPWindowsOnlyFromATconfLine) {
  model.IPWindows = {{1, 2}};
  FileContext ctx = Context();
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("w.qkp", "0 3 0  n\r\n0\r\n0\r\n0\r\n"), 1).done);
  EXPECT_TRUE(model.IPWindows.empty()) << "the open command empties the list";
  ASSERT_TRUE(
      OpenCommand(
          ctx, WriteFile("w.qkp", "tconf 0.1 0.15 x 0.2 0.3 9\r\n0 3 0  n\r\n0\r\n0\r\n0\r\n"), 1)
          .done);
  EXPECT_EQ(model.IPWindows, (arofcomplexM{{0.1, 0.15}, {0.2, 0.3}}))
      << "a last unpaired number is ignored";
}

TEST_F(ProjectFile, MalformedFilesChangeNothing) {
  MakeSurvey(*this, model);
  const std::string good = FormatProjectFile(model, {3, 7, 0});
  const std::vector<std::string> lines = Lines(good);
  // Line numbers in the file (1-based): 1 tconf, 2 header, 3 count, 4..11 electrodes,
  // 12 profile count, 13..16 profiles, 17 row count, 18..21 rows.
  ASSERT_EQ(lines[11], "2");
  ASSERT_EQ(lines[16], "4");
  auto with = [&](std::size_t line, const std::string& text) {
    std::vector<std::string> l = lines;
    l[line - 1] = text;
    return Join(l);
  };
  auto cut = [&](std::size_t count) {
    return Join(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(count)));
  };
  std::string longRow = lines[17];
  longRow += " 1";
  struct Case {
    const char* name;
    std::string text;
    const char* words;
  } cases[] = {
      {"empty", "", "the file is empty"},
      {"only windows", cut(1), "line 2: the header line is missing"},
      {"header numbers", with(2, "3 7  n"), "line 2: the header line needs three numbers"},
      {"count", with(3, "six"), "line 3: a count"},
      {"negative count", with(3, "-6"), "line 3: a count"},
      {"short electrode", with(5, " 1 2 3 4 5 6 #7 8 9"),
       "line 5: an electrode line needs at least 7"},
      {"ends in the electrodes", cut(6), "line 7: the file ends too early"},
      {"short profile", with(13, " 1 2 3 4"), "line 13: a profile line needs at least 5"},
      {"long row", with(18, longRow), "line 18: a measurement line has more than 70"},
      {"ends in the rows", cut(19), "line 20: the file ends too early"},
      {"row electrode", with(18, "* 0 1 2 9"), "row 1 column 4"},
      {"profile electrode", with(14, "0 1 9"), "profile 1"},
      {"row profile", with(18, "* 0 1 2 3 0 * * * * * 5"), "Profile index 5"},
  };
  ClearHistory(model);
  TakeHistorySnapshot(model);
  const SurveyModel before = model;
  const FileControls controlsBefore = controls;
  for (const Case& c : cases) {
    prompt = ScriptedPrompt();
    FileContext ctx = Context();
    const FileCommandResult r = OpenCommand(ctx, WriteFile("bad.qkp", c.text), 1);
    EXPECT_FALSE(r.done) << c.name;
    EXPECT_NE(r.message.find(c.words), std::string::npos) << c.name << ": " << r.message;
    EXPECT_NE(r.message.find("bad.qkp"), std::string::npos) << c.name;
    EXPECT_EQ(prompt.Messages(), std::vector<std::string>{r.message}) << c.name;
    EXPECT_TRUE(testing::SameRows(model.Measurements, before.Measurements)) << c.name;
    EXPECT_TRUE(model.Electrodes == before.Electrodes) << c.name;
    EXPECT_TRUE(model.Profiles == before.Profiles) << c.name;
    EXPECT_EQ(model.IPWindows, before.IPWindows) << c.name;
    EXPECT_EQ(controls.caption, controlsBefore.caption) << c.name;
    EXPECT_EQ(controls.protocolName, controlsBefore.protocolName) << c.name;
    EXPECT_EQ(NewestHistorySlot(model), NewestHistorySlot(before)) << c.name << ": history kept";
  }
  FileContext ctx = Context();
  EXPECT_FALSE(OpenCommand(ctx, dir / "missing.qkp", 1).done);
  EXPECT_NE(prompt.Messages().back().find("Cannot read file missing.qkp"), std::string::npos);
}

// A table of megabytes (its pages mapped aside while the rows are read): the opened
// survey saves back to the same bytes, and a bad last row is refused with its line,
// the open survey left as it was.
TEST_F(ProjectFile, ALargeTableReadsWholeAndABadLastRowChangesNothing) {
  MakeSurvey(*this, model);
  const MeasurementTable four = model.Measurements;
  model.Measurements.clear();
  for (std::size_t i = 0; i < 9000; ++i) model.Measurements.push_back(four[i % four.size()]);
  ASSERT_GE(model.Measurements.size() * sizeof(MeasurementRow), big_block::kThreshold);
  const std::string text = FormatProjectFile(model, {3, 7, 0});
  FileContext ctx = Context();
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("large.qkp", text), 1).done);
  ASSERT_EQ(model.Measurements.size(), 9000u);
  EXPECT_EQ(FormatProjectFile(model, {3, 7, 0}), text);

  std::vector<std::string> lines = Lines(text);
  const std::size_t last = lines.size();  // 1-based: the last row's line
  lines[last - 1] += " 1";
  ClearHistory(model);
  TakeHistorySnapshot(model);
  const SurveyModel before = model;
  prompt = ScriptedPrompt();
  const FileCommandResult r = OpenCommand(ctx, WriteFile("bad.qkp", Join(lines)), 1);
  EXPECT_FALSE(r.done);
  EXPECT_NE(r.message.find("line " + std::to_string(last) + ": a measurement line has more than 70"),
            std::string::npos)
      << r.message;
  EXPECT_TRUE(testing::SameRows(model.Measurements, before.Measurements));
  EXPECT_EQ(NewestHistorySlot(model), NewestHistorySlot(before));
}

TEST_F(ProjectFile, SaveSetsTheExtensionAndTheCaption) {
  SetMode(kSwitchRudMn);
  MakeSurvey(*this, model);
  const FileCommandResult r = SaveProject(dir / "name.txt", model, controls, prompt, settings);
  ASSERT_TRUE(r.done);
  EXPECT_TRUE(std::filesystem::exists(dir / "name.qkp"));
  EXPECT_FALSE(std::filesystem::exists(dir / "name.txt"));
  EXPECT_EQ(controls.caption, "Brelvane-TARV - name.qkp");
  EXPECT_EQ(r.written, dir / "name.qkp") << "the file written, for later saves to name";
  const FileCommandResult plain = SaveProject(dir / "plain", model, controls, prompt, settings);
  ASSERT_TRUE(plain.done);
  EXPECT_TRUE(std::filesystem::exists(dir / "plain.qkp"));
  EXPECT_EQ(plain.written, dir / "plain.qkp");
}

// Only a project starts as a project does: the file of every other format the
// program reads is told from it by its first lines, whatever its name.
TEST(ProjectLook, OnlyAProjectStartsAsAProject) {
  int projects = 0;
  for (const auto& entry : std::filesystem::directory_iterator(::testing::TestDataDir() / "files")) {
    const std::filesystem::path& file = entry.path();
    SCOPED_TRACE(file.filename().string());
    const bool project = file.extension() == ".qkp";
    projects += project ? 1 : 0;
    EXPECT_EQ(LooksLikeProjectFile(file), project);
  }
  EXPECT_GE(projects, 2);
  const std::string electrode = " 0 0 0 0 1 0 0\r\n";
  struct Case {
    const char* name;
    std::string text;
    bool project;
  } cases[] = {
      {"no IP windows", "0 3 0  n\r\n1\r\n" + electrode + "0\r\n0\r\n", true},
      {"IP windows, LF line ends", "tconf 0.1 0.15 \n2 7 1 topo@w n\n1\n 0 0 0 0 1 0 0 # a # b\n", true},
      {"no electrodes", "3 7 0  n\r\n0\r\n0\r\n0\r\n", true},
      {"a UTF-8 mark", "\xEF\xBB\xBF" "0 3 0  n\r\n1\r\n" + electrode, true},
      {"the first electrode line cut short by the look", "0 3 0  n\r\n1\r\n 0 0 0 0 1 0 0", true},
      {"a RUD protocol", "255 5 6 7 \r\n1 2 3 4 \r\n", false},
      {"a RUD protocol of M and N", "2 3 \r\n3 4 \r\n", false},
      {"a Res2dInv file titled with numbers", "1 2 3\r\n5\r\n11\r\n0\r\n", false},
      {"a count that is no whole number", "0 3 0  n\r\n1.5\r\n" + electrode, false},
      {"a short electrode line", "0 3 0  n\r\n1\r\n 0 0 0 0 1 0 # 7 8\r\n", false},
      {"a header of two numbers", "0 3\r\n1\r\n" + electrode, false},
      {"a header of words", "c1 c2 p1 p2 res\r\n1\r\n" + electrode, false},
      {"nothing after the count", "0 3 0  n\r\n1\r\n", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LooksLikeProjectText(c.text), c.project) << c.name;
}

TEST_F(ProjectFile, AFailedSaveIsReportedAndChangesNothing) {
  std::filesystem::create_directory(dir / "taken.qkp");
  controls.caption = "before";
  const FileCommandResult r = SaveProject(dir / "taken.txt", model, controls, prompt, settings);
  EXPECT_FALSE(r.done);
  EXPECT_EQ(r.message.rfind("Cannot write file taken.qkp: ", 0), 0u) << r.message;
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{r.message});
  EXPECT_EQ(controls.caption, "before");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.qkp"));
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 0u) << "no temporary file is left behind";
}

// --- Adding a project -------------------------------------------------------------

// A 24-electrode line at x = 0 .. 115 with one row per electrode quadruple.
std::string LineProject() {
  SurveyModel m;
  m.Electrodes = testing::Line(24, 5);
  apr p;
  for (int i = 0; i < 24; ++i) p.electrodes.push_back(i);
  m.Profiles = {p};
  for (int i = 0; i + 3 < 24; i += 4)
    m.Measurements.push_back(testing::Quad(i, i + 1, i + 2, i + 3));
  for (MeasurementRow& r : m.Measurements) r[col::UI] = 2;
  return FormatProjectFile(m, {3, 7, 0});
}

TEST_F(ProjectFile, AddProjectShiftsAndMergesElectrodes) {
  FileContext ctx = Context();
  const auto file = WriteFile("line.qkp", LineProject());
  ASSERT_TRUE(OpenCommand(ctx, file, 1).done);
  ASSERT_EQ(model.Measurements.size(), 6u);

  prompt.AnswerInput("120");
  FileCommandResult r = AddProjectFile(file, model, controls, prompt, settings);
  ASSERT_TRUE(r.done) << r.message;
  ASSERT_EQ(model.Electrodes.size(), 48u);
  EXPECT_EQ(model.Electrodes[24].x, 120);
  EXPECT_EQ(model.Electrodes[47].x, 235);
  EXPECT_EQ(model.Electrodes[47].inProfile, 1);
  ASSERT_EQ(model.Measurements.size(), 12u);
  EXPECT_EQ(model.Measurements[6][col::A], 24) << "file electrode 0 is electrode 24";
  EXPECT_EQ(model.Measurements[6][col::K], model.Measurements[0][col::K]);
  EXPECT_EQ(model.Profiles.back().electrodes.size(), 48u) << "the last profile holds them";
  EXPECT_EQ(model.Profiles.back().endPos, 235);
  EXPECT_EQ(prompt.asked()[0].text, Message(94) + ": ");

  prompt.AnswerInput("0");
  r = AddProjectFile(file, model, controls, prompt, settings);
  ASSERT_TRUE(r.done);
  EXPECT_EQ(model.Electrodes.size(), 48u) << "shift 0: the cable is there already";
  EXPECT_EQ(model.Measurements.size(), 18u);
  EXPECT_EQ(model.Measurements[12][col::A], 0);
}

// The added file's current indices name its own mode's list: its rows come in with
// the currents they had, measured ones kept, planned ones the nearest of the list
// in force, and the message says which changed.
TEST_F(ProjectFile, AddProjectOfAnotherModeKeepsItsCurrentsAsValues) {
  FileContext ctx = Context();
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("line.qkp", LineProject()), 1).done);
  ASSERT_EQ(controls.switchMode.Mode(), kSwitchUniversal);
  SurveyModel rud;
  rud.Electrodes = testing::Line(8, 5);
  apr p;
  for (int i = 0; i < 8; ++i) p.electrodes.push_back(i);
  rud.Profiles = {p};
  MeasurementRow measured = testing::Quad(0, 1, 2, 3);
  measured[col::Current] = 2;  // 1.5 mA in the RUD list
  measured[col::U] = 30;
  MeasurementRow planned = testing::Quad(1, 2, 3, 4);
  planned[col::Current] = 2;
  MeasurementRow held = testing::Quad(2, 3, 4, 5);
  held[col::Current] = 5;  // 10 mA, in both lists
  rud.Measurements = {measured, planned, held};
  const auto file = WriteFile("rud.qkp", FormatProjectFile(rud, {0, 3, 0}));
  prompt.AnswerInput("500");
  const FileCommandResult r = AddProjectFile(file, model, controls, prompt, settings);
  ASSERT_TRUE(r.done) << r.message;
  ASSERT_EQ(model.Measurements.size(), 9u);
  const MeasurementRow& m = model.Measurements[6];
  EXPECT_EQ(m[col::Current], 0);
  EXPECT_DOUBLE_EQ(m[col::CurrentRead], 1.5) << "measured with 1.5 mA, which the list does not hold";
  EXPECT_NEAR(m[col::UI], 20, 1e-9);
  EXPECT_EQ(model.Measurements[7][col::Current], 0) << "planned 1.5 mA: 2 mA";
  EXPECT_EQ(model.Measurements[7][col::CurrentRead], MissingValue);
  EXPECT_EQ(model.Measurements[8][col::Current], 2) << "10 mA";
  ASSERT_FALSE(prompt.Messages().empty());
  EXPECT_EQ(prompt.Messages().back(),
            "The currents of 1 protocol row are set to the nearest currents of the switch mode's list "
            "(1.500 -> 2 mA: 1). Measured rows keep the current they were measured with.");
}

TEST_F(ProjectFile, AddProjectCancelledOrRefusedChangesNothing) {
  FileContext ctx = Context();
  const auto file = WriteFile("line.qkp", LineProject());
  ASSERT_TRUE(OpenCommand(ctx, file, 1).done);
  const SurveyModel before = model;
  auto unchanged = [&] {
    return model.Electrodes == before.Electrodes &&
           testing::SameRows(model.Measurements, before.Measurements);
  };

  prompt.AnswerCancel();
  FileCommandResult r = AddProjectFile(file, model, controls, prompt, settings);
  EXPECT_FALSE(r.done);
  EXPECT_TRUE(r.message.empty());
  EXPECT_TRUE(unchanged());

  prompt.AnswerInput("ten");
  r = AddProjectFile(file, model, controls, prompt, settings);
  EXPECT_FALSE(r.done);
  EXPECT_EQ(r.message, "The shift must be a number");
  EXPECT_TRUE(unchanged());

  // A file it cannot add is refused before the shift is asked: a malformed row, a
  // row naming an electrode the file does not list.
  for (const char* last : {"* 0 1 2 x", "* 0 1 2 30"}) {
    SCOPED_TRACE(last);
    std::vector<std::string> lines = Lines(LineProject());
    lines.back() = last;
    prompt = ScriptedPrompt();
    r = AddProjectFile(WriteFile("bad.qkp", Join(lines)), model, controls, prompt, settings);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message.rfind("Cannot read file bad.qkp: line 36: ", 0), 0u) << r.message;
    ASSERT_EQ(prompt.asked().size(), 1u) << "nothing asked before the refusal";
    EXPECT_EQ(prompt.asked()[0].text, r.message);
    EXPECT_TRUE(unchanged());
  }
}

TEST_F(ProjectFile, AddedRowsAreCompleteAndPointAtProfiles) {
  // A survey without profiles; the file's rows are short and name profile 3.
  model.Electrodes = testing::Line(4, 5);
  const auto file =
      WriteFile("short.qkp",
                "0 3 0  n\r\n4\r\n0 0 0 0 0 0 0\r\n5 0 0 0 1 0 0\r\n"
                "10 0 0 0 2 0 0\r\n15 0 0 0 3 0 0\r\n0\r\n1\r\n* 0 1 2 3 0 * * * * * 3\r\n");
  prompt.AnswerInput("20");
  const FileCommandResult r = AddProjectFile(file, model, controls, prompt, settings);
  ASSERT_TRUE(r.done) << r.message;
  ASSERT_EQ(model.Profiles.size(), 1u) << "one profile made for the flagged electrodes";
  EXPECT_EQ(model.Profiles[0].electrodes, (arofintM{4, 5, 6, 7}));
  const MeasurementRow& row = model.Measurements.at(0);
  EXPECT_EQ(row[col::Profile], 0);
  EXPECT_EQ(row[col::UI], MissingValue) << "short rows are filled with the absent value";
  EXPECT_EQ(row[col::Weight], MissingValue);
  EXPECT_EQ(row[col::PositionX], 7.5) << "the row has positions on its profile";
  EXPECT_EQ(row[col::ArrayCode], array_code::DipoleDipoleRight);
  EXPECT_EQ(controls.activeProfile, 0);
}

// A Res2dInv file of one line of electrodes 1 m apart from x = 0 to 35: dipole-
// dipole (type 3) or a pole array (2 pole-pole, 6 pole-dipole) with its remote
// electrodes' block.
std::string LineDat(int type, const std::string& remotes) {
  std::vector<std::string> data;
  for (int n = 1; n <= 3; ++n) {
    for (int x = 0; x + n + (type == 3 ? 2 : type == 6 ? 1 : 0) <= 35; x += 2) {
      const std::string value = std::to_string(50 + x + 7 * n);
      data.push_back(type == 2 ? std::to_string(x) + " " + std::to_string(n) + " " + value
                               : std::to_string(x) + " 1 " + std::to_string(n) + " " + value);
    }
  }
  std::string s = "line\n1.00\n" + std::to_string(type) + "\n";
  if (!remotes.empty()) s += "Remote electrodes included\n" + remotes + "Exact Geometric factor used\n";
  s += std::to_string(data.size()) + "\n0\n0\n";
  for (const std::string& d : data) s += d + "\n";
  return s + "0\n0\n0\n0\n";
}

// Added to a project, or saved and read again, the rows of a file that places its
// remote electrodes off the line keep the placement, array code and K they had,
// and those electrodes stay remote and off every line, at their places shifted with
// the rows: neither they nor the line's electrodes are taken for one another.
TEST_F(ProjectFile, RemoteElectrodesOffTheLineKeepTheirPlacesThroughAMergeAndTheFile) {
  const std::string c2 = "C2 remote electrode X, Y and Z location\n-25,0,0\n";
  const std::string p2 = "P2 remote electrode X, Y and Z location\n60,0,0\n";
  struct Case {
    const char* name;
    int type;
    std::string remotes;
    std::string base;  // a Res2dInv file, or empty: the added file itself
    double shift;
    std::size_t added;  // electrodes the merge adds
  } cases[] = {
      {"pole-pole onto a dipole-dipole line", 2, c2 + p2, LineDat(3, ""), 0, 2},
      {"pole-pole whose C2 stands off the line's axis", 2,
       "C2 remote electrode X, Y and Z location\n-25,10,0\n" + p2, LineDat(3, ""), 0, 2},
      // C2 comes to x = 10 and x = 35, where the base has electrodes of its line.
      {"pole-pole shifted, C2 onto an electrode of the line", 2, c2 + p2, LineDat(3, ""), 35, 37},
      {"pole-pole of C2 alone shifted past the line's end", 2, c2, LineDat(3, ""), 60, 37},
      {"pole-dipole", 6, c2, LineDat(3, ""), 0, 1},
      {"pole-dipole whose C2 stands far off the axis", 6, "C2 remote electrode X, Y and Z location\n100,5,0\n",
       LineDat(3, ""), 0, 1},
      {"pole-pole onto itself: its remote electrodes are the base's", 2, c2 + p2, "", 0, 0},
      {"pole-pole onto itself shifted", 2, c2 + p2, "", 10, 12},
      // The line comes onto x = 60, the base's P2.
      {"dipole-dipole onto a pole-pole, its line onto P2", 3, "", LineDat(2, c2 + p2), 60, 36},
  };
  for (const int mode : {kSwitchUniversal, kSwitchRudMn}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode));
      SetMode(mode);
      FileContext ctx = Context();
      const int filter = GenericFilterIndex(mode);
      ASSERT_TRUE(OpenCommand(ctx, WriteFile("added.dat", LineDat(c.type, c.remotes)), filter).done);
      const SurveyModel alone = model;
      const std::vector<std::uint8_t> aloneOff = OffLineRemotes(alone.Electrodes, alone.Profiles);
      ASSERT_EQ(std::count(aloneOff.begin(), aloneOff.end(), 1),
                std::count(c.remotes.begin(), c.remotes.end(), '\n') / 2);
      const auto project = dir / "added.qkp";
      ASSERT_TRUE(SaveProject(project, model, controls, prompt, settings).done);

      // The file read again, and taken as its own second data set.
      ASSERT_TRUE(OpenCommand(ctx, project, 1).done);
      EXPECT_EQ(OffLineRemotes(model.Electrodes, model.Profiles), aloneOff);
      ASSERT_EQ(model.Measurements.size(), alone.Measurements.size());
      for (std::size_t i = 0; i < model.Measurements.size(); ++i) {
        for (int k : {col::PositionX, col::Depth, col::SourceX, col::ReceiverX, col::ArrayCode}) {
          EXPECT_EQ(model.Measurements[i][k], alone.Measurements[i][k]) << "row " << i << ", column " << k;
        }
      }
      ASSERT_TRUE(LoadSecondSet(project, model, prompt).done);
      for (const MeasurementRow& row : model.Measurements) {
        EXPECT_NEAR(row[col::UI2], row[col::UI], 1e-4 * std::fabs(row[col::UI]));
      }

      if (c.base.empty()) {
        ASSERT_TRUE(OpenCommand(ctx, project, 1).done);
      } else {
        ASSERT_TRUE(OpenCommand(ctx, WriteFile("base.dat", c.base), filter).done);
      }
      const SurveyModel base = model;
      prompt.AnswerInput(FloatToStrDigits(c.shift, 0, 1));
      const FileCommandResult r = AddProjectFile(project, model, controls, prompt, settings);
      ASSERT_TRUE(r.done) << r.message;
      EXPECT_EQ(model.Electrodes.size(), base.Electrodes.size() + c.added);
      const std::vector<std::uint8_t> off = OffLineRemotes(model.Electrodes, model.Profiles);
      ASSERT_EQ(model.Measurements.size(), base.Measurements.size() + alone.Measurements.size());
      for (std::size_t i = 0; i < base.Measurements.size(); ++i) {
        for (int k : {col::PositionX, col::Depth, col::ArrayCode, col::K}) {
          EXPECT_EQ(model.Measurements[i][k], base.Measurements[i][k]) << "base row " << i << ", column " << k;
        }
      }
      for (std::size_t i = 0; i < alone.Measurements.size(); ++i) {
        SCOPED_TRACE("added row " + std::to_string(i));
        const MeasurementRow& was = alone.Measurements[i];
        const MeasurementRow& now = model.Measurements[base.Measurements.size() + i];
        EXPECT_EQ(now[col::ArrayCode], was[col::ArrayCode]);
        EXPECT_EQ(now[col::Depth], was[col::Depth]);
        for (int k : {col::PositionX, col::SourceX, col::ReceiverX}) {
          EXPECT_DOUBLE_EQ(now[k], was[k] + c.shift) << "column " << k;
        }
        EXPECT_NEAR(now[col::K], was[col::K], 1e-9 * std::fabs(was[col::K]));
        for (int k = col::A; k <= col::N; ++k) {
          if (was[k] == -1) continue;
          const auto e = static_cast<std::size_t>(now[k]);
          const auto w = static_cast<std::size_t>(was[k]);
          EXPECT_EQ(off[e], aloneOff[w]) << "electrode column " << k;
          EXPECT_EQ(model.Electrodes[e].x, alone.Electrodes[w].x + c.shift) << "electrode column " << k;
          EXPECT_EQ(model.Electrodes[e].y, alone.Electrodes[w].y) << "electrode column " << k;
        }
      }
    }
  }
}

// --- Second data set --------------------------------------------------------------

TEST_F(ProjectFile, SecondSetMatchesPositionsInEitherOrder) {
  // Open rows: the pole-dipole row with its pairs the other way round, on electrodes
  // with other y and z; a repeated row; a row without a partner in the file.
  model.Electrodes = testing::At({{0, 1}, {5, 2}, {10, 3}, {20, 0}});
  model.Electrodes[2].SetDepth(4);
  model.Measurements = {testing::Quad(0, -1, 2, 1), testing::Quad(0, -1, 2, 1),
                        testing::Quad(0, 1, 2, 3)};
  const auto file =
      WriteFile("second.qkp",
                "0 3 0  n\r\n3\r\n10 0 0 0 0 0 0\r\n0 0 0 0 0 0 0\r\n5 0 0 0 0 0 0\r\n"
                "0\r\n3\r\n"
                "* -1 1 2 0 * * * * * * * * * * * * * * * * * * 7.5 * 0.25\r\n"
                "* 1 0 0 2 * * * * * * * * * * * * * * * * * * 1 * 2\r\n"
                "* 0 0 1 1 * * * * * * * * * * * * * * * * * * 9 * 9\r\n");
  const FileCommandResult r = LoadSecondSet(file, model, prompt);
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_EQ(Column(model.Measurements, col::UI2),
            (std::vector<double>{7.5, MissingValue, MissingValue}));
  EXPECT_EQ(Column(model.Measurements, col::Eta2),
            (std::vector<double>{0.25, MissingValue, MissingValue}));

  const MeasurementTable before = model.Measurements;
  const FileCommandResult bad = LoadSecondSet(
      WriteFile("bad.qkp",
                "0 3 0  n\r\n1\r\n0 0 0 0 0 0 0\r\n0\r\n2\r\n* -1 0 0 0 * 1\r\n* -1 0 5 0\r\n"),
      model, prompt);
  EXPECT_FALSE(bad.done);
  EXPECT_NE(bad.message.find("line 7"), std::string::npos) << bad.message;
  EXPECT_TRUE(testing::SameRows(model.Measurements, before));
}

}  // namespace
}  // namespace tarv
