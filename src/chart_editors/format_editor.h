#pragma once
// "Numeric Format": the modal dialog behind the "..." of number-format fields. It
// takes a format text apart into choices (number settings, date-time, geographic
// or custom text) and builds the text back on OK; the rules are in
// core/axis_format_rules.h, over the engine locale's separators and currency.
#include <string>

#include "chart_editors/core/axis_format_rules.h"
#include "chart_editors/editor_kit.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tarv::chart {

class TFormatEditor : public TChartEditorForm {
 public:
  explicit TFormatEditor(QWidget* parent = nullptr);

  // The dialog on `format`; OK gives the built text, anything else `format`.
  static std::string EditValueFormat(QWidget* owner, const std::string& format, bool allowDates);

  std::string EditedFormat;
  bool DateMode = false;
  bool GeoMode = false;

  // The text of the controls' choice (empty when nothing is chosen).
  std::string BuildFormat() const;
  void AllowDates(bool allow);

 protected:
  void FormShow() override;

 private:
  void ChoiceClicked();
  void IntegerClicked();
  void PercentClicked();
  void ChooseOnly(QRadioButton* chosen);
  ValueFormatChoice NumberChoice() const;
  // Translated captions are longer: edits and combos move right of their texts.
  void PlaceControls();

  bool updating_ = false;
  QRadioButton* rbInteger_;
  QLabel* decimalsLabel_;
  QLabel* fixedLabel_;
  QSpinBox* upDown1_;
  QSpinBox* upDown2_;
  QCheckBox* cbFixedDecimals_;
  QCheckBox* cbThousands_;
  QCheckBox* cbPercent_;
  QCheckBox* cbCurrency_;
  QGroupBox* groupBox1_;
  QRadioButton* rbDate_;
  QRadioButton* rbGeo_;
  QRadioButton* rbCustom_;
  QComboBox* cbDate_;
  QComboBox* cbGeo_;
  QComboBox* cbCustom_;
  QPushButton* button1_;
  QPushButton* button2_;
};

}  // namespace tarv::chart
