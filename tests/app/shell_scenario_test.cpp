// The main window as the user meets it: start-up with and without a settings file,
// close and restart, recent files, language, update check, menus, switch modes.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolButton>
#include <QEventLoop>
#include <QTimer>

#include <cstdlib>
#include <map>

#include "app/file_commands.h"
#include "platform/file_chooser.h"
#include "app/recent_files.h"
#include "app/main_window.h"
#include "app/update_checker.h"
#include "model/messages.h"
#include "model/status_line.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/qt/radio_group.h"
#include "support/language_guard.h"
#include "support/qt_fixtures.h"
#include "support/temp_dir.h"
#include "support/test_data.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;

// Keeps the entries in a map that belongs to the caller, so the recent list outlives the window. A
// test can read what one start wrote and let the next start find it again.
class MapStore : public RecentFileStore {
 public:
  explicit MapStore(std::map<std::string, std::string>* values) : values_(values) {}
  // Looks the name up with find(), so reading adds no entry to the map. A missing name and a name
  // stored with an empty value both come back as an empty string.
  std::string Value(const std::string& name) const override {
    auto it = values_->find(name);
    return it == values_->end() ? std::string() : it->second;
  }
  void SetValue(const std::string& name, const std::string& value) override { (*values_)[name] = value; }

 private:
  // Not owned. The map has to live longer than the window that holds this store.
  std::map<std::string, std::string>* values_;
};

// Records the calls into the windows built elsewhere.
class RecordingServices : public MainWindowServices {
 public:
  // One text per call, in call order. The texts are the recorder's own and may differ from the
  // method name: GraphicsPageShown() is logged as "TabSheet11Show", and SetChartWheelScroll(false)
  // as "ChartWheelScroll 0".
  std::vector<std::string> calls;
  void CreateProcessingWindows(TForm1&) override { calls.push_back("CreateProcessingWindows"); }
  void SetChartWheelScroll(bool on) override { calls.push_back(std::string("ChartWheelScroll ") + (on ? "1" : "0")); }
  void MakeDecayAxisLogarithmic() override { calls.push_back("MakeDecayAxisLogarithmic"); }
  void LoadSeriesStyle(const IniFile&, const std::string& p) override { calls.push_back("LoadSeriesStyle " + p); }
  // Returns Ok without writing anything, like the other save methods here, so a save error seen by
  // a test cannot come from these services.
  Status SaveSeriesStyle(IniFile&, const std::string& p) override {
    calls.push_back("SaveSeriesStyle " + p);
    return Status::Ok();
  }
  void LoadAxes(const IniFile&, const std::string& p) override { calls.push_back("LoadAxes " + p); }
  Status SaveAxes(IniFile&, const std::string& p) override {
    calls.push_back("SaveAxes " + p);
    return Status::Ok();
  }
  void RedrawDataView(int, int, bool) override { calls.push_back("RedrawDataView"); }
  void ShowView(int v) override { calls.push_back("ShowView " + std::to_string(v)); }
  void GraphicsPageShown() override { calls.push_back("TabSheet11Show"); }
  void FillIPWindowList() override { calls.push_back("FillIPWindowList"); }
  void LoadPseudoSectionSettings(const std::string& p) override { calls.push_back("LoadSettings " + p); }
  Status SavePseudoSectionSettings(const std::string& p) override {
    calls.push_back("SaveSettings " + p);
    return Status::Ok();
  }
  void PlaceLegend() override { calls.push_back("PlaceLegend"); }
  void LoadCurveSettings(const IniFile&, const std::string& p) override { calls.push_back("LoadMultigraph " + p); }
  // Looks into the ini at the moment of the call and adds " after common7" if that key is already
  // there. This turns the order of saving into text that Called() can match: were the curves saved
  // before common7 was set, the entry would be plain "SaveMultigraph obsgr" and the close test
  // would fail.
  Status SaveCurveSettings(IniFile& ini, const std::string& p) override {
    calls.push_back("SaveMultigraph " + p + (ini.KeyExists("params", "common7") ? " after common7" : ""));
    return Status::Ok();
  }
  void InstallSelectInRectangle() override { calls.push_back("SelectInRectangle"); }
  void CreateComparisonWindow(TForm1&) override { calls.push_back("TForm4"); }
  void PreviewPseudoSection(TForm1&) override { calls.push_back("PreviewPseudoSection"); }
  void OpenVivIroDevice() override { calls.push_back("OpenVivIroDevice"); }
  void ConnectVivIroInstrument() override { calls.push_back("ConnectVivIroInstrument"); }
  // Compares the whole text, arguments included: after ShowView(1), "ShowView 1" matches and
  // "ShowView" does not. Neither the position nor the number of the calls is looked at.
  bool Called(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }
};

