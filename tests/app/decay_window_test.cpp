// The IP decay window of the real main window, driven by objectName: opening from
// the chargeability cell, wheel steps, units, deletions by Ctrl+right click and Ctrl
// rectangle, the selection toggle and the corrections.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <filesystem>
#include <functional>

#include "app/decay_window.h"
#include "app/protocol_tab.h"
#include "app/sp_window.h"
#include "app/main_window.h"
#include "app/app_services.h"
#include "app/cable_tab.h"
#include "app/processing_join.h"
#include "display/decay_view.h"
#include "files/open_save.h"
#include "model/messages.h"
#include "model/protocol_table.h"
#include "model/undo_history.h"
#include "processing/qt/error_distribution_window.h"
#include "processing/qt/histogram_window.h"
#include "processing/qt/processing_commands.h"
#include "support/same_draft.h"
#include "support/survey_48.h"
#include "chart/chart.h"
#include "chart/chart_axis_panel.h"
#include "chart_editors/editor_kit.h"
#include "chart/chart_bar_series.h"
#include "chart/chart_line_series.h"
#include "grid/ext_string_grid.h"
#include "model/supermath.h"
#include "display/decay.h"
#include "platform/ini_file.h"
#include "support/qt_fixtures.h"
#include "support/survey_fixtures.h"
#include "support/temp_dir.h"
#include "widgets/tool_window.h"
#include "survey_window.h"

