/*
 * Reads and rewrites cell markup by plain string scans, with no document tree and no state kept
 * between calls. FindNoCase is the base of attribute lookup, control search and the decoding
 * before layout, so these ignore ASCII case. Text for layout is decoded in two stages,
 * PrepareHtmlText on the whole marked-up text and DecodeHtmlRunEntities on a single run, so that
 * an encoded "<" is not mistaken for a tag. Form controls make a round trip: ParseHtmlControlTag
 * splits a tag into its attributes, and SetHtmlControlValue parses, escapes and writes the tag
 * anew.
 */
#include "grid/core/html_text.h"

#include <array>
#include <utility>

#include "platform/cp1251.h"

namespace tarv::grid {
namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Case-insensitive (ASCII) search.
std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from = 0) {
  // An empty pattern counts as not found, which also keeps the reads of what[0] below valid.
  if (what.empty() || text.size() < what.size()) return std::string_view::npos;
  // A letter can occur in either case, so every position has to be compared. Any other first
  // character, as in "<CONTROL ", has one form, and the exact text.find can skip ahead to it.
  const bool letter = AsciiUpper(what[0]) != what[0] || (what[0] >= 'A' && what[0] <= 'Z');
  for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
    if (!letter) {
      // Entities and tags start with a sign: jump to its next occurrence.
      i = text.find(what[0], i);
      if (i == std::string_view::npos || i + what.size() > text.size()) return std::string_view::npos;
    }
    std::size_t k = 0;
    while (k < what.size() && AsciiUpper(text[i + k]) == AsciiUpper(what[k])) ++k;
    if (k == what.size()) return i;
  }
  return std::string_view::npos;
}

bool ReplaceFirstNoCase(std::string& text, std::string_view what, std::string_view by) {
  const std::size_t f = FindNoCase(text, what);
  if (f == std::string::npos) return false;
  text.replace(f, what.size(), by);
  return true;
}

// The first double-quoted value after the attribute name, empty when none.
std::string AttributeValue(std::string_view tag, std::string_view name) {
  // Callers pass the name with its "=": "ID=" then does not match inside "WIDTH=", where "ID" is
  // followed by "T".
  const std::size_t at = FindNoCase(tag, name);
  if (at == std::string_view::npos) return {};
  const std::size_t open = tag.find('"', at + name.size());
  if (open == std::string_view::npos) return {};
  const std::size_t close = tag.find('"', open + 1);
  if (close == std::string_view::npos) return {};
  return std::string(tag.substr(open + 1, close - open - 1));
}

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, since an empty one is found at every position and
// the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t pos = text.find(from); pos != std::string::npos;
       pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = AsciiUpper(c);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct NamedColor {
  std::string_view name;
  TColor color;
};

// The names must be in lower case, because HtmlColorFromName lowers its argument and then compares
// exactly. The size has to match the number of entries: a larger one would add entries with an
// empty name.
constexpr std::array<NamedColor, 40> kHtmlColors = {{
    {"clred", RGBColor(255, 0, 0)},        {"clblack", RGBColor(0, 0, 0)},
    {"clblue", RGBColor(0, 0, 255)},       {"clgreen", RGBColor(0, 128, 0)},
    {"claqua", RGBColor(0, 255, 255)},     {"clyellow", RGBColor(255, 255, 0)},
    {"clfuchsia", RGBColor(255, 0, 255)},  {"clwhite", RGBColor(255, 255, 255)},
    {"cllime", RGBColor(0, 255, 0)},       {"clsilver", RGBColor(192, 192, 192)},
    {"clgray", RGBColor(128, 128, 128)},   {"clolive", RGBColor(128, 128, 0)},
    {"clnavy", RGBColor(0, 0, 128)},       {"clpurple", RGBColor(128, 0, 128)},
    {"clteal", RGBColor(0, 128, 128)},     {"clmaroon", RGBColor(128, 0, 0)},
    {"clbackground", clBackground},        {"clactivecaption", clActiveCaption},
    {"clinactivecaption", clInactiveCaption}, {"clmenu", clMenu},
    {"clwindow", clWindow},                {"clwindowframe", clWindowFrame},
    {"clmenutext", clMenuText},            {"clwindowtext", clWindowText},
    {"clcaptiontext", clCaptionText},      {"clactiveborder", clActiveBorder},
    {"clinactiveborder", clInactiveBorder}, {"clappworkspace", clAppWorkSpace},
    {"clhighlight", clHighlight},          {"clhighlighttext", clHighlightText},
    {"clbtnface", clBtnFace},              {"clbtnshadow", clBtnShadow},
    {"clgraytext", clGrayText},            {"clbtntext", clBtnText},
    {"clinactivecaptiontext", clInactiveCaptionText}, {"clbtnhighlight", clBtnHighlight},
    {"cl3ddkshadow", cl3DDkShadow},        {"cl3dlight", cl3DLight},
    {"clinfotext", clInfoText},            {"clinfobk", clInfoBk},
}};

}  // namespace