// Gives each test its own temporary folder for the settings file and the user settings, and runs
// the window through Start() and Close(). A restart is a second Start(): the files in the folder
// and recent_ carry over, while the window, the prompt and the recorded calls are new.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settingsFile_ = dir_.path() / "tarvprotocol.in";
    RedirectSettingsFile(settingsFile_);
    // QSettings::setPath() affects only QSettings objects created later, so it has to run before a
    // window or a test makes one. It keeps the tests away from the real settings of the user who
    // runs them.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString((dir_.path() / "qsettings").string()));
    ::setenv("XDG_DATA_HOME", (dir_.path() / "data").c_str(), 1);
  }
  void TearDown() override {
    // The window goes first, while the settings path still points into the temporary folder, which
    // itself exists until the fixture's members are destroyed.
    form_.reset();
    RedirectSettingsFile({});
  }

  // Builds a fresh window and runs its start-up. The returned reference and prompt_ hold good
  // until the next Start(), which destroys the window behind them. Tests that need a command-line
  // project loaded call Timer1Timer() afterwards instead of waiting for the timer.
  TForm1& Start(bool variant = false, const std::vector<std::string>& args = {}, bool qsettingsStore = false) {
    // The old window is destroyed before the calls are cleared; in the other order, calls made
    // during its destruction would show up in the record of the new one.
    form_.reset();
    services_.calls.clear();
    auto prompt = std::make_unique<ScriptedPrompt>();
    // Taken before the move, because the local pointer is empty afterwards. The window owns the
    // prompt, and the fixture keeps this plain pointer to script answers and read messages.
    prompt_ = prompt.get();
    std::unique_ptr<RecentFileStore> store;
    // With qsettingsStore the pointer stays null and the window falls back on its own store, whose
    // entries the recent files test then finds in QSettings.
    if (!qsettingsStore) store = std::make_unique<MapStore>(&recent_);
    form_ = std::make_unique<TForm1>(variant, std::move(prompt), &services_, std::move(store));
    form_->StartUp(args);
    return *form_;
  }
  // Closes the window as the user does; returns whether it closed.
  bool Close() { return form_->close(); }

  // Replaces the whole file, so keys that are not passed are absent at the next start. Each line
  // passed in must bring its own "\r\n", and everything lands in the params section.
  void WriteSettings(const std::string& lines) {
    ASSERT_TRUE(WriteFileAtomic(settingsFile_, "[params]\r\n" + lines).ok());
  }
  // Copies the sample survey into the temporary folder under the given name, so a test can save
  // over it without touching the test data. EXPECT is used because ASSERT cannot return from a
  // function that has a result.
  fs::path Project(const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(::testing::TestDataDir() / "files" / "survey.qkp", bytes).ok());
    return dir_.Write(name, bytes);
  }

  // Finds a control anywhere below the window by object name and type; a control of another type
  // counts as not found. A miss is recorded as a failure with the name, but null is still returned
  // and the test goes on.
  template <class T>
  T* W(const char* name) {
    T* w = form_->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // The page is looked up by object name, so the tests do not depend on the order of the tabs.
  QString TabText(QTabWidget* tabs, const char* page) {
    return tabs->tabText(tabs->indexOf(form_->findChild<QWidget*>(page)));
  }
  // Asks whether the tab is offered at all, not whether its page is the one in front.
  bool TabVisible(QTabWidget* tabs, const char* page) {
    return tabs->isTabVisible(tabs->indexOf(form_->findChild<QWidget*>(page)));
  }
  // Returns a copy of the texts in list order, so a list taken before a change can be compared
  // with the one after it.
  QStringList Items(const char* combo) {
    QStringList out;
    QComboBox* c = W<QComboBox>(combo);
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
  }

  // Members are destroyed in reverse order, so form_ must stay last: it uses services_ and,
  // through its store, recent_. The folder comes first and therefore goes last.
  testing::TempDir dir_;
  testing::MessageLanguageScope language_;
  fs::path settingsFile_;
  RecordingServices services_;
  // Not cleared by Start(), so a second start in the same test sees the entries of the first.
  std::map<std::string, std::string> recent_;
  // Owned by the current window; it dangles once form_ is reset.
  ScriptedPrompt* prompt_ = nullptr;
  std::unique_ptr<TForm1> form_;
};

TEST_F(ShellTest, WithoutASettingsFileTheDesignedStatesShow) {
  TForm1& f = Start();
  EXPECT_EQ(W<QSpinBox>("SpinEdit1")->value(), 24);
  EXPECT_EQ(W<QLineEdit>("Edit1")->text(), "5");
  EXPECT_EQ(W<QLineEdit>("Edit2")->text(), "500");
  EXPECT_EQ(W<QLineEdit>("Edit3")->text(), "1");
  EXPECT_EQ(W<QLineEdit>("Edit10")->text(), "2000");
  EXPECT_EQ(W<QComboBox>("ComboBox9")->currentIndex(), 2);
  EXPECT_EQ(f.model().DisplayParameter, 2);  // the list and the parameter agree
  EXPECT_EQ(f.windowTitle(), "Brelvane-TARV");
  EXPECT_EQ(MessageLanguage(), kLanguageRussian);
  EXPECT_EQ(TabText(f.mainPages(), "TabSheet2"), "Коса");
  EXPECT_TRUE(services_.Called("ChartWheelScroll 0"));
  EXPECT_TRUE(services_.Called("SelectInRectangle"));
  EXPECT_TRUE(services_.Called("CreateProcessingWindows"));
  EXPECT_TRUE(services_.Called("TForm4"));
  EXPECT_FALSE(services_.Called("LoadSettings ps1"));  // only with a settings file
  for (const char* name : {"SpeedButton2", "SpeedButton8", "SpeedButton9", "ComboBox21"})
    EXPECT_TRUE(W<QWidget>(name)->isEnabled()) << name;
  // The search is limited to direct children, so labels nested deeper in the status bar would not
  // be counted.
  EXPECT_EQ(W<QWidget>("StatusBar1")->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).size(), 3);
}

