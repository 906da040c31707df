/*
 * Tests the export of resistivity and chargeability rows to TarvIP1d .qlf files, from the lists
 * that merge lengths and points up to the finished text. The fixture holds a straight line of
 * electrodes; a test adds rows by electrode number, sets the page and options, then compares
 * either the written file or the soundings built for it. Rows that share a position become one
 * sounding, and the spacings become the file's columns, with * where a sounding has no value.
 * Refusals are covered as well: a page with nothing to write must give its reason and leave no
 * file.
 */
#include "files/ip1d_export.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "files_fixture.h"
#include "platform/long_real.h"
#include "support/language_guard.h"

namespace tarv {
namespace {

using testing::Quad;

// GoogleTest builds a new fixture object for each test, so rows and choices do not carry over
// between tests. Within one test they do: an option set for one export still holds for the next
// unless it is set back.
class IP1dExport : public testing::FilesTest {
 public:
  // Electrodes at x = 0, 1, .., 20.
  void SetUp() override {
    FilesTest::SetUp();
    model.Electrodes = testing::Line(21, 1);
  }

  // The four positions are electrode numbers, and -1 stands for an electrode that is not on the
  // line. The returned reference points into the vector, so another AddRow may reallocate and
  // invalidate it; later changes to rows therefore loop over model.Measurements.
  MeasurementRow& AddRow(double a, double b, double m, double n, double rho, double eta) {
    MeasurementRow r = Quad(a, b, m, n);
    r[col::Rho] = rho;
    r[col::Eta] = eta;
    model.Measurements.push_back(r);
    return model.Measurements.back();
  }

  // The name may carry another extension or none: IP1dFileName yields the path that is really
  // written, so "s.dat" is read back from s.qlf. A refused export is reported with its message,
  // but the helper still goes on to read the file.
  std::string Export(const std::string& name = "out.txt") {
    const FileCommandResult r = ExportIP1d(dir / name, model, choices, prompt);
    EXPECT_TRUE(r.done) << r.message;
    return ReadFile(IP1dFileName(dir / name));
  }

