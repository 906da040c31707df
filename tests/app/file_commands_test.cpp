// The main window's file and switch commands as the user meets them: the open
// and save dialogs, the inversion program, the 1-D IP export window, the
// measurement-set window, and the exchanges with a switch emulator under the
// progress window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <sstream>

#include "app/file_commands.h"
#include "app/protocol_tab.h"
#include "app/main_window.h"
#include "app/measurement_set_form.h"
#include "app/ip1d_export_window.h"
#include "files/file_kinds.h"
#include "files/open_save.h"
#include "grid/ext_string_grid.h"
#include "i18n/translator.h"
#include "instruments/era_link.h"
#include "instruments/switch_modes.h"
#include "model/cable.h"
#include "model/messages.h"
#include "model/profiles.h"
#include "model/protocol_generation.h"
#include "model/status_line.h"
#include "model/undo_history.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/qt/qt_file_chooser.h"
#include "rud_emulator.h"
#include "support/language_guard.h"
#include "support/survey_fixtures.h"
#include "support/qt_fixtures.h"
#include "support/temp_dir.h"
#include "support/test_data.h"
#include "survey_window.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;
using testing::Encode;
using testing::RudEmulator;
using testing::RudEmulatorConfig;
using testing::RudFault;
using testing::StandardRecord;

// A step that fails once when named (a fault injected): as the memory running out,
// or as any other failure.
struct Fault {
  std::string step;
  bool memory = true;
  void At(const std::string& name) {
    if (step != name) return;
    step.clear();
    if (memory) throw std::bad_alloc();
    throw std::runtime_error("a view failed");
  }
};

class CallLog : public MainWindowServices {
 public:
  std::vector<std::string> calls;
  Fault fault;
  void RedrawDataView(int, int, bool) override { Call("RedrawDataView"); }
  void FillIPWindowList() override { Call("FillIPWindowList"); }
  void PlaceLegend() override { calls.push_back("PlaceLegend"); }
  void GraphicsPageShown() override { calls.push_back("TabSheet11Show"); }
  void EnableArrayChecks() override { calls.push_back("EnableArrayChecks"); }
  int Count(const std::string& c) const { return static_cast<int>(std::count(calls.begin(), calls.end(), c)); }

 private:
  void Call(const char* name) {
    calls.push_back(name);
    fault.At(name);
  }
};

// Recent files that cannot be kept: every write fails as the memory running out.
class FailingRecentFiles : public RecentFileStore {
 public:
  std::string Value(const std::string&) const override { return {}; }
  void SetValue(const std::string&, const std::string&) override { throw std::bad_alloc(); }
};

// A prompt that notes on which thread each question came.
class ThreadNotingPrompt : public ScriptedPrompt {
 public:
  std::vector<bool> onUiThread;
  void Message(std::string_view text) override {
    Note();
    ScriptedPrompt::Message(text);
  }
  std::optional<std::string> InputText(std::string_view c, std::string_view l, std::string_view i) override {
    Note();
    return ScriptedPrompt::InputText(c, l, i);
  }

 private:
  void Note() { onUiThread.push_back(QThread::currentThread() == qApp->thread()); }
};

// Records the loader starts.
class RecordingStarter : public ProgramStarter {
 public:
  struct Call {
    fs::path program;
    std::vector<std::string> arguments;
    fs::path folder;
  };
  std::vector<Call> calls;
  StartOutcome outcome = StartOutcome::Started;
  StartResult Start(const fs::path& program, const std::vector<std::string>& arguments,
                    const fs::path& folder) override {
    calls.push_back({program, arguments, folder});
    return {outcome, {}};
  }
};

void SaveShot(QWidget& w, const char* name) {
  tarv::testing::SaveScreenshot(w.grab().toImage(), QString::fromLatin1(name));
}

std::string Slurp(const fs::path& p) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(p, bytes).ok()) << p;
  return bytes;
}

class FileCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RedirectSettingsFile(dir_.path() / "tarvprotocol.in");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString((dir_.path() / "qsettings").string()));
    ::setenv("XDG_DATA_HOME", (dir_.path() / "data").c_str(), 1);
    fs::create_directories(program_);
    fs::create_directories(work_);
    Start();
  }
  void TearDown() override {
    form_.reset();
    RedirectSettingsFile({});
  }

  void Start(bool variant = false, std::unique_ptr<RecentFileStore> recent = nullptr) {
    form_.reset();
    auto prompt = std::make_unique<ThreadNotingPrompt>();
    prompt_ = prompt.get();
    form_ = std::make_unique<TForm1>(variant, std::move(prompt), &services_,
                                     recent ? std::move(recent) : std::make_unique<testing::MemoryRecentFiles>());
    form_->StartUp({});
    cmd().setChooser(&chooser_);
    cmd().setProgramFolder(program_);
    cmd().setLoaderStarter(&starter_);
    cmd().cutBackProtocolGrid = [this] { Hook("cut back"); };
    cmd().applyActiveProfile = [this] { Hook("ComboBox8Change"); };
    cmd().setValueHeader = [this](const std::string& h) { Hook("header " + h); };
    cmd().applySurveyType = [this] { Hook("ComboBox1Change"); };
    cmd().setClock([] {
      std::tm t{};
      t.tm_year = 2026 - 1900, t.tm_mon = 11, t.tm_mday = 10, t.tm_hour = 14, t.tm_min = 5, t.tm_sec = 33;
      return t;
    });
  }

  FileCommands& cmd() { return form_->fileCommands(); }
  // Twelve electrodes on one profile and five measured pole-dipole and dipole-dipole
  // rows; `switchReady`: the electrodes numbered 1..12 and the rows ticked.
  void MeasuredLine(bool switchReady) {
    SurveyModel& m = form_->model();
    m.Electrodes = testing::Line(12, 5);
    if (switchReady)
      for (std::size_t k = 0; k < m.Electrodes.size(); ++k) m.Electrodes[k].label = static_cast<double>(k + 1);
    m.Profiles = {testing::ProfileFrom(m.Electrodes, 0)};
    m.Profiles[0].electrodes.clear();
    for (int k = 0; k < 12; ++k) m.Profiles[0].electrodes.push_back(k);
    for (auto q : {testing::Quad(-1, 0, 1, 2), testing::Quad(-1, 0, 2, 3), testing::Quad(0, 1, 3, 4),
                   testing::Quad(0, 2, 4, 5), testing::Quad(1, 2, 5, 6)}) {
      q[col::Rho] = 100;
      q[col::UI] = 2;
      if (switchReady) q[col::Selected] = 1;
      m.Measurements.push_back(q);
    }
  }
  // The 1-D IP window's save of its dipole-dipole curves, every AB length.
  void SaveIP1dOfEveryLength() {
    TForm5& f = cmd().form5();
    f.pages()->setCurrentIndex(2);
    auto* lengths = f.findChild<QComboBox*>("ComboBox2");
    lengths->setCurrentIndex(lengths->count() - 1);
    f.ComboBox2Change();
    f.SaveIP1dFile();
  }
  void Hook(const std::string& name) {
    hooks_.push_back(name);
    services_.fault.At(name);
  }
  template <class T>
  T* W(const char* name) {
    T* w = form_->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void SetMode(int mode) {
    W<QComboBox>("ComboBox21")->setCurrentIndex(mode);
    form_->ComboBox21Change();
  }
  // A cable of `n` switched and 2 x `remote` remote electrodes, one profile, and a
  // generated pole-dipole protocol (or the first `rows` rows of it).
  void Survey(int n = 46, int remote = 2, std::size_t rows = 0) {
    SurveyModel& m = form_->model();
    ScriptedPrompt p;
    CableControls cable;
    cable.electrodeCount = n;
    cable.remotePairs = remote;
    cable.switchMode = form_->switchMode().Mode();
    ASSERT_TRUE(NewCable(m, cable, p).done);
    const ProfileResult profile = AddProfile(m, p);
    ASSERT_TRUE(profile.done);
    GenerationParams params;
    params.switchMode = form_->switchMode().Tables();
    params.maxCurrentIndex = static_cast<int>(params.switchMode.CurrentList.size()) - 1;
    params.activeProfile = profile.activeProfile;
    ASSERT_TRUE(CreateNewProtocol(m, params, p).generated);
    if (rows > 0 && m.Measurements.size() > rows) m.Measurements.resize(rows);
    W<QSpinBox>("SpinEdit1")->setValue(n);
    W<QSpinBox>("SpinEdit13")->setValue(remote);
  }
  // Survey() again, in place of the one there.
  void FreshSurvey(int n = 46, int remote = 2, std::size_t rows = 0) {
    form_->model().Measurements.clear();
    form_->model().Profiles.clear();
    Survey(n, remote, rows);
  }
  // Saves the open survey as a project through the save command.
  fs::path SaveProjectAs(const std::string& name) {
    const fs::path file = work_ / name;
    // A name an earlier step saved is saved anew: the save would ask about that file.
    fs::remove(file);
    chooser_.AnswerFile(file.string(), 1);
    cmd().SpeedButton2Click();
    EXPECT_TRUE(fs::exists(file)) << file;
    return file;
  }
  // Unsaved work in the window is let go: the open asks about it first.
  void Open(const fs::path& file, int filter) {
    if (form_->SurveyChangedSinceSave()) prompt_->AnswerChoice(Prompt::Answer::No);
    chooser_.AnswerFile(file.string(), filter);
    cmd().SpeedButton1Click();
  }
  fs::path Fixture(const char* name) { return ::testing::TestDataDir() / "files" / name; }
  std::vector<std::string> Messages() const { return prompt_->Messages(); }
  QStringList Items(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
  }

  testing::TempDir dir_;
  fs::path program_ = dir_.path() / "program";
  fs::path work_ = dir_.path() / "work";
  CallLog services_;
  ThreadNotingPrompt* prompt_ = nullptr;
  ScriptedFileChooser chooser_;
  RecordingStarter starter_;
  std::vector<std::string> hooks_;
  std::unique_ptr<TForm1> form_;
};

// ---------------------------------------------------------------- open

TEST_F(FileCommandsTest, OpenDialogTakesTheModesFilterAndKeepsTheLastIndex) {
  struct Case {
    int mode;
    int message;
  } cases[] = {{0, 6}, {1, 6}, {2, 7}, {3, 8}};
  for (const Case& c : cases) {
    SetMode(c.mode);
    chooser_.AnswerCancel();
    cmd().SpeedButton1Click();
    const FileDialogRequest& r = chooser_.requests().back();
    EXPECT_EQ(r.Kind, FileDialogKind::Open);
    EXPECT_EQ(r.Filter, Message(c.message)) << "mode " << c.mode;
    EXPECT_EQ(r.FilterIndex, 1) << "1 while nothing was chosen";
  }
  // A cancelled dialog changes nothing but runs the steps after it.
  EXPECT_EQ(services_.Count("PlaceLegend"), 4);
  EXPECT_EQ(services_.Count("TabSheet11Show"), 4);
  EXPECT_EQ(services_.Count("EnableArrayChecks"), 4);
  EXPECT_TRUE(hooks_.empty());
  SetMode(0);
  Open(work_ / "missing.txt", 3);  // a choice that fails still keeps its filter
  chooser_.AnswerCancel();
  cmd().SpeedButton1Click();
  EXPECT_EQ(chooser_.requests().back().FilterIndex, 3);
}

TEST_F(FileCommandsTest, OpeningAProjectSetsCaptionTitleProtocolNameAndRefreshes) {
  Survey(46, 1);
  const fs::path file = SaveProjectAs("a.qkp");
  const std::size_t rows = form_->model().Measurements.size();
  form_->model().Measurements.clear();
  W<QLineEdit>("Edit9")->setText("x");
  hooks_.clear();
  services_.calls.clear();
  Open(file, 1);
  EXPECT_EQ(form_->model().Measurements.size(), rows);
  EXPECT_EQ(form_->windowTitle(), "Brelvane-TARV - a.qkp");
  EXPECT_EQ(form_->fileControls().applicationTitle, "TarvProtocol -a.qkp");
  EXPECT_EQ(form_->windowIconText(), "TarvProtocol -a.qkp");
  // "Редактировать" opens the file the open dialog chose.
  std::vector<fs::path> edited;
  form_->setEditorStarter([&](const fs::path& p) {
    edited.push_back(p);
    return StartResult{StartOutcome::Started, {}};
  });
  form_->N14Click();
  EXPECT_EQ(edited, std::vector<fs::path>{file});
  EXPECT_EQ(W<QLineEdit>("Edit9")->text(), "a.txt");
  EXPECT_EQ(W<QComboBox>("ComboBox9")->currentIndex(), 0) << "no U/I: synthetic values";
  EXPECT_EQ(hooks_, (std::vector<std::string>{"cut back", "ComboBox1Change", "ComboBox8Change"}));
  EXPECT_EQ(services_.Count("FillIPWindowList"), 1);
  EXPECT_EQ(services_.Count("RedrawDataView"), 1);
  EXPECT_TRUE(form_->model().RegroupPending);
  // Every row has its array code after the open command.
  for (const MeasurementRow& r : form_->model().Measurements) EXPECT_NE(r[col::ArrayCode], 0.0);
  EXPECT_TRUE(prompt_->unexpected().empty());
}

// With the window's own hooks an opened project reaches the cable tab: its grid
// shows the opened cable and the profile box lists the opened profiles.
TEST_F(FileCommandsTest, OpenedProjectShowsItsCableOnTheCableTab) {
  Survey(24, 1);
  const fs::path file = SaveProjectAs("c.qkp");
  TForm1 fresh(false, std::make_unique<ScriptedPrompt>(), &services_, std::make_unique<testing::MemoryRecentFiles>());
  fresh.StartUp({});
  fresh.fileCommands().setChooser(&chooser_);
  auto* grid = fresh.findChild<grid::TExtStringGrid*>("ExtStringGrid3");
  auto* profiles = fresh.findChild<QComboBox*>("ComboBox8");
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(profiles, nullptr);
  EXPECT_EQ(profiles->count(), 0);
  chooser_.AnswerFile(file.string(), 1);
  fresh.fileCommands().SpeedButton1Click();
  EXPECT_EQ(grid->RowCount(), static_cast<int>(fresh.model().Electrodes.size()) + 1);
  EXPECT_EQ(fresh.model().Electrodes.size(), 26u);
  EXPECT_EQ(profiles->count(), 1);
  EXPECT_EQ(profiles->currentIndex(), 0);
}

// An opened file with U/I but no voltages names the protocol grid's value column
// "U/Iн", and a later full fill of the grid keeps that header.
TEST_F(FileCommandsTest, OpenedValuesNameTheProtocolGridsValueColumn) {
  Survey(24, 0);
  for (MeasurementRow& r : form_->model().Measurements) r[col::UI] = 2.5;
  const fs::path file = SaveProjectAs("v.qkp");
  TForm1 fresh(false, std::make_unique<ScriptedPrompt>(), &services_, std::make_unique<testing::MemoryRecentFiles>());
  fresh.StartUp({});
  fresh.fileCommands().setChooser(&chooser_);
  grid::TExtStringGrid& g = fresh.protocolTab().Grid();
  EXPECT_EQ(g.ColumnHeaders()[10], "Uн мВ");
  chooser_.AnswerFile(file.string(), 1);
  fresh.fileCommands().SpeedButton1Click();
  ASSERT_FALSE(fresh.model().Measurements.empty());
  EXPECT_EQ(g.ColumnHeaders()[10], Message(4));
  fresh.model().Measurements.pop_back();
  fresh.protocolTab().FillProtocolGrid(1);
  EXPECT_EQ(g.RowCount(), static_cast<int>(fresh.model().Measurements.size()) + 1);
  EXPECT_EQ(g.ColumnHeaders()[10], Message(4));
}

// The open dialog and a recent-file open refresh the tabs alike: the cable grid,
// the profile box, the protocol rows and the value column's header.
TEST_F(FileCommandsTest, EveryWayOfOpeningRefreshesTheTabsAlike) {
  Survey(24, 1, 5);
  for (MeasurementRow& r : form_->model().Measurements) r[col::UI] = 2.5;
  const fs::path file = SaveProjectAs("w.qkp");
  const std::size_t rows = form_->model().Measurements.size();
  ASSERT_GT(rows, 0u);
  enum class Way { Dialog, Recent };
  for (Way way : {Way::Dialog, Way::Recent}) {
    const char* name = way == Way::Dialog ? "dialog" : "recent file";
    TForm1 fresh(false, std::make_unique<ScriptedPrompt>(), &services_, std::make_unique<testing::MemoryRecentFiles>());
    fresh.StartUp({});
    fresh.fileCommands().setChooser(&chooser_);
    if (way == Way::Dialog) {
      chooser_.AnswerFile(file.string(), 1);
      fresh.fileCommands().SpeedButton1Click();
    } else {
      fresh.FileMenuOpens1Action(file.string());
    }
    ASSERT_EQ(fresh.model().Measurements.size(), rows) << name;
    auto* cable = fresh.findChild<grid::TExtStringGrid*>("ExtStringGrid3");
    EXPECT_EQ(cable->RowCount(), static_cast<int>(fresh.model().Electrodes.size()) + 1) << name;
    EXPECT_EQ(fresh.findChild<QComboBox*>("ComboBox8")->count(), 1) << name;
    grid::TExtStringGrid& protocol = fresh.protocolTab().Grid();
    EXPECT_EQ(protocol.RowCount(), static_cast<int>(rows) + 1) << name;
    EXPECT_EQ(protocol.ColumnHeaders()[10], Message(4)) << name;
  }
}

TEST_F(FileCommandsTest, ProtocolNameInTheOtherModesIsTheDefaultName) {
  for (int mode : {2, 3}) {
    SetMode(mode);
    Survey(24, 0);
    const fs::path file = SaveProjectAs("m" + std::to_string(mode) + ".qkp");
    W<QLineEdit>("Edit9")->setText("x");
    Open(file, 1);
    EXPECT_EQ(W<QLineEdit>("Edit9")->text().toStdString(),
              DefaultProtocolName(form_->model().Electrodes, mode) + ".txt")
        << "mode " << mode;
    form_->model().Measurements.clear();
  }
}

