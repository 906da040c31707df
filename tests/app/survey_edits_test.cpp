// Edits and commands of the main window that change the survey: each one changes it
// only as the user was told, and what the user cancels (Esc, No, a menu) leaves it
// as it was. Driven by objectName on the real main window, asserting the model, the
// grids and the status line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "app/cable_tab.h"
#include "app/fine_tuning_dialog.h"
#include "app/main_window.h"
#include "app/protocol_tab.h"
#include "chart/chart.h"
#include "chart/chart_axis_panel.h"
#include "chart/chart_line_series.h"
#include "grid/ext_string_grid.h"
#include "grid/grid_combo.h"
#include "grid/inplace_edit.h"
#include "model/cable.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "model/profiles.h"
#include "model/protocol_checks.h"
#include "model/protocol_edit.h"
#include "model/protocol_table.h"
#include "model/status_line.h"
#include "platform/qt/qt_prompt.h"
#include "support/language_guard.h"
#include "support/qt_fixtures.h"
#include "support/same_draft.h"
#include "support/survey_fixtures.h"
#include "support/temp_dir.h"
#include "model/number_text.h"
#include "widgets/split_panel.h"

namespace tarv {
namespace {

using grid::TExtStringGrid;

// Scripted answers, or, once `shown` is set, the program's own question boxes, which
// the test answers by keys as the user does.
class ScriptedOrShownPrompt : public ScriptedPrompt {
 public:
  std::unique_ptr<QtPrompt> shown;
  bool YesNo(std::string_view text) override { return shown ? shown->YesNo(text) : ScriptedPrompt::YesNo(text); }
  bool YesNoKeepByDefault(std::string_view text) override {
    return shown ? shown->YesNoKeepByDefault(text) : ScriptedPrompt::YesNoKeepByDefault(text);
  }
};

// The main window (usual program) with a laid-out cable of 24 electrodes and one
// profile of all of them, on the protocol page.
class SurveyEditsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    RedirectSettingsFile(dir_.path() / "tarvprotocol.in");
    auto p = std::make_unique<ScriptedOrShownPrompt>();
    prompt_ = p.get();
    form_ = std::make_unique<TForm1>(false, std::move(p));
    form_->resize(1200, 760);
    form_->show();
    grid_ = form_->findChild<TExtStringGrid*>("ExtStringGrid1");
    ASSERT_NE(grid_, nullptr);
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
  void SetMode(int mode) {
    form_->model().Measurements.clear();  // else the change asks to go on
    W<QComboBox>("ComboBox21")->setCurrentIndex(mode);
    form_->ComboBox21Change();
    ASSERT_EQ(form_->switchMode().Mode(), mode);
  }
  void LayOutCable(int count = 24) {
    SurveyModel& m = form_->model();
    m.Measurements.clear();  // a new cable would ask to drop them
    CableControls c;
    c.electrodeCount = count;
    c.switchMode = form_->switchMode().Mode();
    ASSERT_TRUE(NewCable(m, c, *prompt_).done);
    for (elecrec& e : m.Electrodes) e.inProfile = 1;
    ASSERT_TRUE(AddProfile(m, *prompt_).done);
    auto* profiles = W<QComboBox>("ComboBox8");
    profiles->clear();
    profiles->addItem("1");
    profiles->setCurrentIndex(0);
  }
  void ShowProtocolPage() {
    form_->mainPages()->setCurrentWidget(W<QWidget>("TabSheet1"));
    form_->protocolTab().Split().SetSplitHPos(1000);
    QApplication::processEvents();
  }
  void SetRows(const std::vector<MeasurementRow>& rows) {
    form_->model().Measurements.assign(rows.begin(), rows.end());
    ProtocolChecks checks;
    checks.reciprocity = W<QCheckBox>("CheckBox2")->isChecked();
    checks.nestedReceivers = W<QCheckBox>("CheckBox3")->isChecked();
    MarkAllProtocolErrors(form_->model().Measurements, true, checks);
    form_->protocolTab().TabSheet1Show();
    QApplication::processEvents();
  }
  // A measured row: 48.504 mV at the current `current`, with chargeability and windows.
  static MeasurementRow Measured(double a, double b, double m, double n, double current) {
    MeasurementRow r = testing::Quad(a, b, m, n);
    r[col::Current] = current;
    r[col::Selected] = 0;
    r[col::U] = 48.504;
    r[col::Eta] = 3.5;
    r[col::Weight] = 0.97;
    r[col::LineResistance] = 1200;
    r[col::IPWindow(1)] = 4.1;
    r[col::IPWindow(7)] = 1.2;
    return r;
  }
  double IndexOfLabel(double label) const {
    const elecarray& e = form_->model().Electrodes;
    for (std::size_t i = 0; i < e.size(); ++i)
      if (e[i].label == label) return static_cast<double>(i);
    return -1;
  }
  int CurrentIndex(double amperes) const {
    const auto& list = form_->switchMode().Tables().CurrentList;
    for (std::size_t i = 0; i < list.size(); ++i)
      if (std::abs(list[i] - amperes) < 1e-12) return static_cast<int>(i);
    return -1;
  }

