/*
 * Draws or measures a text with simple HTML tags in one pass, by an HtmlWalk made for that call.
 * Run cuts the text into tokens, each a tag or the stretch before the next one, and Process offers
 * them to Tag and, if it knows no such tag, to TextRun. The current font lives in the canvas; tags
 * that change its size or face first save it on fonts_, written out as a FONT tag, so restoring it
 * uses the same ApplyFontTag as the source text does. Measuring moves x_ and y_ exactly as drawing
 * does. Pictures come through two process-wide hooks.
 */
#include "chart/core/rich_text.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/color_names.h"
#include "platform/int_text.h"

namespace tarv::chart {
namespace {

GraphicForExtensionHook& GraphicHook() {
  static GraphicForExtensionHook hook;
  return hook;
}

PictureLoaderHook& LoaderHook() {
  static PictureLoaderHook hook;
  return hook;
}

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return u;
}

// Control characters count as blank, line ends among them. The cast keeps bytes from 0x80 up,
// which are negative where char is signed, from counting too.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

void ReplaceAll(std::string& s, std::string_view what, std::string_view with) {
  // The search goes on after the inserted text, so a replacement is not searched again. The text
  // looked for must not be empty, or the loop would not end.
  for (std::size_t at = s.find(what); at != std::string::npos;
       at = s.find(what, at + with.size())) {
    s.replace(at, what.size(), with);
  }
}

struct Field {
  std::string name;
  std::string value;
};

// NAME=VALUE fields: as many as there are "=" signs; a name is the word before its
// "=", a value runs up to the blank before the next field's name; a value in
// double quotes loses them.
std::vector<Field> ReadFields(std::string_view body) {
  std::vector<std::size_t> eq;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '=') eq.push_back(i);
  }
  std::vector<Field> fields;
  std::size_t start = 0;
  for (std::size_t i = 0; i < eq.size(); ++i) {
    std::size_t end = body.size();
    if (i + 1 < eq.size()) {
      // Walks back from the next "=" over blanks and then over the next name. In NAME=Courier New
      // SIZE=12 end starts at the second "=" and stops just before SIZE, so the value is Courier
      // New and SIZE begins the next field. The bound eq[i] + 1 keeps end from running back past
      // this field's own "=".
      end = eq[i + 1];
      while (end > eq[i] + 1 && IsBlank(body[end - 1])) --end;
      while (end > eq[i] + 1 && !IsBlank(body[end - 1])) --end;
    }
    Field f;
    f.name = std::string(Trim(body.substr(start, eq[i] - start)));
    std::string_view value = Trim(body.substr(eq[i] + 1, end - eq[i] - 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    f.value = std::string(value);
    fields.push_back(std::move(f));
    start = end;
  }
  return fields;
}

// Points from pixels at 96 to the inch: a height of -16 is size 12, and SetFontSize turns 12 back
// into -16. The sign is dropped here, and a positive size is stored as a negative height.
int FontSize(const FontState& f) { return MulDiv(std::abs(f.height), 72, 96); }
void SetFontSize(FontState& f, int size) { f.height = -MulDiv(size, 96, 72); }

// One walk over a text, with its own saved styles and fonts.
class HtmlWalk {
 public:
  HtmlWalk(TVuzCanvas& canvas, int x, int y, bool draw)
      : canvas_(canvas), xOrigin_(x), x_(x), y_(y), draw_(draw) {}

  TPoint Run(std::string_view text) {
    // The canvas font comes back however the walk ends.
    struct Restore {
      TVuzCanvas& canvas;
      FontState font;
      ~Restore() { canvas.SetFont(font); }
    } restore{canvas_, canvas_.Font()};
    lineHeight_ = canvas_.FontHeight();
    rest_ = text;
    while (!rest_.empty()) {
      std::string_view token = NextToken();
      Process(std::string(token));
      // Comes after Process, so when that raises, rest_ still starts with the token that failed
      // and Rest can hand it out.
      rest_.remove_prefix(token.size());
    }
    return extent_;
  }

  // After a failure: the text from the token that failed on, and where the walk was.
  std::string_view Rest() const { return rest_; }
  int X() const { return x_; }
  int Y() const { return y_; }
  TPoint Extent() const { return extent_; }

 private:
  // Looks at the front of rest_ without taking it off. The result is not empty while rest_ isn't,
  // so each round of Run gets further. Plain text ends before the next opening bracket; a bracket
  // at the front needs its closing one.
  std::string_view NextToken() const {
    const std::size_t lt = rest_.find('<');
    if (lt == std::string_view::npos) return rest_;
    if (lt > 0) return rest_.substr(0, lt);
    const std::size_t gt = rest_.find('>', 1);
    if (gt == std::string_view::npos) {
      throw HtmlParserException("Missing > at " + std::string(rest_.substr(1)));
    }
    return rest_.substr(0, gt + 1);
  }

  int FontHeight() { return canvas_.FontHeight(); }

  void Process(std::string token) {
    // PushFont sets it if this token saves a font. A text run returns before lastTagPushedFont_ is
    // updated, so the short closing tag still sees the tag that stood before the text.
    fontPushed_ = false;
    if (token.starts_with("\r\n")) {
      LineBreak();
      token.erase(0, 2);
      if (token.empty()) return;
    }
    if (!Tag(token, Upper(token))) {
      TextRun(token);
      return;
    }
    lastTagPushedFont_ = fontPushed_;
  }

  void LineBreak() {
    y_ += FontHeight();
    x_ = xOrigin_;
    // Zero marks a line that has no run yet; TextRun then starts from the height of the font in
    // force.
    lineHeight_ = 0;
  }

  // False for a token that is no tag of the subset: it is drawn as text.
  bool Tag(const std::string& token, const std::string& u) {
    static constexpr int kHeadingSizes[] = {48, 36, 24, 18, 12, 8};
    if (u == "<BR>" || u == "<P>") {
      LineBreak();
    } else if (u == "<BIG>" || u == "<SMALL>") {
      PushFont();
      ChangeSize(FontSize(canvas_.Font()) + (u == "<BIG>" ? 2 : -2));
    } else if (u == "<SUB>") {
      PushFont();
      ChangeSize(FontSize(canvas_.Font()) / 2);
      y_ += FontHeight();
    } else if (u == "</SUB>") {
      PopFont();
      y_ -= FontHeight();
    } else if (u == "<SUPER>") {
      PushFont();
      ChangeSize(FontSize(canvas_.Font()) / 2);
      y_ -= FontHeight() / 2;
    } else if (u == "</SUPER>") {
      PopFont();
      y_ += FontHeight() / 2;
    } else if (u.size() == 4 && u.starts_with("<H") && u[2] >= '1' && u[2] <= '6' && u[3] == '>') {
      PushFont();
      ChangeSize(kHeadingSizes[u[2] - '1']);
    } else if (u == "<PRE>") {
      PushFont();
      ApplyFontTag("<FONT NAME=\"COURIER NEW\">");
    } else if (u == "</PRE>") {
      PopFont();
    } else if (u == "<CENTER>" || u == "</CENTER>") {
      centre_ = u == "<CENTER>";
    } else if (const TFontStyles style = StyleOf(u); style != 0) {
      FontState f = canvas_.Font();
      if (u[1] == '/') {
        // Styles are bits and not counts: one closing tag ends bold however many tags opened it,
        // and a closing STRONG ends a B as well.
        f.style = static_cast<TFontStyles>(f.style & ~style);
      } else {
        f.style = static_cast<TFontStyles>(f.style | style);
        styles_.push_back(u);
      }
      canvas_.SetFont(f);
    } else if (u.starts_with("<IMG ")) {
      // The token as written, not its upper-case form, keeps the letter case of the file name.
      Picture(token);
    } else if (u.starts_with("</FONT")) {
      PopFont();
    } else if (u.starts_with("<FONT ")) {
      PushFont();
      ApplyFontTag(token);
    } else if (u == "</>") {
      if (lastTagPushedFont_) {
        PopFont();
      } else if (!styles_.empty()) {
        const std::string opened = styles_.back();
        styles_.pop_back();
        Process("</" + opened.substr(1));
      }
    } else if (u == "<HR>") {
      x_ = xOrigin_;
      if (draw_) {
        PenState pen;
        pen.color = 0x808080;
        canvas_.SetPen(pen);
        canvas_.HorizLine(x_, x_ + 100, y_);
      }
      y_ += FontHeight();
    } else {
      return false;
    }
    return true;
  }

  static TFontStyles StyleOf(std::string_view u) {
    struct Entry {
      std::string_view open;
      TFontStyles style;
    };
    static constexpr Entry kStyles[] = {{"<B>", fsBold},      {"<BOLD>", fsBold},
                                        {"<STRONG>", fsBold}, {"<I>", fsItalic},
                                        {"<U>", fsUnderline}, {"<STRIKE>", fsStrikeOut}};
    for (const Entry& e : kStyles) {
      if (u == e.open) return e.style;
      if (u.size() == e.open.size() + 1 && u.starts_with("</") && u.substr(2) == e.open.substr(1)) {
        return e.style;
      }
    }
    return 0;
  }

  void ChangeSize(int size) {
    FontState f = canvas_.Font();
    SetFontSize(f, size);
    canvas_.SetFont(f);
  }

  // The current font as the FONT tag that brings it back.
  std::string FontTag() const {
    // Written so that ReadFields can take it apart again: size 12 Courier New in red, bold and
    // italic, gives size=12 name=Courier New color=255 weight=BOLD, ITALIC. The blank in the name
    // survives because a value runs up to the next field's name. The colour is a decimal number,
    // which HtmlColorValue reads.
    const FontState& f = canvas_.Font();
    std::string weight;
    const std::pair<TFontStyles, const char*> names[] = {{fsBold, "BOLD"},
                                                         {fsItalic, "ITALIC"},
                                                         {fsUnderline, "UNDERLINE"},
                                                         {fsStrikeOut, "STRIKE"}};
    for (const auto& [style, name] : names) {
      if (!(f.style & style)) continue;
      if (!weight.empty()) weight += ", ";
      weight += name;
    }
    if (weight.empty()) weight = "NORMAL";
    return "<FONT size=" + std::to_string(FontSize(f)) + " name=" + f.name +
           " color=" + std::to_string(f.color) + " weight=" + weight + ">";
  }

  void PushFont() {
    fonts_.push_back(FontTag());
    fontPushed_ = true;
  }

  // An empty stack gives an empty tag, which changes nothing.
  void PopFont() {
    std::string tag;
    if (!fonts_.empty()) {
      tag = std::move(fonts_.back());
      fonts_.pop_back();
    }
    ApplyFontTag(tag);
  }

  void ApplyFontTag(std::string_view tag) {
    // Seven characters are the bracket, FONT and blank in front plus the closing bracket, which
    // the substr below cuts off. The empty tag from PopFont ends here.
    if (tag.size() < 7) return;
    // Changes gather in a copy, so a field that raises leaves the canvas font as it was.
    FontState f = canvas_.Font();
    for (const Field& field : ReadFields(tag.substr(6, tag.size() - 7))) {
      const std::string name = Upper(field.name);
      if (name == "NAME" || name == "FAMILY") {
        f.name = field.value;
      } else if (name == "SIZE") {
        const int v = StrToInt(field.value);
        // A sign makes the size relative: at size 12, +2 gives 14 and -2 gives 10, while a plain 2
        // gives size 2.
        const bool relative =
            !field.value.empty() && (field.value[0] == '+' || field.value[0] == '-');
        SetFontSize(f, relative ? FontSize(f) + v : v);
      } else if (name == "COLOR") {
        f.color = HtmlColorValue(field.value);
      } else if (name == "WEIGHT") {
        f.style = Weight(field.value);
      } else {
        throw HtmlParserException("Unknown field in FONT: " + name);
      }
    }
    canvas_.SetFont(f);
  }

  // The styles named replace the current ones. The separator is exactly a comma and one blank:
  // BOLD, ITALIC gives both bits, while BOLD,ITALIC is one unknown word and raises, as an empty
  // value does.
  static TFontStyles Weight(const std::string& value) {
    const std::string u = Upper(value);
    TFontStyles style = 0;
    std::size_t start = 0;
    while (true) {
      const std::size_t comma = u.find(", ", start);
      const std::string word =
          u.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      if (word == "BOLD") {
        style |= fsBold;
      } else if (word == "ITALIC") {
        style |= fsItalic;
      } else if (word == "UNDERLINE") {
        style |= fsUnderline;
      } else if (word == "STRIKE") {
        style |= fsStrikeOut;
      } else if (word != "NORMAL") {
        throw HtmlParserException("Unknown field in FONT WEIGHT=" + value);
      }
      if (comma == std::string::npos) return style;
      start = comma + 2;
    }
  }

  void TextRun(std::string run) {
    // The brackets are replaced before the ampersand, so an escaped ampersand followed by lt;
    // comes out as the literal entity and not as a bracket.
    ReplaceAll(run, "&lt;", "<");
    ReplaceAll(run, "&gt;", ">");
    ReplaceAll(run, "&amp;", "&");
    ReplaceAll(run, "&quot;", "\"");
    const bool breakAfter = run.ends_with("\r\n");
    if (breakAfter) run.resize(run.size() - 2);
    if (!run.empty()) {
      const int w = canvas_.TextWidth(run);
      const int h = canvas_.TextHeight(run);
      // Each run is centred by itself, wherever the one before it ended: with bounds from 0 to 200
      // and a run 70 wide, x_ becomes 100 - 35 = 65.
      if (centre_) x_ = RectCenter(canvas_.Bounds()).x - w / 2;
      // A line break has already moved y down a line. A run lower than the line is
      // drawn at its foot, and the line keeps its top for the runs after it.
      int runY = y_;
      if (lineHeight_ == 0) {
        lineHeight_ = FontHeight();
      } else if (h < lineHeight_) {
        runY = y_ + lineHeight_ - h - 1;
      }
      if (draw_) canvas_.TextOut(x_, runY, run);
      x_ += w;
      // This is a canvas coordinate and not a width: a run 70 wide that starts at x 10 gives 80.
      extent_.x = std::max(extent_.x, x_);
      lineHeight_ = std::max(lineHeight_, h);
      extent_.y = std::max(extent_.y, lineHeight_);
    }
    if (breakAfter) LineBreak();
  }

  void Picture(const std::string& token) {
    std::string_view body = std::string_view(token).substr(5);
    if (body.starts_with("\r\n")) body.remove_prefix(2);
    if (body.ends_with('>')) body.remove_suffix(1);
    int w = 0, h = 0;
    std::string file;
    for (const Field& field : ReadFields(body)) {
      const std::string name = Upper(field.name);
      if (name == "WIDTH") {
        // This stands outside the try below, so a width or height that is no number ends the walk,
        // while a picture that cannot be loaded only gets the box. Fields with other names are
        // passed over.
        w = StrToInt(field.value);
      } else if (name == "HEIGHT") {
        h = StrToInt(field.value);
      } else if (name == "SRC") {
        std::string_view src = Trim(field.value);
        if (src.starts_with('"')) src.remove_prefix(1);
        if (src.ends_with('"')) src.remove_suffix(1);
        file = std::string(src);
      }
    }
    if (file.empty()) return;
    try {
      if (!DrawPicture(file, w, h)) MissingPicture(w, h);
    } catch (...) {
      MissingPicture(w, h);
    }
  }

  bool DrawPicture(const std::string& file, int w, int h) {
    const std::size_t dot = file.find_last_of('.');
    const std::size_t slash = file.find_last_of("/\\");
    // A dot before the last slash belongs to a folder: img.old/logo has no extension, while
    // img.old/logo.bmp gives .BMP.
    const std::string extension =
        dot == std::string::npos || (slash != std::string::npos && dot < slash)
            ? ""
            : Upper(file.substr(dot));
    std::unique_ptr<TGraphic> graphic = GraphicHook() ? GraphicHook()(extension) : nullptr;
    if (!graphic || !LoaderHook()) return false;
    // The file is read when measuring too, as a size left out of the tag comes from the picture.
    std::string stream;
    if (LoaderHook()(file, stream) != 0 || stream.empty()) return false;
    graphic->LoadFromStream(stream);
    const TPicture& picture = graphic->Picture();
    if (w == 0) w = picture.Width();
    if (h == 0) h = picture.Height();
    if (draw_) {
      if (picture.Width() == w && picture.Height() == h) {
        canvas_.DrawGraphic(x_, y_, &picture);
      } else {
        canvas_.StretchGraphic({x_, y_, x_ + w, y_ + h}, &picture);
      }
    }
    x_ += w;
    y_ += h;
    return true;
  }

  void MissingPicture(int w, int h) {
    if (!draw_) return;
    PenState pen;
    pen.color = 0x0000FF;
    canvas_.SetPen(pen);
    canvas_.SetBrush(BrushState{});
    const int W = w != 0 ? w : 40;
    const int H = h != 0 ? h : 40;
    canvas_.DrawRectangle(x_, y_, x_ + W, y_ + H);
    canvas_.DrawLine(x_, y_, x_ + W - 1, y_ + H - 1);
    canvas_.DrawLine(x_, y_ + H - 1, x_ + W - 1, y_);
  }

  TVuzCanvas& canvas_;
  int xOrigin_;
  int x_;
  int y_;
  int lineHeight_ = 0;
  bool draw_;
  bool centre_ = false;
  bool fontPushed_ = false;
  bool lastTagPushedFont_ = false;
  TPoint extent_;
  std::string_view rest_;
  std::vector<std::string> styles_;  // opening style tags, upper case, in order met
  std::vector<std::string> fonts_;   // saved fonts as FONT tags
};

}  // namespace

