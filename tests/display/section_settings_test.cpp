/*
 * Checks the plain functions around a pseudosection: its settings as one line of text, the node
 * file, the mouse regions and the layout of the colour bar. Settings go from a section into a
 * struct, from there to text and back, and the parser starts from a current struct that supplies
 * the limits a text leaves open. The node file is compared as whole text, also after builds that
 * moved values off the levels. The mouse and colour bar tests pass rectangles and text sizes as
 * numbers, so they need no window or font.
 */
#include "display/section_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/long_real.h"
#include "test_support.h"

namespace tarv {
namespace {

using testing::NoColorFile;
using testing::TempDir;

// The 18 words in order: fill colours min and max, line colours min and max, two middle fill
// colours, level count, four margins, five switches (user limits, isolines, log scale, colour bar,
// grid points), then the user maximum before the minimum. A limit that is MissingValue is written
// as a star.
constexpr const char* kDefaultText =
    " 16711680 255 16711680 255 32768 65535 15 25 70 1 20 0 1 0 1 1 * *";

// The margins and the grid-point flag are handed in beside the section; the other fields are read
// from a newly made one.
SectionSettings Defaults() {
  PseudoSectionData s(nullptr, NoColorFile());
  return CaptureSettings(s, SectionMargins{}, true);
}

TEST(SectionSettingsText, NewSectionWritesTheDefaultTextAndReadsItBackUnchanged) {
  const SectionSettings d = Defaults();
  EXPECT_EQ(SettingsToText(d), kDefaultText);
  const auto back = SettingsFromText(kDefaultText, d);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, d);
  // The stars carry no number, so MissingValue comes from d, the struct handed to the parser.
  EXPECT_EQ(back->userMax, MissingValue);
  EXPECT_EQ(back->userMin, MissingValue);
}

// The numbers 1 to 11 are all different and each switch is the opposite of its default. Two
// swapped numbers therefore show, and so does a field that isn't read, since it would keep its
// value from Defaults().
TEST(SectionSettingsText, EveryFieldGoesOutAndComesBackInItsPlace) {
  SectionSettings s = Defaults();
  s.fillMinColor = 1;
  s.fillMaxColor = 2;
  s.lineMinColor = 3;
  s.lineMaxColor = 4;
  s.fillMidColors = {5, 6};
  s.levelCount = 7;
  s.margins = {8, 9, 10, 11};
  s.useUserLimits = true;
  s.showIsolines = false;
  s.logScale = true;
  s.showColorBar = false;
  s.gridPoints = false;
  // Both limits are exact in binary and fit into six decimals, so the text gives back equal
  // doubles and the structs can be compared with ==.
  s.userMax = 150.5;
  s.userMin = 2.25;
  const std::string text = SettingsToText(s);
  EXPECT_EQ(text, " 1 2 3 4 5 6 7 8 9 10 11 1 0 1 0 0 150.500000 2.250000");
  const auto back = SettingsFromText(text, Defaults());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, s);
}

// A refused text yields an empty optional and not a partly filled struct, so no part of it can
// reach ApplySettings.
TEST(SectionSettingsText, UnusableTextsChangeNothing) {
  const SectionSettings d = Defaults();
  const std::vector<std::string> texts = {
      "",
      // 17 words
      " 1 2 3 4 5 6 7 8 9 10 11 1 0 1 0 0 5",
      // 18 words but only 15 numbers: used to apply the first fields, then fail
      " 1 2 3 4 5 6 7 8 9 10 11 1 0 1 x y z",
      // a colour beyond 32 bits
      " 1e12 2 3 4 5 6 7 8 9 10 11 1 0 1 0 0 * *",
  };
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    EXPECT_FALSE(SettingsFromText(t, d).has_value());
  }
}