  QPoint Middle(const TExtStringGrid& g, int col, int row) const {
    const TRect r = g.CellRectEx(col, row);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) + g.ClientOrigin() -
           g.viewport()->geometry().topLeft();
  }
  // Types into a cell of the grid; the key that ends the edit is the caller's.
  void TypeInto(TExtStringGrid& g, int col, int row, const char* text) {
    ASSERT_TRUE(g.MoveCurrentCell(col, row));
    // A drop-down list searches what is typed within this interval as one text.
    if (&g == grid_ && col == pcol::Current) QTest::qWait(QApplication::keyboardInputInterval() + 20);
    QTest::keyClicks(&g, text);
    QApplication::processEvents();
  }
  void Key(Qt::Key key) {
    QWidget* w = QApplication::focusWidget();
    QTest::keyClick(w ? w : static_cast<QWidget*>(grid_), key);
    QApplication::processEvents();
  }
  std::string Panel(int i) {
    QApplication::processEvents();
    return W<QLabel>(QString("StatusBar1Panel%1").arg(i).toUtf8().constData())->text().toStdString();
  }
  const MeasurementRow& Row(std::size_t i) const { return form_->model().Measurements[i]; }

  testing::TempDir dir_;
  testing::MessageLanguageScope language_{kLanguageRussian};
  ScriptedPrompt* prompt_ = nullptr;
  std::unique_ptr<TForm1> form_;
  TExtStringGrid* grid_ = nullptr;
};

// The question on a new electrode of a measured row is answered as the user who
// presses Enter twice answers it: the first Enter ends the edit and asks, the second
// one takes the box's default button, which keeps the measured values.
TEST_F(SurveyEditsWindow, EnterTwiceOnANewElectrodeOfAMeasuredRowKeepsItsValues) {
  static_cast<ScriptedOrShownPrompt*>(prompt_)->shown = std::make_unique<QtPrompt>(form_.get());
  // The box is answered from a timer: its context goes last, and with it any timer
  // still waiting.
  QObject context;
  QString question;
  bool answered = false;
  int polls = 0;
  std::function<void()> answer = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      if (++polls < 100) QTimer::singleShot(10, &context, answer);
      return;
    }
    question = box->text();
    QTest::keyClick(box, Qt::Key_Return);
    answered = true;
  };
  // One edit: a modal box shown offscreen leaves the window without focus for the next.
  for (int mode : {0}) {
    for (int column : {pcol::M}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " column " + std::to_string(column));
      SetMode(mode);
      LayOutCable();
      ShowProtocolPage();
      SetRows({Measured(0, 1, 2, 3, CurrentIndex(0.01)), testing::Quad(0, 1, 2, 4)});
      const MeasurementRow before = Row(0);
      const std::string oldText = grid_->GetCell(column, 1);
      question.clear();
      answered = false;
      polls = 0;
      // The closed box left the main window inactive, as a window manager would not.
      form_->activateWindow();
      (void)QTest::qWaitForWindowActive(form_.get());
      QTimer::singleShot(0, &context, answer);
      TypeInto(*grid_, column, 1, "9");
      Key(Qt::Key_Return);
      ASSERT_TRUE(answered) << "the first Enter asks";
      EXPECT_EQ(question.toStdString(), MeasuredRowEditQuestion(0));
      EXPECT_TRUE(testing::SameRows({Row(0)}, {before}));
      EXPECT_EQ(grid_->GetCell(column, 1), oldText);
      EXPECT_NE(grid_->GetCell(pcol::U, 1), grid_->GetCell(pcol::U, 2)) << "the value is still shown";
    }
  }
}

