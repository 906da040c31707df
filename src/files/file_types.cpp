/*
 * Names file types for dialogs from a constant table searched by extension. An empty name means no
 * match: the listing then turns to the file's content, while the filter builder throws.
 */
#include "files/file_types.h"

#include <stdexcept>

#include "files/file_kinds.h"
#include "platform/ui_language.h"

namespace tarv {
namespace {

// Each pair of names follows the language numbers, Russian 0 and English 1, because the lookup
// uses the language as the index.
constexpr ProgramFileType kTypes[] = {
    // As the program registers the project type with the desktop.
    {".qkp", {"Проект TarvProtocol", "TarvProtocol project"}},
    {".q2d", {"Файл программы Tarv (2-D)", "Tarv file (2-D)"}},
    {".q3d", {"Файл программы Tarv (3-D)", "Tarv file (3-D)"}},
    {".cht", {"Файл программы Tarv (межскважинный)", "Tarv file (cross-hole)"}},
    {".swi", {"Файл протокола COM64", "COM64 protocol file"}},
    {".ip2", {"Файл программы TarvIP2d", "TarvIP2d file"}},
    {".qlf", {"Файл программы TarvIP1d", "TarvIP1d file"}},
    {".lvl", {"Файл уровней", "Level file"}},
    {".vuz", {"Файл графика", "Chart file"}},
};

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameExtension(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

}  // namespace

std::span<const ProgramFileType> ProgramFileTypes() { return kTypes; }

std::string_view ProgramFileTypeName(std::string_view extension, int language) {
  // The language indexes a two-element array below, so any other value must leave here.
  if (language != kLanguageRussian && language != kLanguageEnglish) return {};
  for (const ProgramFileType& t : kTypes)
    if (SameExtension(t.extension, extension)) return t.name[language];
  return {};
}

std::string ListedFileTypeName(const std::filesystem::path& file, int language) {
  // Without this check, a bad language would look like an unknown extension and go on to the
  // content naming.
  if (language != kLanguageRussian && language != kLanguageEnglish) return {};
  const std::string extension = file.extension().string();
  if (const std::string_view own = ProgramFileTypeName(extension, language); !own.empty()) return std::string(own);
  return FileContentName(TellFileContent(file), language, true);
}

std::string ProgramFileFilter(std::string_view extension, int language) {
  const std::string_view name = ProgramFileTypeName(extension, language);
  // A language outside the two also gives an empty name, so it throws here as well.
  if (name.empty()) throw std::invalid_argument("no file type of the program for " + std::string(extension));
  std::string pattern = "*";
  // ".Q2D" gives the pattern "*.q2d".
  for (char c : extension) pattern += LowerAscii(c);
  return std::string(name) + "|" + pattern;
}

}  // namespace tarv
