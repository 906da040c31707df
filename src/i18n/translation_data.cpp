/*
 * Reads and writes translation entries, which are a key followed by one text per language with a
 * delimiter between them, and the binary envelope that carries a payload under a property name.
 * Field 0 is the key and field n the text of language n. The single-field functions work on the
 * entry in place, while merging splits both entries into lists and joins them again. Several
 * results are views into the caller's bytes and last only as long as those do.
 */
#include "i18n/translation_data.h"

#include <array>
#include <cstdint>

namespace tarv {
namespace {

// Indexed by the value of TStringsType, so the names must stay in the order of that enumeration;
// at() throws for a value beyond it.
constexpr std::array<const char*, kSectionCount> kSectionNames = {
    "stCaptions",     "stHints",   "stDisplayLabels", "stFonts",      "stMultiLines",
    "stDlgsCaptions", "stStrings", "stOtherStrings",  "stLocales",    "stCollections",
    "stCharSets",     "stListView_TreeView_Items",
};

constexpr std::string_view kPropertyName = "TranslationData";
constexpr char kBinaryValue = 0x0A;

}  // namespace

const char* SectionName(TStringsType section) { return kSectionNames.at(static_cast<std::size_t>(section)); }

std::string_view EntryKey(std::string_view entry, char delimiter) {
  // Without a delimiter find gives npos, and the whole entry is the key.
  return entry.substr(0, entry.find(delimiter));
}

// Skips `index` delimiters and returns what stands before the next one or the end. In "k|a|b"
// index 2 gives "b", and index 3 gives an empty view, the same as a field that is present but
// empty.
std::string_view LanguageField(std::string_view entry, char delimiter, int index) {
  if (index <= 0) return EntryKey(entry, delimiter);
  std::size_t start = 0;
  for (int k = 0; k < index; ++k) {
    std::size_t d = entry.find(delimiter, start);
    if (d == std::string_view::npos) return {};
    start = d + 1;
  }
  std::size_t end = entry.find(delimiter, start);
  return entry.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::string ExtractLanguageField(std::string_view entry, char delimiter, int index) {
  return std::string(LanguageField(entry, delimiter, index));
}

StringList SplitLangFields(std::string_view text, std::string_view delimiter) {
  StringList fields;
  if (delimiter.empty()) {
    if (!text.empty()) fields.emplace_back(text);
    return fields;
  }
  std::size_t start = 0;
  for (;;) {
    std::size_t d = text.find(delimiter, start);
    if (d == std::string_view::npos) break;
    fields.emplace_back(text.substr(start, d - start));
    start = d + delimiter.size();
  }
  // An empty rest adds no field, so a closing delimiter does not count as one more: "k|a|" gives
  // "k" and "a", while "k||a" keeps its empty middle field.
  if (start < text.size()) fields.emplace_back(text.substr(start));
  return fields;
}

std::string JoinStrings(const StringList& items, std::string_view separator, bool skipEmpty) {
  std::string out;
  bool first = true;
  for (const std::string& item : items) {
    if (skipEmpty && item.empty()) continue;
    if (!first) out += separator;
    out += item;
    first = false;
  }
  return out;
}

// Compares only the keys, with ASCII letter case ignored, and returns the first match. An empty
// entry has the empty key, which matches an item that starts with the delimiter.
int FindTranslationEntry(const StringList& list, std::string_view entry, std::string_view delimiter) {
  StringList fields = SplitLangFields(entry, delimiter);
  const std::string key = fields.empty() ? std::string() : fields.front();
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string_view own = list[i];
    std::size_t d = delimiter.empty() ? std::string_view::npos : own.find(delimiter);
    if (SameTextAscii(own.substr(0, d), key)) return static_cast<int>(i);
  }
  return -1;
}

// The old key stays, and each non-empty text read replaces the old one; fields beyond the old ones
// are appended even when empty. Old "k|a|b|" merged with "K|x||c|" gives "k|x|b|c|".
std::string MergeTranslationEntries(std::string_view oldEntry, std::string_view readEntry,
                                    std::string_view delimiter) {
  StringList merged = SplitLangFields(oldEntry, delimiter);
  const StringList read = SplitLangFields(readEntry, delimiter);
  const std::size_t oldCount = merged.size();
  for (std::size_t i = 1; i < oldCount && i < read.size(); ++i) {
    if (!read[i].empty()) merged[i] = read[i];
  }
  for (std::size_t i = oldCount; i < read.size(); ++i) merged.push_back(read[i]);
  std::string out = JoinStrings(merged, delimiter, false);
  // The closing delimiter keeps an empty last field alive: "k|a||" splits into three fields,
  // "k|a|" into two.
  out += delimiter;
  return out;
}

// Replaces a field the entry already has and adds none: an entry with fewer than n delimiters
// stays as it is. The text must not contain the delimiter, or the later languages would move up by
// a field.
void SetLanguageField(std::string& entry, char delimiter, int n, std::string_view text) {
  if (n < 1) return;
  std::size_t start = 0;
  for (int k = 0; k < n; ++k) {
    const std::size_t p = entry.find(delimiter, start);
    if (p == std::string::npos) return;
    start = p + 1;
  }
  const std::size_t end = entry.find(delimiter, start);
  entry.replace(start, end == std::string::npos ? std::string::npos : end - start, text);
}

namespace {
std::string ReplacePair(std::string_view text, char a, char forA, char b, char forB) {
  std::string out(text);
  // One pass with both replacements, so a character just put in is not replaced again.
  for (char& c : out) {
    if (c == a) {
      c = forA;
    } else if (c == b) {
      c = forB;
    }
  }
  return out;
}
}  // namespace

// The round trip is exact for text that does not itself contain 0x19 or 0x1A, since those come
// back as line breaks.
std::string EscapeLineBreaks(std::string_view text) { return ReplacePair(text, '\r', '\x19', '\n', '\x1A'); }

std::string UnescapeLineBreaks(std::string_view text) { return ReplacePair(text, '\x19', '\r', '\x1A', '\n'); }

// Writes the name's length in one byte, the name, the value kind, the payload size in four bytes
// with the lowest first, then the payload. A payload of 258 bytes has the size bytes 02 01 00 00.
// The name must fit its length byte, so 255 bytes at most.
std::string WrapBinaryProperty(std::string_view name, std::string_view payload) {
  std::string out;
  out.reserve(1 + name.size() + 1 + 4 + payload.size());
  out += static_cast<char>(name.size());
  out += name;
  out += kBinaryValue;
  const auto n = static_cast<std::uint32_t>(payload.size());
  for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
  out += payload;
  return out;
}

std::optional<std::string_view> UnwrapBinaryProperty(std::string_view name, std::string_view bytes) {
  const std::size_t header = 1 + name.size() + 1 + 4;
  // Guards the fixed offsets below as well as the subtraction from the size, which would otherwise
  // wrap around.
  if (bytes.size() < header) return std::nullopt;
  if (static_cast<unsigned char>(bytes[0]) != name.size()) return std::nullopt;
  if (bytes.substr(1, name.size()) != name) return std::nullopt;
  if (bytes[1 + name.size()] != kBinaryValue) return std::nullopt;
  std::uint32_t n = 0;
  // Runs from the last byte to the first because the highest byte is stored last.
  for (int i = 3; i >= 0; --i) {
    n = (n << 8) | static_cast<unsigned char>(bytes[header - 4 + static_cast<std::size_t>(i)]);
  }
  // A size larger than what follows the header is refused; bytes after the payload are allowed and
  // left out of the result.
  if (n > bytes.size() - header) return std::nullopt;
  return bytes.substr(header, n);
}

std::string WrapTranslationData(std::string_view payload) { return WrapBinaryProperty(kPropertyName, payload); }

std::optional<std::string_view> UnwrapTranslationData(std::string_view bytes) {
  return UnwrapBinaryProperty(kPropertyName, bytes);
}

}  // namespace tarv
