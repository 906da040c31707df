/*
 * Keeps INI text in memory as sorted sections and lays typed reads and writes over plain strings.
 * The base class converts numbers, flags, dates and times and reaches the storage only through its
 * virtual calls, which the in-memory class implements. That class looks names up in folded form
 * but keeps the spelling they were written with. Construction loads the file through SetStrings,
 * and changes stay in memory until UpdateFile turns them back into lines and writes them. Text is
 * UTF-8 in memory and Windows-1251 on disk.
 */
#include "i18n/mem_ini.h"

#include <cstdint>

#include "platform/int_text.h"
#include "i18n/locale_settings.h"
#include "i18n/locale_text.h"
#include "i18n/name_index.h"
#include "platform/cp1251.h"
#include "platform/file_io.h"

namespace tarv::MemIni {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A 32-bit integer: decimal, or hexadecimal after "$" (the bits as given, so
// "$FFFFFFFF" is -1); leading blanks and a sign allowed.
std::optional<int> ParseInteger(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // The sign may stand before the "$": "-$10" is -16. Decimal text goes on with its sign still in
  // place.
  const std::size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (text.size() <= sign || text[sign] != '$') return ParseInt32(text);
  const std::string_view digits = text.substr(sign + 1);
  // Eight digits fill 32 bits exactly; a ninth would push the first one out of v.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t v = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  // Negating in unsigned arithmetic wraps instead of overflowing, which a signed negation of the
  // lowest value would do.
  return static_cast<int>(text[0] == '-' ? 0u - v : v);
}

// The first of the equal keys (the newest), or the end.
template <typename Keys>
auto First(Keys& keys, const std::string& folded) {
  // lower_bound is used because find may return any of several equal keys.
  auto k = keys.lower_bound(folded);
  return k != keys.end() && k->first == folded ? k : keys.end();
}

}  // namespace

// ---------------------------------------------------------------------------------
// Typed values over the strings

bool TCustomIniFile::SectionExists(std::string_view section) const {
  // Goes through the virtual ReadSection, so it holds for every derived storage.
  StringList keys;
  ReadSection(section, keys);
  return !keys.empty();
}

int TCustomIniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
  std::string text = ReadString(section, key, "");
  // Rewrites "0x1F" to "$1F", the one hexadecimal form ParseInteger knows. The prefix must come
  // first, so a sign or blank before it prevents this.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text = "$" + text.substr(2);
  return ParseInteger(text).value_or(defaultValue);
}

void TCustomIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

bool TCustomIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  // Any number other than 0 is true. Words such as "true" are no number and give the default.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

namespace {
// The value converted, or the default when it is empty or does not convert.
template <typename Convert>
double ReadConverted(const TCustomIniFile& ini, std::string_view section, std::string_view key, double defaultValue,
                     Convert convert) {
  // Asking with an empty default makes a missing key and an empty value look alike, and both end
  // in defaultValue.
  const std::string text = ini.ReadString(section, key, "");
  return text.empty() ? defaultValue : convert(text, ProcessLocale()).value_or(defaultValue);
}
}  // namespace

double TCustomIniFile::ReadDate(std::string_view section, std::string_view key, double defaultValue) const {
  return ReadConverted(*this, section, key, defaultValue, TextToDate);
}

double TCustomIniFile::ReadDateTime(std::string_view section, std::string_view key, double defaultValue) const {
  return ReadConverted(*this, section, key, defaultValue, TextToDateTime);
}

double TCustomIniFile::ReadFloat(std::string_view section, std::string_view key, double defaultValue) const {
  return ReadConverted(*this, section, key, defaultValue, LocaleTextToFloat);
}

double TCustomIniFile::ReadTime(std::string_view section, std::string_view key, double defaultValue) const {
  return ReadConverted(*this, section, key, defaultValue, TextToTime);
}

// The text follows the process locale, so it may not read back under a locale with other formats.
// The same goes for the date-time, float and time writes below.
void TCustomIniFile::WriteDate(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, DateToText(value, ProcessLocale()));
}

void TCustomIniFile::WriteDateTime(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, DateTimeToText(value, ProcessLocale()));
}

void TCustomIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, FloatToLocaleText(value, ProcessLocale()));
}

void TCustomIniFile::WriteTime(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, TimeToText(value, ProcessLocale()));
}

// ---------------------------------------------------------------------------------
// The sections

std::string TMemIniFile::Fold(std::string_view name) {
  // Bytes outside A to Z stay as they are, so UTF-8 sequences survive and Cyrillic names differing
  // in case remain different names.
  std::string out(name);
  for (char& c : out) c = i18n_detail::FoldChar(c);
  return out;
}

TMemIniFile::TMemIniFile(std::filesystem::path fileName) : TCustomIniFile(std::move(fileName)) {
  const std::filesystem::path& path = FileName();
  std::error_code ec;
  // With the error code, a failing existence check does not throw; it counts as no file and leaves
  // the content empty.
  if (path.empty() || !std::filesystem::exists(path, ec)) return;
  std::string bytes;
  if (Status s = ReadWholeFile(path, bytes); !s.ok()) throw ETranslationFileError(s.message());
  SetStrings(ParseListText(Cp1251ToUtf8(bytes)));
}

