#pragma once
// Exchange text for the tests: written in UTF-8 here, held as the files hold it
// (Windows-1251, CR LF).
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/cp1251.h"
#include "platform/file_io.h"
#include "platform/string_list.h"

namespace tarv::testing {

inline std::string File(std::string_view utf8) {
  std::string text;
  for (const std::string& line : ParseListText(utf8)) text += line + "\r\n";
  return Utf8ToCp1251(text);
}

inline StringList FileLines(const std::string& bytes) { return ParseListText(Cp1251ToUtf8(bytes)); }

inline std::string ReadText(const std::filesystem::path& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes).ok()) return {};
  return Cp1251ToUtf8(bytes);
}

// The lines a save adds after the sections it writes: the two language names and
// the delimiter.
inline StringList WithNamesAndOptions(StringList lines) {
  for (const char* line : {"[Language names - for internal use only!]", "Language_1=Language N1",
                           "Language_2=Language N2", "", "[OPTIONS]", "DELIMITER=~!@#", ""}) {
    lines.push_back(line);
  }
  return lines;
}

}  // namespace tarv::testing
