// The status line counts the selected rows after every command that changes the
// selection or the rows: selections in the views by rectangle and brush, the P-
// and C-effect searches, the error window, the electrode list's popup and the
// spacing merge (the VIV-IRO measurement is in viviro_page_test).
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "app/app_services.h"
#include "app/processing_join.h"
#include "app/protocol_tab.h"
#include "app/main_window.h"
#include "chart/chart_line_series.h"
#include "display/qt/display_builder.h"
#include "display/qt/graph_view.h"
#include "display/qt/pseudo_section_2d.h"
#include "grid/ext_string_grid.h"
#include "model/status_line.h"
#include "processing/qt/error_distribution_window.h"
#include "processing/qt/fake_host.h"
#include "processing/qt/processing_commands.h"
#include "support/survey_48.h"
#include "support/temp_dir.h"
#include "survey_window.h"

namespace tarv {
namespace {

// Each test drives one command on a real main window and then compares three things: the selection
// flags in the model, the label's text and the text that the formatter builds from the model.
// SetUp loads a survey with no row selected and keeps borrowed pointers into the window, which
// stay valid until TearDown destroys it. A test first asserts that its command selected something,
// since a count of zero would also match a line that was never refreshed.
class StatusLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto p = std::make_unique<testing::HookedPrompt>();
    // The window takes ownership of the prompt, so the raw pointer is taken before the move; tests
    // script answers through it.
    prompt = p.get();
    form = testing::ShowMainWindow(dir.path(), std::move(p), 1280, 860);
    form->mainPages()->setCurrentWidget(form->findChild<QWidget*>("TabSheet1"));
    testing::ShowSurvey(*form, testing::Survey48WithReciprocals(19));
    services = dynamic_cast<AppServices*>(&form->services());
    ASSERT_NE(services, nullptr);
    commands = &services->processing()->Commands();
    rows = form->model().Measurements.size();
    // The starting line must already be right with nothing selected, or a later match would prove
    // nothing about the command.
    ASSERT_EQ(Status(), FormatSelectionStatus(form->model()));
    ASSERT_EQ(Selected(), 0);
  }
  void TearDown() override {
    // The window goes while the settings path is still redirected; the path is reset only
    // afterwards.
    form.reset();
    RedirectSettingsFile({});
  }
  // The status line once the command has returned to the event loop.
  std::string Status() {
    // Updates still queued by the command run here; without this the label could be read too
    // early.
    QCoreApplication::processEvents();
    return form->findChild<QLabel*>("StatusBar1Panel0")->text().toStdString();
  }
  int Selected() const {
    int n = 0;
    for (const MeasurementRow& r : form->model().Measurements) n += r[col::Selected] == 1;
    return n;
  }
  // The status line shows `selected` of the table's rows.
  void ExpectCounted(int selected) {
    const std::string text = Status();
    // Two checks: the whole text against the formatter, then its ending against counts made here,
    // so 3 selected rows of 40 must end in "3/40".
    EXPECT_EQ(text, FormatSelectionStatus(form->model()));
    const std::string counts = std::to_string(selected) + "/" + std::to_string(form->model().Measurements.size());
    EXPECT_TRUE(text.ends_with(counts)) << text << " (" << counts << ")";
  }
  void Click(const char* name) { testing::ClickButton(*form, name); }
  TPseudoSection2d& Section() { return services->graphs()->Section(); }
  // The chart as the mouse reaches it.
  chart::TCustomAxisPanel& Chart() { return Section(); }

  // Declared before the window, so it is destroyed after it.
  testing::TempDir dir;
  testing::HookedPrompt* prompt = nullptr;
  std::unique_ptr<TForm1> form;
  AppServices* services = nullptr;
  ProcessingCommands* commands = nullptr;
  // Row count as loaded, the baseline for the merge test.
  std::size_t rows = 0;
};

TEST_F(StatusLineTest, FollowsACtrlRectangleInTheGraphsView) {
  Click("RadioButton1");
  Click("SpeedButton5");
  auto& curves = services->graphs()->ObservedGraphs.Curves;
  for (std::size_t i = 1; i < curves.size(); ++i) curves[i]->SetActive(false);
  (void)Chart().grab();  // a drawing pass lays the axes out
  chart::TLineSeries& c = *curves[0];
  // Converts a point's index to pixels, which needs the axes already laid out.
  const auto px = [&](int j) { return QPoint(c.XValueToScreen(c.XValue(j)), c.YValueToScreen(c.YValue(j))); };
  const QPoint a = px(3), b = px(8);
  // Both corners lie 2 pixels left of their points, so with x growing rightwards the rectangle
  // spans points 3 to 7 and stops short of 8.
  Chart().MouseDown(chart::mbLeft, chart::ssLeft | chart::ssCtrl, a.x() - 2, a.y() - 30);
  Chart().MouseMove(chart::ssLeft | chart::ssCtrl, b.x() - 2, b.y() + 30);
  Chart().MouseUp(chart::mbLeft, chart::ssCtrl, b.x() - 2, b.y() + 30);
  ASSERT_GT(Selected(), 0);
  ExpectCounted(Selected());
}

