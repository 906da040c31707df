// Edits and files that must come back as the user left them: the cable grid's
// electrode numbers, the protocol name after an open, a switch protocol file
// saved and opened again, a project opened and closed untouched, every change of
// what the project keeps asked about at close and open, and the main window's
// controls found by their design names only.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>

#include <QAction>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>

#include "app/app_services.h"
#include "app/cable_tab.h"
#include "app/file_commands.h"
#include "app/protocol_tab.h"
#include "chart/chart_line_series.h"
#include "display/display_view.h"
#include "display/qt/display_builder.h"
#include "display/qt/pseudo_section_2d.h"
#include "app/main_window.h"
#include "files/open_save.h"
#include "files/project_file.h"
#include "grid/ext_string_grid.h"
#include "grid/inplace_edit.h"
#include "model/geometry.h"
#include "platform/file_chooser.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "support/language_guard.h"
#include "support/survey_fixtures.h"
#include "support/temp_dir.h"
#include "support/test_data.h"
#include "survey_window.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;

class EditsAndFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recent files and the colour bar settings go to the test's folder.
    fs::create_directories(dir.path() / "qsettings");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString((dir.path() / "qsettings").string()));
    Show();
  }
  // The program started again (after a close).
  void Show() {
    form.reset();
    auto p = std::make_unique<ScriptedPrompt>();
    prompt = p.get();
    form = testing::ShowMainWindow(dir.path(), std::move(p), 1200, 800);
    form->fileCommands().setChooser(&chooser);
  }
  void TearDown() override {
    form.reset();
    RedirectSettingsFile({});
  }
  fs::path Fixture(const std::string& name, const std::string& as) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(::testing::TestDataDir() / "files" / name, bytes).ok());
    return dir.Write(as, bytes);
  }
  // The open command through its toolbar button and dialog; filter 0 keeps the one
  // the dialog shows.
  void Open(const fs::path& file, int filter) {
    chooser.AnswerFile(file.string(), filter);
    testing::ClickButton(*form, "SpeedButton1");
  }
  // The save command through its toolbar button and dialog.
  void Save(const fs::path& file, int filter) {
    chooser.AnswerFile(file.string(), filter);
    testing::ClickButton(*form, "SpeedButton2");
  }
  // The rows of a project file as written.
  static std::size_t ProjectRows(const fs::path& file) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(file, bytes).ok()) << file;
    ProjectFileData data;
    EXPECT_TRUE(ParseProjectFile(bytes, ProjectPart::Whole, file, data).ok()) << file;
    return data.rows.size();
  }
  static std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::TempDir dir;
  ScriptedPrompt* prompt = nullptr;
  ScriptedFileChooser chooser;
  std::unique_ptr<TForm1> form;
};

TEST_F(EditsAndFiles, OpeningAProjectAndClosingAtOnceAsksNothing) {
  Open(Fixture("survey.qkp", "a.qkp"), 1);
  ASSERT_FALSE(form->model().Measurements.empty());
  QApplication::processEvents();
  // Drawing the other views rewrites only their own working columns.
  testing::ClickButton(*form, "SpeedButton4");
  testing::ClickButton(*form, "SpeedButton5");
  testing::ClickButton(*form, "SpeedButton22");
  EXPECT_FALSE(form->SurveyChangedSinceSave());
  EXPECT_TRUE(form->close());
  for (const auto& a : prompt->asked()) ADD_FAILURE() << "asked: " << a.text;
}

TEST_F(EditsAndFiles, AnEditAfterOpeningIsStillAskedAbout) {
  const auto file = Fixture("survey.qkp", "a.qkp");
  Open(file, 1);
  form->model().Measurements[0][col::Selected] = form->model().Measurements[0][col::Selected] == 1 ? 0 : 1;
  prompt->AnswerChoice(Prompt::Answer::Cancel);
  EXPECT_FALSE(form->close());
  ASSERT_EQ(prompt->asked().size(), 1u);
  // "Yes" writes over the opened project: the question names it.
  EXPECT_EQ(prompt->asked()[0].text, "Протокол изменён. Сохранить изменения в этот файл?\n" + file.string());
}