std::string HtmlToPlainText(std::string_view text) {
  // Line breaks and rules first (one pass: a CR LF never forms a tag).
  std::string s;
  s.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The test on i + 3 comes first, so a "<BR" cut off at the end of the text is copied like
    // other characters.
    if (text[i] == '<' && i + 3 < text.size() && text[i + 3] == '>' &&
        (AsciiUpper(text[i + 1]) == 'B' || AsciiUpper(text[i + 1]) == 'H') &&
        AsciiUpper(text[i + 2]) == 'R') {
      s += "\r\n";
      // Together with the loop's own increment this passes the four characters of the tag.
      i += 3;
    } else {
      s.push_back(text[i]);
    }
  }
  std::string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  while (pos < s.size()) {
    const std::size_t open = s.find('<', pos);
    if (open == std::string::npos) break;
    const std::size_t close = s.find('>', open + 1);
    if (close == std::string::npos) break;  // the "<" and all after it stay
    out.append(s, pos, open - pos);
    pos = close + 1;
  }
  // Adds what follows the last complete tag; pos may equal the size, and then nothing is added.
  // "a<br>b<i>c</i>" gives "a", CR LF and "bc".
  out.append(s, pos, std::string::npos);
  return out;
}

THtmlControlTag ParseHtmlControlTag(std::string_view tag) {
  THtmlControlTag t;
  t.Type = UpperCaseUtf8(AttributeValue(tag, "TYPE="));
  t.Width = AttributeValue(tag, "WIDTH=");
  t.ID = AttributeValue(tag, "ID=");
  t.Value = AttributeValue(tag, "VALUE=");
  // Undoes the three escapes that SetHtmlControlValue writes; a new escape has to be added in both
  // places.
  ReplaceAll(t.Value, "&lt;", "<");
  ReplaceAll(t.Value, "&gt;", ">");
  ReplaceAll(t.Value, "&quot;", "\"");
  return t;
}

std::string HtmlAttributeValue(std::string_view tag, std::string_view name) {
  return AttributeValue(tag, name);
}

bool SetHtmlControlValue(std::string& text, std::string_view id, std::string_view newValue) {
  for (std::size_t at = FindNoCase(text, "<CONTROL "); at != std::string::npos;
       at = FindNoCase(text, "<CONTROL ", at + 1)) {
    const std::size_t close = text.find('>', at);
    // A tag without ">" reaches to the end of the text, and a rewrite then replaces all of that.
    const std::size_t end = close == std::string::npos ? text.size() : close + 1;
    // The parsed tag holds its own strings, so they stay valid when the text under the view is
    // replaced below.
    const THtmlControlTag tag = ParseHtmlControlTag(std::string_view(text).substr(at, end - at));
    if (tag.ID != id) continue;
    std::string value(newValue);
    // A tag is taken to end at the next ">", so a bare one in the value would cut the tag short at
    // the next parse.
    ReplaceAll(value, "<", "&lt;");
    ReplaceAll(value, ">", "&gt;");
    // A bare quote would end the attribute and break the tag.
    ReplaceAll(value, "\"", "&quot;");
    // Built from the four parsed attributes alone: others in the old tag are lost, and an absent
    // width comes back as an empty WIDTH.
    const std::string rebuilt = "<CONTROL ID=\"" + tag.ID + "\" VALUE=\"" + value + "\" WIDTH=\"" +
                                tag.Width + "\" TYPE=\"" + tag.Type + "\">";
    text.replace(at, end - at, rebuilt);
    return true;
  }
  return false;
}

