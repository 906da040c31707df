// Currents across switch modes as the user sees them in the protocol grid: a mode
// change and the open of a project of another mode, with measured and planned rows,
// in every pair of modes; and the current-entry dialog that sets a pair's current.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/protocol_tab.h"
#include "grid/ext_string_grid.h"
#include "grid/grid_combo.h"
#include "instruments/switch_modes.h"
#include "model/cable.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "model/profiles.h"
#include "model/protocol_table.h"
#include "model/undo_history.h"
#include "platform/file_chooser.h"
#include "platform/ini_file.h"
#include "app/current_entry.h"
#include "platform/prompt.h"
#include "support/survey_fixtures.h"
#include "support/temp_dir.h"
#include "survey_window.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;

constexpr double kMeasuredMillivolts = 20;
constexpr double kReadMilliamperes = 154.8;  // a current read with the row, in no list

// What the grid shows of one row: the current, the expected voltage and rho_a.
struct ShownRow {
  std::string current, expected, rho, k;
};

double Number(const std::string& text) {
  bool ok = false;
  const double v = QString::fromStdString(text).toDouble(&ok);
  return ok ? v : NAN;
}

// The list entry nearest to `amps`, the smaller on a tie.
double NearestListed(const arofdoubleM& list, double amps) {
  double best = list.front();
  for (double c : list) {
    const double d = std::fabs(c - amps), e = std::fabs(best - amps);
    if (d < e - 1e-12 || (std::fabs(d - e) <= 1e-12 && c < best)) best = c;
  }
  return best;
}

