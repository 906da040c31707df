// Undo as the user meets it: every change the user makes, followed by another one
// the timer sees, and the undo button. The undo takes back the later change and
// leaves the earlier one as the user left it; where the history started again the
// button says so.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/cable_tab.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/protocol_tab.h"
#include "grid/ext_string_grid.h"
#include "grid/grid_combo.h"
#include "grid/inplace_edit.h"
#include "widgets/split_panel.h"
#include "instruments/switch_modes.h"
#include "files/project_file.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "model/protocol_table.h"
#include "model/undo_history.h"
#include "platform/ini_file.h"
#include "platform/prompt.h"
#include "support/temp_dir.h"

namespace tarv {
namespace {

using grid::TExtStringGrid;

class UndoSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    RedirectSettingsFile(dir_.path() / "tarvprotocol.in");
    auto prompt = std::make_unique<ScriptedPrompt>();
    prompt_ = prompt.get();
    form_ = std::make_unique<TForm1>(false, std::move(prompt));
    form_->resize(1200, 800);
    form_->show();
    QApplication::processEvents();
    cable_ = W<TExtStringGrid>("ExtStringGrid3");
    list_ = W<TExtStringGrid>("ExtStringGrid2");
    protocol_ = W<TExtStringGrid>("ExtStringGrid1");
    timer_ = W<QTimer>("Timer2");
  }
  void TearDown() override {
    form_.reset();
    RedirectSettingsFile({});
  }

  template <class T>
  T* W(const char* name) {
    T* w = form_->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void Page(const char* name) {
    form_->mainPages()->setCurrentWidget(W<QWidget>(name));
    QApplication::processEvents();
  }
  // A value of its own for every change, so that a kind made twice changes twice.
  std::string Next(double base) { return FloatToStrDigits(base + made_++, 0, 1); }
  void Tick() { QMetaObject::invokeMethod(timer_, "timeout", Qt::DirectConnection); }
  void Undo() { QTest::mouseClick(W<QToolButton>("abcToolbarButton5"), Qt::LeftButton); }

  // A cable of 12 electrodes at 5 m laid out by its button, one profile of them all,
  // and six rows: planned ones ticked for measurement, measured ones not.
  void BuildSurvey() {
    W<QComboBox>("ComboBox21")->setCurrentIndex(kSwitchRudMn);
    form_->ComboBox21Change();
    W<QSpinBox>("SpinEdit1")->setValue(12);
    W<QLineEdit>("Edit1")->setText("5");
    W<QSpinBox>("SpinEdit13")->setValue(0);
    QTest::mouseClick(W<QToolButton>("SpeedButton18"), Qt::LeftButton);
    QTest::mouseClick(W<QToolButton>("SpeedButton21"), Qt::LeftButton);  // profile of every electrode
    made_ = 0;
    SurveyModel& m = form_->model();
    ASSERT_EQ(m.Electrodes.size(), 12u);
    ASSERT_EQ(m.Profiles.size(), 1u);
    for (int i = 0; i < 6; ++i) {
      MeasurementRow r;
      r[col::A] = i;
      r[col::B] = i + 3;
      r[col::M] = i + 1;
      r[col::N] = i + 2;
      r[col::Profile] = 0;
      r[col::Current] = 4;
      const bool measured = i % 2 == 1;
      r[col::Selected] = measured ? 0 : 1;
      if (measured) r[col::U] = 40 + i;
      m.Measurements.push_back(r);
    }
    form_->protocolTab().TabSheet1Show();
    form_->cableTab()->FillProfileElectrodeGrid();
    QApplication::processEvents();
  }

  // Types into a grid cell at a displayed column and leaves it with Enter.
  static void Type(TExtStringGrid* g, int displayCol, int row, const char* text) {
    ASSERT_TRUE(g->MoveCurrentCell(displayCol, row));
    g->ShowInplaceEdit();
    QApplication::processEvents();
    ASSERT_TRUE(g->InplaceEditor() && g->InplaceEditor()->isVisible());
    g->InplaceEditor()->SelectAll();
    QTest::keyClicks(g->InplaceEditor()->Control(), text);
    QTest::keyClick(g->InplaceEditor()->Control(), Qt::Key_Return);
    QApplication::processEvents();
  }
  // The grid row that shows table row `t`.
  int GridRowOf(std::size_t t) const {
    for (int r = 1; r < protocol_->RowCount(); ++r)
      if (protocol_->GetCell(pcol::Number, r) == std::to_string(t + 1)) return r;
    ADD_FAILURE() << "no grid row shows table row " << t;
    return 1;
  }
  static void ClickCell(TExtStringGrid* g, int col, int row) {
    g->scrollTo(g->model()->index(row, col));
    const TRect r = g->CellRectEx(col, row);
    const QPoint at =
        QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) + g->ClientOrigin() - g->viewport()->geometry().topLeft();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
  }
  void ClickProtocolCell(int col, int row) { ClickCell(protocol_, col, row); }

