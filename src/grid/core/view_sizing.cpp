/*
 * Calculates sizes and positions for the grid: row heights, rotated text, stretched columns,
 * scroll bars and form size. Apart from the width cache these are free functions that work only on
 * their arguments, so the caller applies the results. Scroll positions run from 0 to 127, a scale
 * that ScrollPositionToCell and ProportionalThumb share. The cache keeps measured text widths per
 * font and calls its measuring function only for a text it has not yet seen in that font.
 */
#include "grid/core/view_sizing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "grid/core/grid_types.h"
#include "grid/core/text_routines.h"
#include "platform/rounding.h"

namespace tarv::grid {

int RowHeightForLines(int ghHeight, int lines, int extra, int minHeight, int maxHeight) {
  // A line takes the font height plus an eighth: height 16 gives 18, so three lines with 4 extra
  // make 58 before the limits apply.
  const int lineHeight = ghHeight + ghHeight / 8;
  return ClampToLimits(extra + lines * lineHeight, minHeight, maxHeight);
}

int MaxLinesOfTexts(const std::vector<std::string>& texts, bool multiLineCells) {
  if (!multiLineCells) return 1;
  // Starting at 1 gives an empty list one line as well.
  int lines = 1;
  for (const std::string& t : texts) lines = std::max(lines, CountLines(t, true));
  return lines;
}

// Takes the angle in degrees and the unrotated text size cx by cy. Only Left and Top become the
// drawing origin; Right and Bottom keep the two-pixel inset.
void RotatedTextOrigin(TRect& r, int angle, TAlignment hAlign, TVAlignment vAlign, int cx, int cy) {
  r = {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
  const int w = r.Width();
  const int h = r.Height();
  const long double t = angle * std::numbers::pi_v<long double> / 180;
  // Sine and cosine change sign between quadrants; the absolute value keeps the extents positive,
  // and each quadrant below adds or subtracts them as needed.
  const auto part = [](long double v) { return std::abs(static_cast<int>(std::trunc(v))); };
  const int dx = part(std::cos(t) * cx);
  const int sx = part(std::sin(t) * cx);
  const int sy = part(std::sin(t) * cy);
  const int cyy = part(std::cos(t) * cy);
  const int quadrant = angle <= 90 ? 1 : angle <= 180 ? 2 : angle <= 270 ? 3 : 4;
  int left = r.Left;
  int top = r.Top;
  // The height left beside the rotated text, halved for centring. At angle 0, sx and sy are 0, dx
  // is cx and cyy is cy, so right and bottom alignment start at Right - cx and Bottom - cy.
  const int freeH = h - sx - cyy;
  switch (quadrant) {
    case 1:
      left = hAlign == taLeftJustify ? r.Left : hAlign == taRightJustify ? r.Right - dx - sy : r.Left + (w - sy - dx) / 2;
      top = vAlign == vtaTop ? r.Top + sx : vAlign == vtaCenter ? r.Top + sx + freeH / 2 : r.Bottom - cyy;
      break;
    case 2:
      left = hAlign == taLeftJustify ? r.Left + dx : hAlign == taRightJustify ? r.Right - sy : r.Right - (w + sy - dx) / 2;
      top = vAlign == vtaTop ? r.Top + sx + cyy : vAlign == vtaCenter ? r.Top + sx + cyy + freeH / 2 : r.Bottom;
      break;
    case 3:
      left = hAlign == taLeftJustify ? r.Left + sy + dx : hAlign == taRightJustify ? r.Right : r.Right - (w - sy - dx) / 2;
      top = vAlign == vtaTop ? r.Top + cyy : vAlign == vtaCenter ? r.Top + cyy + freeH / 2 : r.Bottom - sx;
      break;
    default:
      left = hAlign == taLeftJustify ? r.Left + sy : hAlign == taRightJustify ? r.Right - dx : r.Left + (w + sy - dx) / 2;
      top = vAlign == vtaTop ? r.Top : vAlign == vtaCenter ? r.Top + freeH / 2 : r.Bottom - sx - cyy;
      break;
  }
  r.Left = left;
  r.Top = top;
}

int StretchColumnIndex(int col, int count) {
  // -1 stands for the last column.
  if (col == -1) col = count - 1;
  if (col >= count) throw EExtGridError("Stretch column index out of range");
  return col;
}

int StretchedWidth(const std::vector<int>& widths, int col, int clientWidth, int defaultWidth) {
  const int count = static_cast<int>(widths.size());
  col = StretchColumnIndex(col, count);
  // A single column takes the full client width; with several, one pixel is left free.
  if (count == 1) return clientWidth;
  long long others = 0;
  for (int i = 0; i < count; ++i)
    if (i != col) others += widths[static_cast<std::size_t>(i)];
  // Widths 80 and 100 in a client width of 300 stretch the last column to 300 - 80 - 1 = 219. When
  // the others already fill the width, the default applies.
  return others < clientWidth ? static_cast<int>(clientWidth - others - 1) : defaultWidth;
}

int ProportionalSize(int size, int newSize, int oldSize) {
  // Without a usable old size there is no ratio, so the size stays.
  if (oldSize <= 0) return size;
  return RoundToInt32Saturated(size * (static_cast<double>(newSize) / oldSize));
}

int GridMulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // The product is formed in 64 bits, since two int factors can exceed 32.
  const std::int64_t p = static_cast<std::int64_t>(a) * b;
  std::int64_t q = p / c;
  const std::int64_t rest = p % c;
  const std::int64_t twice = (rest < 0 ? -rest : rest) * 2;
  const std::int64_t divisor = c < 0 ? -static_cast<std::int64_t>(c) : c;
  // Division truncates toward zero, so a remainder of half the divisor or more moves the result
  // one step away from zero: 5 * 3 / 2 gives 8 and -5 * 3 / 2 gives -8.
  if (twice >= divisor) q += ((p < 0) != (c < 0)) ? -1 : 1;
  return static_cast<int>(q);
}

int ScrollPositionToCell(int position, int count, int visible, int fixed) {
  // With 100 cells, 10 visible and 1 fixed, position 0 gives cell 1 and position 127 gives cell
  // 90.
  return fixed + GridMulDiv(position, count - visible - fixed, 127);
}

std::string ScrollHintText(bool vertical, int cell) {
  return (vertical ? "Row : " : "Col : ") + std::to_string(cell);
}

TThumbInfo ProportionalThumb(int controlExtent, int fixedExtent, int totalExtent, int beforeExtent,
                             int currentPosition, bool vertical) {
  TThumbInfo info;
  if (totalExtent <= 0) return info;
  const double r = static_cast<double>(controlExtent - fixedExtent) / totalExtent;
  // Nearly everything is visible; returning here also keeps 1 - r below from reaching zero.
  if (r >= 0.9999) return info;
  info.changed = true;
  // Extents of 300 of 600 with nothing fixed give r = 0.5, Max 255 and Page 129. With 150 scrolled
  // away, Position is 150 / 300 * 128 = 64.
  info.Max = RoundToInt32Saturated((127 + r) / (1 - r));
  info.Page = info.Max - 126;
  // Fixed cells can bring r below the limit even when the control is as large as the content; the
  // test avoids dividing by zero then.
  if (controlExtent < totalExtent)
    info.Position = RoundToInt32Saturated(static_cast<double>(beforeExtent) / (totalExtent - controlExtent) * 128);
  else
    info.Position = vertical ? 127 : currentPosition;
  return info;
}

int IntegralGridHeight(int requested, int defaultRowHeight, bool allColumnsFit, int hScrollBarHeight) {
  if (defaultRowHeight <= 0) return requested;
  const int rest = requested % defaultRowHeight;
  // A height of 105 with rows of 20 becomes 99 here; below, with a scroll bar height of 17, it
  // becomes 102.
  if (!allColumnsFit) return requested - rest - 1;
  return requested + defaultRowHeight - rest - hScrollBarHeight - 1;
}

TFormFollow FollowFormSize(int gridWidth, int gridHeight, int formWidth, int formHeight, int rememberedWidth,
                           int rememberedHeight) {
  TFormFollow f;
  // The grid grows by as much as the form did: 400 wide, with the form going from 800 to 850,
  // gives 450.
  f.Width = gridWidth + formWidth - rememberedWidth;
  f.Height = gridHeight + formHeight - rememberedHeight;
  f.apply = f.Width > 0 && f.Height > 0;
  return f;
}

std::string ExpandFooterTemplate(std::string_view tmpl, int columns,
                                 const std::function<std::string(int)>& cellText) {
  std::string out;
  out.reserve(tmpl.size());
  std::size_t pos = 0;
  while (pos < tmpl.size()) {
    const std::size_t open = tmpl.find("<#", pos);
    if (open == std::string_view::npos) break;
    const std::size_t close = tmpl.find('>', open + 2);
    // An unclosed "<#" ends the search, and the rest of the template is copied as it stands.
    if (close == std::string_view::npos) break;
    out.append(tmpl.substr(pos, open - pos));
    const std::string_view number = tmpl.substr(open + 2, close - open - 2);
    // Nine digits always fit an int, so std::stoi cannot overflow.
    bool digits = !number.empty() && number.size() <= 9;
    for (const char ch : number) digits = digits && ch >= '0' && ch <= '9';
    if (digits) {
      const int col = std::stoi(std::string(number));
      // A column the grid does not have is dropped like a non-number: never read outside the cells.
      if (col < columns) out += cellText(col);
    }
    pos = close + 1;
  }
  out.append(tmpl.substr(std::min(pos, tmpl.size())));
  return out;
}

TTextWidthCache::Widths& TTextWidthCache::WidthsOf(const TFont& font) {
  // Rows of a column mostly share one font: try the last one first.
  if (last_ && last_->font == font) return last_->widths;
  for (auto& f : fonts_) {
    if (f->font == font) {
      last_ = f.get();
      return last_->widths;
    }
  }
  // Each entry has its own allocation, so last_ stays valid when fonts_ grows.
  fonts_.push_back(std::make_unique<PerFont>(PerFont{font, {}}));
  last_ = fonts_.back().get();
  return last_->widths;
}

int TTextWidthCache::Width(const TFont& font, std::string_view text) {
  Widths& widths = WidthsOf(font);
  const auto it = widths.find(text);
  if (it != widths.end()) return it->second;
  ++misses_;
  const int w = measure_(font, text);
  // The key is a copy, because the view may not outlive the call.
  widths.emplace(std::string(text), w);
  return w;
}

// A text measured in two fonts counts twice.
std::size_t TTextWidthCache::Size() const {
  std::size_t n = 0;
  for (const auto& f : fonts_) n += f->widths.size();
  return n;
}

}  // namespace tarv::grid