// Level counts are held to 2..100 and margins to 0..100: in the first case 1 becomes 2, -5 becomes
// 0 and 200 becomes 100. A switch is on when its low byte isn't zero, so 256 (low byte 0) is off
// and 257 (low byte 1) is on. In the last case 2.5 rounds to 2, 3.5 to 4, 0.5 to 0, 1.5 to 2 and
// 4.5 to 4.
TEST(SectionSettingsText, FieldsAreClampedRoundedAndSwitchedByTheirLowByte) {
  struct Case {
    const char* text;
    std::int32_t levels;
    SectionMargins margins;
    bool isolines;  // field 13
    bool colorBar;  // field 15
  };
  const Case cases[] = {
      {" 1 2 3 4 5 6 1 -5 200 0 100 0 256 0 257 1 * *", 2, {0, 100, 0, 100}, false, true},
      {" 1 2 3 4 5 6 500 1 2 3 4 0 1 0 0 1 * *", 100, {1, 2, 3, 4}, true, false},
      // halves to even
      {" 1 2 3 4 5 6 2.5 3.5 0.5 1.5 4.5 0 1 0 1 1 * *", 2, {4, 0, 2, 4}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto r = SettingsFromText(c.text, Defaults());
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->levelCount, c.levels);
    EXPECT_EQ(r->margins, c.margins);
    EXPECT_EQ(r->showIsolines, c.isolines);
    EXPECT_EQ(r->showColorBar, c.colorBar);
  }
}

TEST(SectionSettingsText, LimitsAreTakenByPositionAndStarsLeaveTheCurrentOnes) {
  SectionSettings current = Defaults();
  // Real numbers in place of MissingValue, so that a limit kept from the current settings can be
  // told from one that was reset.
  current.userMax = 80;
  current.userMin = 8;
  struct Case {
    const char* tail;
    double max, min;
  };
  const Case cases[] = {
      {" * *", 80, 8},
      {" 500 *", 500, 8},
      // the stars are skipped: the one number is the maximum
      {" * 3", 3, 8},
      {" 500 3", 500, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    const auto r =
        SettingsFromText(std::string(" 1 2 3 4 5 6 7 8 9 10 11 1 0 1 0 0") + c.tail, current);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->userMax, c.max);
    EXPECT_EQ(r->userMin, c.min);
  }
}

TEST(SectionSettingsText, ApplyStoresTheSectionsFields) {
  PseudoSectionData s(nullptr, NoColorFile());
  auto st = SettingsFromText(" 1 2 3 4 5 6 7 8 9 10 11 1 0 1 0 0 150.5 2.25", Defaults());
  ASSERT_TRUE(st.has_value());
  ApplySettings(*st, s);
  // ApplySettings gets only the section, so the margins and the grid-point flag are taken from the
  // struct itself here; the comparison tests the remaining fields.
  EXPECT_EQ(CaptureSettings(s, st->margins, st->gridPoints), *st);
}

// --- Node file ---------------------------------------------------------------------

TEST(SectionXyz, HeaderThenOneLinePerNodeWithDepthNegated) {
  PseudoSectionData s(nullptr, NoColorFile());
  s.AddNode(false, 15, 2.5, 100);
  // Negating depth 0 gives -0.0, yet the line must show a plain zero with a blank in the sign
  // column.
  s.AddNode(false, 20, 0, -2.5);
  s.AddNode(true, 0.001, 7.5, 1e5);
  const std::string text = SectionXyzText(s);
  EXPECT_EQ(text,
            "X -Y  Z\r\n"
            " 1.50000000000000E+0001 -2.50000000000000E+0000  1.00000000000000E+0002\r\n"
            " 2.00000000000000E+0001  0.00000000000000E+0000 -2.50000000000000E+0000\r\n"
            " 1.00000000000000E-0003 -7.50000000000000E+0000  1.00000000000000E+0005\r\n");
}

// Projected coordinates are decimal logarithms: x = 10 and depth 100 are written as 1 and -2. The
// value column isn't projected.
TEST(SectionXyz, WritesTheWorkingCoordinates) {
  PseudoSectionData s(nullptr, NoColorFile());
  s.AddNode(false, 10, 100, 1);
  s.AddNode(false, 100, 10, 2);
  s.ProjectNodes(AxisProjection{true}, AxisProjection{true});
  EXPECT_EQ(SectionXyzText(s),
            "X -Y  Z\r\n"
            " 1.00000000000000E+0000 -2.00000000000000E+0000  1.00000000000000E+0000\r\n"
            " 2.00000000000000E+0000 -1.00000000000000E+0000  2.00000000000000E+0000\r\n");
}