  IP1dExportChoices choices;
};

// The blank follows the last number of a line too, so expected lines end in a blank before "\r\n".
std::string L(double v) { return FormatLongReal(v) + " "; }
std::string Place(double position, double elevation) {
  return FormatLongReal(position) + " " + FormatLongReal(elevation) + "\r\n";
}

TEST(IP1dLists, AbLengthsMergeWithARelativeTolerance) {
  struct Case {
    std::vector<double> offered;
    std::vector<double> kept;
  };
  const Case cases[] = {
      {{5, 5.02, 10, 4.96, 4.94}, {5, 10, 4.94}},
      {{5, 5.06}, {5, 5.06}},
      {{MissingValue, 0, 1e-15, 2}, {0, 2}},  // near 0 the difference counts against 1e-12
      {{100, 100.9, 98.9}, {100, 98.9}},
  };
  for (const Case& c : cases) {
    arofdoubleM list;
    for (double v : c.offered) AddUniqueAbLength(list, v, 0.01);
    EXPECT_EQ(list, c.kept);
  }
}

TEST(IP1dLists, SoundingPointsMergeWithinTheTolerance) {
  arofscomplexM list;
  EXPECT_EQ(AddUniqueSoundingPoint(list, MakeSoundingPoint(1, 2, 3), 0.01), 0u);
  EXPECT_EQ(AddUniqueSoundingPoint(list, MakeSoundingPoint(1.004, 2.004, 3), 0.01), 0u);
  // The function returns the index of the matching or newly added point. The offsets here total
  // 0.012 and make a new point, whereas 0.008 above still merged. A test of each coordinate alone
  // (0.004) or of the straight-line distance (about 0.007) would have merged this one as well.
  EXPECT_EQ(AddUniqueSoundingPoint(list, MakeSoundingPoint(1.004, 2.004, 3.004), 0.01), 1u);
  EXPECT_EQ(list.size(), 2u);
}

TEST_F(IP1dExport, AbLengthItems) {
  // Makes the second row's AB 5.02 instead of 5, close enough to merge, so the list offers 5 once.
  model.Electrodes[15].x = 15.02;
  AddRow(0, 5, 6, 7, 1, 1);
  AddRow(10, 15, 8, 9, 1, 1);
  AddRow(0, 10, 11, 12, 1, 1);
  AddRow(-1, 10, 11, 12, 1, 1);  // three electrodes: not offered
  const arofdoubleM lengths = AbLengths(model);
  EXPECT_EQ(lengths, (arofdoubleM{5, 10}));
  for (int language : {kLanguageRussian, kLanguageEnglish}) {
    testing::MessageLanguageScope scope(language);
    EXPECT_EQ(AbLengthItems(lengths),
              (std::vector<std::string>{"5", "10", language == kLanguageEnglish ? "ALL" : "Все"}));
  }

  struct Case {
    int item;
    bool chosen;
    std::optional<double> length;
    bool atAb, divide;  // after the choice; both were set before it
  };
  // The items are the two lengths followed by "ALL", so index 2 equals lengths.size(). That choice
  // removes the length and clears both flags; an index outside the list, -1 or 3, marks nothing as
  // chosen and leaves the flags alone.
  const Case cases[] = {
      {0, true, 5, true, true},
      {1, true, 10, true, true},
      {2, true, std::nullopt, false, false},  // "ALL"
      {-1, false, std::nullopt, true, true},
      {3, false, std::nullopt, true, true},
  };
  for (const Case& c : cases) {
    IP1dExportChoices ch;
    ch.soundingAtAbPosition = ch.divideForwardReverse = true;
    ChooseAbLengthItem(ch, lengths, c.item);
    EXPECT_EQ(ch.abLengthChosen, c.chosen) << c.item;
    EXPECT_EQ(ch.abLength, c.length) << c.item;
    EXPECT_EQ(ch.soundingAtAbPosition, c.atAb) << c.item;
    EXPECT_EQ(ch.divideForwardReverse, c.divide) << c.item;
  }
}

TEST_F(IP1dExport, SymmetricSoundingsColumnsAndFile) {
  AddRow(6, 14, 9, 11, 80, 2);            // position 10, s 4
  AddRow(0, 10, 4, 6, 100, 1);            // position 5, s 5
  AddRow(2, 8, 4, 6, 50, MissingValue);   // position 5, s 3
  AddRow(0, 10, 4, 6, 999, 9);            // the same point again: dropped
  AddRow(0, 10, 3, 6, 7, 7);              // centres differ: not symmetric
  AddRow(-1, 10, 4, 6, 7, 7);             // pole-dipole
  // The first list is half of AB and the second the full MN, sorted by spacing although the rows
  // came as 4, 5, 3. Soundings are sorted by position too, so position 5 comes first. For the
  // repeated point the first reading, 100, stays.
  EXPECT_EQ(Export("s.dat"),
            "0 0\r\n" + L(3) + L(4) + L(5) + "\r\n" + L(2) + L(2) + L(2) + "\r\n" +
                "{\r\n1\r\n" + Place(5, 0) + "ro_a 50 * 100 \r\neta_a * * 1 \r\n}\r\n" +
                "{\r\n2\r\n" + Place(10, 0) + "ro_a * 80 * \r\neta_a * 2 * \r\n}\r\n");

  // Exchanging AB and MN; without chargeabilities there is no eta line.
  choices.swapAbMn = true;
  for (MeasurementRow& r : model.Measurements) r[col::Eta] = MissingValue;
  const std::string text = Export("s.dat");
  // After the exchange the first list is half of MN and the second the full AB. The three columns
  // stay apart although they share the value 1, because their AB lengths 6, 8 and 10 differ.
  EXPECT_EQ(text.substr(0, text.find("{")),
            "0 0\r\n" + L(1) + L(1) + L(1) + "\r\n" + L(6) + L(8) + L(10) + "\r\n");
  EXPECT_EQ(text.find("eta_a"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir / "s.qlf"));
}

TEST_F(IP1dExport, PoleDipoleTransformMergesForwardAndReverse) {
  // The elevation of a place is the mean of its two receiver electrodes: (1 + 3) / 2 = 2 at
  // position 3, and (3 + 0) / 2 = 1.5 at position 5.
  model.Electrodes[2].elevation = 1;
  model.Electrodes[4].elevation = 3;
  AddRow(-1, 0, 2, 4, 10, 1);                         // forward, position 3, s 3
  AddRow(-1, 6, 2, 4, 30, 3);                         // its reverse partner
  AddRow(-1, 0, 4, 6, 7, 5);                          // no partner: absent
  AddRow(-1, 10, 6, 8, MissingValue, 4);              // no value ...
  AddRow(4, -1, 6, 8, 12, MissingValue);              // ... its partner's alone is no symmetric one
  choices.page = IP1dPage::PoleDipole;
  // The pair at position 3 gives the arithmetic means (10 + 30) / 2 = 20 and (1 + 3) / 2 = 2.
  // Positions 5 and 7 get no value but are still written, with * in both columns.
  EXPECT_EQ(Export(), "0 0\r\n" + L(3) + L(5) + "\r\n" + L(2) + L(2) + "\r\n" +
                          "{\r\n1\r\n" + Place(3, 2) + "ro_a 20 * \r\neta_a 2 * \r\n}\r\n" +
                          "{\r\n2\r\n" + Place(5, 1.5) + "ro_a * * \r\neta_a * * \r\n}\r\n" +
                          "{\r\n3\r\n" + Place(7, 0) + "ro_a * * \r\neta_a * * \r\n}\r\n");

  // Bottom system: U/I instead of the apparent resistivity and the water header.
  choices.bottom = true;
  for (MeasurementRow& r : model.Measurements) {
    if (r[col::Rho] != MissingValue) r[col::UI] = r[col::Rho] / 10;
  }
  std::string text = Export();
  // The two header lines take 15 characters, so 18 reaches three characters into the first spacing
  // and shows that the spacings follow directly.
  EXPECT_EQ(text.substr(0, 18), "8 0\r\nwater 20\r\n" + FormatLongReal(3).substr(0, 3));
  EXPECT_NE(text.find("ro_a 2 * \r\n"), std::string::npos) << text;

  // Forward and reverse kept apart: the receiver before the source moves by -0.1,
  // and single readings keep their values.
  choices.bottom = false;
  choices.forwardReverse = true;
  const IP1dSoundings data = BuildIP1dSoundings(model, choices);
  std::vector<double> positions, values;
  for (const sound& s : data.soundings) {
    positions.push_back(s.position);
    // A sounding's values start at its own first spacing, not at the file's first column: position
    // 5 was measured at s 5 and still gives 7 here.
    values.push_back(s.value.front());
  }
  // The vectors are compared exactly, so the shifted positions are written as 3 - 0.1 and 7 - 0.1
  // to get the same rounding as the subtraction.
  EXPECT_EQ(positions, (std::vector<double>{3 - 0.1, 3, 5, 7 - 0.1, 7}));
  EXPECT_EQ(values, (std::vector<double>{30, 10, 7, MissingValue, 12}));
}

// Without the transform a sounding stands at the source electrode, here 0 and 5, not at the
// receiver centre. Exchanging M and N leaves the point the same: the values join as sqrt(10 * 40)
// = 20, the chargeabilities as the plain mean (1 + 3) / 2 = 2.
TEST_F(IP1dExport, PoleDipoleWithoutTransformTakesTheGeometricMean) {
  AddRow(-1, 0, 2, 4, 10, 1);
  AddRow(-1, 0, 4, 2, 40, 3);            // the same point: geometric mean 20
  AddRow(-1, 5, 7, 9, 8, 2);
  AddRow(-1, 5, 9, 7, MissingValue, 2);  // a missing value leaves the other
  choices.page = IP1dPage::PoleDipole;
  choices.transform = false;
  const IP1dSoundings data = BuildIP1dSoundings(model, choices);
  ASSERT_EQ(data.soundings.size(), 2u);
  EXPECT_EQ(data.soundings[0].position, 0);
  EXPECT_DOUBLE_EQ(data.soundings[0].value[0], 20);
  EXPECT_EQ(data.soundings[0].eta[0], 2);
  EXPECT_EQ(data.soundings[0].elevation, 0);
  EXPECT_EQ(data.soundings[1].position, 5);
  EXPECT_EQ(data.soundings[1].value[0], 8);
}

TEST_F(IP1dExport, DipoleDipoleFiltersByAbLengthWithTheListsTolerance) {
  model.Electrodes[15].x = 15.02;
  AddRow(0, 5, 6, 7, 10, 1);      // AB 5, s 2
  AddRow(10, 15, 8, 9, 20, 2);    // AB 5.02, MN before AB
  AddRow(0, 10, 11, 12, 30, 3);   // AB 10
  AddRow(0, 10, 4, 6, 40, 4);     // symmetric: not dipole-dipole
  choices.page = IP1dPage::DipoleDipole;
  choices.abLength = 5;
  const std::string text = Export();
  // The expected spacing is computed from the stored coordinate: the centres 12.51 and 8.5 give
  // half their distance, about 2.005, which stays a separate column from 2.
  const double x15 = model.Electrodes[15].x;
  const double s2 = std::fabs((10 + x15) / 2 - (8 + 9) / 2.0) / 2;
  const double ab2 = std::fabs(10 - x15);
  // Electrode offsets count from the sounding's position, with AB centred at -s and MN at +s. For
  // the first row, at 4.5, A at 0 becomes -4.5 and N at 7 becomes 2.5. The second row has MN
  // before AB but is written mirrored, in the same order as the first.
  EXPECT_EQ(text.substr(0, text.find("{")),
            "0 5 \r\n" + L(2) + L(s2) + "\r\nax " + L(-2 - 2.5) + L(-s2 - ab2 / 2) + "\r\nbx " +
                L(-2 + 2.5) + L(-s2 + ab2 / 2) + "\r\nmx " + L(2 - 0.5) + L(s2 - 0.5) +
                "\r\nnx " + L(2 + 0.5) + L(s2 + 0.5) + "\r\n");
  EXPECT_NE(text.find(Place(4.5, 0) + "ro_a 10 * \r\n"), std::string::npos) << text;
  EXPECT_NE(text.find(Place((10 + 15.02 + 8 + 9) / 4, 0) + "ro_a * 20 \r\n"), std::string::npos);

  struct Case {
    std::optional<double> ab;
    bool atAb, divide;
    std::vector<double> positions;
  };
  // With no length the three dipole-dipole rows appear; 10.05 still selects the AB of 10, being
  // 0.5 percent off. Sounding at AB uses the AB centre, 2.5 and 12.51. Dividing forward from
  // reverse moves the row with MN before AB by -0.01.
  const Case cases[] = {
      {std::nullopt, false, false, {4.5, 8.25, (10 + 15.02 + 8 + 9) / 4}},
      {10, false, false, {8.25}},
      {10.05, false, false, {8.25}},
      {5, true, false, {2.5, (10 + 15.02) / 2}},
      {5, false, true, {4.5, (10 + 15.02 + 8 + 9) / 4 - 0.01}},
  };
  for (const Case& c : cases) {
    choices.abLength = c.ab;
    choices.soundingAtAbPosition = c.atAb;
    choices.divideForwardReverse = c.divide;
    std::vector<double> positions;
    for (const sound& s : BuildIP1dSoundings(model, choices).soundings) positions.push_back(s.position);
    EXPECT_EQ(positions, c.positions);
  }

  // No item chosen: nothing is written.
  choices.abLengthChosen = false;
  // Removes a possible leftover, so the check below can fail only if this call writes the file.
  std::filesystem::remove(dir / "none.qlf");
  const FileCommandResult r = ExportIP1d(dir / "none", model, choices, prompt);
  EXPECT_FALSE(r.done);
  EXPECT_TRUE(r.message.empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "none.qlf"));
}

TEST_F(IP1dExport, PolePoleDropsRepeatedPoints) {
  AddRow(-1, 0, -1, 3, 10, MissingValue);
  AddRow(-1, 0, 3, -1, 99, MissingValue);  // the same position and spacing
  AddRow(-1, 0, -1, 5, 20, MissingValue);
  choices.page = IP1dPage::PolePole;
  // The place is midway between the two electrodes in use, (0 + 3) / 2 = 1.5, and the spacing is
  // their distance. The first reading, 10, wins over 99, and with no chargeability the eta line is
  // left out.
  EXPECT_EQ(Export(), "0 2 \r\n" + L(3) + L(5) + "\r\n" + "{\r\n1\r\n" + Place(1.5, 0) +
                          "ro_a 10 * \r\n}\r\n{\r\n2\r\n" + Place(2.5, 0) + "ro_a * 20 \r\n}\r\n");
}

TEST_F(IP1dExport, NothingToWriteAndFailures) {
  AddRow(-1, 0, 2, 4, 10, 1);
  // A page without rows of its array says so and writes nothing; so does one whose
  // rows hold no apparent resistivity.
  const FileCommandResult none = ExportIP1d(dir / "n.qlf", model, choices, prompt);
  EXPECT_FALSE(none.done);
  EXPECT_EQ(none.message, "No row of the array \"Symmetric\": no TarvIP1d file is written.");
  EXPECT_EQ(IP1dNothingToWrite(model, choices), none.message);
  EXPECT_FALSE(std::filesystem::exists(dir / "n.qlf"));
  // A single message shows that ExportIP1d tells the user once and that IP1dNothingToWrite merely
  // returns the text.
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{none.message});
  IP1dExportChoices poleDipole;
  poleDipole.page = IP1dPage::PoleDipole;
  AddRow(-1, 6, 4, 2, 12, 1);  // the reverse reading: its point gets a value
  EXPECT_EQ(IP1dNothingToWrite(model, poleDipole), "");
  for (MeasurementRow& r : model.Measurements) r[col::Rho] = MissingValue;
  EXPECT_EQ(IP1dNothingToWrite(model, poleDipole),
            "No row of the array \"Pole-dipole\" holds a measured apparent resistivity: no TarvIP1d file is "
            "written.");
  // Gives the values back, so the next refusal comes from the folder and not from empty rows.
  for (MeasurementRow& r : model.Measurements) r[col::Rho] = 10;