// Each change of what the project file keeps, made as a user makes it on a project
// just opened, makes the survey changed exactly when a save would now write another
// file: the close asks, and so does the next open. The question says what changed,
// in the language of the windows: the protocol when its rows changed, whatever else
// changed with them; the survey when only the rest did (survey type, switch mode,
// frequency, the cable's comments, relief and numbers, profiles, IP windows). A
// choice taken back, a mode change refused, and the boxes a new cable is laid out
// from (the file keeps the cable, not them) change nothing; the open itself marks
// nothing.
TEST_F(EditsAndFiles, EveryChangeTheProjectKeepsIsAskedAboutAtCloseAndOpen) {
  const fs::path file = Fixture("survey.qkp", "a.qkp");
  const fs::path other = Fixture("survey.qkp", "b.qkp");
  // Every electrode of the fixture (x 0, 2.5, ... 27.5) on other ground.
  std::string points;
  for (int k = 0; k < 12; ++k) points += std::to_string(k * 5 / 2) + (k % 2 ? ".5 " : " ") + std::to_string(50 + k) + "\r\n";
  const fs::path relief = dir.Write("relief.txt", points);
  auto combo = [this](const char* name) { return form->findChild<QComboBox*>(name); };
  // As a user's choice arrives: the list shows the item, then reports it chosen.
  auto choose = [&](const char* name, int index) {
    combo(name)->setCurrentIndex(index);
    emit combo(name)->activated(index);
  };
  // The project a save would write now: the survey and the header its lists show.
  auto wouldSave = [&] {
    return FormatProjectFile(form->model(), {combo("ComboBox21")->currentIndex(), combo("ComboBox5")->currentIndex(),
                                             combo("ComboBox1")->currentIndex()});
  };
  auto importRelief = [&] {
    chooser.AnswerFile(relief.string());
    form->findChild<QAction*>("N67")->trigger();
  };
  using enum SurveyChange;
  struct Case {
    std::string what;
    std::function<void()> change;
    SurveyChange changed;
  };
  std::vector<Case> cases;
  const char* const types[] = {"Наземная 3D", "Межскважинная 2D", "Акватория 2D", "Акватория 3D"};
  for (int type = 1; type <= 4; ++type)
    cases.push_back({types[type - 1], [&, type] { choose("ComboBox1", type); }, Survey});
  cases.push_back({"survey type chosen back", [&] { choose("ComboBox1", 1); choose("ComboBox1", 0); }, None});
  for (int step : {1, 2})
    cases.push_back({"frequency " + std::to_string(step) + " items on", [&, step] {
                       choose("ComboBox5", (combo("ComboBox5")->currentIndex() + step) % combo("ComboBox5")->count());
                     }, Survey});
  // The survey has rows: the mode change asks first. The RUD modes share their
  // currents, so the rows stay as they were.
  cases.push_back({"switch mode, the protocol kept", [&] { prompt->AnswerYes(); choose("ComboBox21", 1); }, Survey});
  cases.push_back({"switch mode refused", [&] { prompt->AnswerNo(); choose("ComboBox21", 1); }, None});
  cases.push_back({"the new cable's boxes alone", [&] {
                     form->findChild<QSpinBox*>("SpinEdit1")->setValue(30);
                     form->findChild<QLineEdit*>("Edit1")->setText("2.5");
                     form->findChild<QSpinBox*>("SpinEdit13")->setValue(2);
                   }, None});
  cases.push_back({"relief imported", importRelief, Survey});
  cases.push_back({"an electrode's comment", [&] { form->model().Electrodes[3].comment = "колышек"; }, Survey});
  cases.push_back({"an electrode's number", [&] { form->model().Electrodes[3].label += 100; }, Survey});
  cases.push_back({"the topography header", [&] { form->model().TopoHeader = "topo"; }, Survey});
  cases.push_back({"an IP window", [&] { form->model().IPWindows.push_back({0.1, 0.45}); }, Survey});
  cases.push_back({"a profile", [&] { form->model().Profiles.push_back(form->model().Profiles.front()); }, Survey});
  cases.push_back({"a new cable laid out", [&] {
                     form->findChild<QSpinBox*>("SpinEdit1")->setValue(30);
                     prompt->AnswerYes();  // the protocol goes with the old cable
                     testing::ClickButton(*form, "SpeedButton18");
                   }, Protocol});
  cases.push_back({"a row's voltage", [&] { form->model().Measurements[2][col::U] += 1; }, Protocol});
  cases.push_back({"a row deleted", [&] { form->model().Measurements.pop_back(); }, Protocol});
  cases.push_back({"the survey type and a row", [&] {
                     choose("ComboBox1", 1);
                     form->model().Measurements[2][col::U] += 1;
                   }, Protocol});
  cases.push_back({"relief and a row's electrode", [&] {
                     importRelief();
                     form->model().Measurements[2][col::A] = 11;
                   }, Protocol});
  for (int language : {kLanguageRussian, kLanguageEnglish}) {
    // The language changes the question's words only: in English each kind of
    // change (none, the survey's, the protocol's) once.
    std::set<SurveyChange> kinds;
    for (const Case& c : cases) {
      if (language == kLanguageEnglish && !kinds.insert(c.changed).second) continue;
      SCOPED_TRACE(c.what + (language == kLanguageEnglish ? ", English" : ", Russian"));
      Show();  // each change on a program started afresh, which starts in Russian
      const testing::MessageLanguageScope scope(language);
      Open(file, 1);
      QApplication::processEvents();
      ASSERT_EQ(form->windowTitle().toStdString(), "Brelvane-TARV - a.qkp");
      EXPECT_FALSE(form->SurveyChangedSinceSave()) << "the open marks nothing";
      const std::string opened = wouldSave();
      const std::size_t before = prompt->asked().size();
      c.change();
      QApplication::processEvents();
      // The pages a user looks at recompute the rows from the cable they show.
      for (const char* page : {"TabSheet1", "TabSheet2", "TabSheet1"}) {
        form->mainPages()->setCurrentWidget(form->findChild<QWidget*>(page));
        QApplication::processEvents();
      }
      ASSERT_EQ(wouldSave() != opened, c.changed != None) << "the project a save would write";
      EXPECT_EQ(form->SurveyChangedSinceSave(), c.changed != None);
      EXPECT_EQ(form->ChangeSinceSave(), c.changed);
      const std::size_t asking = prompt->asked().size();
      if (c.changed != None) {
        prompt->AnswerChoice(Prompt::Answer::Cancel);
        EXPECT_FALSE(form->close()) << "Cancel keeps the window";
        prompt->AnswerChoice(Prompt::Answer::No);
      }
      Open(other, 1);
      QApplication::processEvents();
      EXPECT_EQ(form->windowTitle().toStdString(), "Brelvane-TARV - b.qkp") << "the other project opened";
      const bool english = language == kLanguageEnglish;
      const std::string what = c.changed == Protocol ? (english ? "The protocol has changed." : "Протокол изменён.")
                                                     : (english ? "The survey has changed." : "Данные изменены.");
      const std::string question =
          what + (english ? " Save the changes to this file?\n" : " Сохранить изменения в этот файл?\n") + file.string();
      std::vector<std::string> asked;
      for (std::size_t k = asking; k < prompt->asked().size(); ++k) asked.push_back(prompt->asked()[k].text);
      const std::vector<std::string> expected =
          c.changed != None ? std::vector<std::string>{question, question} : std::vector<std::string>{};
      EXPECT_EQ(asked, expected) << "the close and the open ask";
      for (std::size_t k = before; k < asking; ++k)
        EXPECT_NE(prompt->asked()[k].kind, ScriptedPrompt::Kind::YesNoCancel) << "the change asks no such question";
      for (const std::string& u : prompt->unexpected()) ADD_FAILURE() << "unexpected: " << u;
      EXPECT_FALSE(form->SurveyChangedSinceSave()) << "the other project as opened";
    }
  }
}

