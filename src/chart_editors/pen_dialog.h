#pragma once
// The pen button and its dialog "Border Editor". The button shows a sample line of
// its linked pen and edits the pen in the modal dialog, which changes the pen at
// once (the chart repaints through the pen's notification); Cancel, Escape and the
// title bar put the pen back as it was when the dialog was shown.
#include <QPointer>
#include <memory>

#include "chart/chart_controls.h"
#include "chart_editors/editor_kit.h"

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace tarv::chart {

class TPenDialog;

class TButtonPen : public TVuzButton {
 public:
  explicit TButtonPen(QWidget* parent = nullptr);

  // The pen the button shows and edits (no property of it); repaints.
  void LinkPen(TPen* pen);
  TPen* LinkedPen() const;
  // The dialog opens without its colour button.
  bool HideColor = false;
  // The dialog while a click runs it.
  TPenDialog* Dialog() const { return dialog_.data(); }

  // A line from (Width - 17, Height div 2) to (Width - 6, Height div 2) in the pen,
  // at most 6 wide; the pen is left as it was and nobody hears of the drawing.
  void DrawSymbol(TCanvas3D& canvas) override;

 protected:
  // Without a pen, only OnClick. Else the dialog; on OK a repaint, then OnClick.
  void Click() override;

 private:
  TPenDialog* GetDialog();
  QPointer<TPenDialog> dialog_;
};

class TPenDialog : public TChartEditorForm {
 public:
  explicit TPenDialog(QWidget* parent = nullptr);
  ~TPenDialog() override;

  TPen* Pen() const { return pen_; }
  void SetPen(TPen* pen) { pen_ = pen; }
  bool Modified() const { return modified_; }
  void HideColorButton();

  // Cancel: a changed pen takes the backup again and its owner hears of it.
  void reject() override;

 protected:
  void FormShow() override;

 private:
  class StyleItemDelegate;
  TChartPen* ChartPen() const;
  void SetWidthControlsEnabled(bool enabled);
  void WidthChanged(int width);
  void EndStyleChanged(int index);
  void VisibleClicked(bool checked);
  void StyleChanged(int index);
  void ColorClicked();
  bool SmallDotsItemSelected() const;

  TPen* pen_ = nullptr;
  std::unique_ptr<TChartPen> backup_;
  bool modified_ = false;
  QCheckBox* cbVisible_;
  TComboFlat* cbStyle_;
  TButtonColor* bColor_;
  QSpinBox* udWidth_;
  QPushButton* bOk_;
  QPushButton* bCancel_;
  TComboFlat* cbEndStyle_;
};

// The dialog on the window of `button`, for the pen; without the colour button
// when asked.
TPenDialog* CreatePenDialog(QWidget* button, TPen* pen, bool hideColor);

}  // namespace tarv::chart