class CurrentsAcrossModes : public ::testing::Test {
 protected:
  void SetUp() override {
    RedirectSettingsFile(dir_.path() / "tarvprotocol.in");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString((dir_.path() / "qsettings").string()));
    auto prompt = std::make_unique<ScriptedPrompt>();
    prompt_ = prompt.get();
    form_ = std::make_unique<TForm1>(false, std::move(prompt), nullptr,
                                     std::make_unique<testing::MemoryRecentFiles>());
    form_->resize(1000, 700);
    form_->show();
    form_->fileCommands().setChooser(&chooser_);
    grid_ = form_->findChild<grid::TExtStringGrid*>("ExtStringGrid1");
    ASSERT_NE(grid_, nullptr);
  }
  void TearDown() override {
    form_.reset();
    RedirectSettingsFile({});
  }

  // The user picks a mode in the list; rows present ask message 58, answered Yes.
  void ChooseMode(int mode) {
    auto* modes = form_->findChild<QComboBox*>("ComboBox21");
    if (!form_->model().Measurements.empty()) prompt_->AnswerYes();
    modes->setCurrentIndex(mode);
    form_->ComboBox21Change();
    ASSERT_EQ(form_->switchMode().Mode(), mode);
  }

  // A cable of 12 electrodes and, for every current of the mode's list, a measured
  // and a planned row; one more measured row carries a current read with it.
  void BuildSurvey() {
    SurveyModel& m = form_->model();
    m = SurveyModel();
    CableControls cable;
    cable.electrodeCount = 12;
    cable.switchMode = form_->switchMode().Mode();
    ASSERT_TRUE(NewCable(m, cable, *prompt_).done);
    for (elecrec& e : m.Electrodes) e.inProfile = 1;
    ASSERT_TRUE(AddProfile(m, *prompt_).done);
    const arofdoubleM& list = form_->switchMode().Tables().CurrentList;
    for (std::size_t k = 0; k < list.size(); ++k) {
      const double a = static_cast<double>(k % 6);
      MeasurementRow measured = testing::Quad(a, a + 1, a + 2, a + 3);
      measured[col::Current] = static_cast<double>(k);
      measured[col::U] = kMeasuredMillivolts;
      measured[col::Selected] = 0;
      m.Measurements.push_back(measured);
      MeasurementRow planned = testing::Quad(a, a + 3, a + 1, a + 2);
      planned[col::Current] = static_cast<double>(k);
      planned[col::Selected] = 1;
      m.Measurements.push_back(planned);
    }
    MeasurementRow read = testing::Quad(1, 2, 3, 4);
    read[col::Current] = 0;
    read[col::CurrentRead] = kReadMilliamperes;
    read[col::U] = kMeasuredMillivolts;
    m.Measurements.push_back(read);
    for (std::size_t i = 0; i < m.Measurements.size(); ++i) ComputeRowGeometry(i, m, list);
    form_->protocolTab().FillProtocolGrid(1);
    form_->MarkSurveySaved();
  }

  // Grid rows by their table row (the "#" cell).
  std::vector<ShownRow> Shown() {
    std::vector<ShownRow> out(form_->model().Measurements.size());
    for (int r = 1; r < grid_->RowCount(); ++r) {
      const auto t = static_cast<std::size_t>(Number(grid_->GetCell(pcol::Number, r)) - 1);
      if (t >= out.size()) continue;
      out[t] = {grid_->GetCell(pcol::Current, r), grid_->GetCell(pcol::ExpectedU, r), grid_->GetCell(pcol::Rho, r),
                grid_->GetCell(pcol::K, r)};
    }
    return out;
  }

  double Resistivity() { return Number(form_->findChild<QLineEdit*>("Edit2")->text().toStdString()); }

  // The numbers of a row agree with each other: Uт = rho_edit * I * |1/K|, and a
  // measured row's rho_a = U / I * |K| on the current it was measured with.
  void ExpectConsistent(const ShownRow& s, bool measured, double milliamperes, const std::string& what) {
    const double k = std::fabs(Number(s.k));
    ASSERT_TRUE(std::isfinite(k) && k > 0) << what;
    EXPECT_NEAR(Number(s.current), milliamperes, milliamperes * 1e-3) << what << " current " << s.current;
    const double expected = Resistivity() * milliamperes / k;
    EXPECT_NEAR(Number(s.expected), expected, expected * 2e-3 + 0.01) << what << " Uт " << s.expected;
    if (measured) {
      const double rho = kMeasuredMillivolts / milliamperes * k;
      EXPECT_NEAR(Number(s.rho), rho, rho * 2e-3 + 0.01) << what << " ρк " << s.rho;
    } else {
      EXPECT_EQ(s.rho, "*") << what;
    }
  }

  fs::path SaveProject(const std::string& name) {
    const fs::path file = dir_.path() / name;
    chooser_.AnswerFile(file.string(), 1);
    form_->fileCommands().SpeedButton2Click();
    EXPECT_TRUE(fs::exists(file)) << file;
    form_->MarkSurveySaved();
    return file;
  }

  bool Asked(const std::string& text, std::size_t from) const {
    for (std::size_t k = from; k < prompt_->asked().size(); ++k)
      if (prompt_->asked()[k].text.starts_with(text)) return true;
    return false;
  }

  testing::TempDir dir_;
  ScriptedPrompt* prompt_ = nullptr;
  ScriptedFileChooser chooser_;
  std::unique_ptr<TForm1> form_;
  grid::TExtStringGrid* grid_ = nullptr;
};

// The question's start: it names the project file when there is one. Rows whose
// currents moved are the protocol's change; a mode alone is the survey's.
const char* const kKeepChanges = "Протокол изменён. Сохранить изменения";
const char* const kKeepSurveyChanges = "Данные изменены. Сохранить изменения";