TColor HtmlColorFromName(std::string_view name) {
  const std::string lower = LowerCaseUtf8(name);
  for (const NamedColor& c : kHtmlColors) {
    if (c.name == lower) return c.color;
  }
  return clBlack;
}

TColor HtmlColorFromHex(std::string_view text) {
  // Characters after the seventh are ignored, so a longer text is still read by its first six
  // digits.
  if (text.size() < 7 || text[0] != '#') return clBlack;
  int bytes[3];
  for (int k = 0; k < 3; ++k) {
    // Digit pairs start at positions 1, 3 and 5. "#FF8000" gives 15 * 16 + 15 = 255, 8 * 16 + 0 =
    // 128 and 0.
    const int hi = HexValue(text[1 + 2 * k]);
    const int lo = HexValue(text[2 + 2 * k]);
    if (hi < 0 || lo < 0) return clBlack;
    bytes[k] = hi * 16 + lo;
  }
  return RGBColor(bytes[0], bytes[1], bytes[2]);
}

std::string PrepareHtmlText(std::string_view text) {
  std::string s(text);
  if (s.find('&') != std::string::npos) {
    // "&lt;", "&gt;" and "&nbsp;" are left out on purpose of order: tags are still in the text
    // here, and DecodeHtmlRunEntities handles these three later.
    static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
        {"&amp;", "&&"},        {"&quot;", "\""},        {"&sect;", "\u00A7"},
        {"&permil;", "\u2030"}, {"&reg;", "\u00AE"},     {"&copy;", "\u00A9"},
        {"&para;", "\u00B6"},   {"&trade;", "\u2122"},   {"&euro;", "\u20AC"},
    };
    bool replaced = true;
    // Each pass replaces at most one occurrence of each entity, and the loop stops after a pass
    // that changed nothing. It ends because each replacement is shorter than its entity.
    while (replaced) {
      replaced = false;
      for (const auto& [entity, by] : kEntities) replaced |= ReplaceFirstNoCase(s, entity, by);
    }
  }
  const std::size_t hash = s.find("<#");
  if (hash != std::string::npos) {
    const std::size_t close = s.find('>', hash);
    // The later character goes first, so that hash still points at the "<". "<#abc>" becomes
    // "#abc".
    if (close != std::string::npos) s.erase(close, 1);
    s.erase(hash, 1);
  }
  std::string out;
  out.reserve(s.size() + 8);
  for (char c : s) {
    // A CR LF pair gives one "<BR>", and an LF on its own leaves no trace.
    if (c == '\r') out += "<BR>";
    else if (c != '\n') out.push_back(c);
  }
  return out;
}

std::string DecodeHtmlRunEntities(std::string_view run) {
  std::string s(run);
  static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&nbsp;", " "}, {"&lt;", "<"}, {"&gt;", ">"}};
  // The loop test is case-sensitive while the replacement is not: "&LT;a&lt;b" becomes "<a<b" in
  // two steps, but a text whose only entity is "&LT;" stays as it is.
  for (const auto& [entity, by] : kEntities) {
    while (s.find(entity) != std::string::npos) ReplaceFirstNoCase(s, entity, by);
  }
  return s;
}

}  // namespace tarv::grid
