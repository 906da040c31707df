/*
 * Builds the IP decay tool window and turns its button, mouse and wheel events into redraws and
 * edits. The model's DecayRow names the measurement on show: ShowIPDecay stores it and draws, and
 * the edits of the curve work on it after DecayRowValid has confirmed that it lies in the table.
 * An edit takes its undo step first, then changes the data, then renews the curve and, if a grid
 * link is set, the grid. The event filter sees a mouse press before the chart does and keeps its
 * Ctrl state in lastCtrl_, by which the zoom hook later tells a deletion from a zoom.
 */
#include "app/decay_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <exception>

#include "app/form_text.h"
#include "app/main_window.h"
#include "chart/chart.h"
#include "chart/chart_legend.h"
#include "chart/chart_line_series.h"
#include "display/decay.h"
#include "instruments/viviro_measurement.h"
#include "model/messages.h"
#include "widgets/tool_window.h"

namespace tarv {
namespace {

QToolButton* UnitButton(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(QString::fromUtf8(caption));
  b->setToolTip(QString::fromUtf8(hint));
  b->setAutoRaise(false);
  b->setFixedSize(33, 33);
  return b;
}

// The flat look of the unit buttons shows the chosen one.
void SetAutoRaised(QToolButton* b, bool flat) { b->setAutoRaise(flat); }

void StyleAxis(chart::TChartAxis& axis) {
  axis.Grid().SetVisible(false);
  axis.SetLabelsSeparation(30);
  axis.SetMinorTickCount(0);
  axis.SetStartPosition(3);
  axis.SetEndPosition(97);
}

}  // namespace

// Creates the widgets first and connects them last, as the handlers use the pointers set on the
// way. Being a child of the form, this object is deleted by Qt together with it.
DecayWindow::DecayWindow(TForm1& form) : QObject(&form), form_(form) {
  setObjectName("DecayWindow");
  window_ = new TabcToolWindow(&form);
  window_->setObjectName("abcToolWindow1");
  window_->BeginLoading();
  window_->SetParentControl(&form);
  window_->SetCaption(QString::fromUtf8("Спад ВП"));
  window_->SetClientAreaWidth(417);
  window_->SetClientAreaHeight(289);
  window_->setVisible(false);
  window_->EndLoading();
  // Closing only hides the window: the base class hides on close.

  auto* layout = new QVBoxLayout(window_);
  layout->setContentsMargins(window_->contentsMargins());
  layout->setSpacing(0);
  auto* panel1 = new QWidget(window_);
  panel1->setObjectName("Panel1");
  panel1->setFixedHeight(41);
  auto* bar = new QHBoxLayout(panel1);
  bar->setContentsMargins(4, 4, 4, 4);
  // A one-letter caption says little: the hints say what the buttons do.
  percent_ = UnitButton(panel1, "SpeedButton29", "%", "Спад в процентах");
  volt_ = UnitButton(panel1, "SpeedButton30", "В", "Спад в единицах напряжения");
  correct_ = UnitButton(panel1, "SpeedButton31", "N", "Исправить спад ВП измерения");
  // Agrees with the initial value of unit_. SetUnit returns early when the unit does not change,
  // so a click on "%" would not put a wrong look right.
  SetAutoRaised(percent_, true);
  status_ = new QLabel(panel1);
  status_->setObjectName("Label55");
  // The fit's line wraps within the panel's two lines when the window is narrow.
  status_->setWordWrap(true);
  bar->addWidget(percent_);
  bar->addWidget(volt_);
  bar->addWidget(correct_);
  bar->addWidget(status_, 1);
  layout->addWidget(panel1);

  // A full chart, as every chart of the program: the graphic editor lists the
  // series of a chart only.
  auto* full = new chart::TChart(window_);
  full->Legend().SetVisible(false);
  chart2_ = full;
  chart2_->setObjectName("Chart2");
  chart2_->SetView3D(false);
  chart2_->SetView3DWalls(false);
  chart2_->SetColor(clWhite);
  chart2_->SetMargin(0, 10);
  chart2_->SetMargin(1, 5);
  chart2_->SetMargin(2, 2);
  chart2_->SetMargin(3, 10);
  StyleAxis(chart2_->BottomAxis());
  StyleAxis(chart2_->LeftAxis());
  chart2_->BottomAxis().SetLogarithmic(true);
  chart2_->setFocusPolicy(Qt::StrongFocus);
  // A Qt event filter runs before the watched object's own handling, so lastCtrl_ is up to date by
  // the time the chart starts a drag from the same press.
  chart2_->installEventFilter(this);
  layout->addWidget(chart2_, 1);
  series3_ = chart2_->AddSeriesOfClass<chart::TLineSeries>();
  series3_->setObjectName("Series3");
  series3_->Pointer().SetVisible(true);
  series3_->Pointer().SetStyle(chart::psCircle);
  series3_->Pointer().SetHorizSize(2);
  series3_->Pointer().SetVertSize(2);
  series3_->Pointer().SetColor(clWhite);
  series3_->Pointer().Pen().SetColor(clRed);
  series4_ = chart2_->AddSeriesOfClass<chart::TLineSeries>();
  series4_->setObjectName("Series4");

  connect(percent_, &QToolButton::clicked, this, [this] { SpeedButton29Click(); });
  connect(volt_, &QToolButton::clicked, this, [this] { SpeedButton30Click(); });
  // The correction changes the row's IP windows: a step of the undo history of its own.
  connect(correct_, &QToolButton::clicked, this, [this] {
    Guarded(form_.prompt(), [this] {
      // Taken before the correction, so that undoing brings back the row as it was.
      form_.TakeUndoStep();
      SpeedButton31Click();
    });
  });

  chart2_->OnClickSeries = [this](chart::TCustomAxisPanel&, chart::PanelSeries& s, int index,
                                  chart::TMouseButton button, chart::TShiftState shift, int, int) {
    // The index counts the points of the clicked series, and only those of series3_ stand for
    // decay windows.
    if (&s != static_cast<chart::PanelSeries*>(series3_)) return;
    Chart2ClickSeries(index, button == chart::mbRight, (shift & chart::ssCtrl) != 0);
  };
  chart2_->BeforeZoomHook = [this](chart::TCustomVuzPanelExtended& panel) {
    // The hook is given no key state, so the Ctrl state of the last press decides. Without Ctrl
    // the zoom goes ahead as usual.
    if (!lastCtrl_) return;
    const auto& z = panel.Zoom();
    // The rectangle is in screen pixels; the deletion needs it as time and value on the axes of
    // the drawn curve.
    Chart2Zoom(series3_->ScreenToXValue(z.X0), series3_->ScreenToYValue(z.Y0),
               series3_->ScreenToXValue(z.X1), series3_->ScreenToYValue(z.Y1));
    // The rectangle was a deletion: the axes stay as they were.
    panel.ZoomCancel = true;
  };
}

// DecayRow is a plain index that can outlast its row when rows are deleted or replaced. The sign
// is tested first, because a negative number cast to size_t would turn into a huge one.
bool DecayWindow::DecayRowValid() const {
  const int r = form_.model().DecayRow;
  return r >= 0 && static_cast<std::size_t>(r) < form_.model().Measurements.size();
}

// The row is stored before it is tested: an invalid one leaves the old curve on the screen, but
// the handlers that check DecayRowValid then do nothing.
void DecayWindow::ShowIPDecay(int row) {
  SurveyModel& m = form_.model();
  m.DecayRow = row;
  if (!DecayRowValid()) return;
  ++drawCount_;
  // The range comes from the survey's windows and not from this row's points, so the time axis
  // stays the same while stepping from row to row. Without a range the axis keeps its last state.
  if (const auto range = DecayTimeRange(m.IPWindows)) {
    chart::TChartAxis& bottom = chart2_->BottomAxis();
    bottom.SetAutomatic(false);
    bottom.SetMinMax(range->first, range->second);
  }
  // Rows count from 0 in the table and from 1 in the caption: row 4 is shown as 5.
  window_->SetCaption(QString::fromStdString(Message(95)) + QString::number(row + 1));
  // Centred only when it comes up from hidden, so an open window stays where the user put it. A
  // 400 pixel wide window on a 1920 pixel wide screen starts at 960 - 200 = 760.
  if (window_->isHidden()) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window_->SetBounds(screen.width() / 2 - window_->Width() / 2,
                       screen.height() / 2 - window_->Height() / 2, window_->Width(),
                       window_->Height());
    window_->setVisible(true);
  } else if (window_->isMinimized()) {
    window_->setVisible(true);  // minimised on its own: back where it was
  }
  const MeasurementRow& r = m.Measurements[static_cast<std::size_t>(row)];
  // Cleared before the test for windows, so a survey without any shows an empty chart and not the
  // previous curve.
  series3_->ClearValues();
  // Without windows there is no time axis: nothing is drawn.
  if (!m.IPWindows.empty()) {
    for (const DecayPoint& p : DecayPoints(r, m.IPWindows, unit_)) series3_->AddXYValue(p.x, p.y);
  }
  status_->setText(QString::fromStdString(DecayStatusText(r, m.IPWindows, Message(96))));
  chart2_->update();
}

