/*
 * Decides which series list buttons and colour popup items are enabled, from plain values and
 * without touching a widget. The style bits can forbid an action whatever the selection.
 */
#include "chart_editors/core/chart_edit_rules.h"

namespace tarv::chart {

bool StyleForbidsDelete(std::uint8_t styleFlags) { return (styleFlags & (1u | 4u)) != 0; }
bool StyleForbidsChange(std::uint8_t styleFlags) { return (styleFlags & 2u) != 0; }
bool StyleForbidsClone(std::uint8_t styleFlags) { return (styleFlags & (1u | 8u)) != 0; }

SeriesListButtons SeriesListButtonStates(const SeriesListSelection& s) {
  SeriesListButtons b;
  // Removing and changing work on several series at once; title, clone and the moves need a single
  // one.
  const bool single = s.selected && s.selectedCount <= 1;
  b.remove = s.selected && !s.inherited && !StyleForbidsDelete(s.styleFlags);
  b.title = single;
  b.change = s.selected && !s.inherited && !StyleForbidsChange(s.styleFlags);
  b.clone = single && !StyleForbidsClone(s.styleFlags);
  b.moveUp = single && s.itemIndex > 0;
  // An index of -1 blocks both moves.
  b.moveDown = single && s.itemIndex >= 0 && s.itemIndex < s.itemCount - 1;
  return b;
}

DataPopupItems DataPopupItemsFor(bool pointCell, TColor pointColor) {
  DataPopupItems items;
  items.editColor = pointCell;
  // Choosing the colour a point already has would change nothing.
  items.defaultColor = pointCell && pointColor != clDefault;
  items.makeNull = pointCell && pointColor != clNone;
  return items;
}

}  // namespace tarv::chart
