/*
 * Lays out a small set of HTML tags line by line on a canvas and tells what lies under a point.
 * Run prepares the markup, then handles each line twice: a measuring pass takes markup off the
 * front of the text and finds the line's width and height, and a second pass replays that markup
 * to draw it or test the point. Each pass has its own font and tag state, while brush_, align_ and
 * indent_ are shared between them. DrawHtmlCellText sets up one renderer per call and puts the
 * canvas back if anything throws.
 */
#include "grid/core/html_render.h"

#include <algorithm>
#include <climits>
#include <exception>

#include "grid/core/html_text.h"

namespace tarv::grid {
namespace {

// Geometry sums saturate instead of overflowing; the limit leaves room for the small
// offsets added to a coordinate in int.
constexpr long long kHtmlCoordLimit = INT_MAX / 2;

int HtmlSat(long long v) { return static_cast<int>(std::clamp(v, -kHtmlCoordLimit, kHtmlCoordLimit)); }

// Changes ASCII letters only and keeps the length, so an offset found in the result also fits the
// original.
std::string HtmlUpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

// The platform's integer reading as the renderer uses it: an optional sign and the
// leading digits; false when there is no digit.
bool HtmlLeadingInt(std::string_view s, int& value) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  // On failure value is left as it was, so a caller can preset a default and ignore the result.
  if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
  long long v = 0;
  // Clamped at each digit, so a long run of digits ends at the limit instead of overflowing the
  // product.
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = std::min(v * 10 + (s[i] - '0'), kHtmlCoordLimit);
  value = static_cast<int>(negative ? -v : v);
  return true;
}

// The first double-quoted value after position `from`.
std::string HtmlQuotedAfter(std::string_view tag, std::size_t from) {
  // Accepts npos, so that a caller can pass the result of a find directly.
  if (from == std::string_view::npos) return {};
  const std::size_t open = tag.find('"', from);
  if (open == std::string_view::npos) return {};
  const std::size_t close = tag.find('"', open + 1);
  if (close == std::string_view::npos) return {};
  return std::string(tag.substr(open + 1, close - open - 1));
}

// A colour value of a tag: hexadecimal after "#", else a colour name.
TColor HtmlTagColor(std::string_view value) {
  return !value.empty() && value[0] == '#' ? HtmlColorFromHex(value) : HtmlColorFromName(value);
}

// What a pass carries from line to line. Each pass keeps its own, so that the
// drawing pass of a line starts where the measuring pass of the line started.
struct HtmlPassState {
  TFont font;
  int orientation = 0;
  bool inAnchor = false;
  std::string href;
  int anchorCount = 0;
  // Depth of nested lists; it sets the shape of the bullet and the indent of the text behind it.
  int listLevel = 0;
  int imageCount = 0;
  bool hidden = false;
  bool shadow = false;
  bool errorLine = false;
  bool sub = false;
  bool sup = false;
  // Set while a paragraph with a BGCOLOR is open, so that its following lines are filled too.
  bool paragraphBand = false;
  TColor paragraphColor = clNone;
  TColor paragraphSavedBrush = clNone;
  TColor fontSavedBrush = clNone;
  TColor highlightSavedFont = clNone;
  TColor highlightSavedBrush = clNone;
};

// Filled by the measuring pass and copied into the second one, which needs the final height of the
// line before it places the first run.
struct HtmlLineMetrics {
  int height = 0;
  int subReserve = 0;
  int supReserve = 0;
  // How far text and controls are raised from the line's bottom to line up with an image aligned
  // TOP or MIDDLE.
  int shift = 0;
};

// Objects of a line (images and controls) as the layout needs them.
struct HtmlObjectSize {
  int width = 0;
  int height = 0;
};

enum class HtmlLineMode { Measure, HitTest, Draw };

// Options are set as public fields before Run and results are read from such fields after it. Run
// builds on the values in xSize and ySize and does not reset align_ or indent_, so one object
// serves one text.
class HtmlRenderer {
 public:
  HtmlRenderer(THtmlCanvas& canvas, TRect rect, const THtmlImageList* images, int hitX, int hitY)
      : canvas_(canvas), measurer_(canvas.Measurer()), rect_(rect), images_(images), hitX_(hitX), hitY_(hitY) {}

  int shadowDistance = 1;
  bool hitTestOnly = false;
  bool measureOnly = false;
  bool blinkVisible = true;
  bool wrapWords = true;
  bool controlPressed = false;
  TColor anchorColor = clBlue;
  TColor shadowColor = clGray;
  THtmlPictureCacheBase* cache = nullptr;
  THtmlPictureContainerBase* container = nullptr;

  std::string hitAnchor;
  bool hitAnchorSet = false;
  TRect controlRect;
  THtmlControlTag control;

  int xSize = 0;
  int ySize = 0;

  bool Run(std::string_view text);

 private:
  struct LineResult {
    // The markup taken by this line, tags included; the second pass works on a copy of it.
    std::string consumed;
    int width = 0;
    // Set without word wrap when a run did not fit: the text after it is thrown away and Run
    // stops.
    bool dropRest = false;
    bool anchorHit = false;
    bool controlHit = false;
    std::string anchor;  // href or "ctrl" under the point
    bool anchorSet = false;
  };