void DecayWindow::GridRowChanged(int gridRow) {
  if (!grid_ || !window_->isVisible()) return;
  const int m = grid_->MeasurementOfRow(gridRow);
  if (m >= 0) ShowIPDecay(m);
}

void DecayWindow::RowValuesChanged(int row) {
  if (window_->isVisible() && form_.model().DecayRow == row && DecayRowValid()) ShowIPDecay(row);
}

// DecayRow still refers to the rows that were replaced, so the measurement is looked up anew from
// the grid row. With no grid link, no IP data or no measurement in that row, the window closes.
void DecayWindow::RowsReplaced(int gridRow) {
  if (!window_->isVisible()) return;
  // The hook decides when it is set; otherwise a non-empty window list counts as having IP data.
  const bool hasIp = ipWindowsEnabled ? ipWindowsEnabled() : !form_.model().IPWindows.empty();
  const int m = grid_ && hasIp ? grid_->MeasurementOfRow(gridRow) : -1;
  if (m < 0) {
    window_->setVisible(false);
    return;
  }
  ShowIPDecay(m);
}

// The two parts do not exclude each other: after showing a decay, the same double click can go on
// to start the measurement run, unless ProtocolDoubleClickMeasures refuses this row and column.
void DecayWindow::ExtStringGrid1DblClick() {
  if (!grid_) return;
  const bool hasIp = ipWindowsEnabled ? ipWindowsEnabled() : !form_.model().IPWindows.empty();
  if (grid_->CurrentColumn() == 12 && grid_->CurrentRow() > 0 && hasIp) {
    const int m = grid_->MeasurementOfRow(grid_->CurrentRow());
    if (m >= 0) ShowIPDecay(m);
  }
  // Both hooks may be unset, and calling an empty std::function throws, so each is tested before
  // use.
  if (!instrumentConnected || !instrumentConnected() || !runMeasurements) return;
  // The chargeability of a measured row is double-clicked to look at its decay.
  const int m = grid_->MeasurementOfRow(grid_->CurrentRow());
  const auto& rows = form_.model().Measurements;
  // A grid row without a measurement skips this test and goes on to the run.
  if (m >= 0 && static_cast<std::size_t>(m) < rows.size() &&
      !ProtocolDoubleClickMeasures(rows[static_cast<std::size_t>(m)], grid_->CurrentColumn()))
    return;
  runMeasurements();
}

