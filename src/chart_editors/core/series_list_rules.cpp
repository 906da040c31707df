/*
 * Works out the outcome of actions in the series list, the two-list picker and the pointer editor
 * from plain values, without touching widgets. The functions keep no state; PointIn and
 * CheckGlyphPlace both build on SectionLeft, so hit testing and drawing agree on the columns.
 */
#include "chart_editors/core/series_list_rules.h"

namespace tarv::chart {

int ListColumns::SectionLeft(ListColumn c) const {
  int left = 0;
  for (int i = 0; i < static_cast<int>(c); ++i) {
    // Hidden columns take no room: with the default widths and Check hidden, Title starts at 26 +
    // 26 = 52.
    if (shown[i]) left += width[i];
  }
  return left;
}

bool ListColumns::PointIn(ListColumn c, int x) const {
  // A hidden column has the same left edge as the next one, so without this test it would claim
  // that column's points.
  if (!Shown(c)) return false;
  const int left = SectionLeft(c);
  return left < x && x < left + Width(c);
}

GlyphPlace CheckGlyphPlace(const ListColumns& columns, int rowTop, int rowHeight) {
  // Centres the 13-pixel glyph, rounding down: a 24-pixel row gives an offset of 5.
  return {columns.SectionLeft(ListColumn::Check) + 2, rowTop + (rowHeight - 13) / 2};
}

std::vector<bool> RadioActiveAfterClick(std::size_t count, std::size_t clicked) {
  std::vector<bool> active(count, false);
  // A click outside the rows leaves no series active.
  if (clicked < count) active[clicked] = true;
  return active;
}

std::vector<bool> RadioActiveKeepFirst(const std::vector<bool>& active) {
  std::vector<bool> result(active.size(), false);
  for (std::size_t i = 0; i < active.size(); ++i) {
    if (active[i]) {
      result[i] = true;
      break;
    }
  }
  return result;
}

RenameResult RenameSeriesRule(const std::string& text, bool ok, bool showNames,
                              const std::string& componentName) {
  RenameResult r;
  if (!ok || text.empty()) return r;
  r.apply = true;
  r.setsName = showNames;
  // The component name as a title would only repeat it: the title is cleared.
  if (!showNames && text != componentName) r.title = text;
  return r;
}

std::string DeleteQuestionName(int selectedCount, const std::string& singleTitle,
                               const std::string& selectedSeriesText) {
  return selectedCount > 1 ? selectedSeriesText : singleTitle;
}

PickerButtons PickerButtonStates(int availableCount, int selectedCount, int selectedCurrent) {
  PickerButtons b;
  b.rightOne = b.rightAll = availableCount > 0;
  b.leftOne = b.leftAll = selectedCount > 0;
  // A current row of -1 disables both moves, as does a list with a single row.
  b.up = selectedCurrent > 0 && selectedCurrent < selectedCount;
  b.down = selectedCurrent >= 0 && selectedCurrent < selectedCount - 1;
  return b;
}

bool Pointer3DEnabled(bool hasChart, bool view3D, int style, bool accelerated) {
  if (!hasChart || !view3D) return false;
  // Square, Triangle and Down Triangle have flat faces a depth can extrude.
  if (style == 0 || style == 2 || style == 3) return true;
  return style == 1 && accelerated;
}

bool PointerStyleNeedsPen(int style) { return style == 4 || style == 5 || style == 6 || style == 8; }

}  // namespace tarv::chart