  // One letter with a descender and one with an ascender give the line height of the font.
  int GhHeight(const TFont& font) { return measurer_.TextExtent(font, "gh").Height; }
  // Sizes are meant for 96 pixels per inch: 16 becomes 24 on a canvas with 144.
  int Scaled(int v) const { return HtmlSat(static_cast<long long>(v) * canvas_.PixelsPerInch / 96); }

  void LayoutHtmlLine(HtmlPassState& st, std::string& text, const TRect& line, HtmlLineMode mode,
                      HtmlLineMetrics& m, LineResult& out);
  void DrawRun(const HtmlPassState& st, const THtmlPrefixText& vis, int left, const TRect& line,
               const HtmlLineMetrics& m, int runWidth);
  THtmlPictureBase* FindPicture(const std::string& source);
  bool ResolveImage(const std::string& source, int w, int h, HtmlObjectSize& size, int& kind,
                    THtmlPictureBase*& picture);

  THtmlCanvas& canvas_;
  THtmlMeasurer& measurer_;
  TRect rect_;
  const THtmlImageList* images_;
  int hitX_;
  int hitY_;
  TFont base_;
  // The canvas brush colour on entry, used where something has to look like the background.
  TColor entryBrush_ = clNone;
  TColor brush_ = clNone;
  int align_ = 0;  // 0 left, 1 right, 2 centre
  int indent_ = 0;
};

// The bottom of a run depends on the room kept for subscript and superscript. If a 16-pixel text
// reserves 4 for each, the line is 24 high; in a line from 0 to 24, normal text ends at 20,
// superscript at 16 and subscript at 24.
void HtmlRenderer::DrawRun(const HtmlPassState& st, const THtmlPrefixText& vis, int left, const TRect& line,
                           const HtmlLineMetrics& m, int runWidth) {
  const int b = HtmlSat(static_cast<long long>(line.Bottom) - m.subReserve);
  long long bottom = b;
  if (st.sup) bottom -= m.supReserve;
  if (st.sub) bottom += m.subReserve;
  bottom -= m.shift;
  THtmlTextRun run;
  run.Text = vis.Text;
  run.UnderlineAt = vis.UnderlineAt;
  run.Font = st.font;
  run.Orientation = st.orientation;
  run.Background = brush_;
  run.Rect = {left, line.Top, line.Right, HtmlSat(bottom)};
  run.Ellipsis = !wrapWords;
  // Drawn first, so that the run itself lies over its shadow.
  if (st.shadow) {
    THtmlTextRun shadow = run;
    shadow.Font.Color = shadowColor;
    shadow.Background = clNone;
    shadow.Rect = {HtmlSat(static_cast<long long>(left) + shadowDistance), HtmlSat(static_cast<long long>(line.Top) + shadowDistance),
                   HtmlSat(static_cast<long long>(line.Right) + shadowDistance), HtmlSat(bottom + shadowDistance)};
    canvas_.DrawTextRun(shadow);
  }
  canvas_.DrawTextRun(run);
  if (st.errorLine) {
    // A red wave under the run, 2 pixels a step.
    const int right = HtmlSat(static_cast<long long>(left) + runWidth);
    // The start is rounded down to an even x and the phase follows from x itself, so the waves of
    // neighbouring runs join: at x = 14 a wave starts at b - 1, at x = 16 at b + 1.
    int x = left & ~1;
    int y = x % 4 != 0 ? b - 1 : b + 1;
    while (x < right) {
      const int ny = y == b + 1 ? b - 1 : b + 1;
      canvas_.DrawLine(x, y, x + 2, ny, RGBColor(255, 0, 0));
      x += 2;
      y = ny;
    }
  }
}

THtmlPictureBase* HtmlRenderer::FindPicture(const std::string& source) {
  THtmlPictureBase* p = nullptr;
  // A source without a colon is a name in the container, looked up in upper case; one with "://"
  // goes through the cache. Any other form, such as a path with a drive letter, finds nothing.
  if (source.find(':') == std::string::npos) {
    if (container != nullptr) p = container->FindPicture(HtmlUpperAscii(source));
  } else if (source.find("://") != std::string::npos && cache != nullptr) {
    p = cache->FindPicture(source);
    if (p == nullptr) {
      // Loaded on first use and not asynchronously, because the pass that asks needs the size at
      // once. An exception from the load travels up to LayoutHtmlLine, which leaves the tag out.
      THtmlPictureBase* added = cache->AddPicture();
      added->SetAsynchronous(false);
      added->LoadFromSource(source);
      p = cache->FindPicture(source);
    }
  }
  // A picture without content counts as not found and so takes no room.
  return p != nullptr && !p->Empty() ? p : nullptr;
}

// kind: 0 none, 1 image list, 2 small system icon, 3 large system icon, 4 picture.
bool HtmlRenderer::ResolveImage(const std::string& source, int w, int h, HtmlObjectSize& size, int& kind,
                                THtmlPictureBase*& picture) {
  kind = 0;
  picture = nullptr;
  const std::string prefix = HtmlUpperAscii(source.substr(0, 5));
  if (prefix.rfind("IDX:", 0) == 0) {
    int n = 0;
    // A missing list, a text without a number or an index outside the list means no image.
    if (images_ == nullptr || !HtmlLeadingInt(source.substr(4), n) || n < 0 || n >= images_->Count()) return false;
    const TGridSize s = images_->ImageSize();
    size = {Scaled(s.Width), Scaled(s.Height)};
    kind = 1;
    return true;
  }
  if (prefix == "SSYS:" || prefix == "LSYS:") {
    const bool large = prefix[0] == 'L';
    const std::string path = source.substr(5);
    int index = 0;
    TGridSize s;
    // An index into the platform's system image list has no counterpart here.
    if (HtmlLeadingInt(path, index) || !canvas_.SystemIconSize(path, large, s)) return false;
    size = {Scaled(s.Width), Scaled(s.Height)};
    kind = large ? 3 : 2;
    return true;
  }
  picture = FindPicture(source);
  if (picture == nullptr) return false;
  // Both sides must be given to replace the picture's size; one alone is ignored. Given sizes are
  // taken as they are, while the picture's own size is scaled.
  if (w >= 1 && h >= 1) {
    size = {w, h};
  } else {
    size = {Scaled(picture->ScreenWidth()), Scaled(picture->ScreenHeight())};
  }
  kind = 4;
  return true;
}

// Takes markup from the front of text until the line is full, a tag ends it or the text runs out.
// The measuring pass alone decides where a full line breaks; the other modes walk through markup
// already cut to one line.
void HtmlRenderer::LayoutHtmlLine(HtmlPassState& st, std::string& text, const TRect& line, HtmlLineMode mode,
                                  HtmlLineMetrics& m, LineResult& out) {
  const bool drawing = mode == HtmlLineMode::Draw;
  const bool measuring = mode == HtmlLineMode::Measure;
  const bool hitTesting = mode == HtmlLineMode::HitTest;
  const long long lineWidth = static_cast<long long>(line.Right) - line.Left;
  int x = 0;
  // Width of a blank at the end of the line. It is taken off the reported width, so that
  // right-aligned and centred text lines up by its last letter.
  int blankWidth = 0;
  bool bulletPlaced = false;
  std::string placed;  // visible text of the line so far
  bool lineEnded = false;
  // Fills the band for the lines after the one with the opening tag, before their text is drawn
  // over it.
  if (drawing && st.paragraphBand) canvas_.FillRect({rect_.Left, line.Top, rect_.Right, line.Bottom}, st.paragraphColor);

  // Moves markup from text to out.consumed. What is removed from text in another way never reaches
  // the second pass.
  auto consume = [&](std::size_t n) {
    n = std::min(n, text.size());
    out.consumed.append(text, 0, n);
    text.erase(0, n);
  };

  while (!text.empty() && !lineEnded) {
    if (text[0] != '<') {
      // A text run: up to the next tag, or with word wrap up to and with a blank.
      const std::size_t lt = text.find('<');
      std::size_t end = lt == std::string::npos ? text.size() : lt;
      if (wrapWords) {
        // For "Hello world" the first run is "Hello " with its blank, so the next run starts with
        // the next word.
        const std::size_t blank = text.find(' ');
        if (blank != std::string::npos && blank < end) end = blank + 1;
      }
      // Widths come from the visible text, but consume(end) counts the raw markup, because
      // entities and prefix marks make the two lengths differ.
      const THtmlPrefixText vis = ResolveHtmlPrefix(DecodeHtmlRunEntities(std::string_view(text).substr(0, end)));
      const TGridSize extent = measurer_.TextExtent(st.font, vis.Text);
      m.height = std::max(m.height, extent.Height);
      // A quarter of the run's height is kept free for the offset: 16 gives 4.
      if (st.sub) m.subReserve = std::max(m.subReserve, extent.Height / 4);
      if (st.sup) m.supReserve = std::max(m.supReserve, extent.Height / 4);
      // Hidden text takes no width, but it is still consumed so that the second pass walks the
      // same markup.
      if (st.hidden) {
        consume(end);
        continue;
      }
      const int start = x;
      const int runWidth = extent.Width;
      if (drawing) DrawRun(st, vis, HtmlSat(static_cast<long long>(line.Left) + x), line, m, runWidth);
      x = HtmlSat(static_cast<long long>(x) + runWidth);
      if (hitTesting && st.inAnchor) {
        const long long rel = static_cast<long long>(hitX_) - line.Left;
        // Decides by x and the top of the line; Run then compares hitY_ with the baseline, which
        // it knows once the line is measured.
        if (rel >= start && rel <= x) {
          out.anchorHit = true;
          if (line.Top < hitY_) {
            out.anchor = st.href;
            out.anchorSet = true;
          }
        }
      }
      if (measuring) {
        // A run as wide as the whole line would not fit on the next one either, so it is placed
        // here. In a line of 100, a run of 30 fits from x = 60 but not from x = 80.
        const bool fits = x < lineWidth || runWidth >= lineWidth;
        // A break comes only after a blank, so a word that changes its font in the middle stays on
        // one line.
        const bool breakable = !placed.empty() && placed.back() == ' ';
        if (!fits && wrapWords && breakable) {
          x = start;
          break;  // the run starts the next line
        }
        // Without wrapping, a run that passes the edge behind other text is still placed, with
        // Ellipsis set when it is drawn, and it is the last one.
        if (!fits && !wrapWords && !placed.empty()) out.dropRest = true;
      }
      consume(end);
      placed += vis.Text;
      // Only the last run counts; an image or control behind it sets this back to 0.
      blankWidth = !vis.Text.empty() && vis.Text.back() == ' ' ? measurer_.TextExtent(st.font, " ").Width : 0;
      if (out.dropRest) {
        // Cleared without consuming, so the second pass does not see the dropped text.
        text.clear();
        break;
      }
      continue;
    }

    if (text.size() < 3) {  // a lone "<"
      consume(text.size());
      break;
    }
    const std::size_t close = text.find('>');
    // A tag that is never closed swallows the rest of the text.
    const std::size_t tagEnd = close == std::string::npos ? text.size() : close + 1;
    // The upper-case copy is for matching tags and attributes; anchor addresses and control values
    // are read from the original, because their case matters.
    const std::string original = text.substr(0, tagEnd);
    const std::string tag = HtmlUpperAscii(original);
    const char c1 = tag[1];
    const char c2 = tag.size() > 2 ? tag[2] : '\0';
    // Set to false to leave the tag in text: the line ends and the next one starts with this tag.
    bool take = true;
    try {
      if (c1 == '/') {
        const char c3 = tag.size() > 3 ? tag[3] : '\0';
        if (text.size() > 3) {
          switch (c2) {
            case 'A':
              st.inAnchor = false;
              if (!measuring) {
                st.font.Style &= static_cast<TFontStyles>(~fsUnderline);
                st.font.Color = base_.Color;
              }
              break;
            case 'B':
              // Only the bare tag ends bold; a longer one, such as the end of BLINK, restores the
              // colour.
              if (c3 == '>') st.font.Style &= static_cast<TFontStyles>(~fsBold);
              else st.font.Color = base_.Color;
              break;
            case 'E': st.errorLine = false; break;
            case 'F':
              // Goes back to the canvas font, not to the values of an enclosing tag.
              st.font.Name = base_.Name;
              st.font.Size = base_.Size;
              // brush_ is shared by both passes and the measuring pass of a line runs first.
              // Changing it there would colour the line before the second pass has reached the
              // tag.
              if (!measuring) {
                st.font.Color = base_.Color;
                brush_ = st.fontSavedBrush;
              }
              break;
            case 'H':
              if (!measuring) {
                st.font.Color = st.highlightSavedFont;
                brush_ = st.highlightSavedBrush;
              }
              break;
            case 'I': st.font.Style &= static_cast<TFontStyles>(~fsItalic); break;
            case 'L': lineEnded = true; break;
            case 'P':
              lineEnded = true;
              if (!measuring) {
                brush_ = st.paragraphSavedBrush;
                st.paragraphBand = false;
              }
              break;
            case 'R': st.orientation = 0; break;
            case 'S':
              // SUB and SUP share their second letter, so either closing tag ends both.
              if (c3 == 'U') st.sub = st.sup = false;
              else if (c3 == 'H') st.shadow = false;
              else st.font.Style &= static_cast<TFontStyles>(~fsStrikeOut);
              break;
            case 'U':
              // The end of a list takes back one list level; with no list open, the longer tag
              // ends underlining like the bare one.
              if (c3 == '>') st.font.Style &= static_cast<TFontStyles>(~fsUnderline);
              else if (st.listLevel > 0) --st.listLevel;
              else st.font.Style &= static_cast<TFontStyles>(~fsUnderline);
              break;
            case 'Z': st.hidden = false; break;
            default: break;
          }
        }
      } else {
        switch (c1) {
          case 'A':
            ++st.anchorCount;
            st.inAnchor = true;
            st.href = HtmlQuotedAfter(original, 0);
            if (!measuring) {
              st.font.Style |= fsUnderline;
              st.font.Color = anchorColor;
            }
            break;
          case 'B':
            if (c2 == '>') {
              st.font.Style |= fsBold;
            } else if (c2 == 'R') {
              lineEnded = true;
            } else if (c2 == 'L') {
              // In the dark phase of blinking the text takes the background's colour but keeps its
              // room, so the layout does not jump.
              if (!blinkVisible) st.font.Color = entryBrush_;
            } else if (c2 == 'O' && drawing) {
              if (tag.find("BACKGROUND") != std::string::npos) {
                int kind = 0;
                HtmlObjectSize size;
                THtmlPictureBase* picture = nullptr;
                // List images and system icons are not tiled, nor is a picture with a side of
                // zero.
                if (ResolveImage(HtmlAttributeValue(original, "BACKGROUND"), 0, 0, size, kind, picture) && kind == 4 &&
                    size.width > 0 && size.height > 0) {
                  canvas_.TilePicture(*picture, rect_);
                }
              }
              if (tag.find("BGCOLOR") != std::string::npos) {
                const std::string v = HtmlAttributeValue(tag, "BGCOLOR");
                // A value with neither CL nor # is not taken as a colour, and nothing is filled.
                if (v.find("CL") != std::string::npos || v.find('#') != std::string::npos) {
                  brush_ = v.find("CL") != std::string::npos ? HtmlColorFromName(v) : HtmlColorFromHex(v);
                  canvas_.FillRect(rect_, brush_);
                }
              }
            }
            break;
          case 'C': {
            const THtmlControlTag ct = ParseHtmlControlTag(original);
            int w = 80;  // a control without a usable WIDTH
            int parsed = 0;
            if (HtmlLeadingInt(ct.Width, parsed)) w = std::max(parsed, 0);
            const int gh = GhHeight(st.font);
            // Types that follow the font get its height plus 6, such as 16 + 6 = 22. The types
            // below have fixed heights, and check boxes and radio buttons ignore WIDTH as well.
            int h = HtmlSat(static_cast<long long>(gh) + 6);
            if (ct.Type == "BUTTON") h = 24;
            if (ct.Type == "COMBO") h = 25;
            if (ct.Type == "CHECK" || ct.Type == "RADIO") w = h = 16;
            // Moves to the next line when it does not fit, unless it is as wide as a whole line or
            // comes first in this one. In those cases waiting would not help, and a tag that is
            // never taken would stop the layout from advancing.
            if (measuring && static_cast<long long>(x) + w > lineWidth && w < lineWidth && !out.consumed.empty()) {
              take = false;
              lineEnded = true;
              break;
            }
            const int cx = HtmlSat(static_cast<long long>(line.Left) + x);
            const int bottom = HtmlSat(static_cast<long long>(line.Bottom) - m.shift);
            // Only chooses how the control is drawn; what the caller is told comes from the hit
            // test below.
            const bool hot = hitX_ > cx - 2 && hitX_ < HtmlSat(static_cast<long long>(cx) + w - 2) &&
                             hitY_ > HtmlSat(static_cast<long long>(bottom) - h - 2) && hitY_ < bottom - 2;
            if (drawing) {
              // In the drawing pass this is already the height of the whole line, so the frames of
              // edit fields and combo boxes grow with a taller neighbour.
              const int lh = m.height;
              const TColor grey = RGBColor(128, 128, 128);
              const int right = HtmlSat(static_cast<long long>(cx) + w);
              auto caption = [&](const TRect& r, bool center) {
                THtmlTextRun run;
                run.Text = ct.Value;
                run.Font = st.font;
                run.Rect = r;
                run.Ellipsis = !center;
                run.Center = center;
                canvas_.DrawTextRun(run);
              };
              if (ct.Type == "EDIT" || ct.Type == "COMBO") {
                canvas_.FrameRect({cx, HtmlSat(static_cast<long long>(bottom) - lh + 3), right, HtmlSat(static_cast<long long>(bottom) + 1)}, grey);
                if (ct.Type == "EDIT") {
                  caption({cx + 2, HtmlSat(static_cast<long long>(bottom) - lh + 4), right, bottom}, false);
                } else {
                  // The right side of the caption is cut by 17 pixels for the drop button at the
                  // edge.
                  caption({cx + 2, HtmlSat(static_cast<long long>(bottom) - lh + 6), right - 17, bottom}, false);
                  canvas_.DrawThemedPart("combobox", 1, hot ? 2 : 1,
                                         {right - 19, HtmlSat(static_cast<long long>(bottom) - lh + 6), right - 3, bottom - 2});
                }
              } else if (ct.Type == "CHECK") {
                const bool checked = HtmlUpperAscii(ct.Value) == "TRUE";
                canvas_.DrawThemedPart("button", 3, checked ? 5 : 1, {cx + 2, bottom - 15, cx + 15, bottom});
              } else if (ct.Type == "RADIO") {
                const bool checked = HtmlUpperAscii(ct.Value) == "TRUE";
                // Pressed counts only with the point over the button, then comes hot, then normal.
                // A checked one adds 4, so hot and checked gives 6.
                const int state = controlPressed && hot ? 3 : hot ? 2 : 1;
                canvas_.DrawThemedPart("button", 2, checked ? state + 4 : state, {cx + 2, bottom - 14, cx + 14, bottom});
              } else if (ct.Type == "BUTTON") {
                const TRect face{cx + 2, bottom - 20, right - 2, bottom};
                canvas_.DrawThemedPart("button", 1, controlPressed ? 3 : hot ? 2 : 1, face);
                caption({face.Left + 2, face.Top + 2, face.Right - 2, face.Bottom - 2}, true);
              }
            }
            if (hitTesting) {
              const long long rel = static_cast<long long>(hitX_) - line.Left;
              // Points on the edges do not count. The rectangle and the values of the tag are kept
              // for the caller, and "ctrl" stands in the place of an anchor address.
              if (rel > x && rel < static_cast<long long>(x) + w && hitY_ > line.Top &&
                  hitY_ < static_cast<long long>(line.Top) + h) {
                out.controlHit = true;
                out.anchor = "ctrl";
                out.anchorSet = true;
                controlRect = {cx, line.Top, HtmlSat(static_cast<long long>(cx) + w), HtmlSat(static_cast<long long>(line.Top) + h)};
                control = ct;
              }
            }
            x = HtmlSat(static_cast<long long>(x) + w);
            // A blank before the control no longer ends the line, so its width must count again.
            blankWidth = 0;
            m.height = std::max(m.height, h);
            break;
          }
          case 'E':
            if (!measuring) st.errorLine = true;
            break;
          case 'F': {
            if (tag.find("FACE") != std::string::npos) st.font.Name = HtmlAttributeValue(tag, "FACE");
            // The blank in " COLOR" keeps BGCOLOR from matching. The text colour belongs to the
            // pass's own font, so setting it while measuring does not disturb the second pass.
            if (tag.find(" COLOR") != std::string::npos) st.font.Color = HtmlTagColor(HtmlAttributeValue(tag, " COLOR"));
            if (!measuring && tag.find("BGCOLOR") != std::string::npos) {
              st.fontSavedBrush = brush_;
              brush_ = HtmlTagColor(HtmlAttributeValue(tag, "BGCOLOR"));
            }
            int size = 0;
            if (tag.find("SIZE") != std::string::npos && HtmlLeadingInt(HtmlAttributeValue(tag, "SIZE"), size)) {
              st.font.Size = HtmlFontSizePoints(size);
            }
            break;
          }
          case 'H':
            if (c2 == 'I') {
              if (!measuring) {
                // Saved because the colours before the highlight may come from another tag and not
                // from the canvas.
                st.highlightSavedFont = st.font.Color;
                st.highlightSavedBrush = brush_;
                brush_ = clHighlight;
                st.font.Color = clHighlightText;
              }
            } else if (c2 == 'R') {
              lineEnded = true;
              // Bottom is the measured one here, so the rule lies one pixel below the line,
              // however tall its content is.
              if (drawing) canvas_.DrawLine(line.Left, line.Bottom + 1, line.Right, line.Bottom + 1, clBlack);
            }
            break;
          case 'I':
            if (c2 == '>') {
              st.font.Style |= fsItalic;
            } else if (c2 == 'N') {
              int n = 0;
              // Moves to the right only: with X="50" a line that has reached 30 goes on at 50, but
              // one at 60 stays there.
              if (HtmlLeadingInt(HtmlQuotedAfter(tag, tag.find('X')), n) && n > x) x = n;
            } else if (c2 == 'M') {
              ++st.imageCount;
              int w = 0;
              int h = 0;
              // A missing or unreadable size leaves 0, which ResolveImage takes as not given.
              HtmlLeadingInt(HtmlAttributeValue(tag, "WIDTH"), w);
              HtmlLeadingInt(HtmlAttributeValue(tag, "HEIGHT"), h);
              // Paths and addresses keep their case (file names are case-sensitive here).
              const std::string source = HtmlAttributeValue(original, "SRC");
              HtmlObjectSize size;
              int kind = 0;
              THtmlPictureBase* picture = nullptr;
              if (!ResolveImage(source, w, h, size, kind, picture)) break;  // skipped: takes no room
              const int ix = HtmlSat(static_cast<long long>(line.Left) + x);
              const bool over = hitX_ > ix && hitX_ < HtmlSat(static_cast<long long>(ix) + size.width) && hitY_ > line.Top &&
                                hitY_ < HtmlSat(static_cast<long long>(line.Top) + size.height);
              const std::string alt = HtmlAttributeValue(original, "ALT");
              if (over && !alt.empty()) {
                HtmlObjectSize altSize;
                int altKind = 0;
                THtmlPictureBase* altPicture = nullptr;
                if (ResolveImage(alt, w, h, altSize, altKind, altPicture)) {
                  size = altSize;
                  kind = altKind;
                  picture = altPicture;
                }
              }
              // Follows the rule for controls: the image wraps only if it can fit on a line of its
              // own and something comes before it here.
              if (measuring && static_cast<long long>(x) + size.width > lineWidth && size.width < lineWidth &&
                  !out.consumed.empty()) {
                take = false;
                lineEnded = true;
                --st.imageCount;
                break;
              }
              if (drawing) {
                if (kind == 1) {
                  int n = 0;
                  HtmlLeadingInt(source.substr(4), n);
                  canvas_.DrawListImage(*images_, n, ix, line.Top);
                } else if (kind == 2 || kind == 3) {
                  canvas_.DrawSystemIcon(std::string_view(source).substr(5), kind == 3, ix, line.Top);
                } else if (w >= 1 && h >= 1) {
                  canvas_.DrawPicture(*picture, {ix, line.Top, HtmlSat(static_cast<long long>(ix) + w), HtmlSat(static_cast<long long>(line.Top) + h)}, true);
                } else {
                  // One frame of an animation may cover just a part of the picture's screen, so
                  // the whole area is cleared before the frame is drawn at its own offset.
                  if (picture->FrameCount() > 1) {
                    canvas_.FillRect({ix, line.Top, HtmlSat(static_cast<long long>(ix) + Scaled(picture->ScreenWidth())),
                                      HtmlSat(static_cast<long long>(line.Top) + Scaled(picture->ScreenHeight()))},
                                     entryBrush_);
                  }
                  const int px = HtmlSat(static_cast<long long>(ix) + Scaled(picture->FrameLeft()));
                  const int py = HtmlSat(static_cast<long long>(line.Top) + Scaled(picture->FrameTop()));
                  canvas_.DrawPicture(*picture, {px, py, px, py}, false);
                }
              }
              // An image reports a hit only inside an anchor. It sets controlHit and not
              // anchorHit, because its height is tested right here and the baseline test in Run is
              // meant for text.
              if (hitTesting && st.inAnchor) {
                const long long rel = static_cast<long long>(hitX_) - line.Left;
                if (rel > x && rel < static_cast<long long>(x) + size.width && hitY_ > line.Top &&
                    hitY_ < static_cast<long long>(line.Top) + size.height) {
                  out.controlHit = true;
                  out.anchor = st.href;
                  out.anchorSet = true;
                }
              }
              x = HtmlSat(static_cast<long long>(x) + size.width);
              blankWidth = 0;
              m.height = std::max(m.height, size.height);
              if (measuring && tag.find("ALIGN") != std::string::npos) {
                const int gh = GhHeight(st.font);
                // Raises the text beside the image: with a line height of 48 and text of 16, TOP
                // gives 32 and MIDDLE gives 16. It is set while measuring and reaches the second
                // pass in m.
                if (tag.find("\"TOP") != std::string::npos) m.shift = m.height - gh;
                else if (tag.find("\"MIDDLE") != std::string::npos) m.shift = (m.height - gh) / 2;
              }
            }
            break;
          case 'L': {
            // A second item starts a new line even if the first one was not closed.
            if (measuring && bulletPlaced) {
              take = false;
              lineEnded = true;
              break;
            }
            bulletPlaced = true;
            const int level = st.listLevel;
            // Each level steps 12 pixels: at level 2 and x = 0 the bullet stands at 12 and the
            // text at 24.
            const int bulletX = HtmlSat(static_cast<long long>(x) + 12LL * (level - 1));
            if (drawing) {
              THtmlPrefixText bullet;
              bullet.Text = level % 2 != 0 ? "\u2022" : "o";
              DrawRun(st, bullet, HtmlSat(static_cast<long long>(line.Left) + std::max(bulletX, 0)), line, m, 0);
            }
            x = HtmlSat(static_cast<long long>(x) + 12LL * level);
            blankWidth = 0;
            break;
          }
          case 'P': {
            // The measuring pass sets the alignment in time for Run to place this same line, and
            // it holds for later lines until another tag changes it.
            if (tag.find("ALIGN") != std::string::npos) {
              const std::string v = HtmlAttributeValue(tag, "ALIGN");
              if (v.find("RIGHT") != std::string::npos) align_ = 1;
              else if (v.find("LEFT") != std::string::npos) align_ = 0;
              else if (v.find("CENTER") != std::string::npos) align_ = 2;
            }
            int indent = 0;
            if (tag.find("INDENT") != std::string::npos && HtmlLeadingInt(HtmlAttributeValue(tag, "INDENT"), indent)) {
              indent_ = indent;
            }
            if (!measuring && tag.find("BGCOLOR") != std::string::npos) {
              st.paragraphSavedBrush = brush_;
              st.paragraphColor = HtmlTagColor(HtmlAttributeValue(tag, "BGCOLOR"));
              st.paragraphBand = true;
              brush_ = st.paragraphColor;
              // The fill at the start of the line ran before this tag was read, so the first line
              // of the band is filled here.
              if (drawing) canvas_.FillRect({rect_.Left, line.Top, rect_.Right, line.Bottom}, st.paragraphColor);
            }
            break;
          }
          case 'R': {
            int angle = 0;
            // Stored times ten, so an angle of 45 becomes 450; without a number the orientation
            // stays as it is.
            if (HtmlLeadingInt(HtmlQuotedAfter(tag, tag.find('A')), angle)) st.orientation = HtmlSat(angle * 10LL);
            break;
          }
          case 'S':
            if (c2 == '>') st.font.Style |= fsStrikeOut;
            else if (c2 == 'H') st.shadow = true;
            else if (tag.rfind("<SUB>", 0) == 0) st.sub = true;
            else if (tag.rfind("<SUP>", 0) == 0) st.sup = true;
            break;
          case 'U':
            if (c2 == '>') {
              st.font.Style |= fsUnderline;
            } else {
              // Any longer U tag opens a list level and ends the line, so that the items start
              // below the text before it.
              ++st.listLevel;
              lineEnded = true;
            }
            break;
          case 'Z': st.hidden = true; break;
          default: break;
        }
      }
    } catch (const std::exception&) {
      // A part that cannot be laid out (a picture that fails to load) is left out.
      take = true;
    }
    // An exception leads here with take set, so a failing tag is removed and not tried again on
    // the next line.
    if (take) consume(tagEnd);
  }
  out.width = std::max(HtmlSat(static_cast<long long>(x) - blankWidth), 0);
}

bool HtmlRenderer::Run(std::string_view source) {
  base_ = canvas_.Font;
  entryBrush_ = canvas_.BrushColor;
  brush_ = clNone;
  std::string text = PrepareHtmlText(source);
  HtmlPassState measureState;
  measureState.font = base_;
  HtmlPassState drawState = measureState;
  long long top = rect_.Top;
  bool result = false;
  while (!text.empty()) {
    // The font in force at the start of the line gives its least height, so a line that holds
    // nothing but a break still takes room.
    const int gh = GhHeight(measureState.font);
    HtmlLineMetrics m{gh, 0, 0, 0};
    // Subscript and superscript end with the line, in the second pass too.
    measureState.sub = measureState.sup = false;
    // Bottom is a first guess from the font; the second pass gets the measured one.
    const TRect lineRect{HtmlSat(static_cast<long long>(rect_.Left) + 1), HtmlSat(top), rect_.Right, HtmlSat(top + gh)};
    LineResult measured;
    const std::size_t before = text.size();
    LayoutHtmlLine(measureState, text, lineRect, HtmlLineMode::Measure, m, measured);
    if (text.size() == before && measured.consumed.empty()) text.erase(0, 1);  // never stall
    xSize = std::max(xSize, measured.width);

    TRect drawRect = lineRect;
    // With Left 1, Right 101 and a width of 40, right alignment starts at 61 and centring at 31. A
    // line wider than its room is not moved by the alignment.
    if (align_ == 1 && static_cast<long long>(drawRect.Right) - measured.width > drawRect.Left) {
      drawRect.Left = HtmlSat(static_cast<long long>(drawRect.Right) - measured.width);
    } else if (align_ == 2) {
      const long long d = (static_cast<long long>(drawRect.Right) - drawRect.Left - measured.width) / 2;
      if (d > 0) drawRect.Left = HtmlSat(drawRect.Left + d);
    }
    drawRect.Left = HtmlSat(static_cast<long long>(drawRect.Left) + indent_);
    const long long lineHeight = static_cast<long long>(m.height) + m.subReserve + m.supReserve;
    drawRect.Bottom = HtmlSat(top + lineHeight);

    if (!measureOnly) {
      drawState.sub = drawState.sup = false;
      std::string markup = measured.consumed;
      // A copy, because the second pass may change its metrics while m is still needed for the
      // baseline below.
      HtmlLineMetrics dm = m;
      LineResult drawn;
      LayoutHtmlLine(drawState, markup, drawRect, hitTestOnly ? HtmlLineMode::HitTest : HtmlLineMode::Draw, dm, drawn);
      const long long baseline = static_cast<long long>(drawRect.Bottom) - m.shift;
      // For text the point must lie within one font height above the baseline; controls and images
      // have tested their own height already.
      const bool hit = (drawn.anchorHit && hitY_ > baseline - gh && hitY_ < baseline) || drawn.controlHit;
      // The anchor is reported with the first line that is hit, and only then.
      if (hit && !result && drawn.anchorSet) {
        hitAnchor = drawn.anchor;
        hitAnchorSet = true;
      }
      result = result || hit;
    }
    top += lineHeight;
    ySize = HtmlSat(static_cast<long long>(ySize) + lineHeight);
    if (measured.dropRest) break;
    // Stops when the next line would pass the bottom: in a room from 0 to 40 with lines of 16, two
    // are shown, as 32 + 16 is more than 40. The first line is drawn in any case, and pure
    // measuring goes on to report the full height.
    if (!measureOnly && top + gh > rect_.Bottom) break;
  }
  // Empty text is reported as one line high.
  if (ySize == 0) ySize = GhHeight(base_);
  canvas_.BrushColor = entryBrush_;
  canvas_.Font = base_;
  return result;
}

}  // namespace

