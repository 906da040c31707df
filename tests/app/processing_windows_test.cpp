// The processing windows in the real main window, on the 48-electrode survey with
// a reciprocal of every row and a 5 % misfit on the rows of one electrode: errors
// by electrode, the line dragged, the rows above it selected and deleted, the
// grid followed by the per-measurement chart, the histogram.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <functional>

#include "app/app_services.h"
#include "app/processing_join.h"
#include "app/protocol_tab.h"
#include "app/main_window.h"
#include "chart/chart.h"
#include "chart/chart_bar_series.h"
#include "chart/chart_histogram_series.h"
#include "chart/chart_line_series.h"
#include "chart/chart_value_tools.h"
#include "chart_editors/chart_edit_form.h"
#include "chart_editors/export_dialog.h"
#include "chart_editors/print_preview.h"
#include "chart_editors/editor_kit.h"
#include "chart_editors/series_editor.h"
#include "grid/ext_string_grid.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "model/status_line.h"
#include "processing/qt/processing_commands.h"
#include "processing/qt/histogram_window.h"
#include "processing/qt/error_distribution_window.h"
#include "support/qt_fixtures.h"
#include "support/survey_48.h"
#include "support/test_data.h"

namespace tarv {
namespace {

// Exercises the error charts, the histogram and the electrode popup from the main window, then
// checks that the model, the grid and the windows agree. The fixture puts a survey of 510 rows
// straight into the model and fills the grid itself, so no file is opened first. Tests trigger
// actions by object name and read the chart series back; hooks (RunDialog, OpenPopup, onMessage)
// take the place of a waiting user. Rows hold zero-based electrode indices while the charts show
// numbers from one, so index 19 here appears as 20.
constexpr int kBadElectrode = 19;  // number 20

// True when the electrode takes part in any role, as a source (A, B) or a receiver (M, N); e is
// the zero-based index stored in the rows.
bool Uses(const MeasurementRow& r, int e) {
  return r[col::A] == e || r[col::B] == e || r[col::M] == e || r[col::N] == e;
}

// Survey48 with the reciprocal of every row; those of the bad electrode read 5 % high.
SurveyModel WithReciprocals() { return testing::Survey48WithReciprocals(kBadElectrode); }

// A prompt that lets the test look at the windows while a message is up.
class WatchingPrompt : public ScriptedPrompt {
 public:
  // Empty unless a test sets it, in which case messages go straight to the base class.
  std::function<void(std::string_view)> onMessage;
  // The hook runs before the base class gets the text, so it sees the windows as they are at the
  // moment the message comes up.
  void Message(std::string_view text) override {
    if (onMessage) onMessage(text);
    ScriptedPrompt::Message(text);
  }
};

// Owns one window per test. The prompt pointer is borrowed from the window and the commands
// pointer from its services, so both are valid only while form lives.
class ProcessingWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto p = std::make_unique<WatchingPrompt>();
    prompt = p.get();
    form = std::make_unique<TForm1>(false, std::move(p));
    form->resize(1000, 700);
    form->show();
    // A plain assignment to the model updates no control, so the profile list and the grid are
    // filled by hand below; the profile is selected before the grid is filled.
    form->model() = WithReciprocals();
    auto* profiles = form->findChild<QComboBox*>("ComboBox8");
    profiles->clear();
    profiles->addItem("1");
    profiles->setCurrentIndex(0);
    form->mainPages()->setCurrentWidget(form->findChild<QWidget*>("TabSheet1"));
    form->protocolTab().FillProtocolGrid(1);
    auto* services = dynamic_cast<AppServices*>(&form->services());
    ASSERT_NE(services, nullptr);
    ASSERT_NE(services->processing(), nullptr);
    commands = &services->processing()->Commands();
  }
  // A missing action is reported as a fatal failure, but that leaves only this helper: the calling
  // test carries on with its next line.
  void Trigger(const char* name) {
    auto* a = form->findChild<QAction*>(name);
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
  }
  TForm6& Form6() { return commands->Form6(); }

  WatchingPrompt* prompt = nullptr;
  std::unique_ptr<TForm1> form;
  ProcessingCommands* commands = nullptr;
};