namespace tarv {
namespace {

// Marks a cell that holds no reading. A deleted window gets it and a row without current carries
// it, and the tests compare it with plain equality. Inside this file it stands beside `col::M`,
// which is a column index and has nothing to do with it.
constexpr double M = MissingValue;

// Grid row g (1..) shows measurement g - 1 unless told otherwise; row 0 is the header.
class FakeGrid : public DecayGridLink {
 public:
  // Counts the header, so 1 is a grid without data rows and the last data row is rows - 1.
  int rows = 1;
  int current = 1;
  int column = 12;
  // When filled, it needs an entry for each data row, since it is indexed with row - 1 unchecked.
  // An entry of -1 makes a grid row that shows no measurement.
  std::vector<int> shown;  // measurement of grid row g at g - 1; empty: g - 1
  std::vector<int> refreshed;
  int refreshAll = 0;
  int RowCount() const override { return rows; }
  int CurrentRow() const override { return current; }
  int CurrentColumn() const override { return column; }
  void SetCurrentRow(int row) override { current = row; }
  int MeasurementOfRow(int row) const override {
    // The header and rows past the end answer -1, so a caller can tell them from measurement 0.
    if (row < 1 || row >= rows) return -1;
    return shown.empty() ? row - 1 : shown[static_cast<std::size_t>(row - 1)];
  }
  void RefreshMeasurement(int m) override { refreshed.push_back(m); }
  void RefreshAll() override { ++refreshAll; }
};

// Ten windows from 2 ms, each twice as long as the one before; values decaying as a
// power of time.
arofcomplexM TenWindows() {
  // Each pair is {width, centre}, in seconds. The first window starts at 0.002 with width 0.002
  // and centre 0.003, the second starts at 0.004 with centre 0.006, and the tenth starts at 1.024
  // with centre 1.536.
  arofcomplexM w;
  double start = 0.002;
  for (int k = 0; k < 10; ++k) {
    const double width = start;
    w.push_back({width, start + width / 2});
    start += width;
  }
  return w;
}

// Builds one row whose first window equals `scale` exactly, because the ratio of the centres is 1
// there and 1 to any power is 1. Tests rely on this when they compare the first point without a
// tolerance. `ui` and `current` decide what the volt unit shows, and `current` may be the missing
// marker.
MeasurementRow DecayRow(double scale, double ui, double current) {
  MeasurementRow r;
  const arofcomplexM w = TenWindows();
  // Window columns count from 1 and the vector from 0, hence k - 1. With scale 10 the second
  // centre is twice the first, giving 10 * 2^-0.3, about 8.12.
  for (int k = 1; k <= 10; ++k) r[col::IPWindow(k)] = scale * std::pow(w[k - 1].im / w[0].im, -0.3);
  r[col::UI] = ui;
  r[col::CurrentRead] = current;
  // A fixed number not derived from the windows, so a recalculated chargeability differs from it
  // and an untouched one stays recognisable.
  r[col::Eta] = 1;
  r[col::Selected] = 0;
  return r;
}

// Runs the decay window of a real main form against a FakeGrid, so a test sets the current row and
// column directly and reads back which measurements were refreshed. The model is filled straight
// from here, and the helpers drive the chart with synthetic mouse and wheel events.
class DecayWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = testing::ShowMainWindow(dir_.path(), std::make_unique<ScriptedPrompt>(), 900, 600);
    SurveyModel& m = form_->model();
    m.IPWindows = TenWindows();
    // First windows run from 10 to 15, so a point value tells which row was drawn. Rows 0, 2 and 4
    // have a current of 100, while rows 1, 3 and 5 have none and take the other branch of the
    // status text and of the volt unit.
    for (int i = 0; i < 6; ++i) m.Measurements.push_back(DecayRow(10 + i, 2, i % 2 ? M : 100));
    // Six measurements plus the header row.
    grid_.rows = 7;
    win_ = form_->decayWindow();
    win_->setGridLink(&grid_);
    QApplication::processEvents();
  }
  void TearDown() override {
    // The form has to go here and not with the fixture's members: `grid_` is declared after
    // `form_`, so it would be destroyed first while the window still had a link to it. The
    // settings redirection is lifted only after the form is gone.
    form_.reset();
    RedirectSettingsFile({});
  }
  template <class T>
  T* W(const char* name) {
    T* w = form_->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // The run window of the instrument has a Chart2 of its own: look in the tool window.
  chart::TCustomAxisPanel* Chart() {
    auto* c = win_->toolWindow()->findChild<chart::TCustomAxisPanel*>("Chart2");
    EXPECT_NE(c, nullptr);
    return c;
  }
  chart::TLineSeries* Series3() { return win_->decaySeries(); }
  std::vector<double> Ys() {
    std::vector<double> ys;
    for (int i = 0; i < Series3()->PointCount(); ++i) ys.push_back(Series3()->YValue(i));
    return ys;
  }
  // Opens by the same handler the grid's double click uses, with column 12 as the chargeability
  // cell. It ends with a paint so that screen positions asked for next match the drawn curve.
  void Open(int gridRow) {
    grid_.current = gridRow;
    grid_.column = 12;
    win_->ExtStringGrid1DblClick();
    Paint();
  }
  void Paint() {
    Chart()->repaint();
    QApplication::processEvents();
  }
  void Wheel(bool down) {
    const QPointF at(Chart()->width() / 2.0, Chart()->height() / 2.0);
    // An angle delta of 120 is one wheel notch, and a negative one turns toward the user.
    // sendEvent delivers at once, so the new row can be checked as soon as this returns.
    QWheelEvent e(at, Chart()->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Chart(), &e);
  }
  // Takes the index of a drawn point, not a window number. The two drift apart when a window is
  // missing, because missing windows have no point. Paint first if the curve or the axes have
  // changed.
  QPoint PointAt(int i) { return {Series3()->XScreenPos(i), Series3()->YScreenPos(i)}; }
  void Shot(const char* name) {
    testing::SaveScreenshot(win_->toolWindow()->grab().toImage(), name);
  }
  MeasurementRow& Row(int i) { return form_->model().Measurements[static_cast<std::size_t>(i)]; }

  testing::TempDir dir_;
  std::unique_ptr<TForm1> form_;
  FakeGrid grid_;
  // Not owned. It belongs to the form made in SetUp, and a test that replaces `form_` must not use
  // it or the helpers built on it.
  DecayWindow* win_ = nullptr;
};

// On the real protocol grid: a double click on the chargeability cell opens the
// decay of that grid row's measurement, and a move of the grid's current row
// redraws the open window for the new row.
TEST(DecayWindowOnTheProtocolGrid, FollowsTheGridsCellAndCurrentRow) {
  testing::TempDir dir;
  // Set before the form is built and lifted after the inner block has destroyed it, so settings
  // read or written during the form's whole life stay in the temporary directory.
  RedirectSettingsFile(dir.path() / "tarvprotocol.in");
  {
    TForm1 form(false, std::make_unique<ScriptedPrompt>());
    form.resize(900, 600);
    form.show();
    QApplication::processEvents();
    SurveyModel& m = form.model();
    m.IPWindows = TenWindows();
    for (int i = 0; i < 6; ++i) m.Measurements.push_back(DecayRow(10 + i, 2, 100));
    // The rows were pushed straight into the model, so the grid is filled from it before a cell is
    // made current.
    form.protocolTab().FillProtocolGrid(1);
    grid::TExtStringGrid& g = form.protocolTab().Grid();
    auto* tool = form.findChild<TabcToolWindow*>("abcToolWindow1");
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(g.MoveCurrentCell(11, 3));
    ASSERT_TRUE(g.OnDblClick);
    g.OnDblClick();
    EXPECT_FALSE(tool->isVisible()) << "not the chargeability column";
    ASSERT_TRUE(g.MoveCurrentCell(12, 3));
    ASSERT_EQ(g.RealCol(), 12);
    ASSERT_EQ(g.GridCurrentRow(), 3);
    // Three numberings meet here: grid row 3 is table row 2 because of the header, and the caption
    // counts points from 1, so it says 3 again.
    ASSERT_EQ(form.protocolTab().RowIndex().TableRowOf(3), 2);
    g.OnDblClick();
    QApplication::processEvents();
    EXPECT_EQ(m.DecayRow, 2);
    ASSERT_TRUE(tool->isVisible());
    EXPECT_EQ(m.DecayRow, 2);
    EXPECT_EQ(tool->Caption(), QString::fromUtf8("Спад ВП, точка 3"));
    // No double click this time. Moving the current cell alone has to carry the open window to
    // grid row 5, table row 4.
    ASSERT_TRUE(g.MoveCurrentCell(12, 5));
    EXPECT_EQ(m.DecayRow, 4);
    EXPECT_EQ(tool->Caption(), QString::fromUtf8("Спад ВП, точка 5"));
  }
  RedirectSettingsFile({});
}

TEST_F(DecayWindowTest, OpensFromTheChargeabilityCellCentredAndHidesOnClose) {
  auto* tool = W<TabcToolWindow>("abcToolWindow1");
  EXPECT_FALSE(tool->isVisible());
  EXPECT_EQ(tool->ClientAreaWidth(), 417);
  EXPECT_EQ(tool->ClientAreaHeight(), 289);

  grid_.current = 5;
  // 11 and 13 are the direct neighbours of the chargeability column, which would catch a
  // comparison that is off by one.
  for (int column : {0, 11, 13, 25}) {
    grid_.column = column;
    win_->ExtStringGrid1DblClick();
    EXPECT_FALSE(tool->isVisible()) << column;
  }
  // The right column is not enough: when this hook answers false the window stays closed. Setting
  // it back to null lets the opening below go through.
  win_->ipWindowsEnabled = [] { return false; };
  grid_.column = 12;
  win_->ExtStringGrid1DblClick();
  EXPECT_FALSE(tool->isVisible());
  win_->ipWindowsEnabled = nullptr;

  Open(5);
  ASSERT_TRUE(tool->isVisible());
  EXPECT_EQ(form_->model().DecayRow, 4);
  EXPECT_EQ(tool->Caption(), QString::fromUtf8("Спад ВП, точка 5"));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Both halves are rounded down separately, and the test has to do the same. For a screen 1920
  // wide and a window 425 wide this gives 960 - 212 = 748, where (1920 - 425) / 2 would give 747.
  EXPECT_EQ(tool->Left(), screen.width() / 2 - tool->Width() / 2);
  EXPECT_EQ(tool->Top(), screen.height() / 2 - tool->Height() / 2);
  const auto& bottom = Chart()->BottomAxis();
  // The axis is pinned to the centres of the first and last windows, 0.003 to 1.536, so it does
  // not depend on which windows the row still has.
  EXPECT_FALSE(bottom.Automatic());
  EXPECT_EQ(bottom.Minimum(), TenWindows().front().im);
  EXPECT_EQ(bottom.Maximum(), TenWindows().back().im);
  ASSERT_EQ(Series3()->PointCount(), 10);
  EXPECT_EQ(Series3()->XValue(3), TenWindows()[3].im);
  // Grid row 5 is measurement 4, whose scale is 10 + 4.
  EXPECT_EQ(Series3()->YValue(0), 14);
  EXPECT_TRUE(W<QLabel>("Label55")->text().startsWith(QString::fromUtf8("I= 100  dU= 200  Крут.спада= ")));
  Shot("decay_window_open");

  // A visible window keeps its place; closing only hides it.
  tool->SetBounds(10, 20, tool->Width(), tool->Height());
  Open(2);
  EXPECT_EQ(tool->Left(), 10);
  EXPECT_TRUE(W<QLabel>("Label55")->text().startsWith("R= 2 "));
  tool->close();
  EXPECT_FALSE(tool->isVisible());
  EXPECT_NE(form_->findChild<TabcToolWindow*>("abcToolWindow1"), nullptr);

  // A connected instrument also starts the measurements.
  int runs = 0;
  win_->instrumentConnected = [] { return true; };
  win_->runMeasurements = [&] { ++runs; };
  // Not the chargeability column: with an instrument connected, the double click starts the
  // measurements from another cell as well.
  grid_.column = 3;
  win_->ExtStringGrid1DblClick();
  EXPECT_EQ(runs, 1);
}

TEST_F(DecayWindowTest, GridRowChangeRedrawsOnlyAVisibleWindow) {
  win_->GridRowChanged(3);
  // A hidden window ignores row changes, so nothing is drawn until it is opened.
  EXPECT_EQ(win_->drawCount(), 0);
  EXPECT_FALSE(win_->toolWindow()->isVisible());
  Open(1);
  win_->GridRowChanged(3);
  EXPECT_EQ(form_->model().DecayRow, 2);
  // Grid row 3 now maps to -1. The decay row must keep its last valid value, since -1 would later
  // be used as an index into the table.
  grid_.shown = {0, 1, -1, 3, 4, 5};
  win_->GridRowChanged(3);  // a row showing no measurement
  EXPECT_EQ(form_->model().DecayRow, 2);
}

TEST_F(DecayWindowTest, WheelStepsThroughTheGridRows) {
  Open(1);
  struct Step {
    bool down;
    int row;
    // Expected state after each notch, starting from grid row 1. The last step turns up while
    // already on row 1 and must stay there, because row 0 is the header.
    int decayRow;
  } steps[] = {{true, 2, 1}, {true, 3, 2}, {false, 2, 1}, {false, 1, 0}, {false, 1, 0}};
  for (const Step& s : steps) {
    Wheel(s.down);
    EXPECT_EQ(grid_.current, s.row);
    EXPECT_EQ(form_->model().DecayRow, s.decayRow);
  }
  EXPECT_TRUE(Chart()->hasFocus() || !QApplication::focusWidget());
  Open(6);
  // With 7 rows including the header, 6 is the last one, so a further notch down is held there.
  Wheel(true);
  EXPECT_EQ(grid_.current, 6);
  EXPECT_EQ(form_->model().DecayRow, 5);

  // A row showing no measurement, and a grid without data rows: nothing drawn.
  grid_.shown = {0, 1, 2, 3, 4, -1};
  // One notch down goes from row 5 to row 6, which shows no measurement. The draw counter, not the
  // current row, is what must stand still.
  grid_.current = 5;
  const int draws = win_->drawCount();
  Wheel(true);
  EXPECT_EQ(win_->drawCount(), draws);
  grid_.rows = 1;
  grid_.current = 0;
  Wheel(true);
  Wheel(false);
  EXPECT_EQ(grid_.current, 0);
  EXPECT_EQ(win_->drawCount(), draws);
}

TEST_F(DecayWindowTest, UnitButtonsRedrawOnlyOnChange) {
  Open(1);  // current 100 mA, U/I 2
  const std::vector<double> percent = Ys();
  QTest::mouseClick(W<QToolButton>("SpeedButton30"), Qt::LeftButton);
  EXPECT_EQ(win_->unit(), DecayUnit::Volt);
  // The flat look marks the chosen unit, so the two buttons must swap states together.
  EXPECT_TRUE(W<QToolButton>("SpeedButton30")->autoRaise());
  EXPECT_FALSE(W<QToolButton>("SpeedButton29")->autoRaise());
  ASSERT_EQ(Ys().size(), percent.size());
  // The percentage is taken of the voltage U/I * I = 2 * 100 = 200 mV, so each value is multiplied
  // by 2. The first point goes from 10 % to 20 mV.
  for (std::size_t i = 0; i < percent.size(); ++i) EXPECT_DOUBLE_EQ(Ys()[i], percent[i] * 2);
  const int draws = win_->drawCount();
  QTest::mouseClick(W<QToolButton>("SpeedButton30"), Qt::LeftButton);
  EXPECT_EQ(win_->drawCount(), draws);
  Paint();
  Shot("decay_window_volt");
  Open(2);  // no current: secondary U/I
  // Without a current there is no voltage to scale by, so the percentage is taken of U/I itself:
  // 11 * 2 / 100 = 0.22.
  EXPECT_DOUBLE_EQ(Ys()[0], Row(1)[col::IPWindow(1)] * 2 / 100);
  QTest::mouseClick(W<QToolButton>("SpeedButton29"), Qt::LeftButton);
  EXPECT_EQ(Ys()[0], Row(1)[col::IPWindow(1)]);
}

TEST_F(DecayWindowTest, CtrlRightClickDeletesTheClickedWindow) {
  // Window 1 gets no point, so point 0 is window 2 and point 2 is window 4. A deletion that took
  // the point index for the window number would hit the wrong column.
  Row(0)[col::IPWindow(1)] = M;
  Open(1);
  // A copy, since the deletion changes the row in place.
  const MeasurementRow before = Row(0);
  QTest::mouseClick(Chart(), Qt::RightButton, Qt::NoModifier, PointAt(2));
  EXPECT_EQ(Row(0), before);  // without Ctrl nothing
  QTest::mouseClick(Chart(), Qt::RightButton, Qt::ControlModifier, PointAt(2));
  EXPECT_EQ(Row(0)[col::IPWindow(4)], M);
  EXPECT_EQ(Row(0)[col::IPWindow(3)], before[col::IPWindow(3)]);
  // Ten windows less the one missing from the start and the one just deleted.
  EXPECT_EQ(Series3()->PointCount(), 8);
  // Deleting a window also recalculates the chargeability from those left, replacing the 1 that
  // DecayRow wrote.
  EXPECT_DOUBLE_EQ(Row(0)[col::Eta], DecayChargeability(Row(0), form_->model().IPWindows));
  EXPECT_EQ(grid_.refreshed, std::vector<int>{0});
  Paint();
  Shot("decay_window_deleted");

  // Without a chargeability it stays absent.
  Row(1)[col::Eta] = M;
  Open(2);
  QTest::mouseClick(Chart(), Qt::RightButton, Qt::ControlModifier, PointAt(0));
  EXPECT_EQ(Row(1)[col::IPWindow(1)], M);
  EXPECT_EQ(Row(1)[col::Eta], M);
}

TEST_F(DecayWindowTest, CtrlRectangleDeletesInsteadOfZooming) {
  Open(1);
  // The axis limits are kept because the same drag without Ctrl zooms. After a Ctrl rectangle they
  // have to be identical, not merely close.
  const double min = Chart()->BottomAxis().Minimum(), max = Chart()->BottomAxis().Maximum();
  const double lmin = Chart()->LeftAxis().Minimum(), lmax = Chart()->LeftAxis().Maximum();
  // Around points 4 and 5 (windows 5 and 6).
  const QPoint a = PointAt(4), b = PointAt(5);
  // Four pixels of margin on each side keep both points clearly inside without reaching their
  // neighbours. The smaller and larger y are taken because the curve falls, which makes y grow on
  // the screen.
  const QPoint from(a.x() - 4, std::min(a.y(), b.y()) - 4), to(b.x() + 4, std::max(a.y(), b.y()) + 4);
  QTest::mousePress(Chart(), Qt::LeftButton, Qt::ControlModifier, from);
  QTest::mouseMove(Chart(), to);
  QTest::mouseRelease(Chart(), Qt::LeftButton, Qt::ControlModifier, to);
  EXPECT_EQ(Row(0)[col::IPWindow(5)], M);
  EXPECT_EQ(Row(0)[col::IPWindow(6)], M);
  EXPECT_EQ(Series3()->PointCount(), 8);
  EXPECT_EQ(Chart()->BottomAxis().Minimum(), min);
  EXPECT_EQ(Chart()->BottomAxis().Maximum(), max);
  EXPECT_EQ(Chart()->LeftAxis().Minimum(), lmin);
  EXPECT_EQ(Chart()->LeftAxis().Maximum(), lmax);
  EXPECT_EQ(grid_.refreshed, std::vector<int>{0});

  // Around no point (above the last one): nothing deleted, and the chargeability
  // the row holds stays, whatever it means.
  Paint();
  // The deletion above has recalculated this cell. Setting it back to an unrelated number shows up
  // a recalculation that runs even though no point was hit.
  Row(0)[col::Eta] = 1;
  const MeasurementRow kept = Row(0);
  // Eight points are left after two deletions, so 7 is the last index.
  const QPoint last = PointAt(7);
  QTest::mousePress(Chart(), Qt::LeftButton, Qt::ControlModifier, QPoint(last.x() - 4, 6));
  // The rectangle ends 10 pixels above the point, so the point is in its x range but outside it in
  // y. A test on x alone would delete it.
  QTest::mouseMove(Chart(), QPoint(last.x() + 4, last.y() - 10));
  QTest::mouseRelease(Chart(), Qt::LeftButton, Qt::ControlModifier, QPoint(last.x() + 4, last.y() - 10));
  EXPECT_EQ(Row(0), kept);
  EXPECT_EQ(Series3()->PointCount(), 8);
  EXPECT_EQ(grid_.refreshed, std::vector<int>{0}) << "no row to refresh";
  EXPECT_EQ(Chart()->BottomAxis().Minimum(), min);

  Paint();
  const QPoint c = PointAt(1), d = PointAt(3);
  // Starts just left of point 1, so point 0 falls outside and the zoomed axis must begin at a
  // greater minimum.
  const QPoint e(c.x() - 4, 20), f(d.x() + 4, Chart()->height() - 20);
  QTest::mousePress(Chart(), Qt::LeftButton, Qt::NoModifier, e);
  QTest::mouseMove(Chart(), f);
  QTest::mouseRelease(Chart(), Qt::LeftButton, Qt::NoModifier, f);
  EXPECT_EQ(Series3()->PointCount(), 8);  // a zoom, no deletion
  EXPECT_TRUE(Chart()->IsZoomed);
  EXPECT_GT(Chart()->BottomAxis().Minimum(), min);
}

TEST_F(DecayWindowTest, DoubleClickOnTheChartTogglesTheSelection) {
  Open(3);
  const int draws = win_->drawCount();
  QTest::mouseDClick(Chart(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
  EXPECT_EQ(Row(2)[col::Selected], 1);
  QTest::mouseDClick(Chart(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
  EXPECT_EQ(Row(2)[col::Selected], 0);
  // Both toggles refresh the grid row of measurement 2, while the curve itself is not drawn again
  // because the selection does not alter it.
  EXPECT_EQ(grid_.refreshed, (std::vector<int>{2, 2}));
  EXPECT_EQ(win_->drawCount(), draws);
}

// Shift+right on the decay curve: "Options" opens the graphic editor with the
// curve's own pages, as on every chart of the program.
TEST_F(DecayWindowTest, ShiftRightOptionsOpensTheGraphicEditorWithTheCurvesPages) {
  Open(1);
  // Replaces the running of the menu: it picks the entry by its text and returns null, as for a
  // dismissed menu, when there is no such entry.
  Chart()->PopupExec = [](QMenu& menu) -> QAction* {
    for (QAction* a : menu.actions())
      if (a->text() == "Options") return a;
    return nullptr;
  };
  QStringList tabs;
  chart::ScriptedDialogs dialogs;
  // Queued before the click, because the dialog is answered while the click is still being
  // handled. An assertion failing in here leaves only this function, so AllStepsUsed alone proves
  // that the editor opened, not that its checks passed.
  dialogs.Then([&](QDialog& d) {
    auto* pages = d.findChild<QTabWidget*>("PageSeries");
    ASSERT_NE(pages, nullptr);
    for (int i = 0; i < pages->count(); ++i)
      if (pages->isTabVisible(i)) tabs << pages->tabText(i);
    auto* format = pages->currentWidget();
    ASSERT_NE(format, nullptr);
    EXPECT_TRUE(format->isVisibleTo(&d));
  });
  QTest::mouseClick(Chart(), Qt::RightButton, Qt::ShiftModifier, PointAt(3));
  EXPECT_TRUE(dialogs.AllStepsUsed()) << "no graphic editor";
  EXPECT_GE(tabs.size(), 2) << tabs.join(",").toStdString();
  // The chart keeps the look of the bare axis panel it was: no legend, no walls.
  auto* chart = dynamic_cast<chart::TCustomChart*>(Chart());
  ASSERT_NE(chart, nullptr);
  EXPECT_FALSE(chart->Legend().Visible());
  EXPECT_FALSE(chart->View3DWalls());
}

TEST_F(DecayWindowTest, CorrectionsOfOneAndOfEveryRow) {
  Open(1);
  // U/I 0: nothing changes, nothing redrawn.
  Row(0)[col::UI] = 0;
  const MeasurementRow zero = Row(0);
  int draws = win_->drawCount();
  QTest::mouseClick(W<QToolButton>("SpeedButton31"), Qt::LeftButton);
  EXPECT_EQ(Row(0), zero);
  EXPECT_EQ(win_->drawCount(), draws);

  Open(2);
  // The expected row is worked out on a copy with the same model function, before the click. The
  // test therefore proves that the button applies this correction to the shown row, and leaves the
  // correction's own arithmetic aside.
  MeasurementRow expected = Row(1);
  CorrectIPDecay(expected, form_->model().IPWindows);
  QTest::mouseClick(W<QToolButton>("SpeedButton31"), Qt::LeftButton);
  EXPECT_EQ(Row(1), expected);
  EXPECT_EQ(grid_.refreshed.back(), 1);

  // Ctrl+Alt press: every row, one grid refresh and one draw.
  MeasurementTable all = form_->model().Measurements;
  for (auto& r : all) CorrectIPDecay(r, form_->model().IPWindows);
  draws = win_->drawCount();
  grid_.refreshed.clear();
  Paint();
  QTest::mousePress(Chart(), Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, QPoint(40, 40));
  QTest::mouseRelease(Chart(), Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, QPoint(40, 40));
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(form_->model().Measurements[i], all[i]) << i;
  // Upper bounds: the correction may redraw and refresh the grid once for the whole table, but not
  // once per row. The list of single-row refreshes must therefore stay empty.
  EXPECT_LE(win_->drawCount(), draws + 1);
  EXPECT_LE(grid_.refreshAll, 1);
  EXPECT_TRUE(grid_.refreshed.empty());
}

TEST_F(DecayWindowTest, ADeletedDecayRowLeavesTheButtonsIdle) {
  Open(6);
  // The window was opened on measurement 5, and now only 0 to 2 exist. Each action has to check
  // the stored row against the table before it touches it.
  form_->model().Measurements.resize(3);
  const int draws = win_->drawCount();
  QTest::mouseClick(W<QToolButton>("SpeedButton30"), Qt::LeftButton);
  QTest::mouseClick(W<QToolButton>("SpeedButton31"), Qt::LeftButton);
  // The handlers are called directly, so the check does not depend on the mouse hitting a point of
  // the old curve.
  win_->Chart2ClickSeries(0, true, true);
  win_->Chart2Zoom(0, -1e9, 1, 1e9);
  EXPECT_EQ(win_->drawCount(), draws);
  // Even the unit stays as it was: the button press is dropped as a whole, not only its redraw.
  EXPECT_EQ(win_->unit(), DecayUnit::Percent);
  EXPECT_TRUE(grid_.refreshed.empty());
}

TEST_F(DecayWindowTest, NoIPWindowsKeepTheAxisAndDrawNothing) {
  Open(1);
  const double min = Chart()->BottomAxis().Minimum(), max = Chart()->BottomAxis().Maximum();
  // There are no centres left to take axis limits from, so the old limits have to survive. The row
  // still changes and its status text is still written, with a star where the steepness cannot be
  // computed.
  form_->model().IPWindows.clear();
  Wheel(true);
  EXPECT_EQ(form_->model().DecayRow, 1);
  EXPECT_EQ(Series3()->PointCount(), 0);
  EXPECT_EQ(Chart()->BottomAxis().Minimum(), min);
  EXPECT_EQ(Chart()->BottomAxis().Maximum(), max);
  EXPECT_EQ(W<QLabel>("Label55")->text(), QString::fromUtf8("R= 2  Крут.спада= *%"));
}

// A 48-electrode dipole-dipole line with ten windows of a known decay plus a
// slowly decaying offset: open, step, switch units, delete, correct.
TEST_F(DecayWindowTest, FortyEightElectrodeLineFromOpeningToCorrection) {
  SurveyModel& m = form_->model();
  m.Electrodes = testing::Line(48, 5);
  m.Profiles = {testing::ProfileAt(0)};
  m.Measurements.clear();
  // Takes 0, 4, ... 44, since 44 + 3 is the last electrode, 47. That makes 12 rows whose
  // electrodes do not overlap.
  for (int a = 0; a + 3 < 48; a += 4) {
    MeasurementRow r = testing::Quad(a, a + 1, a + 2, a + 3);
    const MeasurementRow decay = DecayRow(12, 3, 50);
    for (int c = col::IPFirst; c <= col::IPLast; ++c) r[c] = decay[c];
    // The same amount is added to each window, so it weighs most at the end: window 1 goes from 12
    // to 12.5, but window 10 from about 1.85 to 2.35.
    for (int k = 1; k <= 10; ++k) r[col::IPWindow(k)] += 0.5;  // the offset
    r[col::UI] = 3;
    r[col::CurrentRead] = 50;
    r[col::Eta] = 1;
    m.Measurements.push_back(r);
  }
  const int rows = static_cast<int>(m.Measurements.size());
  grid_.rows = rows + 1;
  Open(4);
  EXPECT_EQ(win_->toolWindow()->Caption(), QString::fromUtf8("Спад ВП, точка 4"));
  // Twelve notches from grid row 4: eight reach row 12 and the other four must be held there.
  for (int i = 0; i < rows; ++i) Wheel(true);
  EXPECT_EQ(grid_.current, rows);
  EXPECT_EQ(m.DecayRow, rows - 1);
  QTest::mouseClick(W<QToolButton>("SpeedButton30"), Qt::LeftButton);
  // The first window holds 12.5, so the volt value is 12.5 * 3 / 100 * 50 = 18.75.
  EXPECT_DOUBLE_EQ(Series3()->YValue(0), m.Measurements.back()[col::IPWindow(1)] * 3 / 100 * 50);
  QTest::mouseClick(W<QToolButton>("SpeedButton29"), Qt::LeftButton);
  Paint();
  // No window is missing in this row, so point 9 is window 10. The correction that follows has to
  // cope with this gap at the end of the curve.
  QTest::mouseClick(Chart(), Qt::RightButton, Qt::ControlModifier, PointAt(9));
  EXPECT_EQ(m.Measurements.back()[col::IPWindow(10)], M);
  const double before = m.Measurements.back()[col::IPWindow(1)];
  QTest::mouseClick(W<QToolButton>("SpeedButton31"), Qt::LeftButton);
  // The offset comes off: the first window drops and column 25 follows the windows.
  EXPECT_LT(m.Measurements.back()[col::IPWindow(1)], before);
  EXPECT_DOUBLE_EQ(m.Measurements.back()[col::Eta],
                   DecayChargeability(m.Measurements.back(), m.IPWindows));
  Paint();
  Shot("decay_window_corrected_48");
}

TEST_F(DecayWindowTest, SelfPotentialWindowShowsOnlyWithPoints) {
  SurveyModel& m = form_->model();
  for (int i = 0; i < 6; ++i) {
    elecrec e;
    e.x = 10.0 * i;
    m.Electrodes.push_back(e);
  }
  m.Profiles.assign(1, apr{});
  for (auto& r : m.Measurements) {
    // Electrodes 1 and 2 stand at 10 and 20, so a value is plotted at their midpoint, 15. Two rows
    // are moved to other pairs further down.
    r[col::M] = 1;
    r[col::N] = 2;
    r[col::Profile] = 0;
  }
  // No self-potential: nothing shown.
  form_->findChild<QAction*>("N66")->trigger();
  ASSERT_NE(form_->spWindow(), nullptr);
  EXPECT_FALSE(form_->spWindow()->isVisible());

  // The fourth row has no value and gives no point, which leaves 5. At x 15 remain 3, 5 and 40,
  // where 40 is far off and separates a robust mean from a plain one.
  const double sp[] = {3, 5, 40, M, 4, 7};
  for (int i = 0; i < 6; ++i) Row(i)[col::SelfPotential] = sp[i];
  Row(4)[col::M] = 3;  // x 25
  Row(4)[col::N] = 2;
  Row(5)[col::M] = 0;  // x 5
  Row(5)[col::N] = 1;
  form_->findChild<QAction*>("N66")->trigger();
  TFormSP* w = form_->spWindow();
  ASSERT_TRUE(w->isVisible());
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->windowTitle(), QString::fromUtf8("График ЕП"));
  EXPECT_EQ(w->points()->PointCount(), 5);
  ASSERT_EQ(w->meanLine()->PointCount(), 3);
  // One mean per position, in order of x, although the rows reach these positions in the order 15,
  // 25, 5.
  const double xs[] = {5, 15, 25};
  const std::vector<double> at15 = {3, 5, 40};
  const double ys[] = {7, RobustMean(at15), 4};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(w->meanLine()->XValue(i), xs[i]);
    EXPECT_DOUBLE_EQ(w->meanLine()->YValue(i), ys[i]);
  }
  // A second run clears first.
  form_->N66Click();
  // Without the clearing, the second run would leave 10 points.
  EXPECT_EQ(w->points()->PointCount(), 5);
  w->resize(560, 360);
  QApplication::processEvents();
  testing::SaveScreenshot(w->grab().toImage(), "sp_window");
}

// The SP window opens whole on the screen wherever the main window stands: beside
// it where a side holds it, else over it, never below or beside the screen's edge.
TEST_F(DecayWindowTest, SelfPotentialWindowOpensWholeOnTheScreen) {
  const struct {
    const char* name;
    // `screen` is the area the window may use and `main` is where the main window is asked to
    // stand, both in desktop coordinates, which may be negative.
    QRect screen, main;
  } cases[] = {
      {"1024 x 768, main window at its default size", QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 700)},
      {"1024 x 768 less a task bar, main window low", QRect(0, 0, 1024, 728), QRect(40, 300, 900, 420)},
      {"1366 x 768, main window at the right", QRect(0, 0, 1366, 768), QRect(500, 200, 860, 560)},
      {"1600 x 1000, main window filling it", QRect(0, 0, 1600, 1000), QRect(0, 0, 1600, 1000)},
      {"1920 x 1040, room on the right", QRect(0, 0, 1920, 1040), QRect(0, 0, 1024, 700)},
      {"a screen left of the origin", QRect(-1280, 0, 1280, 1024), QRect(-1280, 500, 1000, 520)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh form, which replaces the one from SetUp. `win_` and the grid link are
    // not renewed, so the loop goes through `form_` alone.
    form_ = testing::ShowMainWindow(dir_.path(), std::make_unique<ScriptedPrompt>(), c.main.width(),
                                    c.main.height());
    form_->move(c.main.topLeft());
    QApplication::processEvents();
    SurveyModel& m = form_->model();
    for (int i = 0; i < 6; ++i) {
      elecrec e;
      e.x = 10.0 * i;
      m.Electrodes.push_back(e);
    }
    m.Profiles.assign(1, apr{});
    for (int i = 0; i < 6; ++i) {
      MeasurementRow r = DecayRow(10 + i, 2, 100);
      // The first electrode runs over 0 to 4 and the second is the next one, so both stay within
      // the six electrodes. The sixth row repeats the first pair.
      r[col::M] = i % 5;
      r[col::N] = i % 5 + 1;
      r[col::Profile] = 0;
      m.Measurements.push_back(r);
    }
    // Without self-potentials the window is made and stays hidden.
    form_->findChild<QAction*>("N66")->trigger();
    TFormSP* w = form_->spWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->isVisible());
    const QRect screen = c.screen;
    // Puts the case's area in place of the real screen. The lambda stays in the window, so it
    // holds the rectangle by value and not by a reference to a loop variable.
    w->screenArea = [screen] { return screen; };
    for (MeasurementRow& r : m.Measurements) r[col::SelfPotential] = 3 + r[col::M];
    form_->findChild<QAction*>("N66")->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(w->isVisible());
    EXPECT_TRUE(screen.contains(w->frameGeometry())) << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
                                                     << w->frameGeometry().width() << "x" << w->frameGeometry().height();
    EXPECT_EQ(w->size(), QSize(560, 360)) << "its own size";
    // right() is the last pixel inside a rectangle, so the difference is the number of free
    // pixels. With the 1920 screen it is 1919 - 1023 = 896, enough for a window 560 wide, while
    // the 1366 screen leaves 1365 - 1359 = 6 and overlap is allowed.
    const bool room = screen.right() - c.main.right() >= w->frameGeometry().width();
    if (room) EXPECT_FALSE(w->frameGeometry().intersects(form_->frameGeometry())) << "beside the main window";
    ASSERT_TRUE(w->isVisible());
  }
}

// ---- Windows that show rows of the survey, after the rows are replaced.

// Agrees to every question (a file let go unsaved, a table dropped) and records
// the messages.
class AgreeingPrompt : public Prompt {
 public:
  void Message(std::string_view text) override { messages.emplace_back(text); }
  bool YesNo(std::string_view) override { return true; }
  // No lets an unsaved file go without writing it and still carries on, which keeps the events of
  // the tests running.
  Answer YesNoCancel(std::string_view) override { return Answer::No; }
  std::optional<std::string> InputText(std::string_view, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::vector<std::string> messages;
};

// The 48-electrode survey with reciprocals, IP windows (scaled by `ip`, none for 0)
// and self-potential values (none for 0).
SurveyModel IpSurvey(double ip, double sp) {
  SurveyModel m = testing::Survey48WithReciprocals(19);
  if (ip > 0) m.IPWindows = TenWindows();
  int i = 0;
  for (MeasurementRow& r : m.Measurements) {
    // The cycles of 7 and 5 give neighbouring rows different decays and resistances, and a pair
    // recurs only after 35 rows. For ip 1 and row 3 the scale is 4, U/I 2.3, the current 11 and U
    // 25.3.
    const MeasurementRow d = DecayRow(ip * (1 + i % 7), 2 + 0.1 * (i % 5), 10 + ip);
    r[col::UI] = d[col::UI];
    r[col::CurrentRead] = d[col::CurrentRead];
    r[col::U] = d[col::UI] * d[col::CurrentRead];
    if (ip > 0) {
      r[col::Eta] = ip;
      for (int k = 1; k <= 10; ++k) r[col::IPWindow(k)] = d[col::IPWindow(k)];
    }
    if (sp > 0) r[col::SelfPotential] = sp + r[col::M];
    ++i;
  }
  return m;
}

// Uses the real protocol grid, not a FakeGrid, since replacing rows has to travel from the model
// through the grid's row index to the windows. OpenWindows brings them up, a test replaces the
// rows, and ExpectWindowsOfTheSurveyNow compares them with the model as it then is.
class RowsReplacedWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    auto p = std::make_unique<AgreeingPrompt>();
    // The pointer is taken before the prompt is moved into the form, which owns it from then on.
    // It is valid only while the form lives.
    prompt_ = p.get();
    form_ = testing::ShowMainWindow(dir_.path(), std::move(p), 1200, 760);
    auto* profiles = form_->findChild<QComboBox*>("ComboBox8");
    profiles->clear();
    profiles->addItem("1");
    profiles->setCurrentIndex(0);
    form_->mainPages()->setCurrentWidget(form_->findChild<QWidget*>("TabSheet1"));
    auto* services = dynamic_cast<AppServices*>(&form_->services());
    ASSERT_NE(services, nullptr);
    ASSERT_NE(services->processing(), nullptr);
    commands_ = &services->processing()->Commands();
  }
  void TearDown() override {
    form_.reset();
    RedirectSettingsFile({});
  }
  grid::TExtStringGrid& Grid() { return form_->protocolTab().Grid(); }
  QString Panel2() { return form_->findChild<QLabel*>("StatusBar1Panel2")->text(); }
  TabcToolWindow& Decay() { return *form_->decayWindow()->toolWindow(); }
  // Opened as the user opens it.
  void Put(const std::filesystem::path& file) {
    form_->FileMenuOpens1Action(file.string());
    QApplication::processEvents();
  }
  std::filesystem::path Saved(const SurveyModel& s, const char* name) {
    // The file context works on a non-const model, so a copy is handed over and the caller's
    // survey stays untouched.
    SurveyModel copy = s;
    FileControls controls;
    FileSettings settings;
    FileContext ctx{copy, controls, *prompt_, settings};
    const std::filesystem::path file = dir_.path() / name;
    // The format follows from the extension of `name`. A failed save is recorded but does not stop
    // the test, because this function has to return a path.
    EXPECT_TRUE(SaveByExtension(ctx, file).done);
    return file;
  }
  // Row 2 current, its decay open from the chargeability cell, the SP window and
  // the error distribution by electrode shown.
  void OpenWindows() {
    form_->findChild<QAction*>("N66")->trigger();
    form_->findChild<QAction*>("N47")->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(Grid().MoveCurrentCell(pcol::Eta, 2));
    QApplication::processEvents();
    form_->decayWindow()->ExtStringGrid1DblClick();
    QApplication::processEvents();
    ASSERT_TRUE(Decay().isVisible()) << "column " << Grid().RealCol() << " row " << Grid().GridCurrentRow()
                                     << " windows " << form_->model().IPWindows.size();
    ASSERT_TRUE(Decay().Caption().endsWith(" 2"));
    ASSERT_TRUE(Panel2().startsWith("U="));
    ASSERT_TRUE(form_->spWindow()->isVisible());
    ASSERT_TRUE(commands_->Form6().isVisible());
    ASSERT_GT(commands_->Form6().Series1().PointCount(), 0);
  }
  // Each window shows the current grid row of the survey as it is now, or is closed
  // where it has nothing of it to show.
  void ExpectWindowsOfTheSurveyNow(const char* event) {
    SCOPED_TRACE(event);
    QApplication::processEvents();
    const SurveyModel& m = form_->model();
    // With only the header left there is no current row. That gives grid row 0, table row -1 and a
    // null `row`, for which the status line must be empty and the decay window closed.
    const int gridRow = Grid().RowCount() > 1 ? Grid().GridCurrentRow() : 0;
    const std::int32_t t = gridRow >= 1 ? form_->protocolTab().RowIndex().TableRowOf(gridRow) : -1;
    const MeasurementRow* row = t >= 0 ? &m.Measurements[static_cast<std::size_t>(t)] : nullptr;
    EXPECT_EQ(Panel2().toStdString(),
              row ? FormatRowStatus(*row, form_->switchMode().Tables().CurrentList) : std::string());
    // Two things are needed for an open decay window, a current row and a survey with IP windows.
    // Losing either must close it.
    const bool decay = row != nullptr && !m.IPWindows.empty();
    EXPECT_EQ(Decay().isVisible(), decay);
    if (decay && Decay().isVisible()) {
      EXPECT_EQ(Decay().Caption(), QString::fromStdString(Message(95)) + QString::number(t + 1));
      EXPECT_EQ(form_->findChild<QLabel*>("Label55")->text().toStdString(),
                DecayStatusText(*row, m.IPWindows, Message(96)));
      const std::vector<DecayPoint> points = DecayPoints(*row, m.IPWindows, form_->decayWindow()->unit());
      ASSERT_EQ(form_->decayWindow()->decaySeries()->PointCount(), static_cast<int>(points.size()));
      for (std::size_t k = 0; k < points.size(); ++k)
        EXPECT_EQ(form_->decayWindow()->decaySeries()->YValue(static_cast<int>(k)), points[k].y);
    }
    // Whether the plot has points decides if the window is visible, so a survey without
    // self-potentials expects it closed, not empty.
    const SelfPotentialPlot sp = BuildSelfPotentialPlot(m);
    EXPECT_EQ(form_->spWindow()->isVisible(), !sp.points.empty());
    if (!sp.points.empty())
      EXPECT_EQ(form_->spWindow()->points()->PointCount(), static_cast<int>(sp.points.size()));
    // The bars named rows of the table before: they are gone, the window stays.
    EXPECT_EQ(commands_->Form6().Series1().PointCount(), 0);
    EXPECT_TRUE(commands_->Form6().RowLists().empty());
  }

  testing::TempDir dir_;
  AgreeingPrompt* prompt_ = nullptr;
  std::unique_ptr<TForm1> form_;
  ProcessingCommands* commands_ = nullptr;
};

// Every event that replaces the survey's rows (File -> Open of another IP file or of
// one without IP or SP values, a new cable, a deleted row, an undo) leaves no window
// showing rows that are no longer there: the status line, the decay and SP windows
// show the current row anew or close, the error distribution forgets its bars. The
// comparison and histogram windows are modal: no row changes behind them.
TEST_F(RowsReplacedWindows, EveryEventThatReplacesTheRowsRedrawsOrClosesTheirWindows) {
  const SurveyModel first = IpSurvey(1, 3);
  const std::filesystem::path firstFile = Saved(first, "first_ip.qkp");
  // The number of rows may equal that of the first file, so only the contents show that they were
  // replaced.
  const std::filesystem::path otherIp = Saved(IpSurvey(7, 11), "other_ip.qkp");
  const std::filesystem::path plain = Saved(IpSurvey(0, 0), "no_ip.qkp");
  struct Event {
    const char* name;
    std::function<void()> before;  // ahead of the windows
    std::function<void()> act;
  };
  const Event events[] = {
      {"open another IP file", [] {}, [&] { form_->FileMenuOpens1Action(otherIp.string()); }},
      {"open a file without IP values", [] {}, [&] { form_->FileMenuOpens1Action(plain.string()); }},
      {"new cable", [] {}, [&] { form_->cableTab()->SpeedButton18Click(); }},
      {"row deleted",
       [] {},
       [&] {
         // Deletes the row the decay window is showing, so the window has to move on to the row
         // that takes its place.
         Grid().SetGridCurrentRow(2);
         form_->protocolTab().SpeedButton16Click();
       }},
      {"undo of a deletion",
       [&] {
         // The order makes the undo: a snapshot with the row, the deletion, then a snapshot
         // without it. Stepping back then restores the row while the windows are open, which is
         // the replacement under test.
         ClearHistory(form_->model());
         TakeHistorySnapshot(form_->model());
         Grid().SetGridCurrentRow(1);
         form_->protocolTab().SpeedButton16Click();
         TakeHistorySnapshot(form_->model());
       },
       [&] { form_->cableTab()->abcToolbarButton5Click(); }},
  };
  for (const Event& e : events) {
    SCOPED_TRACE(e.name);
    // Each event starts from the same file opened anew, so what an earlier event did to the table
    // does not carry over.
    Put(firstFile);
    ASSERT_EQ(form_->model().Measurements.size(), first.Measurements.size());
    e.before();
    OpenWindows();
    const std::size_t rowsBefore = form_->model().Measurements.size();
    // A full copy, because the event changes the model in place and the old rows are needed for
    // the comparison.
    const SurveyModel before = form_->model();
    e.act();
    // Guards against an empty pass: if the event did nothing, unchanged windows would prove
    // nothing. The sizes are compared first, and the contents only when these are equal.
    ASSERT_TRUE(form_->model().Measurements.size() != rowsBefore ||
                !testing::SameRows(form_->model().Measurements, before.Measurements))
        << "the event replaced no rows";
    ExpectWindowsOfTheSurveyNow(e.name);
    // Closed so that the next round has to open them again and cannot pass on windows left from
    // this one.
    form_->spWindow()->close();
    commands_->Form6().close();
    Decay().close();
  }
  EXPECT_TRUE(commands_->Distrfrm().isModal());
}

}  // namespace
}  // namespace tarv
