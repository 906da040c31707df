#pragma once
// The axis editor "TFormVuzAxis": one axis of a chart (its scale with the
// signed-logarithmic options, labels and their format, ticks, title, position),
// applied to the axis at once through its setters; the axes list switches between
// the chart's axes and adds or deletes custom axes. ShowAxisDialog is its reduced
// form, the axis popup's "Options".
#include <functional>

#include "chart_editors/editor_kit.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace tarv::chart {

class TButtonPen;
class TChartAxisCore;
class TCustomAxisPanel;
class TVuzFontEditor;

class TFormVuzAxis : public TChartEditorForm {
 public:
  TFormVuzAxis(QWidget* parent, TCustomAxisPanel& chart, TChartAxisCore* axis);

  TChartAxisCore* EditedAxis() const { return axis_; }
  // Edits another axis of the chart: the axes list selects it and the pages refill.
  void SetEditedAxis(TChartAxisCore* axis);
  // Called with a custom axis after it changed orientation.
  std::function<void(TChartAxisCore&)> AxisChangedHook;
  // The reduced dialog's cuts: no axes panel, label style or Z edits.
  void HideForSingleAxis();
  // The labels' "Format" tab (hidden for an axis that formats its labels itself).
  void SetFormatTabVisible(bool visible);

 protected:
  void FormShow() override;

 private:
  void Refresh();
  void FillScalesPage();
  void FillLabelsPage();
  void FillOtherPages();
  void ChooseAxis(int item);
  void AddAxis();
  void DeleteAxis();
  void FillAxesList();
  void EditAxisLimit(bool minimum);
  void EditIncrement();
  void LogarithmicClicked(bool checked);
  void LogBaseChanged(const QString& text);
  void LogEClicked();
  void MinDecClicked(bool checked);
  void DecShiftChanged();
  void MinDecValueEdited(const QString& text);
  void RoundedClicked(bool checked);
  void AutomaticClicked(bool checked);
  void AutoLimitClicked(bool minimum, bool checked);
  void FormatChanged(const QString& text);
  void FormatButtonClicked();
  // "St&art %:" and "&End %:": a start not below the end (an end not above the
  // start) is refused and the up-down returns to the axis' value.
  void PositionChanged(bool start, int value);
  void HorizontalClicked(bool checked);
  void RescaleWhenLogarithmic();
  std::string AxisName() const;
  QWidget* BuildScalesPage();
  QWidget* BuildTitlePage();
  QWidget* BuildLabelsPage();
  QWidget* BuildTicksPage();
  QWidget* BuildMinorPage();
  // A pen button on `page` that repaints nothing itself: the pen tells the chart.
  TButtonPen* PenButton(QWidget* page, const char* caption, const char* name, const QRect& place);
  QWidget* BuildPositionPage();
  // Spin box whose changes reach the axis unless the form is filling.
  QSpinBox* Spin(QWidget* page, const char* editName, const char* upDownName, const QRect& place,
                 int minimum, int maximum, std::function<void(int)> write);
  QCheckBox* Check(QWidget* page, const char* caption, const char* name, const QRect& place,
                   std::function<void(bool)> write);

  TCustomAxisPanel& chart_;
  TChartAxisCore* axis_;
  bool fillingControls_ = true;
  bool fillingScales_ = false;

  QWidget* panel1_;
  QCheckBox* cbShow_;
  QCheckBox* cbAxisBeh_;
  QListWidget* lbAxes_;
  QPushButton* bAdd_;
  QPushButton* bDelete_;
  QTabWidget* pageAxis_;
  QTabWidget* pageLabels_;
  QTabWidget* pageTitle_;
  TVuzFontEditor* titleFontEditor_;
  TVuzFontEditor* labelsFontEditor_;
  QWidget* tabLabFormat_;
  // Scales.
  QCheckBox* cbAutomatic_;
  QCheckBox* cbVisible_;
  QCheckBox* cbInverted_;
  QLabel* lAxisIncre_;
  QCheckBox* cbLogarithmic_;
  QLineEdit* eLogBase_;
  QCheckBox* logE_;
  QGroupBox* groupBox1_;
  QSpinBox* spinEdit1_;
  QCheckBox* checkBox1_;
  QLineEdit* edit3_;
  QCheckBox* checkBox2_;
  QCheckBox* cbAutoMin_;
  QCheckBox* cbAutoMax_;
  QLabel* lAxisMin_;
  QLabel* lAxisMax_;
  QSpinBox* udMinOff_;
  QSpinBox* udMaxOff_;
  // Labels.
  QCheckBox* cbLabels_;
  QCheckBox* cbMultiline_;
  QCheckBox* cbRoundFirst_;
  QCheckBox* cbOnAxis_;
  QCheckBox* cbAlternate_;
  QSpinBox* udLabelsSize_;
  QSpinBox* udLabelsAngle_;
  QSpinBox* udSepar_;
  QComboBox* cbLabelStyle_;
  QLabel* label3_;
  QComboBox* cbFormat_;
  QLabel* labelAxisFormat_;
  QCheckBox* cbExpo_;
  QCheckBox* cbLabelAlign_;
  // Title.
  QLineEdit* eTitle_;
  QSpinBox* udTitleAngle_;
  QSpinBox* udTitleSize_;
  QCheckBox* cbTitleVisible_;
  // Ticks and minor ticks.
  TButtonPen* bAxisPen_;
  TButtonPen* bTicksPen_;
  TButtonPen* bInnerPen_;
  TButtonPen* bGridPen_;
  TButtonPen* bMinorTicksPen_;
  TButtonPen* bMinorGridPen_;
  QSpinBox* udAxisTickLength_;
  QSpinBox* udInnerTicksLength_;
  QCheckBox* cbTickOnLabels_;
  QCheckBox* cbGridCentered_;
  QSpinBox* udGridZ_;
  QLabel* label6_;
  QSpinBox* udAxisMinorTickLen_;
  QSpinBox* udMinorCount_;
  // Position.
  QSpinBox* udPos_;
  QSpinBox* udStart_;
  QSpinBox* udEnd_;
  QSpinBox* udZ_;
  QLabel* labelZ_;
  QComboBox* cbPosUnits_;
  QCheckBox* cbOtherSide_;
  QCheckBox* cbHorizAxis_;
};

// The reduced dialog of one axis of `chart` (nothing for an axis of another chart).
void ShowAxisDialog(TCustomAxisPanel& chart, TChartAxisCore& axis);

}  // namespace tarv::chart