TEST_F(ShellTest, SettingsGiveTheLanguageAndClampedValues) {
  // 300 is above the range of SpinEdit1 and must come out as its upper limit, 256. common9=4 is in
  // range and must reach the model unchanged.
  WriteSettings("lang=1\r\ncommon35=300\r\ncommon9=4\r\n");
  TForm1& f = Start();
  EXPECT_EQ(MessageLanguage(), kLanguageEnglish);
  EXPECT_EQ(W<QSpinBox>("SpinEdit1")->value(), 256);
  EXPECT_EQ(f.model().DisplayParameter, 4);
  EXPECT_EQ(W<QLabel>("LabelSpinEdit1")->text(), "Electrodes number");
  EXPECT_EQ(W<QLabel>("LabelComboBox3")->text(), "Minimal current, mA");
  EXPECT_EQ(TabText(f.mainPages(), "TabSheet2"), "Cable set");
  EXPECT_EQ(W<QMenu>("N6")->title(), "File");
  EXPECT_EQ(W<QMenu>("N50")->title(), "Recent files...");
  EXPECT_EQ(W<QLineEdit>("Edit2")->toolTip(), "Average resistivity of site");
  EXPECT_EQ(Items("ComboBox21").front(), "Switching MN RUD");
  for (const char* s : {"LoadSettings ps1", "LoadSeriesStyle elser", "LoadSeriesStyle grdser", "LoadAxes psaxi",
                        "LoadMultigraph obsgr"})
    EXPECT_TRUE(services_.Called(s)) << s;

  // Each pair is a settings line and the language it must give. Numbers outside the two languages
  // go to the nearer end: 5 becomes 1 and -3 becomes 0.
  const std::vector<std::pair<std::string, int>> langs = {{"lang=5", 1}, {"lang=-3", 0}, {"lang=0", 0}};
  for (const auto& [line, expected] : langs) {
    WriteSettings(line + "\r\n");
    Start();
    EXPECT_EQ(MessageLanguage(), expected) << line;
    EXPECT_EQ(W<QLabel>("LabelSpinEdit1")->text(), expected ? "Electrodes number" : "Количество электродов");
  }
}

// The first switch mode applied at start selects its defaults; the stored currents,
// frequency and page come back where that mode has them (its lists, its visible
// pages: the gradient page is hidden in the first mode).
TEST_F(ShellTest, TheStoredCurrentsComeBackAfterTheSwitchModeAndAHiddenPageDoesNot) {
  // The stored 7, 8, 0, 2 and 5 are all different, so a value that reached the wrong control would
  // be noticed. The 3 of common15 is the one that must not come back: the page index stays 0.
  WriteSettings("common1=7\r\ncommon2=8\r\ncommon3=0\r\ncommon15=3\r\ncommon16=2\r\ncommon17=5\r\n");
  Start();
  EXPECT_EQ(W<QTabWidget>("PageControl2")->currentIndex(), 0);
  EXPECT_EQ(W<QComboBox>("ComboBox3")->currentIndex(), 7);
  EXPECT_EQ(W<QComboBox>("ComboBox4")->currentIndex(), 8);
  EXPECT_EQ(W<QComboBox>("ComboBox5")->currentIndex(), 0);
  // The texts are compared as well, since index 0 would also fit the list of another mode.
  EXPECT_EQ(Items("ComboBox5"), (QStringList{"625", "19.531", "9.766", "4.883", "2.441", "1.221"}));
  EXPECT_EQ(W<QComboBox>("ComboBox2")->currentIndex(), 2);
  EXPECT_EQ(W<QSpinBox>("SpinEdit2")->value(), 5);
}

// The two lists keep minimum <= maximum from both sides. Both start at index 1: three steps down
// take the minimum to 4 and pull the maximum up to 4; two steps up then take the maximum to 2 and
// pull the minimum down to 2.
TEST_F(ShellTest, AMinimalCurrentAboveTheMaximalRaisesIt) {
  Start();
  QComboBox* min = W<QComboBox>("ComboBox3");
  QComboBox* max = W<QComboBox>("ComboBox4");
  ASSERT_EQ(max->currentIndex(), 1);
  min->setFocus();
  // Real key presses go through the same path as a user's choice, one entry at a time, which is
  // why the list gets the focus first.
  for (int i = 0; i < 3; ++i) QTest::keyClick(min, Qt::Key_Down);
  EXPECT_EQ(min->currentIndex(), 4);
  EXPECT_EQ(max->currentIndex(), 4);
  max->setFocus();
  for (int i = 0; i < 2; ++i) QTest::keyClick(max, Qt::Key_Up);
  EXPECT_EQ(max->currentIndex(), 2);
  EXPECT_EQ(min->currentIndex(), 2);
}

