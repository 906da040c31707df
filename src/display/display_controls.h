#pragma once
// The main window's controls that the display builder reads, gathered into one
// plain value before a build: the view, the parameter and IP-window choice, the
// graph grouping, the row filter's check boxes, the active profile, the survey type
// and the run-time dialogs the point styles look at.
#include <array>

#include "model/survey.h"

namespace tarv {

// Views of the display chart (model.ViewMode).
namespace view {
inline constexpr int Scheme = 0;
inline constexpr int PseudoSection = 1;
inline constexpr int Graphs = 2;
}  // namespace view

// Array codes 0..9 (column 21); code 7 has no check box.
inline constexpr int kArrayCodeCount = 10;

struct DisplayControls {
  int viewMode = view::Scheme;
  int parameter = 2;        // ComboBox9's item index; outside 0..8 every value is missing
  int ipColumn = col::Eta;  // the column of ComboBox11's item (kNoIPColumn when empty)
  int grouping = 1;         // RadioButton1..5
  bool normalise = true;    // CheckBox20 "Нормировать"
  // Ticks of the "Показывать" check boxes, by the array code each accepts:
  // 0 CheckBox10, 1 CheckBox4, 2 CheckBox5, 3 CheckBox6, 4 CheckBox7, 5 CheckBox8,
  // 6 CheckBox12, 8 CheckBox24, 9 CheckBox25; entry 7 is never set.
  std::array<bool, kArrayCodeCount> arrayChecks{true, true, true, true, true,
                                                true, true, false, true, true};
  bool activeProfileOnly = true;  // CheckBox9 "Отображать активный профиль"
  int activeProfile = 0;          // ComboBox8's item index
  int surveyType = 0;             // ComboBox1 "Тип работ"
  // The spacing-merge dialog ("Суммировать разнос со следующим") and its spin value.
  bool mergeDialogOpen = false;
  int mergeSpin = 1;
  // The source-pair current dialog ("Установить ток для AB").
  bool currentDialogOpen = false;
};

}  // namespace tarv
