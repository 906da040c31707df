#pragma once
// Chart texts in a small subset of HTML: line breaks, rules, centring, bold, italic,
// underline and strike-out, sizes, headings, fonts and pictures. The text is walked
// token by token, strictly left to right, changing the canvas font and drawing each
// run of text where it falls; the same walk without drawing measures it. The states
// saved by opening tags live for one call only, so an unbalanced text cannot change
// the look of the texts drawn after it. The canvas font comes back after every call.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "chart/core/canvas.h"

namespace tarv::chart {

// A text the walk cannot read: "Missing > at ...", "Unknown field in FONT: ...",
// "Unknown field in FONT WEIGHT=...". A size that is no integer raises the
// platform's EConvertError instead.
class HtmlParserException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A picture read from bytes, of the picture class a format declares.
class TGraphic {
 public:
  virtual ~TGraphic() = default;
  // Raises on bytes it cannot read.
  virtual void LoadFromStream(std::string_view bytes) = 0;
  virtual const TPicture& Picture() const = 0;
};

// A new, empty picture of the class that belongs to an upper-case file extension
// with its dot (".BMP"); none when no format declares it.
using GraphicForExtensionHook =
    std::function<std::unique_ptr<TGraphic>(const std::string& extension)>;
// Reads a picture file into `stream`; 0 when it did.
using PictureLoaderHook = std::function<int(const std::string& fileName, std::string& stream)>;
// No hook is installed by default: every picture then draws the missing-picture box
// (a white box with a red frame and cross, 40 x 40 unless the tag gives a size).
void SetGraphicForExtensionHook(GraphicForExtensionHook hook);
void SetPictureLoaderHook(PictureLoaderHook hook);

// The walk from (x, y), the top-left of the first line: draws when `draw` is set and
// returns the extent (the largest x a run reached, the tallest line). Raises on a
// text it cannot read; what was drawn before stays.
TPoint RenderHtmlText(TVuzCanvas& canvas, int x, int y, std::string_view text, bool draw);
// The walk at (0, 0) without drawing.
TPoint MeasureHtmlText(TVuzCanvas& canvas, std::string_view text);
TPoint DrawHtmlText(TVuzCanvas& canvas, int x, int y, std::string_view text);
// For drawing passes: a text the walk cannot read never raises; the walk stops at
// the token it could not read and the rest of the text is drawn (or measured) as it
// stands, in the canvas font, where the walk stopped.
TPoint RenderHtmlTextOrPlain(TVuzCanvas& canvas, int x, int y, std::string_view text, bool draw);

// BLACK, RED, BLUE, YELLOW, WHITE, GREEN, LIME, "#RRGGBB", a colour identifier
// ("clNavy") or a number (decimal, "$" or "0x" hexadecimal); anything else raises
// EConvertError.
TColor HtmlColorValue(std::string_view value);

}  // namespace tarv::chart
