#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>
#include <functional>

#include "app/cable_tab.h"
#include "app/protocol_tab.h"
#include "app/main_window.h"
#include "app/fine_tuning_dialog.h"
#include "grid/ext_string_grid.h"
#include "grid/grid_combo.h"
#include "grid/inplace_edit.h"
#include "model/cable.h"
#include "model/number_text.h"
#include "model/protocol_checks.h"
#include "model/protocol_edit.h"
#include "model/protocol_table.h"
#include "model/undo_history.h"
#include "files/open_save.h"
#include <QSpinBox>
#include <filesystem>
#include "model/messages.h"
#include "model/profiles.h"
#include "model/protocol_generation.h"
#include "model/status_line.h"
#include "support/language_guard.h"
#include "support/qt_fixtures.h"
#include "support/survey_fixtures.h"
#include "support/temp_dir.h"
#include "widgets/split_panel.h"

namespace tarv {
namespace {

using grid::TExtStringGrid;

// The main window with a cable of 24 electrodes and one profile of all of them.
class ProtocolTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto p = std::make_unique<ScriptedPrompt>();
    prompt = p.get();
    form = std::make_unique<TForm1>(false, std::move(p));
    form->resize(1000, 700);
    form->show();
    form->mainPages()->setCurrentWidget(form->findChild<QWidget*>("TabSheet1"));
    g = form->findChild<TExtStringGrid*>("ExtStringGrid1");
    ASSERT_NE(g, nullptr);
  }
  // The grid's pane wide enough to show every column, for clicks on them.
  void WidenGrid() {
    Tab().Split().SetSplitHPos(900);
    QApplication::processEvents();
  }

  void LayOutCable(int electrodes = 24, int remotePairs = 0) {
    SurveyModel& m = form->model();
    CableControls c;
    c.electrodeCount = electrodes;
    c.remotePairs = remotePairs;
    c.switchMode = form->switchMode().Mode();
    ASSERT_TRUE(NewCable(m, c, *prompt).done);
    for (elecrec& e : m.Electrodes) e.inProfile = 1;
    ASSERT_TRUE(AddProfile(m, *prompt).done);
    auto* profiles = form->findChild<QComboBox*>("ComboBox8");
    profiles->clear();
    profiles->addItem("1");
    profiles->setCurrentIndex(0);
    WidenGrid();
  }

  // A row with electrodes (a, b, m, n) of profile 0 and a current index.
  static MeasurementRow Row(double a, double b, double m, double n, double current = 3) {
    MeasurementRow r = testing::Quad(a, b, m, n);
    r[col::Current] = current;
    r[col::Selected] = 0;
    return r;
  }

  void SetRows(std::vector<MeasurementRow> rows) {
    form->model().Measurements.assign(rows.begin(), rows.end());
    ProtocolChecks checks;
    checks.reciprocity = form->findChild<QCheckBox*>("CheckBox2")->isChecked();
    MarkAllProtocolErrors(form->model().Measurements, true, checks);
    Tab().TabSheet1Show();
  }

  ProtocolTab& Tab() { return form->protocolTab(); }
  QToolButton* Button(const char* name) { return form->findChild<QToolButton*>(name); }

  QPoint Middle(int col, int row) const {
    const TRect r = g->CellRectEx(col, row);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) + g->ClientOrigin() -
           g->viewport()->geometry().topLeft();
  }
  void Click(int col, int row, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseClick(g->viewport(), b, mods, Middle(col, row));
  }
  void CheckBoxClick(int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Click(pcol::Selected, row, mods);
  }
  void HeaderPress(int col, Qt::MouseButton button) {
    QHeaderView* header = g->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
    QTest::mousePress(header->viewport(), button, Qt::NoModifier, at);
    QTest::mouseRelease(header->viewport(), button, Qt::NoModifier, at);
  }
  // Types `text` into a cell and presses Enter.
  void Type(int col, int row, const char* text) {
    ASSERT_TRUE(g->MoveCurrentCell(col, row));
    QTest::keyClicks(g, text);
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClick(editor ? editor : static_cast<QWidget*>(g), Qt::Key_Return);
  }
  std::string Cell(int col, int row) const { return g->GetCell(col, row); }

  ScriptedPrompt* prompt = nullptr;
  std::unique_ptr<TForm1> form;
  TExtStringGrid* g = nullptr;
};

TEST_F(ProtocolTabTest, PageHoldsTheSplitWithGridAndPlaceholder) {
  TabcTriSplit& split = Tab().Split();
  EXPECT_EQ(split.Layout(), tslLeftTopBottom);
  // The grid's pane opens wider than the electrodes and the selection box (the
  // columns that fit beside the section), never wider than all its columns.
  int columns = 2 * g->frameWidth() + g->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
  for (int c = pcol::Number; c <= pcol::Selected; ++c) columns += g->ColWidths(c);
  EXPECT_GT(split.SplitHPos(), columns + g->ColWidths(pcol::Profile));
  for (int c = pcol::Selected + 1; c < g->ColCount(); ++c) columns += g->ColWidths(c);
  EXPECT_LE(split.SplitHPos(), columns);
  EXPECT_EQ(split.SplitVPos(), 198);
  ASSERT_EQ(split.PanesPresent(), 3);
  EXPECT_EQ(g->parentWidget(), split.GetPane(0));
  EXPECT_NE(split.GetPane(1)->findChild<QWidget*>("PseudoSection2d1"), nullptr);
  // "SpeedButton28" brings the last pane to the front: the grid moves to the top right.
  QWidget* last = split.GetPane(2);
  QTest::mouseClick(Button("SpeedButton28"), Qt::LeftButton);
  EXPECT_EQ(split.GetPane(0), last);
  EXPECT_EQ(g->parentWidget(), split.GetPane(1));
}

// At every start the pane shows the whole columns that fit beside the section (all
// of them at the default window size), never fewer than A, B, M, N and the box; a
// width the user dragged stays over refills.
TEST_F(ProtocolTabTest, PaneOpensWithTheColumnsThatFitAndKeepsADraggedWidth) {
  for (int width : {1024, 800, 560}) {
    TForm1 window(false, std::make_unique<ScriptedPrompt>());
    window.resize(width, 700);
    window.show();
    window.mainPages()->setCurrentWidget(window.findChild<QWidget*>("TabSheet1"));
    QApplication::processEvents();
    auto* grid = window.findChild<TExtStringGrid*>("ExtStringGrid1");
    TabcTriSplit& split = window.protocolTab().Split();
    // The pane's width for the first n columns.
    auto paneFor = [grid](int n) {
      int w = 2 * grid->frameWidth() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
      for (int c = 0; c < n; ++c) w += grid->ColWidths(c);
      return w;
    };
    int whole = pcol::Selected + 1;
    while (whole < grid->ColCount() && paneFor(whole + 1) <= split.SplitHPos()) ++whole;
    EXPECT_EQ(split.SplitHPos(), paneFor(whole)) << width << ": whole columns only";
    // The section keeps a readable width beside the grid (the grid's pane never
    // narrower than the electrodes and the selection box), and no further column
    // would fit.
    const int section = std::max(360, split.width() / 3);
    if (whole > pcol::Selected + 1) EXPECT_GE(split.width() - split.SplitHPos(), section) << width;
    if (whole < grid->ColCount()) EXPECT_LT(split.width() - paneFor(whole + 1), section) << width;
  }
  // A dragged width stays when the rows are filled again.
  Tab().Split().SetSplitHPos(300);
  SetRows({Row(1, 2, 3, 4)});
  EXPECT_EQ(Tab().Split().SplitHPos(), 300);
}

