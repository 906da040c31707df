/*
 * Converts between RTF bytes and styled runs of text. The reader walks the input once: braces save
 * and restore the group state, control words change it, and characters go through Char, which
 * routes them by the current destination into a font name, a colour entry, the text or nowhere.
 * Text gathers as UTF-16 until the style changes, and Flush then turns it into a UTF-8 run. The
 * writer mirrors this: it builds the body first while collecting fonts and colours, then puts
 * their tables in front. Its closing \par is the paragraph mark that Finish removes on reading.
 */
#include "grid/core/rich_text.h"

#include <cstdint>
#include <map>

#include "grid/core/text_routines.h"
#include "platform/cp1251.h"

namespace tarv::grid {
namespace {

enum class RtfDest { Text, FontTable, ColorTable, Skip };

struct RtfGroupState {
  TRichRun style;
  RtfDest dest = RtfDest::Text;
  int uc = 1;
};

// Destinations whose text is not document text.
bool IsSkippedDestination(std::string_view word) {
  static constexpr std::string_view kWords[] = {
      "stylesheet", "info",     "pict",       "header",    "footer",   "headerl",    "headerr",
      "headerf",    "footerl",  "footerr",    "footerf",   "object",   "listtable",  "listoverridetable",
      "rsidtbl",    "generator", "xmlnstbl",  "themedata", "datastore", "latentstyles", "filetbl",
      "revtbl",     "footnote", "field",      "fldinst",   "bkmkstart", "bkmkend",   "colorschememapping"};
  for (std::string_view w : kWords) {
    if (w == word) return true;
  }
  return false;
}

class RtfReader {
 public:
  explicit RtfReader(std::string_view rtf) : s_(rtf) {}

  // Good for one call per reader, as the position is used up and the result is moved out.
  TRichText Read() {
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '{') {
        ++i_;
        stack_.push_back(st_);
      } else if (c == '}') {
        ++i_;
        // Keeps a last colour that has no ";" before the group closes.
        if (st_.dest == RtfDest::ColorTable && colorPending_) CommitColor();
        if (stack_.empty()) break;  // the document's own group ends
        st_ = stack_.back();
        stack_.pop_back();
      } else if (c == '\\') {
        ++i_;
        ControlWord();
      } else if (c == '\r' || c == '\n') {
        // Bare line ends in RTF are layout of the source, not text.
        ++i_;
      } else {
        PlainStretch();
      }
    }
    return Finish();
  }

 private:
  // Takes the whole stretch up to the next special character, so that a multi-byte UTF-8 sequence
  // is decoded in one piece.
  void PlainStretch() {
    std::size_t end = i_;
    while (end < s_.size() && s_[end] != '\\' && s_[end] != '{' && s_[end] != '}' && s_[end] != '\r' &&
           s_[end] != '\n') {
      ++end;
    }
    for (char16_t ch : Utf8ToWide(s_.substr(i_, end - i_))) Char(ch);
    i_ = end;
  }