TEST_F(ProcessingWindowsTest, ErrorsByElectrodeLineDraggedRowsAboveSelectedAndDeleted) {
  Trigger("N47");
  ASSERT_TRUE(Form6().isVisible());
  chart::TBarSeries& bars = Form6().Series1();
  ASSERT_EQ(bars.PointCount(), testing::kSurvey48Electrodes);
  // Two passes: the first finds the highest bar, the second the highest among the rest. The line
  // has to end up between these two values.
  int top = 0;
  double second = 0;
  for (int i = 0; i < bars.PointCount(); ++i)
    if (bars.YValue(i) > bars.YValue(top)) top = i;
  for (int i = 0; i < bars.PointCount(); ++i)
    if (i != top) second = std::max(second, bars.YValue(i));
  // The bar's position is the electrode number, so index 19 is expected at 20.
  EXPECT_EQ(bars.XValue(top), kBadElectrode + 1) << "the bad electrode stands out";
  EXPECT_EQ(bars.ValueColor(top), 0x0000FF);
  const std::string& title = Form6().Chart1().Title().Text().at(0);
  // Searching backwards from position 0 is a "starts with" test. The 510 rows form 255 pairs, each
  // a row with its reciprocal.
  EXPECT_EQ(title.rfind(Message(67) + "255" + WithCounts(Message(68), {"255"}, MessageLanguage()), 0), 0u) << title;

  // Drag the line between the highest bar and the next.
  chart::TChart& c = Form6().Chart1();
  (void)c.grab();
  // Halfway leaves the widest margin on both sides for the rounding to pixels: bars of 1 and 5
  // would give 3.
  const double target = (second + bars.YValue(top)) / 2;
  // The chart has been rendered once by grab(), so the rectangle and the axis scale read here are
  // those of a drawn chart.
  const TRect r = c.ChartRectangle;
  const int x = (r.Left + r.Right) / 2;
  // The press has to land on the line where it stands now, so its value is turned into a pixel; y1
  // is the pixel where it is let go.
  const int y0 = c.LeftAxis().ValueToPixel(Form6().ChartTool1().Value());
  const int y1 = c.LeftAxis().ValueToPixel(target);
  QTest::mousePress(&c, Qt::LeftButton, {}, QPoint(x, y0));
  QMouseEvent move(QEvent::MouseMove, QPointF(x, y1), QPointF(c.mapToGlobal(QPoint(x, y1))), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  // The move is built by hand to look like a drag: no button caused the event, but the left one is
  // held down.
  QCoreApplication::sendEvent(&c, &move);
  QTest::mouseRelease(&c, Qt::LeftButton, {}, QPoint(x, y1));
  const double line = Form6().ChartTool1().Value();
  // Bounds instead of equality, since the line's value comes back from a whole pixel. Anywhere
  // strictly between the two bars leaves just one above the line.
  ASSERT_GT(line, second);
  ASSERT_LT(line, bars.YValue(top));
  const std::string dragged = c.Title().Text().at(0);
  EXPECT_TRUE(dragged.ends_with(", 1/510")) << dragged;
  testing::SaveScreenshot(Form6().grab().toImage(), "e2e_errors_by_electrode");

  QTest::mouseClick(&Form6().SpeedButton1(), Qt::LeftButton);
  int selected = 0;
  for (const MeasurementRow& row : form->model().Measurements) {
    // Comparing two truth values checks both directions: each row of the bad electrode is
    // selected, and no other row is.
    EXPECT_EQ(row[col::Selected] == 1, Uses(row, kBadElectrode));
    selected += row[col::Selected] == 1;
  }
  ASSERT_GT(selected, 0);
  auto* grid = form->findChild<grid::TExtStringGrid*>("ExtStringGrid1");
  bool checked = false;
  // GridRowOf takes the index of a measurement, not of an electrode; measurement 19 must itself
  // use the bad electrode for its box to be ticked.
  ASSERT_TRUE(grid->GetCheckBoxState(5, form->protocolTab().RowIndex().GridRowOf(kBadElectrode), checked));
  EXPECT_TRUE(checked) << "the grid's check boxes follow";

  // The count comes over the grid and the status line as they are without the rows.
  int rowsBehind = -1;
  QString statusBehind;
  // Captures the grid and the status line while the message is up. They are compared with the
  // final state below, and being equal shows that both were refreshed before the message, not
  // after it.
  prompt->onMessage = [&](std::string_view) {
    rowsBehind = grid->RowCount();
    statusBehind = form->findChild<QLabel*>("StatusBar1Panel0")->text();
  };
  Trigger("N41");
  // The hook refers to local variables of this test, while the window and its prompt live on until
  // the fixture is destroyed.
  prompt->onMessage = nullptr;
  EXPECT_EQ(rowsBehind, grid->RowCount());
  EXPECT_EQ(statusBehind.toStdString(), FormatSelectionStatus(form->model()));
  EXPECT_EQ(prompt->Messages().back(), Message(72) + std::to_string(selected));
  EXPECT_EQ(form->model().Measurements.size(), 510u - static_cast<std::size_t>(selected));
  for (const MeasurementRow& row : form->model().Measurements) EXPECT_FALSE(Uses(row, kBadElectrode));
  EXPECT_EQ(grid->RowCount(), static_cast<int>(form->model().Measurements.size()) + 1);
  EXPECT_EQ(bars.PointCount(), 0) << "the bars named the deleted rows";
  EXPECT_TRUE(Form6().isVisible());
}

// The error distribution is the main window's own window, not above every window
// (the open dialog comes over it), and an open takes the last survey's bars and
// count away with it.
TEST_F(ProcessingWindowsTest, TheErrorDistributionLeavesTheOpenDialogFreeAndGoesWithItsSurvey) {
  Trigger("N47");
  ASSERT_TRUE(Form6().isVisible());
  EXPECT_FALSE(Form6().windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(Form6().parentWidget(), form.get()) << "kept above the main window as its own";
  ASSERT_FALSE(Form6().Chart1().Title().Text().empty());
  // Queued before the open, because the question about unsaved rows comes during that call.
  prompt->AnswerChoice(Prompt::Answer::No);  // the survey set up here was never saved
  form->FileMenuOpens1Action((::testing::TestDataDir() / "files" / "survey.qkp").string());  // a recent file
  // Shows that another survey was really loaded; if the open had failed, the checks below would
  // say nothing about a change of survey.
  ASSERT_NE(form->model().Measurements.size(), WithReciprocals().Measurements.size());
  EXPECT_FALSE(Form6().isVisible());
  EXPECT_TRUE(Form6().Chart1().Title().Text().empty()) << Form6().Chart1().Title().Text().at(0);
  EXPECT_EQ(Form6().Series1().PointCount(), 0);
}

TEST_F(ProcessingWindowsTest, PerMeasurementChartFollowsTheGrid) {
  Trigger("N48");
  ASSERT_TRUE(Form6().isVisible());
  EXPECT_EQ(Form6().Series1().PointCount(), 510);
  auto& grid = form->protocolTab().Grid();
  grid.SetGridCurrentRow(form->protocolTab().RowIndex().GridRowOf(4));
  chart::TPointSeries& marks = Form6().Series3();
  ASSERT_EQ(marks.PointCount(), 2) << "the row and its reciprocal";
  std::vector<double> xs{marks.XValue(0), marks.XValue(1)};
  // Measurement index 4 is drawn at 5, counting from one. The reciprocals follow the 255 original
  // rows in the same order, so its partner is at 255 + 5 = 260.
  EXPECT_EQ(xs, (std::vector<double>{5, 255 + 5}));
  testing::SaveScreenshot(Form6().grab().toImage(), "e2e_errors_by_measurement");

  Form6().close();
  grid.SetGridCurrentRow(form->protocolTab().RowIndex().GridRowOf(7));
  EXPECT_EQ(marks.PointCount(), 2) << "a hidden window does not follow";
}

TEST_F(ProcessingWindowsTest, HistogramOfTheResistivities) {
  form->findChild<QComboBox*>("ComboBox9")->setCurrentIndex(1);
  std::vector<double> counts;
  bool logAxis = false;
  // The cast is unchecked and relies on N52 opening the histogram window. Values are copied out
  // here so that nothing reads the dialog after the command has returned.
  commands->RunDialog = [&](QDialog& d) {
    auto& h = static_cast<Tdistrfrm&>(d);
    logAxis = h.Chart1().BottomAxis().Logarithmic();
    for (int i = 0; i < h.Series1().PointCount(); ++i) counts.push_back(h.Series1().YValue(i));
    testing::SaveScreenshot(d.grab().toImage(), "e2e_histogram");
    return int(QDialog::Accepted);
  };
  Trigger("N52");
  ASSERT_EQ(counts.size(), 40u);
  EXPECT_TRUE(logAxis);
  double total = 0;
  for (double v : counts) total += v;
  // Each row must fall into one of the 40 bars and only one, the extreme values included. The
  // counts are whole numbers, so the sum can be compared exactly.
  EXPECT_EQ(total, 510);
  EXPECT_GT(counts.front(), 0);  // 100 ohm m
  EXPECT_GT(counts.back(), 0);   // 1000 ohm m, 5 % above on the bad electrode's reciprocals aside
}

// The histogram's graphic editor opens on its Marks page (the bars have no Format
// page): every page of it, the Symbol page too, shows its controls.
TEST_F(ProcessingWindowsTest, TheHistogramGraphicEditorFillsItsMarksPages) {
  form->findChild<QComboBox*>("ComboBox9")->setCurrentIndex(1);
  bool opened = false;
  commands->RunDialog = [&](QDialog& d) {
    auto& h = static_cast<Tdistrfrm&>(d);
    // The hook replaces the modal loop, so the window has to be shown by hand.
    d.show();
    chart::ScriptedDialogs dialogs;
    // The step is queued before the editor is opened below, since that call runs the editor to its
    // end. A failed assertion inside leaves only this callback, not the test.
    dialogs.Then([&](QDialog& e) {
      opened = true;
      auto* marks = e.findChild<QTabWidget*>("PageControlMarks");
      ASSERT_NE(marks, nullptr);
      ASSERT_TRUE(marks->isVisible()) << "opened on the Marks page";
      std::vector<std::string> tabs;
      for (int i = 0; i < marks->count(); ++i) {
        // Recorded before hidden tabs are skipped, so the later search for TabSymbol covers hidden
        // pages as well.
        tabs.push_back(marks->widget(i)->objectName().toStdString());
        if (!marks->isTabVisible(i)) continue;
        marks->setCurrentIndex(i);
        // Lets the change of page take effect before the visibility of its controls is read.
        QApplication::processEvents();
        QWidget* page = marks->widget(i);
        // Counts buttons, check boxes among them, and combo boxes. A control is visible only if
        // its parents are too, so those on other pages do not count.
        int shownControls = 0;
        for (QWidget* c : page->findChildren<QWidget*>())
          if (c->isVisible() && (qobject_cast<QAbstractButton*>(c) || qobject_cast<QComboBox*>(c))) ++shownControls;
        EXPECT_GT(shownControls, 0) << "empty page " << tabs.back();
      }
      EXPECT_NE(std::find(tabs.begin(), tabs.end(), "TabSymbol"), tabs.end());
      auto* symbol = marks->findChild<QWidget*>("TabSymbol");
      ASSERT_NE(symbol, nullptr);
      auto* visible = symbol->findChild<QCheckBox*>("CBVisible");
      ASSERT_NE(visible, nullptr) << "the symbol's own Visible box";
      // The boxes are compared with the series itself instead of a fixed value, so the check holds
      // whatever the defaults are.
      EXPECT_EQ(visible->isChecked(), h.Series1().Marks().Symbol().Visible());
      EXPECT_EQ(e.findChild<QCheckBox*>("CBMarksVisible")->isChecked(), h.Series1().Marks().Visible());
    });
    chart::ShowGraphicEditor(h.Series1());
    EXPECT_TRUE(dialogs.AllStepsUsed());
    return int(QDialog::Accepted);
  };
  Trigger("N52");
  // Without this, an editor that never opened would skip the checks inside the step unnoticed.
  EXPECT_TRUE(opened);
}

TEST_F(ProcessingWindowsTest, ElectrodeListPopupSelectsBySource) {
  auto* electrodes = form->findChild<grid::TExtStringGrid*>("ExtStringGrid2");
  ASSERT_NE(electrodes, nullptr);
  // The handler is called directly below, and calling an empty function object would throw.
  ASSERT_TRUE(static_cast<bool>(electrodes->OnMouseDown));
  ASSERT_GT(electrodes->RowCount(), 7);
  int opened = 0;
  // Counts the requests instead of showing the menu, which would wait for a user.
  commands->OpenPopup = [&](QMenu&) { ++opened; };
  const TRect header = electrodes->CellRectEx(1, 0);
  // The middle of a header cell: row 0 names no electrode, so no popup may be asked for.
  electrodes->OnMouseDown(grid::mbRight, 0, (header.Left + header.Right) / 2, (header.Top + header.Bottom) / 2);
  EXPECT_EQ(opened, 0);
  const TRect cell = electrodes->CellRectEx(1, 7);
  electrodes->OnMouseDown(grid::mbRight, 0, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  ASSERT_EQ(opened, 1);
  // Grid row 7 stands for electrode index 6, because row 0 is the header.
  EXPECT_EQ(commands->PopupElectrode, 6);
  // Selects by source only: a row that uses electrode 6 just as M or N must stay unselected.
  commands->PopupMenu2().findChild<QAction*>("N62")->trigger();
  for (const MeasurementRow& row : form->model().Measurements)
    EXPECT_EQ(row[col::Selected] == 1, row[col::A] == 6 || row[col::B] == 6);
}

}  // namespace
}  // namespace tarv