// Every value column is as wide as its longest value: "1010492.88" keeps its
// digits; a value cut short anyway ends in "..." and the hint shows it whole.
TEST_F(ProtocolTabTest, ValueColumnsFitTheirWidestValue) {
  LayOutCable();
  MeasurementRow wide = Row(1, 2, 3, 4);
  wide[col::U] = -1234567.5;
  wide[col::Rho] = 1010492.88;
  SetRows({Row(1, 2, 3, 4), wide});
  // Ten characters and more, as "1010492.88".
  ASSERT_GE(Cell(pcol::Rho, 2).size(), 10u) << Cell(pcol::Rho, 2);
  for (int c = pcol::Profile; c < pcol::Count; ++c) {
    for (int r = 1; r < g->RowCount(); ++r) {
      const std::string text = Cell(c, r);
      EXPECT_GE(g->ColWidths(c), g->TextColumnWidth(c, r, text)) << "column " << c << " row " << r << " \"" << text << "\"";
    }
  }
  EXPECT_TRUE(g->HintShowLargeText);
}

// A command that changes many rows at once (the current steps, "Удалить выделенные
// ВП", a selection on the graphs) rewrites them together: their check boxes follow,
// and each value column grows to the longest of their new texts.
TEST_F(ProtocolTabTest, RowsChangedTogetherShowTheirValuesWhole) {
  LayOutCable();
  SetRows(std::vector<MeasurementRow>(100, Row(1, 2, 3, 4)));
  MeasurementTable& t = form->model().Measurements;
  for (std::size_t count : {std::size_t{1}, std::size_t{70}}) {
    SCOPED_TRACE(count);
    std::vector<std::size_t> changed;
    for (std::size_t k = 100 - count; k < 100; ++k) {
      t[k][col::U] = -1234567.5 * static_cast<double>(count);
      t[k][col::Rho] = 1010492.88 * static_cast<double>(count);
      t[k][col::Weight] = 12345.5;
      t[k][col::Selected] = 1;
      changed.push_back(k);
    }
    Tab().RefreshProtocolRows(changed);
    for (std::size_t k : changed) {
      const int r = Tab().RowIndex().GridRowOf(static_cast<std::int64_t>(k));
      bool state = false;
      ASSERT_TRUE(g->GetCheckBoxState(pcol::Selected, r, state));
      EXPECT_TRUE(state) << "row " << k;
      for (int c = pcol::Profile; c < pcol::Count; ++c) {
        const std::string text = Cell(c, r);
        EXPECT_GE(g->ColWidths(c), g->TextColumnWidth(c, r, text)) << "column " << c << " \"" << text << "\"";
      }
    }
  }
}

// Columns 11 and 12 are headed by the Greek letters the symbol font draws for
// "rk" and "hk.%", from the start and after a value header and a refill.
TEST_F(ProtocolTabTest, ResistivityAndPolarisabilityHeadersAreGreek) {
  auto check = [&](const char* when) {
    ASSERT_EQ(g->ColumnHeaders().size(), static_cast<std::size_t>(pcol::Count)) << when;
    EXPECT_EQ(g->ColumnHeaders()[pcol::Rho], "ρκ") << when;
    EXPECT_EQ(g->ColumnHeaders()[pcol::Eta], "ηκ.%") << when;
    EXPECT_EQ(g->ColumnHeaders()[pcol::U], "Uн мВ") << when;
  };
  check("created");
  Tab().FollowValueColumn();
  check("value header");
  SetRows({Row(1, 2, 3, 4)});
  check("filled");
}

TEST_F(ProtocolTabTest, AddAndDeleteMeasurements) {
  // Without a cable the command refuses with message 15, without a profile with 16.
  QTest::mouseClick(Button("SpeedButton15"), Qt::LeftButton);
  EXPECT_EQ(prompt->Messages(), std::vector<std::string>{Message(15)});
  LayOutCable();
  QTest::mouseClick(Button("SpeedButton15"), Qt::LeftButton);
  ASSERT_EQ(form->model().Measurements.size(), 1u);
  ASSERT_EQ(g->RowCount(), 2);
  const std::string first = FloatToStrDigits(form->model().Electrodes[0].label, 0, 1);
  for (int c = pcol::A; c <= pcol::N; ++c) EXPECT_EQ(Cell(c, 1), first);
  EXPECT_EQ(form->model().Measurements[0][col::Error], 1);  // coinciding electrodes: red
  grid::TBrush brush;
  grid::TFont font;
  g->GetCellColor(pcol::A, 1, 0, brush, font);
  EXPECT_EQ(font.Color, clRed);
  EXPECT_EQ(brush.Color, clWhite);

  // Five distinct rows; with reciprocity ticked a copy is a repeat (blue).
  form->findChild<QCheckBox*>("CheckBox2")->setChecked(true);
  SetRows({Row(0, 1, 2, 3), Row(1, 2, 3, 4), Row(2, 3, 4, 5), Row(3, 4, 5, 6), Row(4, 5, 6, 7)});
  g->SetGridCurrentRow(5);
  QTest::mouseClick(Button("SpeedButton15"), Qt::LeftButton);
  const MeasurementTable& rows = form->model().Measurements;
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[4][col::A], 3);  // the copy of row 3 at index 4
  EXPECT_EQ(rows[4][col::Error], 2);
  EXPECT_EQ(rows[5][col::A], 4);
  EXPECT_EQ(g->RowCount(), 7);
  EXPECT_EQ(g->GridCurrentRow(), 5);

  // Deleting the last row leaves the current row on the new last one.
  g->SetGridCurrentRow(6);
  QTest::mouseClick(Button("SpeedButton16"), Qt::LeftButton);
  EXPECT_EQ(form->model().Measurements.size(), 5u);
  EXPECT_EQ(g->RowCount(), 6);
  EXPECT_EQ(g->GridCurrentRow(), 5);
}

