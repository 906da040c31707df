#pragma once
// The plain rules of the chart editor's series list buttons and of its data
// page's pop-up: which buttons a selection enables and which colour items a
// point cell offers.
#include <cstdint>

#include "platform/color.h"

namespace tarv::chart {

// The series' style flags that restrict the list's commands.
bool StyleForbidsDelete(std::uint8_t styleFlags);
bool StyleForbidsChange(std::uint8_t styleFlags);
bool StyleForbidsClone(std::uint8_t styleFlags);

struct SeriesListSelection {
  // The chart has a series and the list, able to take the focus, has a current item.
  bool selected = false;
  // The series belongs to an ancestor form.
  bool inherited = false;
  int selectedCount = 0;
  int itemIndex = -1;
  int itemCount = 0;
  std::uint8_t styleFlags = 0;
};

struct SeriesListButtons {
  bool add = true;
  bool remove = false;
  bool title = false;
  bool change = false;
  bool clone = false;
  bool moveUp = false;
  bool moveDown = false;
  bool operator==(const SeriesListButtons&) const = default;
};

SeriesListButtons SeriesListButtonStates(const SeriesListSelection& s);

// The colour items of the data grid's pop-up for its current cell: `pointCell`
// when that cell is the colour cell of an existing point, whose stored colour
// is `pointColor`.
struct DataPopupItems {
  bool editColor = false;  // with the separator after the colour items
  bool defaultColor = false;
  bool makeNull = false;
  bool operator==(const DataPopupItems&) const = default;
};

DataPopupItems DataPopupItemsFor(bool pointCell, TColor pointColor);

}  // namespace tarv::chart
