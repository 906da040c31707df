/*
 * Stateless rules that turn legend and text-alignment settings into list rows and back, and choose
 * which position controls and coordinates apply.
 */
#include "chart_editors/core/legend_rules.h"

namespace tarv::chart {

int CheckBoxItemFor(bool checkBoxes, bool radio) {
  // The radio flag is ignored here, so the radio style that row 0 yields in CheckBoxChoiceFor
  // still maps back to row 0.
  if (!checkBoxes) return 0;
  return radio ? 2 : 1;
}

CheckBoxChoice CheckBoxChoiceFor(int item) {
  // Only "Check boxes" asks for check marks; the others leave radio buttons set.
  return {item == 1 || item == 2, item != 1};
}

// Rows and enum values differ: Center is 2 but sits in row 1, so a cast would swap it with
// RightJustify.
int AlignmentItemFor(TextAlign alignment) {
  switch (alignment) {
    case TextAlign::LeftJustify: return 0;
    case TextAlign::Center: return 1;
    case TextAlign::RightJustify: return 2;
  }
  return 0;
}

TextAlign AlignmentForItem(int item) {
  if (item == 1) return TextAlign::Center;
  if (item == 2) return TextAlign::RightJustify;
  return TextAlign::LeftJustify;
}

LegendPositionEnabling LegendPositionControls(bool customPosition) {
  return {customPosition, !customPosition};
}

LegendPlace LegendCustomPlace(TVuzUnits units, int leftPixels, int topPixels, int leftPercent,
                              int topPercent) {
  if (units == muPixels) return {leftPixels, topPixels};
  return {leftPercent, topPercent};
}

}  // namespace tarv::chart