TEST_F(FileCommandsTest, MeasuredValuesSetTheValueHeaderAndTheParameter) {
  Open(Fixture("survey.qkp"), 1);
  ASSERT_FALSE(form_->model().Measurements.empty()) << ::testing::PrintToString(Messages());
  if (!HasMeasuredValues(form_->model().Measurements)) GTEST_SKIP() << "fixture without U/I";
  bool voltage = false;
  for (const MeasurementRow& r : form_->model().Measurements) voltage = voltage || r[col::U] != MissingValue;
  const std::string header = "header " + Message(voltage ? 5 : 4);
  EXPECT_NE(std::find(hooks_.begin(), hooks_.end(), header), hooks_.end()) << ::testing::PrintToString(hooks_);
  EXPECT_NE(W<QComboBox>("ComboBox9")->currentIndex(), 0);
}

// A reader that fails leaves the caption, the protocol name, the rows, the undo
// history and the grids as they were, whichever way the file was opened.
TEST_F(FileCommandsTest, FailedOpenLeavesTheWindowAsItWas) {
  Survey(24, 0, 5);
  const fs::path good = SaveProjectAs("good.qkp");
  Open(good, 1);
  const QString caption = form_->windowTitle();
  const std::string title = form_->fileControls().applicationTitle;
  const MeasurementTable rows = form_->model().Measurements;
  form_->model().Electrodes[0].elevation = 1;  // an edit the history holds
  ASSERT_TRUE(TakeHistorySnapshot(form_->model()));
  const int history = NewestHistorySlot(form_->model());
  struct Case {
    const char* name;
    const char* bytes;
    int filter;  // 0: from the recent-file menu
  } cases[] = {{"broken.qkp", "not a project\r\n", 1},
               {"empty.q2d", "", 5},
               {"truncated.qkp", nullptr, 1},
               {"recent.qkp", "not a project\r\n", 0},
               {"utf16.q2d", "\xFF\xFE" "c1 c2 p1 p2 res\n", 5},
               {"prose.q2d", "Dear colleague,\nthe data follow next week.\n", 5},
               {"short.dat", "t\n1\n1\n20\n0\n0\n0 1 100\n", 5},
               {"other.csv", "x,m,i\n1,2,3\n", 5}};
  for (const Case& c : cases) {
    const fs::path bad = c.bytes ? dir_.Write(c.name, c.bytes) : Fixture(c.name);
    hooks_.clear();
    const std::size_t shown = Messages().size();
    if (c.filter == 0) {
      prompt_->AnswerChoice(Prompt::Answer::No);  // the unsaved edit is let go
      form_->FileMenuOpens1Action(bad.string());
    } else {
      Open(bad, c.filter);
    }
    EXPECT_GT(Messages().size(), shown) << c.name << ": the failure is shown";
    EXPECT_EQ(form_->windowTitle(), caption) << c.name;
    EXPECT_EQ(form_->fileControls().applicationTitle, title) << c.name;
    EXPECT_EQ(W<QLineEdit>("Edit9")->text(), "good.txt") << c.name;
    EXPECT_TRUE(testing::SameRows(form_->model().Measurements, rows)) << c.name;
    EXPECT_EQ(form_->model().Electrodes[0].elevation, 1) << c.name;
    EXPECT_EQ(NewestHistorySlot(form_->model()), history) << c.name << ": the history is kept";
    EXPECT_TRUE(hooks_.empty()) << c.name << ": the grids are not cut back";
  }
}

// An open cut short after its survey was read, at each step of showing it (the
// tabs' hooks, the IP windows' list, the view), by the memory running out or by
// another failure, with and without an unsaved edit: the survey before comes back
// whole (its rows, its cable, its edit, its history), the window shows it as before,
// the user reads why in the window's language, and no change is reported that was
// not made; the next open goes through. The open that lost its survey half way left
// the cable's table empty, and the close asked about changes never made.
TEST_F(FileCommandsTest, AnOpenCutShortLeavesTheSurveyAsItWas) {
  Survey(24, 0, 5);
  const fs::path before = SaveProjectAs("before.qkp");
  FreshSurvey(30, 1, 8);
  const fs::path other = SaveProjectAs("other.qkp");
  const std::size_t otherRows = form_->model().Measurements.size();
  auto* protocol = W<grid::TExtStringGrid>("ExtStringGrid1");
  auto* status = W<QLabel>("StatusBar1Panel0");
  int turn = 0;
  for (const char* step : {"cut back", "ComboBox8Change", "FillIPWindowList", "RedrawDataView"}) {
    for (const bool edited : {false, true}) {
      const bool memory = turn % 2 == 0;
      const int language = turn++ % 3 == 0 ? kLanguageEnglish : kLanguageRussian;
      SCOPED_TRACE(std::string(step) + (edited ? ", edited" : "") + (memory ? ", memory" : ", failure") +
                   (language == kLanguageEnglish ? ", English" : ", Russian"));
      Open(before, 1);
      ASSERT_NE(form_->windowTitle().indexOf("before.qkp"), -1);
      if (edited) {
        form_->model().Electrodes[0].elevation = 1;  // an edit the history holds
        ASSERT_TRUE(TakeHistorySnapshot(form_->model()));
      }
      const MeasurementTable rows = form_->model().Measurements;
      const elecarray electrodes = form_->model().Electrodes;
      const int history = NewestHistorySlot(form_->model());
      const QString caption = form_->windowTitle();
      const std::string title = form_->fileControls().applicationTitle;
      const QString protocolName = W<QLineEdit>("Edit9")->text();
      const int gridRows = protocol->RowCount();
      const std::string firstRow = protocol->GetCell(1, 1);
      // The status line in the language the window speaks when the open fails.
      const QString statusText = QString::fromStdString(FormatSelectionStatus(form_->model(), language));
      const std::size_t shown = Messages().size();

      testing::MessageLanguageScope scope(language);
      services_.fault = {step, memory};
      if (edited) prompt_->AnswerChoice(Prompt::Answer::No);  // the edit would be let go
      chooser_.AnswerFile(other.string(), 1);
      W<QToolButton>("SpeedButton1")->click();  // the entry point, with its catch
      EXPECT_TRUE(services_.fault.step.empty()) << "the fault was not met";
      ASSERT_EQ(Messages().size(), shown + 1) << ::testing::PrintToString(Messages());
      const std::string why = memory ? (language == kLanguageEnglish ? "there is not enough memory" : "не хватает памяти")
                                     : "a view failed";
      EXPECT_EQ(Messages().back(),
                language == kLanguageEnglish
                    ? "Cannot open file " + other.string() + ": " + why + ". The survey open before is left as it was."
                    : "Не удалось открыть файл " + other.string() + ": " + why +
                          ". Открытые ранее данные остались как были.");
      EXPECT_TRUE(testing::SameRows(form_->model().Measurements, rows));
      EXPECT_TRUE(form_->model().Electrodes == electrodes);
      EXPECT_EQ(NewestHistorySlot(form_->model()), history) << "the history is kept";
      EXPECT_EQ(form_->SurveyChangedSinceSave(), edited);
      EXPECT_EQ(form_->windowTitle(), caption);
      EXPECT_EQ(form_->fileControls().applicationTitle, title);
      EXPECT_EQ(W<QLineEdit>("Edit9")->text(), protocolName);
      EXPECT_EQ(protocol->RowCount(), gridRows);
      EXPECT_EQ(protocol->GetCell(1, 1), firstRow);
      EXPECT_EQ(status->text(), statusText);
    }
  }
  // Without a fault the open goes through.
  Open(other, 1);
  EXPECT_NE(form_->windowTitle().indexOf("other.qkp"), -1);
  EXPECT_EQ(form_->model().Measurements.size(), otherRows);
  EXPECT_FALSE(form_->SurveyChangedSinceSave());
  // "Добавить в проект" cut short alike leaves the survey without the rows added.
  for (const char* step : {"ComboBox8Change", "RedrawDataView"}) {
    SCOPED_TRACE(std::string("add to project, ") + step);
    const std::size_t shown = Messages().size();
    services_.fault = {step, true};
    chooser_.AnswerFile(before.string(), 1);
    prompt_->AnswerInput("500");  // the shift: the added cable lies beyond the open one
    const std::size_t requests = chooser_.requests().size();
    W<QAction>("N55")->trigger();
    EXPECT_EQ(chooser_.requests().size(), requests + 1) << "no file asked";
    EXPECT_TRUE(prompt_->unexpected().empty()) << ::testing::PrintToString(prompt_->unexpected());
    EXPECT_TRUE(services_.fault.step.empty()) << "the fault was not met";
    ASSERT_EQ(Messages().size(), shown + 1) << ::testing::PrintToString(Messages());
    EXPECT_EQ(Messages().back(), "Не удалось открыть файл " + before.string() +
                                     ": не хватает памяти. Открытые ранее данные остались как были.");
    EXPECT_EQ(form_->model().Measurements.size(), otherRows);
    EXPECT_FALSE(form_->SurveyChangedSinceSave());
    EXPECT_NE(form_->windowTitle().indexOf("other.qkp"), -1);
  }
}

// A cable laid out on the survey of the start, which has none, is no change to
// save: a click makes it again. One laid out over another, or after the survey's
// type was chosen, is, and the close asks about it.
TEST_F(FileCommandsTest, ACableLaidOutOnTheEmptySurveyOfTheStartIsNoChange) {
  ASSERT_TRUE(form_->model().Electrodes.empty());
  form_->cableTab()->SpeedButton18Click();
  EXPECT_EQ(form_->model().Electrodes.size(), 24u);
  EXPECT_FALSE(form_->SurveyChangedSinceSave());
  W<QSpinBox>("SpinEdit1")->setValue(30);
  form_->cableTab()->SpeedButton18Click();
  EXPECT_EQ(form_->model().Electrodes.size(), 30u);
  EXPECT_TRUE(form_->SurveyChangedSinceSave());

  Start();
  W<QComboBox>("ComboBox1")->setCurrentIndex(1);
  ASSERT_TRUE(form_->SurveyChangedSinceSave());
  prompt_->AnswerChoice(Prompt::Answer::No);  // not saved first
  form_->cableTab()->SpeedButton18Click();
  EXPECT_EQ(form_->model().Electrodes.size(), 24u);
  EXPECT_TRUE(form_->SurveyChangedSinceSave());
  EXPECT_TRUE(prompt_->unexpected().empty()) << ::testing::PrintToString(prompt_->unexpected());
}

// The switch mode chosen on the empty survey of the start (the VIV-IRO variant's
// first step, its mode "VIV-IRO") is no change to save either, nor the cable laid
// out after it; in the normal program alike. Chosen for a survey with electrodes, it
// is one.
TEST_F(FileCommandsTest, ASwitchModeChosenOnTheEmptySurveyOfTheStartIsNoChange) {
  for (const bool variant : {true, false}) {
    SCOPED_TRACE(variant ? "the VIV-IRO variant" : "the program");
    Start(variant);
    W<QComboBox>("ComboBox21")->setCurrentIndex(kSwitchUniversal);
    form_->ComboBox21Change();
    ASSERT_EQ(form_->switchMode().Mode(), kSwitchUniversal);
    EXPECT_FALSE(form_->SurveyChangedSinceSave());
    form_->cableTab()->SpeedButton18Click();
    EXPECT_EQ(form_->model().Electrodes.size(), 24u);
    EXPECT_FALSE(form_->SurveyChangedSinceSave());
    EXPECT_TRUE(prompt_->asked().empty()) << ::testing::PrintToString(prompt_->Messages());
    // Another mode for the cable laid out: its survey now holds what the mode gives it.
    W<QComboBox>("ComboBox21")->setCurrentIndex(kSwitchZude64);
    form_->ComboBox21Change();
    ASSERT_EQ(form_->switchMode().Mode(), kSwitchZude64);
    EXPECT_TRUE(form_->SurveyChangedSinceSave());
  }
}

// The recent files are a convenience: a list that cannot be kept leaves the open
// complete, the survey shown and saved as the file's.
TEST_F(FileCommandsTest, AnOpenWhoseRecentFilesCannotBeKeptCompletes) {
  Survey(24, 0, 5);
  const fs::path file = SaveProjectAs("field.qkp");
  const std::size_t rows = form_->model().Measurements.size();
  Start(false, std::make_unique<FailingRecentFiles>());
  const std::size_t shown = Messages().size();
  Open(file, 1);
  EXPECT_EQ(Messages().size(), shown) << ::testing::PrintToString(Messages());
  EXPECT_NE(form_->windowTitle().indexOf("field.qkp"), -1);
  EXPECT_EQ(form_->model().Measurements.size(), rows);
  EXPECT_FALSE(form_->SurveyChangedSinceSave());
  EXPECT_EQ(services_.Count("RedrawDataView"), 1);
}

// After a data import the spacing box holds the spacing of the data, which the
// Res2dInv export writes as the unit spacing; the RUD protocol, whose electrode
// numbers come from the box, leaves it alone.
TEST_F(FileCommandsTest, DataImportSetsTheSpacingBox) {
  Open(dir_.Write("quarter.q2d", "c1 c2 p1 p2 res\n0 0.25 0.5 0.75 2\n0.25 0.5 0.75 1 3\n"), 5);
  ASSERT_EQ(form_->model().Measurements.size(), 2u) << ::testing::PrintToString(Messages());
  EXPECT_EQ(W<QLineEdit>("Edit1")->text(), "0.25");
  const fs::path dat = work_ / "quarter.dat";
  chooser_.AnswerFile(dat.string(), 5);
  cmd().SpeedButton2Click();
  const std::string written = Slurp(dat);
  const std::size_t second = written.find('\n') + 1;
  EXPECT_EQ(written.substr(second, written.find('\n', second) - second), "0.250\r") << written;

  W<QLineEdit>("Edit1")->setText("5");
  Open(Fixture("survey_rud.txt"), 3);
  ASSERT_FALSE(form_->model().Measurements.empty()) << ::testing::PrintToString(Messages());
  EXPECT_EQ(W<QLineEdit>("Edit1")->text(), "5");
}

// A comma-separated file in an RUD mode: every switch-mode control shows the
// universal mode, without the question of a mode change.
TEST_F(FileCommandsTest, CsvOpenAppliesTheUniversalModeToEveryControl) {
  Open(Fixture("survey.csv"), 5);
  ASSERT_FALSE(form_->model().Measurements.empty()) << ::testing::PrintToString(Messages());
  const SwitchModeSetup universal = MakeSwitchModeSetup(kSwitchUniversal, false);
  EXPECT_EQ(W<QComboBox>("ComboBox21")->currentIndex(), kSwitchUniversal);
  EXPECT_EQ(form_->switchMode().Mode(), kSwitchUniversal);
  QStringList currents;
  for (const std::string& s : universal.currentItems) currents << QString::fromStdString(s);
  EXPECT_EQ(Items(W<QComboBox>("ComboBox3")), currents);
  EXPECT_EQ(Items(W<QComboBox>("ComboBox4")), currents);
  EXPECT_EQ(W<QComboBox>("ComboBox5")->count(), static_cast<int>(universal.frequencyItems.size()));
  EXPECT_FALSE(W<QWidget>("ComboBox20")->isVisibleTo(form_.get())) << "no serial port in mode 3";
  EXPECT_EQ(form_->windowTitle(), "TarvProtocol - survey.csv");
  for (const auto& a : prompt_->asked()) EXPECT_NE(a.text, Message(msg::SwitchModeChange));
}

// RUD data under filter 2 is a new data set only into an empty table; filter 4
// always builds one.
TEST_F(FileCommandsTest, RudDataFiltersChooseNewSetOrRows) {
  struct Case {
    int filter;
    std::size_t rowsBefore;
    bool newSet;
  } cases[] = {{2, 0, true}, {2, 5, false}, {4, 5, true}};
  for (const Case& c : cases) {
    form_->model() = SurveyModel();
    if (c.rowsBefore > 0) Survey(24, 0, c.rowsBefore);
    form_->MarkSurveySaved();  // nothing unsaved to ask about
    const MeasurementTable before = form_->model().Measurements;
    int shown = 0;
    cmd().form2().onShown = [&](TForm2& w) {
      ++shown;
      w.Button1Click();
    };
    if (!c.newSet) prompt_->AnswerYes();  // the set and the table differ in size: go on
    Open(Fixture("rud_data.txt"), c.filter);
    EXPECT_EQ(shown, 1) << "filter " << c.filter;
    EXPECT_EQ(cmd().form2().windowTitle().toStdString(), Message(20) + "rud_data.txt");
    const MeasurementTable& after = form_->model().Measurements;
    ASSERT_FALSE(after.empty()) << "filter " << c.filter << ::testing::PrintToString(Messages());
    if (c.newSet) {
      EXPECT_FALSE(testing::SameRows(after, before)) << "filter " << c.filter;
      EXPECT_NE(after.size(), before.size()) << "filter " << c.filter;
    } else {
      ASSERT_EQ(after.size(), before.size()) << "filter " << c.filter;
      for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i][col::A], before[i][col::A]) << "the rows stay, filter " << c.filter;
    }
    EXPECT_TRUE(form_->fileControls().locked) << "loading data locks the configuration";
    EXPECT_TRUE(prompt_->AllAnswersUsed()) << "filter " << c.filter;
    EXPECT_TRUE(prompt_->unexpected().empty()) << "filter " << c.filter;
  }
}

TEST_F(FileCommandsTest, Q3dUnderTheGenericFilterIsASurface3dSurvey) {
  const fs::path q3d = work_ / "s.q3d";
  fs::copy_file(Fixture("survey.q2d"), q3d);
  Open(q3d, GenericFilterIndex(0));
  ASSERT_FALSE(form_->model().Measurements.empty()) << ::testing::PrintToString(Messages());
  EXPECT_EQ(W<QComboBox>("ComboBox1")->currentIndex(), 1);
  ASSERT_GE(hooks_.size(), 2u);
  EXPECT_EQ(hooks_[0], "cut back");
  EXPECT_EQ(hooks_[1], "ComboBox1Change");
  EXPECT_EQ(hooks_.back(), "ComboBox8Change");
}