  void ControlWord() {
    if (i_ >= s_.size()) return;
    const char c = s_[i_];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter) {
      ++i_;
      ControlSymbol(c);
      return;
    }
    const std::size_t start = i_;
    while (i_ < s_.size() && ((s_[i_] >= 'a' && s_[i_] <= 'z') || (s_[i_] >= 'A' && s_[i_] <= 'Z'))) ++i_;
    const std::string_view word = s_.substr(start, i_ - start);
    bool hasParam = false;
    bool negative = false;
    long long param = 0;
    if (i_ < s_.size() && s_[i_] == '-') {
      negative = true;
      ++i_;
    }
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') {
      // Further digits are dropped once the value reaches 1000000000, so a long run of them cannot
      // overflow.
      if (param < 1000000000) param = param * 10 + (s_[i_] - '0');
      hasParam = true;
      ++i_;
    }
    if (negative) param = -param;
    // In "\fs24 x" the space is eaten and the text is "x"; a second space would be text.
    if (i_ < s_.size() && s_[i_] == ' ') ++i_;  // the delimiter belongs to the word
    Word(word, hasParam, static_cast<int>(param));
  }

  void ControlSymbol(char c) {
    switch (c) {
      case '\\':
      case '{':
      case '}': Char(static_cast<char16_t>(c)); break;
      case '~': Char(u'\u00A0'); break;
      case '_': Char(u'-'); break;
      // Lasts until the group's "}" restores the outer destination; groups nested inside inherit
      // it.
      case '*': st_.dest = RtfDest::Skip; break;
      case '\'': {
        auto hex = [](char h) {
          if (h >= '0' && h <= '9') return h - '0';
          if (h >= 'a' && h <= 'f') return h - 'a' + 10;
          if (h >= 'A' && h <= 'F') return h - 'A' + 10;
          return -1;
        };
        // Without two hex digits just the \' is dropped, and what follows is read as usual.
        if (i_ + 2 > s_.size() || hex(s_[i_]) < 0 || hex(s_[i_ + 1]) < 0) return;
        const char byte = static_cast<char>(hex(s_[i_]) * 16 + hex(s_[i_ + 1]));
        i_ += 2;
        for (char16_t ch : Utf8ToWide(Cp1251ToUtf8(std::string_view(&byte, 1)))) Char(ch, true);
        break;
      }
      case '\r':
      // Before a CR LF pair the CR makes the break and Read ignores the LF, so the pair counts
      // once.
      case '\n': Break(); break;  // a backslash before a line end is \par
      default: break;             // \- and other symbols show nothing
    }
  }

  void Word(std::string_view w, bool hasParam, int n) {
    // A switch word without a number turns the style on, as does any number but 0: \b is on, \b0
    // is off.
    const bool on = !hasParam || n != 0;
    TRichRun& f = st_.style;
    if (w == "par" || w == "line") {
      Break();
    } else if (w == "tab") {
      Char(u'\t');
    } else if (w == "b") {
      f.Bold = on;
    } else if (w == "i") {
      f.Italic = on;
    } else if (w == "ul") {
      f.Underline = on;
    } else if (w == "ulnone") {
      f.Underline = false;
    } else if (w == "strike") {
      f.StrikeOut = on;
    } else if (w == "plain") {
      f = TRichRun{};
    } else if (w == "f") {
      // Inside the font table \f opens an entry whose name follows; elsewhere it picks a font
      // already read, and an unknown number falls back to the default font.
      if (st_.dest == RtfDest::FontTable) {
        fontIndex_ = n;
        fontName_.clear();
      } else {
        auto it = fonts_.find(n);
        f.FontName = it == fonts_.end() ? std::string() : it->second;
      }
    } else if (w == "fs") {
      f.FontHalfPoints = hasParam && n > 0 ? n : 0;
    } else if (w == "cf") {
      // Number 0 and numbers outside the table give the automatic colour.
      f.Color = n > 0 && n < static_cast<int>(colors_.size()) ? colors_[static_cast<std::size_t>(n)] : clNone;
    } else if (w == "uc") {
      st_.uc = n >= 0 ? n : 0;
    } else if (w == "u") {
      // The number is a signed 16-bit value, so -3 stands for 65533. The character is added before
      // skip_ is set, or it would count as its own fallback.
      Char(static_cast<char16_t>(static_cast<std::uint16_t>(n)));
      skip_ = st_.uc;
    } else if (w == "fonttbl") {
      st_.dest = RtfDest::FontTable;
    } else if (w == "colortbl") {
      st_.dest = RtfDest::ColorTable;
    } else if (st_.dest == RtfDest::ColorTable && (w == "red" || w == "green" || w == "blue")) {
      const int v = n < 0 ? 0 : n > 255 ? 255 : n;
      (w == "red" ? red_ : w == "green" ? green_ : blue_) = v;
      colorPending_ = true;
    } else if (IsSkippedDestination(w)) {
      st_.dest = RtfDest::Skip;
    }
  }

  void CommitColor() {
    // An entry without components, such as the leading ";" of the table, is the automatic colour
    // but still takes an index, so the first real colour is \cf1.
    colors_.push_back(colorPending_ ? RGBColor(red_, green_, blue_) : clNone);
    red_ = green_ = blue_ = 0;
    colorPending_ = false;
  }

  // An escaped character never ends a table entry.
  void Char(char16_t ch, bool escaped = false) {
    if (skip_ > 0) {
      --skip_;
      return;
    }
    switch (st_.dest) {
      case RtfDest::Skip: return;
      case RtfDest::FontTable:
        // The escaped flag lets \'3b put a semicolon into a font name without ending the entry.
        if (ch == u';' && !escaped) {
          if (fontIndex_ >= 0) fonts_[fontIndex_] = WideToUtf8(fontName_);
          fontName_.clear();
        } else {
          fontName_.push_back(ch);
        }
        return;
      case RtfDest::ColorTable:
        if (ch == u';') CommitColor();
        return;
      case RtfDest::Text: break;
    }
    // Text gathered so far belongs to the old style and must become a run before current_ changes.
    if (!current_.SameStyle(st_.style)) Flush();
    current_ = st_.style;
    text_.push_back(ch);
    lastWasBreak_ = false;
  }

  void Break() {
    if (st_.dest != RtfDest::Text) return;
    // A break ends any pending fallback; otherwise the CR or LF would be swallowed in its place.
    skip_ = 0;
    Char(u'\r');
    Char(u'\n');
    // Set last, because Char clears it.
    lastWasBreak_ = true;
  }

  void Flush() {
    if (text_.empty()) return;
    TRichRun run = current_;
    run.Text = WideToUtf8(text_);
    text_.clear();
    if (!out_.Runs.empty() && out_.Runs.back().SameStyle(run)) {
      out_.Runs.back().Text += run.Text;
    } else {
      out_.Runs.push_back(std::move(run));
    }
  }

  TRichText Finish() {
    // Both units of the last break are still in text_, since a flush happens on a later character,
    // which clears the flag. One break is removed: "a\par\par" reads as "a" and one CR LF.
    if (lastWasBreak_ && text_.size() >= 2) text_.resize(text_.size() - 2);
    Flush();
    std::erase_if(out_.Runs, [](const TRichRun& r) { return r.Text.empty(); });
    for (const TRichRun& r : out_.Runs) out_.PlainText += r.Text;
    return std::move(out_);
  }

  std::string_view s_;
  std::size_t i_ = 0;
  std::vector<RtfGroupState> stack_;
  RtfGroupState st_;
  std::map<int, std::string> fonts_;
  int fontIndex_ = -1;
  std::u16string fontName_;
  std::vector<TColor> colors_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colorPending_ = false;
  int skip_ = 0;
  TRichRun current_;
  std::u16string text_;
  bool lastWasBreak_ = false;
  TRichText out_;
};

