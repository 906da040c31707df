/*
 * Declares three editor forms that keep plain pointers to chart objects and write to them from
 * control signals. The objects are not owned, so they must outlive the form. Private flags and
 * Showing() separate the user's edits from values the form itself puts into its controls.
 */
#pragma once
// The chart editor's Panel, Titles and Walls pages: the panel editor ("Panel
// Editor"), the title editor and the wall editor. Each writes every change into
// the chart at once; the chart repaints through the engine's setters.
#include "chart/chart.h"
#include "chart_editors/editor_kit.h"
#include "chart_editors/gradient_editor.h"
#include "chart_editors/pen_dialog.h"

class QCheckBox;
class QPlainTextEdit;
class QSpinBox;
class QTabBar;
class QTabWidget;

namespace tarv {
class TRadioGroup;
}

namespace tarv::chart {

class TFormVuzShape;
class TVuzShadowEditor;

class TFormVuzPanel : public TChartEditorForm {
 public:
  TFormVuzPanel(QWidget* owner, TCustomVuzPanelExtended* panel);
  TCustomVuzPanelExtended* EditedPanel() const { return panel_; }
  // Call after the image or its mode changes; it sets captions and enabled states from the panel.
  void UpdateBackImageControls();
  void UpdateDefaultColorBox();

 protected:
  void FormShow() override;

 private:
  // True when a spin box change may be written: there is a panel, the form is visible and it is
  // not being filled.
  bool Showing() const { return panel_ && isVisible() && !Filling(); }
  TCustomVuzPanelExtended* panel_;
  // Set while UpdateDefaultColorBox changes the box, so its handler does not reset the colour.
  bool settingColorBox_ = false;
  QTabWidget* pageControl1_;
  TButtonColor* bPanelColor_;
  QCheckBox* cbColorDef_;
  TRadioGroup* rgBitmap_;
  QPushButton* bBrowseImage_;
  QCheckBox* cbImageInside_;
  QCheckBox* cbTransp_;
  QSpinBox* udLeft_;
  QSpinBox* udTop_;
  QSpinBox* udPanelBor_;
  QSpinBox* udPanelWi_;
  QSpinBox* udRound_;
  TComboFlat* cbInner_;
  TComboFlat* cbOuter_;
  TButtonPen* bBorder_;
  TVuzGradientEditor* panelGradientEditor_;
  TVuzShadowEditor* shadowEditor_;
};

class TFormVuzTitle : public TChartEditorForm {
 public:
  TFormVuzTitle(QWidget* owner, TChartTitle* title, TCustomChart* chart);
  TChartTitle* EditedTitle() const { return title_; }
  // Edits another title of the chart, the title selector showing it.
  void SetEditedTitle(TChartTitle* title);
  void FillControls();

 protected:
  void FormShow() override;

 private:
  void UpdateCustomPosition();
  TCustomChart* chart_;
  // The title being edited; it changes with the selector or SetEditedTitle.
  TChartTitle* title_;
  // Null when the form was created without a title.
  TFormVuzShape* shapeEditor_ = nullptr;
  // Starts as true to block position writes until the first FormShow has finished.
  bool fillingTitle_ = true;
  // Set while code loads the memo.
  bool settingMemo_ = false;
  TComboFlat* cbTitles_;
  QTabWidget* pageControlTitle_;
  QPlainTextEdit* mText_;
  TComboFlat* cbAlign_;
  QCheckBox* cbVisible_;
  QCheckBox* cbAdjust_;
  QCheckBox* cbCustPos_;
  QSpinBox* udLeft_;
  QSpinBox* udTop_;
};

class TFormVuzWall : public TChartEditorForm {
 public:
  TFormVuzWall(QWidget* owner, TCustomChartWall* wall, TCustomChart* chart);
  TCustomChartWall* EditedWall() const { return wall_; }
  void FillControls();

 protected:
  void FormShow() override;

 private:
  bool Showing() const { return wall_ && isVisible() && !Filling(); }
  TCustomChart* chart_;
  // The wall being edited; it changes with the tab.
  TCustomChartWall* wall_;
  // Guards udAllSize_ separately, because its handler writes to all the walls.
  bool fillingAllSize_ = false;
  // Set while the controls or the tab are changed by code.
  bool filling_ = false;
  QTabBar* tabSubWalls_;
  TButtonColor* bWallColor_;
  TButtonPen* bWallPen_;
  TButtonGradient* bGradient_;
  QSpinBox* udWallSize_;
  QSpinBox* udTransp_;
  QCheckBox* cbTransp_;
  QCheckBox* cbDark3D_;
  QCheckBox* cbVisible_;
  QCheckBox* cbAutoHide_;
  QCheckBox* cbView3dWalls_;
  QSpinBox* udAllSize_;
};

}  // namespace tarv::chart