TEST(SectionXyz, EmptySectionWritesTheHeaderOnly) {
  PseudoSectionData s(nullptr, NoColorFile());
  EXPECT_EQ(SectionXyzText(s), "X -Y  Z\r\n");
}

TEST(SectionXyz, FailedWriteIsReportedAndKeepsTheOldFile) {
  TempDir dir;
  PseudoSectionData s(nullptr, NoColorFile());
  s.AddNode(false, 1, 2, 3);
  const auto good = dir.path() / "a.dat";
  ASSERT_TRUE(WriteSectionXyz(good, s).ok());
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(good, bytes).ok());
  EXPECT_EQ(bytes, SectionXyzText(s));

  // The parent folder is never created, so the file can't be opened; the failure has to come back
  // in the Status with a message and leave nothing behind.
  const auto bad = dir.path() / "missing-folder" / "b.dat";
  const Status st = WriteSectionXyz(bad, s);
  EXPECT_FALSE(st.ok());
  EXPECT_FALSE(st.message().empty());
  EXPECT_FALSE(std::filesystem::exists(bad));

  // A folder where the file should go: the write fails and the folder stays.
  const auto folder = dir.path() / "c.dat";
  std::filesystem::create_directory(folder);
  EXPECT_FALSE(WriteSectionXyz(folder, s).ok());
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// A node moved off a level for the bands keeps its value in the file: on linear and
// logarithmic scales of several level counts, the nodes set on the levels come back
// as set, to the last digit the form holds, after builds that moved them once and
// again.
TEST(SectionXyz, NodesOnALevelAreWrittenWithTheirOwnValues) {
  // Two builds for each scale and level count. The first only finds out where the levels lie; the
  // second puts the inner nodes exactly on them, which makes BuildColorLevels shift their z. The
  // file must still show the values that were given.
  constexpr int kNodes = 25;
  for (const bool log : {false, true}) {
    for (const int count : {2, 7, 15, 40}) {
      SCOPED_TRACE(std::string(log ? "log, " : "linear, ") + std::to_string(count) + " levels");
      const auto build = [&](const std::vector<double>& values) {
        auto s = std::make_unique<PseudoSectionData>(nullptr, NoColorFile());
        for (int i = 0; i < kNodes; ++i) s->AddNode(false, (i % 5) * 10.0 + (i / 5) % 2, (i / 5) * 5.0, values[i]);
        s->FLevelCount = count;
        s->FLogScale = log;
        s->Rebuild(true);
        s->BuildColorLevels();
        return s;
      };
      std::vector<double> values(kNodes);
      // Evenly spaced from 1.2 to 9.8; all are positive, as the logarithmic scale needs.
      for (int i = 0; i < kNodes; ++i) values[i] = 1.2 + (9.8 - 1.2) * i / (kNodes - 1);
      const auto first = build(values);
      // The loop below takes its indices modulo count, so the levels must really be that many.
      // With 2 levels the 23 inner nodes alternate between them; with 40 they use the first 23.
      ASSERT_EQ(first->FLevels.size(), static_cast<std::size_t>(count));
      // The nodes between the two ends, which keep the scale, take the levels.
      for (int i = 1; i + 1 < kNodes; ++i) values[i] = first->FLevels[static_cast<std::size_t>(i - 1) % count];
      const auto s = build(values);
      // Holds because nodes 1 and 25 keep the ends 1.2 and 9.8. If the levels differed, the inner
      // nodes would no longer lie on them and the test would check nothing.
      ASSERT_EQ(s->FLevels, first->FLevels);
      std::string expected = "X -Y  Z\r\n";
      int moved = 0;
      for (int i = 0; i < kNodes; ++i) {
        // Nodes are counted from 1 in FNodes, so entry i of values belongs to node i + 1.
        const dVertex3d& n = s->FNodes[static_cast<std::size_t>(i + 1)];
        moved += n.z != values[i];
        AppendLongReal(expected, n.x0);
        expected += ' ';
        AppendLongReal(expected, -n.y0);
        expected += ' ';
        // Written from the given value and not from n.z, which differs for the moved nodes.
        AppendLongReal(expected, values[i]);
        expected += "\r\n";
      }
      EXPECT_EQ(moved, kNodes - 2);  // drawn off the levels
      EXPECT_EQ(SectionXyzText(*s), expected);
      // Switching the scale and back builds the levels twice more, so nodes may be moved from
      // already moved values; the text must not drift.
      s->FLogScale = !log;
      s->BuildColorLevels();
      s->FLogScale = log;
      s->BuildColorLevels();
      EXPECT_EQ(SectionXyzText(*s), expected);
      // A moved node given another value since (a merge) writes that one.
      s->FNodes[2].z = 4.25;
      std::string line;
      AppendLongReal(line, 4.25);
      EXPECT_NE(SectionXyzText(*s).find(line + "\r\n"), std::string::npos);
    }
  }
}