// The rule on every control of the cable, arrays and settings pages and the
// toolbar's lists, each changed as a user changes it on the opened project: the
// survey is changed exactly when a save would now write another project file.
TEST_F(EditsAndFiles, EveryControlMarksTheSurveyChangedExactlyWhenTheProjectWouldDiffer) {
  const fs::path file = Fixture("survey.qkp", "a.qkp");
  auto index = [this](const char* name) { return form->findChild<QComboBox*>(name)->currentIndex(); };
  auto wouldSave = [&] {
    return FormatProjectFile(form->model(), {index("ComboBox21"), index("ComboBox5"), index("ComboBox1")});
  };
  Open(file, 1);
  QApplication::processEvents();
  // The named controls a user sets (a spin box's or a list's own edit field is part
  // of it; the grids' cell editors are the grids').
  auto userControl = [](QWidget* w) {
    if (w->objectName().isEmpty()) return false;
    if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget()))
      return false;
    for (QWidget* up = w->parentWidget(); up != nullptr; up = up->parentWidget())
      if (qobject_cast<QAbstractItemView*>(up) != nullptr) return false;
    return qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QCheckBox*>(w) ||
           qobject_cast<QLineEdit*>(w);
  };
  std::vector<QWidget*> controls{form->findChild<QWidget*>("ComboBox21"), form->findChild<QWidget*>("ComboBox8")};
  for (const char* page : {"TabSheet2", "TabSheet3", "TabSheet4"})
    for (QWidget* w : form->findChild<QWidget*>(page)->findChildren<QWidget*>())
      if (userControl(w)) controls.push_back(w);
  std::set<std::string> kept;
  for (QWidget* w : controls) {
    const std::string name = w->objectName().toStdString();
    SCOPED_TRACE(name);
    ASSERT_FALSE(form->SurveyChangedSinceSave());
    if (!w->isEnabled()) continue;
    const std::string opened = wouldSave();
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
      if (combo->count() < 2) continue;
      if (name == "ComboBox21") prompt->AnswerYes();  // the protocol kept in the new mode
      const int next = (combo->currentIndex() + 1) % combo->count();
      combo->setCurrentIndex(next);
      emit combo->activated(next);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
      spin->stepBy(1);
      emit spin->editingFinished();
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
      check->click();
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      if (edit->isReadOnly()) continue;
      edit->setText(edit->text() + "1");
      emit edit->editingFinished();
    }
    QApplication::processEvents();
    const bool differs = wouldSave() != opened;
    EXPECT_EQ(form->SurveyChangedSinceSave(), differs);
    if (differs) {
      kept.insert(name);
      prompt->AnswerChoice(Prompt::Answer::No);
      Open(file, 1);
      QApplication::processEvents();
    }
  }
  // The lists the file's header keeps; the counts and spacing of a new cable, the
  // arrays and the other settings are not the project's.
  EXPECT_EQ(kept, (std::set<std::string>{"ComboBox1", "ComboBox21", "ComboBox5"}));
  for (const std::string& u : prompt->unexpected()) ADD_FAILURE() << "unexpected: " << u;
}