  // Everything the user can change and sees: the electrodes with their comments,
  // the rows with their electrodes, currents, ticks and values, the switch mode.
  std::string State() const {
    const SurveyModel& m = form_->model();
    std::ostringstream s;
    s << "mode " << form_->switchMode().Mode() << "\n";
    for (const elecrec& e : m.Electrodes)
      s << "e " << e.x << ' ' << e.y << ' ' << e.z << ' ' << e.elevation << ' ' << e.label << ' '
        << int(e.remote) << " '" << e.comment << "'\n";
    s << "profiles " << m.Profiles.size() << "\n";
    for (const MeasurementRow& r : m.Measurements) {
      s << "r";
      for (int c : {col::A, col::B, col::M, col::N, col::Current, col::U, col::Selected, col::Remeasure,
                    col::UI, col::CurrentRead})
        s << ' ' << r[c];
      s << "\n";
    }
    for (int r = 1; r < list_->RowCount(); ++r) s << "comment " << list_->GetCell(5, r) << "\n";
    return s.str();
  }

  // Another switch mode, Yes to the question; `modeStart_` is what undo is to say
  // after it: whether the rows' currents moved to another list.
  void ChangeMode(int to) {
    const bool sameCurrents =
        SwitchModeTablesFor(form_->switchMode().Mode()).CurrentList == SwitchModeTablesFor(to).CurrentList;
    modeStart_ = sameCurrents ? HistoryStart::SwitchModeOnly : HistoryStart::SwitchMode;
    prompt_->AnswerYes();  // the mode question of a survey with rows
    W<QComboBox>("ComboBox21")->setCurrentIndex(to);
    form_->ComboBox21Change();
  }

