/*
 * Stores band and sort settings and reports changes through Changed. Either band length also
 * refreshes the total, and the sort row is checked against the grid's fixed rows before it is
 * stored.
 */
#include "grid/core/view_settings.h"

#include "grid/core/grid_types.h"

namespace tarv::grid {

void TBands::SetActive(bool value) {
  // Reported whatever the new state, so that switching the bands off repaints too.
  active_ = value;
  Changed();
}

void TBands::SetSecondaryLength(int value) {
  secondaryLength_ = value;
  totalLength_ = primaryLength_ + secondaryLength_;
  ChangedWhileActive();
}

void TBands::SetPrimaryLength(int value) {
  primaryLength_ = value;
  totalLength_ = primaryLength_ + secondaryLength_;
  ChangedWhileActive();
}

void TBands::SetSecondaryColor(TColor value) {
  secondaryColor_ = value;
  ChangedWhileActive();
}

void TBands::SetPrimaryColor(TColor value) {
  primaryColor_ = value;
  ChangedWhileActive();
}

void TSortSettings::SetRow(int value) {
  const int fixedRows = FixedRowsOf ? FixedRowsOf() : 0;
  if (value > fixedRows) throw EExtGridError("Sort row should be smaller than number of fixed rows");
  row_ = value;
  Changed();
}

}  // namespace tarv::grid
