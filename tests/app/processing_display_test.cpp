// The processing commands on the display of the main window: the rows of a hidden
// receiver curve deleted in the graphs view, the merge dialog's triangles, and the
// typical curve of the P-effect shown while the cut-off is asked.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "app/cable_tab.h"
#include "app/processing_join.h"
#include "app/protocol_tab.h"
#include "app/main_window.h"
#include "chart/chart_line_series.h"
#include "display/graph_grouping.h"
#include "display/qt/display_builder.h"
#include "display/qt/graph_view.h"
#include "display/qt/multigraph.h"
#include "grid/ext_string_grid.h"
#include "processing/qt/fake_host.h"
#include "processing/effects.h"
#include "processing/qt/processing_commands.h"
#include "model/messages.h"
#include "support/qt_fixtures.h"
#include "support/survey_48.h"
#include "survey_window.h"
#include "platform/ini_file.h"
#include "support/temp_dir.h"

namespace tarv {
namespace {

// Drives the processing commands through a shown main window and checks what the display does
// before, during and after each one. The fixture loads the 48-electrode survey and keeps plain
// pointers to the prompt, the services and the commands; a test then clicks a view button,
// triggers an action by its object name and reads the model back. State that exists only while a
// command is asking is read inside callbacks: RunDialog for a dialog, the prompt's whileAsking for
// a typed answer. What must hold afterwards is checked once the trigger has returned.
class ProcessingDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The plain pointer is taken before the prompt is moved away, because ownership leaves this
    // function with the move; prompt_ must not be used once form_ is reset.
    auto p = std::make_unique<testing::HookedPrompt>();
    prompt_ = p.get();
    form_ = testing::ShowMainWindow(dir_.path(), std::move(p), 1280, 860);
    form_->mainPages()->setCurrentWidget(form_->findChild<QWidget*>("TabSheet1"));
    const SurveyModel s = testing::Survey48();
    testing::ShowSurvey(*form_, s);
    // The cast gives null if the services are of another class, so the assertions stop the set-up
    // before the pointer is followed, and the test body does not run.
    services_ = dynamic_cast<AppServices*>(&form_->services());
    ASSERT_NE(services_, nullptr);
    ASSERT_NE(services_->display(), nullptr);
    commands_ = &services_->processing()->Commands();
  }
  // The window is destroyed before the settings redirection changes, so nothing it does while
  // closing falls under the new setting. The temporary directory is a member and outlives both
  // steps.
  void TearDown() override {
    form_.reset();
    RedirectSettingsFile({});
  }
  void Click(const char* name) { testing::ClickButton(*form_, name); }
  void Trigger(const char* name) { form_->findChild<QAction*>(name)->trigger(); }
  // Looks the curve up afresh by object name at each call; null means that no such curve exists
  // now, which is how the tests see it come and go.
  chart::TLineSeries* TypicalCurve() const { return form_->findChild<chart::TLineSeries*>("TypicalCurve"); }

  testing::TempDir dir_;
  testing::HookedPrompt* prompt_ = nullptr;
  std::unique_ptr<TForm1> form_;
  AppServices* services_ = nullptr;
  ProcessingCommands* commands_ = nullptr;
};

TEST_F(ProcessingDisplayTest, HiddenReceiverCurveIsDeletedOnlyInTheGraphsView) {
  Click("RadioButton4");  // iso-receivers
  Click("SpeedButton4");  // pseudosection: nothing to delete
  // The same command is first tried where no curve can be hidden, and the row count must stay
  // whole.
  Trigger("N39");
  EXPECT_EQ(form_->model().Measurements.size(), static_cast<std::size_t>(testing::kSurvey48Rows));

  Click("SpeedButton5");
  ASSERT_EQ(form_->model().ViewMode, 2);
  multigraph& graphs = services_->graphs()->ObservedGraphs;
  // Index 3 is used below, so at least four curves are needed.
  ASSERT_GT(graphs.Curves.size(), 3u);
  graphs.Curves[3]->SetActive(false);
  // The count is worked out before the command from the receiver group of each row: the rows of
  // group 3 belong to the curve just hidden, and the others must survive.
  std::size_t expected = 0;
  for (const MeasurementRow& r : form_->model().Measurements) expected += r[col::MnGroup] != 3;
  // Copied by value, because the command changes the table that the pairs describe.
  const IndexPair hidden = form_->model().MnPairs[3];
  Trigger("N39");
  EXPECT_TRUE(prompt_->messages.empty());
  ASSERT_EQ(form_->model().Measurements.size(), expected);
  for (const MeasurementRow& r : form_->model().Measurements)
    EXPECT_FALSE(r[col::M] == hidden.first && r[col::N] == hidden.second);
  // One more than the measurements, for the header row.
  EXPECT_EQ(form_->protocolTab().Grid().RowCount(), static_cast<int>(expected) + 1);
}

TEST_F(ProcessingDisplayTest, MergeDialogDrawsItsSpacingAsTrianglesWhileItAsks) {
  Click("SpeedButton22");  // the observation scheme
  // Starts empty, so a callback that never runs fails the comparison with 3.
  std::optional<int> during;
  // Stands in for the modal loop: the spacing is set and read back while the dialog still exists,
  // and returning Rejected acts as Cancel, so no row may be merged.
  commands_->RunDialog = [&](QDialog& d) {
    d.findChild<QSpinBox*>()->setValue(3);
    during = services_->display()->MergeDialogSpin();
    testing::SaveScreenshot(form_->grab().toImage(), "processing_merge_triangles");
    return int(QDialog::Rejected);
  };
  const MeasurementTable before = form_->model().Measurements;
  Trigger("N38");
  EXPECT_EQ(during, std::optional<int>(3));
  EXPECT_EQ(services_->display()->MergeDialogSpin(), std::nullopt) << "the triangles go";
  EXPECT_EQ(form_->model().Measurements.size(), before.size());
}