// Every question whose Yes destroys measured data is asked with No as its default
// button, and No leaves the survey as it was: a new electrode of a measured row, a
// new cable, an electrode inserted or deleted under a protocol, another switch mode.
TEST_F(SurveyEditsWindow, EveryQuestionThatWouldDestroyMeasuredDataDefaultsToNo) {
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"new electrode of a measured row",
       [&] {
         prompt_->AnswerNo();
         TypeInto(*grid_, pcol::M, 1, "9");
         Key(Qt::Key_Return);
       }},
      {"new cable",
       [&] {
         prompt_->AnswerChoice(Prompt::Answer::No).AnswerNo();  // not saved first
         form_->cableTab()->SpeedButton18Click();
       }},
      {"electrode inserted",
       [&] {
         prompt_->AnswerNo();
         form_->cableTab()->SpeedButton19Click();
       }},
      {"electrode deleted",
       [&] {
         prompt_->AnswerNo();
         form_->cableTab()->SpeedButton20Click();
       }},
      {"switch mode",
       [&] {
         prompt_->AnswerNo();
         W<QComboBox>("ComboBox21")->setCurrentIndex(2);
         form_->ComboBox21Change();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMode(0);
    LayOutCable();
    ShowProtocolPage();
    SetRows({Measured(0, 1, 2, 3, CurrentIndex(0.01)), testing::Quad(0, 1, 2, 4)});
    const SurveyModel before = form_->model();
    const std::size_t asked = prompt_->asked().size();
    c.act();
    EXPECT_TRUE(prompt_->AllAnswersUsed());
    EXPECT_TRUE(prompt_->unexpected().empty());
    ASSERT_GT(prompt_->asked().size(), asked);
    const ScriptedPrompt::Asked& q = prompt_->asked().back();
    EXPECT_EQ(q.kind, ScriptedPrompt::Kind::YesNo) << q.text;
    EXPECT_TRUE(q.noByDefault) << q.text;
    EXPECT_TRUE(testing::SameRows(form_->model().Measurements, before.Measurements));
    EXPECT_EQ(form_->model().Electrodes.size(), before.Electrodes.size());
    EXPECT_EQ(form_->switchMode().Mode(), 0);
  }
}

// ---- Another electrode in a measured row.

// In every switch mode and for every electrode column, a measured row asks first: Yes
// takes the electrode and forgets what was measured with the old one, No leaves the
// row and its cell as they were. Rows without values and unchanged electrodes ask
// nothing.
TEST_F(SurveyEditsWindow, AnElectrodeOfAMeasuredRowAsksThenClearsItsValues) {
  struct Case {
    int mode;
    int column;   // grid column A..N
    double label;  // typed: keeps the ZUDe64 M-N difference odd
  };
  const Case cases[] = {{0, pcol::B, 7}, {1, pcol::A, 5}, {2, pcol::N, 8}, {3, pcol::M, 5}};
  for (const Case& c : cases) {
    for (bool yes : {true, false}) {
      SCOPED_TRACE("mode " + std::to_string(c.mode) + " column " + std::to_string(c.column) +
                   (yes ? " Yes" : " No"));
      SetMode(c.mode);
      LayOutCable();
      ShowProtocolPage();
      const int current = CurrentIndex(0.01);
      SetRows({Measured(0, 1, 2, 3, current), testing::Quad(0, 1, 2, 4)});
      const MeasurementRow before = Row(0);
      const std::string oldText = grid_->GetCell(c.column, 1);
      const std::string status0 = Panel(0);
      const std::size_t asked = prompt_->asked().size();
      yes ? prompt_->AnswerYes() : prompt_->AnswerNo();
      TypeInto(*grid_, c.column, 1, FloatToStrDigits(c.label, 0, 1).c_str());
      Key(Qt::Key_Return);
      ASSERT_EQ(prompt_->asked().size(), asked + 1);
      EXPECT_EQ(prompt_->asked().back().kind, ScriptedPrompt::Kind::YesNo);
      EXPECT_EQ(prompt_->asked().back().text, MeasuredRowEditQuestion(0));
      EXPECT_FALSE(grid_->EditorVisible()) << "the answer ends the edit";
      const MeasurementRow& r = Row(0);
      if (yes) {
        EXPECT_EQ(r[c.column], IndexOfLabel(c.label));
        for (int k : {col::U, col::UI, col::Rho, col::Eta, col::Weight, col::LineResistance, col::IPWindow(1),
                      col::IPWindow(7)})
          EXPECT_EQ(r[k], MissingValue) << "column " << k;
        EXPECT_EQ(r[col::Selected], 1) << "to be measured again";
        EXPECT_EQ(grid_->GetCell(c.column, 1), FloatToStrDigits(c.label, 0, 1));
        EXPECT_EQ(grid_->GetCell(pcol::U, 1), grid_->GetCell(pcol::U, 2)) << "shown as in an unmeasured row";
        EXPECT_EQ(grid_->GetCell(pcol::Rho, 1), grid_->GetCell(pcol::Rho, 2));
        EXPECT_EQ(grid_->GetCell(pcol::Eta, 1), grid_->GetCell(pcol::Eta, 2));
        EXPECT_NE(Panel(0), status0);
        EXPECT_EQ(Panel(0), FormatSelectionStatus(form_->model()));
        EXPECT_EQ(Panel(2), FormatRowStatus(r, form_->switchMode().Tables().CurrentList));
        EXPECT_EQ(Panel(2).find("U="), std::string::npos);
      } else {
        EXPECT_TRUE(testing::SameRows({r}, {before}));
        EXPECT_EQ(grid_->GetCell(c.column, 1), oldText);
        EXPECT_EQ(Panel(0), status0);
      }
      // The unmeasured row and the same electrode again: no question.
      TypeInto(*grid_, c.column, 2, FloatToStrDigits(c.label, 0, 1).c_str());
      Key(Qt::Key_Return);
      TypeInto(*grid_, c.column, 1, grid_->GetCell(c.column, 1).c_str());
      Key(Qt::Key_Return);
      EXPECT_EQ(prompt_->asked().size(), asked + 1);
      EXPECT_EQ(Row(1)[c.column], IndexOfLabel(c.label));
      EXPECT_TRUE(prompt_->unexpected().empty());
    }
  }
}