TEST_F(ShellTest, CloseWritesTheSettingsAndARestartRestoresThem) {
  Start();
  // The values set here differ from the designed ones, for example 48 against 24 and "2.5" against
  // "5". Otherwise the checks after the restart would pass even if nothing had been saved.
  W<QSpinBox>("SpinEdit1")->setValue(48);
  W<QLineEdit>("Edit1")->setText("2.5");
  W<QComboBox>("ComboBox20")->setCurrentIndex(3);
  W<QCheckBox>("CheckBox22")->setChecked(true);
  W<QSpinBox>("SpinEdit11")->setValue(20);
  W<QComboBox>("ComboBox9")->setCurrentIndex(1);
  ASSERT_TRUE(Close());
  for (const char* s : {"SaveSettings ps1", "SaveSeriesStyle elser", "SaveSeriesStyle grdser", "SaveAxes psaxi",
                        "SaveMultigraph obsgr after common7"})
    EXPECT_TRUE(services_.Called(s)) << s;

  // Opened after the close, because that is when the settings are written.
  IniFile ini(settingsFile_);
  // common1 to common37 must all be present except common8, which must be absent.
  for (int i = 1; i <= 37; ++i)
    EXPECT_EQ(ini.KeyExists("params", "common" + std::to_string(i)), i != 8) << i;
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(ini.ReadInteger("params", "lang", -1), 0);

  Start();
  EXPECT_EQ(W<QSpinBox>("SpinEdit1")->value(), 48);
  EXPECT_EQ(W<QLineEdit>("Edit1")->text(), "2.5");
  EXPECT_EQ(W<QComboBox>("ComboBox20")->currentIndex(), 3);
  EXPECT_TRUE(W<QCheckBox>("CheckBox22")->isChecked());
  EXPECT_EQ(W<QSpinBox>("SpinEdit11")->value(), 20);
  EXPECT_EQ(form_->model().DisplayParameter, 1);
}

TEST_F(ShellTest, AnUnwritableSettingsFileIsReportedAtClose) {
  Start();
  // "plain" is an ordinary file, so no file can be created beneath it. This makes the write fail
  // whatever rights the test runs with. The path is changed after the start, so only the save at
  // close meets it.
  RedirectSettingsFile(dir_.Write("plain", "x") / "tarvprotocol.in");
  // A failed save must not keep the window open; it is reported and the close goes through.
  ASSERT_TRUE(Close());
  ASSERT_EQ(prompt_->Messages().size(), 1u);
  // rfind() from position 0 checks that the text begins with this sentence. What follows depends
  // on the system, so only the file name is looked for in it.
  EXPECT_EQ(prompt_->Messages()[0].rfind("Не удалось сохранить настройки: ", 0), 0u) << prompt_->Messages()[0];
  EXPECT_NE(prompt_->Messages()[0].find("tarvprotocol.in"), std::string::npos);
}

TEST_F(ShellTest, ACommandLineProjectOpensOnceIsListedAndReopensFromTheMenu) {
  const fs::path project = Project("A.qkp");
  TForm1& f = Start(false, {project.string()});
  f.Timer1Timer();
  ASSERT_FALSE(f.model().Measurements.empty());
  EXPECT_EQ(recent_["FileOpen1"], project.string());
  // Indexing the map creates a missing entry as an empty string, so this holds whether the window
  // stored an empty value or nothing.
  EXPECT_EQ(recent_["FileOpen2"], "");
  EXPECT_EQ(f.windowTitle(), "Brelvane-TARV - A.qkp");
  const std::size_t rows = f.model().Measurements.size();
  EXPECT_EQ(W<QLabel>("StatusBar1Panel0")->text().toStdString(), FormatSelectionStatus(f.model()));
  EXPECT_NE(W<QLabel>("StatusBar1Panel0")->text().indexOf("/" + QString::number(rows)), -1);
  EXPECT_FALSE(services_.Called("ConnectVivIroInstrument"));  // mode 0
  // The open dialog starts in the opened project's folder.
  ScriptedFileChooser chooser;
  // The answer is queued before the command runs. Cancelling leaves the loaded project alone, as
  // only the requested start folder matters here.
  chooser.AnswerCancel();
  // The window's own chooser is kept and put back below, because the scripted one is a local that
  // ends with the test.
  FileChooser* designed = &f.fileCommands().chooser();
  f.fileCommands().setChooser(&chooser);
  f.fileCommands().SpeedButton1Click();
  ASSERT_EQ(chooser.requests().size(), 1u);
  EXPECT_EQ(chooser.requests()[0].InitialDir, project.parent_path().string());
  f.fileCommands().setChooser(designed);

  QAction* entry = W<QAction>("FileOpen1");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text().toStdString(), project.string());
  // Emptying the rows shows that the menu entry really reloads them. Marking the survey as saved
  // afterwards makes the reload start from an unchanged survey.
  f.model().Measurements.clear();
  f.MarkSurveySaved();
  services_.calls.clear();
  entry->trigger();
  EXPECT_EQ(f.model().Measurements.size(), rows);
  EXPECT_TRUE(services_.Called("PlaceLegend"));
  EXPECT_TRUE(services_.Called("TabSheet11Show"));
  // Opening a project that is already listed must not add it a second time: the first entry stays
  // and the second stays empty.
  EXPECT_EQ(recent_["FileOpen1"], project.string());
  EXPECT_EQ(recent_["FileOpen2"], "");
  for (const MeasurementRow& r : f.model().Measurements) EXPECT_NE(r[col::Remeasure], MissingValue);
  EXPECT_TRUE(prompt_->Messages().empty());
}