// The real dialog: non-native, with the mode's filters; the chosen file opens.
TEST_F(FileCommandsTest, RealOpenDialogOpensTheChosenFile) {
  Survey(24, 0, 4);
  const fs::path file = SaveProjectAs("real.qkp");
  form_->model().Measurements.clear();
  QtFileChooser real(form_.get());
  cmd().setChooser(&real);
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    seen = true;
    EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(d->nameFilters().size(), 5);
    d->resize(640, 420);
    SaveShot(*d, "open_dialog");
    d->selectNameFilter(d->nameFilters().at(0));
    d->selectFile(QString::fromStdString(file.string()));
    static_cast<QDialog*>(d)->accept();
  });
  prompt_->AnswerChoice(Prompt::Answer::No);  // the emptied table is let go
  cmd().SpeedButton1Click();
  EXPECT_TRUE(seen);
  EXPECT_EQ(form_->windowTitle(), "Brelvane-TARV - real.qkp");
  EXPECT_EQ(form_->model().Measurements.size(), 4u);
  cmd().setChooser(&chooser_);
}

// The mode list is the user's: a file the generic filter reads in its own mode
// leaves it; a reader that needs the universal mode changes it and says so.
TEST_F(FileCommandsTest, GenericFilterChangesTheModeListOnlyWhenTheReaderNeedsIt) {
  struct Case {
    const char* fixture;
    const char* name;
    bool universal;
    std::vector<std::string> notes = {};  // what the reader says of the file
  } cases[] = {{"survey_general.dat", "general.dat", false}, {"survey_wenner.dat", "wenner.dat", false},
               {"survey_tqip.dat", "tqip.dat", false},       {"survey_abem.txt", "abem.txt", false},
               // Window columns without the instrument's timing columns, and a
               // remote electrode at 99999.
               {"survey_syscal.txt", "syscal.txt", true,
                {"Файл syscal.txt: в файле заданы не все времена окон ВП; приняты: Mdly 100 мс, "
                 "TM1..TM3 100 мс\nФайл syscal.txt: положения электродов, по модулю не меньше 99999, "
                 "прочитаны как отсутствующие (удалённые) электроды: 1, первое из них - в строке 5"}},
               {"survey.csv", "s.csv", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    for (int mode : {kSwitchRudMn, kSwitchRudAbmn}) {
      form_->model().Measurements.clear();  // a mode change asks nothing
      SetMode(mode);
      const std::size_t before = Messages().size();
      const fs::path file = work_ / c.name;
      fs::copy_file(Fixture(c.fixture), file, fs::copy_options::overwrite_existing);
      Open(file, GenericFilterIndex(mode));
      ASSERT_FALSE(form_->model().Measurements.empty()) << ::testing::PrintToString(Messages());
      auto* modes = W<QComboBox>("ComboBox21");
      EXPECT_EQ(modes->currentIndex(), c.universal ? kSwitchUniversal : mode);
      const std::vector<std::string> all = Messages();
      const std::vector<std::string> said(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
      if (c.universal) {
        std::vector<std::string> expected = c.notes;
        expected.push_back("Режим коммутации сменён на \"Универсальная\": файлы этого формата читаются в нём");
        EXPECT_EQ(said, expected);
        EXPECT_EQ(modes->currentText(), QStringLiteral("Универсальная"));
      } else {
        EXPECT_TRUE(said.empty()) << said.front();
      }
    }
  }
}

// The open dialog offers the filter chosen last, also when the open changed the
// mode and with it the list of filters.
TEST_F(FileCommandsTest, OpenDialogKeepsTheFilterLastUsed) {
  const fs::path csv = work_ / "s.csv";
  fs::copy_file(Fixture("survey.csv"), csv);
  SetMode(kSwitchRudMn);
  Open(csv, GenericFilterIndex(kSwitchRudMn));
  ASSERT_EQ(W<QComboBox>("ComboBox21")->currentIndex(), kSwitchUniversal);
  chooser_.AnswerCancel();
  cmd().SpeedButton1Click();
  EXPECT_EQ(chooser_.requests().back().Filter, Message(8));
  EXPECT_EQ(chooser_.requests().back().FilterIndex, GenericFilterIndex(kSwitchUniversal));
  // Modes chosen by the user carry it too: the project file stays the project file.
  struct Step {
    int mode, chosen, offered;
  } steps[] = {{kSwitchZude64, 2, 2}, {kSwitchUniversal, 0, 1}, {kSwitchRudAbmn, 3, 1},
               {kSwitchRudMn, 0, 3}, {kSwitchZude64, 0, 1}};
  for (const Step& st : steps) {
    form_->model().Measurements.clear();
    SetMode(st.mode);
    if (st.chosen > 0) {
      Open(work_ / "missing.txt", st.chosen);  // a failed open keeps its filter too
      chooser_.AnswerCancel();
      cmd().SpeedButton1Click();
    } else {
      chooser_.AnswerCancel();
      cmd().SpeedButton1Click();
    }
    EXPECT_EQ(chooser_.requests().back().FilterIndex, st.chosen > 0 ? st.chosen : st.offered) << st.mode;
  }

  // The real dialog shows the filter it is given.
  SetMode(kSwitchRudMn);
  Open(csv, GenericFilterIndex(kSwitchRudMn));
  form_->model().Measurements.clear();
  SetMode(kSwitchRudMn);
  QtFileChooser real(form_.get());
  cmd().setChooser(&real);
  QString shown;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    auto* types = d->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    shown = types->currentText();
    d->reject();
  });
  cmd().SpeedButton1Click();
  cmd().setChooser(&chooser_);
  EXPECT_EQ(shown, QStringLiteral("Tarv,Res2dInv,Omega,Syscal,ABEM"));
}

// ---------------------------------------------------------------- save

TEST_F(FileCommandsTest, SaveOffersTheDefaultNameUnderTheBareCaption) {
  Survey(46, 1);  // 2 remote electrodes
  chooser_.AnswerCancel();
  cmd().SpeedButton2Click();
  const FileDialogRequest& r = chooser_.requests().back();
  EXPECT_EQ(r.Kind, FileDialogKind::Save);
  EXPECT_EQ(r.FileName, "46_2_1");
  EXPECT_EQ(r.Filter, SaveFilterText());
  EXPECT_EQ(ParseFileFilter(r.Filter).size(), 5u);
  // Under a file's caption the dialog keeps the name it had.
  SaveProjectAs("kept.qkp");
  chooser_.AnswerCancel();
  cmd().SpeedButton2Click();
  EXPECT_EQ(chooser_.requests().back().FileName, (work_ / "kept.qkp").string());
  EXPECT_EQ(chooser_.requests().back().InitialDir, work_.string());
  // After an open the dialog starts in the opened file's folder.
  const fs::path other = dir_.path() / "other";
  fs::create_directories(other);
  fs::copy_file(work_ / "kept.qkp", other / "moved.qkp");
  Open(other / "moved.qkp", 1);
  chooser_.AnswerCancel();
  cmd().SpeedButton2Click();
  EXPECT_EQ(chooser_.requests().back().InitialDir, other.string());
}

TEST_F(FileCommandsTest, SaveFiltersCallTheirWriters) {
  Survey(24, 0, 6);
  // Measured, so that the Res2dInv file has rows to hold.
  for (MeasurementRow& r : form_->model().Measurements) r[col::UI] = 2;
  struct Case {
    int filter;
    const char* chosen;
    const char* written;
  } cases[] = {{1, "p", "p.qkp"}, {3, "s", "s.swi"}, {4, "e", "e.txt"}, {5, "r", "r.dat"}};
  for (const Case& c : cases) {
    // The RUD modes number the cable from 0: the ZUDe64 file numbers it 1..n first.
    if (c.filter == 3) prompt_->AnswerYes();
    chooser_.AnswerFile((work_ / c.chosen).string(), c.filter);
    cmd().SpeedButton2Click();
    EXPECT_TRUE(fs::exists(work_ / c.written)) << c.written << ::testing::PrintToString(Messages());
  }
}

// No save of the main window replaces the file the open survey was read from unasked,
// nor offers it as its name: each save, given that file's name (or the name its
// writer turns into it), asks whether to replace it, saying what the file is, and No
// keeps the dialog open and the file as it was. The project's own saves re-save the
// open project without a question, and a data file read is never theirs to write.
TEST_F(FileCommandsTest, NoSaveReplacesTheSurveysFilesUnasked) {
  SurveyModel& m = form_->model();
  MeasuredLine(false);
  chooser_.SetPrompt(prompt_);
  const std::function<void()> mainSave = [this] { cmd().SpeedButton2Click(); };
  const std::function<void()> ip2d = [this] { cmd().TarvIP2d1Click(); };
  const std::function<void()> ip1d = [this] { SaveIP1dOfEveryLength(); };
  const std::function<void()> beforeClose = [this] {
    form_->model().Measurements[0][col::UI] = 3;  // a change to keep
    prompt_->AnswerChoice(Prompt::Answer::Yes);   // save it
    EXPECT_TRUE(form_->AskToKeepChanges());
  };
  struct Case {
    const char* name;
    const char* readFrom;  // the survey's file
    bool project;          // it is the survey's project too
    const char* typed;     // the name chosen
    int filter;
    const std::function<void()>& save;
    bool asks;
  };
  // The question before a close first: no project is saved yet, so it asks for a name.
  const Case cases[] = {
      {"project before a close, after a data file", "field.dat", false, "field.dat", 1, beforeClose, false},
      {"project over the open project", "field.qkp", true, "field.txt", 1, mainSave, false},
      {"Tarv file", "field.q2d", false, "field.txt", 2, mainSave, true},
      {"COM64 protocol", "field.swi", false, "field.txt", 3, mainSave, true},
      {"Brelvane protocol", "field.txt", false, "field.dat", 4, mainSave, true},
      {"Res2dInv file", "field.dat", false, "field.qkp", 5, mainSave, true},
      {"TarvIP2d file", "field.ip2", false, "field.ip2", 1, ip2d, true},
      {"TarvIP2d file over the open project", "field.qkp", true, "field.qkp", 1, ip2d, true},
      {"TarvIP1d file", "field.qlf", false, "field.txt", 1, ip1d, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(dir_.path() / "survey");
    const fs::path file = dir_.Write(std::string("survey/") + c.readFrom, "the survey's data");
    const SurveyFilesSource source([&] { return SurveyFiles{file, c.project ? file : fs::path()}; });
    const std::size_t asked = prompt_->asked().size();
    const fs::path typed = file.parent_path() / c.typed;
    chooser_.AnswerFile(typed.string(), c.filter);
    if (c.asks) {
      prompt_->AnswerNo();
      chooser_.AnswerCancel();
    }
    c.save();
    EXPECT_TRUE(chooser_.AllAnswersUsed());
    EXPECT_EQ(chooser_.unexpected(), 0);
    EXPECT_NE(fs::path(chooser_.requests().back().FileName).filename(), file.filename());
    if (c.asks) {
      ASSERT_EQ(prompt_->asked().size(), asked + 1);
      const ScriptedPrompt::Asked& q = prompt_->asked().back();
      EXPECT_TRUE(q.noByDefault);
      EXPECT_EQ(q.text.find(file.string() + "\n" + (c.project ? "Это файл проекта" : "Это файл, из которого")), 0u)
          << q.text;
      EXPECT_EQ(Slurp(file), "the survey's data");
    } else {
      EXPECT_NE(Slurp(file.parent_path() / "field.qkp"), "the survey's data") << "the project written";
      if (!c.project) EXPECT_EQ(Slurp(file), "the survey's data");
      for (std::size_t i = asked; i < prompt_->asked().size(); ++i)
        EXPECT_EQ(prompt_->asked()[i].kind, ScriptedPrompt::Kind::YesNoCancel) << prompt_->asked()[i].text;
    }
    fs::remove_all(dir_.path() / "survey");
  }
  EXPECT_TRUE(prompt_->unexpected().empty()) << ::testing::PrintToString(prompt_->unexpected());
}

// Every save of the main window asks before it replaces an existing file, saying
// what the file holds, whatever its extension: an instrument's export named as a
// Brelvane protocol, a node file as a Res2dInv file, another survey's project as
// this survey's. No keeps the file byte for byte and writes nothing else; the name
// offered is no such file. Yes is the one question: the file then holds what the
// save writes, and the writer asks nothing more about the file (the inversion text's
// writer offers no append over a file the user agreed to replace). The inversion
// text's writer asks its own question (append or replace) over a text of its kind,
// and the rule none on top of it; over a file of another kind the rule asks first.
TEST_F(FileCommandsTest, EverySaveAsksBeforeItReplacesAFileSayingWhatItHolds) {
  SurveyModel& m = form_->model();
  // Numbered as the switches number them and ticked: the protocols are written without a question.
  MeasuredLine(true);
  chooser_.SetPrompt(prompt_);
  bool yes = false;  // the answer to the rule's question
  const std::function<void()> mainSave = [this] { cmd().SpeedButton2Click(); };
  const std::function<void()> ip2d = [this] { cmd().TarvIP2d1Click(); };
  const std::function<void()> ip1d = [this] { SaveIP1dOfEveryLength(); };
  const std::function<void()> beforeClose = [this, &yes] {
    form_->model().Measurements[0][col::UI] += 1;  // a change to keep, "Да" to save it
    EXPECT_EQ(form_->AskToKeepChanges(), yes);      // No cancels the dialog, and the close
  };
  struct Case {
    const char* name;
    const std::function<void()>& save;
    int filter;
    const char* typed;     // the name chosen
    const char* existing;  // the file of that name written (its own extension)
    const char* fixture;   // what it holds; none: a Tarv file in the columns the rows go in
    const char* holds;     // what the question says it is; "": the rule asks nothing
    FileKind writes;       // what the save writes there
    std::size_t before = 0;  // questions asked before the rule's
  };
  // The close first: no project is saved yet, so it asks for a name.
  const Case cases[] = {
      {"project before a close over another survey's project", beforeClose, 1, "line", "line.qkp", "survey.qkp",
       "проект TarvProtocol", FileKind::Project, 1},
      {"project over another survey's project", mainSave, 1, "line.txt", "line.qkp", "survey.qkp",
       "проект TarvProtocol", FileKind::Project},
      {"Tarv file over an instrument's export", mainSave, 2, "line", "line.q2d", "survey_syscal.txt",
       "экспорт данных прибора Syscal", FileKind::TarvText},
      {"Tarv file over a Tarv file: its writer's own question", mainSave, 2, "line", "line.q2d", nullptr, "",
       FileKind::TarvText},
      {"COM64 protocol over a project", mainSave, 3, "line", "line.swi", "survey.qkp", "проект TarvProtocol",
       FileKind::SwiProtocol},
      {"Brelvane protocol over a Syscal export", mainSave, 4, "line.qkp", "line.txt", "survey_syscal.txt",
       "экспорт данных прибора Syscal", FileKind::RudProtocol},
      {"Brelvane protocol over a Brelvane protocol", mainSave, 4, "line", "line.txt", "survey_rud.txt",
       "протокол коммутатора Brelvane", FileKind::RudProtocol},
      {"Res2dInv file over RUD data", mainSave, 5, "line", "line.dat", "rud_data.txt",
       "данные коммутатора Brelvane (VERIZADAZIZ)", FileKind::Res2dInv},
      {"TarvIP2d file over a Res2dInv file", ip2d, 1, "line.ip2", "line.ip2", "survey_general.dat",
       "файл программы Res2dInv", FileKind::IP2d},
      {"TarvIP1d file over ZIRE-24 data", ip1d, 1, "line.txt", "line.qlf", "zire24.txt", "данные МЭРИ-24",
       FileKind::IP1d},
  };
  int run = 0;
  for (const bool answer : {false, true}) {
    yes = answer;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (yes ? ", Yes" : ", No"));
      // A folder of its own: a project saved before is the survey's, asked about no more.
      const fs::path folder = dir_.path() / ("existing" + std::to_string(++run));
      fs::create_directories(folder);
      const fs::path file = folder / c.existing;
      if (c.fixture != nullptr) {
        fs::copy_file(Fixture(c.fixture), file);
      } else {
        std::ofstream(file, std::ios::binary) << "c1 c2 p1 p2 c1z c2z p1z p2z  res  weight\r\n"
                                                 " 0 5 10 15 0 0 0 0 2 1  \r\n";
      }
      const std::string bytes = Slurp(file);
      const std::size_t asked = prompt_->asked().size();
      chooser_.AnswerFile((folder / c.typed).string(), c.filter);
      if (c.before > 0) prompt_->AnswerChoice(Prompt::Answer::Yes);
      const bool tarv = c.writes == FileKind::TarvText;
      if (!*c.holds) {
        prompt_->AnswerInput("0").AnswerYes();  // the start coordinate, then "append"
      } else if (yes) {
        prompt_->AnswerYes();
        if (tarv) prompt_->AnswerInput("0");
      } else {
        chooser_.AnswerCancel();
        prompt_->AnswerNo();
      }
      c.save();
      EXPECT_TRUE(chooser_.AllAnswersUsed());
      EXPECT_TRUE(prompt_->AllAnswersUsed());
      ASSERT_GT(prompt_->asked().size(), asked + c.before);
      const ScriptedPrompt::Asked& q = prompt_->asked()[asked + c.before];
      if (*c.holds) {
        EXPECT_EQ(q.kind, ScriptedPrompt::Kind::YesNo);
        EXPECT_TRUE(q.noByDefault);
        EXPECT_EQ(q.text.rfind(file.string() + "\nЭтот файл уже есть. Это " + c.holds + ".", 0), 0u) << q.text;
        if (yes) {
          // The rule's question, then the start coordinate of a Tarv file alone.
          ASSERT_EQ(prompt_->asked().size(), asked + c.before + (tarv ? 2 : 1))
              << ::testing::PrintToString(prompt_->asked().back().text);
          if (tarv) EXPECT_EQ(prompt_->asked().back().kind, ScriptedPrompt::Kind::Input);
          EXPECT_NE(Slurp(file), bytes) << "replaced";
          EXPECT_EQ(TellFileContent(file).kind, c.writes) << Slurp(file).substr(0, 200);
        } else {
          EXPECT_EQ(Slurp(file), bytes);
          EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
              << "nothing else written";
        }
      } else {
        EXPECT_EQ(q.kind, ScriptedPrompt::Kind::Input) << q.text;
        ASSERT_EQ(prompt_->asked().size(), asked + 2);
        EXPECT_EQ(prompt_->asked()[asked + 1].text, Message(msg::FileExists));
      }
      // (After a Yes the save offers the file it wrote, which may be of its own kind.)
      if (!yes) EXPECT_NE(fs::path(chooser_.requests().back().FileName).filename(), file.filename()) << "offered";
      fs::remove_all(folder);
    }
  }
  EXPECT_TRUE(prompt_->unexpected().empty()) << ::testing::PrintToString(prompt_->unexpected());
}