// Every pair of modes, by a mode change and by opening a project of the other
// mode: measured rows keep the current they were measured with (and their U/I and
// rho_a), planned rows take the nearest current of the new list.
TEST_F(CurrentsAcrossModes, ModeChangeAndOpenKeepMeasuredCurrentsAndMovePlannedOnes) {
  for (int from = 0; from < kSwitchModeCount; ++from) {
    for (int to = 0; to < kSwitchModeCount; ++to) {
      if (from == to) continue;
      const std::string pair = std::to_string(from) + " -> " + std::to_string(to);
      form_->model() = SurveyModel();
      ChooseMode(from);
      BuildSurvey();
      const arofdoubleM fromList = form_->switchMode().Tables().CurrentList;
      const std::vector<ShownRow> before = Shown();
      ASSERT_EQ(before.size(), 2 * fromList.size() + 1);
      const fs::path project = SaveProject("survey_" + std::to_string(from) + ".qkp");

      // Switch.
      const MeasurementTable rowsBefore = form_->model().Measurements;
      const std::size_t messagesBefore = prompt_->Messages().size();
      ChooseMode(to);
      const arofdoubleM& toList = form_->switchMode().Tables().CurrentList;
      const std::vector<ShownRow> after = Shown();
      std::size_t plannedChanged = 0;
      bool anyIndexChanged = false;
      for (std::size_t k = 0; k < fromList.size(); ++k) {
        const double was = fromList[k] * 1000;
        ExpectConsistent(before[2 * k], true, was, pair + " measured before, " + before[2 * k].current);
        ExpectConsistent(after[2 * k], true, was, pair + " measured after switch, was " + before[2 * k].current);
        const double nearest = NearestListed(toList, fromList[k]) * 1000;
        ExpectConsistent(before[2 * k + 1], false, was, pair + " planned before");
        ExpectConsistent(after[2 * k + 1], false, nearest, pair + " planned after switch, was " + before[2 * k].current);
        if (std::fabs(nearest - was) > 1e-9) ++plannedChanged;
        if (toList != fromList) anyIndexChanged = true;
      }
      ExpectConsistent(after.back(), true, kReadMilliamperes, pair + " read current");
      EXPECT_EQ(after.back().current, before.back().current) << pair;
      // The rows change with the list; the project keeps its mode, so the survey asks
      // to be saved either way.
      EXPECT_EQ(!(form_->model().Measurements == rowsBefore), anyIndexChanged) << pair;
      EXPECT_TRUE(form_->SurveyChangedSinceSave()) << pair;
      const std::vector<std::string> messages = prompt_->Messages();
      if (plannedChanged == 0) {
        EXPECT_EQ(messages.size(), messagesBefore) << pair;
      } else {
        ASSERT_EQ(messages.size(), messagesBefore + 1) << pair;
        EXPECT_NE(messages.back().find(" " + std::to_string(plannedChanged) + " "), std::string::npos)
            << pair << ": " << messages.back();
      }

      // Open: the project comes back in its own mode, without the mode question,
      // after the question about the changed survey.
      const std::size_t asked = prompt_->asked().size();
      if (form_->SurveyChangedSinceSave()) prompt_->AnswerChoice(Prompt::Answer::No);
      chooser_.AnswerFile(project.string(), 1);
      form_->fileCommands().SpeedButton1Click();
      EXPECT_TRUE(Asked(anyIndexChanged ? kKeepChanges : kKeepSurveyChanges, asked)) << pair;
      EXPECT_FALSE(Asked(Message(msg::SwitchModeChange), asked)) << pair;
      EXPECT_TRUE(prompt_->unexpected().empty()) << pair << ": " << prompt_->unexpected().front();
      EXPECT_EQ(form_->switchMode().Mode(), from) << pair;
      EXPECT_EQ(form_->findChild<QComboBox*>("ComboBox21")->currentIndex(), from) << pair;
      const std::vector<ShownRow> opened = Shown();
      ASSERT_EQ(opened.size(), before.size()) << pair;
      for (std::size_t i = 0; i < opened.size(); ++i) {
        EXPECT_EQ(opened[i].current, before[i].current) << pair << " row " << i;
        EXPECT_EQ(opened[i].expected, before[i].expected) << pair << " row " << i;
        EXPECT_EQ(opened[i].rho, before[i].rho) << pair << " row " << i;
      }
      form_->model() = SurveyModel();
    }
  }
}

