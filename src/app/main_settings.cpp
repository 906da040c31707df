/*
 * Moves the main window's settings between the settings file and a plain map of control states,
 * driven by one table of keys. Reading starts from the values already in the map, so whatever the
 * file lacks or gives out of bounds falls back to them or to a limit. Both directions walk the
 * table in order, and the hooks run at fixed places in that walk. The remaining functions work on
 * plain values: messages for the close, the current range, the project on the command line and the
 * remembered colour bar refusal.
 */
#include "app/main_settings.h"

#include <algorithm>

#include "platform/cp1251.h"

namespace tarv {

// The order of entries matters: the hooks are tied to numbers 4 and 9, met on the way through the
// list. A spin edit's entry ends with its lower and upper limit.
const std::vector<SettingKey>& MainSettingKeys() {
  using K = SettingKind;
  static const std::vector<SettingKey> keys = {
      {1, "ComboBox3", K::ComboIndex},      {2, "ComboBox4", K::ComboIndex},
      {3, "ComboBox5", K::ComboIndex},      {4, "ComboBox20", K::ComboIndex},
      {5, "Edit2", K::Text},                {6, "Edit3", K::Text},
      {7, "Edit10", K::Text},               {9, "ComboBox9", K::ComboIndex},
      {10, "Edit4", K::Text},               {11, "Edit5", K::Text},
      {12, "Edit6", K::Text},               {13, "Edit7", K::Text},
      {14, "Edit8", K::Text},               {15, "PageControl2", K::PageIndex},
      {16, "ComboBox2", K::ComboIndex},     {17, "SpinEdit2", K::SpinValue, 1, 100},
      {18, "SpinEdit3", K::SpinValue, 1, 100}, {19, "SpinEdit12", K::SpinValue, 1, 100},
      {20, "CheckBox21", K::Flag},          {21, "ComboBox6", K::ComboIndex},
      {22, "SpinEdit4", K::SpinValue, 1, 100}, {23, "SpinEdit5", K::SpinValue, 1, 100},
      {24, "SpinEdit6", K::SpinValue, 1, 100}, {25, "CheckBox22", K::Flag},
      {26, "ComboBox7", K::ComboIndex},     {27, "SpinEdit7", K::SpinValue, 1, 100},
      {28, "SpinEdit8", K::SpinValue, 1, 100}, {29, "ComboBox10", K::ComboIndex},
      {30, "SpinEdit9", K::SpinValue, 1, 100}, {31, "SpinEdit10", K::SpinValue, 1, 100},
      {32, "SpinEdit11", K::SpinValue, 1, 100}, {33, "SpinEdit15", K::SpinValue, 1, 100},
      {34, "SpinEdit16", K::SpinValue, 1, 100}, {35, "SpinEdit1", K::SpinValue, 4, 256},
      {36, "SpinEdit13", K::SpinValue, 0, 10}, {37, "Edit1", K::Text},
  };
  return keys;
}

std::string SettingKeyName(int number) { return "common" + std::to_string(number); }

// These values are also the fallbacks when the map is passed to ReadMainSettings.
MainSettingsControls DesignedMainControls() {
  MainSettingsControls c;
  auto combo = [&](const char* name, int index, int count) { c[name] = {index, {}, count}; };
  auto text = [&](const char* name, const char* t) { c[name] = {0, t, 0}; };
  auto number = [&](const char* name, int v) { c[name] = {v, {}, 0}; };
  // With an item count of 0 ReadKey accepts no index, so this list keeps index 1 until the caller
  // sets its real count.
  combo("ComboBox3", 1, 0);
  combo("ComboBox4", 1, 0);
  combo("ComboBox5", 2, 0);
  // -1 means no selection, and it stays so until a stored index from 0 to 14 is read.
  combo("ComboBox20", -1, 15);
  text("Edit2", "500");
  text("Edit3", "1");
  text("Edit10", "2000");
  combo("ComboBox9", 2, 9);
  text("Edit4", "0.1");
  text("Edit5", "100000");
  text("Edit6", "0.1");
  text("Edit7", "0.5");
  text("Edit8", "3000");
  combo("PageControl2", 0, 6);
  combo("ComboBox2", 0, 3);
  number("SpinEdit2", 1);
  number("SpinEdit3", 3);
  number("SpinEdit12", 1);
  number("CheckBox21", 0);
  combo("ComboBox6", 0, 3);
  number("SpinEdit4", 1);
  number("SpinEdit5", 3);
  number("SpinEdit6", 1);
  number("CheckBox22", 0);
  combo("ComboBox7", 0, 3);
  number("SpinEdit7", 1);
  number("SpinEdit8", 3);
  combo("ComboBox10", 0, 2);
  number("SpinEdit9", 1);
  number("SpinEdit10", 3);
  number("SpinEdit11", 10);
  number("SpinEdit15", 1);
  number("SpinEdit16", 3);
  number("SpinEdit1", 24);
  number("SpinEdit13", 0);
  text("Edit1", "5");
  return c;
}

namespace {

void ReadKey(const IniFile& ini, const SettingKey& k, ControlValue& v) {
  const std::string key = SettingKeyName(k.number);
  switch (k.kind) {
    case SettingKind::Text:
      v.text = ini.ReadString(kParamsSection, key, v.text);
      break;
    case SettingKind::Flag:
      v.number = ini.ReadBool(kParamsSection, key, v.number != 0) ? 1 : 0;
      break;
    case SettingKind::SpinValue:
      // The limits apply to the fallback too. For SpinEdit1, with limits 4 and 256, a stored 300
      // becomes 256 and a stored 2 becomes 4.
      v.number = std::clamp(ini.ReadInteger(kParamsSection, key, v.number), k.minimum, k.maximum);
      break;
    case SettingKind::ComboIndex:
    case SettingKind::PageIndex: {
      // An index the list does not have would leave no selection: ignore it.
      const int read = ini.ReadInteger(kParamsSection, key, v.number);
      if (read >= 0 && read < v.itemCount) v.number = read;
      break;
    }
  }
}

Status WriteKey(IniFile& ini, const SettingKey& k, const ControlValue& v) {
  const std::string key = SettingKeyName(k.number);
  if (k.kind == SettingKind::Text) return ini.WriteString(kParamsSection, key, v.text);
  // A flag goes out as 0 or 1. An index of -1 is written as it is; ReadKey ignores it later and
  // keeps the control's value.
  return ini.WriteInteger(kParamsSection, key, v.number);
}

}  // namespace

void ReadMainSettings(const IniFile& ini, MainSettingsControls& c, SettingsHooks& hooks) {
  c.language = std::clamp(ini.ReadInteger(kParamsSection, "lang", c.language), 0, 1);
  for (const SettingKey& k : MainSettingKeys()) {
    // Tested before the control is looked up, so the hook runs even when the map has no entry for
    // key 4.
    if (k.number == 4) hooks.AfterCommon3(ini);
    auto it = c.controls.find(k.control);
    if (it != c.controls.end()) ReadKey(ini, k, it->second);
  }
}

Status WriteMainSettings(IniFile& ini, const MainSettingsControls& c, SettingsHooks& hooks) {
  if (Status s = ini.WriteInteger(kParamsSection, "lang", c.language); !s.ok()) return s;
  for (const SettingKey& k : MainSettingKeys()) {
    // There is no key 8, so 9 is the first key after 7 and marks the place of the hook. A refusal
    // by the hook ends the write like that of a key; values already handed to `ini` are not taken
    // back.
    if (k.number == 9) {
      if (Status s = hooks.AfterCommon7(ini); !s.ok()) return s;
    }
    auto it = c.controls.find(k.control);
    if (it == c.controls.end()) continue;
    if (Status s = WriteKey(ini, k, it->second); !s.ok()) return s;
  }
  return Status::Ok();
}

std::string SettingsNotSavedMessage(const std::string& reason, int language) {
  static const char* const kText[] = {"Не удалось сохранить настройки: ",
                                      "The settings could not be saved: "};
  // Any language other than 1 gets the Russian text, so an unexpected number cannot index past the
  // array.
  return kText[language == 1 ? 1 : 0] + reason;
}

std::string KeepChangesQuestion(const std::string& file, SurveyChange what, int language) {
  const bool english = language == 1;
  // Only Protocol has its own sentence; None would read like Survey, so callers should ask only
  // when something changed.
  std::string text = what == SurveyChange::Protocol ? (english ? "The protocol has changed." : "Протокол изменён.")
                                                    : (english ? "The survey has changed." : "Данные изменены.");
  // "Yes" writes over the file: the question names it.
  if (file.empty()) return text + (english ? " Save the changes?" : " Сохранить изменения?");
  return text + (english ? " Save the changes to this file?\n" : " Сохранить изменения в этот файл?\n") + file;
}

// The value just chosen stays and the other follows: minimum 5 with maximum 3 becomes 5 and 5,
// while MaximalCurrentChosen turns the same pair into 3 and 3.
CurrentRange MinimalCurrentChosen(CurrentRange r) {
  if (r.maximum < r.minimum) r.maximum = r.minimum;
  return r;
}

CurrentRange MaximalCurrentChosen(CurrentRange r) {
  if (r.maximum < r.minimum) r.minimum = r.maximum;
  return r;
}

// Puts together a path with blanks that arrived in pieces: "my" and "survey.qkp" give "my
// survey.qkp". Empty arguments at the start add no blank.
std::string JoinCommandLine(const std::vector<std::string>& arguments) {
  std::string path;
  for (const std::string& a : arguments) {
    if (!path.empty()) path.push_back(' ');
    path += a;
  }
  return path;
}

std::optional<std::string> CommandLineProject(const std::vector<std::string>& arguments) {
  std::string path = JoinCommandLine(arguments);
  // Without this test size() - 4 would wrap around for a shorter path and substr would throw.
  if (path.size() < 4) return std::nullopt;
  if (LowerCaseUtf8(path.substr(path.size() - 4)) != ".qkp") return std::nullopt;
  // The path keeps its own letter case; only the copy of its ending was lowered. Whether the file
  // exists is not checked here.
  return path;
}

namespace {
constexpr std::string_view kColourBarSection = "colorbar";
constexpr std::string_view kColourBarRefusalKey = "notsaved";
}  // namespace

std::string ColourBarRefusalToTell(IniFile& ini, const Status& saved, int language) {
  const std::string told = ini.ReadString(kColourBarSection, kColourBarRefusalKey, "");
  if (saved.ok()) {
    // Writes only when a refusal is on record, so an ordinary close leaves the settings file
    // alone.
    if (!told.empty()) (void)ini.WriteString(kColourBarSection, kColourBarRefusalKey, "");
    return {};
  }
  // A refusal that spans lines is kept on one (the file's values cannot hold a line end).
  std::string cause = saved.message();
  std::replace(cause.begin(), cause.end(), '\n', ' ');
  std::replace(cause.begin(), cause.end(), '\r', ' ');
  // Compares the flattened text, since that is the form kept: "a\nb" is stored as "a b" and would
  // never match otherwise. An empty cause equals a missing key and also says nothing.
  if (cause == told) return {};
  // Where the settings file cannot keep it either, the next close says it again.
  (void)ini.WriteString(kColourBarSection, kColourBarRefusalKey, cause);
  // The user sees the message with its own line breaks. A full stop is added if missing, so that
  // the note starts a new sentence.
  std::string text = saved.message();
  if (!text.empty() && text.back() != '.') text += '.';
  return text + (language == 1 ? " While the cause stays the same, the close does not say this again."
                               : " Пока причина та же, при выходе это больше не сообщается.");
}

}  // namespace tarv