// The files every save keeps are the window's: the file opened last, by its whole
// name, and the project it was opened from or saved to.
TEST_F(FileCommandsTest, TheSurveysFilesAreTheFileReadAndItsProject) {
  EXPECT_EQ(CurrentSurveyFiles().readFrom, fs::path());
  const fs::path dat = dir_.Write("line.dat", Slurp(Fixture("survey_general.dat")));
  Open(dat, 5);
  ASSERT_FALSE(form_->model().Measurements.empty()) << ::testing::PrintToString(Messages());
  EXPECT_EQ(CurrentSurveyFiles().readFrom, dat);
  EXPECT_EQ(CurrentSurveyFiles().project, fs::path());
  // The project's save offers the data file's name as a project, never the data file.
  chooser_.AnswerCancel();
  cmd().SpeedButton2Click();
  EXPECT_EQ(chooser_.requests().back().FileName, "line.qkp");
  const fs::path project = SaveProjectAs("line.qkp");
  EXPECT_EQ(CurrentSurveyFiles().readFrom, dat);
  EXPECT_EQ(CurrentSurveyFiles().project, project);
  Open(project, 1);
  EXPECT_EQ(CurrentSurveyFiles().readFrom, project);
  EXPECT_EQ(CurrentSurveyFiles().project, project);
  form_.reset();
  EXPECT_EQ(CurrentSurveyFiles().readFrom, fs::path());
}

// A project named on the command line relative to the folder the program started in
// is kept in the recent files by its whole name; an entry an older run kept by its
// bare name is not looked for in the folder the program runs in now, and one whose
// file is gone is said to be so: the survey shown stays either way.
TEST_F(FileCommandsTest, RecentFilesKeepTheWholeNameAndABareOneIsNotOpened) {
  Survey(24, 0, 5);
  SaveProjectAs("line.qkp");
  const fs::path elsewhere = dir_.path() / "elsewhere";
  fs::create_directories(elsewhere);
  fs::copy_file(Fixture("survey.qkp"), elsewhere / "line.qkp");
  const fs::path started = fs::current_path();
  fs::current_path(work_);
  Start();
  form_->StartUp({"line.qkp"});
  form_->Timer1Timer();
  fs::current_path(elsewhere);
  ASSERT_EQ(form_->model().Measurements.size(), 5u) << ::testing::PrintToString(Messages());
  EXPECT_EQ(RecentEntries(form_->recentFiles()), std::vector<std::string>{(work_ / "line.qkp").string()});
  EXPECT_EQ(CurrentSurveyFiles().readFrom, work_ / "line.qkp");
  const std::string caption = form_->windowTitle().toStdString();
  for (const bool english : {false, true}) {
    testing::MessageLanguageScope language(english ? kLanguageEnglish : kLanguageRussian);
    const std::size_t shown = Messages().size();
    form_->FileMenuOpens1Action("line.qkp");
    ASSERT_EQ(Messages().size(), shown + 1);
    EXPECT_EQ(Messages().back(),
              english ? "The file \"line.qkp\" was kept in the recent files without its folder, so where it lies is "
                        "not known; it is taken off the list. Open it with File → Open."
                      : "Файл «line.qkp» записан в список последних файлов без папки, и где он лежит, неизвестно; "
                        "он убран из списка. Откройте его командой «Файл» → «Открыть».");
    EXPECT_EQ(form_->model().Measurements.size(), 5u);
    EXPECT_EQ(form_->windowTitle().toStdString(), caption);
  }
  // The bare entry chosen in the menu is taken off the list, and off the menu.
  form_->recentFiles().SetValues({{"FileOpen2", "line.qkp"}});
  form_->RebuildRecentMenu();
  auto* bare = form_->findChild<QAction*>("FileOpen2");
  ASSERT_NE(bare, nullptr);
  ASSERT_EQ(bare->text().toStdString(), "line.qkp");
  bare->trigger();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Messages().back().rfind("Файл «line.qkp» записан в список последних файлов без папки", 0), 0u)
      << Messages().back();
  EXPECT_EQ(RecentEntries(form_->recentFiles()), std::vector<std::string>{(work_ / "line.qkp").string()});
  std::vector<std::string> items;
  for (QAction* a : form_->findChildren<QAction*>(QRegularExpression("^FileOpen\\d$"))) {
    items.push_back(a->text().toStdString());
  }
  EXPECT_EQ(items, std::vector<std::string>{(work_ / "line.qkp").string()});

  fs::remove(work_ / "line.qkp");
  const std::size_t shown = Messages().size();
  form_->FileMenuOpens1Action((work_ / "line.qkp").string());
  EXPECT_EQ(Messages().size(), shown + 1);
  EXPECT_NE(Messages().back().find("line.qkp"), std::string::npos) << Messages().back();
  EXPECT_EQ(form_->model().Measurements.size(), 5u);
  EXPECT_EQ(RecentEntries(form_->recentFiles()), std::vector<std::string>{(work_ / "line.qkp").string()})
      << "a whole path stays listed when its file is gone";
  fs::current_path(started);
}

// Every writer of the save dialog refuses a file the user made read-only, and it
// stays as it was (also for root, who passes the system's own checks), after the
// question whether to replace it was answered Yes.
TEST_F(FileCommandsTest, SavingOverAReadOnlyFileIsRefusedAndTheFileKept) {
  Survey(24, 0, 6);
  chooser_.SetPrompt(prompt_);
  for (MeasurementRow& r : form_->model().Measurements) r[col::UI] = 2;  // rows for the Res2dInv file
  struct Case {
    int filter;
    const char* name;
  } cases[] = {{1, "p.qkp"}, {3, "s.swi"}, {4, "e.txt"}, {5, "r.dat"}};
  for (const Case& c : cases) {
    const fs::path file = work_ / c.name;
    ASSERT_TRUE(WriteFileAtomic(file, "the user's own").ok());
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const std::size_t before = Messages().size();
    prompt_->AnswerYes();                     // replace the file
    if (c.filter == 3) prompt_->AnswerYes();  // number the cable 1..n for the switch
    chooser_.AnswerFile(file.string(), c.filter);
    cmd().SpeedButton2Click();
    ASSERT_EQ(Messages().size(), before + 1) << c.name;
    EXPECT_EQ(Messages().back().rfind("Не удалось записать файл " + std::string(c.name) + ": ", 0), 0u)
        << Messages().back();
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u) << c.name;
    EXPECT_EQ(Slurp(file), "the user's own") << c.name;
    EXPECT_EQ(std::distance(fs::directory_iterator(work_), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(&c - cases + 1))
        << "a temporary file left beside " << c.name;
  }
  EXPECT_EQ(form_->windowTitle(), "Brelvane-TARV") << "a refused save names no file";
}

// ---------------------------------------------------------------- inversion program

TEST_F(FileCommandsTest, OpenInProgramOpensTheFileWritten) {
  std::vector<fs::path> opened;
  bool found = true;
  cmd().setDocumentOpener([&](const fs::path& p) {
    opened.push_back(p);
    return found;
  });
  cmd().SpeedButton9Click();
  EXPECT_TRUE(opened.empty()) << "no rows: nothing happens";
  EXPECT_TRUE(prompt_->asked().empty());

  Survey(24, 0, 6);
  struct Case {
    int surveyType;
    const char* name;
  } cases[] = {{0, "out.q2d"}, {1, "out.q3d"}, {2, "out.cht"}};
  for (const Case& c : cases) {
    W<QComboBox>("ComboBox1")->setCurrentIndex(c.surveyType);
    prompt_->AnswerInput("0");
    if (fs::exists(program_ / c.name)) prompt_->AnswerNo();
    cmd().SpeedButton9Click();
    ASSERT_FALSE(opened.empty()) << ::testing::PrintToString(Messages());
    EXPECT_EQ(opened.back(), program_ / c.name);
    EXPECT_TRUE(fs::exists(program_ / c.name));
  }
  found = false;
  W<QComboBox>("ComboBox1")->setCurrentIndex(0);
  prompt_->AnswerInput("0").AnswerNo();
  cmd().SpeedButton9Click();
  EXPECT_EQ(Messages().back(), "File not found - TarvRes2D.exe");
}

// ---------------------------------------------------------------- 1-D IP export

TEST(IP1dPageChoice, FollowsTheEnabledArrayChecks) {
  struct Case {
    ArrayChecksEnabled checks;
    IP1dPage page;
  } cases[] = {
      {{}, IP1dPage::Symmetric},
      {{false, true, true, false, false, false}, IP1dPage::PoleDipole},
      {{false, false, false, true, true, false}, IP1dPage::DipoleDipole},
      {{false, false, false, false, false, true}, IP1dPage::PolePole},
  };
  for (const Case& c : cases) EXPECT_EQ(IP1dPageFromChecks(c.checks), c.page);
}

TEST_F(FileCommandsTest, IP1dWindowOpensOnPoleDipoleAndExportsTheFile) {
  SurveyModel& m = form_->model();
  m.Electrodes = testing::Line(12, 5);
  m.Profiles = {testing::ProfileFrom(m.Electrodes, 0)};
  for (int k = 0; k < 3; ++k) m.Profiles[0].electrodes.push_back(k);
  m.Profiles[0].electrodes.clear();
  for (int k = 0; k < 12; ++k) m.Profiles[0].electrodes.push_back(k);
  // Pole-dipole and dipole-dipole rows with AB lengths 5 and 10.
  for (auto q : {testing::Quad(-1, 0, 1, 2), testing::Quad(-1, 0, 2, 3), testing::Quad(0, 1, 3, 4),
                 testing::Quad(0, 2, 4, 5), testing::Quad(1, 2, 5, 6)}) {
    q[col::Rho] = 100;
    m.Measurements.push_back(q);
  }
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* f = qobject_cast<TForm5*>(QApplication::activeModalWidget());
    ASSERT_NE(f, nullptr);
    seen = true;
    EXPECT_EQ(f->pages()->currentIndex(), 1);
    EXPECT_EQ(f->pages()->tabText(1), "Поль-диполь");
    SaveShot(*f, "ip1d_export_window_pole_dipole");
    f->pages()->setCurrentIndex(2);  // TabSheet3Show
    auto* lengths = f->findChild<QComboBox*>("ComboBox2");
    EXPECT_EQ(Items(lengths), (QStringList{"5", "10", MessageLanguage() == kLanguageEnglish ? "ALL" : "Все"}));
    EXPECT_EQ(lengths->currentIndex(), 2);
    auto* point = f->findChild<QComboBox*>("ComboBox1");
    auto* divide = f->findChild<QCheckBox*>("CheckBox4");
    point->setCurrentIndex(0);
    divide->setChecked(true);
    lengths->setCurrentIndex(0);
    f->ComboBox2Change();
    EXPECT_EQ(point->currentIndex(), 0) << "a length changes nothing else";
    lengths->setCurrentIndex(2);
    f->ComboBox2Change();
    EXPECT_EQ(point->currentText(), "Центр AB/MN");
    EXPECT_FALSE(divide->isChecked());
    SaveShot(*f, "ip1d_export_window_dipole_dipole");
    chooser_.AnswerFile((work_ / "ip.txt").string());
    QTest::mouseClick(f->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
    f->accept();
  });
  cmd().N1d1Click();
  EXPECT_TRUE(seen);
  ASSERT_FALSE(chooser_.requests().empty());
  EXPECT_EQ(chooser_.requests().back().Filter, "Файл программы TarvIP1d|*.qlf");
  EXPECT_TRUE(fs::exists(work_ / "ip.qlf")) << ::testing::PrintToString(Messages());
  EXPECT_EQ(Slurp(work_ / "ip.qlf").substr(0, 5), "0 5 \r");
  EXPECT_EQ(cmd().form5().SaveFileName(), (work_ / "ip.qlf").string());
}

// A page with nothing to write says why before any file is asked for: no row of
// its array, or none with a measured apparent resistivity.
TEST_F(FileCommandsTest, IP1dWindowSaysWhyItWritesNoFile) {
  SurveyModel& m = form_->model();
  m.Electrodes = testing::Line(12, 5);
  m.Profiles = {testing::ProfileFrom(m.Electrodes, 0)};
  for (int k = 0; k < 12; ++k) m.Profiles[0].electrodes.push_back(k);
  m.Measurements = {testing::Quad(-1, 0, 1, 2), testing::Quad(-1, 0, 2, 3)};  // planned
  const std::size_t asked = chooser_.requests().size();
  QTimer::singleShot(0, [&] {
    auto* f = qobject_cast<TForm5*>(QApplication::activeModalWidget());
    ASSERT_NE(f, nullptr);
    for (int page : {1, 3}) {
      f->pages()->setCurrentIndex(page);
      QTest::mouseClick(f->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
    }
    f->accept();
  });
  cmd().N1d1Click();
  EXPECT_EQ(chooser_.requests().size(), asked) << "no file is asked for";
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Ни в одной строке установки «Поль-диполь» нет измеренного значения ρк: файл "
                            "TarvIP1d не записывается.",
                            "Нет строк установки «Поль-поль»: файл TarvIP1d не записывается."}));
}

TEST_F(FileCommandsTest, MenuItemsCarryTheirTranslation) {
  form_->translator().SetActiveLanguage(2);
  EXPECT_EQ(W<QAction>("N1d1")->text(), "Export to TarvIP1d");
  EXPECT_EQ(W<QAction>("Tarv1")->text(), "Open in TarvRes");
  form_->translator().SetActiveLanguage(1);
  EXPECT_EQ(W<QAction>("N1d1")->text(), "Экспорт в TarvIP1d");
}

TEST_F(FileCommandsTest, IP1dWindowCarriesItsTranslation) {
  TForm5& f = cmd().form5();
  EXPECT_EQ(f.translator().NumOfLanguages(), 2);
  f.translator().SetActiveLanguage(2);
  EXPECT_EQ(f.windowTitle(), "Export to TarvIP1d");
  EXPECT_EQ(f.findChild<QPushButton*>("BitBtn1")->text(), "Save");
  EXPECT_EQ(f.pages()->tabText(2), "Dipole-dipole");
  f.translator().SetActiveLanguage(1);
  EXPECT_EQ(f.windowTitle(), "Экспорт в TarvIP1d");
}

// ---------------------------------------------------------------- measurement-set window

TEST_F(FileCommandsTest, SetWindowCurrentListFollowsTheModeInUse) {
  TForm2& f = cmd().form2();
  auto* check = f.findChild<QCheckBox*>("CheckBox2");
  auto* currents = f.findChild<QComboBox*>("ComboBox3");
  EXPECT_TRUE(check->isChecked());
  EXPECT_TRUE(currents->isEnabled());
  for (bool on : {false, true}) {
    check->click();
    EXPECT_EQ(check->isChecked(), on);
    EXPECT_EQ(currents->isEnabled(), on);
  }
  // Mode 2 after start-up: the next showing lists the ZUDe64 currents.
  SetMode(2);
  const SwitchModeSetup zude = MakeSwitchModeSetup(2, false);
  QStringList expected;
  for (const std::string& s : zude.currentItems) expected << QString::fromStdString(s);
  f.onShown = [&](TForm2& w) {
    EXPECT_EQ(Items(w.findChild<QComboBox*>("ComboBox3")), expected);
    EXPECT_EQ(w.findChild<QComboBox*>("ComboBox3")->currentIndex(), zude.tables.DefaultCurrentIndex);
    SaveShot(w, "measurement_set_form");
    w.Button1Click();
  };
  MeasurementSetWindow& state = f.state();
  state.ListBox1 = {"Set 1", "Set 2"};
  state.ListBox1Index = 0;
  f.ShowModal(state);
  EXPECT_EQ(state.ComboBox3, zude.currentItems);
  EXPECT_EQ(state.ComboBox3Index, zude.tables.DefaultCurrentIndex);
}