// Null when the section is missing. The pointer holds until that section is erased or the content
// is cleared, as map nodes do not move when others are added.
TMemIniFile::Section* TMemIniFile::Find(std::string_view section) {
  auto s = sections_.find(Fold(section));
  return s == sections_.end() ? nullptr : &s->second;
}

const TMemIniFile::Section* TMemIniFile::Find(std::string_view section) const {
  return const_cast<TMemIniFile*>(this)->Find(section);
}

TMemIniFile::Section& TMemIniFile::Obtain(std::string_view section) {
  auto [s, added] = sections_.try_emplace(Fold(section));
  // The first spelling stays: after "[Main]", a later "[MAIN]" adds to the same section and is
  // written out as "[Main]".
  if (added) s->second.name = section;
  return s->second;
}

void TMemIniFile::Insert(Section& s, std::string_view key, std::string_view value) {
  std::string folded = Fold(key);
  // In front of the equal keys, so that the newest is found first.
  const auto at = s.keys.lower_bound(folded);
  // With a hint, the new element goes as close as possible before it, here ahead of its equals.
  // After "a=1" and "A=2", a read of "a" gives "2".
  s.keys.emplace_hint(at, std::move(folded), Value{std::string(key), std::string(value)});
}

void TMemIniFile::SetStrings(const StringList& lines) {
  sections_.clear();
  Section* current = nullptr;
  for (const std::string& line : lines) {
    if (line.empty() || line.front() == ';') continue;
    // The bracket must be the very last character. "[a] " with a blank after it is no header and
    // becomes a key of the current section.
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      current = &Obtain(std::string_view(line).substr(1, line.size() - 2));
      continue;
    }
    if (!current) continue;
    // The first "=" splits the line, so "a=b=c" is the key "a" with the value "b=c".
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
      Insert(*current, line, "");
    } else {
      Insert(*current, std::string_view(line).substr(0, eq), std::string_view(line).substr(eq + 1));
    }
  }
}

void TMemIniFile::GetStrings(StringList& lines) const {
  for (const auto& [folded, s] : sections_) {
    lines.push_back("[" + s.name + "]");
    // The "=" is written even for an empty value, so a line read as "key" comes out as "key=".
    for (const auto& [k, v] : s.keys) lines.push_back(v.name + "=" + v.value);
    lines.emplace_back();
  }
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
  if (const Section* s = Find(section)) {
    // A key that is present with an empty value returns that empty value, not the default.
    if (auto k = First(s->keys, Fold(key)); k != s->keys.end()) return k->second.value;
  }
  return std::string(defaultValue);
}

void TMemIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Section& s = Obtain(section);
  // The line key=value, read back: a "=" in the key ends the key there.
  const std::size_t eq = key.find('=');
  const std::string_view name = key.substr(0, eq);
  std::string text = eq == std::string_view::npos ? std::string(value)
                                                  : std::string(key.substr(eq + 1)) + "=" + std::string(value);
  std::string folded = Fold(name);
  auto at = s.keys.lower_bound(folded);
  // Erasing returns the next element, which remains the right hint: the new value lands ahead of
  // any older equal keys, and those stay.
  if (at != s.keys.end() && at->first == folded) at = s.keys.erase(at);
  s.keys.emplace_hint(at, std::move(folded), Value{std::string(name), std::move(text)});
}

// A key that occurs several times is listed each time, in the order in which ReadSectionValues
// gives the values, so the two lists match by position.
void TMemIniFile::ReadSection(std::string_view section, StringList& keys) const {
  keys.clear();
  if (const Section* s = Find(section)) {
    for (const auto& [k, v] : s->keys) keys.push_back(v.name);
  }
}

void TMemIniFile::ReadSections(StringList& sections) const {
  sections.clear();
  for (const auto& [folded, s] : sections_) sections.push_back(s.name);
}

void TMemIniFile::ReadSectionValues(std::string_view section, StringList& values) const {
  values.clear();
  if (const Section* s = Find(section)) {
    for (const auto& [k, v] : s->keys) values.push_back(v.value);
  }
}

void TMemIniFile::EraseSection(std::string_view section) { sections_.erase(Fold(section)); }

void TMemIniFile::DeleteKey(std::string_view section, std::string_view key) {
  if (Section* s = Find(section)) {
    // Removes just the newest of equal keys; the next older one is then the one that is read.
    if (auto k = First(s->keys, Fold(key)); k != s->keys.end()) s->keys.erase(k);
  }
}

Status TMemIniFile::UpdateFile() {
  StringList lines;
  GetStrings(lines);
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  const std::string bytes = Utf8ToCp1251(text);
  // Converting back and comparing shows whether a character was lost. This must come before the
  // write, so that a failure leaves the existing file as it was.
  if (Cp1251ToUtf8(bytes) != text) {
    return Status::Error("The file " + FileName().string() +
                         " was not written: its text holds a character that Windows-1251 text cannot hold.");
  }
  return WriteFileAtomic(FileName(), bytes);
}

}  // namespace tarv::MemIni