  struct Kind {
    const char* name;
    std::function<void(UndoSteps&)> make;
    bool restartsHistory = false;  // the history starts again after it (at `modeStart_`)
    bool command = false;          // a command, not a value typed into a cell
  };
  static std::vector<Kind> Kinds() {
    return {
        {"an electrode's x typed in the cable grid",
         [](UndoSteps& t) {
           t.Page("TabSheet2");
           Type(t.cable_, 1, 3, t.Next(12.5).c_str());
         }},
        {"an electrode's depth typed in the cable grid",
         [](UndoSteps& t) {
           t.Page("TabSheet2");
           Type(t.cable_, 2, 4, t.Next(1.5).c_str());
         }},
        {"an electrode comment typed in the electrode list",
         [](UndoSteps& t) {
           t.Page("TabSheet1");
           Type(t.list_, 5, 2, ("wet clay " + t.Next(1)).c_str());
         }},
        {"an electrode of a planned row typed in the protocol grid",
         [](UndoSteps& t) {
           t.Page("TabSheet1");
           t.form_->protocolTab().Split().SetSplitHPos(900);  // every column in view
           QApplication::processEvents();
           ASSERT_TRUE(t.protocol_->MoveCurrentCell(pcol::A, t.GridRowOf(2)));
           QTest::keyClicks(t.protocol_, t.Next(6).c_str());
           QWidget* editor = QApplication::focusWidget();
           QTest::keyClick(editor ? editor : static_cast<QWidget*>(t.protocol_), Qt::Key_Return);
           QApplication::processEvents();
         }},
        {"an electrode of a measured row typed in the protocol grid, Yes to its question",
         [](UndoSteps& t) {
           t.Page("TabSheet1");
           t.form_->protocolTab().Split().SetSplitHPos(900);
           QApplication::processEvents();
           ASSERT_TRUE(t.protocol_->MoveCurrentCell(pcol::N, t.GridRowOf(3)));
           t.prompt_->AnswerYes();  // the row's measured values go
           QTest::keyClicks(t.protocol_, t.Next(9).c_str());
           QWidget* editor = QApplication::focusWidget();
           QTest::keyClick(editor ? editor : static_cast<QWidget*>(t.protocol_), Qt::Key_Return);
           QApplication::processEvents();
         }},
        {"a planned row's current chosen in its cell",
         [](UndoSteps& t) {
           t.Page("TabSheet1");
           const int row = t.GridRowOf(4);
           ASSERT_TRUE(t.protocol_->MoveCurrentCell(pcol::Current, row));
           t.protocol_->ShowInplaceEdit();
           ASSERT_TRUE(t.protocol_->ComboEditor()->isVisible());
           const int item = 6 + t.made_++ % 3;
           t.protocol_->ComboEditor()->setCurrentIndex(item);
           QTest::keyClick(t.protocol_->ComboEditor(), Qt::Key_Return);
           QApplication::processEvents();
           ASSERT_EQ(t.form_->model().Measurements[4][col::Current], item);
         }},
        {"an electrode made remote by its check box in the cable grid",
         [](UndoSteps& t) {
           t.Page("TabSheet2");
           ClickCell(t.cable_, t.cable_->RealToDisplayColumn(cablecol::Remote), 7);
         },
         false, true},
        {"a current raised for the selected rows",
         [](UndoSteps& t) { t.form_->protocolTab().CurrentMenu().findChild<QAction*>("N1")->trigger(); }, false,
         true},
        {"a row's tick to measure",
         [](UndoSteps& t) {
           t.Page("TabSheet1");
           t.ClickProtocolCell(pcol::Selected, t.GridRowOf(0));
         },
         false, true},
        {"a row deleted",
         [](UndoSteps& t) {
           t.Page("TabSheet1");
           t.protocol_->SetGridCurrentRow(t.GridRowOf(t.form_->model().Measurements.size() - 1));
           QTest::mouseClick(t.W<QToolButton>("SpeedButton16"), Qt::LeftButton);
         },
         false, true},
        {"reciprocal rows added",
         [](UndoSteps& t) {
           t.Page("TabSheet1");
           QTest::mouseClick(t.W<QToolButton>("SpeedButton24"), Qt::LeftButton);
         },
         false, true},
        {"a switch mode with other currents",
         [](UndoSteps& t) { t.ChangeMode(t.form_->switchMode().Mode() == kSwitchZude64 ? kSwitchRudMn : kSwitchZude64); },
         true},
        // The same currents from a RUD mode; after ZUDe64 there is no such mode.
        {"the other RUD switch mode",
         [](UndoSteps& t) { t.ChangeMode(t.form_->switchMode().Mode() == kSwitchRudAbmn ? kSwitchRudMn : kSwitchRudAbmn); },
         true},
    };
  }
  // A fresh window and survey, its undo timer stopped (only the ticks the cases make:
  // the timer's own would see a change between two), then `first` made: the states
  // before and after it.
  std::pair<std::string, std::string> AfreshWith(const Kind& first) {
    TearDown();
    SetUp();
    BuildSurvey();
    form_->cableTab()->StopUndoTimer();
    Tick();
    std::string start = State();
    first.make(*this);
    return {std::move(start), State()};
  }
  // The undo after the first change's own: back to `start`, or where that change
  // began the history anew, nothing and a word why.
  void UndoTheFirst(const Kind& first, const std::string& start, const std::string& afterFirst) {
    const std::size_t messages = prompt_->Messages().size();
    Undo();
    if (first.restartsHistory) {
      EXPECT_EQ(State(), afterFirst);
      ASSERT_EQ(prompt_->Messages().size(), messages + 1) << "the undo button says why it does nothing";
      EXPECT_EQ(prompt_->Messages().back(), NothingToUndoText(modeStart_, 0));
    } else {
      EXPECT_EQ(State(), start);
    }
  }
  testing::TempDir dir_;
  ScriptedPrompt* prompt_ = nullptr;
  std::unique_ptr<TForm1> form_;
  TExtStringGrid* cable_ = nullptr;
  TExtStringGrid* list_ = nullptr;
  TExtStringGrid* protocol_ = nullptr;
  QTimer* timer_ = nullptr;
  int made_ = 0;
  HistoryStart modeStart_ = HistoryStart::Start;
};