TEST_F(StatusLineTest, FollowsACtrlRectangleInTheObservationScheme) {
  Click("SpeedButton22");
  (void)Chart().grab();
  const SectionRect plot = Section().PlotRect();
  // One pixel inside the plot at each corner, so the drag covers nearly all of it.
  Chart().MouseDown(chart::mbLeft, chart::ssLeft | chart::ssCtrl, plot.left + 1, plot.top + 1);
  Chart().MouseMove(chart::ssLeft | chart::ssCtrl, plot.right - 1, plot.bottom - 1);
  Chart().MouseUp(chart::mbLeft, chart::ssCtrl, plot.right - 1, plot.bottom - 1);
  ASSERT_GT(Selected(), 0);
  ExpectCounted(Selected());
}

TEST_F(StatusLineTest, FollowsABrushStroke) {
  Click("RadioButton1");
  Click("SpeedButton5");
  (void)Chart().grab();
  chart::TLineSeries& c = *services->graphs()->ObservedGraphs.Curves[0];
  const QPoint p(c.XValueToScreen(c.XValue(4)), c.YValueToScreen(c.YValue(4)));
  // Press and release at one point without a move: the shortest stroke, placed on a data point.
  Chart().MouseDown(chart::mbLeft, chart::ssLeft | chart::ssAlt, p.x(), p.y());
  Chart().MouseUp(chart::mbLeft, chart::ssAlt, p.x(), p.y());
  ASSERT_GT(Selected(), 0);
  ExpectCounted(Selected());
}

TEST_F(StatusLineTest, FollowsThePAndCEffectSearches) {
  for (const char* item : {"N49", "C1"}) {
    SCOPED_TRACE(item);
    prompt->answer = std::string("0.001");  // a cut-off that every deviation passes
    form->findChild<QAction*>(item)->trigger();
    ASSERT_GT(Selected(), 0);
    ExpectCounted(Selected());
    // Clears the flags directly in the model, so the second search can't pass on rows the first
    // one left selected; refilling the grid then has to bring the line back to zero.
    for (MeasurementRow& r : form->model().Measurements) r[col::Selected] = 0;
    form->protocolTab().FillProtocolGrid(0);
    ExpectCounted(0);
  }
}

TEST_F(StatusLineTest, FollowsTheErrorWindowsSelection) {
  form->findChild<QAction*>("N47")->trigger();
  ASSERT_TRUE(commands->Form6().isVisible());
  QTest::mouseClick(&commands->Form6().SpeedButton1(), Qt::LeftButton);
  ASSERT_GT(Selected(), 0);
  ExpectCounted(Selected());
}

TEST_F(StatusLineTest, FollowsTheElectrodeListsPopup) {
  auto* electrodes = form->findChild<grid::TExtStringGrid*>("ExtStringGrid2");
  // The menu isn't shown, so the test doesn't wait on it; the right press still runs, and the item
  // is triggered directly afterwards.
  commands->OpenPopup = [](QMenu&) {};
  const TRect cell = electrodes->CellRectEx(1, 7);
  electrodes->OnMouseDown(grid::mbRight, 0, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  commands->PopupMenu2().findChild<QAction*>("N61")->trigger();
  ASSERT_GT(Selected(), 0);
  ExpectCounted(Selected());
}

TEST_F(StatusLineTest, FollowsTheSpacingMerge) {
  // Stands in for running the dialog: sets its first spin box to 1 and accepts, with no user
  // input.
  commands->RunDialog = [](QDialog& d) {
    d.findChild<QSpinBox*>()->setValue(1);
    return int(QDialog::Accepted);
  };
  form->findChild<QAction*>("N38")->trigger();
  // Nothing is selected here, so it is the total after the slash that must follow the smaller
  // table.
  ASSERT_LT(form->model().Measurements.size(), rows) << "rows were merged";
  ExpectCounted(0);
}

}  // namespace
}  // namespace tarv
