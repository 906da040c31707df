// The spacing box after an open, and the switch protocols written and read back:
// every electrode comes back at its position and whole numbers stay whole, with
// relief or without, for spacings that are not whole metres too.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "files/load_steps.h"
#include "files/switch_protocol_files.h"
#include "files_fixture.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;
using SwitchRoundTrip = testing::FilesTest;
using testing::Field;

// `count` electrodes at origin + step k, numbered first + k, the elevation of a hill
// when `relief` is set.
elecarray SteppedCable(int count, double step, double origin, double first, bool relief) {
  elecarray e;
  for (int k = 0; k < count; ++k) {
    elecrec r;
    r.x = origin + step * k;
    r.elevation = relief ? 3 * std::sin(k * 0.4) + 0.02 * k * k : 0;
    r.label = first + k;
    r.inProfile = 1;
    e.push_back(r);
  }
  return e;
}

// Dipole-dipole rows over the cable, all selected for measuring.
MeasurementTable DipoleRows(int count) {
  MeasurementTable rows;
  for (int a = 0; a + 3 < count; a += 2) {
    MeasurementRow r = testing::Quad(a, a + 1, a + 2, a + 3);
    r[col::Selected] = 1;
    rows.push_back(r);
  }
  return rows;
}

void ExpectSamePlaces(const elecarray& read, const elecarray& written) {
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t k = 0; k < read.size(); ++k) {
    EXPECT_NEAR(read[k].x, written[k].x, 1e-9) << "electrode " << k;
    EXPECT_EQ(read[k].label, written[k].label) << "electrode " << k;
    EXPECT_EQ(read[k].label, std::round(read[k].label)) << "a whole number stays whole";
  }
}

TEST(SpacingText, FewestDigitsThatGiveTheStepBack) {
  struct Case {
    double spacing;
    const char* text;
  } cases[] = {{5, "5"},          {0.25, "0.25"},     {2.5, "2.5"},    {0.1 + 0.2, "0.3"},
               {1.0 / 3, "0.333333"}, {5.003238951, "5.00324"}, {125000, "125000"}};
  for (const Case& c : cases) EXPECT_EQ(SpacingText(c.spacing), c.text) << c.spacing;
}

// A project whose electrodes carry relief: the box holds the horizontal step, and
// the RUD protocol written and read back puts every electrode where it was.
TEST_F(SwitchRoundTrip, RudProtocolOfAProjectWithRelief) {
  struct Case {
    double step;
    const char* box;
  } cases[] = {{5, "5"}, {0.25, "0.25"}, {2.5, "2.5"}, {1.5, "1.5"}, {0.1, "0.1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    for (bool relief : {true, false}) {
      SCOPED_TRACE(relief ? "relief" : "flat");
      SetMode(kSwitchRudMn);
      model = SurveyModel();
      model.Electrodes = SteppedCable(28, c.step, 0, 0, relief);
      model.Measurements = DipoleRows(28);
      model.Profiles.push_back(apr());
      for (int k = 0; k < 28; ++k) model.Profiles[0].electrodes.push_back(k);
      FileContext ctx = Context();
      ASSERT_TRUE(SaveCommand(ctx, dir / "relief.qkp", 1).done);
      controls.spacingText = "1";
      const FileCommandResult opened = OpenCommand(ctx, dir / "relief.qkp", 1);
      ASSERT_TRUE(opened.done) << opened.message;
      EXPECT_EQ(controls.spacingText, c.box);
      const elecarray written = model.Electrodes;

      ASSERT_TRUE(SaveCommand(ctx, dir / "relief.txt", 4).done);
      const FileCommandResult read = OpenCommand(ctx, dir / "relief.txt", 3);
      ASSERT_TRUE(read.done) << read.message;
      ExpectSamePlaces(model.Electrodes, written);
      EXPECT_EQ(model.Measurements.size(), DipoleRows(28).size());
      EXPECT_TRUE(prompt.Messages().empty());
    }
  }
}