TEST_F(ShellTest, OtherCommandLinesOpenNothing) {
  const fs::path project = Project("my survey.qkp");
  const std::string folder = project.parent_path().string();
  // The first case splits the path at its blank, as a shell does without quotes: "<folder>/my" and
  // "survey.qkp" must be joined to "<folder>/my survey.qkp". The others are a path ending in .txt
  // and no arguments at all.
  struct Case {
    std::vector<std::string> args;
    bool opens;
  } cases[] = {
      {{folder + "/my", "survey.qkp"}, true},  // an unquoted blank is joined back in order
      {{project.string() + ".txt"}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    TForm1& f = Start(false, c.args);
    f.Timer1Timer();
    EXPECT_EQ(!f.model().Measurements.empty(), c.opens);
  }
}

TEST_F(ShellTest, RecentFilesLiveInTheUserSettings) {
  const fs::path a = Project("A.qkp"), b = Project("B.qkp"), c = Project("C.qkp");
  // The list grows to A, then B A, then C B A. Opening B again leaves it in second place, neither
  // moved to the front nor listed twice.
  for (const fs::path& p : {a, b, c, b}) {
    TForm1& f = Start(false, {p.string()}, true);
    f.Timer1Timer();
  }
  QSettings s(QSettings::NativeFormat, QSettings::UserScope, "TarvProtocol", "TarvProtocol");
  EXPECT_EQ(s.value("Software/TarvProtocol/Files/FileOpen1").toString().toStdString(), c.string());
  EXPECT_EQ(s.value("Software/TarvProtocol/Files/FileOpen2").toString().toStdString(), b.string());
  EXPECT_EQ(s.value("Software/TarvProtocol/Files/FileOpen3").toString().toStdString(), a.string());
  // A start without a project has to build the menu from the stored entries alone, hence three
  // actions.
  Start(false, {}, true);
  EXPECT_EQ(W<QMenu>("N50")->actions().size(), 3);
}

// Until the restart the program speaks the language its windows speak. The notice
// is the chosen language's own text, from either language: each start runs in the
// language the case before chose.
TEST_F(ShellTest, TheLanguageCommandsTakeEffectAtTheNextStart) {
  // The cases form a chain and their order matters. With no settings file the first runs in
  // Russian and picks English, the second picks English again, the third goes back to Russian and
  // the fourth repeats it.
  struct Case {
    const char* item;
    const char* message;
    int language;
    const char* label;
  } cases[] = {
      {"English1", "ReLoad application", 1, "Electrodes number"},
      {"English1", "ReLoad application", 1, "Electrodes number"},
      {"Russian1", "Перезапустите приложение", 0, "Количество электродов"},
      {"Russian1", "Перезапустите приложение", 0, "Количество электродов"},
  };
  for (const Case& c : cases) {
    Start();
    const int running = MessageLanguage();
    const QString before = W<QLabel>("LabelSpinEdit1")->text();
    W<QAction>(c.item)->trigger();
    EXPECT_EQ(prompt_->Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(MessageLanguage(), running);
    EXPECT_EQ(W<QLabel>("LabelSpinEdit1")->text(), before);  // open windows keep their language
    // The handler of the File menu sets the check marks; it is called directly because the menu is
    // not opened here.
    form_->N6Click();
    EXPECT_TRUE(W<QAction>(c.item)->isChecked());
    // The close writes the chosen language and the Start() after it reads it, so leaving out
    // either would leave the label in the old language.
    ASSERT_TRUE(Close());
    Start();
    EXPECT_EQ(MessageLanguage(), c.language);
    EXPECT_EQ(W<QLabel>("LabelSpinEdit1")->text(), c.label);
  }
}

TEST_F(ShellTest, TheUpdateMenuAsksTheServer) {
  QTcpServer server;
  // No port is given, so the system picks a free one, and the address below is built from
  // serverPort().
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    QTcpSocket* s = server.nextPendingConnection();
    // The socket is also the context object, so the connection ends together with it.
    QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
      s->readAll();
      // The date is in the Last-Modified header and the body is empty. 02 Jan 2001 must be shown
      // as "2001 1 2", without leading zeros.
      s->write("HTTP/1.1 200 OK\r\nLast-Modified: Tue, 02 Jan 2001 12:00:00 GMT\r\n"
               "Content-Length: 0\r\nConnection: close\r\n\r\n");
      s->disconnectFromHost();
    });
  });
  TForm1& f = Start();
  f.setUpdateAddress(QStringLiteral("http://127.0.0.1:%1/p.zip").arg(server.serverPort()).toStdString(), 0);
  QEventLoop loop;
  // Connected before the menu item is triggered, so the end of the check cannot be missed.
  QObject::connect(f.updateChecker(), &UpdateChecker::finished, &loop, &QEventLoop::quit);
  // Ends the wait after 20 seconds, so a missing answer fails the message check instead of hanging
  // the test.
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  W<QAction>("N72")->trigger();
  loop.exec();
  EXPECT_EQ(prompt_->Messages(), std::vector<std::string>{"Last version : 2001 1 2"});
}

TEST_F(ShellTest, TheEditCommandOpensTheLastChosenFile) {
  TForm1& f = Start();
  int started = 0;
  // Stands in for launching an editor: it counts the attempts and reports that none was found,
  // which leads to the message checked at the end.
  f.setEditorStarter([&](const fs::path&) {
    ++started;
    return StartResult{StartOutcome::NotFound, "no editor"};
  });
  W<QAction>("N14")->trigger();  // nothing chosen yet
  EXPECT_EQ(started, 0);
  EXPECT_TRUE(prompt_->Messages().empty());
  // This file is never created, so the editor must not be started. The single message expected at
  // the end also shows that this case passes silently.
  f.setOpenDialogFileName(dir_.path() / "missing.txt");
  W<QAction>("N14")->trigger();
  EXPECT_EQ(started, 0);
  f.setOpenDialogFileName(dir_.Write("notes.txt", "x"));
  W<QAction>("N14")->trigger();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(prompt_->Messages(), std::vector<std::string>{"File not found - NotePad.exe"});
}