TEST_F(ProtocolTabTest, TheLockDisablesTheFourteenButtonsAndRefusesEdits) {
  LayOutCable();
  SetRows({Row(0, 1, 2, 3)});
  QTest::mouseClick(Button("SpeedButton14"), Qt::LeftButton);
  EXPECT_TRUE(Tab().Locked());
  for (const char* name : ProtocolTab::LockedButtons()) {
    ASSERT_NE(Button(name), nullptr) << name;
    EXPECT_FALSE(Button(name)->isEnabled()) << name;
  }
  bool canEdit = true;
  g->CanEditCell(pcol::M, 1, canEdit);
  EXPECT_FALSE(canEdit);
  Tab().SpeedButton15Click();  // the add command does nothing while locked
  EXPECT_EQ(form->model().Measurements.size(), 1u);
  QTest::mouseClick(Button("SpeedButton14"), Qt::LeftButton);
  for (const char* name : ProtocolTab::LockedButtons()) EXPECT_TRUE(Button(name)->isEnabled()) << name;
}

// Whatever the lock refuses says why in the status line and names the button that
// releases it: an electrode typed into the protocol or the cable grid, an editor
// that was open when the lock came on, the row commands, a right-click on the cable
// grid. The disabled buttons' hints say it too. Unlocked, the same steps say nothing.
TEST_F(ProtocolTabTest, EveryRefusalOfTheLockSaysWhy) {
  LayOutCable();
  SetRows({Row(0, 1, 2, 3), Row(0, 1, 3, 4)});
  form->cableTab()->FillCableGrid();
  auto* panel = form->findChild<QLabel*>("StatusBar1Panel2");
  auto* cable = form->findChild<TExtStringGrid*>("ExtStringGrid3");
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(cable, nullptr);
  const QString note = QString::fromStdString(ProtocolLockedNote());
  auto typeIntoCable = [&](int displayCol, int row, const char* text) {
    form->mainPages()->setCurrentWidget(form->findChild<QWidget*>("TabSheet2"));
    QApplication::processEvents();
    ASSERT_TRUE(cable->MoveCurrentCell(displayCol, row));
    cable->setFocus();
    QTest::keyClicks(cable, text);
    QApplication::processEvents();
  };
  auto rightClickCable = [&](int displayCol, int row) {
    form->mainPages()->setCurrentWidget(form->findChild<QWidget*>("TabSheet2"));
    QApplication::processEvents();
    const TRect r = cable->CellRectEx(displayCol, row);
    const QPoint inGrid = QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) + cable->ClientOrigin();
    QWidget* w = cable->childAt(inGrid);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::RightButton, {}, w->mapFrom(cable, inGrid));
    QApplication::processEvents();
  };
  auto closeEditors = [&] {
    for (TExtStringGrid* grid : {g, cable}) {
      if (grid->InplaceEditor() && grid->InplaceEditor()->isVisible())
        QTest::keyClick(grid->InplaceEditor()->Control(), Qt::Key_Escape);
    }
    form->mainPages()->setCurrentWidget(form->findChild<QWidget*>("TabSheet1"));
    QApplication::processEvents();
  };
  struct Case {
    const char* what;
    std::function<void()> refused;
  };
  const Case cases[] = {
      {"an electrode typed into the protocol",
       [&] {
         ASSERT_TRUE(g->MoveCurrentCell(pcol::M, 1));
         g->setFocus();
         QTest::keyClicks(g, "7");
       }},
      {"an editor open when the lock came on",
       [&] {
         Tab().ApplyLock(false);
         ASSERT_TRUE(g->MoveCurrentCell(pcol::N, 2));
         g->setFocus();
         QTest::keyClicks(g, "9");
         ASSERT_TRUE(g->EditorVisible());
         Tab().ApplyLock(true);
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
       }},
      {"add", [&] { Tab().SpeedButton15Click(); }},
      {"delete", [&] { Tab().SpeedButton16Click(); }},
      {"sort", [&] { Tab().SpeedButton13Click(); }},
      {"a cable coordinate typed", [&] { typeIntoCable(1, 3, "30"); }},
      {"a right-click on the cable grid", [&] { rightClickCable(1, 4); }},
  };
  const MeasurementTable rows = form->model().Measurements;
  const elecarray electrodes = form->model().Electrodes;
  for (bool locked : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (locked ? ", locked" : ", unlocked"));
      if (!locked && std::string(c.what) != "an electrode typed into the protocol") continue;
      Tab().ApplyLock(locked);
      panel->setText(QString());
      c.refused();
      QApplication::processEvents();
      if (locked) {
        EXPECT_EQ(panel->text(), note);
      } else {
        EXPECT_NE(panel->text(), note);
      }
      closeEditors();
      if (locked) {
        EXPECT_TRUE(testing::SameRows(form->model().Measurements, rows));
        EXPECT_TRUE(form->model().Electrodes == electrodes);
      }
    }
  }
  EXPECT_TRUE(prompt->asked().empty());

  // A disabled button's hint says why it is disabled, and only while the lock is on.
  Tab().ApplyLock(true);
  QToolButton* add = Button("SpeedButton15");
  ASSERT_FALSE(add->isEnabled());
  QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), add->mapToGlobal(QPoint(4, 4)));
  QApplication::sendEvent(add, &help);
  EXPECT_EQ(QToolTip::text(), add->toolTip() + "\n" + note);
  QToolTip::hideText();
  Tab().ApplyLock(false);
}