// The header has to be a whole line: CR LF, a bare LF or the end of the file may follow it, but
// not more letters as in "Zed". A missing file or a folder simply counts as holding no nodes.
TEST(SectionXyz, AFileHoldsNodesWhenItBeginsWithTheHeader) {
  TempDir dir;
  PseudoSectionData s(nullptr, NoColorFile());
  s.AddNode(false, 1, 2, 3);
  ASSERT_TRUE(WriteSectionXyz(dir.path() / "nodes.dat", s).ok());
  EXPECT_TRUE(HoldsSectionXyz(dir.path() / "nodes.dat"));
  const struct {
    const char* bytes;
    bool holds;
  } cases[] = {
      {"X -Y  Z\r\n", true},
      {"X -Y  Z\n 1 2 3\n", true},
      {"X -Y  Z", true},
      {"X -Y  Zed\r\n", false},
      {"Seven readings\r\n2.5\r\n7\r\n", false},
      {"X -Y", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(HoldsSectionXyz(dir.Write("f.dat", c.bytes)), c.holds);
  }
  EXPECT_FALSE(HoldsSectionXyz(dir.path() / "missing.dat"));
  EXPECT_FALSE(HoldsSectionXyz(dir.path()));
}

// --- Mouse -------------------------------------------------------------------------

TEST(SectionMouse, RegionsAroundThePlotAndTheCornersKeepTheLast) {
  const SectionRect plot{50, 20, 450, 320};
  const SectionRect picture{60, 30, 440, 300};
  struct Case {
    int x, y, previous, expected;
  };
  const Case cases[] = {
      {200, 100, 3, 0},  {61, 30, 3, 0},    {440, 300, 3, 0},  // picture, edges
      {60, 100, 3, 3},                                         // picture's left edge: outside
      {55, 310, 2, 2},                                         // plot but not picture
      {10, 100, 0, 1},   {49, 20, 0, 1},    {49, 320, 0, 1},   // left
      {450, 100, 0, 2},  {600, 320, 0, 2},                     // right, edge included
      {200, 0, 0, 3},    {50, 19, 0, 3},    {450, 19, 0, 3},   // above
      {200, 321, 0, 4},  {450, 400, 0, 4},                     // below
      {10, 10, 4, 4},    {500, 5, 1, 1},    {10, 400, 2, 2},   {460, 330, 3, 3},  // corners
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(SectionHitRegion(picture, plot, c.x, c.y, c.previous), c.expected);
  }
}

// The legend overlaps the plot and reaches 50 pixels past its right edge. Point (420, 30) lies in
// both and gives 1, the legend; the plot alone gives 0 and neither gives -1. Corner points such as
// (500, 60) and (50, 320) still belong to their rectangle.
TEST(SectionMouse, HitTestPlotPrefersTheLegend) {
  const SectionRect plot{50, 20, 450, 320};
  const SectionRect legend{400, 20, 500, 60};
  EXPECT_EQ(SectionHitTestPlot(legend, plot, 420, 30), 1);
  EXPECT_EQ(SectionHitTestPlot(legend, plot, 500, 60), 1);
  EXPECT_EQ(SectionHitTestPlot(legend, plot, 50, 320), 0);
  EXPECT_EQ(SectionHitTestPlot(legend, plot, 49, 100), -1);
  EXPECT_EQ(SectionHitTestPlot(legend, plot, 501, 30), -1);
}

// The offset goes to the second number only: 3 + 100 is shown as 103, while on a logarithmic axis
// it stays 3.
TEST(SectionMouse, StatusTextAddsTheLabelOffsetOnLinearAxesOnly) {
  EXPECT_EQ(SectionMouseText(12.5, 3, false, 0), "12.5 3");
  EXPECT_EQ(SectionMouseText(12.5, 3, false, 100), "12.5 103");
  EXPECT_EQ(SectionMouseText(12.5, 3, true, 100), "12.5 3");
}

// --- Colour bar ----------------------------------------------------------------------

// A section with the given levels and distinct fill and line colours.
PseudoSectionData WithLevels(std::vector<double> levels) {
  // The levels are set directly, without nodes or BuildColorLevels, so the layout tests know every
  // number they start from.
  PseudoSectionData s(nullptr, NoColorFile());
  s.FLevels = levels;
  s.FLevelCount = static_cast<std::int32_t>(levels.size());
  s.FLineColors.clear();
  s.FFillColors.clear();
  for (std::size_t j = 0; j < levels.size(); ++j)
    s.FLineColors.push_back(1000 + static_cast<std::int32_t>(j));
  // One more fill colour than levels, since n levels separate n + 1 bands. Line colours start at
  // 1000, so a cell can't pass with a tick's colour.
  for (std::size_t j = 0; j <= levels.size(); ++j)
    s.FFillColors.push_back(static_cast<std::int32_t>(j));
  return s;
}

TEST(SectionColorBar, FifteenLevelsGiveSixteenCellsFifteenTicksAndLabels) {
  std::vector<double> levels;
  for (int j = 0; j < 15; ++j) levels.push_back(10.0 * (j + 1));
  const PseudoSectionData s = WithLevels(levels);
  // A height of 320 over 16 cells makes 20 pixels each, from 20..40 at the top to 320..340 at the
  // bottom.
  const ColorBarLayout bar = LayoutColorBar(s, 500, 20, 320, kColorBarWidth, 12, 14);
  ASSERT_EQ(bar.cells.size(), 16u);
  EXPECT_EQ(bar.cells.front().color, 15);  // the highest band at the top
  EXPECT_EQ(bar.cells.back().color, 0);
  EXPECT_EQ(bar.cells.front().rect, (SectionRect{500, 20, 515, 40}));
  EXPECT_EQ(bar.cells.back().rect, (SectionRect{500, 320, 515, 340}));
  for (std::size_t i = 1; i < bar.cells.size(); ++i)
    EXPECT_EQ(bar.cells[i].rect.top, bar.cells[i - 1].rect.bottom);
  ASSERT_EQ(bar.ticks.size(), 15u);
  EXPECT_EQ(bar.ticks.front().x1, 515);
  // Ticks are 3 pixels long and the label starts 3 pixels further on, at 521. Its y is the tick's
  // 40 less half the text height of 12, which is 34.
  EXPECT_EQ(bar.ticks.front().x2, 518);
  EXPECT_EQ(bar.ticks.front().y, 40);
  EXPECT_EQ(bar.ticks.front().color, 1014);  // the highest level
  EXPECT_EQ(bar.ticks.back().color, 1000);
  ASSERT_EQ(bar.labels.size(), 15u);
  EXPECT_EQ(bar.labels.front().text, "150");
  EXPECT_EQ(bar.labels.front().x, 521);
  EXPECT_EQ(bar.labels.front().y, 34);
  EXPECT_EQ(bar.labels.back().text, "10");
  EXPECT_EQ(bar.frame, (SectionRect{500, 20, 515, 340}));
  EXPECT_EQ(bar.titleY, 20 - 14 - 3);
}

// The decimals suit the distance between levels: steps of 0.5 get one, whole steps none, 0.05 two.
// Every label of a bar is padded to them ("1.0") except zero, which stays "0".
TEST(SectionColorBar, LabelDecimalsFollowTheLevelStep) {
  struct Case {
    std::vector<double> levels;
    std::vector<std::string> labels;  // from the top
  };
  const Case cases[] = {
      {{0.5, 1, 1.5}, {"1.5", "1.0", "0.5"}},
      {{6, 12, 19}, {"19", "12", "6"}},
      {{0, 0.05, 0.1}, {"0.10", "0.05", "0"}},
  };
  for (const Case& c : cases) {
    const PseudoSectionData s = WithLevels(c.levels);
    const ColorBarLayout bar = LayoutColorBar(s, 0, 0, 400, 15, 10, 10);
    std::vector<std::string> got;
    for (const auto& l : bar.labels) got.push_back(l.text);
    EXPECT_EQ(got, c.labels);
  }
}

TEST(SectionColorBar, ShortPlotLeavesOverlappingLabelsOutButKeepsTicks) {
  std::vector<double> levels;
  for (int j = 0; j < 15; ++j) levels.push_back(j + 1);
  const PseudoSectionData s = WithLevels(levels);
  // 16 cells of 5 px, labels 12 px high: every third edge gets a label.
  const ColorBarLayout bar = LayoutColorBar(s, 0, 10, 80, 15, 12, 12);
  EXPECT_EQ(bar.ticks.size(), 15u);
  // Labels are placed from the top. Edges 5 and 10 pixels below a label are too near for 12 pixels
  // of text, the one at 15 fits, so levels 15, 12, 9, 6 and 3 keep theirs.
  ASSERT_EQ(bar.labels.size(), 5u);
  for (std::size_t k = 1; k < bar.labels.size(); ++k)
    EXPECT_GE(bar.labels[k].y, bar.labels[k - 1].y + 12);
  EXPECT_EQ(bar.labels.front().text, "15");
  EXPECT_EQ(bar.labels[1].text, "12");
}

// The room right of the plot is the gap, the bar and its widest label drawn (or
// its title when wider): the difference section's "-23.072" takes more than the
// designed margin of 70 pixels, whole numbers less.
TEST(SectionColorBar, TheRoomBesideThePlotHoldsTheWidestLabelOrTheTitle) {
  // Stand-alone text measures with a fixed width per character, 6 pixels for labels and 8 for the
  // title, make the expected room plain arithmetic.
  const auto sixEach = [](const std::string& text) { return 6 * static_cast<std::int32_t>(text.size()); };
  const auto eightEach = [](const std::string& text) { return 8 * static_cast<std::int32_t>(text.size()); };
  struct Case {
    std::vector<double> levels;
    std::string title;
    std::int32_t room;
  } cases[] = {
      // 10 + 15 + 6 + 6 * 7 ("-23.072") + 1
      {{-23.0811, -23.0798, -23.0785, -23.0772, -23.0759, -23.0746, -23.0733, -23.0720}, "", 74},
      {{10, 20, 30}, "", 10 + 15 + 6 + 12 + 1},
      {{10, 20, 30}, "Ohm.m, log", 10 + 8 * 10 + 1},  // the title is wider
      {{10, 20, 30}, "%", 10 + 15 + 6 + 12 + 1},
  };
  for (const Case& c : cases) {
    const PseudoSectionData s = WithLevels(c.levels);
    const std::int32_t plotRight = 700;
    const ColorBarLayout bar = LayoutColorBar(s, plotRight + kColorBarGap, 20, 400, kColorBarWidth, 12, 14);
    // The title starts at the bar's left edge, so it competes with bar, tick and label together:
    // "Ohm.m, log" needs 10 + 80 + 1 = 91 against 44 and wins, "%" needs 19 and loses.
    const std::int32_t room = ColorBarRoom(bar, c.title, sixEach, eightEach);
    EXPECT_EQ(room, c.room) << c.title << " " << c.levels.front();
    for (const ColorBarLabel& label : bar.labels)
      EXPECT_LT(label.x + sixEach(label.text), plotRight + room) << label.text;
  }
  PseudoSectionData none(nullptr, NoColorFile());
  none.FFillColors.clear();
  // Without a bar no room is reserved, even when a title is given.
  EXPECT_EQ(ColorBarRoom(LayoutColorBar(none, 0, 0, 100, 15, 10, 10), "title", sixEach, eightEach), 0);
}

TEST(SectionColorBar, NothingWithoutFillColours) {
  PseudoSectionData s(nullptr, NoColorFile());
  // Bands come from the fill colours, so with none there is no cell to draw and the layout reports
  // itself empty.
  s.FFillColors.clear();
  EXPECT_TRUE(LayoutColorBar(s, 0, 0, 100, 15, 10, 10).empty());
}

}  // namespace
}  // namespace tarv