TEST_F(ShellTest, TheCurrentEntryDialogListsTheSourcePairs) {
  TForm1& f = Start();
  f.model().Electrodes.resize(12);
  for (std::size_t i = 0; i < 12; ++i) f.model().Electrodes[i].label = static_cast<double>(i) + 1;
  // Four rows share the source pair A = -1, B = 7 and differ in M and N, so the dialog must fold
  // them into one line. A = -1 is shown as "*", and B is an index: electrode 7 carries the label
  // 8.
  for (int m = 0; m < 4; ++m) {
    MeasurementRow r;
    r[col::A] = -1;
    r[col::B] = 7;
    r[col::M] = m;
    r[col::N] = m + 1;
    r[col::Current] = 2;
    f.model().Measurements.push_back(r);
  }
  W<QAction>("N88")->trigger();
  ASSERT_NE(f.currentEntryDialog(), nullptr);
  EXPECT_EQ(f.currentEntryDialog()->windowTitle(), "Ввод тока");
  auto* grid = f.currentEntryDialog()->findChild<QTableWidget*>("CurrentEntryGrid");
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->item(0, 0)->text(), "1");
  EXPECT_EQ(grid->item(0, 1)->text(), "*");
  EXPECT_EQ(grid->item(0, 2)->text(), "8");
  EXPECT_EQ(grid->item(0, 3)->text(), "1.50") << "mA with two decimals";
  // Only the current takes edits.
  EXPECT_NE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
  // Both settings count: the grid must allow editing at all, and the flags then restrict it to the
  // last column.
  for (int c = 0; c < 3; ++c) EXPECT_FALSE(grid->item(0, c)->flags() & Qt::ItemIsEditable) << c;
  EXPECT_TRUE(grid->item(0, 3)->flags() & Qt::ItemIsEditable);
  testing::SaveScreenshot(f.currentEntryDialog()->grab().toImage(), "main_window_current_entry");
}

TEST_F(ShellTest, MenusFollowTheToolbarStates) {
  TForm1& f = Start();
  // The click handlers of the menus bring their entries in line with the toolbar. They are called
  // by hand, and again after a toolbar change, because the check mark is read only after such an
  // update.
  f.N10Click();
  EXPECT_TRUE(W<QAction>("N27")->isChecked());  // the error display is on at start
  W<QToolButton>("SpeedButton17")->click();
  f.N10Click();
  EXPECT_FALSE(W<QAction>("N27")->isChecked());
  f.N11Click();
  EXPECT_FALSE(W<QAction>("N76")->isEnabled());
  EXPECT_TRUE(W<QAction>("N30")->isChecked());
  f.N74Click();
  EXPECT_FALSE(W<QAction>("MenuSymmetricView")->isEnabled());
  W<QAction>("N31")->trigger();
  EXPECT_TRUE(services_.Called("ShowView 1"));
  W<QAction>("N15")->trigger();
  EXPECT_TRUE(services_.Called("PreviewPseudoSection"));

}

TEST_F(ShellTest, SwitchModeChangesAskWhenRowsExist) {
  TForm1& f = Start();
  QComboBox* modes = W<QComboBox>("ComboBox21");
  // One row is enough to make a mode change ask first.
  f.model().Measurements.push_back(MeasurementRow());
  const QStringList currents = Items("ComboBox3");
  prompt_->AnswerNo();
  // Setting the index from code is followed by a direct call of the change handler. The single
  // question counted below shows that the two steps together ask once.
  modes->setCurrentIndex(3);
  f.ComboBox21Change();
  // After No the list must return to mode 0, and the currents, title, pages and row must be as
  // before.
  EXPECT_EQ(modes->currentIndex(), 0);
  EXPECT_EQ(Items("ComboBox3"), currents);
  EXPECT_EQ(f.windowTitle(), "Brelvane-TARV");
  EXPECT_FALSE(TabVisible(W<QTabWidget>("PageControl2"), "TabSheet7"));
  EXPECT_EQ(f.model().Measurements.size(), 1u);
  ASSERT_EQ(prompt_->asked().size(), 1u);
  EXPECT_EQ(prompt_->asked()[0].text, Message(58));

  prompt_->AnswerYes();
  modes->setCurrentIndex(3);
  f.ComboBox21Change();
  EXPECT_EQ(f.windowTitle(), "TarvProtocol");
  EXPECT_TRUE(TabVisible(W<QTabWidget>("PageControl2"), "TabSheet7"));
  EXPECT_FALSE(TabVisible(f.mainPages(), "TabSheet9"));
  EXPECT_FALSE(W<QToolButton>("SpeedButton25")->isEnabled());
  EXPECT_FALSE(W<QWidget>("ComboBox20")->isVisibleTo(&f));
  EXPECT_EQ(Items("ComboBox3").size(), 17);

  EXPECT_FALSE(services_.Called("OpenVivIroDevice"));  // not the variant

  // A new window with no rows, so this change of mode needs no scripted answer.
  Start(true);
  EXPECT_EQ(W<QComboBox>("ComboBox21")->itemText(3), "VIV-IRO");
  form_->findChild<QComboBox*>("ComboBox21")->setCurrentIndex(3);
  form_->ComboBox21Change();
  EXPECT_EQ(form_->windowTitle(), "SGD-TARV");
  EXPECT_TRUE(TabVisible(form_->mainPages(), "TabSheet9"));
  EXPECT_TRUE(services_.Called("OpenVivIroDevice"));
  form_->Timer1Timer();
  EXPECT_TRUE(services_.Called("ConnectVivIroInstrument"));
}