TEST_F(ProtocolTabTest, TypedElectrodesFollowTheProfileAndTheSwitchMode) {
  // ZUDe64: M and N must differ by an odd number.
  auto* modes = form->findChild<QComboBox*>("ComboBox21");
  modes->setCurrentIndex(2);
  form->ComboBox21Change();
  ASSERT_EQ(form->switchMode().Mode(), 2);
  LayOutCable();
  const elecarray& e = form->model().Electrodes;
  auto indexOf = [&](double label) {
    for (std::size_t i = 0; i < e.size(); ++i)
      if (e[i].label == label) return static_cast<double>(i);
    return -1.0;
  };
  SetRows({Row(indexOf(1), indexOf(2), indexOf(10), indexOf(15)),
           Row(indexOf(1), indexOf(2), indexOf(10), indexOf(14))});
  Type(pcol::M, 1, "12");
  EXPECT_EQ(form->model().Measurements[0][col::M], indexOf(12));
  EXPECT_EQ(Cell(pcol::M, 1), "12");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  Type(pcol::M, 2, "12");
  EXPECT_EQ(form->model().Measurements[1][col::M], indexOf(10));  // refused
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

TEST_F(ProtocolTabTest, ARemoteElectrodeIsASourceOnly) {
  LayOutCable(24, 1);
  const elecarray& e = form->model().Electrodes;
  std::size_t remote = e.size();
  for (std::size_t i = 0; i < e.size(); ++i)
    if (e[i].remote) remote = i;
  ASSERT_LT(remote, e.size());
  const std::string label = FloatToStrDigits(e[remote].label, 0, 1);
  // Switched electrodes 4, 5, 6, 7 of the cable.
  std::vector<double> switched;
  for (std::size_t i = 0; i < e.size(); ++i)
    if (!e[i].remote) switched.push_back(static_cast<double>(i));
  SetRows({Row(switched[4], switched[5], switched[6], switched[7])});
  const double code = form->model().Measurements[0][col::ArrayCode];
  Type(pcol::N, 1, label.c_str());
  EXPECT_EQ(form->model().Measurements[0][col::N], switched[7]);  // refused as a receiver
  if (QWidget* w = QApplication::focusWidget()) QTest::keyClick(w, Qt::Key_Escape);
  Type(pcol::A, 1, label.c_str());
  EXPECT_EQ(form->model().Measurements[0][col::A], static_cast<double>(remote));
  EXPECT_NE(form->model().Measurements[0][col::ArrayCode], code);
  EXPECT_TRUE(form->model().PseudoSectionDirty);
  // An electrode off the profile is refused.
  form->model().Electrodes[static_cast<std::size_t>(switched[10])].inProfile = 0;
  const std::string off = FloatToStrDigits(e[static_cast<std::size_t>(switched[10])].label, 0, 1);
  Type(pcol::M, 1, off.c_str());
  EXPECT_EQ(form->model().Measurements[0][col::M], switched[6]);
  if (QWidget* w = QApplication::focusWidget()) QTest::keyClick(w, Qt::Key_Escape);
}

TEST_F(ProtocolTabTest, WithoutAnActiveProfileAnElectrodeCellIsRefused) {
  LayOutCable();
  SetRows({Row(0, 1, 2, 3)});
  form->findChild<QComboBox*>("ComboBox8")->setCurrentIndex(-1);
  Type(pcol::M, 1, "5");
  EXPECT_EQ(form->model().Measurements[0][col::M], 2);
  EXPECT_EQ(prompt->Messages(), std::vector<std::string>{Message(16)});
  if (QWidget* w = QApplication::focusWidget()) QTest::keyClick(w, Qt::Key_Escape);
}

TEST_F(ProtocolTabTest, ProfileAndWeightColumnsAreReadOnly) {
  LayOutCable();
  SetRows({Row(0, 1, 2, 3)});
  for (int c : {pcol::Number, pcol::Profile, pcol::ExpectedU, pcol::K, pcol::U, pcol::Rho, pcol::Eta, pcol::Weight}) {
    bool canEdit = true;
    g->CanEditCell(c, 1, canEdit);
    EXPECT_FALSE(canEdit) << c;
  }
  bool canEdit = false;
  g->CanEditCell(pcol::A, 1, canEdit);
  EXPECT_TRUE(canEdit);
}

TEST_F(ProtocolTabTest, ShiftClickSwitchesTheRowsOfTheSourcePair) {
  LayOutCable();
  SetRows({Row(3, 7, 8, 9), Row(3, 7, 10, 11), Row(3, 8, 9, 10), Row(2, 7, 8, 9), Row(3, 7, 12, 13)});
  Click(pcol::Selected, 1, Qt::ShiftModifier);
  const MeasurementTable& rows = form->model().Measurements;
  const std::vector<double> expected = {1, 1, 0, 0, 1};
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][col::Selected], expected[i]) << i;
  bool state = false;
  ASSERT_TRUE(g->GetCheckBoxState(pcol::Selected, 5, state));
  EXPECT_TRUE(state);
  ASSERT_TRUE(g->GetCheckBoxState(pcol::Selected, 3, state));
  EXPECT_FALSE(state);
  // Without Shift only the clicked row.
  Click(pcol::Selected, 2);
  EXPECT_EQ(rows[1][col::Selected], 0);
  EXPECT_EQ(rows[0][col::Selected], 1);

  // The header of the column: left selects all, another button none.
  HeaderPress(pcol::Selected, Qt::LeftButton);
  for (const MeasurementRow& r : rows) EXPECT_EQ(r[col::Selected], 1);
  ASSERT_TRUE(g->GetCheckBoxState(pcol::Selected, 3, state));
  EXPECT_TRUE(state);
  HeaderPress(pcol::Selected, Qt::RightButton);
  for (const MeasurementRow& r : rows) EXPECT_EQ(r[col::Selected], 0);
  EXPECT_NE(form->findChild<QLabel*>("StatusBar1Panel0")->text(), QString());
}

TEST_F(ProtocolTabTest, ARowChangeWritesTheRowStatus) {
  LayOutCable();
  MeasurementRow r = Row(0, 1, 2, 3);
  r[col::U] = 123.4;
  r[col::Weight] = 0.95;
  SetRows({Row(0, 1, 2, 3), r});
  // 10 mA in the RUD current list.
  const auto& currents = form->switchMode().Tables().CurrentList;
  for (std::size_t i = 0; i < currents.size(); ++i)
    if (std::abs(currents[i] - 0.01) < 1e-9) form->model().Measurements[1][col::Current] = static_cast<double>(i);
  g->SetGridCurrentRow(1);
  g->SetGridCurrentRow(2);
  EXPECT_EQ(form->findChild<QLabel*>("StatusBar1Panel2")->text(), QString("U= 123.4 мВ I= 10 мА W= 0.95"));
}

// The status line follows the current row's values wherever they are stored: the
// current stepped for the selected rows (a few rows, or so many that the grid is
// repainted once), or new values of a measurement; no other row is clicked.
TEST_F(ProtocolTabTest, TheRowStatusFollowsTheCurrentRowsStoredValues) {
  LayOutCable();
  const auto& currents = form->switchMode().Tables().CurrentList;
  struct Case {
    const char* what;
    std::size_t rows;
    std::function<void(ProtocolTab&, SurveyModel&)> store;
  } cases[] = {
      {"current up, selected rows", 3, [](ProtocolTab& t, SurveyModel&) { t.N1Click(); }},
      {"current down, many selected rows", 80, [](ProtocolTab& t, SurveyModel&) { t.N2Click(); }},
      {"a measurement", 3,
       [](ProtocolTab& t, SurveyModel& m) {
         m.Measurements[1][col::U] = 77.7;
         m.Measurements[1][col::Weight] = 0.5;
         t.RefreshProtocolRow(1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<MeasurementRow> rows;
    for (std::size_t k = 0; k < c.rows; ++k) {
      MeasurementRow r = Row(0, 1, 2 + static_cast<double>(k % 20), 3 + static_cast<double>(k % 20), 4);
      r[col::U] = 123.4;
      r[col::Selected] = 1;
      rows.push_back(r);
    }
    SetRows(rows);
    g->SetGridCurrentRow(1);
    g->SetGridCurrentRow(2);
    auto* panel = form->findChild<QLabel*>("StatusBar1Panel2");
    const QString before = panel->text();
    c.store(Tab(), form->model());
    const MeasurementRow& row = form->model().Measurements[1];
    EXPECT_EQ(g->GridCurrentRow(), 2);
    EXPECT_EQ(panel->text().toStdString(), FormatRowStatus(row, currents));
    EXPECT_NE(panel->text(), before);
  }
}

// Runs `f` once the modal dialog is up.
template <class F>
void WhenDialogOpens(F f) {
  QTimer::singleShot(0, [f] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<QDialog*>(w); d && d->objectName() == "SourcePairCurrentDialog" && d->isVisible()) {
        f(*d);
        return;
      }
    }
    ADD_FAILURE() << "no dialog";
  });
}

