#pragma once
// The format pages of line and point series, found by class name:
//   "TCustomSeriesEditor": the line format page (border, colour, pattern, outline,
//   shadow, line mode, stacking, 3-D height); controls that only a line series has
//   are hidden for the others.
//   "TSeriesPointerEditor": the point marker editor: the format page of a point
//   series (its Tag), the "Point" page of a line series and the callout's modal
//   "Pointer" dialog (a pointer handed with SetPointer).
// Every change goes to the series or pointer at once; the pages have no OK.
#include <QPointer>
#include <initializer_list>

#include "chart_editors/editor_kit.h"
#include "platform/color.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class QWidget;

namespace tarv::chart {

class TButtonPen;
class TButtonColor;
class TCallout;
class TChartSeries;
class TComboFlat;
class TCustomSeries;
class TSeriesPointer;

class TCustomSeriesEditor : public TChartEditorForm {
 public:
  explicit TCustomSeriesEditor(QWidget* parent = nullptr);
  ~TCustomSeriesEditor() override;
  TCustomSeries* Series() const;
  // The "Point" page it added to the series editor it is on, if any.
  TChartEditorForm* PointerPage() const { return pointerPage_.data(); }
  // Controls hidden now and at every later show, whatever the series.
  void KeepHidden(std::initializer_list<const char*> names);

 protected:
  void FormShow() override;

 private:
  void EditShadow();
  QCheckBox* Box(const char* name) const;
  TButtonPen* bLineBorder_;
  TButtonColor* bLineColor_;
  TButtonPen* bOutline_;
  TComboFlat* cbStack_;
  QSpinBox* udHeight_;
  QPointer<TChartEditorForm> pointerPage_;
  QList<QWidget*> keptHidden_;
};

class TSeriesPointerEditor : public TChartEditorForm {
 public:
  explicit TSeriesPointerEditor(QWidget* parent = nullptr);

  // A pointer to edit instead of a point series' one (a line's points, a
  // callout), with the series it belongs to, if any.
  void SetPointer(TSeriesPointer* pointer, TChartSeries* series);
  TSeriesPointer* EditedPointer() const { return pointer_; }
  void ApplyVisible(bool visible);
  void Update3DBoxes();
  void UpdateDefaultBox();
  // The colour the style list draws its samples in.
  TColor SampleColor() const;

 protected:
  void FormShow() override;

 private:
  class StyleDelegate;
  TChartSeries* OwnerSeries() const;
  void Changed();

  TSeriesPointer* pointer_ = nullptr;
  TSeriesPointer* handedPointer_ = nullptr;
  QPointer<QObject> handedSeries_;
  QCheckBox *cbDrawPoint_, *cb3dPoint_, *cbPoDark_, *cbInflate_, *cbDefBrushColor_, *cbColorEach_;
  TComboFlat* cbStyle_;
  QSpinBox *udHoriz_, *udVert_;
  QPushButton *bPointFillColor_, *bGradient_;
  TButtonPen* bPoinPenCol_;
  QWidget* panelBottom_;
  QList<QWidget*> sizeControls_;
};

// The pointer editor as the modal "Pointer" dialog of a marks callout, over the
// window of `owner`; without "Inflate &Margins" and "&Color Each ", with "Close".
bool ShowCalloutPointerDialog(QWidget* owner, TCallout* callout, TChartSeries* series);

// Makes both pages reachable by their class names.
void RegisterSeriesFormatPages();

}  // namespace tarv::chart
