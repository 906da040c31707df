#pragma once
// The chart editor's General, Paging and 3-D pages and the page navigator. The
// pages write every change into the chart at once; the navigator follows its
// chart's page changes and data through the chart's events.
//
// The navigator is the base navigator showing its first four buttons (first,
// prior, next, last); its enabling and moves are the plain rules of
// core/chart_page_rules.h.
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

#include "chart/chart.h"
#include "chart_editors/core/chart_page_rules.h"
#include "chart_editors/editor_kit.h"
#include "chart_editors/print_preview.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace tarv {
class TRadioGroup;
}

namespace tarv::chart {

class TButtonPen;
class TChartGalleryPanel;
class TComboFlat;

class TChartPageNavigator : public TPreviewNavigator {
 public:
  explicit TChartPageNavigator(QWidget* parent = nullptr);
  ~TChartPageNavigator() override;

  TCustomAxisPanel* Chart() const { return chart_.data(); }
  // Only a chart with axes binds; anything else binds none.
  void SetChart(TCustomVuzPanel* chart) override;
  int PageCount() const override;
  // Fewer than two pages print page 1; else the page range is asked first.
  void PrintPages() override;
  // As a press of that button.
  void ButtonClick(PageButton button) { ClickButton(static_cast<TVuzNavigateBtn>(button)); }
  void EnableButtons() override;
  // Prints pages first .. last of the chart; faked by tests. Without it the
  // chart prints on the system's printer.
  static std::function<void(TCustomAxisPanel& chart, int first, int last)>& PagePrinter();
  // Asks the page range; false when cancelled. Without it the print dialog asks.
  static std::function<bool(QWidget* parent, int pageCount, int& first, int& last)>& PageRangeAsk();

 protected:
  // Moves the page, then the base's enabling and OnButtonClicked.
  void ButtonClick(TVuzNavigateBtn index) override;

 private:
  class Listener;
  void Detach();

  QPointer<TCustomAxisPanel> chart_;
  std::shared_ptr<Listener> listener_;
};

// The modal print preview of the chart panel with a page navigator; the preview
// goes afterwards (also when it failed) and the panel repaints.
void ShowChartPreview(QWidget* owner, TCustomVuzPanel& panel);

class TFormVuzGeneral : public TChartEditorForm {
 public:
  TFormVuzGeneral(QWidget* owner, TCustomAxisPanel* chart);
  TCustomAxisPanel* GeneralChart() const { return chart_; }
  void EnableZoomControls();
  void SetMarginRanges();

 protected:
  void FormShow() override;

 private:
  bool Showing() const { return chart_ && isVisible() && !Filling(); }
  // Margin by the chart's index: 0 left, 1 top, 2 right, 3 bottom.
  void CheckMargin(int index);

  TCustomAxisPanel* chart_;
  QTabWidget* pages_;
  QCheckBox* cbAllowZoom_;
  QCheckBox* cbAnimatedZoom_;
  QSpinBox* udAniZoomSteps_;
  QSpinBox* udMinPix_;
  TComboFlat* cbDir_;
  TComboFlat* cbZoomMouse_;
  QCheckBox* cbUpLeft_;
  TButtonPen* bZoomPen_;
  QPushButton* bZoomColor_;
  TRadioGroup* rgPanning_;
  TComboFlat* cbScrollMouse_;
  TComboFlat* cbCursor_;
  QPushButton* bPrint_;
  std::array<QSpinBox*, 4> margins_{};  // by the chart's margin index
  TComboFlat* cbMarUnits_;
};

class TFormVuzPage : public TChartEditorForm {
 public:
  TFormVuzPage(QWidget* owner, TCustomAxisPanel* chart);
  void ShowPageNumber();
  TChartPageNavigator& Navigator() { return *navigator_; }

 protected:
  void FormShow() override;

 private:
  bool Showing() const { return chart_ && isVisible() && !Filling(); }
  TCustomAxisPanel* chart_;
  QSpinBox* udPointsPerPage_;
  QLineEdit* sePointsPerPage_;
  QCheckBox* cbScaleLast_;
  QCheckBox* cbPageLegend_;
  QCheckBox* cbPageNum_;
  QLabel* labelPages_;
  TChartPageNavigator* navigator_;
};

class TFormVuz3D : public TChartEditorForm {
 public:
  TFormVuz3D(QWidget* owner, TCustomChart* chart);
  TCustomChart* ViewChart() const { return chart_; }
  bool AllowRotation = true;
  bool OpenOptionsTab = true;
  bool Changing3D = false;

  void FillControls();
  void UpdateEnabled();
  // The gallery's six views, built at the first visit of "Views".
  void BuildViews();
  void SelectMatchingView();
  void ApplyView();
  TChartGalleryPanel& Gallery() { return *gallery_; }

 protected:
  void FormShow() override;

 private:
  bool Showing() const { return chart_ && isVisible() && !Filling() && !Changing3D; }
  void PageChanged(int index);

  TCustomChart* chart_;
  // While the page itself selects a view: nothing is copied to the chart.
  bool selectingView_ = false;
  QTabWidget* pageControl1_;
  QCheckBox* cbView3d_;
  QSpinBox* ud3D_;
  QCheckBox* cbOrthogonal_;
  QSpinBox* udOrthoAngle_;
  QSlider* sbZoom_;
  QSlider* sbRotation_;
  QSlider* sbElevation_;
  QSlider* sbHOffset_;
  QSlider* sbVOffset_;
  QSlider* sbPerspec_;
  QLabel* lZoom_;
  QLabel* lRotation_;
  QLabel* lElevation_;
  QLabel* lHOffset_;
  QLabel* lVOffset_;
  QLabel* lPerspec_;
  QCheckBox* cbZoomText_;
  QSpinBox* udTextSize_;
  QCheckBox* cbClipPoints_;
  TChartGalleryPanel* gallery_;
};

}  // namespace tarv::chart