TEST_F(ProtocolTabTest, CurrentStepsAndTheSourcePairDialog) {
  LayOutCable();
  const int last = form->switchMode().Tables().CurrentCount() - 1;
  ASSERT_EQ(last, 9);  // RUD
  std::vector<MeasurementRow> rows;
  for (int i = 0; i < 10; ++i) {
    MeasurementRow r = Row(0, 1, 2 + i, 3 + i, i == 0 ? last : 4);
    r[col::U] = 50;  // measured: the steps may change it
    rows.push_back(r);
  }
  rows[0][col::Selected] = 1;
  rows[9][col::U] = MissingValue;  // U/I without a voltage keeps its current
  rows[9][col::UI] = 2.0;
  SetRows(rows);
  QTest::mouseClick(Button("SpeedButton14"), Qt::LeftButton);  // the lock leaves the currents alone
  QTest::mouseClick(Button("SpeedButton14"), Qt::LeftButton);

  // A right click on the current column opens the popup.
  Click(pcol::Current, 4, Qt::NoModifier, Qt::RightButton);
  QMenu& menu = Tab().CurrentMenu();
  EXPECT_TRUE(menu.isVisible());
  QStringList captions;
  for (QAction* a : menu.actions()) captions << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(captions, (QStringList{"Установить ток для AB", "-", "Увеличить ток для всех выделенных",
                                   "Уменьшить ток для всех выделенных", "-",
                                   "Увеличить ток для всех измерений ниже",
                                   "Уменьшить ток для всех измерений ниже"}));
  menu.hide();
  menu.findChild<QAction*>("N1")->trigger();
  EXPECT_EQ(form->model().Measurements[0][col::Current], last);  // stays at the end of the list

  menu.findChild<QAction*>("N5")->trigger();  // from grid row 4 down
  const MeasurementTable& t = form->model().Measurements;
  for (int i = 0; i < 10; ++i) {
    const double expected = i == 0 ? last : (i >= 3 && i <= 8 ? 3 : 4);
    EXPECT_EQ(t[static_cast<std::size_t>(i)][col::Current], expected) << i;
  }
  EXPECT_EQ(Cell(pcol::Current, 4), Cell(pcol::Current, 5));

  // No popup on the row with U/I and no voltage.
  Click(pcol::Current, 10, Qt::NoModifier, Qt::RightButton);
  EXPECT_FALSE(menu.isVisible());

  // The dialog on grid row 10: its close box changes nothing, "Ok" sets the pair.
  Click(pcol::Current, 10, Qt::NoModifier, Qt::LeftButton);
  WhenDialogOpens([](QDialog& d) {
    EXPECT_EQ(d.size(), QSize(242, 162));
    EXPECT_EQ(d.windowTitle(), "Выберите ток");
    // The caption at its designed place, whole, and clear of the list.
    auto* label = d.findChild<QLabel*>("Label1");
    EXPECT_EQ(label->pos(), QPoint(24, 32));
    EXPECT_GE(label->width(), label->sizeHint().width());
    EXPECT_EQ(d.findChild<QComboBox*>("ComboBox1")->geometry(), QRect(144, 30, 49, 22));
    EXPECT_LT(label->geometry().right(), 144);
    EXPECT_EQ(d.findChild<QPushButton*>("Button1")->geometry(), QRect(72, 88, 75, 25));
    testing::SaveScreenshot(d.grab().toImage(), "source_pair_dialog");
    d.findChild<QComboBox*>("ComboBox1")->setCurrentIndex(1);
    d.reject();
  });
  Tab().N7Click();
  EXPECT_EQ(t[9][col::Current], 4);
  WhenDialogOpens([](QDialog& d) {
    d.findChild<QComboBox*>("ComboBox1")->setCurrentIndex(1);
    QTest::mouseClick(d.findChild<QPushButton*>("Button1"), Qt::LeftButton);
  });
  Tab().N7Click();
  for (const MeasurementRow& r : t) EXPECT_EQ(r[col::Current], 1);  // every row of (0, 1)
  EXPECT_EQ(Tab().SourcePairDialog(), nullptr);
}

TEST_F(ProtocolTabTest, SortFollowsTheRowIndex) {
  LayOutCable();
  SetRows({Row(5, 6, 7, 8), Row(0, 1, 2, 3), Row(3, 4, 9, 10)});
  HeaderPress(pcol::A, Qt::LeftButton);
  EXPECT_EQ(Cell(pcol::Number, 1), "2");
  EXPECT_EQ(Cell(pcol::Number, 2), "3");
  EXPECT_EQ(Cell(pcol::Number, 3), "1");
  EXPECT_EQ(Tab().RowIndex().GridRowOf(0), 3);
  // A row edit rewrites the grid row that shows it.
  form->model().Measurements[0][col::Selected] = 1;
  Tab().RefreshProtocolRow(0);
  bool state = false;
  ASSERT_TRUE(g->GetCheckBoxState(pcol::Selected, 3, state));
  EXPECT_TRUE(state);
  // A refill keeps the sort column.
  Tab().FillProtocolGrid(1);
  EXPECT_EQ(Cell(pcol::Number, 3), "1");

  // The toolbar sort puts the table itself in order.
  QTest::mouseClick(Button("SpeedButton13"), Qt::LeftButton);
  EXPECT_EQ(form->model().Measurements[0][col::A], 0);
}

TEST_F(ProtocolTabTest, RemovingErrorsAndAddingReciprocalsMarkTheViewsStale) {
  LayOutCable();
  SetRows({Row(0, 1, 2, 3), Row(2, 2, 4, 5), Row(4, 5, 6, 7)});
  form->model().PseudoSectionDirty = false;
  QTest::mouseClick(Button("SpeedButton3"), Qt::LeftButton);
  EXPECT_EQ(form->model().Measurements.size(), 2u);
  EXPECT_EQ(g->RowCount(), 3);
  EXPECT_TRUE(form->model().PseudoSectionDirty);
  form->model().PseudoSectionDirty = false;
  QTest::mouseClick(Button("SpeedButton24"), Qt::LeftButton);
  EXPECT_EQ(form->model().Measurements.size(), 4u);
  EXPECT_EQ(g->RowCount(), 5);
  EXPECT_TRUE(form->model().PseudoSectionDirty);
  EXPECT_FALSE(form->findChild<QCheckBox*>("CheckBox2")->isChecked());
}