  choices.page = IP1dPage::PoleDipole;
  const FileCommandResult noFolder = ExportIP1d(dir / "no folder" / "n", model, choices, prompt);
  EXPECT_FALSE(noFolder.done);
  EXPECT_NE(noFolder.message.find("Cannot write file n.qlf"), std::string::npos) << noFolder.message;

  WriteFile("old.qlf", "old");
  AddRow(-1, 0, 2, 30, 10, 1);  // electrode 30 does not exist
  const FileCommandResult bad = ExportIP1d(dir / "old", model, choices, prompt);
  EXPECT_FALSE(bad.done);
  EXPECT_NE(bad.message.find("electrode index 30"), std::string::npos) << bad.message;
  // The old content must survive, so the bad electrode number has to be found before the target
  // file is opened for writing.
  EXPECT_EQ(ReadFile(dir / "old.qlf"), "old");
}

// Measured rows that give no sounding a value write no file of "*" alone: the
// reason is said before a file is asked for, and the export writes nothing.
TEST_F(IP1dExport, NoSoundingWithAValueWritesNoFile) {
  struct Case {
    const char* what;
    IP1dPage page;
    bool forwardReverse;
    std::vector<std::array<double, 5>> rows;  // A B M N rho
    const char* refusal;                      // null: written
  };
  const char* const unpaired =
      "No sounding of the array \"Pole-dipole\" gets an apparent resistivity (with \"Transform to symmetric\" "
      "ticked a point gets one only from a forward and a reverse reading together): no TarvIP1d file is written.";
  // In the last case the product 10 * -10 is negative and has no real square root, so the point
  // stays without a value although both rows are measured.
  const Case cases[] = {
      {"one reading without its reverse", IP1dPage::PoleDipole, false, {{-1, 0, 2, 4, 10}}, unpaired},
      {"two readings, neither reversed", IP1dPage::PoleDipole, false, {{-1, 0, 2, 4, 10}, {-1, 0, 3, 5, 11}},
       unpaired},
      {"a reverse without a value and one unpaired", IP1dPage::PoleDipole, false,
       {{-1, 0, 2, 4, MissingValue}, {-1, 6, 4, 2, MissingValue}, {-1, 0, 3, 5, 11}}, unpaired},
      {"a pair", IP1dPage::PoleDipole, false, {{-1, 0, 2, 4, 10}, {-1, 6, 4, 2, 12}}, nullptr},
      {"forward and reverse kept apart", IP1dPage::PoleDipole, true, {{-1, 0, 2, 4, 10}}, nullptr},
      {"dipole-dipole: a geometric mean of values of both signs", IP1dPage::DipoleDipole, false,
       {{0, 1, 2, 3, 10}, {0, 1, 2, 3, -10}},
       "No sounding of the array \"Dipole-dipole\" gets an apparent resistivity: no TarvIP1d file is written."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model.Measurements.clear();
    for (const auto& r : c.rows) AddRow(r[0], r[1], r[2], r[3], r[4], 1);
    IP1dExportChoices ch;
    ch.page = c.page;
    ch.forwardReverse = c.forwardReverse;
    const std::string why = IP1dNothingToWrite(model, ch);
    // Cases that write leave s.qlf behind, which would break the check for no file in a later
    // refused case.
    std::filesystem::remove(dir / "s.qlf");
    const FileCommandResult r = ExportIP1d(dir / "s", model, ch, prompt);
    if (c.refusal == nullptr) {
      EXPECT_EQ(why, "");
      ASSERT_TRUE(r.done) << r.message;
      // Both written cases start with a 1: the pair gives (10 + 12) / 2 = 11, the single forward
      // reading 10. A file of * alone would not match.
      EXPECT_NE(ReadFile(dir / "s.qlf").find("ro_a 1"), std::string::npos) << ReadFile(dir / "s.qlf");
      continue;
    }
    EXPECT_EQ(why, c.refusal);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message, c.refusal);
    EXPECT_EQ(prompt.Messages().back(), c.refusal);
    EXPECT_FALSE(std::filesystem::exists(dir / "s.qlf"));
  }
  // In Russian too.
  model.Measurements.clear();
  AddRow(-1, 0, 2, 4, 10, 1);
  IP1dExportChoices ch;
  ch.page = IP1dPage::PoleDipole;
  SetMessageLanguage(kLanguageRussian);
  EXPECT_EQ(IP1dNothingToWrite(model, ch),
            "Ни одно зондирование установки «Поль-диполь» не получило значения ρк (при отметке «Пересчитывать в "
            "четырехэлектродную» точка получает значение только из прямого и обратного измерений вместе): файл "
            "TarvIP1d не записывается.");
}

// Rows pile up through the first part, and after each addition the default page is the one for the
// row just added; with no rows it is Symmetric. The save by extension gets no choices, so its
// pole-pole header shows that the default page is used there.
TEST_F(IP1dExport, DefaultPageAndTheWriterTable) {
  EXPECT_EQ(DefaultIP1dPage(model), IP1dPage::Symmetric);
  AddRow(-1, 0, -1, 3, 10, MissingValue);
  EXPECT_EQ(DefaultIP1dPage(model), IP1dPage::PolePole);
  AddRow(0, 1, 3, 4, 10, MissingValue);
  EXPECT_EQ(DefaultIP1dPage(model), IP1dPage::DipoleDipole);
  AddRow(-1, 1, 3, 4, 10, MissingValue);
  EXPECT_EQ(DefaultIP1dPage(model), IP1dPage::PoleDipole);

  model.Measurements.clear();
  AddRow(-1, 0, -1, 3, 10, MissingValue);
  FileContext ctx = Context();
  ASSERT_TRUE(SaveByExtension(ctx, dir / "t.qlf").done);
  EXPECT_EQ(ReadFile(dir / "t.qlf").substr(0, 6), "0 2 \r\n");
}

}  // namespace
}  // namespace tarv
