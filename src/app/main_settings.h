#pragma once
// The main window's section "params" of the settings file: the language and the
// keys "common1" .. "common37" (no 8), each bound to one control. The window
// gathers its controls into MainSettingsControls and copies them back; nothing here
// touches a widget.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_file.h"
#include "platform/status.h"

namespace tarv {

enum class SettingKind { ComboIndex, SpinValue, Text, Flag, PageIndex };

struct SettingKey {
  int number;           // "common<number>"
  const char* control;  // the control's objectName
  SettingKind kind;
  int minimum = 0;      // spin edits only
  int maximum = 0;
};

// In key order: "common1" .. "common37" without 8.
const std::vector<SettingKey>& MainSettingKeys();
std::string SettingKeyName(int number);

inline constexpr const char* kParamsSection = "params";

// One control's state: an item index, a spin value, a check state (0/1) or a page
// index in `number`; an edit's text in `text`. `itemCount` bounds the item index of
// combo boxes and page controls.
struct ControlValue {
  int number = 0;
  std::string text;
  int itemCount = 0;
};

struct MainSettingsControls {
  int language = 0;  // MessageLanguage
  std::map<std::string, ControlValue> controls;  // by objectName

  ControlValue& operator[](const std::string& name) { return controls[name]; }
  const ControlValue& at(const std::string& name) const { return controls.at(name); }
};

// The designed states of the controls (item counts of fixed lists included; the
// current and frequency lists get their counts from the switch mode).
MainSettingsControls DesignedMainControls();

// What the reads of step "ps1/grdser/psaxi/obsgr" between "common3" and "common4"
// call, and what the write of "obsgr" between "common7" and "common9" calls.
struct SettingsHooks {
  virtual ~SettingsHooks() = default;
  virtual void AfterCommon3(const IniFile&) {}
  virtual Status AfterCommon7(IniFile&) { return Status::Ok(); }
};

// Reads the language and every key into `c`. A missing or malformed key leaves its
// control; an item index outside the control's list is treated as malformed; spin
// values are brought to the nearest limit; "lang" is clamped to 0..1.
void ReadMainSettings(const IniFile& ini, MainSettingsControls& c, SettingsHooks& hooks);

// Writes "lang", "common1".."common7", the hook, "common9".."common37". Stops at the
// first refused write and returns it.
[[nodiscard]] Status WriteMainSettings(IniFile& ini, const MainSettingsControls& c,
                                       SettingsHooks& hooks);

// The message at close when the settings file could not be written: the reason
// after a sentence in the language given.
std::string SettingsNotSavedMessage(const std::string& reason, int language);
// What differs from the survey as last opened or saved. The protocol's rows first:
// a change of them is the protocol's whatever else changed; Survey is a change of
// only what else the project file keeps (survey type, switch mode, frequency, the
// cable and its comments and relief, profiles, IP windows).
enum class SurveyChange { None, Survey, Protocol };

// The question before a changed survey is left, saying what changed; `file` is the
// one "Yes" writes, or empty when "Yes" asks for a name.
std::string KeepChangesQuestion(const std::string& file, SurveyChange what, int language);

// The minimal and maximal current lists keep minimal <= maximal: the changed one
// moves the other.
struct CurrentRange {
  int minimum = 0;  // ComboBox3
  int maximum = 0;  // ComboBox4
};
CurrentRange MinimalCurrentChosen(CurrentRange r);
CurrentRange MaximalCurrentChosen(CurrentRange r);

// The project named on the command line: the arguments after the program's name,
// joined in order with single blanks; only a ".qkp" file (any case) is opened.
std::string JoinCommandLine(const std::vector<std::string>& arguments);
std::optional<std::string> CommandLineProject(const std::vector<std::string>& arguments);

// What the close says of the colour bar's store: `saved`, its write, refused is said
// with a note that it is not said again while the cause stays; a close that meets
// the same refusal (the same text: the same file and reason) as a close told of
// before, which the settings file `ini` keeps (section "colorbar", key "notsaved"),
// says nothing (a store near its size limit refuses at every close). A write that
// succeeds forgets the refusal, so that a later one is said again. Empty: nothing
// to say.
std::string ColourBarRefusalToTell(IniFile& ini, const Status& saved, int language);

}  // namespace tarv