void DecayWindow::Chart2MouseWheel(bool down) {
  if (!grid_) return;
  const int target = WheelTargetRow(grid_->CurrentRow(), grid_->RowCount(), down);
  // A negative target means there is no row to step to: the grid row, curve and focus all stay.
  if (target < 0) return;
  grid_->SetCurrentRow(target);
  const int m = grid_->MeasurementOfRow(target);
  if (m >= 0) ShowIPDecay(m);
  chart2_->setFocus();
}

// Toggles the selection of the grid's current row, which need not be the measurement in DecayRow.
void DecayWindow::Chart2DblClick() {
  chart2_->setFocus();
  if (!grid_) return;
  const int m = grid_->MeasurementOfRow(grid_->CurrentRow());
  auto& rows = form_.model().Measurements;
  if (m < 0 || static_cast<std::size_t>(m) >= rows.size()) return;
  // Comes after the checks, so a double click with no measurement under it adds no step to the
  // history.
  form_.TakeUndoStep();
  ToggleSelection(rows[static_cast<std::size_t>(m)]);
  grid_->RefreshMeasurement(m);
}

void DecayWindow::Chart2MouseDown(bool ctrl, bool alt) {
  chart2_->setFocus();
  // Overwritten at every press, so a press without Ctrl makes the next drag an ordinary zoom
  // again.
  lastCtrl_ = ctrl;
  if (ctrl && alt) {
    form_.TakeUndoStep();
    CorrectAllRows();
  }
}