// The electrode numbers of the rows the RUD protocol carries (the selected ones),
// -1 for an absent electrode, as a set: the reader sorts the rows it reads, and
// takes each current pair either way round.
std::vector<std::array<double, 4>> SelectedNumbers(const SurveyModel& m, bool selectedOnly) {
  std::vector<std::array<double, 4>> out;
  for (const MeasurementRow& r : m.Measurements) {
    if (selectedOnly && r[col::Selected] != 1) continue;
    std::array<double, 4> n{};
    for (int c = col::A; c <= col::N; ++c) {
      n[static_cast<std::size_t>(c - col::A)] = r[c] < 0 ? -1 : m.Electrodes.at(static_cast<std::size_t>(r[c])).label;
    }
    if (n[0] > n[1]) std::swap(n[0], n[1]);
    out.push_back(n);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The RUD protocol file in every switch mode: where it reads back as the rows it
// carries it is written without a word and the RUD modes' protocol filter gives
// those rows again; where it would not (the ZUDe64 and universal modes write M and
// N only, a channel offset shifts A and B) the save first says so, as the ".swi"
// does: No writes nothing, Yes writes the file as the switch takes it.
TEST_F(SwitchRoundTrip, RudProtocolIsWrittenWithoutAWordOnlyWhereItReadsBack) {
  struct Case {
    int mode;
    int offset;
    const char* question;  // null: none
  } cases[] = {
      {kSwitchRudMn, 2, nullptr},
      {kSwitchRudAbmn, 0, nullptr},
      {kSwitchRudAbmn, 2,
       "Protocol row 1 (A B M N: * 4 5 6) would read back from the Brelvane protocol file as * 2 5 6. "
       "Write the file? (No: nothing is written)"},
      {kSwitchZude64, 0,
       "In the switch mode \"ZUDe64\" the Brelvane protocol file holds the electrodes M and N only: the file "
       "will not read back as this protocol. Write the file? (No: nothing is written)"},
      {kSwitchUniversal, 0,
       "In the switch mode \"Universal\" the Brelvane protocol file holds the electrodes M and N only: the file "
       "will not read back as this protocol. Write the file? (No: nothing is written)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", offset " << c.offset);
    SetMode(c.mode);
    controls.firstCurrentElectrode = c.offset;
    controls.spacingText = "5";
    model = SurveyModel();
    model.Electrodes = SteppedCable(24, 5, 0, 0, false);
    // Pole rows with the pole on either side, a reversed current pair, and a row
    // not to be measured, which the file does not carry; then dipole-dipole rows.
    model.Measurements = {testing::Quad(-1, 4, 5, 6), testing::Quad(7, -1, 8, 9), testing::Quad(11, 10, 2, 3),
                          testing::Quad(12, 13, 14, 15)};
    for (std::size_t i = 0; i < 3; ++i) model.Measurements[i][col::Selected] = 1;
    model.Measurements[3][col::Selected] = 0;
    for (const MeasurementRow& r : DipoleRows(24)) model.Measurements.push_back(r);
    const auto carried = SelectedNumbers(model, true);
    std::string expected;
    ASSERT_TRUE(FormatEraProtocol(model, c.mode, c.offset, expected).ok());
    FileContext ctx = Context();
    const fs::path file = dir / "plan.txt";
    fs::remove(file);

    if (c.question != nullptr) {
      prompt = ScriptedPrompt();
      prompt.AnswerNo();
      const FileCommandResult no = SaveCommand(ctx, dir / "plan", 4);
      EXPECT_FALSE(no.done);
      EXPECT_TRUE(no.message.empty()) << no.message;
      EXPECT_FALSE(fs::exists(file)) << "No writes nothing";
      ASSERT_EQ(prompt.asked().size(), 1u);
      EXPECT_EQ(prompt.asked()[0].kind, ScriptedPrompt::Kind::YesNo);
      EXPECT_EQ(prompt.asked()[0].text, c.question);
    }
    prompt = ScriptedPrompt();
    if (c.question != nullptr) prompt.AnswerYes();
    const FileCommandResult yes = SaveCommand(ctx, dir / "plan", 4);
    ASSERT_TRUE(yes.done) << yes.message << ::testing::PrintToString(prompt.unexpected());
    EXPECT_EQ(yes.written, file);
    EXPECT_EQ(ReadFile(file), expected) << "the file as the switch takes it";
    EXPECT_EQ(prompt.asked().size(), c.question != nullptr ? 1u : 0u);
    EXPECT_TRUE(prompt.unexpected().empty()) << ::testing::PrintToString(prompt.unexpected());
    if (c.question != nullptr) continue;

    const FileCommandResult read = OpenCommand(ctx, file, 3);
    ASSERT_TRUE(read.done) << read.message;
    EXPECT_EQ(SelectedNumbers(model, false), carried) << "the rows the file carries, read back";
  }
}

// A row that would read back otherwise is named with what its own line reads back
// as, and, where the file would carry two electrodes of one number, with them: the
// file knows electrodes by their numbers alone. A leading remote electrode's -1 is a
// number, not the absent electrode's "*".
TEST_F(SwitchRoundTrip, TheRowThatReadsBackOtherwiseIsNamedWithWhatItReadsBackAsAndWhy) {
  struct Electrode {
    double x, label;
    bool remote;
  };
  struct Case {
    const char* name;
    std::vector<Electrode> cable;
    std::vector<std::array<int, 4>> rows;  // electrode indices, -1 absent
    int language;
    const char* question;
  };
  // Electrodes 0..5 at 0..25 m numbered 0..5, as a RUD cable.
  std::vector<Electrode> line;
  for (int k = 0; k < 6; ++k) line.push_back({5.0 * k, double(k), false});
  std::vector<Electrode> merged = line;  // a survey added at 12.5 m with its own numbers 1, 2, 3
  for (int k = 0; k < 3; ++k) merged.push_back({12.5 + 5.0 * k, double(k + 1), false});
  std::vector<Electrode> remote = line;  // a leading remote electrode numbered -1, one added at 12.5 m
  remote.insert(remote.begin(), {-5, -1, true});
  remote.push_back({12.5, 2, false});
  std::vector<Electrode> reversed = line;  // numbers that run against the places at 15 and 20 m
  std::swap(reversed[3].label, reversed[4].label);
  const Case cases[] = {
      {"electrodes numbered alike", merged, {{0, 1, 2, 3}, {0, 1, 3, 7}}, kLanguageEnglish,
       "Protocol row 2 (A B M N: 0 1 3 2) would read back from the Brelvane protocol file as 0 1 2 3: two electrodes "
       "have the number 2 (x = 17.5, 10), and the file tells electrodes apart by their numbers alone. Write the "
       "file? (No: nothing is written)"},
      {"electrodes numbered alike, in Russian", merged, {{0, 1, 2, 3}, {0, 1, 3, 7}}, kLanguageRussian,
       "Строка протокола 2 (A B M N: 0 1 3 2) прочиталась бы из файла протокола Brelvane как 0 1 2 3: два электрода "
       "имеют номер 2 (x = 17.5, 10), а файл различает электроды только по номерам. Записать файл? (Нет: файл не "
       "записывается)"},
      {"a remote electrode numbered -1 in a row with one numbered alike", remote, {{0, 1, 2, 3}, {0, 2, 4, 7}},
       kLanguageEnglish,
       "Protocol row 2 (A B M N: -1 1 3 2) would read back from the Brelvane protocol file as -1 1 2 3: two "
       "electrodes have the number 2 (x = 12.5, 10), and the file tells electrodes apart by their numbers alone. "
       "Write the file? (No: nothing is written)"},
      {"numbers against the places", reversed, {{0, 1, 3, 4}}, kLanguageEnglish,
       "Protocol row 1 (A B M N: 0 1 4 3) would read back from the Brelvane protocol file as 0 1 3 4. Write the "
       "file? (No: nothing is written)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMessageLanguage(c.language);
    SetMode(kSwitchRudMn);
    controls.spacingText = "5";
    model = SurveyModel();
    model.Profiles.push_back(apr());
    for (const Electrode& e : c.cable) {
      elecrec r;
      r.x = e.x;
      r.label = e.label;
      r.remote = e.remote ? 1 : 0;
      r.inProfile = 1;
      model.Profiles[0].electrodes.push_back(static_cast<int>(model.Electrodes.size()));
      model.Electrodes.push_back(r);
    }
    for (const auto& q : c.rows) {
      MeasurementRow r = testing::Quad(q[0], q[1], q[2], q[3]);
      r[col::Selected] = 1;
      model.Measurements.push_back(r);
    }
    FileContext ctx = Context();
    prompt = ScriptedPrompt();
    prompt.AnswerNo();
    EXPECT_FALSE(SaveCommand(ctx, dir / "alike", 4).done);
    EXPECT_FALSE(fs::exists(dir / "alike.txt"));
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].text, c.question);
  }
}

// The ".swi" file carries the cable's own positions: any step, any origin.
TEST_F(SwitchRoundTrip, SwiProtocolKeepsEveryPosition) {
  struct Case {
    double step, origin;
    bool relief;
  } cases[] = {{5, 0, true}, {0.25, 0, false}, {1.0 / 3, 0, false}, {2.5, 100.125, true}, {0.1, -7.3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    SetMode(kSwitchZude64);
    model = SurveyModel();
    model.Electrodes = SteppedCable(20, c.step, c.origin, 1, c.relief);
    for (elecrec& e : model.Electrodes) e.elevation = 0;  // the file has no elevations
    model.Measurements = DipoleRows(20);
    const elecarray written = model.Electrodes;
    FileContext ctx = Context();
    ASSERT_TRUE(SaveCommand(ctx, dir / "cable.swi", 3).done);
    const FileCommandResult read = OpenCommand(ctx, dir / "cable.swi", 2);
    ASSERT_TRUE(read.done) << read.message;
    ExpectSamePlaces(model.Electrodes, written);
    EXPECT_EQ(controls.spacingText, SpacingText(std::fabs(written[1].x - written[0].x)));
    EXPECT_TRUE(prompt.Messages().empty());
  }
}

// The switch numbers the cable 1, 2, 3 ... in its order: a cable numbered otherwise
// (from 0, or with a gap) is offered that numbering before anything is written; No
// writes nothing, Yes numbers it so and the file reads back to the same rows.
TEST_F(SwitchRoundTrip, SwiOfACableNumberedOtherwiseIsNumberedFirstOrNotWritten) {
  struct Case {
    const char* name;
    double first;
    int gapAfter;  // -1: none
  } cases[] = {{"from 0", 0, -1}, {"from 5", 5, -1}, {"a gap", 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMode(kSwitchZude64);
    model = SurveyModel();
    model.Electrodes = SteppedCable(10, 5, 0, c.first, false);
    if (c.gapAfter >= 0) {
      for (std::size_t k = static_cast<std::size_t>(c.gapAfter); k < 10; ++k) model.Electrodes[k].label += 3;
    }
    model.Measurements = DipoleRows(10);
    model.Measurements.push_back(testing::Quad(4, 5, 0, 1));
    const SurveyModel planned = model;
    FileContext ctx = Context();
    const fs::path file = dir / (std::string(c.name) + ".swi");

    prompt = ScriptedPrompt();
    prompt.AnswerNo();
    EXPECT_FALSE(SaveCommand(ctx, file, 3).done);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(model.Electrodes == planned.Electrodes) << "No changes nothing";
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].kind, ScriptedPrompt::Kind::YesNo) << "asked before writing";

    prompt = ScriptedPrompt();
    prompt.AnswerYes();
    const FileCommandResult saved = SaveCommand(ctx, file, 3);
    ASSERT_TRUE(saved.done) << saved.message;
    EXPECT_TRUE(saved.changes.Has(Change::Electrodes));
    for (std::size_t k = 0; k < 10; ++k) EXPECT_EQ(model.Electrodes[k].label, k + 1.0);
    EXPECT_TRUE(prompt.Messages().empty()) << "nothing to warn of";
    const FileCommandResult read = OpenCommand(ctx, file, 2);
    ASSERT_TRUE(read.done) << read.message;
    ASSERT_EQ(model.Measurements.size(), planned.Measurements.size());
    for (std::size_t i = 0; i < model.Measurements.size(); ++i) {
      for (int col : {col::A, col::B, col::M, col::N}) {
        const auto e = static_cast<std::size_t>(model.Measurements[i][col]);
        const auto p = static_cast<std::size_t>(planned.Measurements[i][col]);
        EXPECT_EQ(model.Electrodes[e].x, planned.Electrodes[p].x) << "row " << i + 1;
      }
    }
  }

  // Numbered 1, 2, ...: nothing is asked, and remote electrodes do not count.
  prompt = ScriptedPrompt();
  model.Electrodes = SteppedCable(10, 5, 0, 1, false);
  elecrec far;
  far.x = 300;
  far.label = 61;
  far.remote = 1;
  model.Electrodes.push_back(far);
  model.Measurements = DipoleRows(10);
  FileContext ctx = Context();
  ASSERT_TRUE(SaveCommand(ctx, dir / "one.swi", 3).done);
  EXPECT_TRUE(prompt.asked().empty());
  EXPECT_EQ(SwiNumberingWarning(model), std::nullopt);
}

// A file the reader would give other electrodes is not written: a remote current
// electrode off the steps of the cable, which no number of the switch names.
TEST_F(SwitchRoundTrip, SwiThatWouldReadBackOtherwiseIsRefused) {
  SetMode(kSwitchZude64);
  model.Electrodes = SteppedCable(10, 5, 0, 1, false);
  elecrec far;
  far.x = 302;
  far.label = 61;  // the switch's number 61 is at 300 m
  far.remote = 1;
  model.Electrodes.push_back(far);
  model.Measurements = DipoleRows(10);
  model.Measurements.push_back(testing::Quad(-1, 10, 2, 3));
  FileContext ctx = Context();
  const FileCommandResult saved = SaveCommand(ctx, dir / "far.swi", 3);
  EXPECT_FALSE(saved.done);
  EXPECT_FALSE(fs::exists(dir / "far.swi"));
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_EQ(prompt.Messages()[0], "Cannot write file far.swi: row 5 would read back from the file on other electrodes");
}

}  // namespace
}  // namespace tarv
