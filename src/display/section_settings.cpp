/*
 * Carries a section chart's settings to and from a line of text, writes its nodes as a text file,
 * and works out mouse regions and colour bar geometry without drawing anything. Settings travel
 * from PseudoSectionData through CaptureSettings and SettingsToText, and come back through
 * SettingsFromText and ApplySettings; the two text functions must agree on field order, since
 * fields are known only by position. LayoutColorBar must run before ColorBarRoom, which measures
 * the finished layout. The functions share no state beyond the arguments they are given.
 */
#include "display/section_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "model/number_text.h"
#include "platform/file_io.h"
#include "platform/long_real.h"

namespace tarv {

SectionSettings CaptureSettings(const PseudoSectionData& s, const SectionMargins& margins,
                                bool gridPoints) {
  SectionSettings r;
  r.fillMinColor = s.FFillMinColor;
  r.fillMaxColor = s.FFillMaxColor;
  r.lineMinColor = s.FLineMinColor;
  r.lineMaxColor = s.FLineMaxColor;
  r.fillMidColors = s.FFillMidColors;
  r.levelCount = s.FLevelCount;
  r.margins = margins;
  r.useUserLimits = s.FUseUserLimits;
  r.showIsolines = s.FShowIsolines;
  r.logScale = s.FLogScale;
  r.showColorBar = s.FShowColorBar;
  r.gridPoints = gridPoints;
  r.userMax = s.FUserMax;
  r.userMin = s.FUserMin;
  return r;
}

// Margins and the grid-point switch have no place in the section, so the caller must take them
// from `settings` itself.
void ApplySettings(const SectionSettings& settings, PseudoSectionData& s) {
  s.FFillMinColor = settings.fillMinColor;
  s.FFillMaxColor = settings.fillMaxColor;
  s.FLineMinColor = settings.lineMinColor;
  s.FLineMaxColor = settings.lineMaxColor;
  s.FFillMidColors = settings.fillMidColors;
  s.FLevelCount = settings.levelCount;
  s.FUseUserLimits = settings.useUserLimits;
  s.FShowIsolines = settings.showIsolines;
  s.FLogScale = settings.logScale;
  s.FShowColorBar = settings.showColorBar;
  s.FUserMax = settings.userMax;
  s.FUserMin = settings.userMin;
}

// The order of the calls is the format: SettingsFromText reads the first 16 fields by index, so a
// field moved here must move there too. The maximum is written before the minimum.
std::string SettingsToText(const SectionSettings& st) {
  std::string out;
  const auto add = [&out](std::int64_t v) {
    out.push_back(' ');
    out += std::to_string(v);
  };
  add(st.fillMinColor);
  add(st.fillMaxColor);
  add(st.lineMinColor);
  add(st.lineMaxColor);
  add(st.fillMidColors[0]);
  add(st.fillMidColors[1]);
  add(st.levelCount);
  add(st.margins.left);
  add(st.margins.right);
  add(st.margins.top);
  add(st.margins.bottom);
  add(st.useUserLimits ? 1 : 0);
  add(st.showIsolines ? 1 : 0);
  add(st.logScale ? 1 : 0);
  add(st.showColorBar ? 1 : 0);
  add(st.gridPoints ? 1 : 0);
  out.push_back(' ');
  AppendFloatDigits(out, st.userMax, 5, 1);
  out.push_back(' ');
  AppendFloatDigits(out, st.userMin, 5, 1);
  return out;
}

std::optional<SectionSettings> SettingsFromText(std::string_view text,
                                                const SectionSettings& current) {
  arofstrM words;
  SplitWords(text, 0, words);
  // Words and numbers are counted apart because a "*" limit is a word but yields no number: with
  // both limits starred, 18 words give 16 numbers.
  if (words.size() < 18) return std::nullopt;
  arofdoubleM numbers;
  SplitFloats(text, 0, numbers);
  // A short text used to apply its first fields and then stop half-way: all or nothing.
  if (numbers.size() < 16) return std::nullopt;
  std::array<std::int32_t, 16> v{};
  for (std::size_t i = 0; i < v.size(); ++i) {
    const double r = std::nearbyint(numbers[i]);  // halves to even
    // The negated test also rejects NaN, and it must precede the cast, which is undefined for a
    // value outside 32 bits. Rounding comes first, so 2147483647.5 becomes 2147483648 and is
    // refused.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::nullopt;
    v[i] = static_cast<std::int32_t>(r);
  }
  const auto margin = [](std::int32_t m) { return std::clamp(m, kMinMargin, kMaxMargin); };
  // Only the low byte counts: 1 and -1 read as true, 256 as false.
  const auto on = [](std::int32_t b) { return (b & 0xFF) != 0; };
  SectionSettings r = current;
  r.fillMinColor = v[0];
  r.fillMaxColor = v[1];
  r.lineMinColor = v[2];
  r.lineMaxColor = v[3];
  r.fillMidColors = {v[4], v[5]};
  r.levelCount = std::clamp(v[6], kMinLevelCount, kMaxLevelCount);
  r.margins = {margin(v[7]), margin(v[8]), margin(v[9]), margin(v[10])};
  r.useUserLimits = on(v[11]);
  r.showIsolines = on(v[12]);
  r.logScale = on(v[13]);
  r.showColorBar = on(v[14]);
  r.gridPoints = on(v[15]);
  if (numbers.size() >= 17) r.userMax = numbers[16];
  if (numbers.size() >= 18) r.userMin = numbers[17];
  // Runs after both limits are settled, so it also covers limits kept from `current`. If the
  // larger one is MissingValue, neither is kept.
  if (std::max(r.userMin, r.userMax) == MissingValue) {
    r.userMin = MissingValue;
    r.userMax = MissingValue;
  }
  return r;
}

std::string SectionXyzText(const PseudoSectionData& s) {
  s.CheckNodeStore();
  std::string out = "X -Y  Z\r\n";
  // Per node: three reals, two blanks and the CR LF, hence the 4.
  out.reserve(out.size() + static_cast<std::size_t>(s.NodeCount()) * (3 * kLongRealWidth + 4));
  // Slot 0 holds no node and FNextNode is one past the last: with FNextNode = 4, nodes 1, 2 and 3
  // are written.
  for (std::int32_t i = 1; i < s.FNextNode; ++i) {
    const dVertex3d& n = s.FNodes[static_cast<std::size_t>(i)];
    AppendLongReal(out, n.x);
    out.push_back(' ');
    AppendLongReal(out, -n.y);
    out.push_back(' ');
    // The node's value, not the one the levels moved it to.
    AppendLongReal(out, n.Value());
    out += "\r\n";
  }
  return out;
}

Status WriteSectionXyz(const std::filesystem::path& path, const PseudoSectionData& s) {
  return WriteFileAtomic(path, SectionXyzText(s));
}

namespace {
// Must match the first line SectionXyzText writes, less its CR LF, or saved files are no longer
// recognised.
constexpr std::string_view kXyzHeader = "X -Y  Z";
}  // namespace

bool IsSectionXyzHead(std::string_view head) {
  if (head.substr(0, kXyzHeader.size()) != kXyzHeader) return false;
  // The header must end its line, so "X -Y  Z2" is refused, while a head that stops right after
  // the header passes.
  return head.size() == kXyzHeader.size() || head[kXyzHeader.size()] == '\r' || head[kXyzHeader.size()] == '\n';
}

bool HoldsSectionXyz(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // One byte beyond the header, so that IsSectionXyzHead can see what follows it.
  std::string head(kXyzHeader.size() + 1, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Cuts the buffer to the bytes really read. A file that cannot be opened gives an empty head,
  // and so false.
  head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return IsSectionXyzHead(head);
}

std::int32_t SectionHitRegion(const SectionRect& picture, const SectionRect& plot, std::int32_t x,
                              std::int32_t y, std::int32_t previous) {
  // Tested first, so the picture wins where it overlaps a border region.
  if (picture.left < x && x <= picture.right && picture.top <= y && y <= picture.bottom) return 0;
  const bool betweenRows = plot.top <= y && y <= plot.bottom;
  const bool betweenColumns = plot.left <= x && x <= plot.right;
  if (betweenRows && x < plot.left) return 1;
  if (betweenRows && x >= plot.right) return 2;
  if (betweenColumns && y < plot.top) return 3;
  if (betweenColumns && y > plot.bottom) return 4;
  // Reached at the corners outside the plot, and inside the plot where the picture does not cover
  // it.
  return previous;
}

std::int32_t SectionHitTestPlot(const SectionRect& legend, const SectionRect& plot, std::int32_t x,
                                std::int32_t y) {
  const auto inside = [x, y](const SectionRect& r) {
    return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
  };
  // The legend may lie over the plot, so it is asked first.
  if (inside(legend)) return 1;
  return inside(plot) ? 0 : -1;
}

std::string SectionMouseText(double x, double y, bool leftLogarithmic, double leftOffset) {
  return FloatToStrDigits(x, 0, 1) + " " +
         FloatToStrDigits(y + (leftLogarithmic ? 0.0 : leftOffset), 0, 1);
}

namespace {
std::int32_t Nearest(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }
}  // namespace

ColorBarLayout LayoutColorBar(const PseudoSectionData& s, std::int32_t x, std::int32_t y,
                              std::int32_t height, std::int32_t width, std::int32_t textHeight,
                              std::int32_t titleHeight) {
  ColorBarLayout out;
  // Also keeps the division by the cell count below from dividing by zero.
  if (s.FFillColors.empty()) return out;
  const auto c = static_cast<std::int32_t>(s.FFillColors.size());
  const double h = static_cast<double>(height) / c;
  const double th = std::abs(textHeight);
  double lowestTop = -10.0;
  out.cells.reserve(static_cast<std::size_t>(c));
  for (std::int32_t i = 0; i < c; ++i) {
    const std::int32_t top = Nearest(y + i * h);
    // Edges are rounded from the exact position, not summed from rounded heights, so neighbouring
    // cells share an edge and errors don't build up. With y = 10, height 100 and 3 cells the edges
    // are 10, 43, 77 and 110. Colours are taken from the end: cell 0 gets colour 2.
    out.cells.push_back({{x, top, x + width, Nearest(y + (i + 1) * h)},
                         s.FFillColors[static_cast<std::size_t>(c - 1 - i)]});
    // The top of the first cell is the end of the bar, not a level between two colours.
    if (i == 0) continue;
    // The top edge of cell i is level j; a level file may name fewer levels than cells.
    const std::int32_t j = c - 1 - i;
    if (j < 0 || static_cast<std::size_t>(j) >= s.FLevels.size()) continue;
    const std::int32_t color =
        static_cast<std::size_t>(j) < s.FLineColors.size() ? s.FLineColors[static_cast<std::size_t>(j)] : 0;
    out.ticks.push_back({x + width, x + width + 3, top, color});
    const double yc = y + i * h;
    const double labelTop = yc - th / 2;
    // A skipped label leaves lowestTop alone, so the next is measured against the last one drawn.
    // With y = 0, cells 10 high and text 12 high, the label at 10 spans 4 to 16, the one at 20
    // would start at 14 and is dropped, and the one at 30 starts at 24 and stays. Ticks are kept
    // regardless.
    if (labelTop >= lowestTop) {
      out.labels.push_back({x + width + 6, Nearest(labelTop), s.LevelLabelText(j)});
      lowestTop = yc + th / 2;
    }
  }
  out.titleY = Nearest(y - std::abs(titleHeight) - 3.0);
  out.frame = {x, y, x + width, y + height};
  return out;
}

std::int32_t ColorBarRoom(const ColorBarLayout& bar, const std::string& title,
                          const std::function<std::int32_t(const std::string&)>& labelWidth,
                          const std::function<std::int32_t(const std::string&)>& titleWidth) {
  if (bar.empty()) return 0;
  // The bar's texts start from its left edge, its own place the gap right of the plot.
  std::int32_t right = bar.frame.right;
  for (const ColorBarLabel& label : bar.labels) right = std::max(right, label.x + labelWidth(label.text));
  if (!title.empty()) right = std::max(right, bar.frame.left + titleWidth(title));
  // With the frame from 100 to 115 and a label at 121 that is 30 wide, `right` is 151 and the room
  // 10 + 51 + 1 = 62.
  return kColorBarGap + (right - bar.frame.left) + 1;
}

}  // namespace tarv
