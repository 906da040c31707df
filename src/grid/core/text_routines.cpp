/*
 * Works on UTF-8 byte strings: searches, line and quote handling for delimited text, name casing,
 * and conversion to and from UTF-16. Routines that look for ASCII bytes need no decoding, since
 * such bytes cannot occur inside a multi-byte UTF-8 character; those that count or convert
 * characters step through the text with NextUtf8CodePoint. Single searches go through Position for
 * 1-based results, and plain replacements share ReplaceAllOf. Nothing is kept between calls.
 */
#include "grid/core/text_routines.h"

#include "grid/core/text_values.h"
#include "platform/cp1251.h"

namespace tarv::grid {
namespace {

int Position(std::size_t found) {
  return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

// from must not be empty: find would succeed at the same pos forever. The search resumes after
// each match in the old text, so inserted text is not searched again.
void ReplaceAllOf(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (true) {
    const std::size_t f = text.find(from, pos);
    if (f == std::string::npos) break;
    out.append(text, pos, f - pos);
    out.append(to);
    pos = f + from.size();
  }
  out.append(text, pos, std::string::npos);
  text = std::move(out);
}

}  // namespace

// A limit of 0 or less never binds: with min 0 and max 10, -5 comes back as -5 while 12 becomes
// 10.
int ClampToLimits(int value, int min, int max) {
  if (min == max) return value;
  if (value < min && min > 0) return min;
  if (value > max && max > 0) return max;
  return value;
}

int PosInUpper(std::string_view sub, std::string_view text) {
  return Position(UpperCaseUtf8(text).find(sub));
}

int CharPosition(char ch, std::string_view text) { return Position(text.find(ch)); }

bool PointInGridRect(const TGridRect& rect, int col, int row) {
  return rect.Left <= col && col <= rect.Right && rect.Top <= row && row <= rect.Bottom;
}

char FirstCharOfSet(std::string_view set, std::string_view text) {
  const std::size_t f = text.find_first_of(set);
  return f == std::string_view::npos ? '\0' : text[f];
}

// "r12c3" has its C at index 3, so row is "12" and col is "3", stored column first as {3, 12}.
// Four characters is the shortest form, and cell is left alone on failure.
bool ParseCellReference(std::string_view text, TGridCoord& cell) {
  const std::string upper = UpperCaseUtf8(text);
  if (upper.size() <= 3 || upper[0] != 'R') return false;
  const std::size_t c = upper.find('C', 1);
  if (c == std::string::npos) return false;
  std::int32_t row = 0;
  std::int32_t col = 0;
  if (!TryStrToInt(std::string_view(upper).substr(1, c - 1), row) ||
      !TryStrToInt(std::string_view(upper).substr(c + 1), col)) {
    return false;
  }
  cell = {col, row};
  return true;
}

bool IsUrlText(std::string_view text) {
  return text.find("://") != std::string_view::npos ||
         text.find("mailto:") != std::string_view::npos;
}

void StripUrlScheme(std::string& text) {
  std::size_t f = text.find("://");
  if (f != std::string::npos) {
    text.erase(0, f + 3);
    return;
  }
  f = text.find("mailto:");
  if (f != std::string::npos) text.erase(0, f + 7);
}

std::string EscapedNewlinesToCR(std::string_view text) {
  std::string out(text);
  ReplaceAllOf(out, "\\n", "\r");
  return out;
}

void FillWithChar(std::string& text, char ch) {
  // Counts code points, not bytes, so a two-byte letter gives one ch.
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size();) {
    NextUtf8CodePoint(text, i);
    ++count;
  }
  text.assign(count, ch);
}

void OemToAnsiText(std::string& text) { text = Cp866ToUtf8(text); }

std::string UnquoteDoubledChar(char quote, std::string_view text) {
  if (text.find(quote) == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A pair yields one quote and the index skips its second half; an unpaired quote adds nothing:
    // a""b"c becomes a"bc.
    if (text[i] != quote) {
      out.push_back(text[i]);
    } else if (i + 1 < text.size() && text[i + 1] == quote) {
      out.push_back(quote);
      ++i;
    }
  }
  return out;
}

void QuoteCsvField(std::string& text) {
  ReplaceAllOf(text, "\r\n", "\n");
  text = '"' + text + '"';
}

void LineFeedsToCRLF(std::string& text) {
  if (text.find('\n') == std::string::npos) return;
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The byte before is looked up in the original text, so existing CR LF pairs stay as they are
    // and a second call changes nothing.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(text[i]);
  }
  text = std::move(out);
}

void TildesToCRLF(std::string& text) { ReplaceAllOf(text, "~", "\r\n"); }

