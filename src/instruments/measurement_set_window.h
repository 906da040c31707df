#pragma once
// The measurement-set window (TForm2, "Сет измерений"), as logic: what the RUD and
// ZIRE-24 data imports show in it and what the user chooses there (the set in
// ListBox1, and in CheckBox2 and ComboBox3 the current to give every imported
// row). The window is created once at start-up and keeps its state between
// imports; its Qt form copies these fields to its controls and back.
#include <string>
#include <vector>

#include "instruments/switch_modes.h"

namespace tarv {

struct MeasurementSetWindow {
  std::string caption = "Сет измерений";
  // Information lines the imports write.
  std::string Label3, Label4, Label7, Label8;
  // The measurement sets of the file; the chosen one is imported (-1: none).
  std::vector<std::string> ListBox1;
  int ListBox1Index = -1;
  // "Задать ток, mА": when on, every imported row gets the current of ComboBox3
  // in place of the one measured with its record.
  bool CheckBox2 = true;
  std::vector<std::string> ComboBox3;  // CurrentList in mA
  int ComboBox3Index = -1;
  bool ComboBox3Enabled = true;
  // "Это переизмерения": the records re-measure the rows selected for measuring.
  bool CheckBox1 = false;
  int SpinEdit1 = 1;  // "Считывать начиная с ", read by nothing
  int SpinEdit2 = 1;  // "Записывать начиная с ", read by nothing
  bool Label2Visible = true, SpinEdit1Visible = true;
  bool Label5Visible = true, SpinEdit2Visible = true;
  bool Label6Visible = true, CheckBox1Visible = true;

  // TForm2.FormCreate: the current list of the switch mode applied at start-up, in
  // mA, with its default current selected. Later mode changes do not refill it.
  void FormCreate(const SwitchModeSetup& applied);
  // TForm2.CheckBox2Click: the current list is usable exactly when the box is on.
  void CheckBox2Click();
};

// Shows the window modally. True when the user closed it with "Ok": the import
// goes on with what the user left in it; false when the window was closed
// otherwise (its close box, Escape): the import takes nothing.
class MeasurementSetChooser {
 public:
  virtual ~MeasurementSetChooser() = default;
  virtual bool ShowModal(MeasurementSetWindow& window) = 0;
};

// A chooser for runs without windows: the user takes what the import preselected.
class PreselectedSetChooser final : public MeasurementSetChooser {
 public:
  bool ShowModal(MeasurementSetWindow&) override { return true; }
};

}  // namespace tarv