TEST_F(ProtocolTabTest, CurrentColumnItemsFollowTheSwitchMode) {
  auto* modes = form->findChild<QComboBox*>("ComboBox21");
  auto items = [this] {
    QStringList out;
    for (int i = 0; i < g->ComboEditor()->count(); ++i) out << g->ComboEditor()->itemText(i);
    return out;
  };
  EXPECT_EQ(items().size(), 10);  // RUD
  modes->setCurrentIndex(2);
  form->ComboBox21Change();
  const std::vector<std::string> zude = CurrentColumnItems(form->switchMode().Tables().CurrentList);
  ASSERT_EQ(zude.size(), 17u);
  EXPECT_EQ(items().size(), 17);
  EXPECT_EQ(items()[16].toStdString(), zude[16]);
  LayOutCable();
  MeasurementRow r = Row(0, 1, 2, 3, 16);
  r[col::U] = 10;
  SetRows({r});
  EXPECT_EQ(Cell(pcol::Current, 1), zude[16]);
  // Back to RUD: the index 16 lies past the list of ten currents; the row keeps
  // its 2 mA, index 3 of the RUD list.
  const std::string expected = Cell(pcol::ExpectedU, 1);
  modes->setCurrentIndex(0);
  prompt->AnswerYes();
  form->ComboBox21Change();
  ASSERT_EQ(form->switchMode().Mode(), 0);
  EXPECT_EQ(items().size(), 10);
  EXPECT_EQ(Cell(pcol::Current, 1), "2");
  EXPECT_EQ(Cell(pcol::ExpectedU, 1), expected);
  EXPECT_EQ(form->model().Measurements[0][col::Current], 3);
}

TEST_F(ProtocolTabTest, VesMPageAddsNothingAndANewProtocolEmptiesTheTable) {
  LayOutCable();
  form->findChild<QCheckBox*>("CheckBox2")->setChecked(true);
  std::vector<MeasurementRow> rows = {Row(0, 1, 2, 3), Row(0, 1, 2, 3)};
  form->model().Measurements.assign(rows.begin(), rows.end());  // not marked yet
  form->findChild<QTabWidget*>("PageControl2")->setCurrentIndex(5);  // "ВЭЗ-М"
  prompt->AnswerChoice(Prompt::Answer::No);  // the new protocol asks about the unsaved rows
  QTest::mouseClick(Button("SpeedButton6"), Qt::LeftButton);
  const MeasurementTable& t = form->model().Measurements;
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0][col::Error], 0);
  EXPECT_EQ(t[1][col::Error], 2);  // re-marked only
  EXPECT_EQ(g->RowCount(), 3);
  TakeHistorySnapshot(form->model());
  ASSERT_GE(NewestHistorySlot(form->model()), 0);
  QTest::mouseClick(Button("SpeedButton7"), Qt::LeftButton);
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(g->RowCount(), 1);
  EXPECT_LT(NewestHistorySlot(form->model()), 0);
  EXPECT_EQ(prompt->Messages(), std::vector<std::string>(2, NothingGeneratedText(false)));
  EXPECT_TRUE(prompt->AllAnswersUsed());
}

TEST_F(ProtocolTabTest, ArrayPageSpinEditsKeepTheirLimits) {
  QSpinBox* electrodes = form->findChild<QSpinBox*>("SpinEdit1");
  QSpinBox* wennerMax = form->findChild<QSpinBox*>("SpinEdit8");
  electrodes->setValue(24);
  wennerMax->setValue(8);
  EXPECT_EQ(wennerMax->value(), 8);
  electrodes->setValue(12);
  EXPECT_EQ(wennerMax->value(), 8);  // the rule runs only when the edit itself changes
  wennerMax->setValue(7);
  EXPECT_EQ(wennerMax->value(), 4);  // 12 div 3
  struct Case {
    const char* edit;
    int typed;
    int kept;
  };
  form->findChild<QSpinBox*>("SpinEdit3")->setValue(3);
  form->findChild<QSpinBox*>("SpinEdit11")->setValue(10);
  const Case cases[] = {{"SpinEdit2", 5, 3},   // MN start above the maximum
                        {"SpinEdit12", 40, 12},  // A step above the electrode count
                        {"SpinEdit6", 9, 6},     // AB above half the electrodes
                        {"SpinEdit11", 30, 12},  // gradient AB above the electrodes
                        {"SpinEdit10", 20, 10}}; // gradient MN maximum above AB - 2
  for (const Case& c : cases) {
    QSpinBox* s = form->findChild<QSpinBox*>(c.edit);
    s->setValue(c.typed);
    EXPECT_EQ(s->value(), c.kept) << c.edit;
  }
}

TEST_F(ProtocolTabTest, GenerationWithoutCableOrProfileIsRefused) {
  QTest::mouseClick(Button("SpeedButton6"), Qt::LeftButton);
  EXPECT_EQ(prompt->Messages(), std::vector<std::string>{Message(15)});
  EXPECT_TRUE(form->model().Measurements.empty());
}