// ---- The current column.

// Typing in "I, mA" changes nothing until the edit ends: Esc gives back the cell and
// the values computed from it; Enter stores the current and recomputes the row, and
// the row status follows.
TEST_F(SurveyEditsWindow, TheCurrentIsStoredWhenItsEditEndsAndEscKeepsTheRow) {
  LayOutCable();
  ShowProtocolPage();
  const int twoMa = CurrentIndex(0.002), tenMa = CurrentIndex(0.01);
  ASSERT_GE(twoMa, 0);
  ASSERT_GE(tenMa, 0);
  SetRows({Measured(0, 1, 2, 3, twoMa), Measured(0, 1, 3, 4, twoMa)});
  grid_->SetGridCurrentRow(1);
  const MeasurementRow before = Row(0);
  const std::string cell = grid_->GetCell(pcol::Current, 1), ui = grid_->GetCell(pcol::Rho, 1);
  const std::string status2 = Panel(2);

  QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, Middle(*grid_, pcol::Current, 1));
  TypeInto(*grid_, pcol::Current, 1, "1");
  ASSERT_TRUE(grid_->ComboEditor()->isVisible());
  EXPECT_EQ(grid_->ComboEditor()->currentText().left(2), "10") << "the list completes";
  EXPECT_TRUE(testing::SameRows({Row(0)}, {before})) << "typing stores nothing";
  Key(Qt::Key_Escape);
  EXPECT_FALSE(grid_->ComboEditor()->isVisible());
  EXPECT_TRUE(testing::SameRows({Row(0)}, {before}));
  EXPECT_EQ(grid_->GetCell(pcol::Current, 1), cell);
  EXPECT_EQ(grid_->GetCell(pcol::Rho, 1), ui);
  EXPECT_EQ(Panel(2), status2);

  TypeInto(*grid_, pcol::Current, 1, "1");
  Key(Qt::Key_Return);
  EXPECT_EQ(Row(0)[col::Current], tenMa);
  EXPECT_NEAR(Row(0)[col::UI], before[col::UI] / 5, 1e-9 * before[col::UI]);
  EXPECT_NEAR(Row(0)[col::Rho], before[col::Rho] / 5, 1e-9 * before[col::Rho]);
  EXPECT_EQ(grid_->GetCell(pcol::Current, 1), CurrentColumnItems(form_->switchMode().Tables().CurrentList)[tenMa]);
  EXPECT_NE(grid_->GetCell(pcol::Rho, 1), ui);
  EXPECT_EQ(Panel(2), FormatRowStatus(Row(0), form_->switchMode().Tables().CurrentList));
  EXPECT_TRUE(testing::SameRows({Row(1)}, {Measured(0, 1, 3, 4, twoMa)}) ||
              Row(1)[col::Current] == twoMa);

  // Leaving the cell ends the edit as Enter does.
  TypeInto(*grid_, pcol::Current, 2, "5");
  EXPECT_EQ(Row(1)[col::Current], twoMa);
  QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, Middle(*grid_, pcol::K, 1));
  QApplication::processEvents();
  EXPECT_EQ(Row(1)[col::Current], CurrentIndex(0.005));

  // A double click opens the cell's editor as on every other editable cell.
  QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, Middle(*grid_, pcol::Current, 2));
  QApplication::processEvents();
  EXPECT_TRUE(grid_->ComboEditor()->isVisible());
  Key(Qt::Key_Escape);
  EXPECT_EQ(Row(1)[col::Current], CurrentIndex(0.005));
}

