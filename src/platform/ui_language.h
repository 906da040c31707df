#pragma once
// The language of the texts the program shows: one setting for the whole process,
// so that the layers below the main window's message table (file errors, chart
// dialogs) speak the language the user chose.
#include <string_view>

namespace tarv {

inline constexpr int kLanguageRussian = 0;
inline constexpr int kLanguageEnglish = 1;

// 0 Russian (the start), 1 English.
int UiLanguage();
// Throws std::out_of_range for anything but 0 or 1; the language is then unchanged.
void SetUiLanguage(int language);

// The text of the current language out of a Russian and an English one.
inline std::string_view InUiLanguage(std::string_view russian, std::string_view english) {
  return UiLanguage() == kLanguageEnglish ? english : russian;
}

// A text a window's code makes, in both languages: the windows without translation
// data keep theirs in a table, so that the pairs can be listed as well as shown.
struct UiText {
  std::string_view russian;
  std::string_view english;
};

inline std::string_view InUiLanguage(const UiText& text) { return InUiLanguage(text.russian, text.english); }

}  // namespace tarv
