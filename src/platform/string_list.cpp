/*
 * Converts string lists to and from comma text and line text, and searches them line by line from
 * the front, so the first match wins. CommaText quotes what ParseCommaText would otherwise split,
 * so the two must agree on what a blank is and share IsBlank for it. The name lookups compare only
 * the part that NameOf cuts off before the first equals sign.
 */
#include "platform/string_list.h"

namespace tarv {
namespace {

// The cast keeps bytes from 80h up, such as those of UTF-8 letters, from counting as blanks where
// char is signed.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool NeedsQuotes(std::string_view item) {
  for (char c : item) {
    if (IsBlank(c) || c == '"' || c == ',') return true;
  }
  return false;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view NameOf(std::string_view line) {
  std::size_t eq = line.find('=');
  return eq == std::string_view::npos ? line : line.substr(0, eq);
}

}  // namespace

std::string CommaText(const StringList& items) {
  if (items.size() == 1 && items[0].empty()) return "\"\"";
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    const std::string& item = items[i];
    if (!NeedsQuotes(item)) {
      out += item;
      continue;
    }
    out += '"';
    for (char c : item) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

StringList ParseCommaText(std::string_view text) {
  StringList items;
  std::size_t p = 0;
  const std::size_t n = text.size();
  auto skip_blanks = [&] {
    while (p < n && IsBlank(text[p])) ++p;
  };
  skip_blanks();
  while (p < n) {
    std::string item;
    if (text[p] == '"') {
      ++p;
      while (p < n) {
        if (text[p] == '"') {
          if (p + 1 < n && text[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      // On a comma the scan stops at once and gives an empty item, so "a,,b" reads as three items.
      std::size_t start = p;
      while (p < n && !IsBlank(text[p]) && text[p] != ',') ++p;
      item.assign(text.substr(start, p - start));
    }
    items.push_back(std::move(item));
    skip_blanks();
    if (p < n && text[p] == ',') {
      // The loop ends when p reaches n, so the empty item after a final comma has to be added
      // here: "a," gives two items, but "a, " with a blank after the comma gives one.
      if (p + 1 == n) items.emplace_back();
      ++p;
      skip_blanks();
    }
  }
  return items;
}

std::string ListText(const StringList& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += lines[i];
  }
  if (!lines.empty() && lines.back().empty()) out += "\r\n";
  return out;
}

StringList ParseListText(std::string_view text) {
  StringList lines;
  std::size_t p = 0;
  const std::size_t n = text.size();
  while (p < n) {
    std::size_t end = p;
    while (end < n && text[end] != '\r' && text[end] != '\n') ++end;
    lines.emplace_back(text.substr(p, end - p));
    p = end;
    if (p < n && text[p] == '\r') {
      ++p;
      // Taking the LF along with its CR keeps a CR LF from reading as two line ends with an empty
      // line between them.
      if (p < n && text[p] == '\n') ++p;
    } else if (p < n) {
      ++p;  // LF
    }
  }
  return lines;
}

// The result points into the caller's characters, so it must not outlive them; text of blanks
// alone gives an empty view.
std::string_view TrimText(std::string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

bool SameTextAscii(std::string_view a, std::string_view b) {
  // Equal lengths are also what keeps b[i] within bounds in the loop below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::optional<std::size_t> IndexOfText(const StringList& lines, std::string_view text) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (SameTextAscii(lines[i], text)) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> IndexOfName(const StringList& lines, std::string_view name) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (SameTextAscii(NameOf(lines[i]), name)) return i;
  }
  return std::nullopt;
}

std::string ValueOfName(const StringList& lines, std::string_view name) {
  std::optional<std::size_t> i = IndexOfName(lines, name);
  if (!i) return {};
  std::string_view line = lines[*i];
  std::size_t eq = line.find('=');
  // Only the first equals sign divides, so "a=b=c" has the value "b=c". A line without one gives
  // an empty value, just as a missing name does; IndexOfName tells the two apart.
  return eq == std::string_view::npos ? std::string() : std::string(line.substr(eq + 1));
}

}  // namespace tarv