// A survey through the protocol page: cable, profile, generated pole-dipole rows,
// an edited row, current steps, sort, error removal, reciprocals, then saved and
// opened again.
TEST_F(ProtocolTabTest, Scenario) {
  LayOutCable();
  form->findChild<QTabWidget*>("PageControl2")->setCurrentIndex(0);
  QTest::mouseClick(Button("SpeedButton7"), Qt::LeftButton);
  MeasurementTable& t = form->model().Measurements;
  ASSERT_GT(t.size(), 10u);
  EXPECT_EQ(g->RowCount(), static_cast<int>(t.size()) + 1);

  // Edit row 1's N electrode to its M: coinciding electrodes, flag 1.
  const std::string m = Cell(pcol::M, 1);
  Type(pcol::N, 1, m.c_str());
  EXPECT_EQ(t[0][col::N], t[0][col::M]);
  EXPECT_EQ(t[0][col::Error], 1);
  if (QWidget* w = QApplication::focusWidget()) QTest::keyClick(w, Qt::Key_Escape);

  // Steps: every row is selected by generation; one step down for all.
  for (MeasurementRow& r : t) r[col::U] = 5;  // measured rows take the steps
  const double before = t[2][col::Current];
  Tab().N2Click();
  EXPECT_EQ(t[2][col::Current], std::max(0.0, before - 1));

  QTest::mouseClick(Button("SpeedButton13"), Qt::LeftButton);
  const std::size_t generated = t.size();
  QTest::mouseClick(Button("SpeedButton3"), Qt::LeftButton);
  EXPECT_EQ(t.size(), generated - 1);  // the edited row had an error
  QTest::mouseClick(Button("SpeedButton24"), Qt::LeftButton);  // pole-dipole: no reciprocals
  EXPECT_EQ(t.size(), generated - 1);
  EXPECT_EQ(g->RowCount(), static_cast<int>(t.size()) + 1);

  // Rows of the dialog's ticked spacings are added to the protocol.
  QTimer::singleShot(0, [this] {
    TForm9& d = Tab().FineTuningDialog();
    d.Config().SetAllUse(0, true);
    d.close();
  });
  QTest::mouseClick(Button("SpeedButton32"), Qt::LeftButton);
  const std::size_t rowsBefore = t.size();
  QTest::mouseClick(Button("SpeedButton6"), Qt::LeftButton);
  EXPECT_GT(t.size(), rowsBefore);

  // Save and open again: the grid shows the same rows.
  std::vector<std::array<std::string, pcol::Count>> shown;
  for (int r = 1; r < g->RowCount(); ++r) {
    std::array<std::string, pcol::Count> row;
    for (int c = 0; c < pcol::Count; ++c) row[static_cast<std::size_t>(c)] = Cell(c, r);
    shown.push_back(row);
  }
  const testing::TempDir temp;  // unique to this run
  const std::filesystem::path file = temp.path() / "protocol_tab_scenario.qkp";
  FileSettings settings;
  FileContext ctx{form->model(), form->fileControls(), *prompt, settings};
  ASSERT_TRUE(SaveByExtension(ctx, file).done);
  t.clear();
  Tab().FillProtocolGrid(1);
  ASSERT_EQ(g->RowCount(), 1);
  // The emptied table is unsaved work: the open asks first, and it is let go.
  prompt->AnswerChoice(Prompt::Answer::No).AnswerYes().AnswerYes();
  form->FileMenuOpens1Action(file.string());
  ASSERT_EQ(g->RowCount(), static_cast<int>(shown.size()) + 1);
  for (int r = 1; r < g->RowCount(); ++r) {
    for (int c = 0; c < pcol::Count; ++c)
      EXPECT_EQ(Cell(c, r), shown[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)]) << r << "," << c;
  }
  std::filesystem::remove(file);
}

// Runs `f` on the fine-tuning dialog once it is shown modally, then closes it.
template <class F>
void WhenTuningOpens(TForm1& form, F f) {
  QTimer::singleShot(0, [&form, f] {
    TForm9& d = form.protocolTab().FineTuningDialog();
    if (!d.isVisible()) {
      ADD_FAILURE() << "the dialog is not shown";
      return;
    }
    f(d);
    d.close();
  });
}

QStringList Items(const QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  return out;
}

