#pragma once
// The print dialog "Tarv Print Preview": a chart on a sheet of the chosen printer's
// paper, with the printer, the orientation, the print margins, the level of detail
// and smoothing, and printing. The margins, the proportional switch and the detail
// live on the chart (PrintMargins, PrintProportional, PrintReduction: the detail,
// -100 .. 0) and outlive the dialog; the printer keeps its choice and orientation
// for the run. The paper, the chart on it and the printout are the preview panel's.
#include <QRect>
#include <QSize>
#include <functional>

#include "chart_editors/chart_grid.h"
#include "chart_editors/editor_kit.h"
#include "chart_editors/preview_panel.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QSlider;
class QSpinBox;

namespace tarv {
class TRadioGroup;
}

namespace tarv::chart {

class TComboFlat;

// The page navigator of a chart of several pages, at the foot of the form's left
// column when the opener gives its class.
class TPreviewNavigator : public TCustomVuzNavigator {
 public:
  using TCustomVuzNavigator::TCustomVuzNavigator;
  virtual void SetChart(TCustomVuzPanel* chart) = 0;
  virtual int PageCount() const = 0;
  // Prints the chart's pages (asking which).
  virtual void PrintPages() = 0;
  std::function<void()> OnPageChanged;
};
using TPreviewNavigatorClass = std::function<TPreviewNavigator*(QWidget* parent)>;

class TChartPreview : public TChartEditorForm {
 public:
  explicit TChartPreview(QWidget* parent = nullptr);
  ~TChartPreview() override;

  TVuzPreviewPanel& PreviewPanel() { return *preview_; }
  // When embedded in the chart editor.
  void HideCloseButton();

  // None unless the opener sets it.
  TPreviewNavigatorClass NavigatorClass;
  TPreviewNavigator* Navigator() const { return navigator_; }

  // The margins the chart had when shown, or the last proportional ones: "Reset
  // Margins" goes back to them.
  TRect ShownMargins;
  // While the form itself writes margins into the up-downs (and until it first did).
  bool SyncingMargins = true;
  // While the form itself unchecks "Proportional" after a drag.
  bool SyncingProportional = false;

 protected:
  void FormShow() override;

 private:
  TCustomVuzPanel* Chart() const { return preview_->Panel(); }
  void FillPrinters();
  void ShowPrinterOrientation();
  void SyncProportional();
  // The margins into the up-downs; after a drag also "Proportional" off.
  void ChangeMargins(bool disableProportional, const TRect& margins);
  // A margin's up-down changed (0 left, 1 top, 2 right, 3 bottom).
  void ApplyMarginEdit(int side);
  void ProportionalClicked(bool checked);
  void ResetMarginsClicked();
  void DetailChanged(int position);
  void PrinterChosen(int index);
  void OrientationClicked();
  void SetupClicked();
  void PrintClicked();

  TVuzPreviewPanel* preview_;
  QWidget* panelClose_;
  TComboFlat* cbPrinters_;
  QPushButton* bSetupPrinter_;
  QPushButton* bPrint_;
  TRadioGroup* orientation_;
  QGroupBox* gbMargins_;
  QWidget* panelMargins_;
  QSpinBox* margins_[4];  // left, top, right, bottom
  QPushButton* bReset_;
  QCheckBox* showMargins_;
  QSlider* resolution_;
  QCheckBox* cbProp_;
  QCheckBox* smooth_;
  QWidget* leftColumn_;
  TPreviewNavigator* navigator_ = nullptr;
};

// The size the program's print preview opens at on the free screen area `free`:
// most of it, so that the page shows the chart's labels readably, never less than
// `designed`.
QSize PreviewFormSize(QSize designed, const QRect& free);

// The program's print preview of the pseudosection, which it sees only as a chart
// panel: a new form on `owner`'s window each time, the chart's margins 0 and
// proportional, shown modally; then the form goes and the chart repaints, whatever
// happened.
void PreviewPseudoSection(QWidget* owner, TCustomVuzPanel& section, const std::string& title = {});

}  // namespace tarv::chart