// Measured rows keep their current through a round of modes and back.
// The user picks a mode in the list as Qt reports it: the item's activation.
TEST_F(CurrentsAcrossModes, OnlyAnotherModeChosenInTheListAsksAndChanges) {
  struct Case {
    int inForce, chosen;
    bool asks;
  };
  const Case cases[] = {{0, 0, false}, {1, 1, false}, {2, 2, false}, {3, 3, false}, {0, 2, true}, {3, 1, true}};
  auto* modes = form_->findChild<QComboBox*>("ComboBox21");
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.inForce) + ", chosen " + std::to_string(c.chosen));
    ChooseMode(c.inForce);
    BuildSurvey();
    // Choices of the mode's own lists that applying a mode would put back.
    for (const char* name : {"ComboBox3", "ComboBox4", "ComboBox5"}) {
      auto* list = form_->findChild<QComboBox*>(name);
      ASSERT_NE(list, nullptr) << name;
      if (list->count() > 1) list->setCurrentIndex(1);
    }
    form_->MarkSurveySaved();
    const MeasurementTable rows = form_->model().Measurements;
    const SwitchModeTables tables = form_->switchMode().Tables();
    std::vector<int> choices;
    for (const char* name : {"ComboBox3", "ComboBox4", "ComboBox5"})
      choices.push_back(form_->findChild<QComboBox*>(name)->currentIndex());
    const std::size_t asked = prompt_->asked().size();
    if (c.asks) prompt_->AnswerNo();
    modes->setCurrentIndex(c.chosen);
    emit modes->activated(c.chosen);
    EXPECT_EQ(prompt_->asked().size() - asked, c.asks ? 1u : 0u);
    // No to another mode, or the same mode again: all as it was.
    EXPECT_EQ(form_->switchMode().Mode(), c.inForce);
    EXPECT_EQ(modes->currentIndex(), c.inForce);
    EXPECT_EQ(form_->switchMode().Tables(), tables);
    EXPECT_EQ(form_->model().Measurements, rows);
    std::vector<int> after;
    for (const char* name : {"ComboBox3", "ComboBox4", "ComboBox5"})
      after.push_back(form_->findChild<QComboBox*>(name)->currentIndex());
    EXPECT_EQ(after, choices);
    EXPECT_FALSE(form_->SurveyChangedSinceSave());
  }
  EXPECT_TRUE(prompt_->unexpected().empty());
}

TEST_F(CurrentsAcrossModes, MeasuredRowsSurviveARoundOfModes) {
  ChooseMode(kSwitchRudMn);
  BuildSurvey();
  const std::vector<ShownRow> before = Shown();
  const arofdoubleM rud = form_->switchMode().Tables().CurrentList;
  for (int mode : {kSwitchUniversal, kSwitchZude64, kSwitchUniversal, kSwitchRudMn}) {
    ChooseMode(mode);
    const std::vector<ShownRow> now = Shown();
    for (std::size_t k = 0; k < rud.size(); ++k) {
      ExpectConsistent(now[2 * k], true, rud[k] * 1000, "mode " + std::to_string(mode) + " row " + std::to_string(2 * k));
      EXPECT_EQ(now[2 * k].rho, before[2 * k].rho) << mode;
    }
  }
}

