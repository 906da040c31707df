#pragma once
// Sizing, scrolling and footer arithmetic of the grid widget, kept free of Qt so the
// formulas are tested on their own: content widths and heights, the row height for
// a number of lines, rotated text placement, stretching and proportional widths,
// the 0..127 scroll scale, proportional thumbs and the footer's template.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "grid/core/cell_properties.h"
#include "grid/core/draw_types.h"
#include "platform/rect.h"

namespace tarv::grid {

// A column sized to its widest cell: room for the margin, both grid lines and two pixels.
constexpr int ContentColumnWidth(int widestNeed, int lineWidth, int marginX) {
  return widestNeed + marginX + 2 * lineWidth + 2;
}
// A row sized to its tallest cell (no two-pixel allowance, unlike columns).
constexpr int ContentRowHeight(int tallestNeed, int lineWidth, int marginY) {
  return 2 * lineWidth + tallestNeed + marginY;
}
// A vaFull graphic fills the cell: its own extent less the frame it is drawn inside.
constexpr int FullGraphicNeed(int graphicExtent, int lineWidth, int margin) {
  return graphicExtent - (2 * lineWidth + margin + 2);
}
// Extra + Lines x (h + h div 8), h being the height of "gh", within the limits.
int RowHeightForLines(int ghHeight, int lines, int extra, int minHeight, int maxHeight);
// The line count of a row: 1 without multi-line cells, else the largest line count of
// the texts and at least 1.
int MaxLinesOfTexts(const std::vector<std::string>& texts, bool multiLineCells);

// Shrinks r by 2 on every side and moves Left and Top to where text of extent
// (cx, cy), rotated by angle degrees counter-clockwise, starts so that it lies aligned
// in the shrunk rectangle.
void RotatedTextOrigin(TRect& r, int angle, TAlignment hAlign, TVAlignment vAlign, int cx, int cy);

// The width the stretch column gets: the client width less the other columns and one
// pixel, or defaultWidth when the others already fill the client area. col -1 is the
// last column; a column at or beyond the count raises "Stretch column index out of range".
int StretchedWidth(const std::vector<int>& widths, int col, int clientWidth, int defaultWidth);
// Checks a stretch column against the count (raises as above); -1 gives the last column.
int StretchColumnIndex(int col, int count);

// width x (newSize / oldSize) to the nearest integer, halves to even.
int ProportionalSize(int size, int newSize, int oldSize);

// MulDiv of the scroll scale: a x b / c to the nearest integer, halves away from zero.
int GridMulDiv(int a, int b, int c);
// The first scrolling row or column a position on the 0..127 scale stands for.
int ScrollPositionToCell(int position, int count, int visible, int fixed);
// "Row : " or "Col : " followed by the cell number.
std::string ScrollHintText(bool vertical, int cell);
// Where the scroll hint shows: 10 pixels right of the cursor, with at most this width.
constexpr int kScrollHintOffset = 10;
constexpr int kScrollHintMaxWidth = 100;

// The proportional thumb: fixedExtent, totalExtent and beforeExtent are the grid-line
// sums of the fixed cells, all normal cells and the normal cells before the first
// shown one; changed false when everything fits.
struct TThumbInfo {
  bool changed = false;
  int Max = 0;
  int Page = 0;
  int Position = 0;
};
TThumbInfo ProportionalThumb(int controlExtent, int fixedExtent, int totalExtent, int beforeExtent,
                             int currentPosition, bool vertical);

// The height IntegralHeight snaps a requested height to.
int IntegralGridHeight(int requested, int defaultRowHeight, bool allColumnsFit, int hScrollBarHeight);

// SizeWithForm: the grid follows the form's change since the remembered size; a
// change that would leave no width or height applies nothing.
struct TFormFollow {
  bool apply = false;
  int Width = 0;
  int Height = 0;
};
TFormFollow FollowFormSize(int gridWidth, int gridHeight, int formWidth, int formHeight, int rememberedWidth,
                           int rememberedHeight);

// The footer's custom template with every "<#N>" replaced by cellText(N). A
// placeholder whose N is not a number or names no column (N >= columns) is dropped;
// a "<#" without a later ">" ends the expansion and the rest stays as it is.
std::string ExpandFooterTemplate(std::string_view tmpl, int columns,
                                 const std::function<std::string(int)>& cellText);

// Widths of (font, text) pairs measured once; content sizing asks it for every row,
// so the lookup builds no key string. Clear it when the measuring device or zoom changes.
class TTextWidthCache {
 public:
  using Measure = std::function<int(const TFont&, std::string_view)>;
  explicit TTextWidthCache(Measure measure) : measure_(std::move(measure)) {}
  int Width(const TFont& font, std::string_view text);
  void Clear() {
    fonts_.clear();
    last_ = nullptr;
  }
  std::size_t Size() const;
  // Measurements taken, not answered from the cache.
  std::size_t Misses() const { return misses_; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Widths = std::unordered_map<std::string, int, Hash, std::equal_to<>>;
  struct PerFont {
    TFont font;
    Widths widths;
  };
  Widths& WidthsOf(const TFont& font);
  Measure measure_;
  std::vector<std::unique_ptr<PerFont>> fonts_;
  PerFont* last_ = nullptr;
  std::size_t misses_ = 0;
};

}  // namespace tarv::grid
