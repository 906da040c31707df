/*
 * Checks how the main window's settings pass between an ini file and a map of control states,
 * without making a window. The tests either read a small ini text over designed control states and
 * compare the result, or write the states out and look at the file's bytes and keys. Recording
 * hooks log each call the reader and the writer make to them, which fixes the place of those calls
 * among the numbered keys. The last tests cover the colour bar message said once per cause, the
 * order of a current range and the project path taken from the command line.
 */
#include "app/main_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "support/temp_dir.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;

class RecordingHooks : public SettingsHooks {
 public:
  // Reading adds no keys, so the flag tells what the file holds, not how far the reader has come.
  void AfterCommon3(const IniFile& ini) override {
    calls.push_back("read after common3, common4 present: " +
                    std::to_string(ini.KeyExists("params", "common4")));
  }
  // The flag proves the place of the call: 0 means that common9 is not written yet. That holds
  // only for a file that starts without the key, as the new file of the write test does.
  Status AfterCommon7(IniFile& ini) override {
    calls.push_back("write after common7, common9 present: " +
                    std::to_string(ini.KeyExists("params", "common9")));
    // Goes to another section through the same IniFile, so the test can see that what a hook
    // writes ends up beside the numbered keys.
    return ini.WriteString("obsgr", "curves", "1");
  }
  std::vector<std::string> calls;
};

class MainSettingsTest : public ::testing::Test {
 protected:
  IniFile Ini(const std::string& text) { return IniFile(tmp_.Write("t.in", text)); }
  // Designed controls with the current lists of switch mode 0.
  static MainSettingsControls Controls() {
    MainSettingsControls c = DesignedMainControls();
    // The item count bounds the index a read accepts: with 10 items common1=9 is taken and
    // common1=10 is ignored.
    c["ComboBox3"].itemCount = 10;
    c["ComboBox4"].itemCount = 10;
    c["ComboBox5"].itemCount = 6;
    return c;
  }
  testing::TempDir tmp_;
  // Initialised from tmp_, so it must stay declared after it: members are initialised in the order
  // of declaration.
  const fs::path dir_ = tmp_.path();
};

// The vectors are compared element by element, so the order of the key table counts as well as its
// 36 numbers.
TEST_F(MainSettingsTest, KeysAreCommon1To37WithoutEight) {
  std::vector<int> numbers;
  for (const SettingKey& k : MainSettingKeys()) numbers.push_back(k.number);
  std::vector<int> expected;
  for (int i = 1; i <= 37; ++i)
    if (i != 8) expected.push_back(i);
  EXPECT_EQ(numbers, expected);
  // Every key has a designed state.
  const MainSettingsControls c = DesignedMainControls();
  for (const SettingKey& k : MainSettingKeys()) EXPECT_TRUE(c.controls.count(k.control)) << k.control;
}

// Two rules for values out of range: a spin edit takes the nearest limit (300 becomes 256, 1
// becomes 4), while a list or a page control keeps the state it had.
TEST_F(MainSettingsTest, ReadsClampsAndIgnoresWhatTheControlsCannotShow) {
  struct Case {
    const char* name;
    std::string line;
    const char* control;
    int number;
    std::string text;
  };
  // Rows that are ignored expect the designed state: 24 for SpinEdit1, 2 for ComboBox9, -1 for
  // ComboBox20, 1 for ComboBox3.
  const std::vector<Case> cases = {
      {"electrodes above the maximum", "common35=300", "SpinEdit1", 256, ""},
      {"electrodes below the minimum", "common35=1", "SpinEdit1", 4, ""},
      {"remote pairs in range", "common36=7", "SpinEdit13", 7, ""},
      {"malformed integer keeps the control", "common35=abc", "SpinEdit1", 24, ""},
      {"hexadecimal integer", "common17=$0A", "SpinEdit2", 10, ""},
      {"text as written", "common37=2,5", "Edit1", 0, "2,5"},
      {"empty text is a text", "common5=", "Edit2", 0, ""},
      {"flag", "common20=1", "CheckBox21", 1, ""},
      {"combo index in range", "common16=2", "ComboBox2", 2, ""},
      {"combo index beyond the list is ignored", "common16=3", "ComboBox2", 0, ""},
      {"negative combo index is ignored", "common9=-1", "ComboBox9", 2, ""},
      {"port in range", "common4=14", "ComboBox20", 14, ""},
      {"port beyond COM15 is ignored", "common4=15", "ComboBox20", -1, ""},
      {"current index of the mode's list", "common1=9", "ComboBox3", 9, ""},
      {"current index beyond the mode's list", "common1=10", "ComboBox3", 1, ""},
      {"page index", "common15=3", "PageControl2", 3, ""},
      {"page beyond the pages", "common15=6", "PageControl2", 0, ""},
  };
  for (const Case& c : cases) {
    // Fresh controls for each row, so that a value read by one row cannot pass for the designed
    // state in the next.
    MainSettingsControls controls = Controls();
    RecordingHooks hooks;
    ReadMainSettings(Ini("[params]\r\n" + c.line + "\r\n"), controls, hooks);
    const ControlValue& v = controls.at(c.control);
    // Matches only at position 0: Edit1 is compared by its text, SpinEdit1 by its number.
    if (std::string(c.control).rfind("Edit", 0) == 0) {
      EXPECT_EQ(v.text, c.text) << c.name;
    } else {
      EXPECT_EQ(v.number, c.number) << c.name;
    }
  }
}