TEST_F(ProtocolTabTest, FineTuningOffersTheReceiverLengths) {
  LayOutCable(24);
  struct Case {
    int mode;
    QStringList lengths;
  };
  const Case cases[] = {{0, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
                        {2, {"1", "3", "5", "7", "9", "11"}}};
  for (const Case& c : cases) {
    auto* modes = form->findChild<QComboBox*>("ComboBox21");
    modes->setCurrentIndex(c.mode);
    form->ComboBox21Change();
    form->findChild<QCheckBox*>("CheckBox11")->setChecked(false);  // a fresh build
    QStringList shown;
    WhenTuningOpens(*form, [&](TForm9& d) { shown = Items(d.findChild<QComboBox*>("ComboBox1")); });
    QTest::mouseClick(Button("SpeedButton32"), Qt::LeftButton);
    EXPECT_EQ(shown, c.lengths) << c.mode;
    EXPECT_TRUE(form->findChild<QCheckBox*>("CheckBox11")->isChecked());
  }
}

TEST_F(ProtocolTabTest, FineTuningPoleDipoleRows) {
  LayOutCable(24);
  form->findChild<QCheckBox*>("CheckBox14")->setChecked(true);
  form->findChild<QLineEdit*>("Edit1")->setText("5");
  form->findChild<QLineEdit*>("Edit3")->setText("1");
  WhenTuningOpens(*form, [&](TForm9& d) {
    EXPECT_EQ(d.windowTitle(), "Тонкая настройка");
    TExtStringGrid& tg = d.Grid();
    // Spacing 3.5 electrode numbers at 5 m shows 17.5 m.
    bool found = false;
    for (int r = 1; r < tg.RowCount(); ++r) found = found || tg.GetCell(1, r) == "17.5";
    EXPECT_TRUE(found);
    // Voltages outside 1 .. 2000 mV in red, the others not.
    int red = 0;
    for (int r = 1; r < tg.RowCount(); ++r) {
      grid::TBrush brush;
      grid::TFont font;
      font.Color = clBlack;
      tg.GetCellColor(5, r, 0, brush, font);
      const double u = std::stod(tg.GetCell(5, r));
      EXPECT_EQ(font.Color == clRed, u < 1 || u > 2000) << r << " " << u;
      red += font.Color == clRed;
    }
    EXPECT_GT(red, 0);
    // Nothing ticked after a build; a right click on the "Исп-ть" header ticks all.
    bool state = true;
    ASSERT_TRUE(tg.GetCheckBoxState(2, 1, state));
    EXPECT_FALSE(state);
    QHeaderView* header = tg.horizontalHeader();
    const QPoint at(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(header->viewport(), Qt::RightButton, Qt::NoModifier, at);
    for (int r = 1; r < tg.RowCount(); ++r) {
      ASSERT_TRUE(tg.GetCheckBoxState(2, r, state));
      EXPECT_TRUE(state) << r;
    }
    d.show();
    testing::SaveScreenshot(d.grab().toImage(), "fine_tuning_dialog");
  });
  QTest::mouseClick(Button("SpeedButton32"), Qt::LeftButton);
  EXPECT_TRUE(form->findChild<QCheckBox*>("CheckBox11")->isChecked());
  EXPECT_FALSE(form->findChild<QCheckBox*>("CheckBox14")->isChecked());  // one array at a time
  form->findChild<QTabWidget*>("PageControl2")->setCurrentIndex(0);
  QTest::mouseClick(Button("SpeedButton7"), Qt::LeftButton);
  const MeasurementTable& t = form->model().Measurements;
  ASSERT_FALSE(t.empty());
  for (const MeasurementRow& r : t) {
    EXPECT_TRUE(r[col::ArrayCode] == 1 || r[col::ArrayCode] == 2);
    EXPECT_EQ(std::abs(r[col::M] - r[col::N]), 1);  // only MN 1 was ticked
  }
  EXPECT_EQ(g->RowCount(), static_cast<int>(t.size()) + 1);
}

// Opening the fine-tuning dialog ticks "Ручная настройка"; closed with no spacing
// ticked inside, generation gives no row, and the user is told why.
TEST_F(ProtocolTabTest, FineTuningWithNothingTickedSaysWhyNothingWasGenerated) {
  struct Case {
    int language;
    const char* button;  // "Задать новый протокол" or "Добавить установку в протокол"
    const char* message;
  } cases[] = {
      {kLanguageRussian, "SpeedButton7",
       "Не составлено ни одного измерения: в окне «Тонкая настройка» не отмечен ни один разнос. "
       "Отметьте разносы для измерения или снимите «Ручная настройка»."},
      {kLanguageEnglish, "SpeedButton6",
       "No measurement was generated: no spacing is ticked in the \"Manual settings\" window. "
       "Tick the spacings to measure there, or untick \"Manual settings\"."},
  };
  LayOutCable(24);
  for (const Case& c : cases) {
    testing::MessageLanguageScope language(c.language);
    SetMessageLanguage(c.language);
    form->findChild<QCheckBox*>("CheckBox11")->setChecked(false);  // a fresh build: nothing ticked
    WhenTuningOpens(*form, [](TForm9&) {});
    QTest::mouseClick(Button("SpeedButton32"), Qt::LeftButton);
    ASSERT_TRUE(form->findChild<QCheckBox*>("CheckBox11")->isChecked());
    form->findChild<QTabWidget*>("PageControl2")->setCurrentIndex(0);
    const std::size_t before = form->model().Measurements.size();
    const std::size_t shown = prompt->Messages().size();
    QTest::mouseClick(Button(c.button), Qt::LeftButton);
    ASSERT_EQ(prompt->Messages().size(), shown + 1) << c.button;
    EXPECT_EQ(prompt->Messages().back(), c.message);
    EXPECT_EQ(form->model().Measurements.size(), before) << c.button;
    EXPECT_EQ(g->RowCount(), static_cast<int>(before) + 1);
    QApplication::processEvents();
    EXPECT_EQ(form->findChild<QLabel*>("StatusBar1Panel0")->text().toStdString(),
              FormatSelectionStatus(form->model()));
  }
}

TEST_F(ProtocolTabTest, FineTuningDipoleDipoleStepsAndSides) {
  LayOutCable(24);
  WhenTuningOpens(*form, [&](TForm9& d) {
    auto* lengths = d.findChild<QComboBox*>("ComboBox1");
    lengths->setCurrentIndex(1);
    d.ComboBox1Change();
    EXPECT_EQ(d.findChild<QSpinBox*>("SpinEdit1")->value(), 2);
    EXPECT_EQ(d.Config().Configurations()[1].SourceStep, 2);
    d.Config().SetAllUse(1, true);
    EXPECT_FALSE(d.findChild<QLabel*>("StatusBar1Panel0")->text().isEmpty());
  });
  QTest::mouseClick(Button("SpeedButton33"), Qt::LeftButton);
  ASSERT_TRUE(form->findChild<QCheckBox*>("CheckBox14")->isChecked());
  form->findChild<QTabWidget*>("PageControl2")->setCurrentIndex(1);
  form->findChild<QComboBox*>("ComboBox6")->setCurrentIndex(1);  // "ABMN"
  QTest::mouseClick(Button("SpeedButton7"), Qt::LeftButton);
  const MeasurementTable& t = form->model().Measurements;
  ASSERT_FALSE(t.empty());
  for (const MeasurementRow& r : t) EXPECT_EQ(r[col::ArrayCode], 3);  // after the source only
  // Reopening keeps the ticks of the same array.
  WhenTuningOpens(*form, [&](TForm9& d) { EXPECT_TRUE(d.Config().Configurations()[1].Use[0]); });
  QTest::mouseClick(Button("SpeedButton33"), Qt::LeftButton);
}

TEST_F(ProtocolTabTest, ShowingThePageRecomputesTheRowsAndFillsTheGrid) {
  LayOutCable();
  form->mainPages()->setCurrentIndex(0);
  form->model().Measurements.assign({Row(0, 1, 2, 3), Row(4, 5, 6, 7)});
  int shown = 0;
  Tab().onPageShown = [&shown] { ++shown; };
  form->mainPages()->setCurrentWidget(form->findChild<QWidget*>("TabSheet1"));
  const MeasurementTable& t = form->model().Measurements;
  for (const MeasurementRow& r : t) {
    EXPECT_NE(r[col::K], MissingValue);
    EXPECT_NE(r[col::Remeasure], MissingValue);  // the re-measure flag is set
  }
  EXPECT_EQ(g->RowCount(), 3);
  EXPECT_EQ(shown, 1);
  // Without rows only the cable tab's part runs.
  form->mainPages()->setCurrentIndex(0);
  form->model().Measurements.clear();
  form->mainPages()->setCurrentWidget(form->findChild<QWidget*>("TabSheet1"));
  EXPECT_EQ(shown, 2);
}

TEST(FineTuningDialog, SpeaksTheChosenLanguage) {
  struct Case {
    int language;
    const char* title;
    const char* step;
    QStringList sides;
    const char* spacing;
  };
  const Case cases[] = {
      {kLanguageRussian, "Тонкая настройка", "Шаг", {"Прям&Обрат", "Прямая", "Обратная"}, "Разнос"},
      {kLanguageEnglish, "Manual settings", "Step", {"Forw&Rever", "Forward", "Reverse"}, "Spacing"}};
  for (const Case& c : cases) {
    SetMessageLanguage(c.language);
    TForm9 d([] { return FineTuningInputs{}; });
    EXPECT_EQ(d.windowTitle(), c.title);
    EXPECT_EQ(d.findChild<QGroupBox*>("Panel1")->title(), c.step);
    EXPECT_EQ(Items(d.findChild<QComboBox*>("ComboBox2")), c.sides);
    EXPECT_EQ(d.Grid().GetCell(1, 0), c.spacing);
  }
  SetMessageLanguage(kLanguageRussian);
}

TEST_F(ProtocolTabTest, ProtocolPagePicture) {
  LayOutCable();
  form->findChild<QCheckBox*>("CheckBox2")->setChecked(true);
  SetRows({Row(0, 1, 2, 3), Row(2, 2, 4, 5), Row(0, 1, 2, 3), Row(4, 5, 6, 7)});
  form->model().Measurements[3][col::Remeasure] = 1;
  QTest::mouseClick(Button("SpeedButton13"), Qt::LeftButton);
  QApplication::processEvents();
  testing::SaveScreenshot(form->findChild<QWidget*>("TabSheet1")->grab().toImage(), "protocol_tab");
}

}  // namespace
}  // namespace tarv