// The window's close box and Escape are a cancel: ShowModal says so and leaves the
// choice as the import put it; the open that showed it imports nothing and says
// nothing. "Ok" takes the choice.
TEST_F(FileCommandsTest, SetWindowClosedOtherwiseThanWithOkImportsNothing) {
  struct Case {
    const char* what;
    std::function<void(TForm2&)> close;
    bool ok;
  };
  const Case cases[] = {
      {"close box", [](TForm2& w) { w.close(); }, false},
      {"Escape", [](TForm2& w) { QTest::keyClick(&w, Qt::Key_Escape); }, false},
      {"Ok", [](TForm2& w) { QTest::mouseClick(w.findChild<QPushButton*>("Button1"), Qt::LeftButton); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TForm2& f = cmd().form2();
    f.onShown = [&](TForm2& w) {
      w.findChild<QListWidget*>("ListBox1")->setCurrentRow(1);
      c.close(w);
    };
    MeasurementSetWindow state = f.state();
    state.ListBox1 = {"Set 1", "Set 2"};
    state.ListBox1Index = 0;
    EXPECT_EQ(f.ShowModal(state), c.ok);
    EXPECT_EQ(state.ListBox1Index, c.ok ? 1 : 0);
  }
  // A project's rows and the RUD data file's window closed by its close box.
  form_->model() = SurveyModel();
  Survey(24, 0, 5);
  form_->MarkSurveySaved();
  const MeasurementTable before = form_->model().Measurements;
  const QString caption = form_->windowTitle();
  int shown = 0;
  cmd().form2().onShown = [&](TForm2& w) {
    ++shown;
    w.close();
  };
  Open(Fixture("rud_data.txt"), 2);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(testing::SameRows(form_->model().Measurements, before));
  EXPECT_EQ(form_->windowTitle(), caption);
  EXPECT_TRUE(prompt_->asked().empty()) << ::testing::PrintToString(Messages());
  EXPECT_FALSE(form_->SurveyChangedSinceSave());
}

TEST_F(FileCommandsTest, SetWindowInEnglish) {
  testing::MessageLanguageScope english(kLanguageEnglish);
  TForm2 f([] { return MakeSwitchModeSetup(0, false); });
  EXPECT_EQ(f.windowTitle(), "Data set");
  EXPECT_EQ(f.findChild<QLabel*>("Label1")->text(), "Set current, mA");
}

// ---------------------------------------------------------------- switch link

class SwitchLinkTest : public FileCommandsTest {
 protected:
  void Link(RudEmulator& emulator, EraLinkOptions options = {}) {
    cmd().setSerialOpener(emulator.Opener());
    cmd().setLinkOptions(options);
    W<QComboBox>("ComboBox20")->setCurrentIndex(0);  // port 1
  }
};

TEST_F(SwitchLinkTest, UploadSendsTheProtocolUnderItsName) {
  Survey(46, 1, 3);
  W<QLineEdit>("Edit9")->setText("46_2_1.txt");
  RudEmulator emulator({});
  Link(emulator);
  int shown = 0;
  cmd().linkRunner().onProgressShown = [&](QProgressDialog& d) {
    if (shown++ == 0) SaveShot(d, "upload_progress");
  };
  EXPECT_FALSE(form_->fileControls().locked);
  cmd().SpeedButton8Click();
  ASSERT_TRUE(emulator.WaitForEnds(1));
  const auto uploads = emulator.Uploads();
  ASSERT_EQ(uploads.size(), 1u) << ::testing::PrintToString(Messages());
  EXPECT_EQ(uploads[0].lengthWord, 0x000Au);
  EXPECT_EQ(uploads[0].name, "46_2_1.t");
  EXPECT_EQ(uploads[0].rowBytes.size(), 3u);
  EXPECT_TRUE(form_->fileControls().locked);
  EXPECT_TRUE(W<QAction>("N23")->isChecked());
  EXPECT_TRUE(fs::exists(program_ / "46_2_1.txt"));
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  EXPECT_GT(shown, 0);
}

TEST_F(SwitchLinkTest, BlankProtocolNameUploadsUnderTheDefaultName) {
  Survey(46, 1, 3);
  W<QLineEdit>("Edit9")->setText("  ");
  RudEmulator emulator({});
  Link(emulator);
  cmd().SpeedButton8Click();
  ASSERT_TRUE(emulator.WaitForEnds(1));
  ASSERT_EQ(emulator.Uploads().size(), 1u) << ::testing::PrintToString(Messages());
  EXPECT_EQ(emulator.Uploads()[0].name, "46_2_1.t");
  EXPECT_EQ(W<QLineEdit>("Edit9")->text(), "46_2_1.txt");
  EXPECT_TRUE(fs::exists(program_ / "46_2_1.txt"));
  EXPECT_FALSE(fs::exists(program_ / ".txt"));
  EXPECT_FALSE(fs::exists(program_ / ".txt.txt"));
}

TEST_F(SwitchLinkTest, UploadFailuresAreShown) {
  Survey(24, 0, 3);
  W<QLineEdit>("Edit9")->setText("p.txt");
  cmd().setSerialOpener([](int) { return std::unique_ptr<SerialLink>(); });
  cmd().SpeedButton8Click();
  EXPECT_EQ(Messages().back(), "Неправильные параметры COM-порта");

  // A silent switch: "Ошибка чтения" after the time-out, the window painting meanwhile.
  RudEmulatorConfig silent;
  silent.fault = RudFault::Silent;
  RudEmulator emulator(silent);
  Link(emulator, {std::chrono::milliseconds(400), std::chrono::milliseconds(400)});
  int probes = 0;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] { ++probes; });
  probe.start(10);
  cmd().SpeedButton8Click();
  probe.stop();
  EXPECT_EQ(Messages().back(), "Ошибка чтения: коммутатор не отвечает.");
  EXPECT_GT(probes, 5) << "the event loop ran during the exchange";
  for (bool ui : prompt_->onUiThread) EXPECT_TRUE(ui);
}

std::vector<std::vector<std::uint8_t>> Records(int n) {
  std::vector<std::vector<std::uint8_t>> out;
  for (int i = 0; i < n; ++i) {
    StandardRecord r;
    r.file = 1, r.line = 1, r.station = i + 1;
    r.mantissa = 1000 + i, r.exponent = 1;
    r.A = 0, r.B = 1, r.M = 2 + i % 20, r.N = 3 + i % 20;
    r.currentCode = 6, r.frequencyCode = 3;
    r.methodCode = 12;  // method 3: the import takes methods 3 and 4
    out.push_back(Encode(r));
  }
  return out;
}

TEST_F(SwitchLinkTest, DownloadWritesTheFileThenImportsIt) {
  RudEmulatorConfig config;
  config.records = Records(0x105);
  RudEmulator emulator(config);
  Link(emulator);
  bool setShown = false;
  cmd().form2().onShown = [&](TForm2& w) {
    setShown = true;
    w.Button1Click();
  };
  prompt_->AnswerYes().AnswerYes();  // questions the import may ask
  cmd().SpeedButton25Click();
  const auto requests = emulator.CountRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0], (std::array<std::uint8_t, 2>{0x81, 0x05}));
  const fs::path file = program_ / "10_12_2026_14_05_33.txt";
  EXPECT_TRUE(fs::exists(file));
  const auto messages = Messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Успешно выгружено 261 измерение"), messages.end())
      << ::testing::PrintToString(messages);
  EXPECT_TRUE(setShown) << "the import shows the measurement-set window";
  EXPECT_FALSE(form_->model().Measurements.empty()) << ::testing::PrintToString(messages);
  for (bool ui : prompt_->onUiThread) EXPECT_TRUE(ui);
}

// A survey read whole from one file and not changed since is no change: the close
// and the next open ask nothing, whichever reader read it (the switch modes' data
// and protocol files, the generic filter's formats). Data that complete the open
// project's rows exist nowhere on disk as the survey holds them (RUD data into its
// protocol, ZIRE-24 data, the second data set, "add to project", the download): the
// close asks whether to save them ("Отмена" keeps the window), and so does the next
// open; the survey is still the open project's, so that the open's "Да" writes the
// project over its own file, without a dialog or another question.
TEST_F(SwitchLinkTest, AFileReadWholeIsNoChangeAndAnImportIntoTheProjectIsOne) {
  // A file of the RUD data format with a record for each row of the survey open.
  auto rudData = [this] {
    std::string text = "ERA-VER-2.10 rud\r\n\r\n10.12.2026 14:05:33\r\nFile Line Station\r\n \r\n";
    const SurveyModel& m = form_->model();
    int station = 0;
    for (const MeasurementRow& r : m.Measurements) {
      ++station;
      text += "1 1 " + std::to_string(station) + " " + std::to_string(10 + station) + " 20.0 Method 3 4.88";
      for (int c : {col::A, col::B, col::M, col::N}) {
        const int e = r.Int(c);
        text += " " + std::to_string(e < 0 ? 255 : static_cast<int>(m.Electrodes[static_cast<std::size_t>(e)].label));
      }
      text += "\r\n";
    }
    return dir_.Write("rud.txt", text);
  };
  auto choose = [this](const fs::path& file) { chooser_.AnswerFile(file.string(), 1); };
  struct Case {
    const char* what;
    int mode;
    std::function<void()> import;
    bool into;  // completes the open project's rows
  };
  const int generic = GenericFilterIndex(kSwitchRudMn);
  const std::vector<Case> cases = {
      {"RUD data into the rows", kSwitchRudMn, [&] { Open(rudData(), 2); }, true},
      {"RUD protocol with data", kSwitchRudMn, [&] { Open(Fixture("rud_data.txt"), 4); }, false},
      {"RUD protocol", kSwitchRudMn, [&] { Open(Fixture("survey_rud.txt"), 3); }, false},
      {"ZIRE-24 data", kSwitchZude64, [&] {
         prompt_->AnswerYes();  // 4 records for more rows: go on
         Open(Fixture("zire24.txt"), 3);
       }, true},
      {"ZUDe64 protocol", kSwitchZude64, [&] { Open(Fixture("survey.swi"), 2); }, false},
      {"Res2dInv", kSwitchRudMn, [&] { Open(Fixture("survey_general.dat"), generic); }, false},
      {"inversion text", kSwitchRudMn, [&] { Open(Fixture("survey.q2d"), generic); }, false},
      {"Syscal", kSwitchRudMn, [&] { Open(Fixture("survey_syscal.txt"), generic); }, false},
      {"ABEM", kSwitchRudMn, [&] { Open(Fixture("survey_abem.txt"), generic); }, false},
      {"comma-separated", kSwitchRudMn, [&] { Open(Fixture("survey.csv"), generic); }, false},
      {"second data set", kSwitchRudMn, [&] {
         choose(work_ / "measured.qkp");
         form_->findChild<QAction*>("N53")->trigger();
       }, true},
      {"add to project", kSwitchRudMn, [&] {
         choose(work_ / "measured.qkp");
         prompt_->AnswerInput("100");  // the shift
         form_->findChild<QAction*>("N55")->trigger();
       }, true},
      {"download into the rows", kSwitchRudMn, [&] {
         RudEmulatorConfig config;
         const SurveyModel& m = form_->model();
         for (const MeasurementRow& r : m.Measurements) {
           StandardRecord rec;
           rec.file = 1, rec.line = 1, rec.station = static_cast<int>(config.records.size()) + 1;
           const auto label = [&](int c) {
             const int e = r.Int(c);
             return e < 0 ? 255 : static_cast<int>(m.Electrodes[static_cast<std::size_t>(e)].label);
           };
           rec.A = label(col::A), rec.B = label(col::B), rec.M = label(col::M), rec.N = label(col::N);
           rec.mantissa = 500, rec.exponent = 1, rec.methodCode = 12, rec.currentCode = 6, rec.frequencyCode = 3;
           config.records.push_back(Encode(rec));
         }
         RudEmulator emulator(config);
         Link(emulator);
         cmd().SpeedButton25Click();
         ASSERT_TRUE(emulator.WaitForEnds(1)) << ::testing::PrintToString(Messages());
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    SetMode(c.mode);
    Survey(24, 0, 6);
    // The same survey measured, for the second set and the addition.
    for (MeasurementRow& r : form_->model().Measurements) r[col::UI] = 2 + r[col::M];
    SaveProjectAs("measured.qkp");
    for (MeasurementRow& r : form_->model().Measurements) r[col::UI] = MissingValue;
    const fs::path project = SaveProjectAs("line.qkp");
    const fs::path other = SaveProjectAs("other.qkp");
    Open(project, 1);
    ASSERT_EQ(form_->windowTitle().toStdString().find("line.qkp") != std::string::npos, true)
        << form_->windowTitle().toStdString();
    EXPECT_FALSE(form_->SurveyChangedSinceSave()) << "a project opened as it is";
    const MeasurementTable before = form_->model().Measurements;
    const std::string written = Slurp(project);
    cmd().form2().onShown = [](TForm2& w) { w.Button1Click(); };
    c.import();
    cmd().form2().onShown = nullptr;
    EXPECT_FALSE(testing::SameRows(form_->model().Measurements, before))
        << "the import changed nothing: " << ::testing::PrintToString(Messages());
    const std::size_t asked = prompt_->asked().size();
    const std::size_t dialogs = chooser_.requests().size();
    EXPECT_EQ(form_->SurveyChangedSinceSave(), c.into);
    if (c.into) {
      prompt_->AnswerChoice(Prompt::Answer::Cancel);
      EXPECT_FALSE(form_->close()) << "the close asks, Cancel keeps the window";
      prompt_->AnswerChoice(Prompt::Answer::Yes);
    }
    chooser_.AnswerFile(other.string(), 1);
    cmd().SpeedButton1Click();
    std::vector<ScriptedPrompt::Kind> kinds;
    for (std::size_t k = asked; k < prompt_->asked().size(); ++k) kinds.push_back(prompt_->asked()[k].kind);
    EXPECT_EQ(kinds, std::vector<ScriptedPrompt::Kind>(c.into ? 2 : 0, ScriptedPrompt::Kind::YesNoCancel))
        << ::testing::PrintToString(Messages());
    EXPECT_EQ(chooser_.requests().size(), dialogs + 1) << "the open's dialog alone";
    EXPECT_NE(form_->windowTitle().toStdString().find("other.qkp"), std::string::npos);
    EXPECT_FALSE(form_->SurveyChangedSinceSave()) << "the other project as opened";
    // "Да" kept the import in the project it was made into.
    EXPECT_EQ(Slurp(project) != written, c.into) << "line.qkp written over";
    EXPECT_TRUE(prompt_->unexpected().empty()) << ::testing::PrintToString(prompt_->unexpected());
  }
}

// One byte too many on the line shifts every record after it: nothing is written
// or imported; the switch, told the download ended, keeps its records for the next.
TEST_F(SwitchLinkTest, ALineThatGainsAByteDownloadsAndImportsNothing) {
  RudEmulatorConfig config;
  config.records = Records(50);
  config.fault = RudFault::ExtraByte;
  config.faultAfter = 16 * 20 + 5;
  RudEmulator emulator(config);
  Link(emulator, {std::chrono::milliseconds(20000), std::chrono::milliseconds(3000)});
  bool setShown = false;
  cmd().form2().onShown = [&](TForm2& w) {
    setShown = true;
    w.Button1Click();
  };
  cmd().SpeedButton25Click();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("Ошибка чтения: запись ", 0), 0u) << Messages()[0];
  EXPECT_NE(Messages()[0].find("Измерения остались в коммутаторе: загрузите их снова."), std::string::npos);
  EXPECT_TRUE(fs::is_empty(program_)) << "a data file of shifted records";
  EXPECT_FALSE(setShown);
  EXPECT_TRUE(form_->model().Measurements.empty());
  EXPECT_TRUE(emulator.WaitForEnds(1));
}

TEST_F(SwitchLinkTest, AProtocolWithEveryRowMeasuredIsNotUploaded) {
  Survey(24, 0, 3);
  for (MeasurementRow& r : form_->model().Measurements) r[col::Selected] = 0;
  W<QLineEdit>("Edit9")->setText("p.txt");
  RudEmulator emulator({});
  Link(emulator);
  cmd().SpeedButton8Click();
  EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kEraNothingToUpload[kLanguageRussian])});
  EXPECT_EQ(emulator.Handshakes(), 0);
  EXPECT_TRUE(emulator.Uploads().empty());
}

TEST_F(SwitchLinkTest, HarmonicNumberIsAskedOnTheWindowsThread) {
  RudEmulatorConfig config;
  config.id = "ERA-VER-M2 harm.";
  config.records = {};
  RudEmulator emulator(config);
  Link(emulator);
  prompt_->AnswerInput("2");
  cmd().form2().onShown = [](TForm2& w) { w.Button1Click(); };
  cmd().SpeedButton25Click();
  ASSERT_FALSE(prompt_->asked().empty());
  EXPECT_EQ(prompt_->asked()[0].text.rfind("Введите номер гармоники 1 - 4:", 0), 0u);
  ASSERT_FALSE(prompt_->onUiThread.empty());
  for (bool ui : prompt_->onUiThread) EXPECT_TRUE(ui);
}

TEST_F(SwitchLinkTest, CancelMidwayWritesAndImportsNothing) {
  RudEmulatorConfig config;
  config.records = Records(2000);
  config.fault = RudFault::Silent;
  config.faultAfter = 16 * 50;
  RudEmulator emulator(config);
  Link(emulator, {std::chrono::milliseconds(20000), std::chrono::milliseconds(3000)});
  bool cancelled = false;
  cmd().linkRunner().onProgressShown = [&](QProgressDialog& d) {
    if (!cancelled && d.value() > 0) {
      SaveShot(d, "download_progress");
      cancelled = true;
      QTest::mouseClick(d.findChild<QPushButton*>(), Qt::LeftButton);
    }
  };
  cmd().SpeedButton25Click();
  EXPECT_TRUE(cancelled);
  for (const auto& e : fs::directory_iterator(program_))
    EXPECT_NE(e.path().extension(), ".txt") << e.path();
  EXPECT_TRUE(form_->model().Measurements.empty());
  EXPECT_FALSE(cmd().form2().isVisible());
  for (const auto& m : Messages()) EXPECT_EQ(m.find("Успешно"), std::string::npos);
}