// A mode change that moves no row changes no row and says nothing, but the project
// keeps its mode: the survey asks to be saved until the mode is chosen back. One
// that moves rows asks too, also on closing.
TEST_F(CurrentsAcrossModes, AModeChangeMarksTheSurveyChangedAndOnlyMovedRowsAreTold) {
  ChooseMode(kSwitchRudMn);
  BuildSurvey();
  const MeasurementTable rows = form_->model().Measurements;
  ChooseMode(kSwitchRudAbmn);  // the same currents
  EXPECT_TRUE(form_->model().Measurements == rows);
  EXPECT_TRUE(form_->SurveyChangedSinceSave());
  EXPECT_TRUE(prompt_->Messages().empty());
  ChooseMode(kSwitchRudMn);
  EXPECT_FALSE(form_->SurveyChangedSinceSave()) << "the mode chosen back";
  ChooseMode(kSwitchRudAbmn);
  // An edit before the change is an undo step; undoing it after the change would
  // put back indices of the old list.
  TakeHistorySnapshot(form_->model());
  form_->model().Measurements[0][col::A] = 4;
  TakeHistorySnapshot(form_->model());
  ChooseMode(kSwitchZude64);
  EXPECT_TRUE(form_->SurveyChangedSinceSave());
  const MeasurementTable moved = form_->model().Measurements;
  EXPECT_FALSE(UndoLastChange(form_->model(), 0).restored);
  EXPECT_TRUE(form_->model().Measurements == moved);
  prompt_->AnswerChoice(Prompt::Answer::Cancel);
  form_->close();
  EXPECT_TRUE(Asked(kKeepChanges, 0));
  EXPECT_TRUE(form_->isVisible()) << "Cancel keeps the window open";
}

// "Установить ток": the dialog shows each pair's current as the grid does and sets
// a pair's current through the list of currents.
TEST_F(CurrentsAcrossModes, TheCurrentEntryDialogSetsAPairsCurrent) {
  ChooseMode(kSwitchUniversal);
  BuildSurvey();
  SurveyModel& m = form_->model();
  // Keep two planned pairs and the read row: (1,4) planned at 5 mA, (0,3) planned at 2 mA.
  MeasurementTable kept;
  for (const MeasurementRow& r : m.Measurements) {
    if ((r[col::U] == MissingValue && (r[col::Current] == 0 || r[col::Current] == 1)) || r[col::CurrentRead] != MissingValue)
      kept.push_back(r);
  }
  m.Measurements = kept;
  form_->protocolTab().FillProtocolGrid(0);
  ASSERT_EQ(m.Measurements.size(), 3u);
  form_->findChild<QAction*>("N88")->trigger();
  QWidget* dialog = form_->currentEntryDialog();
  ASSERT_NE(dialog, nullptr);
  auto* table = dialog->findChild<QTableWidget*>("CurrentEntryGrid");
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rowCount(), 3);
  // Pairs (0,3), (1,2), (1,4): labels 1..12.
  EXPECT_EQ(table->item(0, 3)->text(), "2.00");
  EXPECT_EQ(table->item(1, 3)->text(), "154.80") << "the current read with the row, as the grid shows it";
  EXPECT_EQ(table->item(2, 3)->text(), "5.00");
  EXPECT_FALSE(table->item(0, 1)->flags() & Qt::ItemIsEditable);

  // The user opens the editor of pair (0,3) and picks 50 mA.
  table->setCurrentCell(0, 3);
  table->editItem(table->item(0, 3));
  auto* editor = table->findChild<QComboBox*>("CurrentEntryEditor");
  ASSERT_NE(editor, nullptr);
  const int item50 = editor->findText("50.00");
  ASSERT_GE(item50, 0);
  editor->setCurrentIndex(item50);
  emit editor->activated(item50);
  QApplication::processEvents();
  EXPECT_EQ(table->item(0, 3)->text(), "50.00");
  // Nothing changes before "Ok".
  EXPECT_EQ(m.Measurements[0][col::Current], 0);
  auto* ok = dialog->findChild<QPushButton*>("Button1");
  ASSERT_NE(ok, nullptr);
  QTest::mouseClick(ok, Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(form_->currentEntryDialog(), nullptr);
  const std::vector<ShownRow> shown = Shown();
  for (std::size_t i = 0; i < m.Measurements.size(); ++i) {
    const MeasurementRow& r = m.Measurements[i];
    const bool pair03 = std::min(r[col::A], r[col::B]) == 0 && std::max(r[col::A], r[col::B]) == 3;
    if (pair03) ExpectConsistent(shown[i], false, 50, "pair (0,3)");
  }
  EXPECT_EQ(shown[1].current, "5") << "the other pairs keep theirs";
  EXPECT_TRUE(form_->SurveyChangedSinceSave());

  // Closing the dialog with its close box changes nothing.
  form_->findChild<QAction*>("N88")->trigger();
  dialog = form_->currentEntryDialog();
  ASSERT_NE(dialog, nullptr);
  table = dialog->findChild<QTableWidget*>("CurrentEntryGrid");
  table->item(0, 3)->setData(Qt::UserRole, 0);
  dialog->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Shown()[0].current, "50");
}