// Every change kind followed by every other, each seen by the timer: undo takes back
// the later one and leaves the earlier one as the user left it; a second undo takes
// back the earlier one. Where the history started again (any switch mode change),
// undo changes nothing and says why.
TEST_F(UndoSteps, AnUndoTakesBackItsOwnChangeAndLeavesEveryOther) {
  const std::vector<Kind> kinds = Kinds();
  for (const Kind& first : kinds) {
    for (const Kind& later : kinds) {
      const std::string pair = std::string(first.name) + ", then " + later.name;
      SCOPED_TRACE(pair);
      TearDown();
      SetUp();
      BuildSurvey();
      Tick();
      const std::string start = State();
      first.make(*this);
      const HistoryStart firstStart = modeStart_;
      Tick();
      const std::string afterFirst = State();
      ASSERT_NE(afterFirst, start) << "the change changed nothing"
                                   << (prompt_->Messages().empty() ? std::string() : prompt_->Messages().back());
      later.make(*this);
      Tick();
      const std::string afterLater = State();
      const std::size_t messages = prompt_->Messages().size();
      Undo();
      if (afterLater == afterFirst) {  // the later change found nothing to change
        EXPECT_EQ(State(), start);
        continue;
      }
      if (later.restartsHistory) {
        EXPECT_EQ(State(), afterLater);
        ASSERT_EQ(prompt_->Messages().size(), messages + 1) << "the undo button says why it does nothing";
        EXPECT_EQ(prompt_->Messages().back(), NothingToUndoText(modeStart_, 0));
        continue;
      }
      EXPECT_EQ(State(), afterFirst);
      Undo();
      if (first.restartsHistory) {
        EXPECT_EQ(State(), afterFirst);
        EXPECT_EQ(prompt_->Messages().back(), NothingToUndoText(firstStart, 0));
      } else {
        EXPECT_EQ(State(), start);
      }
      EXPECT_TRUE(prompt_->unexpected().empty()) << prompt_->unexpected().front();
    }
  }
}

// Every change kind followed at once by every command, before the undo timer saw
// the change: undo takes back the command alone and leaves the change as the user
// left it; a second undo takes back the change.
TEST_F(UndoSteps, ACommandRightAfterAChangeIsUndoneAlone) {
  const std::vector<Kind> kinds = Kinds();
  for (const Kind& first : kinds) {
    for (const Kind& command : kinds) {
      if (!command.command) continue;
      const std::string pair = std::string(first.name) + ", at once " + command.name;
      SCOPED_TRACE(pair);
      const auto [start, afterFirst] = AfreshWith(first);
      ASSERT_NE(afterFirst, start) << "the change changed nothing";
      command.make(*this);
      // (Reciprocal rows added twice: the second time finds every row's reciprocal.)
      if (State() != afterFirst) {
        Undo();
        EXPECT_EQ(State(), afterFirst) << "the command alone is taken back";
      }
      UndoTheFirst(first, start, afterFirst);
      EXPECT_TRUE(prompt_->unexpected().empty()) << prompt_->unexpected().front();
    }
  }
}