// ---- Esc in every editable column of the four grids.

TEST_F(SurveyEditsWindow, EscInTheProtocolGridRestoresTheCellAndTheRow) {
  LayOutCable();
  ShowProtocolPage();
  SetRows({Measured(0, 1, 2, 3, CurrentIndex(0.002)), testing::Quad(4, 5, 6, 7)});
  const MeasurementTable rows = form_->model().Measurements;
  struct Case {
    int column, row;
    const char* typed;
  };
  const Case cases[] = {{pcol::A, 2, "12"}, {pcol::B, 2, "13"}, {pcol::M, 1, "14"}, {pcol::N, 1, "15"},
                        {pcol::Current, 1, "1"}, {pcol::Profile, 1, "3"}, {pcol::Weight, 1, "0.5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    grid_->SetGridCurrentRow(c.row);
    const std::string cell = grid_->GetCell(c.column, c.row);
    const std::string status0 = Panel(0), status2 = Panel(2);
    TypeInto(*grid_, c.column, c.row, c.typed);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(grid_->EditorVisible());
    EXPECT_EQ(grid_->GetCell(c.column, c.row), cell);
    EXPECT_TRUE(testing::SameRows(form_->model().Measurements, rows));
    EXPECT_EQ(Panel(0), status0);
    EXPECT_EQ(Panel(2), status2);
  }
  EXPECT_TRUE(prompt_->asked().empty());
}

TEST_F(SurveyEditsWindow, EscInTheCableAndElectrodeGridsRestoresTheCellAndTheElectrode) {
  W<QSpinBox>("SpinEdit1")->setValue(12);
  W<QLineEdit>("Edit1")->setText("5");
  QTest::mouseClick(W<QToolButton>("SpeedButton18"), Qt::LeftButton);
  W<QComboBox>("ComboBox1")->setCurrentIndex(1);  // 3-D: the Y column is edited too
  form_->cableTab()->ComboBox1Change();
  QApplication::processEvents();
  const elecarray electrodes = form_->model().Electrodes;
  ASSERT_EQ(electrodes.size(), 12u);
  auto* cable = W<TExtStringGrid>("ExtStringGrid3");
  auto* list = W<TExtStringGrid>("ExtStringGrid2");
  struct Case {
    TExtStringGrid* grid;
    const char* page;
    int column;  // real
    const char* typed;
  };
  const Case cases[] = {{cable, "TabSheet2", cablecol::X, "77"},        {cable, "TabSheet2", cablecol::Y, "3"},
                        {cable, "TabSheet2", cablecol::Z, "2"},         {cable, "TabSheet2", cablecol::Label, "40"},
                        {cable, "TabSheet2", cablecol::Elevation, "9"}, {list, "TabSheet1", 5, "near the road"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.grid->objectName().toStdString()) + " column " + std::to_string(c.column));
    form_->mainPages()->setCurrentWidget(W<QWidget>(c.page));
    QApplication::processEvents();
    const int display = c.grid->RealToDisplayColumn(c.column);
    const std::string cell = c.grid->GetCell(c.column, 3);
    const std::string status0 = Panel(0);
    TypeInto(*c.grid, display, 3, c.typed);
    ASSERT_TRUE(c.grid->EditorVisible());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(c.grid->EditorVisible());
    EXPECT_EQ(c.grid->GetCell(c.column, 3), cell);
    EXPECT_TRUE(testing::SameElectrodes(form_->model().Electrodes, electrodes));
    EXPECT_EQ(Panel(0), status0);
  }
}

// ---- The fine-tuning dialog's totals.