TEST_F(MainSettingsTest, LanguageIsClamped) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"lang=5", 1}, {"lang=-3", 0}, {"lang=1", 1}, {"lang=x", 0}, {"", 0}};
  for (const auto& [line, expected] : cases) {
    MainSettingsControls c = Controls();
    RecordingHooks hooks;
    // The section is spelled [Params] here and [params] elsewhere. If case mattered, lang=1 would
    // not be found and would give 0, as the row without a line does.
    ReadMainSettings(Ini("[Params]\r\n" + line + "\r\n"), c, hooks);
    EXPECT_EQ(c.language, expected) << line;
  }
}

TEST_F(MainSettingsTest, WritesEveryKeyInOrderWithTheHookBetweenSevenAndNine) {
  IniFile ini(dir_ / "new.in");
  MainSettingsControls c = Controls();
  c.language = 1;
  c["Edit1"].text = "2.5";
  c["SpinEdit1"].number = 48;
  c["CheckBox22"].number = 1;
  RecordingHooks hooks;
  ASSERT_TRUE(WriteMainSettings(ini, c, hooks).ok());
  // Comparing the whole list also proves that the hook ran once.
  EXPECT_EQ(hooks.calls, std::vector<std::string>{"write after common7, common9 present: 0"});
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(ini.Path(), bytes).ok());
  EXPECT_EQ(bytes.find("common8"), std::string::npos);
  std::size_t at = bytes.find("lang=1\r\n");
  ASSERT_NE(at, std::string::npos);
  for (const SettingKey& k : MainSettingKeys()) {
    // The line break before the name and the equals sign after it keep common1 from matching
    // inside common10. Each position must lie beyond the one before, which proves ascending order
    // after the lang line.
    const std::size_t next = bytes.find("\r\n" + SettingKeyName(k.number) + "=");
    ASSERT_NE(next, std::string::npos) << k.number;
    EXPECT_GT(next, at) << k.number;
    at = next;
  }
  EXPECT_EQ(ini.ReadString("params", "common37", ""), "2.5");
  EXPECT_EQ(ini.ReadInteger("params", "common35", 0), 48);
  EXPECT_EQ(ini.ReadInteger("params", "common25", 0), 1);
  EXPECT_EQ(ini.ReadInteger("params", "common4", 0), -1);
  EXPECT_EQ(ini.ReadString("obsgr", "curves", ""), "1");

  // Read back into designed controls: the same states.
  MainSettingsControls back = Controls();
  RecordingHooks readHooks;
  ReadMainSettings(ini, back, readHooks);
  EXPECT_EQ(readHooks.calls, std::vector<std::string>{"read after common3, common4 present: 1"});
  EXPECT_EQ(back.language, 1);
  for (const auto& [name, v] : c.controls) {
    EXPECT_EQ(back.at(name).number, v.number) << name;
    EXPECT_EQ(back.at(name).text, v.text) << name;
  }
}