void AppendUnicode(std::string& out, char16_t unit) {
  // Units above 32767 are written as negative numbers, 65533 as -3. The "?" ends the digits and is
  // the one fallback character the reader drops by default.
  const int n = unit > 32767 ? static_cast<int>(unit) - 65536 : static_cast<int>(unit);
  out += "\\u" + std::to_string(n) + "?";
}

void AppendRtfText(std::string& out, std::string_view text, bool fontName) {
  const std::u16string wide = Utf8ToWide(text);
  for (std::size_t k = 0; k < wide.size(); ++k) {
    const char16_t ch = wide[k];
    if (!fontName && ch == u'\r' && k + 1 < wide.size() && wide[k + 1] == u'\n') {
      out += "\\par ";
      ++k;
    } else if (!fontName && ch == u'\t') {
      out += "\\tab ";
    } else if (ch == u'\\' || ch == u'{' || ch == u'}') {
      out += '\\';
      out += static_cast<char>(ch);
    } else if (fontName && ch == u';') {
      out += "\\'3b";
    } else if (ch >= 0x20 && ch < 0x7F) {
      out += static_cast<char>(ch);
    } else {
      AppendUnicode(out, ch);
    }
  }
}

}  // namespace

bool IsRtfText(std::string_view text) { return text.starts_with("{\\rtf"); }

TRichText ReadRtf(std::string_view rtf) {
  // The outer brace opens the document's group; what precedes it is ignored.
  const std::size_t open = rtf.find('{');
  // Without a brace there is no document, and the result is empty.
  if (open == std::string_view::npos) return {};
  return RtfReader(rtf.substr(open + 1)).Read();
}

std::string WriteRtf(const std::vector<TRichRun>& runs) {
  std::vector<std::string> fonts;
  std::vector<TColor> colors;
  // Position of the value in the list, appended when new, so equal fonts or colours share one
  // table entry.
  auto indexOf = [](auto& list, const auto& value) {
    for (std::size_t k = 0; k < list.size(); ++k) {
      if (list[k] == value) return static_cast<int>(k);
    }
    list.push_back(value);
    return static_cast<int>(list.size() - 1);
  };
  std::string body;
  for (const TRichRun& r : runs) {
    if (r.Text.empty()) continue;
    // A group per run ends its formatting at the "}", so no run has to switch off the style of the
    // one before.
    body += '{';
    const std::size_t words = body.size();
    if (r.Bold) body += "\\b";
    if (r.Italic) body += "\\i";
    if (r.Underline) body += "\\ul";
    if (r.StrikeOut) body += "\\strike";
    if (!r.FontName.empty()) body += "\\f" + std::to_string(indexOf(fonts, r.FontName));
    if (r.FontHalfPoints > 0) body += "\\fs" + std::to_string(r.FontHalfPoints);
    // Entry 0 of the colour table is the automatic colour.
    if (r.Color != clNone) body += "\\cf" + std::to_string(indexOf(colors, r.Color) + 1);
    // The space separates the last control word from the text: without it \fs24 before "5" would
    // read as size 245. With no control word it would become part of the text.
    if (body.size() > words) body += ' ';
    AppendRtfText(body, r.Text, false);
    body += '}';
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg1251\\deff0";
  if (!fonts.empty()) {
    out += "{\\fonttbl";
    for (std::size_t k = 0; k < fonts.size(); ++k) {
      out += "{\\f" + std::to_string(k) + ' ';
      AppendRtfText(out, fonts[k], true);
      out += ";}";
    }
    out += '}';
  }
  if (!colors.empty()) {
    // The bare ";" is entry 0, which the + 1 in \cf above allows for.
    out += "{\\colortbl ;";
    for (TColor c : colors) {
      out += "\\red" + std::to_string(GetRValue(c)) + "\\green" + std::to_string(GetGValue(c)) + "\\blue" +
             std::to_string(GetBValue(c)) + ';';
    }
    out += '}';
  }
  out += body;
  out += "\\par}";
  return out;
}

}  // namespace tarv::grid
