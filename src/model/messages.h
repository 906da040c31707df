#pragma once
// The bilingual message table of the main window. Every text the main window shows
// of its own comes from here in the current language. Texts are UTF-8 and used
// exactly as they stand, leading and trailing blanks included: they are joined to
// numbers. Conversion to Windows-1251 happens only at the file boundary.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/ui_language.h"

namespace tarv {

inline constexpr int kMessageCount = 98;
inline constexpr int kMessageLanguages = 2;
inline constexpr int kMessageEntries = kMessageCount * kMessageLanguages;


// Message numbers that other code names.
namespace msg {
inline constexpr int StatusElectrodes = 0;
inline constexpr int StatusMeasurements = 1;
inline constexpr int FilterRud = 6;        // open-dialog filter, modes 0 and 1
inline constexpr int FilterZude64 = 7;     // open-dialog filter, mode 2
inline constexpr int FilterUniversal = 8;  // open-dialog filter, mode 3
inline constexpr int UploadProtocol = 9;
inline constexpr int DownloadData = 10;
inline constexpr int StartMeasurements = 11;
inline constexpr int StartCoordinate = 17;  // input box of the inversion export
inline constexpr int FileExists = 18;       // append to or replace an existing file
inline constexpr int SwitchModeChange = 58;
}  // namespace msg

// Message m of language l is entry 2*m + l.
const std::array<std::string, kMessageEntries>& MessageTable();

// The language of the messages for the whole program (the process's one language
// setting): 0 Russian, 1 English. Starts at 0. Windows read it when they are created, so a change shows at the
// next start.
int MessageLanguage();
// Throws std::out_of_range for anything but 0 or 1; the language is then unchanged.
// The language of the next start becomes the same.
void SetMessageLanguage(int language);

// The language the user chose for the next start (the language menu), written to
// the settings at close. The running program keeps speaking MessageLanguage(): its
// windows took their texts at the start, and its messages and questions follow
// them. Choosing throws std::out_of_range for anything but 0 or 1.
int NextStartLanguage();
void ChooseNextStartLanguage(int language);
// What the language menu says after `language` is chosen: a fixed text in the
// language chosen ("Перезапустите приложение", "ReLoad application"), whatever
// language the windows speak; the choice shows at the next start.
const std::string& RestartNotice(int language);

// Message m in the current language, or in the language given. An m outside
// 0..97 or a language outside 0..1 throws std::out_of_range.
const std::string& Message(int m);
const std::string& Message(int m, int language);

// What every reader of text files says when it refuses a UTF-16 text, in the
// current language or the one given (std::out_of_range outside 0..1).
const std::string& Utf16TextRefusal();
const std::string& Utf16TextRefusal(int language);

// The form of a count's noun that agrees with `n`: `forms` is "one|few|many" in
// Russian (1, 21, 101 / 2-4, 22 / 0, 5-20, 111) and "one|other" in English.
std::string_view CountForm(std::uint64_t n, std::string_view forms, int language);
// `text` with its "%1".."%9" replaced by `values` and every "{%N:forms}" by the
// form of the noun that agrees with the N-th value (a whole number).
std::string WithCounts(std::string_view text, std::initializer_list<std::string> values, int language);

}  // namespace tarv