// A project saved under a name typed without ".qkp", or with another extension, is
// written as name.qkp, and that file is the one every later step names: the
// caption, the next save dialog, the question before the close and the save its
// "Yes" makes, after which the program ends. An export saved meanwhile takes no
// part; nothing is written under the name as typed.
TEST_F(EditsAndFiles, TheProjectFileWrittenIsTheOneTheCloseSavesTo) {
  struct Case {
    const char* typed;
    const char* written;
  } cases[] = {{"dd48", "dd48.qkp"}, {"dd48.txt", "dd48.qkp"}, {"line.2", "line.qkp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const fs::path folder = dir.path() / ("saved-" + std::to_string(&c - cases));
    fs::create_directories(folder);
    Open(Fixture("survey.qkp", "opened.qkp"), 1);
    Save(folder / c.typed, 1);
    const fs::path project = folder / c.written;
    ASSERT_TRUE(fs::exists(project)) << ::testing::PrintToString(prompt->Messages());
    EXPECT_EQ(form->windowTitle().toStdString(), "Brelvane-TARV - " + std::string(c.written));
    chooser.AnswerCancel();
    testing::ClickButton(*form, "SpeedButton2");
    EXPECT_EQ(chooser.requests().back().FileName, project.string()) << "the dialog offers the file written";
    Save(folder / "export", 5);
    ASSERT_TRUE(fs::exists(folder / "export.dat"));

    const std::size_t rows = form->model().Measurements.size();
    form->model().Measurements.pop_back();
    prompt->AnswerChoice(Prompt::Answer::Yes);
    EXPECT_TRUE(form->close()) << ::testing::PrintToString(prompt->Messages());
    ASSERT_EQ(prompt->asked().size(), 1u) << ::testing::PrintToString(prompt->Messages());
    EXPECT_EQ(prompt->asked()[0].text, "Протокол изменён. Сохранить изменения в этот файл?\n" + project.string());
    EXPECT_EQ(ProjectRows(project), rows - 1) << "the change is in the project file";
    std::vector<std::string> expected{"export.dat", c.written};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(folder), expected);
    Show();
  }

  // No project yet: the close's own dialog, a name typed with another extension.
  const fs::path folder = dir.path() / "unsaved";
  fs::create_directories(folder);
  Open(Fixture("survey.csv", "line0.csv"), 5);
  const std::size_t rows = form->model().Measurements.size();
  ASSERT_GT(rows, 1u);
  form->model().Measurements.pop_back();
  const std::size_t asked = prompt->asked().size();
  prompt->AnswerChoice(Prompt::Answer::Yes);
  chooser.AnswerFile((folder / "kept.txt").string(), 1);
  EXPECT_TRUE(form->close());
  ASSERT_EQ(prompt->asked().size(), asked + 1);
  EXPECT_EQ(prompt->asked()[asked].text, "Протокол изменён. Сохранить изменения?");
  EXPECT_EQ(Names(folder), std::vector<std::string>{"kept.qkp"}) << "the project, not a protocol file";
  EXPECT_EQ(ProjectRows(folder / "kept.qkp"), rows - 1);
}