// "&File" becomes "File" with UnderlineAt 0, and "A&&B" becomes "A&B" without setting it. With
// several marks the last one counts, and a single & at the end is dropped.
THtmlPrefixText ResolveHtmlPrefix(std::string_view run) {
  THtmlPrefixText out;
  out.Text.reserve(run.size());
  for (std::size_t i = 0; i < run.size(); ++i) {
    if (run[i] != '&') {
      out.Text.push_back(run[i]);
    } else if (i + 1 < run.size()) {
      if (run[i + 1] != '&') out.UnderlineAt = static_cast<int>(out.Text.size());
      out.Text.push_back(run[++i]);
    }
  }
  return out;
}

int HtmlFontSizePoints(int size) {
  static constexpr int kSizes[] = {8, 10, 12, 14, 16};
  // The sizes 1 to 5 are steps, so 3 gives 12; other numbers are taken as points and kept between
  // 1 and 200, so 0 gives 1.
  const int points = size >= 1 && size <= 5 ? kSizes[size - 1] : size;
  return std::clamp(points, 1, 200);
}

// Returns true when the point is on an anchor or a control. That takes the second pass, so
// MeasureOnly gives false. HitAnchor is written only on a hit and otherwise keeps the caller's
// text; the other outputs are cleared first and stay so if Run throws.
bool DrawHtmlCellText(THtmlCanvas& Canvas, std::string_view Text, TRect Rect, const THtmlImageList* Images,
                      int HitX, int HitY, int ShadowDistance, bool HitTestOnly, bool MeasureOnly,
                      bool BlinkVisible, bool WrapWords, bool ControlPressed, TColor AnchorColor,
                      TColor ShadowColor, std::string& HitAnchor, int& XSize, int& YSize, TRect& ControlRect,
                      std::string& ControlID, std::string& ControlValue, std::string& ControlType,
                      THtmlPictureCacheBase* PictureCache, THtmlPictureContainerBase* PictureContainer,
                      const void* /*WindowHandle*/) {
  ControlRect = {};
  ControlID.clear();
  ControlValue.clear();
  ControlType.clear();
  XSize = 0;
  YSize = 0;
  // Kept here as well, because Run restores the canvas only when it reaches its end.
  const TFont base = Canvas.Font;
  const TColor brush = Canvas.BrushColor;
  try {
    HtmlRenderer r(Canvas, Rect, Images, HitX, HitY);
    r.shadowDistance = ShadowDistance;
    r.hitTestOnly = HitTestOnly;
    r.measureOnly = MeasureOnly;
    r.blinkVisible = BlinkVisible;
    r.wrapWords = WrapWords;
    r.controlPressed = ControlPressed;
    r.anchorColor = AnchorColor;
    r.shadowColor = ShadowColor;
    r.cache = PictureCache;
    r.container = PictureContainer;
    const bool result = r.Run(Text);
    if (r.hitAnchorSet) HitAnchor = r.hitAnchor;
    ControlRect = r.controlRect;
    ControlID = r.control.ID;
    ControlValue = r.control.Value;
    ControlType = r.control.Type;
    XSize = r.xSize;
    YSize = r.ySize;
    return result;
  } catch (...) {
    // Painting must go on: what failed is simply not shown.
    Canvas.Font = base;
    Canvas.BrushColor = brush;
    return false;
  }
}

}  // namespace tarv::grid