void SplitFirstLine(std::string& text, bool multiLine, std::string& line) {
  const std::size_t cr = text.find('\r');
  if (cr == std::string::npos) {
    line = std::move(text);
    text.clear();
    return;
  }
  line = text.substr(0, cr);
  if (!multiLine) {
    text.clear();
    return;
  }
  // "a\r\nb" gives line "a" and leaves "b"; a text ending in its only CR leaves nothing.
  std::size_t next = cr + 1;
  if (next < text.size() && text[next] == '\n') ++next;
  text.erase(0, next);
}

int CountLines(std::string_view text, bool multiLine) {
  return multiLine ? 1 + CountChar('\r', text) : 1;
}

int QuotedFieldEnd(char quote, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != quote) {
      ++i;
      continue;
    }
    // e ends up as the index just past the run, which equals the 1-based position of its last
    // quote. In a""b",c the first run is an even pair and is skipped; the second, at index 4, is
    // odd and gives 5.
    std::size_t e = i;
    while (e < text.size() && text[e] == quote) ++e;
    if (e == text.size()) return static_cast<int>(e);  // a quote at the very end
    if ((e - i) % 2 == 1) return static_cast<int>(e);
    i = e;
  }
  return 0;
}

int CountQuotedFieldEnds(char quote, std::string_view text) {
  int count = 0;
  while (true) {
    const int end = QuotedFieldEnd(quote, text);
    if (end == 0) return count;
    ++count;
    // end is at least 1 here, so the view shrinks each round and the loop ends.
    text.remove_prefix(static_cast<std::size_t>(end));
  }
}

int CountChar(char ch, std::string_view text) {
  int n = 0;
  for (char c : text) n += c == ch;
  return n;
}

std::string RemoveCRs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\r') out.push_back(c);
  }
  return out;
}

char AsciiLowerChar(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch; }

std::string CapitalizeName(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool wordStart = true;
  for (char c : text) {
    if (wordStart) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    } else {
      c = AsciiLowerChar(c);
    }
    out.push_back(c);
    // This overwrites the flag for each byte, so the prefix checks must come after it. In
    // "mcdonald" the c clears it, then "Mc" sets it again and d becomes D.
    wordStart = c == ' ' || c == '\'' || c == ',' || c == '-' || c == '.';
    // Scottish and Irish prefixes: the letter after "Mc" starts a word too.
    const std::size_t mc = out.find(" Mc");
    if (out == "Mc" || (mc != std::string::npos && mc + 3 == out.size())) wordStart = true;
    // Roman numerals after a name stay upper case.
    if (out.ends_with(" I") || out.ends_with(" II")) wordStart = true;
  }
  return out;
}

std::u16string WideFromMarkedText(std::string_view text) {
  if (!text.starts_with("|\\")) return Utf8ToWide(text);
  std::u16string wide;
  std::size_t i = 2;
  while (i < text.size()) {
    const char32_t high = NextUtf8CodePoint(text, i);
    if (i >= text.size()) break;  // an odd last byte
    const char32_t low = NextUtf8CodePoint(text, i);
    // U+0416 is kept as the characters U+0004 and U+0016, which join here as 0x04 << 8 | 0x16.
    wide.push_back(static_cast<char16_t>((high & 0xFF) << 8 | (low & 0xFF)));
  }
  return wide;
}

// Surrogates are written unit by unit like other characters, so WideFromMarkedText restores them
// unchanged.
std::string WideToMarkedText(std::u16string_view wide) {
  std::string out = "|\\";
  for (char16_t c : wide) {
    AppendUtf8CodePoint(out, static_cast<char32_t>(c >> 8));
    AppendUtf8CodePoint(out, static_cast<char32_t>(c & 0xFF));
  }
  return out;
}

std::u16string Utf8ToWide(std::string_view text) {
  std::u16string wide;
  wide.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = NextUtf8CodePoint(text, i);
    if (cp == kInvalidCodePoint) cp = 0xFFFD;
    if (cp >= 0x10000) {
      // Splits the 20 bits above U+FFFF into a surrogate pair: U+1F600 leaves 0xF600, giving
      // 0xD83D and 0xDE00.
      cp -= 0x10000;
      wide.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      wide.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      wide.push_back(static_cast<char16_t>(cp));
    }
  }
  return wide;
}

std::string WideToUtf8(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t cp = wide[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] < 0xE000) {
      // Reverses the split in Utf8ToWide: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
      // U+1F600; the low half is then skipped.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;  // a lone surrogate
    }
    AppendUtf8CodePoint(out, cp);
  }
  return out;
}

}  // namespace tarv::grid