TEST_F(ProcessingDisplayTest, TypicalCurveShowsWhileTheCutOffIsAsked) {
  const int view = form_->model().ViewMode;
  bool shown = false;
  // Starting values that cannot pass the checks below if the question is never asked.
  int points = 0, viewWhileAsking = -1;
  chart::TColor colour = 0;
  prompt_->answer = std::nullopt;  // Cancel
  prompt_->whileAsking = [&] {
    chart::TLineSeries* c = TypicalCurve();
    shown = c != nullptr;
    if (c) {
      points = c->PointCount();
      colour = c->SeriesColor();
    }
    viewWhileAsking = form_->model().ViewMode;
    testing::SaveScreenshot(form_->grab().toImage(), "processing_p_effect_typical_curve");
  };
  Trigger("N49");
  EXPECT_EQ(prompt_->asked, 1);
  EXPECT_TRUE(shown);
  EXPECT_GT(points, 1);
  EXPECT_EQ(colour, 0x000000);
  EXPECT_EQ(viewWhileAsking, 2);
  EXPECT_EQ(TypicalCurve(), nullptr);
  EXPECT_EQ(form_->model().ViewMode, view);
  for (const MeasurementRow& r : form_->model().Measurements) EXPECT_NE(r[col::Selected], 1);
}

// Both commands from every view: the cut-off is asked with the graph view's
// question, nothing else is said, the typical curve runs left to right and the
// view comes back.
TEST_F(ProcessingDisplayTest, EffectCommandsAskTheCutOffFromEveryView) {
  // The caption is compared with Russian text below, so another language would fail there for the
  // wrong reason.
  ASSERT_EQ(MessageLanguage(), 0) << "the program speaks Russian";
  Click("SpeedButton4");  // an open's first view: the section is built, the graphs are not
  for (const char* view : {"SpeedButton4", "SpeedButton22", "SpeedButton5"}) {
    for (const char* command : {"N49", "C1"}) {
      SCOPED_TRACE(std::string(view) + " " + command);
      Click(view);
      const int mode = form_->model().ViewMode;
      *prompt_ = testing::HookedPrompt();
      prompt_->answer = std::nullopt;  // Cancel
      std::vector<double> xs;
      // The callback refers to this pass's xs. Assigning a fresh HookedPrompt before each command
      // drops the previous callback together with its count of questions.
      prompt_->whileAsking = [&] {
        if (chart::TLineSeries* c = TypicalCurve()) {
          for (int k = 0; k < c->PointCount(); ++k) xs.push_back(c->XValue(k));
        }
      };
      Trigger(command);
      EXPECT_EQ(prompt_->asked, 1);
      EXPECT_EQ(prompt_->caption, "Логарифм отсекаемого значения");
      // The streamed text is evaluated only when the check fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(prompt_->messages.empty()) << prompt_->messages.front();
      EXPECT_GT(xs.size(), 2u);
      // An empty list also counts as sorted, hence the size check before it.
      EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
      EXPECT_EQ(form_->model().ViewMode, mode);
    }
  }
}

// The rows are grouped once before the cut-off is asked (the graphs view's build
// does it; grouped again, a large survey waited twice), and the rows marked are
// those the search marks on rows grouped for its view, whatever view it starts in.
TEST_F(ProcessingDisplayTest, EffectCommandsGroupOnceAndMarkAsTheSearch) {
  Click("SpeedButton4");
  for (const char* view : {"SpeedButton4", "SpeedButton22", "SpeedButton5"}) {
    for (const EffectKind kind : {EffectKind::P, EffectKind::C}) {
      const char* command = kind == EffectKind::P ? "N49" : "C1";
      SCOPED_TRACE(std::string(view) + " " + command);
      Click(view);
      // Marks left by the previous pass would otherwise be counted as this one's.
      for (MeasurementRow& r : form_->model().Measurements) r[col::Selected] = 0;
      // The reference result is computed on a copy, in the order the search needs: enter the
      // effect's view, group the rows for it, then mark.
      SurveyModel expected = form_->model();
      EnterEffectView(expected, kind);
      arofdoubleM factors;
      GroupRowsForGraphs(expected, GraphControls{}, factors);
      testing::HookedPrompt answer;
      answer.answer = std::string("0.05");
      (kind == EffectKind::P ? MarkPEffect : MarkCEffect)(expected, 0, answer, {});

      *prompt_ = testing::HookedPrompt();
      prompt_->answer = std::string("0.05");
      // Read after the reference run, so that the grouping done for the copy is not counted
      // against the command.
      const std::uint64_t before = GraphGroupingRuns();
      std::uint64_t whileAsking = 0;
      prompt_->whileAsking = [&] { whileAsking = GraphGroupingRuns() - before; };
      Trigger(command);
      ASSERT_EQ(prompt_->asked, 1);
      EXPECT_EQ(whileAsking, 1u);
      std::vector<int> marked, want;
      for (std::size_t i = 0; i < expected.Measurements.size(); ++i) {
        if (form_->model().Measurements[i][col::Selected] == 1) marked.push_back(static_cast<int>(i));
        if (expected.Measurements[i][col::Selected] == 1) want.push_back(static_cast<int>(i));
      }
      // Two empty lists would compare equal and prove nothing.
      EXPECT_FALSE(want.empty());
      EXPECT_EQ(marked, want);
    }
  }
}

}  // namespace
}  // namespace tarv
