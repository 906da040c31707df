/*
 * Checks how a section turns its value scale into contour levels, fill and isoline colours and
 * labels, and how it reads named colours and level files. Many tests build the small mesh, write
 * the section's fields, call BuildColorLevels and read the fields back. The order matters: nodes
 * and Rebuild first, then scale and level count, then the build. The colour file is read when a
 * section is constructed and the level file during the build, so a test has to write its files
 * before those points. What the user would be told is collected by a ScriptedPrompt.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "display/section.h"
#include "model/messages.h"
#include "platform/cp1251.h"
#include "section_layouts.h"
#include "platform/file_io.h"
#include "support/bytes_read.h"
#include "support/language_guard.h"
#include "test_support.h"

namespace tarv {
namespace {

using testing::MakeSection;
using testing::TempDir;

// A small mesh (eight triangles) with values 1..9, ready for level builds.
std::unique_ptr<PseudoSectionData> Mesh(
    Prompt* prompt = nullptr, const std::filesystem::path& colors = testing::NoColorFile()) {
  auto s = std::make_unique<PseudoSectionData>(prompt, colors);
  // Nodes go in row by row with values 1 + 3r + c. The middle row is shifted by 1 in x, so no four
  // neighbours form a rectangle, which could be split along either diagonal.
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c)
      s->AddNode(false, c * 10.0 + (r == 1 ? 1 : 0), r * 5.0, 1 + r * 3 + c);
  }
  s->Rebuild(true);
  return s;
}

// Overwrites the limits that Rebuild has set, so it has to follow the last Rebuild and come before
// BuildColorLevels.
void SetScale(PseudoSectionData& s, double lo, double hi, bool log) {
  s.FScaleMin = lo;
  s.FScaleMax = hi;
  s.FLogScale = log;
}

TEST(BuildColorLevels, ComputedLevels) {
  // A linear scale is split evenly and the levels are then rounded, halves to the even neighbour.
  // 0..100 with 3 levels gives 25, 50, 75, rounded to tens as 20, 50, 80; with 15 levels the step
  // is 6.25, so 12.5 becomes 12 and 37.5 becomes 38. In -0.5..3.5 both 1.5 and 2.5 would become 2,
  // so the upper one stays at 2.5. The levels expected for the narrow range lie outside it,
  // because such a range is widened before it is divided.
  struct Case {
    const char* what;
    double lo, hi;
    int count;
    bool log;
    std::vector<double> levels;
  } cases[] = {
      {"0..100, 15 levels: halves go to the even neighbour",
       0,
       100,
       15,
       false,
       {6, 12, 19, 25, 31, 38, 44, 50, 56, 62, 69, 75, 81, 88, 94}},
      {"1..10000 logarithmic", 1, 10000, 3, true, {10, 100, 1000}},
      {"-50..50: zero is kept", -50, 50, 3, false, {-20, 0, 20}},
      {"logarithmic needs a positive minimum", 0, 100, 3, true, {20, 50, 80}},
      {"two levels", 0, 3, 2, false, {1, 2}},
      {"rounded neighbours would meet: the upper one is rounded finer",
       -0.5,
       3.5,
       3,
       false,
       {0.5, 2, 2.5}},
      {"narrow range", 5, 5 + 5e-8, 3, false, {4, 6, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = Mesh();
    SetScale(*s, c.lo, c.hi, c.log);
    s->FLevelCount = c.count;
    s->BuildColorLevels();
    ASSERT_EQ(s->FLevels.size(), c.levels.size());
    for (std::size_t i = 0; i < c.levels.size(); ++i)
      EXPECT_DOUBLE_EQ(s->FLevels[i], c.levels[i]) << i;
    EXPECT_EQ(s->FFillColors.size(), c.levels.size() + 1);
    EXPECT_EQ(s->FLineColors.size(), c.levels.size());
    EXPECT_FALSE(s->FLevelsFromFile);
  }
}

TEST(BuildColorLevels, AllValuesZeroUseTheRangeZeroToOne) {
  const SectionPoint p[] = {{0, 0, 0}, {10, 0, 0}, {0, 5, 0}, {10, 5, 0}, {5, 8, 0}, {5, 2, 0}};
  auto s = MakeSection(p);
  s->Rebuild(true);
  ASSERT_GE(s->FTriangleCount, 3);
  EXPECT_EQ(s->FScaleMin, 0);
  EXPECT_EQ(s->FScaleMax, 0);
  s->FLevelCount = 3;
  s->BuildColorLevels();
  // 0.25, 0.5, 0.75 before rounding to tenths.
  ASSERT_EQ(s->FLevels.size(), 3u);
  // 0.25 is halfway between 0.2 and 0.3 and goes to the even digit, just as 0.75 goes to 0.8.
  EXPECT_DOUBLE_EQ(s->FLevels[0], 0.2);
  EXPECT_DOUBLE_EQ(s->FLevels[1], 0.5);
  EXPECT_DOUBLE_EQ(s->FLevels[2], 0.8);
}

TEST(BuildColorLevels, NarrowNegativeRangeStaysAscending) {
  auto s = Mesh();
  // The limits differ by only 1e-8, so the range is widened before it is divided. With negative
  // limits the widened ends must not change places; the bounds checked below are twice and half of
  // -5.
  SetScale(*s, -5.00000001, -5, false);
  s->FLevelCount = 4;
  s->BuildColorLevels();
  ASSERT_EQ(s->FLevels.size(), 4u);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_GT(s->FLevels[i], s->FLevels[i - 1]);
  EXPECT_GE(s->FLevels.front(), -10);
  EXPECT_LE(s->FLevels.back(), -2.5);
}

TEST(BuildColorLevels, LevelsAlwaysAscend) {
  // Whole-number scales make halves common, where two levels may round towards
  // each other.
  std::mt19937 rng(77);
  std::uniform_real_distribution<double> mag(-6, 6);
  std::uniform_int_distribution<int> count(2, 100);
  auto s = Mesh();
  for (int i = 0; i < 30000; ++i) {
    double a, b;
    // About half of the scales have magnitudes from 1e-6 to 1e6, with a minimum that is negative
    // one time in three. The others run between whole numbers, from -100 at the lowest to 300 at
    // the highest. The maximum is above the minimum in both branches.
    if (rng() % 2 == 0) {
      a = std::pow(10.0, mag(rng)) * (rng() % 3 == 0 ? -1 : 1);
      b = a + std::pow(10.0, mag(rng));
    } else {
      a = static_cast<int>(rng() % 201) - 100;
      b = a + 1 + static_cast<int>(rng() % 200);
    }
    const bool log = rng() % 2 == 0;
    SetScale(*s, a, b, log);
    s->FLevelCount = count(rng);
    s->BuildColorLevels();
    ASSERT_EQ(s->FLevels.size(), static_cast<std::size_t>(s->FLevelCount));
    for (std::size_t k = 1; k < s->FLevels.size(); ++k) {
      ASSERT_GT(s->FLevels[k], s->FLevels[k - 1])
          << "scale " << a << ".." << b << (log ? " log" : "") << ", " << s->FLevelCount
          << " levels";
    }
  }
}

TEST(BuildColorLevels, CoincidingLevelsNeitherOverflowNorFail) {
  // Steps below the resolution of the values: neighbouring levels coincide.
  auto s = Mesh();
  // Doubles near 1e17 are 16 apart, so the two limits are neighbouring values and nothing lies
  // between them for 15 levels to take. Equal neighbours are therefore allowed here, but a level
  // out of order or not finite is still an error.
  SetScale(*s, 1e17, 1e17 + 16, false);
  s->FLevelCount = 15;
  s->BuildColorLevels();
  ASSERT_EQ(s->FLevels.size(), 15u);
  for (std::size_t k = 0; k < 15; ++k) {
    EXPECT_TRUE(std::isfinite(s->FLevels[k]));
    if (k > 0) {
      EXPECT_GE(s->FLevels[k], s->FLevels[k - 1]);
    }
    const std::string label = s->LevelLabelText(k);
    // The decimals of a label follow the step, and a step near zero must not ask for a long tail
    // of them. 1e17 has 18 digits; the label has to stay below 40 characters and without a point.
    EXPECT_LT(label.size(), 40u) << label;
    EXPECT_EQ(label.find('.'), std::string::npos) << label;
  }
}

TEST(BuildColorLevels, GradientColours) {
  auto s = Mesh();
  SetScale(*s, 0, 100, false);
  // Three levels make four fill bands, placed at thirds of the 200 steps, and three isolines,
  // placed at quarters. Isoline entry 50 is a quarter of the way from blue to red: 255 * 0.25 =
  // 63.75 gives red 64, and 191.25 gives blue 191.
  s->FLevelCount = 3;
  s->BuildColorLevels();
  // Fill: entries 0, 67, 133, 200 of blue-green-yellow-red over 200 steps.
  EXPECT_EQ(s->FFillColors, (arofintM{RgbColor(0, 0, 255), RgbColor(4, 130, 0),
                                      RgbColor(255, 255, 0), RgbColor(255, 0, 0)}));
  // Isolines: entries 0, 50, 100 of blue-red: towards red, never onto it.
  EXPECT_EQ(s->FLineColors,
            (arofintM{RgbColor(0, 0, 255), RgbColor(64, 0, 191), RgbColor(128, 0, 128)}));
}

// A system colour (the colour button's "button face") blends as the colour it names:
// not as its index, which read as RGB is a near-black red.
TEST(BuildColorLevels, SystemColoursBlendAsTheColoursTheyName) {
  const std::int32_t grey = RgbColor(240, 240, 240);
  const std::int32_t face = static_cast<std::int32_t>(0xFF00000Fu);
  auto s = Mesh();
  SetScale(*s, 0, 100, false);
  s->FLevelCount = 3;
  // Both ends of the isoline range get the same system colour, so every isoline must come out as
  // plain grey. For the fill only the lower end is replaced, which is why only the first band is
  // checked.
  s->FLineMinColor = face;
  s->FLineMaxColor = face;
  s->FFillMinColor = face;
  // The hook turns the system colour into RGB and hands other colours through unchanged. It
  // captures locals by reference; they outlive the section because they are declared before it.
  s->FColorToRGB = [&](std::int32_t c) { return c == face ? grey : c; };
  s->BuildColorLevels();
  EXPECT_EQ(s->FLineColors, (arofintM{grey, grey, grey}));
  EXPECT_EQ(s->FFillColors.front(), grey);
}

TEST(BuildColorLevels, NodeValuesOnALevelAreMovedOff) {
  auto s = Mesh();
  s->FNodes[1].z = 50;
  s->FNodes[2].z = 0;
  s->FNodes[3].z = 38;
  s->FUseUserLimits = true;
  s->FUserMin = 0;
  s->FUserMax = 100;
  s->Rebuild(false);
  s->BuildColorLevels();  // 6, 12, 19, ..., 38, ..., 50, ...
  // A node on a level is raised by a hundred-thousandth of its value, so 50 becomes 50.0005 and no
  // longer coincides with the level.
  EXPECT_DOUBLE_EQ(s->FNodes[1].z, 50 + 50 / 100000.0);
  EXPECT_EQ(s->FNodes[2].z, 0);  // 0 is no level here
  EXPECT_DOUBLE_EQ(s->FNodes[3].z, 38.00038);

  auto z = Mesh();
  z->FNodes[4].z = 0;
  SetScale(*z, -50, 50, false);
  // The levels are -20, 0 and 20. A shift relative to the value would leave 0 where it is, so a
  // node on the zero level gets the fixed value 1e-20.
  z->FLevelCount = 3;
  z->BuildColorLevels();
  EXPECT_EQ(z->FNodes[4].z, 1e-20);  // 0 moves too
}

TEST(BuildColorLevels, ALevelCountOutsideTwoToAHundredKeepsThePreviousLevels) {
  testing::MessageLanguageScope english(kLanguageEnglish);  // the text looked for
  // The list covers both sides of the allowed range and goes up to INT32_MAX, where the number of
  // fill colours, count + 1, would no longer fit an int32.
  for (int count : {1, 0, -3, 101, 1 << 30, INT32_MAX}) {
    SCOPED_TRACE(count);
    ScriptedPrompt prompt;
    auto s = Mesh(&prompt);
    SetScale(*s, 0, 100, false);
    // This build supplies the levels that must be kept. The scale is changed along with the count
    // afterwards, so a build that went ahead regardless would give other values.
    s->BuildColorLevels();
    const auto levels = s->FLevels;
    const auto fills = s->FFillColors;
    s->FLevelCount = count;
    SetScale(*s, 0, 1000, false);
    s->BuildColorLevels();
    EXPECT_EQ(s->FLevels, levels);
    EXPECT_EQ(s->FFillColors, fills);
    ASSERT_EQ(prompt.Messages().size(), 1u);
    EXPECT_NE(prompt.Messages()[0].find("at least 2 and at most 100, found " + std::to_string(count)),
              std::string::npos)
        << prompt.Messages()[0];
  }
  // The bounds themselves are counts.
  for (int count : {2, 100}) {
    ScriptedPrompt prompt;
    auto s = Mesh(&prompt);
    s->FLevelCount = count;
    SetScale(*s, 0, 100, false);
    s->BuildColorLevels();
    EXPECT_EQ(s->FLevels.size(), static_cast<std::size_t>(count));
    EXPECT_TRUE(prompt.Messages().empty());
  }
}

TEST(BuildColorLevels, NothingWithoutThreeTriangles) {
  // Four points make two triangles, one short of what a build needs; it then leaves FLevels empty
  // and does not fail.
  const SectionPoint p[] = {{0, 0, 1}, {4, 0, 2}, {2, 3, 3}, {6, 3, 4}};
  auto s = MakeSection(p);
  s->Rebuild(true);
  ASSERT_EQ(s->FTriangleCount, 2);
  s->BuildColorLevels();
  EXPECT_TRUE(s->FLevels.empty());
}

// --- Named colours and level files ---------------------------------------------

constexpr char kAttrib[] =
    "light blue=1 2 3\r\n"
    "[Colors]\r\n"
    "Black=0 0 0\r\n"
    "light blue=173 216 230\r\n"
    "deep blue=0 0 139\r\n"
    "a line without the sign\r\n"
    "[Other]\r\n"
    "Black=9 9 9\r\n";

// The added line is written in code page 1251, while the names read from the file are compared as
// UTF-8, so it also checks the conversion.
std::string AttribWithCyrillic() { return kAttrib + Utf8ToCp1251("Белый=255 255 254\r\n"); }

TEST(ColorNames, ReadAfterTheColorsLine) {
  TempDir dir;
  auto file = dir.Write("attrib.ini", AttribWithCyrillic());
  PseudoSectionData s(nullptr, file);
  EXPECT_TRUE(s.FHasColorNames);
  struct Entry {
    std::string name;
    std::int32_t color;
  };
  // Entry 0 is a nameless black that does not come from the file. The line ahead of [Colors] is
  // ignored and the one without an equals sign is dropped. [Other] does not end the list, so Black
  // appears a second time.
  const std::vector<Entry> expected = {{"", 0},
                                       {"Black", 0},
                                       {"light blue", RgbColor(173, 216, 230)},
                                       {"deep blue", RgbColor(0, 0, 139)},
                                       {"Black", RgbColor(9, 9, 9)},
                                       {"Белый", RgbColor(255, 255, 254)}};
  ASSERT_EQ(s.FColorNames.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(s.FColorNames[i].Name, expected[i].name) << i;
    EXPECT_EQ(s.FColorNames[i].Color, expected[i].color) << i;
  }
}

TEST(ColorNames, ABadLineIsSkippedAndTheOthersAreKept) {
  testing::MessageLanguageScope english(kLanguageEnglish);  // the texts looked for
  const char* bad[] = {"Red=255 0\n", "Red=255 0 256\n", "Red=one two three\n", "Red=-1 0 0\n"};
  // Each bad line stands third in the file, between two good ones: a component too few, one above
  // 255, words for numbers, and a negative one. The three entries left are the nameless one, Black
  // and deep blue.
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    TempDir dir;
    auto file = dir.Write("attrib.ini", std::string("[Colors]\nBlack=0 0 0\n") + line +
                                            "deep blue=0 0 139\n");
    ScriptedPrompt prompt;
    PseudoSectionData s(&prompt, file);
    EXPECT_TRUE(s.FHasColorNames);
    ASSERT_EQ(s.FColorNames.size(), 3u);
    EXPECT_EQ(s.FColorNames[1].Name, "Black");
    EXPECT_EQ(s.FColorNames[2].Name, "deep blue");
    EXPECT_EQ(s.ColorFromName("deep_blue"), RgbColor(0, 0, 139));
    ASSERT_EQ(prompt.Messages().size(), 1u);
    EXPECT_NE(prompt.Messages()[0].find("line 3"), std::string::npos) << prompt.Messages()[0];
    EXPECT_NE(prompt.Messages()[0].find("skipped"), std::string::npos) << prompt.Messages()[0];
  }
  // Several bad lines: one message, naming the first.
  TempDir dir;
  auto file = dir.Write("attrib.ini", "[Colors]\nA=1\nBlack=0 0 0\nB=2\nC=3\n");
  ScriptedPrompt prompt;
  PseudoSectionData s(&prompt, file);
  ASSERT_EQ(s.FColorNames.size(), 2u);
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_NE(prompt.Messages()[0].find("line 2"), std::string::npos) << prompt.Messages()[0];
  EXPECT_NE(prompt.Messages()[0].find("2 more"), std::string::npos) << prompt.Messages()[0];
}

TEST(ColorNames, AFileThatCannotBeReadIsNoColourFile) {
  TempDir dir;
  // A folder under the file's name exists but cannot be read as a file. The constructor has to
  // turn this into a message and not an exception, and the list still has its nameless entry.
  std::filesystem::create_directories(dir.path() / "attrib.ini");
  ScriptedPrompt prompt;
  std::unique_ptr<PseudoSectionData> s;
  ASSERT_NO_THROW(s = std::make_unique<PseudoSectionData>(&prompt, dir.path() / "attrib.ini"));
  EXPECT_FALSE(s->FHasColorNames);
  EXPECT_EQ(s->FColorNames.size(), 1u);
  EXPECT_EQ(prompt.Messages().size(), 1u);
}

TEST(ColorFromName, NamesThenNumbers) {
  TempDir dir;
  PseudoSectionData s(nullptr, dir.Write("attrib.ini", AttribWithCyrillic()));
  // The name list is searched first, with underscores standing for spaces; then the token is read
  // as red, green and blue, with or without the capital letters R, G and B. A fourth number is
  // ignored; fewer than three, or one above 255, give no colour. Of the two entries called Black
  // the first counts, so 9 9 9 cannot be reached by name.
  struct Case {
    const char* token;
    std::optional<std::int32_t> color;
  } cases[] = {
      {"Black", 0},  // the first entry of that name
      {"light_blue", RgbColor(173, 216, 230)},
      {"Белый", RgbColor(255, 255, 254)},
      {"R255_G0_B0", RgbColor(255, 0, 0)},
      {"R10 G20 B30", RgbColor(10, 20, 30)},
      {"10 20 30 40", RgbColor(10, 20, 30)},
      {"black", std::nullopt},  // names are case-sensitive
      {"R1_G2", std::nullopt},
      {"R256_G0_B0", std::nullopt},
      {"r1_g2_b3", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(s.ColorFromName(c.token), c.color);
  }
}

// Members are destroyed in reverse order, so the section, which was given a pointer to the prompt,
// goes first and the folder with its files last.
struct LevelFileFixture {
  TempDir dir;
  ScriptedPrompt prompt;
  std::unique_ptr<PseudoSectionData> section;

  explicit LevelFileFixture(bool withColors = true) {
    const auto colors =
        withColors ? dir.Write("attrib.ini", AttribWithCyrillic()) : dir.path() / "attrib.ini";
    section = Mesh(&prompt, colors);
    SetScale(*section, 0, 100, false);
    section->FLevelCount = 3;
    section->BuildColorLevels();  // computed: 20, 50, 80
  }
  // Only writes the file and sets the path; the next BuildColorLevels reads it.
  void UseLevelFile(const std::string& text) {
    section->FLevelFile = dir.Write("levels.lvl", text);
  }
};

// After two header lines a level line needs at least seven words, a quoted text counting as one:
// the first is the level, the second the isoline switch, the third the line colour and the sixth
// the fill colour. The line for 30 has six words and is passed over; extra words at the end do no
// harm.
constexpr char kLevelFile[] =
    "first header line\r\n"
    "second header line with many words in it\r\n"
    "10.37 1 \"Black\" \"Solid\" 0 \"light blue\" \"White\"\r\n"
    "20 0 \"R0 G0 B255\" \"Solid\" 0 deep_blue x\r\n"
    "30 1 Black Solid 0 R255_G0_B0\r\n"
    "15 257 \"Black\" \"Solid\" 0 \"R255 G0 B0\" \"White\" extra words\r\n";

TEST(LevelFile, LevelsAndColoursAsWritten) {
  LevelFileFixture f;
  f.section->FNodes[2].z = 20;
  f.UseLevelFile(kLevelFile);
  f.section->BuildColorLevels();
  EXPECT_TRUE(f.prompt.Messages().empty());
  EXPECT_TRUE(f.section->FLevelsFromFile);
  // Not rounded, not sorted; the six-word line is skipped.
  EXPECT_EQ(f.section->FLevels, (arofdoubleM{10.37, 20, 15}));
  EXPECT_EQ(f.section->FLevelCount, 3);
  // The switch is stored as 0 or 1, so the 257 in the file becomes 1.
  EXPECT_EQ(f.section->FLineFlags, (std::vector<std::uint8_t>{1, 0, 1}));
  EXPECT_EQ(f.section->FLineColors, (arofintM{0, RgbColor(0, 0, 255), 0}));
  // The file gives one fill colour per level, but there is one band more than levels, so the last
  // colour, 255 0 0, is used twice.
  EXPECT_EQ(f.section->FFillColors, (arofintM{RgbColor(173, 216, 230), RgbColor(0, 0, 139),
                                              RgbColor(255, 0, 0), RgbColor(255, 0, 0)}));
  EXPECT_DOUBLE_EQ(f.section->FNodes[2].z, 20.0002);  // moved off the file's level too
  // Unsorted levels still draw.
  f.section->FNodes[5].z = 25;
  const SectionPicture picture = f.section->RenderSection();
  EXPECT_FALSE(picture.bands.polygons.empty());
}

TEST(LevelFile, LineEndsOfEitherKind) {
  LevelFileFixture f;
  std::string lf = kLevelFile;
  for (std::size_t p; (p = lf.find("\r\n")) != std::string::npos;) lf.erase(p, 1);
  f.UseLevelFile(lf);
  f.section->BuildColorLevels();
  EXPECT_EQ(f.section->FLevels, (arofdoubleM{10.37, 20, 15}));
}

TEST(LevelFile, IgnoredWithoutNamedColours) {
  LevelFileFixture f(false);
  EXPECT_FALSE(f.section->FHasColorNames);
  f.UseLevelFile(kLevelFile);
  f.section->BuildColorLevels();
  EXPECT_FALSE(f.section->FLevelsFromFile);
  EXPECT_EQ(f.section->FLevels, (arofdoubleM{20, 50, 80}));
  EXPECT_TRUE(f.prompt.Messages().empty());
}

TEST(LevelFile, MissingFileMeansComputedLevels) {
  LevelFileFixture f;
  f.section->FLevelFile = f.dir.path() / "none.lvl";
  // Four instead of the fixture's three, so the size shows that a new set was computed and the old
  // one not merely kept.
  f.section->FLevelCount = 4;
  f.section->BuildColorLevels();
  EXPECT_FALSE(f.section->FLevelsFromFile);
  EXPECT_EQ(f.section->FLevels.size(), 4u);
}

TEST(LevelFile, AFileThatCannotBeUsedKeepsThePreviousLevels) {
  testing::MessageLanguageScope english(kLanguageEnglish);  // the texts looked for
  const std::string head = "h1\nh2\n10 1 Black Solid 0 Black White\n";
  struct Case {
    const char* what;
    std::string text;
    std::string found;
  } cases[] = {
      {"unknown colour", head + "20 1 Purple Solid 0 Black White\n", "line 4"},
      {"colour number beyond 255", head + "20 1 Black Solid 0 \"R300 G0 B0\" White\n", "line 4"},
      {"level that is no number", head + "2x0 1 Black Solid 0 Black White\n", "line 4"},
      {"isoline switch that is no whole number", head + "20 on Black Solid 0 Black White\n",
       "line 4"},
      {"isoline switch with decimals", head + "20 1.5 Black Solid 0 Black White\n", "line 4"},
      {"no level line", "h1\nh2\n10 1 Black Solid 0 Black\n", "found none"},
      {"only headers", "h1\nh2\n", "found none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelFileFixture f;
    const auto levels = f.section->FLevels;
    const auto fills = f.section->FFillColors;
    const auto lines = f.section->FLineColors;
    f.UseLevelFile(c.text);
    f.section->BuildColorLevels();
    EXPECT_EQ(f.section->FLevels, levels);
    EXPECT_EQ(f.section->FFillColors, fills);
    EXPECT_EQ(f.section->FLineColors, lines);
    EXPECT_FALSE(f.section->FLevelsFromFile);
    EXPECT_EQ(f.section->FLevelCount, 3);
    ASSERT_EQ(f.prompt.Messages().size(), 1u);
    EXPECT_NE(f.prompt.Messages()[0].find(c.found), std::string::npos) << f.prompt.Messages()[0];
    EXPECT_NE(f.prompt.Messages()[0].find("previous levels"), std::string::npos);
  }
}

// An ASCII text as a UTF-16 file of either byte order, with its byte-order mark.
std::string Utf16(std::string_view ascii, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    // The braced list gives a string of exactly two characters, one of them zero. Built from a
    // plain C string, it would end at the zero.
    out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return out;
}

// A UTF-8 byte-order mark changes nothing; a UTF-16 colour or level file is refused
// with a message, as if it could not be read.
TEST(ColorNames, ByteOrderMarks) {
  TempDir dir;
  PseudoSectionData plain(nullptr, dir.Write("plain.ini", kAttrib));
  PseudoSectionData bom(nullptr, dir.Write("bom.ini", "\xEF\xBB\xBF" + std::string(kAttrib)));
  ASSERT_EQ(bom.FColorNames.size(), plain.FColorNames.size());
  for (std::size_t i = 0; i < plain.FColorNames.size(); ++i) {
    EXPECT_EQ(bom.FColorNames[i].Name, plain.FColorNames[i].Name);
    EXPECT_EQ(bom.FColorNames[i].Color, plain.FColorNames[i].Color);
  }
  for (bool big : {false, true}) {
    ScriptedPrompt prompt;
    PseudoSectionData s(&prompt, dir.Write("utf16.ini", Utf16(kAttrib, big)));
    EXPECT_FALSE(s.FHasColorNames);
    EXPECT_EQ(s.FColorNames.size(), 1u);
    ASSERT_EQ(prompt.Messages().size(), 1u);
    EXPECT_NE(prompt.Messages()[0].find("utf16.ini: " + Utf16TextRefusal()), std::string::npos)
        << prompt.Messages()[0];
  }
}

TEST(LevelFile, ByteOrderMarks) {
  testing::MessageLanguageScope english(kLanguageEnglish);  // the texts looked for
  LevelFileFixture bom;
  bom.UseLevelFile("\xEF\xBB\xBF" + std::string(kLevelFile));
  bom.section->BuildColorLevels();
  EXPECT_TRUE(bom.section->FLevelsFromFile);
  EXPECT_EQ(bom.section->FLevels, (arofdoubleM{10.37, 20, 15}));
  // The refused files hold the same levels as the one accepted above, so it is the encoding alone
  // that keeps the previous levels in place.
  for (bool big : {false, true}) {
    LevelFileFixture f;
    const auto levels = f.section->FLevels;
    f.UseLevelFile(Utf16(kLevelFile, big));
    f.section->BuildColorLevels();
    EXPECT_FALSE(f.section->FLevelsFromFile);
    EXPECT_EQ(f.section->FLevels, levels);
    ASSERT_EQ(f.prompt.Messages().size(), 1u);
    EXPECT_NE(f.prompt.Messages()[0].find("levels.lvl: " + Utf16TextRefusal()), std::string::npos)
        << f.prompt.Messages()[0];
    EXPECT_NE(f.prompt.Messages()[0].find("previous levels"), std::string::npos);
  }
}

// Every message of the colour and level files, in either language: the file is
// named by its name alone, and nothing but that name and the text quoted from the
// file is in the other language.
TEST(LevelFile, EveryMessageIsInTheWindowsLanguageAndNamesTheFileByItsName) {
  const std::string head = "h1\nh2\n10 1 Black Solid 0 Black White\n";
  // Each case names a fault and a distinctive part of its message in both languages. One and four
  // further bad lines are both listed because the words around the number change their form with
  // it. The file of zero bytes is 1048576 bytes long, yet its message says only that there are
  // more than 262144.
  struct Case {
    const char* what;
    bool levelFile;     // else the colour file
    std::string text;   // the file's bytes; empty: a folder stands in its place
    std::string russian, english;  // a part of the message
  } cases[] = {
      {"colour file that cannot be read", false, "", "Не удалось прочитать файл attrib.ini: это каталог",
       "Cannot read file attrib.ini: it is a folder"},
      {"UTF-16 colour file", false, Utf16(kAttrib, false), "Файл цветов attrib.ini: ", "Colour file attrib.ini: "},
      {"one bad colour line", false, "[Colors]\nRed=255 0\nBlack=0 0 0\n", "; строка пропущена.",
       "; the line is skipped."},
      {"two bad colour lines", false, "[Colors]\nRed=255 0\nBlack=0 0 0\nB=2\n",
       "; пропущены она и ещё 1 такая строка.", "; it and 1 more such line are skipped."},
      {"five bad colour lines", false, "[Colors]\nA=1\nB=2\nC=3\nD=4\nE=5\n",
       "; пропущены она и ещё 4 такие строки.", "; it and 4 more such lines are skipped."},
      {"level file that cannot be read", true, "", "Не удалось прочитать файл levels.lvl: это каталог",
       "Cannot read file levels.lvl: it is a folder"},
      {"UTF-16 level file", true, Utf16(kLevelFile, true), "Файл уровней levels.lvl: ", "Level file levels.lvl: "},
      {"unknown colour", true, head + "20 1 Purple Solid 0 Black White\n",
       "строка 4: ожидалось имя цвета или красный, зелёный и синий 0..255, найдено \"Purple\"",
       "line 4: expected a colour name or red, green and blue 0..255, found \"Purple\""},
      {"level that is no number", true, head + "2x0 1 Black Solid 0 Black White\n",
       "ожидалось значение уровня, найдено \"2x0\"", "expected a level value, found \"2x0\""},
      {"isoline switch that is no whole number", true, head + "20 on Black Solid 0 Black White\n",
       "ожидалось целое число, признак изолинии, найдено \"on\"",
       "expected a whole number as the isoline switch, found \"on\""},
      {"no level line", true, "h1\nh2\n", "не найдено ни одной", "found none"},
      // A file of no lines, or of a line longer than any, is refused where that is met.
      {"blank colour file", false, " \r\n\n", "Файл цветов attrib.ini: файл пуст",
       "Colour file attrib.ini: the file is empty"},
      {"colour file of a long line", false, "[Colors]\n" + std::string(70000, 'x') + "\nRed=255 0 0\n",
       "Файл цветов attrib.ini, строка 2: в строке 70000 байт, а строки этого файла не бывают длиннее 65536 байт",
       "Colour file attrib.ini, line 2: the line holds 70000 bytes, and no line of this file is longer than 65536 "
       "bytes"},
      {"blank level file", true, "\r\n\r\n", "Файл уровней levels.lvl: файл пуст",
       "Level file levels.lvl: the file is empty"},
      {"level file of zero bytes", true, std::string(1u << 20, '\0'),
       "Файл уровней levels.lvl: в файле нет текста, только нулевые байты (их больше 262144)",
       "Level file levels.lvl: the file holds no text, only zero bytes (more than 262144 of them)"},
  };
  // Removes every occurrence of each part. An empty part is skipped, since find would report it at
  // 0 again and again and the loop would not end.
  const auto strip = [](std::string m, const std::vector<std::string>& parts) {
    for (const std::string& p : parts) {
      for (std::size_t at; !p.empty() && (at = m.find(p)) != std::string::npos;) m.erase(at, p.size());
    }
    return m;
  };
  for (int language : {kLanguageRussian, kLanguageEnglish}) {
    testing::MessageLanguageScope scope(language);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (language == kLanguageRussian ? ", Russian" : ", English"));
      // A new folder for each run: a fault in the same colour file is said only once, and the
      // second language would then get no message.
      TempDir dir;
      const std::string name = c.levelFile ? "levels.lvl" : "attrib.ini";
      const std::filesystem::path file = dir.path() / name;
      if (c.text.empty()) {
        std::filesystem::create_directories(file);
      } else {
        dir.Write(name, c.text);
      }
      std::vector<std::string> messages;
      if (c.levelFile) {
        // The fixture brings a valid colour file from its own folder, so the one message expected
        // can only come from the level file.
        LevelFileFixture f;
        f.section->FLevelFile = file;
        f.section->BuildColorLevels();
        messages = f.prompt.Messages();
      } else {
        ScriptedPrompt prompt;
        PseudoSectionData section(&prompt, file);
        messages = prompt.Messages();
      }
      ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
      const std::string& m = messages[0];
      std::vector<std::string> quoted;
      EXPECT_NE(m.find(language == kLanguageRussian ? c.russian : c.english), std::string::npos) << m;
      EXPECT_EQ(m.find(dir.path().string()), std::string::npos) << "the whole path: " << m;
      // The quoted text and the file's name are the file's own; the rest is the
      // window's language.
      for (std::size_t open = m.find('"'); open != std::string::npos; open = m.find('"', open + 1)) {
        // Quotes are taken in pairs: open moves on to the closing quote and the search continues
        // behind it. A quote without a partner ends the loop.
        const std::size_t close = m.find('"', open + 1);
        if (close == std::string::npos) break;
        quoted.push_back(m.substr(open, close - open + 1));
        open = close;
      }
      quoted.push_back(name);
      quoted.push_back(Utf16TextRefusal());
      quoted.push_back("0..255");
      const std::string rest = strip(m, quoted);
      const bool latin = std::any_of(rest.begin(), rest.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
      });
      // In UTF-8 the Russian letters begin with byte D0 or D1, so looking for these two bytes is
      // enough to find one.
      const bool cyrillic = rest.find("\xD0") != std::string::npos || rest.find("\xD1") != std::string::npos;
      EXPECT_FALSE(language == kLanguageRussian ? latin : cyrillic) << m;
    }
  }
  // A level count from a settings text outside its bounds.
  for (int language : {kLanguageRussian, kLanguageEnglish}) {
    testing::MessageLanguageScope scope(language);
    ScriptedPrompt prompt;
    auto s = Mesh(&prompt);
    s->FLevelCount = 101;
    s->BuildColorLevels();
    EXPECT_EQ(prompt.Messages(),
              std::vector<std::string>{language == kLanguageRussian
                                           ? "Число уровней должно быть не меньше 2 и не больше 100, найдено 101; "
                                             "действуют прежние уровни."
                                           : "The number of contour levels must be at least 2 and at most 100, "
                                             "found 101; the previous levels stay in force."});
  }
}

// The sections of a window read the same colour file as each is made: its fault is
// said once, and again when the file has other bytes; a section without a prompt
// takes nothing from the others.
TEST(ColorNames, AFaultOfTheFileIsSaidOnceHoweverManySectionsReadIt) {
  TempDir dir;
  const auto file = dir.Write("attrib.ini", "[Colors]\nRed=255 0\nBlack=0 0 0\n");
  // This section meets the fault first but has no prompt to report it to. That must not count as
  // said, so the first section with a prompt still gets the message.
  PseudoSectionData silent(nullptr, file);
  std::vector<std::size_t> said;
  for (int k = 0; k < 4; ++k) {
    // Each section has a prompt of its own, so the zeros after the first show that what was said
    // is remembered for the file and not for the prompt.
    ScriptedPrompt prompt;
    PseudoSectionData s(&prompt, file);
    EXPECT_EQ(s.FColorNames.size(), 2u) << "the good line is read by every section";
    said.push_back(prompt.Messages().size());
  }
  EXPECT_EQ(said, (std::vector<std::size_t>{1, 0, 0, 0}));
  // Other bytes of another length: a file rewritten within the clock's tick is known
  // for another by its length.
  dir.Write("attrib.ini", "[Colors]\nRed=255 0\nBlack=0 0 10\n");
  ScriptedPrompt prompt;
  PseudoSectionData changed(&prompt, file);
  EXPECT_EQ(prompt.Messages().size(), 1u) << "the file changed: its fault is said again";
}

// A colour file that goes on past the first lines a reader looks at is no colour file
// (its names take some kilobytes): refused there, with the reason, however long it is,
// and read once for every section made from it. One without the "[Colors]" line is
// told so.
TEST(ColorNames, ALongFileIsRefusedAtItsFirstLinesAndReadOnce) {
  std::string lines;
  while (lines.size() < (4u << 20)) lines += "12.5 101.3\r\n";
  // A line takes 12 bytes with its line end, so this is the number of whole lines in the first
  // kReadHeadBytes + 1 bytes; the division drops the one cut off at the end.
  const std::string headLines = std::to_string((kReadHeadBytes + 1) / 12);
  struct Case {
    const char* what;
    std::string text;
    // A short file without the [Colors] line still sets FHasColorNames: it was read to its end and
    // merely names nothing. A file that is too long clears it, and the good line for Red in the
    // second case is not kept either.
    bool has;  // FHasColorNames
    std::string russian, english;
  } cases[] = {
      {"lines of another kind", lines, false,
       "Файл цветов attrib.ini: ожидалась строка \"[Colors]\" перед именованными цветами, в первых " + headLines +
           " строках файла её нет; именованные цвета не используются, файлы уровней не учитываются.",
       "Colour file attrib.ini: expected a line \"[Colors]\" ahead of the named colours, found none in its first " +
           headLines + " lines; no named colours are used, and level files are ignored."},
      {"colours, then more", "[Colors]\nRed=255 0 0\n" + lines, false,
       "Файл цветов attrib.ini: файл длиннее 262144 байт, а файл цветов таким не бывает (его имена цветов занимают "
       "несколько килобайт); именованные цвета не используются, файлы уровней не учитываются.",
       "Colour file attrib.ini: the file is longer than 262144 bytes, which no colour file is (its named colours "
       "take some kilobytes); no named colours are used, and level files are ignored."},
      {"a short file of another kind", "12.5 101.3\r\n12.5 101.3\r\n", true,
       "Файл цветов attrib.ini: ожидалась строка \"[Colors]\" перед именованными цветами, в 2 строках файла её "
       "нет; именованных цветов нет.",
       "Colour file attrib.ini: expected a line \"[Colors]\" ahead of the named colours, found none in its 2 "
       "lines; no colour is named."},
  };
  for (const Case& c : cases) {
    for (int language : {kLanguageRussian, kLanguageEnglish}) {
      testing::MessageLanguageScope scope(language);
      SCOPED_TRACE(std::string(c.what) + (language == kLanguageRussian ? ", Russian" : ", English"));
      TempDir dir;
      const auto file = dir.Write("attrib.ini", c.text);
      ScriptedPrompt prompt;
      // Taken after the file is written. The difference covers all four sections together, with
      // 16384 bytes allowed for whatever else the process reads meanwhile.
      const std::uint64_t before = testing::ProcessBytesRead();
      // The program's start makes several sections, each reading the file.
      std::vector<std::unique_ptr<PseudoSectionData>> sections;
      for (int k = 0; k < 4; ++k) sections.push_back(std::make_unique<PseudoSectionData>(&prompt, file));
      EXPECT_LE(testing::ProcessBytesRead() - before, kReadHeadBytes + 16384) << "read once, its first lines alone";
      for (const auto& s : sections) {
        EXPECT_EQ(s->FHasColorNames, c.has);
        EXPECT_EQ(s->FColorNames.size(), 1u);
      }
      EXPECT_EQ(prompt.Messages(), std::vector<std::string>{language == kLanguageRussian ? c.russian : c.english})
          << "told once";
    }
  }
}

// --- Colour-bar labels ------------------------------------------------------------

TEST(LevelLabelText, DecimalsFollowTheStep) {
  // A label takes its decimals from the smaller step to its neighbours. In 0.01, 0.02, 0.5 the
  // middle level is 0.01 from the one before and gets two decimals, while 0.5 is 0.48 from its
  // only neighbour and gets one. A single level, a step of zero and a descending step have to give
  // a label as well.
  struct Case {
    arofdoubleM levels;
    std::vector<std::string> labels;
  } cases[] = {
      {{6, 12, 19}, {"6", "12", "19"}},
      {{0.5, 1, 1.5}, {"0.5", "1.0", "1.5"}},
      {{-20, 0, 20}, {"-20", "0", "20"}},
      {{0.01, 0.02, 0.5}, {"0.01", "0.02", "0.5"}},
      {{0.3}, {"0.3"}},              // a single level from a file
      {{2, 2, 3}, {"2", "2", "3"}},  // coinciding levels
      {{5, 3}, {"5", "3"}},          // descending levels from a file
  };
  for (const Case& c : cases) {
    // Labels need neither nodes nor a build, only FLevels, which is written directly.
    PseudoSectionData s(nullptr, testing::NoColorFile());
    s.FLevels = c.levels;
    for (std::size_t j = 0; j < c.levels.size(); ++j) EXPECT_EQ(s.LevelLabelText(j), c.labels[j]);
  }
  PseudoSectionData s(nullptr, testing::NoColorFile());
  // With no levels even index 0 is out of range, and that raises an exception and does not give an
  // empty label.
  EXPECT_THROW(s.LevelLabelText(0), std::out_of_range);
}

}  // namespace
}  // namespace tarv