void SetGraphicForExtensionHook(GraphicForExtensionHook hook) { GraphicHook() = std::move(hook); }
void SetPictureLoaderHook(PictureLoaderHook hook) { LoaderHook() = std::move(hook); }

TPoint RenderHtmlText(TVuzCanvas& canvas, int x, int y, std::string_view text, bool draw) {
  return HtmlWalk(canvas, x, y, draw).Run(text);
}

TPoint MeasureHtmlText(TVuzCanvas& canvas, std::string_view text) {
  return RenderHtmlText(canvas, 0, 0, text, false);
}

TPoint DrawHtmlText(TVuzCanvas& canvas, int x, int y, std::string_view text) {
  return RenderHtmlText(canvas, x, y, text, true);
}

TPoint RenderHtmlTextOrPlain(TVuzCanvas& canvas, int x, int y, std::string_view text, bool draw) {
  // Declared outside the try, so its position and remaining text can be read after a failure. By
  // the time a handler runs, Run has put the caller's font back, and the remainder is measured and
  // drawn in that font.
  HtmlWalk walk(canvas, x, y, draw);
  try {
    return walk.Run(text);
  } catch (const HtmlParserException&) {
  } catch (const EConvertError&) {
  }
  TPoint extent = walk.Extent();
  const std::string_view rest = walk.Rest();
  if (rest.empty()) return extent;
  if (draw) canvas.TextOut(walk.X(), walk.Y(), rest);
  extent.x = std::max(extent.x, walk.X() + canvas.TextWidth(rest));
  extent.y = std::max(extent.y, canvas.TextHeight(rest));
  return extent;
}