// The whole road: lay out a cable, generate, save, reopen, upload, download,
// pick the set, export the 1-D IP file.
TEST_F(SwitchLinkTest, LayOutGenerateSaveReopenUploadDownloadAndExport) {
  Survey(24, 0);
  const MeasurementTable generated = form_->model().Measurements;
  const fs::path project = SaveProjectAs("line1.qkp");
  form_->model().Measurements.clear();
  hooks_.clear();
  Open(project, 1);
  EXPECT_EQ(form_->windowTitle(), "Brelvane-TARV - line1.qkp");
  EXPECT_EQ(W<QLineEdit>("Edit9")->text(), "line1.txt");
  ASSERT_EQ(form_->model().Measurements.size(), generated.size());
  for (std::size_t i = 0; i < generated.size(); ++i) {
    for (int c : {col::A, col::B, col::M, col::N})
      EXPECT_EQ(form_->model().Measurements[i][c], generated[i][c]) << "row " << i;
  }
  EXPECT_EQ(hooks_, (std::vector<std::string>{"cut back", "ComboBox1Change", "ComboBox8Change"}));

  // The switch answers with one record per uploaded row.
  RudEmulatorConfig config;
  for (const MeasurementRow& r : form_->model().Measurements) {
    StandardRecord rec;
    rec.file = 1, rec.line = 1, rec.station = static_cast<int>(config.records.size()) + 1;
    rec.A = r.Int(col::A) < 0 ? 255 : r.Int(col::A);
    rec.B = r.Int(col::B), rec.M = r.Int(col::M), rec.N = r.Int(col::N);
    rec.mantissa = 500, rec.exponent = 1, rec.methodCode = 12, rec.currentCode = 6, rec.frequencyCode = 3;
    config.records.push_back(Encode(rec));
  }
  RudEmulator emulator(config);
  Link(emulator);
  cmd().SpeedButton8Click();
  ASSERT_TRUE(emulator.WaitForEnds(1));
  ASSERT_EQ(emulator.Uploads().size(), 1u);
  EXPECT_EQ(emulator.Uploads()[0].rowBytes.size(), generated.size());
  EXPECT_EQ(emulator.Uploads()[0].name, "line1.tx");

  int setShown = 0;
  cmd().form2().onShown = [&](TForm2& w) {
    ++setShown;
    auto* sets = w.findChild<QListWidget*>("ListBox1");
    EXPECT_EQ(sets->count(), 1);
    sets->setCurrentRow(0);
    w.Button1Click();
  };
  cmd().SpeedButton25Click();
  EXPECT_EQ(setShown, 1) << ::testing::PrintToString(Messages());
  std::size_t measured = 0;
  for (const MeasurementRow& r : form_->model().Measurements) measured += r[col::U] != MissingValue;
  EXPECT_EQ(measured, generated.size()) << ::testing::PrintToString(Messages());

  QTimer::singleShot(0, [&] {
    auto* f = qobject_cast<TForm5*>(QApplication::activeModalWidget());
    ASSERT_NE(f, nullptr);
    chooser_.AnswerFile((work_ / "line1").string());
    f->BitBtn1Click();
    f->accept();
  });
  cmd().N1d1Click();
  EXPECT_TRUE(fs::exists(work_ / "line1.qlf")) << ::testing::PrintToString(Messages());
  EXPECT_TRUE(prompt_->unexpected().empty()) << ::testing::PrintToString(prompt_->unexpected());
}

// ---------------------------------------------------------------- ZUDe64 hand-over

TEST_F(SwitchLinkTest, Zude64HandOverWritesBothFilesAndStartsTheLoaderThere) {
  SetMode(2);
  Survey(24, 0, 5);
  W<QComboBox>("ComboBox20")->setCurrentIndex(2);
  cmd().SpeedButton8Click();
  ASSERT_EQ(starter_.calls.size(), 1u) << ::testing::PrintToString(Messages());
  EXPECT_EQ(starter_.calls[0].folder, program_);
  EXPECT_EQ(starter_.calls[0].program, program_ / "loader.exe");
  EXPECT_TRUE(fs::exists(program_ / "out.swi"));
  EXPECT_EQ(Slurp(program_ / "param.dat").substr(0, 5), "COM3\r");
  EXPECT_TRUE(form_->fileControls().locked);

  // The real start: no loader in the folder.
  DetachedStarter detached;
  cmd().setLoaderStarter(&detached);
  cmd().SpeedButton8Click();
  EXPECT_EQ(Messages().back(), "File not found - Loader.exe");

  // A stand-in loader notes its folder and parameter.
  const fs::path loader = program_ / "loader.exe";
  {
    std::ofstream out(loader);
    out << "#!/bin/sh\nprintf '%s|%s' \"$(pwd)\" \"$1\" > started.tmp && mv started.tmp started\n";
  }
  fs::permissions(loader, fs::perms::owner_all);
  const std::size_t shown = Messages().size();
  cmd().SpeedButton8Click();
  EXPECT_EQ(Messages().size(), shown) << ::testing::PrintToString(Messages());
  for (int i = 0; i < 500 && !fs::exists(program_ / "started"); ++i) QTest::qWait(10);
  ASSERT_TRUE(fs::exists(program_ / "started"));
  EXPECT_EQ(Slurp(program_ / "started"), fs::canonical(program_).string() + "|param.dat");
}


// ---------------------------------------------------------------- the user is told

// The lock as every part of the window shows it: the button's image, the menu's
// tick, the buttons and menu items it governs.
void ExpectLockShown(TForm1& form, bool locked, const std::string& where) {
  EXPECT_EQ(form.ProtocolLocked(), locked) << where;
  auto* lock = form.findChild<QToolButton*>("SpeedButton14");
  EXPECT_EQ(lock->property("ImageIndex").toInt(), locked ? 1 : 0) << where;
  form.N10Click();  // the menu "Протокол" opening
  EXPECT_EQ(form.findChild<QAction*>("N23")->isChecked(), locked) << where;
  for (const char* name : ProtocolTab::LockedButtons())
    EXPECT_EQ(form.findChild<QToolButton*>(name)->isEnabled(), !locked) << where << " " << name;
  for (const char* name : {"N16", "N17", "N18", "N19", "N20", "N21", "N22", "N24", "N26", "N34"})
    EXPECT_EQ(form.findChild<QAction*>(name)->isEnabled(), !locked) << where << " " << name;
}

std::string StatusLine(TForm1& form) {
  QCoreApplication::processEvents();
  return form.findChild<QLabel*>("StatusBar1Panel0")->text().toStdString();
}

// Whatever becomes of an upload, the protocol is locked, and locked everywhere:
// "Добавить установку" adds nothing, by its button or its menu item.
TEST_F(SwitchLinkTest, AnUploadLocksTheProtocolAlikeEverywhereWhateverItsOutcome) {
  enum class Outcome { LoaderMissing, LoaderStarted, NothingSelected, NoPort };
  struct Case {
    const char* what;
    int mode;
    Outcome outcome;
    const char* message;  // the last message, or none
  } cases[] = {
      {"ZUDe64, no loader", 2, Outcome::LoaderMissing, "File not found - Loader.exe"},
      {"ZUDe64, loader started", 2, Outcome::LoaderStarted, nullptr},
      {"RUD, nothing to measure", 0, Outcome::NothingSelected, kEraNothingToUpload[kLanguageRussian].data()},
      {"RUD, no port", 0, Outcome::NoPort, "Неправильные параметры COM-порта"},
  };
  DetachedStarter detached;
  for (const Case& c : cases) {
    form_->model().Measurements.clear();  // a mode change over rows would ask first
    SetMode(c.mode);
    ASSERT_EQ(form_->switchMode().Mode(), c.mode);
    FreshSurvey(24, 0, 36);
    W<QLineEdit>("Edit9")->setText("p.txt");
    form_->protocolTab().FillProtocolGrid(1);
    ExpectLockShown(*form_, false, std::string(c.what) + " before");
    cmd().setLoaderStarter(c.outcome == Outcome::LoaderMissing ? static_cast<ProgramStarter*>(&detached) : &starter_);
    if (c.outcome == Outcome::NothingSelected)
      for (MeasurementRow& r : form_->model().Measurements) r[col::Selected] = 0;
    cmd().setSerialOpener([](int) { return std::unique_ptr<SerialLink>(); });
    const std::size_t shown = Messages().size();
    testing::ClickButton(*form_, "SpeedButton8");
    if (c.message) {
      ASSERT_GT(Messages().size(), shown) << c.what;
      EXPECT_EQ(Messages().back(), c.message) << c.what;
    } else {
      EXPECT_EQ(Messages().size(), shown) << c.what << ": " << ::testing::PrintToString(Messages());
    }
    ExpectLockShown(*form_, true, c.what);

    testing::ClickButton(*form_, "SpeedButton6");  // "Добавить установку в протокол"
    form_->findChild<QAction*>("N24")->trigger();
    form_->N24Click();
    EXPECT_EQ(form_->model().Measurements.size(), 36u) << c.what;
    auto* grid = form_->findChild<grid::TExtStringGrid*>("ExtStringGrid1");
    EXPECT_EQ(grid->RowCount(), 37) << c.what;
    EXPECT_EQ(StatusLine(*form_), FormatSelectionStatus(form_->model())) << c.what;

    testing::ClickButton(*form_, "SpeedButton14");  // unlocked by hand, again everywhere
    ExpectLockShown(*form_, false, std::string(c.what) + " unlocked");
  }
}

// A refused upload leaves the protocol file beside the program as it was.
TEST_F(SwitchLinkTest, ARefusedUploadWritesNoProtocolFile) {
  struct Case {
    const char* what;
    int electrodes;
    std::size_t rows;  // 0: the whole generated protocol
    const char* start;
  } cases[] = {
      {"nothing to measure", 24, 3, "Нет строк, отмеченных для измерения"},
      {"more rows than one transfer holds", 24, 0, "Протокол из 32766 строк не помещается"},
      {"an electrode number the switch cannot take", 140, 0, "Строка "},
  };
  for (const Case& c : cases) {
    FreshSurvey(c.electrodes, 0, c.rows);
    SurveyModel& m = form_->model();
    if (c.rows == 3) {
      for (MeasurementRow& r : m.Measurements) r[col::Selected] = 0;
    } else if (c.electrodes == 24) {
      const MeasurementRow first = m.Measurements.front();
      m.Measurements.assign(32766, first);
    }
    W<QLineEdit>("Edit9")->setText("p.txt");
    const fs::path file = program_ / "p.txt";
    {
      std::ofstream(file, std::ios::binary) << "1 2 3 4\r\n";
    }
    RudEmulator emulator({});
    Link(emulator);
    const std::size_t shown = Messages().size();
    cmd().SpeedButton8Click();
    ASSERT_EQ(Messages().size(), shown + 1) << c.what << ": " << ::testing::PrintToString(Messages());
    EXPECT_EQ(Messages().back().rfind(c.start, 0), 0u) << c.what << ": " << Messages().back();
    EXPECT_EQ(Slurp(file), "1 2 3 4\r\n") << c.what;
    EXPECT_EQ(emulator.Handshakes(), 0) << c.what;
  }
}

// Cancelled part-way, the switch holds part of the protocol: the user is told
// how much, in the program's language, and that it takes another upload.
TEST_F(SwitchLinkTest, ACancelledUploadSaysHowMuchOfTheProtocolTheSwitchHolds) {
  for (int language : {kLanguageRussian, kLanguageEnglish}) {
    testing::MessageLanguageScope scope(language);
    SetMessageLanguage(language);
    FreshSurvey(46, 2);
    const std::size_t total = form_->model().Measurements.size();
    ASSERT_GT(total, 100u);
    W<QLineEdit>("Edit9")->setText("p.txt");
    RudEmulator emulator({});
    Link(emulator);
    bool cancelled = false;
    cmd().linkRunner().onProgressShown = [&](QProgressDialog& d) {
      if (!cancelled && d.value() > 10) {
        cancelled = true;
        QTest::mouseClick(d.findChild<QPushButton*>(), Qt::LeftButton);
      }
    };
    const std::size_t shown = Messages().size();
    cmd().SpeedButton8Click();
    ASSERT_TRUE(cancelled);
    ASSERT_EQ(Messages().size(), shown + 1) << ::testing::PrintToString(Messages());
    // The rows the switch took in after $DP, its length and name, once the bytes
    // on the line have reached it.
    std::size_t held = 0;
    for (int i = 0; i < 100; ++i) {
      const std::vector<std::uint8_t> in = emulator.Received();
      const std::string bytes(in.begin(), in.end());
      const std::size_t dp = bytes.find("$DP");
      const std::size_t now = dp == std::string::npos || bytes.size() < dp + 15 ? 0 : (bytes.size() - dp - 15) / 4;
      if (now == held && i > 5) break;
      held = now;
      QTest::qWait(10);
    }
    EXPECT_TRUE(emulator.Uploads().empty()) << "the switch never saw the whole protocol";
    ASSERT_GT(held, 0u);
    ASSERT_LT(held, total);
    // The switch answers only after the last row: it confirmed none.
    const std::string n = std::to_string(held), of = std::to_string(total), rest = std::to_string(total - held);
    EXPECT_EQ(Messages().back(), language == kLanguageEnglish
                                     ? "The upload was cancelled. The switch confirmed 0 of " + of +
                                           " rows of the protocol; sent without confirmation: " + n +
                                           ", not sent: " + rest +
                                           ". What the switch holds is unknown; upload the protocol again."
                                     : "Загрузка протокола прервана. Коммутатор подтвердил 0 из " + of +
                                           " строк протокола; отправлено без подтверждения: " + n +
                                           ", не отправлено: " + rest +
                                           ". Что записано в коммутаторе, неизвестно; загрузите протокол снова.");
    EXPECT_TRUE(form_->ProtocolLocked());
    // The window keeps the language it started with (Russian) until the next start.
    EXPECT_EQ(StatusLine(*form_), FormatSelectionStatus(form_->model(), kLanguageRussian));
    cmd().linkRunner().onProgressShown = nullptr;
  }
}

// Failures say what happened in the program's language; one that cuts an upload
// short also says what the switch holds.
TEST_F(SwitchLinkTest, LinkFailuresSayWhatHappened) {
  struct Case {
    const char* what;
    int language;
    RudFault fault;
    std::size_t after;
    bool upload;
    std::vector<std::string> starts;  // any of these
  } cases[] = {
      {"silent switch", kLanguageRussian, RudFault::Silent, 0, true, {"Ошибка чтения: коммутатор не отвечает."}},
      {"silent switch", kLanguageEnglish, RudFault::Silent, 0, false, {"Error read: the switch does not answer."}},
      {"line cut mid-upload", kLanguageRussian, RudFault::Cut, 4 * 20, true,
       {"Ошибка записи: коммутатор не принимает данные, связь потеряна.\nКоммутатор подтвердил 0 из 40 ",
        "Ошибка чтения: связь с коммутатором потеряна.\nКоммутатор подтвердил 0 из 40 ",
        "Ошибка чтения: коммутатор не отвечает.\nКоммутатор подтвердил 0 из 40 "}},
      {"line cut mid-download", kLanguageEnglish, RudFault::Cut, 16 * 5 + 3, false,
       {"Error read: the connection to the switch was lost.", "Error read: the switch does not answer."}},
      {"a record with a byte too many", kLanguageRussian, RudFault::ExtraByte, 16 * 20 + 5, false,
       {"Ошибка чтения: запись "}},
  };
  for (const Case& c : cases) {
    testing::MessageLanguageScope scope(c.language);
    SetMessageLanguage(c.language);
    FreshSurvey(24, 0, 40);
    W<QLineEdit>("Edit9")->setText("p.txt");
    RudEmulatorConfig config;
    config.records = Records(50);
    config.fault = c.fault;
    config.faultAfter = c.after;
    RudEmulator emulator(config);
    Link(emulator, {std::chrono::milliseconds(600), std::chrono::milliseconds(600)});
    const std::size_t shown = Messages().size();
    if (c.upload) {
      cmd().SpeedButton8Click();
    } else {
      form_->model().Measurements.clear();
      form_->MarkSurveySaved();
      cmd().form2().onShown = [](TForm2& w) { w.Button1Click(); };
      cmd().SpeedButton25Click();
      EXPECT_TRUE(form_->model().Measurements.empty()) << c.what;
    }
    ASSERT_EQ(Messages().size(), shown + 1) << c.what << ": " << ::testing::PrintToString(Messages());
    const std::string m = Messages().back();
    bool matches = false;
    for (const std::string& s : c.starts) matches = matches || m.rfind(s, 0) == 0;
    EXPECT_TRUE(matches) << c.what << ": " << m;
    if (c.upload && c.fault == RudFault::Cut) {
      EXPECT_NE(m.find(". Что записано в коммутаторе, неизвестно; загрузите протокол снова."), std::string::npos)
          << m;
    }
    if (c.fault == RudFault::ExtraByte) {
      EXPECT_NE(m.find(" из 50 повреждена"), std::string::npos) << m;
    }
  }
}

bool SameRows(const MeasurementTable& a, const MeasurementTable& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (int c : {col::A, col::B, col::M, col::N, col::Selected})
      if (a[i][c] != b[i][c]) return false;
  }
  return true;
}

// A switch that stops reading after row 100 of 194 and never answers: the port took
// every row, but the switch confirmed none, and the message says so in either
// language instead of claiming the whole protocol.
TEST_F(SwitchLinkTest, AStalledUploadSaysWhatTheSwitchConfirmed) {
  for (int language : {kLanguageRussian, kLanguageEnglish}) {
    testing::MessageLanguageScope scope(language);
    SetMessageLanguage(language);
    FreshSurvey(46, 2, 194);
    ASSERT_EQ(form_->model().Measurements.size(), 194u);
    W<QLineEdit>("Edit9")->setText("p.txt");
    RudEmulatorConfig config;
    config.fault = RudFault::Stall;
    config.faultAfter = kEraNameLength + 4 * 100;
    RudEmulator emulator(config);
    Link(emulator, {std::chrono::milliseconds(400), std::chrono::milliseconds(400)});
    const std::size_t shown = Messages().size();
    cmd().SpeedButton8Click();
    ASSERT_EQ(Messages().size(), shown + 1) << ::testing::PrintToString(Messages());
    EXPECT_EQ(Messages().back(),
              language == kLanguageEnglish
                  ? "Error read: the switch does not answer.\nThe switch confirmed 0 of 194 rows of the protocol; "
                    "sent without confirmation: 194. What the switch holds is unknown; upload the protocol again."
                  : "Ошибка чтения: коммутатор не отвечает.\nКоммутатор подтвердил 0 из 194 строк протокола; "
                    "отправлено без подтверждения: 194. Что записано в коммутаторе, неизвестно; загрузите "
                    "протокол снова.");
    EXPECT_TRUE(emulator.Uploads().empty());
    EXPECT_EQ(emulator.Ends(), 0);
    EXPECT_TRUE(form_->ProtocolLocked());
  }
}