// The open dialog keeps the filter chosen last: after a data file opened under
// "Tarv,Res2dInv,Omega,Syscal,ABEM", a project opens as a project under it, and
// becomes a recent file. The data file opened and not changed since is no change:
// the open asks nothing first.
TEST_F(EditsAndFiles, AProjectOpensWhileTheDialogShowsTheDataFilter) {
  Open(Fixture("survey.csv", "line0.csv"), 5);
  ASSERT_FALSE(form->model().Measurements.empty());
  const fs::path project = Fixture("survey.qkp", "line1.qkp");
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(project, bytes).ok());
  ProjectFileData data;
  ASSERT_TRUE(ParseProjectFile(bytes, ProjectPart::Whole, project, data).ok());
  EXPECT_FALSE(form->SurveyChangedSinceSave()) << "the data file as read";
  const std::size_t shown = prompt->Messages().size();
  const std::size_t asked = prompt->asked().size();
  Open(project, 0);
  EXPECT_EQ(chooser.requests().back().FilterIndex, 2) << "the data filter of the universal mode";
  EXPECT_EQ(prompt->Messages().size(), shown) << ::testing::PrintToString(prompt->Messages());
  EXPECT_EQ(prompt->asked().size(), asked) << ::testing::PrintToString(prompt->asked().back().text);
  EXPECT_EQ(form->windowTitle().toStdString(), "Brelvane-TARV - line1.qkp");
  EXPECT_EQ(form->model().Measurements.size(), data.rows.size());
  EXPECT_EQ(form->model().Electrodes.size(), data.electrodes.size());
  auto* recent = form->findChild<QAction*>("FileOpen1");
  ASSERT_NE(recent, nullptr) << "a project opened is a recent file";
  EXPECT_EQ(recent->text().toStdString(), project.string());
  EXPECT_FALSE(form->SurveyChangedSinceSave());
}

// RUD modes: the protocol name is the opened file's with ".txt"; the other modes
// keep the default name of the cable.
TEST_F(EditsAndFiles, OpeningSetsTheProtocolNameOfTheSwitchMode) {
  auto* name = form->findChild<QLineEdit*>("Edit9");
  auto* modes = form->findChild<QComboBox*>("ComboBox21");
  for (int mode : {0, 1}) {
    modes->setCurrentIndex(mode);
    form->ComboBox21Change();
    Open(Fixture("survey.qkp", "Field_" + std::to_string(mode) + ".qkp"), 1);
    EXPECT_EQ(name->text().toStdString(), "Field_" + std::to_string(mode) + ".txt") << mode;
  }
}