TEST_F(ShellTest, ClosingAChangedSurveyAsks) {
  // Cancel keeps the window open and saves nothing, No closes without saving the survey, Yes saves
  // it and closes.
  struct Case {
    Prompt::Answer answer;
    bool closes;
    bool saved;
  } cases[] = {
      {Prompt::Answer::Cancel, false, false},
      {Prompt::Answer::No, true, false},
      {Prompt::Answer::Yes, true, true},
  };
  for (const Case& c : cases) {
    // Removed for each case, so that its existence after Close() tells about this run and not an
    // earlier one.
    fs::remove(settingsFile_);
    TForm1& f = Start();
    bool saved = false;
    // Replaces the real save; returning true reports success, which lets the close continue.
    f.setSaveForClose([&] {
      saved = true;
      return true;
    });
    f.model().Measurements.push_back(MeasurementRow());
    prompt_->AnswerChoice(c.answer);
    EXPECT_EQ(Close(), c.closes);
    EXPECT_EQ(saved, c.saved);
    // The settings are written exactly when the window closes, whether or not the survey was
    // saved.
    EXPECT_EQ(fs::exists(settingsFile_), c.closes);
    ASSERT_EQ(prompt_->asked().size(), 1u);
  }
  // Unchanged: no question.
  TForm1& f = Start();
  EXPECT_TRUE(Close());
  EXPECT_TRUE(prompt_->asked().empty());
  (void)f;
}

TEST_F(ShellTest, ControlsCarryTheirDesignTextsInBothLanguages) {
  // hint chooses what is compared: the tooltip if true, otherwise the control's own text. The menu
  // items below use the same struct but are compared by text.
  struct Case {
    const char* name;
    const char* russian;
    const char* english;  // empty: the same in both
    bool hint;
  };
  const std::vector<Case> cases = {
      {"SpeedButton14", "Закрепить протокол", "Fix protocol", true},
      {"SpeedButton18", "Создать косу автоматически", "Create cable set automatic", true},
      {"SpeedButton10", "Выделить электроды профиля(заменить)", "Select profile electrodes(replace)", true},
      {"SpeedButton13", "Сортировать протокол", "Sort protocol", true},
      {"SpeedButton7", "Задать новый протокол", "Create new protocol", true},
      {"SpeedButton17", "Показывать/не показывать ошибки в протоколе", "Show/hide errors in protocol", true},
      {"SpeedButton24",
       "Добавить инверсную установку. Опция \nиспользуется для оценки качества измерений \n"
       "по принципу взаимности, но увеличивает их количество.",
       "Add inverse array. Use this option for reciprocity test.", true},
      {"SpeedButton5", "Показать в виде графиков", "Show as graphs", true},
      {"abcToolbarButton1", "Назначить повторные измерения", "Assign repeated measurements", true},
      {"abcToolbarButton9", "Показать косу в виде таблицы/графика", "Show cable as table/graphic", true},
      {"LabelSpinEdit13", "Количество выносных электродов/2", "Remote sources number/2", false},
      {"LabelEdit10", "Максимальный сигнал, мВ", "Maximal voltage, mV", false},
      {"CheckBox21", "Без перекрытий MN", "Without overlapping", false},
      {"CheckBox2", "Принцип взаимности", "Principle of reciprocity", false},
      {"abcToolbarButton6", "Регистрация", "Registration", false},
      {"Label43", "Порт для связи", "Connection port", false},
      {"CheckBox13", "Не записывать ошибки", "Dont write error", false},
      {"CheckBox16", "Записывать только показанные графики", "Write only displayed graphics", false},
      {"CheckBox9", "Отображать активный профиль", "Display active profile", false},
      {"CheckBox19", "В файл", "In file", false},
      {"SpeedButton9", "Открыть в программе Tarv", "Open in Tarv software", true},
      {"abcToolbarButton5", "Отменить последнее изменение", "Undo the last change", true},
      {"ActiveProfileImage", "Активный профиль", "Active profile", true},
      {"CheckBox1", "Электроды в одной позиции", "Electrodes in same position", false},
      {"GroupBox4", "Выделять", "Select", false},
  };
  // Menu items that the menus gained.
  const std::vector<Case> items = {
      {"N53", "Второй сет", "Second set", false},
      {"N55", "Добавить в проект", "Add to project", false},
      {"N35", "Осреднить взаимные измерения", "Average reciprocity measurements", false},
      {"N86", "Осреднить повторы", "Average repeated measurements", false},
      {"TarvIP2d1", "Экспорт в TarvIP2d", "Export to TarvIP2d", false},
      {"MenuSymmetricView", "Преобразовать в симметричную", "Transform to symmetrical", false},
  };
  for (int lang : {0, 1}) {
    WriteSettings("lang=" + std::to_string(lang) + "\r\n");
    Start();
    for (const Case& c : cases) {
      const QString expected = QString::fromUtf8(lang == 1 && *c.english ? c.english : c.russian);
      QWidget* w = W<QWidget>(c.name);
      ASSERT_NE(w, nullptr);
      // Read as a property, so labels, check boxes and buttons need no casts. A group box has a
      // title instead of a text, so the next line replaces the value for it.
      QString actual = c.hint ? w->toolTip() : w->property("text").toString();
      if (auto* box = qobject_cast<QGroupBox*>(w)) actual = box->title();
      EXPECT_EQ(actual, expected) << c.name << " lang " << lang;
    }
    for (const Case& c : items) {
      auto* a = form_->findChild<QAction*>(c.name);
      ASSERT_NE(a, nullptr) << c.name;
      EXPECT_EQ(a->text(), QString::fromUtf8(lang == 1 && *c.english ? c.english : c.russian)) << c.name;
    }
    // The parameter list keeps all nine parameters in English too.
    EXPECT_EQ(W<QComboBox>("ComboBox9")->count(), 9);
    EXPECT_EQ(W<QComboBox>("ComboBox9")->itemText(1), lang ? "apparent resistivity" : "кажущиеся сопротивления");
  }
  // Designed states of the instrument page and the check boxes not kept in the settings file.
  EXPECT_EQ(W<QComboBox>("ComboBox13")->currentText(), "5");
  EXPECT_EQ(W<QLineEdit>("Edit11")->text(), "Out.bin");
  EXPECT_TRUE(W<QCheckBox>("CheckBox15")->isChecked());
  EXPECT_TRUE(W<QCheckBox>("CheckBox9")->isChecked());
  EXPECT_FALSE(W<QCheckBox>("CheckBox13")->isChecked());
  EXPECT_EQ(W<TRadioGroup>("RadioGroup1")->ItemIndex(), 1);
  for (const char* name : {"ComboBox16", "ComboBox17", "ComboBox18", "ComboBox19", "ComboBox8"})
    EXPECT_NE(form_->findChild<QComboBox*>(name), nullptr) << name;
  EXPECT_EQ(form_->findChild<QTimer*>("Timer2")->interval(), 2000);
  // Flat at start: the error display, the shown view, the profile selection buttons.
  for (const char* name : {"SpeedButton17", "SpeedButton22", "SpeedButton10", "SpeedButton11"})
    EXPECT_TRUE(W<QToolButton>(name)->property("Flat").toBool()) << name;
  EXPECT_FALSE(W<QToolButton>("SpeedButton4")->property("Flat").toBool());
}