TEST_F(MainSettingsTest, ARefusedWriteIsReturned) {
  MainSettingsControls c = Controls();
  // Written as it stands, this text would end its line and open a section called evil on the next
  // one.
  c["Edit2"].text = "5\r\n[evil]";
  IniFile ini(dir_ / "r.in");
  RecordingHooks hooks;
  Status s = WriteMainSettings(ini, c, hooks);
  EXPECT_FALSE(s.ok());
  EXPECT_FALSE(ini.SectionExists("evil"));
  // Edit2 is stored as common5, so common6 is the first key after the refused one.
  EXPECT_FALSE(ini.KeyExists("params", "common6"));  // stopped at the refused key
}

// A colour bar store that refuses at every close for one reason is said of at the
// first, with a note that it is not said again; another reason is said, and after a
// close that saved, the same reason again. Each close reads the settings file the
// one before wrote.
TEST_F(MainSettingsTest, AColourBarRefusalIsSaidOncePerCause) {
  const std::string full = "Cannot write file /c/TarvProtocol.conf: the settings store would grow past 256 KB";
  const std::string disk = "Cannot write file /c/TarvProtocol.conf: the device has no room left";
  // A reason with line breaks of both kinds and its own full stop. It must still be recognised at
  // the next close, and the note then joins without its leading dot, hence substr(1).
  const std::string lines = "Cannot write file /c/TarvProtocol.conf:\nits lock\r\nis a folder.";
  const std::string note = ". While the cause stays the same, the close does not say this again.";
  struct Close {
    Status saved;
    int language;
    std::string said;
  } closes[] = {
      {Status::Error(full), 1, full + note},
      {Status::Error(full), 1, ""},
      {Status::Error(full), 1, ""},
      {Status::Error(disk), 0, disk + ". Пока причина та же, при выходе это больше не сообщается."},
      {Status::Ok(), 1, ""},
      {Status::Error(disk), 1, disk + note},
      {Status::Error(lines), 1, lines + note.substr(1)},
      {Status::Error(lines), 1, ""},
      {Status::Ok(), 1, ""},
      {Status::Ok(), 1, ""},
  };
  const fs::path file = dir_ / "close.in";
  for (std::size_t k = 0; k < std::size(closes); ++k) {
    SCOPED_TRACE("close " + std::to_string(k + 1));
    IniFile ini(file);
    // A new IniFile at each turn leaves the file as the only memory between closes, so the update
    // below is what carries the last reason on.
    EXPECT_EQ(ColourBarRefusalToTell(ini, closes[k].saved, closes[k].language), closes[k].said);
    ASSERT_TRUE(ini.UpdateFile().ok());
  }
  // The default "?" tells an emptied key from a missing one: after a close that saved, the key is
  // there and blank.
  EXPECT_EQ(IniFile(file).ReadString("colorbar", "notsaved", "?"), "");
}

// The end just chosen stays and the other follows it, so the same {5, 3} becomes {5, 5} or {3, 3}.
TEST(CurrentRange, TheMinimalNeverExceedsTheMaximal) {
  struct Case {
    CurrentRange in;
    bool minimalChosen;
    CurrentRange out;
  } cases[] = {
      {{5, 3}, true, {5, 5}},   // minimal above: the maximal is raised
      {{2, 3}, true, {2, 3}},   // in order: nothing moves
      {{5, 3}, false, {3, 3}},  // maximal below: the minimal is lowered
      {{3, 3}, false, {3, 3}},
  };
  for (const Case& c : cases) {
    CurrentRange r = c.minimalChosen ? MinimalCurrentChosen(c.in) : MaximalCurrentChosen(c.in);
    EXPECT_EQ(r.minimum, c.out.minimum);
    EXPECT_EQ(r.maximum, c.out.maximum);
  }
}

// The extension alone decides, in either case of letters; the test creates none of these files. A
// bare "qkp" has no dot and so is no project.
TEST(CommandLine, JoinsInOrderWithSingleBlanksAndOpensOnlyProjects) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> project;
  } cases[] = {
      {{"/data/survey.qkp"}, "/data/survey.qkp"},
      {{"/data/my", "survey.QKP"}, "/data/my survey.QKP"},  // unquoted blank: rebuilt in order
      {{"/data/survey.txt"}, std::nullopt},
      {{}, std::nullopt},
      {{"qkp"}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandLineProject(c.args), c.project) << JoinCommandLine(c.args);
}

}  // namespace
}  // namespace tarv
