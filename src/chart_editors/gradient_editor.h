#pragma once
// The gradient editor ("Gradient Editor") and the gradient button. The editor
// changes the gradient at once; as a dialog, Cancel, Escape and the title bar put
// back the gradient it was given. Embedded as a page (shape and panel editors) it
// has no OK or Cancel, and until it is handed a gradient its controls stay empty
// and disabled.
#include <QPointer>
#include <memory>

#include "chart/chart_controls.h"
#include "chart/chart_panel.h"
#include "chart_editors/editor_kit.h"
#include "chart_editors/gallery_panel.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QScrollBar;
class QSlider;
class QTabWidget;
class QWidget;

namespace tarv::chart {

// A chart panel that paints nothing but its background: its own gradient.
class TPreviewGradient : public TCustomVuzPanelExtended {
 public:
  explicit TPreviewGradient(QWidget* parent = nullptr);
};

class TVuzGradientEditor : public TChartEditorForm {
 public:
  // A dialog; `noEnd` hides End and Swap and keeps the colours on while the
  // gradient is invisible.
  explicit TVuzGradientEditor(QWidget* parent = nullptr, bool noEnd = false);
  ~TVuzGradientEditor() override;
  // A page of `owner`: OK and Cancel hidden, the form shorter by their height.
  static TVuzGradientEditor* CreateEmbedded(QWidget* owner, TCustomVuzGradient* gradient);

  TCustomVuzGradient* Gradient() const { return gradient_; }
  // The gradient to edit (none leaves the controls disabled): a fresh backup, the
  // colour buttons bound, the controls filled, the preview and directions updated.
  virtual void SetGradient(TCustomVuzGradient* gradient);
  // Recorded only: the controls are filled when the form is shown.
  void SetEditedGradient(TCustomVuzGradient* gradient) { gradient_ = gradient; }
  virtual void RefreshControls();
  virtual void UpdatePreview();
  bool Modified() const { return modified_; }
  bool NoEnd() const { return noEnd_; }
  void HideVisibleBox();
  TPreviewGradient& Preview() { return *preview_; }
  TChartGalleryPanel& Directions() { return *directions_; }

  // Cancel: a changed gradient takes the backup again and its owner hears of it.
  void reject() override;

 protected:
  void FormShow() override;

 private:
  void SetAllEnabled(bool enabled);
  void FitTopRow();
  void EnableOnGroup(bool on);
  void EnableStates();
  void SelectDirectionChart();
  void ColourDirectionCharts();
  void VisibleClicked(bool checked);
  void DirectionChanged(int index);
  void ThemeChosen();
  void MiddleClicked();
  void SwapClicked();
  void NoMiddleClicked(bool checked);
  void BalanceChanged(int value);
  void RadialChanged();
  void ShowBalance();
  void Changed();

  TCustomVuzGradient* gradient_ = nullptr;
  std::unique_ptr<TVuzGradient> backup_;
  bool modified_ = false;
  bool settingUp_ = false;
  bool noEnd_;
  bool embedded_ = false;

  QCheckBox* cbVisible_;
  TRightLabel* directionLabel_ = nullptr;
  TComboFlat* cbDirection_;
  QTabWidget* pages_;
  QListWidget* gallery_;
  TPreviewGradient* preview_;
  TButtonColor* bStart_;
  TButtonColor* bMid_;
  TButtonColor* bEnd_;
  QPushButton* bSwap_;
  QCheckBox* cbMid_;
  QScrollBar* sbBalance_;
  QLabel* labelBalance_;
  QGroupBox* radialBox_;
  QSlider* trackX_;
  QSlider* trackY_;
  QLabel* lRadialX_;
  QLabel* lRadialY_;
  TChartGalleryPanel* directions_;
  QWidget* panel1_;
};

// The dialog on the window of `owner` for the gradient.
TVuzGradientEditor* CreateGradientEditor(QWidget* owner, TCustomVuzGradient* gradient,
                                         bool noEnd, bool hideVisible);
// The dialog, modal; true on OK.
bool EditGradient(QWidget* owner, TCustomVuzGradient* gradient, bool noEnd = false,
                  bool hideVisible = false);

class TButtonGradient : public TVuzButton {
 public:
  explicit TButtonGradient(QWidget* parent = nullptr) : TVuzButton(parent) {}

  // The gradient the button shows and edits (no property of it); repaints.
  void LinkGradient(TCustomVuzGradient* gradient);
  TCustomVuzGradient* LinkedGradient() const;
  // Handed to the editor the button opens.
  bool NoEnd = false;
  // The editor while a click runs it.
  TVuzGradientEditor* Editor() const { return editor_.data(); }

  // The gradient over the sample area, framed black when it is visible, grey when
  // not; nothing while disabled or unlinked.
  void DrawSymbol(TCanvas3D& canvas) override;

 protected:
  // Without a gradient, only OnClick; else the editor, and on OK a repaint and OnClick.
  void Click() override;

 private:
  QPointer<TVuzGradientEditor> editor_;
};

}  // namespace tarv::chart
