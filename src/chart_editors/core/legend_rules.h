#pragma once
// The plain rules of the legend, title and panel editors: the check-box list's
// three items, the alignment lists, and which position controls are live.
#include "chart/core/chart_geometry.h"

namespace tarv::chart {

// The check-box list: "No check boxes", "Check boxes", "Radio buttons".
struct CheckBoxChoice {
  bool checkBoxes = false;
  bool radio = false;  // else check boxes
};
int CheckBoxItemFor(bool checkBoxes, bool radio);
// The item chosen; an item outside the list counts as "No check boxes".
// Every item but "Check boxes" gives the radio style.
CheckBoxChoice CheckBoxChoiceFor(int item);

// The text alignments in the engine's order, and the lists "Left", "Center",
// "Right" that show them.
enum class TextAlign : int { LeftJustify = 0, RightJustify = 1, Center = 2 };
int AlignmentItemFor(TextAlign alignment);
TextAlign AlignmentForItem(int item);

// What the legend's Position page lets the user change: the custom left and top
// only with a custom position, the margin and the offset only without one.
struct LegendPositionEnabling {
  bool custom = false;
  bool marginAndOffset = true;
};
LegendPositionEnabling LegendPositionControls(bool customPosition);

// The legend's custom place in its units: pixels from Left and Top, else percent.
struct LegendPlace {
  int left = 0;
  int top = 0;
};
LegendPlace LegendCustomPlace(TVuzUnits units, int leftPixels, int topPixels, int leftPercent,
                              int topPercent);

}  // namespace tarv::chart
