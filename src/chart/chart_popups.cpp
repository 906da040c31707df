// The Shift+right menus of a chart: for a series, the legend and an axis. Their
// captions are the engine's English and go through the chart dialogs' translation.
#include "chart/chart_popups.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <initializer_list>

#include "chart/chart_axis_panel.h"
#include "chart/chart_resources.h"
#include "chart/core/chart_styles.h"

namespace tarv::chart {

// The function-local static is built on the first call, so a library that fills the hooks during
// its own static initialisation already finds them. A hook left empty tests false, which the click
// handlers check before calling.
ChartEditorHooks& ChartEditors() {
  static ChartEditorHooks hooks;
  return hooks;
}

namespace {

// The place of the chosen command, -1 when the menu closed without one.
int RunMenu(TCustomAxisPanel& chart, std::initializer_list<const char*> captions, int ticked) {
  // The menu lives on the stack, so the chosen action's data is read before it goes out of scope.
  // The action carries its place in the list because captions change in translation.
  QMenu menu(&chart);
  int i = 0;
  for (const char* caption : captions) {
    QAction* action = menu.addAction(QString::fromUtf8(caption));
    action->setData(i);
    // With a mode to show, the first caption stays a plain command and the later ones become
    // checkable. LegendCheckMode 1 gives ticked 2, so "X auto" carries the tick.
    if (ticked >= 0) {
      action->setCheckable(i > 0);
      action->setChecked(i == ticked);
    }
    ++i;
  }
  TranslateChartDialog(&menu);
  // A chart with PopupExec set runs the menu itself; either way the call must return the chosen
  // action, or null for none.
  QAction* chosen = chart.PopupExec ? chart.PopupExec(menu) : menu.exec(QCursor::pos());
  return chosen ? chosen->data().toInt() : -1;
}

}  // namespace

void TCustomAxisPanel::ShowSeriesPopup() {
  StopMouse = true;
  const int position = RunMenu(*this, {"Options", "Default"}, -1);
  if (position >= 0) SeriesPopupClick(position);
}

void TCustomAxisPanel::ShowLegendPopup() {
  StopMouse = true;
  const int position = RunMenu(*this, {"Options", "Visible", "X auto", "Y auto"},
                               LegendCheckMode + 1);
  if (position >= 0) LegendPopupClick(position);
}

void TCustomAxisPanel::ShowAxisPopup() {
  StopMouse = true;
  const int position = RunMenu(*this, {"Options", "Default"}, -1);
  if (position >= 0) AxisPopupClick(position);
}

void TCustomAxisPanel::SeriesPopupClick(int position) {
  StopMouse = true;
  // Read once before the modal editor opens, so the callback below gets the same series even if
  // ClickedSeries changes meanwhile.
  PanelSeries* series = ClickedSeries;
  if (series) {
    if (position == 0 && ChartEditors().ShowGraphicEditor) {
      ChartEditors().ShowGraphicEditor(*series);
    } else if (position == 1) {
      series->RestoreDefaultStyle();
    }
  }
  if (OnPopupAction) OnPopupAction(*this, series);
  PanState().Active = false;
  StopMouse = true;
}

void TCustomAxisPanel::LegendPopupClick(int position) {
  StopMouse = true;
  if (position == 0) {
    if (ChartEditors().ShowLegendEditor) ChartEditors().ShowLegendEditor(*this, "Legend options");
  } else if (position >= 1 && position <= 3) {
    // Positions 1 to 3 become modes 0 to 2, the reverse of the + 1 in ShowLegendPopup.
    LegendCheckMode = position - 1;
    Invalidate();
  }
  PanState().Active = false;
  StopMouse = true;
  if (OnPopupAction) OnPopupAction(*this, nullptr);
}

// Position 0 edits the clicked axis and 1 restores its stored default; the pan is ended and the
// callback runs even when no axis was clicked.
void TCustomAxisPanel::AxisPopupClick(int position) {
  StopMouse = true;
  if (TChartAxisCore* axis = ClickedAxis) {
    if (position == 0 && ChartEditors().ShowAxisDialog) {
      ChartEditors().ShowAxisDialog(*this, *axis);
    } else if (position == 1) {
      // With the orientation: Horizontal and OtherSide come back too.
      ReadAxisStyle(*axis, axis->DefaultStyle(), true);
    }
  }
  PanState().Active = false;
  StopMouse = true;
  if (OnAxisPopupAction) OnAxisPopupAction(*this);
}

void TCustomAxisPanel::EditLegendSeries(PanelSeries& series) {
  if (ChartEditors().ShowGraphicEditor) ChartEditors().ShowGraphicEditor(series);
}

void TCustomAxisPanel::StoreDefaultAxisStyles() {
  for (TChartAxis* axis : {&LeftAxis(), &RightAxis(), &TopAxis(), &BottomAxis()}) {
    axis->StoreDefaultAxisStyle();
  }
}

}  // namespace tarv::chart
