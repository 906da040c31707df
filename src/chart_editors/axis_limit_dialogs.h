#pragma once
// The axis editor's two small dialogs: one limit ("Axis Maximum and Minimum": a
// number, or a date and a time) and the increment ("Axis Increment": a standard
// date-time step or a custom value). OK keeps the dialog open, with the message
// "Incorrect value. Reason: ...", while the text does not read.
#include <string>

#include "chart_editors/editor_kit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tarv {
class TRadioGroup;
}

namespace tarv::chart {

// Shows "Incorrect value. Reason: <reason>" through the editors' prompt.
void ShowIncorrectValue(QWidget* window, const std::string& reason);

class TAxisMaxMin : public TChartEditorForm {
 public:
  explicit TAxisMaxMin(QWidget* parent = nullptr);
  bool DateTimeMode = false;
  double LimitValue = 0;
  void accept() override;

 protected:
  void FormShow() override;

 private:
  QLineEdit* eMaximum_;
  QLineEdit* eMinimum_;
  TRightLabel* labelMaximum_;
  TRightLabel* labelMinimum_;
};

class TAxisIncrement : public TChartEditorForm {
 public:
  explicit TAxisIncrement(QWidget* parent = nullptr);
  bool DateTimeMode = false;
  bool ExactSteps = false;
  double IncrementValue = 0;
  int StepIndex = 27;
  void accept() override;

 protected:
  void FormShow() override;

 private:
  void StandardChosen();
  void CustomChosen();
  void ExactClicked(bool checked);
  void FillCustom();

  QCheckBox* cbExact_;
  TRadioGroup* radioGroup1_;
  QRadioButton* rbStandard_;
  QRadioButton* rbCustom_;
  QComboBox* cbSteps_;
  QLineEdit* eCustom_;
  QLabel* labelCustom_;
  QPushButton* bOk_;
};

}  // namespace tarv::chart
