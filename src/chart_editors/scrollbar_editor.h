#pragma once
// The editor of a chart's legend scroll bar ("TScrollBarEditor" by class name):
// filled from the bar held in its Tag when shown; every control writes into the
// bar at once.
#include <QPointer>

#include "chart/legend_scroll_bar.h"
#include "chart_editors/editor_kit.h"
#include "chart_editors/gradient_editor.h"
#include "chart_editors/pen_dialog.h"

class QCheckBox;
class QSpinBox;

namespace tarv::chart {

class TScrollbarEditor : public TChartEditorForm {
 public:
  explicit TScrollbarEditor(QWidget* parent = nullptr);
  TVuzScrollBar* Bar() const { return dynamic_cast<TVuzScrollBar*>(Tag()); }

 protected:
  void FormShow() override;

 private:
  void EditBrush(TChartBrush& (TVuzScrollBar::*brush)());
  TButtonPen* bBorder_;
  TComboFlat* cbBevel_;
  QSpinBox* udSize_;
  QSpinBox* udDelay_;
  TButtonColor* bBackColor_;
  TButtonGradient* bGradient_;
  QCheckBox* cbAutoRepeat_;
};

// Makes the editor reachable by its class name.
void RegisterScrollbarEditor();

}  // namespace tarv::chart