// The caller must have checked DecayRowValid, as the row indexes the table here without a test.
// The grid is refreshed last, once the chargeability has been worked out from the remaining
// windows.
void DecayWindow::AfterWindowEdit() {
  SurveyModel& m = form_.model();
  const int row = m.DecayRow;
  ShowIPDecay(row);
  RefreshChargeability(m.Measurements[static_cast<std::size_t>(row)], m.IPWindows);
  if (grid_) grid_->RefreshMeasurement(row);
}

void DecayWindow::Chart2ClickSeries(int valueIndex, bool rightButton, bool ctrl) {
  if (!rightButton || !ctrl || !DecayRowValid()) return;
  form_.TakeUndoStep();
  SurveyModel& m = form_.model();
  if (!DeletePresentWindow(m.Measurements[static_cast<std::size_t>(m.DecayRow)], m.IPWindows,
                           valueIndex))
    return;
  AfterWindowEdit();
}

// The corners are axis values, so ya and yb are in the unit now drawn; unit_ goes along so that
// the points are compared in that same unit.
bool DecayWindow::Chart2Zoom(double xa, double ya, double xb, double yb) {
  if (!DecayRowValid()) return true;
  form_.TakeUndoStep();
  SurveyModel& m = form_.model();
  // A rectangle around no point deletes nothing: the chargeability stays as it is.
  if (DeleteWindowsInside(m.Measurements[static_cast<std::size_t>(m.DecayRow)], m.IPWindows, unit_, xa, ya, xb,
                          yb) > 0) {
    AfterWindowEdit();
  } else {
    ShowIPDecay(m.DecayRow);
  }
  return true;
}

void DecayWindow::SetUnit(DecayUnit unit) {
  // A row deleted since the last draw leaves nothing to switch.
  if (unit_ == unit || !DecayRowValid()) return;
  // Set before the redraw, because ShowIPDecay reads unit_ to compute the points.
  unit_ = unit;
  SetAutoRaised(percent_, unit == DecayUnit::Percent);
  SetAutoRaised(volt_, unit == DecayUnit::Volt);
  ShowIPDecay(form_.model().DecayRow);
}

void DecayWindow::SpeedButton29Click() { SetUnit(DecayUnit::Percent); }
void DecayWindow::SpeedButton30Click() { SetUnit(DecayUnit::Volt); }

// Takes no undo step itself: the button's connection does so before calling, and any other caller
// has to do the same.
void DecayWindow::SpeedButton31Click() {
  if (!DecayRowValid()) return;
  SurveyModel& m = form_.model();
  const int row = m.DecayRow;
  if (!CorrectIPDecay(m.Measurements[static_cast<std::size_t>(row)], m.IPWindows)) return;
  if (grid_) grid_->RefreshMeasurement(row);
  ShowIPDecay(row);
}

// Leaves the undo step to Chart2MouseDown. The curve is tested apart from the grid, since other
// rows may have been corrected while DecayRow names none.
void DecayWindow::CorrectAllRows() {
  SurveyModel& m = form_.model();
  if (CorrectAllDecays(m.Measurements, m.IPWindows) == 0) return;
  if (grid_) grid_->RefreshAll();
  if (DecayRowValid()) ShowIPDecay(m.DecayRow);
}

bool DecayWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != chart2_) return QObject::eventFilter(watched, event);
  // Qt does not support exceptions leaving an event handler, so a failure ends here as a message
  // and the event counts as handled.
  try {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        const auto mods = static_cast<QMouseEvent*>(event)->modifiers();
        // The press is also passed on to the chart, which needs it to begin a zoom or report a
        // click on a series; double clicks and wheel turns stop here.
        Chart2MouseDown(mods & Qt::ControlModifier, mods & Qt::AltModifier);
        break;
      }
      case QEvent::MouseButtonDblClick:
        Chart2DblClick();
        return true;
      case QEvent::Wheel: {
        const auto* w = static_cast<QWheelEvent*>(event);
        const int dy = w->angleDelta().y();
        // A negative vertical delta is a turn towards the user and steps down. The size does not
        // matter, so one event moves one step, and a purely horizontal scroll (0) is swallowed
        // without a move.
        if (dy != 0) Chart2MouseWheel(dy < 0);
        return true;
      }
      default:
        break;
    }
  } catch (const std::exception& e) {
    form_.prompt().Message(e.what());
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tarv
