#pragma once
// The legend editor ("Legend options", also the Legend page of the chart editor)
// and the legend symbol editor embedded in its "Symbols" tab. Every control writes
// into the legend at once; the chart repaints through the legend's setters.
#include "chart/chart_legend.h"
#include "chart_editors/editor_kit.h"
#include "chart_editors/gradient_editor.h"
#include "chart_editors/pen_dialog.h"

class QCheckBox;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;

namespace tarv {
class TRadioGroup;
}

namespace tarv::chart {

class TFormVuzShape;

class TSymbolEditor : public TChartEditorForm {
 public:
  explicit TSymbolEditor(QWidget* parent = nullptr);

  TLegendSymbol* EditedSymbol() const { return symbol_; }
  // Records the symbol and fills the controls from it.
  void BindSymbol(TLegendSymbol* symbol);

 protected:
  void FormShow() override;

 private:
  void UpdateWidthEnabled();
  TLegendSymbol* symbol_ = nullptr;
  bool fillingControls_ = true;
  QSpinBox* udColWi_;
  TComboFlat* cbColWUnits_;
  TComboFlat* cbSymbolPos_;
  QCheckBox* cbContinuous_;
  QCheckBox* cbVisible_;
  QCheckBox* cbSquared_;
  QCheckBox* cbSymPen_;
  TButtonPen* bSymPen_;
  TButtonGradient* bSymGradient_;
};

class TFormVuzLegend : public TChartEditorForm {
 public:
  explicit TFormVuzLegend(QWidget* parent = nullptr);
  // The form for the legend, its shape pages and its title's inserted; the caller
  // sets the caption, shows it and frees it.
  static TFormVuzLegend* CreateForLegend(QWidget* owner, TCustomChartLegend* legend);
  void BindLegend(TCustomChartLegend* legend);

  TCustomChartLegend* EditedLegend() const { return legend_; }
  TSymbolEditor& SymbolEditor() { return *symbolEditor_; }

 protected:
  void FormShow() override;

 private:
  void FillCustomPosition();
  void UpdatePositionControls();
  // The position controls as the legend is after the chart has drawn it.
  void FollowDrawnLegend();
  void CustomPositionClicked(bool on);
  void PercentClicked(bool on);
  bool Idle() const { return legend_ && !fillingControls_; }

  TCustomChartLegend* legend_ = nullptr;
  TFormVuzShape* legendShapeEditor_ = nullptr;
  TFormVuzShape* titleShapeEditor_ = nullptr;
  bool fillingControls_ = true;

  QTabWidget* pageControl1_;
  QTabWidget* pageControl2_;
  QWidget* tabSymbols_;
  QCheckBox* cbShow_;
  QCheckBox* cbInverted_;
  QCheckBox* cbFontColor_;
  TComboFlat* cbLegendStyle_;
  TComboFlat* cbLegStyle_;
  QSpinBox* udVertSpacing_;
  TButtonPen* bDivLines_;
  TComboFlat* cbCheckBoxes_;
  TRadioGroup* rgPosition_;
  QCheckBox* cbResizeChart_;
  QSpinBox* udMargin_;
  QSpinBox* udTopPos_;
  QCheckBox* cbCustPos_;
  QSpinBox* udLeft_;
  QSpinBox* udTop_;
  QCheckBox* cbPosPercent_;
  QPlainTextEdit* memoText_;
  TComboFlat* cbTextAlign_;
  QCheckBox* cbTitleVisible_;
  TSymbolEditor* symbolEditor_;
};

// Fills the engine's legend-popup hook: "Legend options" for the chart's legend.
void InstallLegendEditor();

}  // namespace tarv::chart
