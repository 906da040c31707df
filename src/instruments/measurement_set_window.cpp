/*
 * Fills the window's current list from the applied switch mode and keeps its enabled state in step
 * with the check box.
 */
#include "instruments/measurement_set_window.h"

namespace tarv {

void MeasurementSetWindow::FormCreate(const SwitchModeSetup& applied) {
  ComboBox3 = applied.currentItems;
  const int d = applied.tables.DefaultCurrentIndex;
  // An index outside the list, as with an empty one, selects nothing.
  ComboBox3Index = d >= 0 && static_cast<std::size_t>(d) < ComboBox3.size() ? d : -1;
  CheckBox2Click();
}

void MeasurementSetWindow::CheckBox2Click() { ComboBox3Enabled = CheckBox2; }

}  // namespace tarv