// Every change followed at once, before the undo timer saw it, by a value typed into
// a cell (or a current chosen from a cell's list): undo takes back the value alone
// and leaves the change before it as the user left it; a second undo takes back
// that change.
TEST_F(UndoSteps, AValueTypedRightAfterAnyChangeIsUndoneAlone) {
  const std::vector<Kind> kinds = Kinds();
  for (const Kind& first : kinds) {
    for (const Kind& typed : kinds) {
      if (typed.command || typed.restartsHistory) continue;
      const std::string pair = std::string(first.name) + ", at once " + typed.name;
      SCOPED_TRACE(pair);
      const auto [start, afterFirst] = AfreshWith(first);
      ASSERT_NE(afterFirst, start) << "the change changed nothing";
      typed.make(*this);
      ASSERT_NE(State(), afterFirst) << "the value typed changed nothing";
      Undo();
      EXPECT_EQ(State(), afterFirst) << "the typed value alone is taken back";
      UndoTheFirst(first, start, afterFirst);
      EXPECT_TRUE(prompt_->unexpected().empty()) << prompt_->unexpected().front();
    }
  }
}

// Showing the protocol page works out every row's geometry and re-measure mark
// again. A project opened as at the start, from the command line, keeps the marks it
// holds: where they come out otherwise but show alike (rows without a mark, now 0),
// the page shown is no undo step and no change the close asks about; where the rows
// show other marks, it is both, also while the error display that shows them is off.
TEST_F(UndoSteps, ShowingTheProtocolPageIsAStepAndAChangeOnlyWhenItShowsSomethingNew) {
  struct Case {
    const char* what;
    double mark;
    bool errorDisplay;
    bool shown;
  };
  const Case cases[] = {{"rows without a mark", MissingValue, true, false},
                        {"rows marked under other limits", 1, true, true},
                        {"rows marked under other limits, the error display off", 1, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    BuildSurvey();
    for (MeasurementRow& r : form_->model().Measurements) r[col::Remeasure] = c.mark;
    const auto file =
        dir_.Write("marks.qkp", FormatProjectFile(form_->model(), {form_->switchMode().Mode(), 0, 0}));
    TearDown();
    SetUp();
    if (!c.errorDisplay) QTest::mouseClick(W<QToolButton>("SpeedButton17"), Qt::LeftButton);
    ASSERT_EQ(W<QToolButton>("SpeedButton17")->property("Flat").toBool(), c.errorDisplay) << "the error display";
    Page("TabSheet2");
    ASSERT_TRUE(form_->fileCommands().OpenDataFile(file, 1, false));
    form_->cableTab()->StopUndoTimer();
    Tick();
    const SurveyModel& m = form_->model();
    ASSERT_EQ(m.Measurements.size(), 6u);
    ASSERT_EQ(m.Measurements[0][col::Remeasure], c.mark) << "the mark as opened";
    ASSERT_FALSE(form_->SurveyChangedSinceSave());
    const std::int32_t stamp = m.History[NewestHistorySlot(m)].stamp;
    Page("TabSheet1");
    for (const MeasurementRow& r : m.Measurements) EXPECT_EQ(r[col::Remeasure], 0) << "the rows judged";
    Tick();
    EXPECT_EQ(form_->SurveyChangedSinceSave(), c.shown);
    EXPECT_EQ(m.History[NewestHistorySlot(m)].stamp, c.shown ? stamp + 1 : stamp) << "a step of the page shown";
    const std::size_t messages = prompt_->Messages().size();
    Undo();
    if (c.shown) {
      EXPECT_EQ(m.Measurements[0][col::Remeasure], c.mark) << "the undo takes the marks back";
      EXPECT_EQ(prompt_->Messages().size(), messages);
    } else {
      EXPECT_EQ(m.Measurements[0][col::Remeasure], 0);
      ASSERT_EQ(prompt_->Messages().size(), messages + 1) << "the undo button says why it does nothing";
      EXPECT_EQ(prompt_->Messages().back(), NothingToUndoText(UndoStopsAt(m), 0));
    }
    EXPECT_TRUE(prompt_->unexpected().empty()) << prompt_->unexpected().front();
  }
}

}  // namespace
}  // namespace tarv