TEST_F(ShellTest, SavingAtCloseRewritesTheOpenProject) {
  const fs::path project = Project("A.qkp");
  TForm1& f = Start(false, {project.string()});
  f.Timer1Timer();
  const std::size_t rows = f.model().Measurements.size();
  // With more than one row, the project still has rows after one is removed.
  ASSERT_GT(rows, 1u);
  // Makes the survey differ from the file, so the close asks. No save function is replaced here:
  // Yes writes the project itself, and the second start reads one row less from disk.
  f.model().Measurements.pop_back();
  prompt_->AnswerChoice(Prompt::Answer::Yes);
  ASSERT_TRUE(Close());
  EXPECT_TRUE(prompt_->unexpected().empty());

  TForm1& again = Start(false, {project.string()});
  again.Timer1Timer();
  EXPECT_EQ(again.model().Measurements.size(), rows - 1);
  EXPECT_TRUE(Close());  // unchanged since the open: no question
  EXPECT_TRUE(prompt_->asked().empty());
}

TEST_F(ShellTest, EveryPageInBothLanguages) {
  for (int lang : {0, 1}) {
    WriteSettings("lang=" + std::to_string(lang) + "\r\n");
    TForm1& f = Start();
    f.resize(1024, 700);
    f.show();
    QTabWidget* pages = f.mainPages();
    for (int i = 0; i < pages->count(); ++i) {
      // Tabs hidden in the current mode are skipped.
      if (!pages->isTabVisible(i)) continue;
      pages->setCurrentIndex(i);
      const QImage shot = f.grab().toImage();
      EXPECT_FALSE(shot.isNull());
      // The page name and the language go into the file name, so the pictures do not overwrite one
      // another.
      testing::SaveScreenshot(shot, QStringLiteral("main_window_%1_%2")
                                        .arg(pages->widget(i)->objectName(), lang ? "en" : "ru"));
    }
    // The instrument page of the variant in its universal mode.
    TForm1& v = Start(true);
    // Start(true) has destroyed the previous window, so f and pages must not be used from here on.
    v.resize(1024, 700);
    v.show();
    // The mode is set before the page is chosen, as TabSheet9 is shown for the variant in mode 3.
    W<QComboBox>("ComboBox21")->setCurrentIndex(3);
    v.ComboBox21Change();
    v.mainPages()->setCurrentWidget(W<QWidget>("TabSheet9"));
    testing::SaveScreenshot(v.grab().toImage(), QStringLiteral("main_window_TabSheet9_%1").arg(lang ? "en" : "ru"));
  }
}

}  // namespace
}  // namespace tarv