// A key in the dialog's open list (or a wheel step) only changes the item it shows,
// as in the protocol grid: typing "5" that the list takes to "5.00" stores nothing;
// Esc drops it, Enter and Tab store it in the dialog, and the survey changes only at
// "Ok".
TEST_F(CurrentsAcrossModes, KeysInTheCurrentEntryListStoreOnlyWhenTheEditEnds) {
  ChooseMode(kSwitchUniversal);
  BuildSurvey();
  const MeasurementTable rows = form_->model().Measurements;
  form_->findChild<QAction*>("N88")->trigger();
  QWidget* dialog = form_->currentEntryDialog();
  ASSERT_NE(dialog, nullptr);
  auto* table = dialog->findChild<QTableWidget*>("CurrentEntryGrid");
  ASSERT_NE(table, nullptr);
  struct Case {
    const char* name;
    Qt::Key end;
    bool stored;
  };
  const Case cases[] = {{"Esc", Qt::Key_Escape, false}, {"Enter", Qt::Key_Return, true}, {"Tab", Qt::Key_Tab, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the last edit's editor
    const QString before = table->item(0, 3)->text();
    table->setCurrentCell(0, 3);
    table->editItem(table->item(0, 3));
    auto* editor = table->findChild<QComboBox*>("CurrentEntryEditor");
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    // A key that starts another item than the one shown.
    int other = 0;
    while (other < editor->count() && editor->itemText(other).at(0) == before.at(0)) ++other;
    ASSERT_LT(other, editor->count());
    QTest::keyClicks(editor, editor->itemText(other).left(1));
    QApplication::processEvents();
    const QString picked = editor->currentText();
    ASSERT_NE(picked.toStdString(), before.toStdString());
    EXPECT_TRUE(editor->isVisible()) << "the key leaves the editor open";
    EXPECT_EQ(table->item(0, 3)->text().toStdString(), before.toStdString()) << "nothing stored before the edit ends";
    QTest::keyClick(editor, c.end);
    QApplication::processEvents();
    EXPECT_EQ(table->item(0, 3)->text().toStdString(), (c.stored ? picked : before).toStdString());
  }
  EXPECT_TRUE(form_->model().Measurements == rows) << "the survey changes only at Ok";
  dialog->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// "Установить ток" on a pair measured at a current the list lacks: the dialog shows
// that current with two decimals and preselects no other; "Ok" with another current
// changes the pair's planned row, leaves the measured rows as they were measured
// and says how many it left.
TEST_F(CurrentsAcrossModes, TheCurrentEntryDialogLeavesMeasuredRowsAndSaysSo) {
  ChooseMode(kSwitchUniversal);
  BuildSurvey();
  SurveyModel& m = form_->model();
  const arofdoubleM& list = form_->switchMode().Tables().CurrentList;
  int item2 = -1, item10 = -1;
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (std::fabs(list[k] - 0.002) < 1e-9) item2 = static_cast<int>(k);
    if (std::fabs(list[k] - 0.010) < 1e-9) item10 = static_cast<int>(k);
  }
  ASSERT_GE(item2, 0);
  ASSERT_GE(item10, 0);
  // Pair (6,9): two rows measured at 1.5 mA (the list's nearest is 2 mA), one planned.
  m.Measurements.clear();
  for (int i = 0; i < 3; ++i) {
    MeasurementRow r = testing::Quad(6, 9, 7 + (i == 2 ? 0 : i), 8 + (i == 2 ? 3 : i));
    r[col::Current] = item2;
    r[col::Selected] = i == 2 ? 1 : 0;
    if (i < 2) {
      r[col::CurrentRead] = 1.5;
      r[col::U] = kMeasuredMillivolts;
    }
    m.Measurements.push_back(r);
  }
  for (std::size_t i = 0; i < m.Measurements.size(); ++i) ComputeRowGeometry(i, m, list);
  form_->protocolTab().FillProtocolGrid(1);
  const MeasurementTable before = m.Measurements;
  const std::vector<ShownRow> shownBefore = Shown();
  ASSERT_EQ(shownBefore[0].current, "1.5");

  form_->findChild<QAction*>("N88")->trigger();
  QWidget* dialog = form_->currentEntryDialog();
  ASSERT_NE(dialog, nullptr);
  auto* table = dialog->findChild<QTableWidget*>("CurrentEntryGrid");
  ASSERT_EQ(table->rowCount(), 1);
  EXPECT_EQ(table->item(0, 3)->text(), "1.50") << "the pair's current as the grid reads it";
  table->setCurrentCell(0, 3);
  table->editItem(table->item(0, 3));
  auto* editor = table->findChild<QComboBox*>("CurrentEntryEditor");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->currentIndex(), -1) << "no other current preselected: " << editor->currentText().toStdString();
  EXPECT_EQ(editor->itemText(item10), "10.00");
  editor->setCurrentIndex(item10);
  emit editor->activated(item10);
  QApplication::processEvents();
  QTest::mouseClick(dialog->findChild<QPushButton*>("Button1"), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  ASSERT_EQ(prompt_->Messages().size(), 1u);
  EXPECT_EQ(prompt_->Messages().back(), CurrentEntryLeftText(2, kLanguageRussian));
  const std::vector<ShownRow> shown = Shown();
  for (std::size_t i = 0; i < 2; ++i) {
    for (int c : {col::Current, col::CurrentRead, col::U, col::UI, col::Rho})
      EXPECT_EQ(m.Measurements[i][c], before[i][c]) << "measured row " << i << " as it was measured, column " << c;
    EXPECT_EQ(shown[i].current, shownBefore[i].current) << i;
    EXPECT_EQ(shown[i].rho, shownBefore[i].rho) << i;
  }
  EXPECT_EQ(m.Measurements[2][col::Current], item10);
  ExpectConsistent(shown[2], false, 10, "the pair's planned row");
}

// The planned protocol's current cell opens its editor.
TEST_F(CurrentsAcrossModes, PlannedRowsTakeACurrentInTheGrid) {
  ChooseMode(kSwitchRudMn);
  BuildSurvey();
  const MeasurementTable& rows = form_->model().Measurements;
  for (int r = 1; r < grid_->RowCount(); ++r) {
    const auto t = static_cast<std::size_t>(Number(grid_->GetCell(pcol::Number, r)) - 1);
    const bool read = rows[t][col::CurrentRead] != MissingValue;
    EXPECT_EQ(CanEditProtocolCell(rows[t], pcol::Current, false), !read) << r;
  }
  form_->mainPages()->setCurrentWidget(form_->findChild<QWidget*>("TabSheet1"));
  QApplication::processEvents();
  const int planned = 2;  // grid row of table row 1, a planned row
  ASSERT_EQ(Number(grid_->GetCell(pcol::Number, planned)), 2);
  ASSERT_TRUE(grid_->MoveCurrentCell(pcol::Current, planned));
  grid_->ShowInplaceEdit();
  ASSERT_TRUE(grid_->ComboEditor()->isVisible()) << "the current cell of a planned row opens its editor";
  grid_->ComboEditor()->setCurrentIndex(7);  // 50 mA
  QTest::keyClick(grid_->ComboEditor(), Qt::Key_Return);
  EXPECT_EQ(rows[1][col::Current], 7);
  ExpectConsistent(Shown()[1], false, 50, "planned row given 50 mA");
}

}  // namespace
}  // namespace tarv
