#pragma once
// The plain rules of the series list box, the two-list picker and the point
// format page: where the list's columns sit and which one a point hits, the radio
// style's single active series, the title a rename leaves, the question a delete
// asks, and which of the pointer editor's boxes are enabled or ticked.
#include <array>
#include <string>
#include <vector>

#include "chart/core/chart_colors.h"

namespace tarv::chart {

// The list's columns, left to right.
enum class ListColumn { Icon = 0, Check = 1, Color = 2, Title = 3 };

inline constexpr int ListRowHeight = 24;

struct ListColumns {
  std::array<int, 4> width{26, 16, 26, 216};
  std::array<bool, 4> shown{true, true, true, true};

  bool Shown(ListColumn c) const { return shown[static_cast<int>(c)]; }
  int Width(ListColumn c) const { return width[static_cast<int>(c)]; }
  // The sum of the widths of the shown columns before it.
  int SectionLeft(ListColumn c) const;
  // Shown, and left edge < x < left edge + width.
  bool PointIn(ListColumn c, int x) const;
};

// The check glyph's 13 x 13 place in a row.
struct GlyphPlace {
  int x = 0;
  int y = 0;
};
GlyphPlace CheckGlyphPlace(const ListColumns& columns, int rowTop, int rowHeight = ListRowHeight);

// Radio style after a click on row `clicked`: only that series active.
std::vector<bool> RadioActiveAfterClick(std::size_t count, std::size_t clicked);
// Radio style chosen: only the first active series stays active.
std::vector<bool> RadioActiveKeepFirst(const std::vector<bool>& active);

// What a rename does with the entered text.
struct RenameResult {
  bool apply = false;        // OK with a non-empty text
  bool setsName = false;     // the text becomes the component name (names shown)
  std::string title;         // else the series title
};
RenameResult RenameSeriesRule(const std::string& text, bool ok, bool showNames,
                              const std::string& componentName);

// The name a delete confirmation uses: the message for several series, else the
// series' display title.
std::string DeleteQuestionName(int selectedCount, const std::string& singleTitle,
                               const std::string& selectedSeriesText);

// The two-list picker's buttons.
struct PickerButtons {
  bool rightOne = false, rightAll = false, leftOne = false, leftAll = false;
  bool up = false, down = false;
};
PickerButtons PickerButtonStates(int availableCount, int selectedCount, int selectedCurrent);

// The pointer colour meaning "each point's own colour".
inline constexpr TColor PointerDefaultColor = 0x20000000;

// "&3D" of the pointer editor: a 3-D chart with a flat-faced style, or the circle
// on an accelerated canvas.
bool Pointer3DEnabled(bool hasChart, bool view3D, int style, bool accelerated);
// "Dar&k 3D": only while "&3D" is enabled and ticked.
inline bool PointerDark3DEnabled(bool enabled3D, bool ticked3D) { return enabled3D && ticked3D; }
// "&Default": both pointer and pen colour are the default colour.
inline bool PointerDefaultTicked(TColor pointerColor, TColor penColor) {
  return pointerColor == PointerDefaultColor && penColor == PointerDefaultColor;
}
// The pen colour after "&Default" was cleared: a default pen turns black.
inline TColor PenColorAfterDefaultCleared(TColor penColor) {
  return penColor == PointerDefaultColor ? TColor(0) : penColor;
}
// The outline-only styles (Cross, Diagonal Cross, Star, Small Dot) whose samples
// need a pen even when the pointer's pen is hidden.
bool PointerStyleNeedsPen(int style);

}  // namespace tarv::chart
