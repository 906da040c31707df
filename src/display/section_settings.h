#pragma once
// What the section chart keeps and writes beside its picture: the one-line
// settings text stored between runs, the node file of "Save XYZ file", the mouse
// regions around the plot and the layout of the colour bar. Plain functions over
// PseudoSectionData; the chart component draws and shows what they give.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/section.h"
#include "platform/status.h"

namespace tarv {

// The plot margins of the chart, in pixels.
struct SectionMargins {
  std::int32_t left = 25;
  std::int32_t right = 70;
  std::int32_t top = 1;
  std::int32_t bottom = 20;
  friend bool operator==(const SectionMargins&, const SectionMargins&) = default;
};

// The margins the setup dialog allows.
inline constexpr std::int32_t kMinMargin = 0;
inline constexpr std::int32_t kMaxMargin = 100;

// Everything the settings text holds, in its order.
struct SectionSettings {
  std::int32_t fillMinColor = 0;
  std::int32_t fillMaxColor = 0;
  std::int32_t lineMinColor = 0;
  std::int32_t lineMaxColor = 0;
  std::array<std::int32_t, 2> fillMidColors{};
  std::int32_t levelCount = 15;
  SectionMargins margins;
  bool useUserLimits = false;
  bool showIsolines = true;
  bool logScale = false;
  bool showColorBar = true;
  bool gridPoints = true;
  double userMax = MissingValue;
  double userMin = MissingValue;
  friend bool operator==(const SectionSettings&, const SectionSettings&) = default;
};

// The settings of `s` with the chart's margins and grid-point switch.
SectionSettings CaptureSettings(const PseudoSectionData& s, const SectionMargins& margins,
                                bool gridPoints);
// Stores the section's part of `settings` into `s` (the caller rebuilds the levels).
void ApplySettings(const SectionSettings& settings, PseudoSectionData& s);

// " 16711680 255 ... 1 1 * *": a blank before each of the 18 fields.
std::string SettingsToText(const SectionSettings& settings);
// `current` changed by the text, or nothing when the text cannot be used: fewer
// than 18 words, fewer than 16 numbers, or a whole-number field beyond 32 bits.
// "*" limits are skipped and leave the current ones. The level count is clamped to
// kMinLevelCount..kMaxLevelCount and the margins to kMinMargin..kMaxMargin.
std::optional<SectionSettings> SettingsFromText(std::string_view text,
                                                const SectionSettings& current);

// --- Node file ---------------------------------------------------------------------
// "X -Y  Z", then per node 1..FNextNode-1 its working x, -y and value (not moved off
// a level) in the 23-character real form, one blank apart; lines end with CR LF.
std::string SectionXyzText(const PseudoSectionData& s);
// Writes SectionXyzText atomically: a failure leaves any earlier file as it was.
[[nodiscard]] Status WriteSectionXyz(const std::filesystem::path& path,
                                     const PseudoSectionData& s);
// Whether `file` (its first bytes `head`) begins with the node file's first line.
bool HoldsSectionXyz(const std::filesystem::path& file);
bool IsSectionXyzHead(std::string_view head);

// --- Mouse -------------------------------------------------------------------------
struct SectionRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  friend bool operator==(const SectionRect&, const SectionRect&) = default;
};

// The region code of a chart pixel: 0 over the picture (left < x <= right,
// top <= y <= bottom), 1 left of the plot, 2 at or right of its right edge (both
// between its top and bottom), 3 above and 4 below it (between its left and right
// edges); elsewhere `previous`.
std::int32_t SectionHitRegion(const SectionRect& picture, const SectionRect& plot, std::int32_t x,
                              std::int32_t y, std::int32_t previous);
// 1 inside the legend's rectangle, else 0 inside the plot, else -1 (edges inside).
std::int32_t SectionHitTestPlot(const SectionRect& legend, const SectionRect& plot, std::int32_t x,
                                std::int32_t y);
// Status-bar text of a mouse position in data units; `leftOffset` is the left axis's
// label offset, added unless that axis is logarithmic.
std::string SectionMouseText(double x, double y, bool leftLogarithmic, double leftOffset);

// --- Colour bar ----------------------------------------------------------------------
struct ColorBarCell {
  SectionRect rect;
  std::int32_t color = 0;
};
struct ColorBarTick {
  std::int32_t x1 = 0, x2 = 0, y = 0;
  std::int32_t color = 0;
};
struct ColorBarLabel {
  std::int32_t x = 0, y = 0;  // top left of the text
  std::string text;
};
struct ColorBarLayout {
  std::vector<ColorBarCell> cells;  // from the top: the highest band first
  std::vector<ColorBarTick> ticks;
  std::vector<ColorBarLabel> labels;
  SectionRect frame;
  std::int32_t titleY = 0;
  bool empty() const { return cells.empty(); }
};

// The colour bar at (x, y), `height` by `width` chart pixels: one cell per fill
// colour, a tick and a label at each inner cell edge; a label whose top would lie
// above the bottom of the last drawn one is left out. `textHeight` is the label
// font's height, `titleHeight` the title font's. Nothing without fill colours.
ColorBarLayout LayoutColorBar(const PseudoSectionData& s, std::int32_t x, std::int32_t y,
                              std::int32_t height, std::int32_t width, std::int32_t textHeight,
                              std::int32_t titleHeight);

// The colour bar's place beside the plot rectangle.
inline constexpr std::int32_t kColorBarGap = 10;
inline constexpr std::int32_t kColorBarWidth = 15;

// The room the colour bar laid out as `bar` takes right of the plot's edge (the
// gap before it included): to the end of its widest label, or of its title when
// that is wider, and a pixel to spare. `labelWidth` and `titleWidth` measure a text
// in the labels' and the title's font. 0 for an empty bar.
std::int32_t ColorBarRoom(const ColorBarLayout& bar, const std::string& title,
                          const std::function<std::int32_t(const std::string&)>& labelWidth,
                          const std::function<std::int32_t(const std::string&)>& titleWidth);

}  // namespace tarv