// A switch whose identification holds neither "era" nor "brelvane": its records
// are downloaded and kept, and the user is told that nothing was imported and
// where they are; the survey stays as it was.
TEST_F(SwitchLinkTest, ADownloadFromAnUnknownSwitchSaysNothingWasImported) {
  for (int language : {kLanguageRussian, kLanguageEnglish}) {
    testing::MessageLanguageScope scope(language);
    SetMessageLanguage(language);
    FreshSurvey(24, 0, 6);
    form_->MarkSurveySaved();
    const MeasurementTable before = form_->model().Measurements;
    RudEmulatorConfig config;
    // The switch pads its identification with blanks to 16 bytes.
    config.id = "RUD-VER-2.10";
    const int records = language == kLanguageEnglish ? 1 : 194;
    config.records = Records(records);
    RudEmulator emulator(config);
    Link(emulator);
    bool setShown = false;
    cmd().form2().onShown = [&](TForm2& w) {
      setShown = true;
      w.Button1Click();
    };
    const std::size_t shown = Messages().size();
    cmd().SpeedButton25Click();
    const fs::path file = program_ / "10_12_2026_14_05_33.txt";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(Slurp(file).rfind("RUD-VER-2.10", 0), 0u);
    const std::vector<std::string> all = Messages();
    const std::vector<std::string> messages(all.begin() + static_cast<std::ptrdiff_t>(shown), all.end());
    const std::string expected =
        language == kLanguageEnglish
            ? "The switch's identification \"RUD-VER-2.10\" is unknown (it holds neither \"era\" nor "
              "\"brelvane\"): nothing was imported. The 1 downloaded record is kept in the file " +
                  file.string() + "."
            : "Идентификация коммутатора \"RUD-VER-2.10\" неизвестна (в ней нет ни \"era\", ни \"brelvane\"): "
              "ничего не импортировано. Выгруженные измерения (194) сохранены в файле " +
                  file.string() + ".";
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), expected) << ::testing::PrintToString(messages);
    EXPECT_FALSE(setShown);
    EXPECT_TRUE(SameRows(form_->model().Measurements, before));
    EXPECT_FALSE(form_->SurveyChangedSinceSave());
    fs::remove(file);
  }
}

// Every command that puts another survey in place of unsaved work asks first, as
// the close does; Cancel keeps the survey, its grid and its status line.
TEST_F(FileCommandsTest, EveryCommandThatReplacesTheSurveyAsksToSaveFirst) {
  Survey(24, 0, 6);
  const fs::path other = SaveProjectAs("other.qkp");
  // "Yes" would write over the project last opened: the question names it.
  const std::string question = KeepChangesQuestion(other.string(), SurveyChange::Protocol, kLanguageRussian);
  Open(other, 1);  // saved, so nothing to ask; now a recent file
  ASSERT_TRUE(prompt_->asked().empty()) << ::testing::PrintToString(Messages());
  ASSERT_NE(form_->findChild<QAction*>("FileOpen1"), nullptr) << "the saved project is a recent file";
  enum class Command { OpenDialog, RecentFile, NewCable, NewProtocol, Download };
  for (Command command :
       {Command::OpenDialog, Command::RecentFile, Command::NewCable, Command::NewProtocol, Command::Download}) {
    for (Prompt::Answer answer : {Prompt::Answer::Cancel, Prompt::Answer::No}) {
      const std::string what = std::to_string(static_cast<int>(command)) + "/" + std::to_string(static_cast<int>(answer));
      FreshSurvey(30, 0, 12);
      form_->cableTab()->SurveyReplaced();  // the profile list shows the survey's profile
      if (command == Command::Download) form_->model().Measurements.clear();
      form_->protocolTab().FillProtocolGrid(1);
      ASSERT_TRUE(form_->SurveyChangedSinceSave());
      const SurveyModel before = form_->model();
      const std::size_t asked = prompt_->asked().size();
      prompt_->AnswerChoice(answer);
      if (command == Command::NewCable && answer == Prompt::Answer::No) prompt_->AnswerYes();  // drop the rows
      if (command == Command::Download && answer == Prompt::Answer::No) prompt_->AnswerYes().AnswerYes();
      RudEmulatorConfig config;
      config.records = Records(20);
      RudEmulator emulator(config);
      cmd().setSerialOpener(emulator.Opener());
      W<QComboBox>("ComboBox20")->setCurrentIndex(0);
      cmd().form2().onShown = [](TForm2& w) { w.Button1Click(); };
      switch (command) {
        case Command::OpenDialog:
          chooser_.AnswerFile(other.string(), 1);
          cmd().SpeedButton1Click();
          break;
        case Command::RecentFile:
          form_->findChild<QAction*>("FileOpen1")->trigger();
          break;
        case Command::NewCable:
          W<QSpinBox>("SpinEdit1")->setValue(20);
          testing::ClickButton(*form_, "SpeedButton18");
          break;
        case Command::NewProtocol:
          W<QTabWidget>("PageControl2")->setCurrentIndex(0);
          testing::ClickButton(*form_, "SpeedButton7");
          break;
        case Command::Download:
          cmd().SpeedButton25Click();
          break;
      }
      ASSERT_GT(prompt_->asked().size(), asked) << what;
      EXPECT_EQ(prompt_->asked()[asked].kind, ScriptedPrompt::Kind::YesNoCancel) << what;
      EXPECT_EQ(prompt_->asked()[asked].text, question) << what;
      const SurveyModel& now = form_->model();
      if (answer == Prompt::Answer::Cancel) {
        EXPECT_EQ(now.Electrodes, before.Electrodes) << what;
        EXPECT_TRUE(SameRows(now.Measurements, before.Measurements)) << what;
        EXPECT_EQ(emulator.Handshakes(), 0) << what;
      } else {
        EXPECT_TRUE(now.Electrodes != before.Electrodes || !SameRows(now.Measurements, before.Measurements))
            << what << ": the survey was replaced; " << ::testing::PrintToString(Messages());
      }
      auto* grid = form_->findChild<grid::TExtStringGrid*>("ExtStringGrid1");
      if (!now.Measurements.empty()) {
        EXPECT_EQ(grid->RowCount(), static_cast<int>(now.Measurements.size()) + 1) << what;
      }
      EXPECT_EQ(StatusLine(*form_), FormatSelectionStatus(now)) << what;
      EXPECT_TRUE(prompt_->unexpected().empty()) << what << ": " << ::testing::PrintToString(prompt_->unexpected());
      cmd().form2().onShown = nullptr;
    }
  }
}

// "Редактировать" starts the desktop's opener by name, found through PATH, with the
// file the open dialog chose; without one on PATH it says the editor was not found.
TEST_F(FileCommandsTest, EditStartsTheDesktopOpenerFoundOnPath) {
  const fs::path file = dir_.Write("last.txt", "x");
  form_->setOpenDialogFileName(file);
  const fs::path bin = dir_.path() / "bin";
  fs::create_directories(bin);
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  struct RestorePath {
    std::string value;
    ~RestorePath() { ::setenv("PATH", value.c_str(), 1); }
  } restore{savedPath};

  ::setenv("PATH", bin.c_str(), 1);  // no opener there
  form_->N14Click();
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(), "File not found - NotePad.exe");

  const fs::path opener = bin / "xdg-open";
  {
    std::ofstream out(opener);
    out << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (dir_.path() / "opened.tmp").string() << "\" && mv \""
        << (dir_.path() / "opened.tmp").string() << "\" \"" << (dir_.path() / "opened").string() << "\"\n";
  }
  fs::permissions(opener, fs::perms::owner_all);
  ::setenv("PATH", (std::string("/nonexistent:") + bin.string() + ":/bin:/usr/bin").c_str(), 1);
  const std::size_t shown = Messages().size();
  form_->N14Click();
  EXPECT_EQ(Messages().size(), shown) << ::testing::PrintToString(Messages());
  for (int i = 0; i < 500 && !fs::exists(dir_.path() / "opened"); ++i) QTest::qWait(10);
  ASSERT_TRUE(fs::exists(dir_.path() / "opened"));
  EXPECT_EQ(Slurp(dir_.path() / "opened"), file.string());
}

// Counts the paints of a window and of the widgets in it.
class MainWindowPaints : public QObject {
 public:
  explicit MainWindowPaints(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
  ~MainWindowPaints() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* target, QEvent* event) override {
    auto* w = qobject_cast<QWidget*>(target);
    if (event->type() == QEvent::Paint && w != nullptr && w->window() == window_) ++count;
    return false;
  }
  int count = 0;

 private:
  QWidget* window_;
};

// An open that takes long shows how far it has got and lets the windows paint
// between pieces of the read, the survey unchanged until the whole file is read;
// a file that turns out broken part-way is refused as before and the progress
// window goes. Here the window appears at once and paints at every report, so
// nothing depends on the machine's speed.
TEST_F(FileCommandsTest, ALongOpenShowsItsProgressAndKeepsPainting) {
  Survey(24, 0, 5);
  const std::size_t wanted = 3000;
  MeasurementTable& rows = form_->model().Measurements;
  for (std::size_t i = 0; rows.size() < wanted; ++i) rows.push_back(rows[i % 5]);
  const fs::path whole = SaveProjectAs("long.qkp");
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(whole, bytes).ok());
  // The count says 3,000 rows; the file ends after some 2,500.
  const fs::path cut = dir_.Write("cut.qkp", bytes.substr(0, bytes.size() * 5 / 6));

  FreshSurvey(24, 0, 5);
  Open(SaveProjectAs("small.qkp"), 1);
  form_->resize(800, 600);
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  form_->model().Electrodes[0].elevation = 1;  // an edit the history holds
  ASSERT_TRUE(TakeHistorySnapshot(form_->model()));
  const int history = NewestHistorySlot(form_->model());
  const QString caption = form_->windowTitle();

  cmd().openProgress().showAfter = std::chrono::milliseconds(0);
  cmd().openProgress().paintEvery = std::chrono::milliseconds(0);
  MainWindowPaints paints(form_.get());
  struct Report {
    int value, maximum;
    QString label;
    std::size_t rows;
    int paintsBefore;
  };
  std::vector<Report> reports;
  cmd().openProgress().onShown = [&](QProgressDialog& d) {
    reports.push_back({d.value(), d.maximum(), d.labelText(), form_->model().Measurements.size(), paints.count});
    form_->update();  // painted at the next report if the window goes on painting
  };
  struct Case {
    const char* name;
    fs::path file;
    bool opens;
  } cases[] = {{"cut short", cut, false}, {"whole", whole, true}};
  for (const Case& c : cases) {
    reports.clear();
    const std::size_t shown = Messages().size();
    prompt_->AnswerChoice(Prompt::Answer::No);  // the unsaved edit is let go
    chooser_.AnswerFile(c.file.string(), 1);
    cmd().SpeedButton1Click();
    ASSERT_GE(reports.size(), 2u) << c.name;
    for (std::size_t k = 0; k < reports.size(); ++k) {
      const Report& r = reports[k];
      EXPECT_EQ(r.rows, 5u) << c.name << ": the survey is the open one while the file is read";
      EXPECT_EQ(r.maximum, static_cast<int>(wanted)) << c.name;
      EXPECT_TRUE(r.label.contains(QString::number(r.value)) && r.label.contains("3000"))
          << c.name << ": " << r.label.toStdString();
      if (k > 0) {
        EXPECT_GE(r.value, reports[k - 1].value) << c.name;
        EXPECT_GT(r.paintsBefore, reports[k - 1].paintsBefore) << c.name << ": the window painted";
      }
    }
    EXPECT_EQ(form_->findChild<QProgressDialog*>("OpenProgressDialog"), nullptr) << c.name;
    if (c.opens) {
      EXPECT_EQ(form_->model().Measurements.size(), wanted);
      EXPECT_EQ(Messages().size(), shown);
      EXPECT_EQ(form_->windowTitle().toStdString(), FileCaption(form_->switchMode().Mode(), false, whole));
    } else {
      EXPECT_GT(Messages().size(), shown) << c.name << ": the failure is shown";
      EXPECT_EQ(form_->model().Measurements.size(), 5u) << c.name;
      EXPECT_EQ(form_->model().Electrodes[0].elevation, 1) << c.name;
      EXPECT_EQ(NewestHistorySlot(form_->model()), history) << c.name << ": the history is kept";
      EXPECT_EQ(form_->windowTitle(), caption) << c.name;
    }
  }
}

// ---------------------------------------------------------------- files other programs read

// The electrodes of a row by their number on a line of 24 (-1: none).
struct RowQuad {
  int a, b, m, n;
};

// Every survey shape a field crew measures, on 24 electrodes: pole-dipole with the
// pole on either side (both receiver orders), pole-pole, dipole-dipole both ways,
// Wenner, gradient, and the reciprocal of each four-electrode row.
std::vector<RowQuad> SurveyShapes() {
  std::vector<RowQuad> q;
  for (int a = 0; a <= 14; a += 7) {
    for (int s = 1; s <= 3; ++s) {
      q.push_back({a, -1, a + s, a + s + 1});
      q.push_back({a, -1, a + s + 1, a + s});
      q.push_back({23 - a, -1, 23 - a - s, 23 - a - s - 1});
      q.push_back({23 - a, -1, 23 - a - s - 1, 23 - a - s});
      q.push_back({a, -1, a + s, -1});
    }
  }
  std::vector<RowQuad> four;
  for (int a = 0; a <= 12; a += 6) {
    for (int n = 1; n <= 4; ++n) {
      four.push_back({a, a + 1, a + 1 + n, a + 2 + n});
      four.push_back({a + 1, a, a + 1 + n, a + 2 + n});
      four.push_back({a + 2 + n, a + 1 + n, a + 1, a});
    }
  }
  for (int s = 1; s <= 7; ++s) four.push_back({0, 3 * s, s, 2 * s});
  for (int k = 2; k <= 20; k += 3) four.push_back({0, 23, k, k + 1});
  for (const RowQuad& r : four) {
    q.push_back(r);
    q.push_back({r.m, r.n, r.a, r.b});
  }
  return q;
}

constexpr double kShapeStep = 2.5;

// K of electrodes at places a, b, m, n along the line as every textbook gives it;
// an absent electrode (NaN) stands at infinity and its terms drop out.
double TextbookFactor(double a, double b, double m, double n) {
  auto inv = [](double p, double q) { return std::isnan(p) || std::isnan(q) ? 0.0 : 1.0 / std::fabs(p - q); };
  return 2 * std::numbers::pi / (inv(a, m) - inv(b, m) - inv(a, n) + inv(b, n));
}

// A file's reading: the electrode places and the value written.
struct WrittenReading {
  double a, b, m, n, value;
};

std::vector<std::string> FileLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::istringstream in(Slurp(file));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

// The Res2dInv general array as its reader takes it: the header, then per line the
// count of electrodes, their (x, z) in the order C1 [C2] P1 [P2] and the value.
std::vector<WrittenReading> ReadRes2dInvGeneralArray(const fs::path& file) {
  const std::vector<std::string> lines = FileLines(file);
  EXPECT_GE(lines.size(), 9u);
  if (lines.size() < 9) return {};
  EXPECT_EQ(lines[2], "11");
  EXPECT_EQ(lines[5], "1") << "resistances";
  const std::size_t count = std::stoul(lines[6]);
  std::size_t at = lines[8] == "1" ? 12 : 9;  // the IP flag brings three lines
  std::vector<WrittenReading> out;
  for (std::size_t i = 0; i < count && at + i < lines.size(); ++i) {
    const std::vector<std::string> w = Words(lines[at + i]);
    const int electrodes = std::stoi(w.at(0));
    std::vector<double> x;
    for (int k = 0; k < electrodes; ++k) x.push_back(std::stod(w.at(1 + 2 * k)));
    const double v = std::stod(w.at(1 + 2 * static_cast<std::size_t>(electrodes)));
    const double none = std::nan("");
    if (electrodes == 4) out.push_back({x[0], x[1], x[2], x[3], v});
    if (electrodes == 3) out.push_back({x[0], none, x[1], x[2], v});
    if (electrodes == 2) out.push_back({x[0], none, x[1], none, v});
  }
  return out;
}

// The column texts (".q2d" and ".ip2"): the first four words are C1 C2 P1 P2 ("*"
// none), the value is in the column the header names "res" or "tres".
std::vector<WrittenReading> ReadColumnFile(const fs::path& file) {
  std::vector<WrittenReading> out;
  std::vector<std::string> header;
  for (const std::string& line : FileLines(file)) {
    const std::vector<std::string> w = Words(line);
    if (w.empty() || w[0] == "times") continue;
    if (header.empty()) {
      header = w;
      continue;
    }
    if (w[0].find_first_of("0123456789*") != 0) break;  // the relief
    std::size_t value = 0;
    for (std::size_t k = 0; k < header.size(); ++k) {
      if (header[k] == "res" || header[k] == "tres") value = k;
    }
    auto place = [&](std::size_t k) { return w.at(k) == "*" ? std::nan("") : std::stod(w.at(k)); };
    out.push_back({place(0), place(1), place(2), place(3), std::stod(w.at(value))});
  }
  return out;
}

// Each reading of `file` against the survey open in the window, row by row: the
// apparent resistivity another program forms, K (of the places written) times the
// value written, is the one the program shows, negative where the reading's U/I is
// (a reading measured with the wrong sign).
void ExpectShownResistivity(const std::vector<WrittenReading>& readings, const SurveyModel& model,
                            const std::string& what) {
  ASSERT_EQ(readings.size(), model.Measurements.size()) << what;
  int wrongSign = 0;
  for (std::size_t i = 0; i < readings.size(); ++i) {
    const WrittenReading& r = readings[i];
    const double shown = model.Measurements[i][col::Rho];
    ASSERT_NE(shown, MissingValue) << what << " row " << i + 1;
    const double expected = model.Measurements[i][col::UI] < 0 ? -shown : shown;
    const double rho = TextbookFactor(r.a, r.b, r.m, r.n) * r.value;
    if ((rho > 0) != (expected > 0)) ++wrongSign;
    EXPECT_NEAR(rho, expected, 1e-5 * shown) << what << " row " << i + 1 << ": " << r.a << " " << r.b << " "
                                             << r.m << " " << r.n << " R " << r.value;
  }
  EXPECT_EQ(wrongSign, 0) << what << ": rows another program reads with the other sign";
}

std::vector<std::array<double, 4>> RowPlaces(const SurveyModel& m);

// A reading by the places of its current pair and of its potential pair, each pair
// sorted (none: +inf).
using RolePlaces = std::array<double, 4>;
RolePlaces RolesOf(double a, double b, double m, double n) {
  const auto some = [](double x) { return std::isnan(x) ? HUGE_VAL : x; };
  RolePlaces k{some(a), some(b), some(m), some(n)};
  if (k[0] > k[1]) std::swap(k[0], k[1]);
  if (k[2] > k[3]) std::swap(k[2], k[3]);
  return k;
}