// Typing 0 as a switched electrode's number is refused but in ZUDe64 mode.
TEST_F(EditsAndFiles, TypingZeroIntoTheElectrodeNumberFollowsTheSwitchMode) {
  auto* grid = form->findChild<grid::TExtStringGrid*>("ExtStringGrid3");
  auto* modes = form->findChild<QComboBox*>("ComboBox21");
  for (auto [mode, accepted] : {std::pair{0, false}, {1, false}, {2, true}, {3, false}}) {
    modes->setCurrentIndex(mode);
    form->ComboBox21Change();
    testing::ClickButton(*form, "SpeedButton18");  // 24 electrodes
    const double before = form->model().Electrodes[2].label;
    // "инд" is displayed column 3 while Y is hidden.
    ASSERT_TRUE(grid->MoveCurrentCell(3, 3));
    grid->ShowInplaceEdit();
    QApplication::processEvents();
    ASSERT_TRUE(grid->InplaceEditor() && grid->InplaceEditor()->isVisible());
    grid->InplaceEditor()->SelectAll();
    QTest::keyClicks(grid->InplaceEditor()->Control(), "0");
    QTest::keyClick(grid->InplaceEditor()->Control(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(form->model().Electrodes[2].label, accepted ? 0 : before) << "mode " << mode;
    if (grid->InplaceEditor() && grid->InplaceEditor()->isVisible())
      QTest::keyClick(grid->InplaceEditor()->Control(), Qt::Key_Escape);
  }
}

// A ZUDe64 protocol mixing pole-dipole and dipole-dipole rows, saved and opened
// through the dialogs, comes back with every row and factor.
TEST_F(EditsAndFiles, AMixedSwitchProtocolComesBackAsSaved) {
  auto* modes = form->findChild<QComboBox*>("ComboBox21");
  modes->setCurrentIndex(2);
  form->ComboBox21Change();
  SurveyModel s = testing::LineSurvey(12, 5);
  for (auto [a, b, m, n] : {std::array{-1.0, 2.0, 3.0, 4.0}, {0.0, 1.0, 2.0, 3.0}, {-1.0, 6.0, 7.0, 8.0},
                            {5.0, 6.0, 7.0, 8.0}})
    s.Measurements.push_back(testing::Quad(a, b, m, n));
  for (std::size_t i = 0; i < s.Measurements.size(); ++i) ComputeRowGeometry(i, s, {});
  testing::ShowSurvey(*form, s);
  chooser.AnswerFile((dir.path() / "mixed.swi").string(), 3);
  testing::ClickButton(*form, "SpeedButton2");
  Open(dir.path() / "mixed.swi", 2);
  const MeasurementTable& rows = form->model().Measurements;
  ASSERT_EQ(rows.size(), s.Measurements.size());
  EXPECT_EQ(form->model().Electrodes.size(), s.Electrodes.size()) << "no remote A was invented";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (int c : {col::A, col::B, col::M, col::N}) EXPECT_EQ(rows[i][c], s.Measurements[i][c]) << i;
    EXPECT_NEAR(rows[i][col::K], s.Measurements[i][col::K], 1e-9) << i;
  }
}

// Design names are unique within a window: the run window, the dialogs and the
// processing windows parented to the main window keep theirs to themselves.
TEST_F(EditsAndFiles, EveryDesignNameFindsTheMainWindowsOwnControl) {
  std::map<QString, int> seen;
  std::function<void(QObject*)> walk = [&](QObject* parent) {
    for (QObject* child : parent->children()) {
      const QString name = child->objectName();
      // Qt's own parts (tab bars, viewports) name their insides themselves.
      if (name.startsWith("qt_")) continue;
      if (!name.isEmpty()) ++seen[name];
      if (!IsWindowOfItsOwn(child)) walk(child);
    }
  };
  walk(form.get());
  for (const auto& [name, count] : seen) EXPECT_EQ(count, 1) << name.toStdString();
  EXPECT_EQ(seen.count("TForm3"), 1u) << "the run window itself is listed";
  EXPECT_EQ(form->findChild<QWidget*>("Chart1"), form->cableTab()->chart());
  EXPECT_EQ(form->findChild<QStatusBar*>("StatusBar1"), form->statusBar());
  auto* decay = form->findChild<QWidget*>("abcToolWindow1");
  ASSERT_NE(decay, nullptr);
  EXPECT_TRUE(decay->isAncestorOf(form->findChild<QWidget*>("Chart2"))) << "the IP decay chart";
}

// Every reader's survey opened over a survey whose protocol row 2 is marked: the
// grid's current row stays row 2, and the marks of the survey before go with it,
// from the cable chart (where they stretched the axes of a 3-D grid to their place)
// and from the data view. What is marked after the open is the new survey's current
// row, or nothing.
TEST_F(EditsAndFiles, AnOpenTakesTheMarksOfTheSurveyBeforeAway) {
  auto* services = dynamic_cast<AppServices*>(&form->services());
  ASSERT_NE(services, nullptr);
  DisplayBuilder& display = *services->display();
  chart::TPointSeries& cable = *form->cableTab()->currentRowSeries();
  chart::TPointSeries& view = *display.Section().FMarkerSeries;
  std::string grid;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 4; ++i)
      grid += std::to_string(i * 5) + " " + std::to_string(i * 5 + 5) + " " + std::to_string(i * 5 + 10) + " " +
              std::to_string(i * 5 + 15) + " " + std::string(4, ' ') + std::to_string(j * 5) + " " +
              std::to_string(j * 5) + " " + std::to_string(j * 5) + " " + std::to_string(j * 5) +
              " 0 0 0 0 " + std::to_string(10 + i + j) + "\r\n";
  }
  const fs::path q3d = dir.Write("grid.q3d", "c1x c2x p1x p2x c1y c2y p1y p2y c1z c2z p1z p2z res\r\n" + grid);
  const std::vector<fs::path> files = {Fixture("survey.qkp", "other.qkp"),     Fixture("survey.q2d", "line.q2d"),
                                       Fixture("survey_wenner.dat", "w.dat"),   Fixture("survey_general.dat", "g.dat"),
                                       Fixture("survey_tqip.dat", "ip.dat"),    Fixture("survey.csv", "line.csv"),
                                       q3d};
  const fs::path before = Fixture("survey.qkp", "before.qkp");
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    // A data file opened before is an import the open asks about: its changes go.
    if (form->SurveyChangedSinceSave()) prompt->AnswerChoice(Prompt::Answer::No);
    Open(before, 1);
    ASSERT_NE(form->windowTitle().toStdString().find("before.qkp"), std::string::npos);
    grid::TExtStringGrid& g = form->protocolTab().Grid();
    g.SetGridCurrentRow(3);
    g.SetGridCurrentRow(2);
    ASSERT_EQ(cable.PointCount(), 4) << "the electrodes of row 2 marked on the cable chart";
    ASSERT_GT(view.PointCount(), 0) << "row 2 marked on the data view";
    const bool project = file.extension() == ".qkp";
    Open(file, project ? 1 : GenericFilterIndex(form->switchMode().Mode()));
    ASSERT_NE(form->windowTitle().toStdString().find(file.filename().string()), std::string::npos)
        << "not opened: " << ::testing::PrintToString(prompt->Messages());
    ASSERT_GE(g.GridCurrentRow(), 1);
    const std::int32_t row = form->protocolTab().RowIndex().TableRowOf(g.GridCurrentRow());
    const auto marks = CurrentMeasurementMarks(form->model(), display.GatherControls(), row, true, kViewGreen,
                                               display.Section().LeftAxis().Minimum());
    ASSERT_TRUE(marks.has_value());
    if (cable.PointCount() == 0) {
      EXPECT_EQ(view.PointCount(), 0) << "a mark of the survey before on the data view";
      continue;
    }
    ASSERT_EQ(static_cast<std::size_t>(cable.PointCount()), marks->cable.size());
    for (int i = 0; i < cable.PointCount(); ++i) {
      const MarkPoint& m = marks->cable[static_cast<std::size_t>(i)];
      EXPECT_EQ(cable.XValue(i), m.x) << i;
      EXPECT_EQ(cable.YValue(i), m.y) << i;
      EXPECT_EQ(cable.PointLabel(i), m.label) << i;
    }
  }
}

}  // namespace
}  // namespace tarv