void TVuzCanvas::TextOutHtml(int x, int y, std::string_view text, bool isHtml) {
  if (isHtml) {
    RenderHtmlTextOrPlain(*this, x, y, text, true);
  } else {
    TextOut(x, y, text);
  }
}

TColor HtmlColorValue(std::string_view value) {
  const std::string_view v = Trim(value);
  const std::string u = Upper(v);
  static constexpr std::pair<std::string_view, TColor> kNames[] = {
      {"BLACK", 0x000000}, {"RED", 0x0000FF},   {"BLUE", 0xFF0000}, {"YELLOW", 0x00FFFF},
      {"WHITE", 0xFFFFFF}, {"GREEN", 0x008000}, {"LIME", 0x00FF00}};
  for (const auto& [name, color] : kNames) {
    if (u == name) return color;
  }
  if (u.size() == 7 && u[0] == '#' && std::all_of(u.begin() + 1, u.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
      })) {
    // TColor holds red in its low byte, as the table above shows, so the digits cannot serve as
    // they stand: #FF8000 is split into red 255, green 128 and blue 0.
    const int rgb = StrToInt("$" + u.substr(1));
    return RGBColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
  if (const std::optional<TColor> named = IdentToColor(v)) return *named;
  return StrToInt(v);
}

}  // namespace tarv::chart
