#pragma once
// The plain rules shared by the chart editor dialogs: the value formats every
// format list offers, cursor identifiers, where an editor form sits on the page it
// is embedded in, and the table of the brush pattern bitmaps.
#include <string>
#include <string_view>
#include <vector>

namespace tarv::chart {

// Appends the default value format (the engine's text "#,##0.###") and eight more,
// in the order the format lists show them.
void AddValueFormats(std::vector<std::string>& list);

// The identifier without a leading "cr"; unchanged when it does not start so.
std::string StripCursorPrefix(std::string_view identifier);

// An editor form embedded in a page sits 4 pixels from the page's left, and from
// its top unless the two client heights differ by less than 8: then half their
// difference.
inline constexpr int kEmbeddedFormLeft = 4;
int EmbeddedFormTop(int pageClientHeight, int formClientHeight);

// The brush pattern bitmaps: number n (1 .. 49) is the resource "BBitmap<n>",
// pattern k of a brush style 8 + k is number k + 1.
inline constexpr int kPatternBitmapCount = 49;
struct PatternBitmapSpec {
  int width = 8;
  int height = 8;
  int colors = 2;  // the size of the bitmap's palette
};
// The size and palette of pattern bitmap number n; a number outside 1 .. 49 gives
// the common 8 x 8 two-colour form.
PatternBitmapSpec PatternBitmapSize(int number);
// "BBitmap" and k + 1 in decimal.
std::string PatternBitmapName(int k);

// The brush dialog's list: the eight platform styles, then the patterns that a
// brush style up to 42 reaches.
inline constexpr int kBrushStyleItems = 43;

}  // namespace tarv::chart