// Every command that changes the spacings used recounts the totals in the status line.
TEST_F(SurveyEditsWindow, FineTuningHeaderClicksRecountTheTotals) {
  LayOutCable(24);
  ShowProtocolPage();
  std::vector<std::string> seen;
  bool ran = false;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<TForm9*>(w);
      if (!d || !d->isVisible()) continue;
      ran = true;
      TExtStringGrid& tg = d->Grid();
      auto* status = d->findChild<QLabel*>("StatusBar1Panel0");
      auto header = [&](Qt::MouseButton b) {
        QHeaderView* h = tg.horizontalHeader();
        const QPoint at(h->sectionViewportPosition(2) + h->sectionSize(2) / 2, h->height() / 2);
        QTest::mousePress(h->viewport(), b, Qt::NoModifier, at);
        QTest::mouseRelease(h->viewport(), b, Qt::NoModifier, at);
      };
      seen.push_back(status->text().toStdString());
      header(Qt::RightButton);  // tick all
      seen.push_back(status->text().toStdString());
      EXPECT_EQ(status->text().toStdString(), d->Config().StatusText());
      // One spacing off by its check box, then all off by the header.
      QTest::mouseClick(tg.viewport(), Qt::LeftButton, {}, Middle(tg, 2, 1));
      seen.push_back(status->text().toStdString());
      header(Qt::LeftButton);
      seen.push_back(status->text().toStdString());
      // Esc on the check box column opens nothing and changes nothing.
      ASSERT_TRUE(tg.MoveCurrentCell(2, 2));
      QTest::keyClick(&tg, Qt::Key_Escape);
      seen.push_back(status->text().toStdString());
      d->close();
      return;
    }
    ADD_FAILURE() << "no fine-tuning dialog";
  });
  form_->findChild<QCheckBox*>("CheckBox11")->setChecked(false);
  QTest::mouseClick(W<QToolButton>("SpeedButton32"), Qt::LeftButton);
  ASSERT_TRUE(ran);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0], "0/0/0");
  // MN 1 over 24 electrodes, both sides: 253 + 253 quadrupoles.
  EXPECT_EQ(seen[1], "253/253/506");
  EXPECT_NE(seen[2], seen[1]);
  EXPECT_NE(seen[2], "0/0/0");
  EXPECT_EQ(seen[3], "0/0/0");
  EXPECT_EQ(seen[4], "0/0/0");
}

// ---- The cable chart's menu.

// Shift+right on an electrode opens the series menu, and that press changes no
// marking; a plain right click still does.
TEST_F(SurveyEditsWindow, TheChartMenuPressLeavesTheProfileMarking) {
  W<QSpinBox>("SpinEdit1")->setValue(24);
  W<QLineEdit>("Edit1")->setText("5");
  QTest::mouseClick(W<QToolButton>("SpeedButton18"), Qt::LeftButton);
  form_->mainPages()->setCurrentWidget(W<QWidget>("TabSheet2"));
  QApplication::processEvents();
  auto* chart = W<chart::TCustomAxisPanel>("Chart1");
  std::vector<QStringList> menus;
  chart->PopupExec = [&](QMenu& menu) -> QAction* {
    QStringList captions;
    for (QAction* a : menu.actions()) captions << a->text();
    menus.push_back(captions);
    return nullptr;  // closed without a choice
  };
  (void)chart->grab();
  chart::TPointSeries* s = form_->cableTab()->electrodeSeries();
  const QPoint at(s->CalcXPos(5), s->CalcYPos(5));
  const elecarray electrodes = form_->model().Electrodes;
  const std::string status0 = Panel(0);
  ASSERT_TRUE(electrodes[5].inProfile);

  QTest::mouseClick(chart, Qt::RightButton, Qt::ShiftModifier, at);
  QApplication::processEvents();
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0], (QStringList{"Options", "Default"}));
  EXPECT_TRUE(testing::SameElectrodes(form_->model().Electrodes, electrodes));
  EXPECT_EQ(Panel(0), status0);
  EXPECT_EQ(form_->cableTab()->chartPlan().points[5].colour, CablePointColour::Blue);

  (void)chart->grab();
  QTest::mouseClick(chart, Qt::RightButton, Qt::NoModifier, at);
  QApplication::processEvents();
  EXPECT_EQ(menus.size(), 1u);
  EXPECT_FALSE(form_->model().Electrodes[5].inProfile) << "the plain right click unmarks";
}

}  // namespace
}  // namespace tarv
