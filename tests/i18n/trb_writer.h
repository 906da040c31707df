#pragma once
// TRB files for the tests: the program only reads them.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "i18n/trb.h"

namespace tarv::testing {

inline void PutLittle(std::string& out, std::uint32_t v, int size) {
  for (int i = 0; i < size; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// One named value of a record.
inline std::string TrbValue(std::string_view name, std::string_view bytes) {
  std::string out;
  out += static_cast<char>(name.size());
  out += name;
  out += '\x0A';
  PutLittle(out, static_cast<std::uint32_t>(bytes.size()), 4);
  out += bytes;
  return out;
}

// A record: language names (Windows-1251 lines), translation data, extended
// items as exchange text; empty parts are left out.
inline std::string TrbRecord(std::string_view langNames, std::string_view translationData,
                             std::string_view extended = {}) {
  std::string out;
  if (!langNames.empty()) out += TrbValue("LangNames", langNames);
  if (!translationData.empty()) out += TrbValue("TranslationData", translationData);
  if (!extended.empty()) out += TrbValue("Extended", extended);
  out += '\0';
  return out;
}

// The file: header, counts, fixed languages, directory, then the records.
inline std::string TrbFile(const std::vector<std::pair<std::string, std::string>>& records,
                           std::string_view fixedLanguages = {}) {
  std::string head(kTrbHeader);
  PutLittle(head, static_cast<std::uint32_t>(records.size()), 2);
  PutLittle(head, static_cast<std::uint32_t>(fixedLanguages.size()), 2);
  head += fixedLanguages;
  std::size_t directory = 0;
  for (const auto& [name, record] : records) directory += 2 + name.size() + 4;
  std::uint32_t offset = static_cast<std::uint32_t>(head.size() + directory);
  std::string body;
  for (const auto& [name, record] : records) {
    PutLittle(head, static_cast<std::uint32_t>(name.size()), 2);
    head += name;
    PutLittle(head, offset, 4);
    offset += static_cast<std::uint32_t>(record.size());
    body += record;
  }
  return head + body;
}

}  // namespace tarv::testing