std::string Res2dInvInput(const std::vector<RowQuad>& rows, int type, bool relief,
                          const std::vector<double>& values) {
  std::ostringstream out;
  out << "Survey of a peer\n" << kShapeStep << "\n11\n0\nType of measurement (0=app. resistivity,1=resistance)\n"
      << type << "\n" << rows.size() << "\n1\n0\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RowQuad& r = rows[i];
    std::vector<int> e;
    for (int k : {r.a, r.b, r.m, r.n}) {
      if (k >= 0) e.push_back(k);
    }
    out << e.size();
    for (int k : e) out << " " << k * kShapeStep << " " << (relief ? 100 + 0.75 * k + (k % 3) * 0.4 : 0.0);
    out << " " << values[i] << "\n";
  }
  out << "0\n0\n0\n0\n0\n";
  return out.str();
}

// What leaves the program for an inversion program: every survey shape opened as
// the peer gives it (resistances of either sign, apparent resistivities, relief),
// written through the save dialog's Res2dInv and Tarv filters and the 2-D IP export,
// then read as the other program reads it.
TEST_F(FileCommandsTest, ResistancesWrittenForOtherProgramsGiveTheApparentResistivityShown) {
  const std::vector<RowQuad> shapes = SurveyShapes();
  std::vector<double> resistances, resistivities;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    // Resistances of both signs: the instrument gives U/I with the sign of its
    // electrode order, the peer's file the one of its own.
    resistances.push_back((i % 3 == 0 ? -1 : 1) * (0.8 + 0.137 * static_cast<double>(i % 11)));
    resistivities.push_back(35 + 1.25 * static_cast<double>(i % 17));
  }
  std::ostringstream q2d;
  q2d << "c1 c2 p1 p2 res\n";
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const RowQuad& r = shapes[i];
    for (int k : {r.a, r.b, r.m, r.n}) {
      if (k < 0) {
        q2d << "* ";
      } else {
        q2d << k * kShapeStep << " ";
      }
    }
    q2d << resistances[i] << "\n";
  }
  struct Case {
    const char* name;
    std::string text;
    const std::vector<double>* resistances;  // the file's signed resistances, by shape
    bool listed;                             // in the general array's order
  } cases[] = {
      {"column.q2d", q2d.str(), &resistances, false},
      {"resistance.dat", Res2dInvInput(shapes, 1, false, resistances), &resistances, true},
      {"resistivity.dat", Res2dInvInput(shapes, 0, false, resistivities), nullptr, false},
      {"relief.dat", Res2dInvInput(shapes, 0, true, resistivities), nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path input = dir_.path() / c.name;
    ASSERT_TRUE(WriteFileAtomic(input, c.text).ok());
    Open(input, 5);
    const SurveyModel& model = form_->model();
    ASSERT_EQ(model.Measurements.size(), shapes.size()) << ::testing::PrintToString(Messages());
    int negativeK = 0;
    for (const MeasurementRow& r : model.Measurements) negativeK += r[col::K] < 0 ? 1 : 0;
    EXPECT_GT(negativeK, 10) << "the shapes hold rows whose K is negative";
    if (std::string(c.name) == "relief.dat") {
      EXPECT_NE(model.Electrodes[5].elevation, model.Electrodes[4].elevation) << "the relief is read";
    }

    // The file's apparent resistivity is K of its order times R: a reading whose
    // product is negative was measured with the wrong sign and reads with a negative
    // U/I; every other reads positive, whatever its order.
    if (c.resistances != nullptr) {
      // A reading by its electrodes and the size of its resistance: the shapes hold
      // some electrodes twice, in both receiver orders.
      std::map<std::pair<RolePlaces, long>, double> given;
      const auto size = [](double r) { return std::lround(std::fabs(r) * 1e6); };
      for (std::size_t i = 0; i < shapes.size(); ++i) {
        const RowQuad& q = shapes[i];
        std::vector<double> p;
        for (int k : {q.a, q.b, q.m, q.n}) p.push_back(k < 0 ? std::nan("") : k * kShapeStep);
        if (c.listed) {
          // The general array lists the electrodes present: C1 [C2] P1 [P2].
          std::vector<double> present;
          for (double x : p) {
            if (!std::isnan(x)) present.push_back(x);
          }
          const double none = std::nan("");
          p = present.size() == 4 ? present
              : present.size() == 3 ? std::vector<double>{present[0], none, present[1], present[2]}
                                    : std::vector<double>{present[0], none, present[1], none};
        }
        const double r = (*c.resistances)[i];
        given[{RolesOf(p[0], p[1], p[2], p[3]), size(r)}] = TextbookFactor(p[0], p[1], p[2], p[3]) * r;
      }
      int faulty = 0;
      const std::vector<std::array<double, 4>> places = RowPlaces(model);
      for (std::size_t i = 0; i < places.size(); ++i) {
        const auto& p = places[i];
        const double rho = given.at({RolesOf(p[0], p[1], p[2], p[3]), size(model.Measurements[i][col::UI])});
        faulty += rho < 0 ? 1 : 0;
        EXPECT_EQ(model.Measurements[i][col::UI] < 0, rho < 0)
            << "row " << i + 1 << ": U/I " << model.Measurements[i][col::UI] << ", K R " << rho;
      }
      EXPECT_GT(faulty, 3) << "the file holds readings measured with the wrong sign";
    }

    const std::string stem = fs::path(c.name).stem().string();
    chooser_.AnswerFile((work_ / (stem + "-out.dat")).string(), 5);
    cmd().SpeedButton2Click();
    ExpectShownResistivity(ReadRes2dInvGeneralArray(work_ / (stem + "-out.dat")), model, "Res2dInv");

    prompt_->AnswerInput("0");
    chooser_.AnswerFile((work_ / (stem + "-out.q2d")).string(), 2);
    cmd().SpeedButton2Click();
    ExpectShownResistivity(ReadColumnFile(work_ / (stem + "-out.q2d")), model, "Tarv");

    chooser_.AnswerFile((work_ / (stem + "-out.ip2")).string(), 0);
    cmd().TarvIP2d1Click();
    ExpectShownResistivity(ReadColumnFile(work_ / (stem + "-out.ip2")), model, "2-D IP");
  }
  EXPECT_TRUE(prompt_->unexpected().empty()) << ::testing::PrintToString(prompt_->unexpected());
}

// An instrument's survey saved for the inversion programs opens again as the survey
// saved: U/I, apparent resistivity and K of every row and the parameter shown,
// never the signed resistances of the file as new readings.
TEST_F(FileCommandsTest, AnInstrumentSurveySavedForInversionOpensAgainAsSaved) {
  // A Syscal export along a line from x = -30: dipole-dipole readings in the
  // instrument's order (K < 0), Wenner and gradient readings (K > 0).
  std::ostringstream csv;
  csv << "El-array,Spa.1,Spa.2,Spa.3,Spa.4,Rho,Dev.,M,Sp,Vp,In\n";
  const auto x = [](int k) { return -30 + 2.5 * k; };
  int line = 0;
  const auto reading = [&](int a, int b, int m, int n) {
    csv << "Mixed," << x(a) << "," << x(b) << "," << x(m) << "," << x(n) << ",50,0.1,0,0,"
        << -(120.0 + 17 * (line % 13)) << "," << 80 + line % 7 << "\n";
    ++line;
  };
  for (int n = 1; n <= 4; ++n) {
    for (int k = 0; k + 2 + n < 24; k += 2) reading(k, k + 1, k + 1 + n, k + 2 + n);
  }
  for (int k = 0; k + 3 < 24; k += 3) reading(k, k + 3, k + 1, k + 2);
  for (int k = 2; k + 3 < 24; k += 2) reading(0, 23, k, k + 1);
  const fs::path input = dir_.path() / "line.csv";
  ASSERT_TRUE(WriteFileAtomic(input, csv.str()).ok());
  Open(input, 5);
  ASSERT_EQ(form_->model().Measurements.size(), static_cast<std::size_t>(line)) << ::testing::PrintToString(Messages());
  const SurveyModel original = form_->model();
  const int parameter = original.DisplayParameter;

  // Each row by its electrodes' places in their roles.
  const auto byPlaces = [](const SurveyModel& m) {
    std::map<RolePlaces, const MeasurementRow*> rows;
    const std::vector<std::array<double, 4>> places = RowPlaces(m);
    for (std::size_t i = 0; i < places.size(); ++i) {
      rows[RolesOf(places[i][0], places[i][1], places[i][2], places[i][3])] = &m.Measurements[i];
    }
    return rows;
  };
  const auto want = byPlaces(original);
  struct Writer {
    const char* file;
    int filter;  // 0: the 2-D IP export of the Options menu
  } writers[] = {{"saved.q2d", 2}, {"saved.dat", 5}, {"saved.ip2", 0}};
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.file);
    const fs::path file = work_ / w.file;
    chooser_.AnswerFile(file.string(), w.filter);
    if (w.filter == 2) prompt_->AnswerInput("0");
    w.filter > 0 ? cmd().SpeedButton2Click() : cmd().TarvIP2d1Click();
    ASSERT_TRUE(fs::exists(file));
    const std::size_t shown = Messages().size();
    Open(file, GenericFilterIndex(form_->switchMode().Mode()));
    ASSERT_EQ(Messages().size(), shown) << "the open says: " << Messages().back();
    const SurveyModel& back = form_->model();
    ASSERT_EQ(back.Measurements.size(), original.Measurements.size()) << ::testing::PrintToString(Messages());
    EXPECT_EQ(back.DisplayParameter, parameter);
    int differing = 0;
    for (const auto& [key, row] : byPlaces(back)) {
      const auto it = want.find(key);
      ASSERT_NE(it, want.end());
      for (int c : {col::UI, col::Rho, col::K}) {
        const double a = (*it->second)[c], b = (*row)[c];
        if (std::fabs(a - b) > 1e-6 * std::fabs(a)) {
          if (differing++ < 3) ADD_FAILURE() << "column " << c << ": " << a << " read back as " << b;
        }
      }
    }
    EXPECT_EQ(differing, 0);
  }
  EXPECT_TRUE(prompt_->unexpected().empty()) << ::testing::PrintToString(prompt_->unexpected());
}

// A planned protocol (no values) goes to the Tarv file as the resistance of a
// ground of 1 ohm m ("tres"): K times it is 1, never -1.
TEST_F(FileCommandsTest, APlannedProtocolsTheoreticalResistancesGiveOneOhmMetre) {
  const std::vector<RowQuad> shapes = SurveyShapes();
  std::ostringstream q2d;
  q2d << "c1 c2 p1 p2\n";
  for (const RowQuad& r : shapes) {
    for (int k : {r.a, r.b, r.m, r.n}) {
      if (k < 0) {
        q2d << "* ";
      } else {
        q2d << k * kShapeStep << " ";
      }
    }
    q2d << "\n";
  }
  const fs::path input = dir_.path() / "planned.q2d";
  ASSERT_TRUE(WriteFileAtomic(input, q2d.str()).ok());
  Open(input, 5);
  ASSERT_EQ(form_->model().Measurements.size(), shapes.size());
  prompt_->AnswerInput("0");
  chooser_.AnswerFile((work_ / "planned-out.q2d").string(), 2);
  cmd().SpeedButton2Click();
  const std::vector<WrittenReading> readings = ReadColumnFile(work_ / "planned-out.q2d");
  ASSERT_EQ(readings.size(), shapes.size());
  for (const WrittenReading& r : readings) {
    EXPECT_NEAR(TextbookFactor(r.a, r.b, r.m, r.n) * r.value, 1.0, 1e-9)
        << r.a << " " << r.b << " " << r.m << " " << r.n;
  }
}

// The electrodes of each row by the numbers the user sees (-1: none).
std::vector<std::array<double, 4>> RowLabels(const SurveyModel& m) {
  std::vector<std::array<double, 4>> out;
  for (const MeasurementRow& r : m.Measurements) {
    std::array<double, 4> l{};
    for (int c = col::A; c <= col::N; ++c) {
      l[static_cast<std::size_t>(c - col::A)] = r[c] < 0 ? -1 : m.Electrodes.at(static_cast<std::size_t>(r[c])).label;
    }
    out.push_back(l);
  }
  return out;
}

// The electrodes of each row by their places along the line (NaN: none).
std::vector<std::array<double, 4>> RowPlaces(const SurveyModel& m) {
  std::vector<std::array<double, 4>> out;
  for (const MeasurementRow& r : m.Measurements) {
    std::array<double, 4> p{};
    for (int c = col::A; c <= col::N; ++c) {
      p[static_cast<std::size_t>(c - col::A)] =
          r[c] < 0 ? std::nan("") : m.Electrodes.at(static_cast<std::size_t>(r[c])).x;
    }
    out.push_back(p);
  }
  return out;
}

void ExpectSamePlaces(const std::vector<std::array<double, 4>>& got,
                      const std::vector<std::array<double, 4>>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    for (std::size_t k = 0; k < 4; ++k) {
      if (std::isnan(want[i][k])) {
        EXPECT_TRUE(std::isnan(got[i][k])) << what << " row " << i + 1 << " electrode " << k;
      } else {
        EXPECT_NEAR(got[i][k], want[i][k], 1e-9) << what << " row " << i + 1 << " electrode " << k;
      }
    }
  }
}

// A RUD protocol saved and opened again is the protocol planned: no value comes
// with it, and every row is ticked for measurement, in both RUD modes.
TEST_F(FileCommandsTest, ARudProtocolReadBackIsAPlannedProtocol) {
  for (const int mode : {kSwitchRudMn, kSwitchRudAbmn}) {
    SCOPED_TRACE(mode);
    SetMode(mode);
    FreshSurvey(24, 0, 40);
    const auto labels = RowLabels(form_->model());
    chooser_.AnswerFile((work_ / "planned.txt").string(), 4);
    cmd().SpeedButton2Click();
    ASSERT_TRUE(fs::exists(work_ / "planned.txt"));
    Open(work_ / "planned.txt", 3);
    const SurveyModel& m = form_->model();
    ASSERT_EQ(m.Measurements.size(), labels.size()) << ::testing::PrintToString(Messages());
    EXPECT_EQ(RowLabels(m), labels);
    for (std::size_t i = 0; i < m.Measurements.size(); ++i) {
      const MeasurementRow& r = m.Measurements[i];
      EXPECT_EQ(r[col::Rho], MissingValue) << "row " << i + 1;
      EXPECT_EQ(r[col::UI], MissingValue) << "row " << i + 1;
      EXPECT_EQ(r[col::U], MissingValue) << "row " << i + 1;
      EXPECT_EQ(r[col::Selected], 1) << "row " << i + 1 << " is to be measured";
    }
    EXPECT_FALSE(HasMeasuredValues(m.Measurements));
  }
}

// The ZUDe64 file numbers the cable 1..n in its order. A survey planned in any mode
// (the RUD modes number from 0) is offered that numbering before anything is
// written; Yes numbers the cable so, the file reads back to the same rows; No
// writes nothing and leaves the survey as it was.
TEST_F(FileCommandsTest, AZude64FileIsWrittenOnlyAsTheProgramReadsItBack) {
  // A mode change over a protocol asks first; the user goes on.
  const auto switchTo = [this](int mode) {
    const bool rows = !form_->model().Measurements.empty() && form_->switchMode().Mode() != mode;
    if (rows) prompt_->AnswerYes();
    SetMode(mode);
    EXPECT_EQ(form_->switchMode().Mode(), mode);
  };
  for (const int mode : {kSwitchRudMn, kSwitchRudAbmn, kSwitchZude64, kSwitchUniversal}) {
    for (const int remote : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << ", remote pairs " << remote);
      switchTo(mode);
      FreshSurvey(24, remote, 60);
      bool fromZero = false;
      for (const elecrec& e : form_->model().Electrodes) fromZero = fromZero || (e.remote == 0 && e.label == 0);
      const auto places = RowPlaces(form_->model());
      const auto labels = RowLabels(form_->model());
      const fs::path file = work_ / ("m" + std::to_string(mode) + "r" + std::to_string(remote) + ".swi");
      const std::size_t asked = prompt_->asked().size();
      if (fromZero) {
        prompt_->AnswerNo();
        chooser_.AnswerFile(file.string(), 3);
        cmd().SpeedButton2Click();
        EXPECT_FALSE(fs::exists(file)) << "No writes nothing";
        EXPECT_EQ(RowLabels(form_->model()), labels) << "and changes nothing";
        ASSERT_EQ(prompt_->asked().size(), asked + 1);
        EXPECT_NE(prompt_->asked().back().text.find("Перенумеровать косу 1…24"), std::string::npos)
            << prompt_->asked().back().text;
        prompt_->AnswerYes();
      }
      chooser_.AnswerFile(file.string(), 3);
      cmd().SpeedButton2Click();
      ASSERT_TRUE(fs::exists(file)) << ::testing::PrintToString(Messages()) << " "
                                    << (prompt_->asked().empty() ? "" : prompt_->asked().back().text);
      const auto numbered = RowLabels(form_->model());
      if (fromZero) {
        EXPECT_NE(numbered, labels) << "the cable is numbered 1..n";
        const elecarray& e = form_->model().Electrodes;
        const auto first = static_cast<int>(
            std::find_if(e.begin(), e.end(), [](const elecrec& x) { return x.remote == 0; }) - e.begin());
        EXPECT_EQ(e[static_cast<std::size_t>(first)].label, 1);
        auto* grid = W<grid::TExtStringGrid>("ExtStringGrid3");
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetCell(cablecol::Label, first + 1), "1") << "the cable grid shows it";
      } else {
        EXPECT_EQ(numbered, labels);
      }
      switchTo(kSwitchZude64);
      const std::size_t shown = Messages().size();
      Open(file, 2);
      ASSERT_EQ(Messages().size(), shown) << ::testing::PrintToString(Messages());
      ExpectSamePlaces(RowPlaces(form_->model()), places, "read back");
      EXPECT_EQ(RowLabels(form_->model()), numbered) << "the numbers the user saw";
    }
  }
}

}  // namespace
}  // namespace tarv
