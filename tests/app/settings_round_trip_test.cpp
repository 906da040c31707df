// Every setting the window writes at close comes back at the next start, and a
// settings file or store that cannot be written is said once, however the window
// is closed; a settings file another editor saved is read, or refused with a
// message, and never gets a second [params] section.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QMenu>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <map>

#include "app/app_services.h"
#include "app/application.h"
#include "app/cable_tab.h"
#include "app/main_settings.h"
#include "app/run_window.h"
#include "app/viviro_page.h"
#include "chart/chart_axis_panel.h"
#include "chart/chart_line_series.h"
#include "chart/chart_series_styles.h"
#include "chart/editor_options.h"
#include "chart_editors/editor_kit.h"
#include "display/qt/display_builder.h"
#include "display/qt/pseudo_section_2d.h"
#include "model/messages.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/qt/qt_prompt.h"
#include "platform/qt/user_settings.h"
#include "support/language_guard.h"
#include "support/name_kinds.h"
#include "support/temp_dir.h"
#include "survey_window.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;

std::string FileBytes(const fs::path& p) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(p, bytes).ok()) << p;
  return bytes;
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class SettingsRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { UseFolders(dir_.path() / "tarvprotocol.in", dir_.path() / "store"); }
  void TearDown() override {
    form_.reset();
    RedirectSettingsFile({});
  }
  void UseFolders(const fs::path& settings, const fs::path& store) {
    settingsFile_ = settings;
    RedirectSettingsFile(settings);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(store.string()));
  }
  TForm1& Start() {
    form_.reset();
    auto prompt = std::make_unique<ScriptedPrompt>();
    prompt_ = prompt.get();
    form_ = std::make_unique<TForm1>(false, std::move(prompt));
    form_->StartUp({});
    return *form_;
  }
  template <class T>
  T* W(const char* name) {
    T* w = form_->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  TPseudoSection2d& Section() { return dynamic_cast<AppServices&>(form_->services()).display()->Section(); }
  std::string ColourBarStore(const char* value) {
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return OpenUserSettings()->value("Software/ps1_" + exe + "_colorbar/" + value).toString().toStdString();
  }

  testing::TempDir dir_;
  testing::MessageLanguageScope language_;
  fs::path settingsFile_;
  ScriptedPrompt* prompt_ = nullptr;
  std::unique_ptr<TForm1> form_;
};

// Each key's control moved off its designed state as a user would: the next item,
// one more, a digit more, the other state, the next page.
void ChangeEveryKeyedControl(TForm1& form) {
  for (const SettingKey& k : MainSettingKeys()) {
    QObject* o = form.findChild<QObject*>(k.control);
    ASSERT_NE(o, nullptr) << k.control;
    if (auto* combo = qobject_cast<QComboBox*>(o)) {
      combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
    } else if (auto* spin = qobject_cast<QSpinBox*>(o)) {
      spin->setValue(std::min(spin->value() + 1, spin->maximum()));
    } else if (auto* edit = qobject_cast<QLineEdit*>(o)) {
      edit->setText(edit->text() + "1");
    } else if (auto* check = qobject_cast<QCheckBox*>(o)) {
      check->setChecked(!check->isChecked());
    } else if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
      tabs->setCurrentIndex(tabs->currentIndex() + 1);
    }
  }
}

TEST_F(SettingsRoundTrip, EveryKeyWrittenAtCloseIsReadAtStartAndGivesTheSameWindow) {
  Start();
  ChangeEveryKeyedControl(*form_);
  const MainSettingsControls set = form_->GatherSettingsControls();
  for (const SettingKey& k : MainSettingKeys()) {
    const ControlValue designed = DesignedMainControls().at(k.control);
    const ControlValue now = set.at(k.control);
    EXPECT_TRUE(now.number != designed.number || now.text != designed.text) << k.control << " was not changed";
  }
  // The graphic editor's cable and grid series, an axis, the colour bar's font.
  Section().FStationSeries->SetSeriesColor(0x123456);
  Section().FGridSeries->SetSeriesColor(0x654321);
  Section().LeftAxis().SetTitleSize(17);
  Section().FColorBarFont->SetName("DejaVu Serif");
  Section().FColorBarFont->SetSize(11);
  W<QAction>("English1")->trigger();
  // The generator frequency is the survey's too (the project keeps it): the close
  // asks, and No lets it go.
  prompt_->AnswerChoice(Prompt::Answer::No);
  ASSERT_TRUE(form_->close());
  const std::string written = FileBytes(settingsFile_);
  const std::string font = ColourBarStore("font");
  EXPECT_FALSE(font.empty()) << "the colour bar's font is stored";
  EXPECT_NE(written.find("[elser_serie]"), std::string::npos) << written;

  Start();
  EXPECT_EQ(MessageLanguage(), kLanguageEnglish);
  const MainSettingsControls read = form_->GatherSettingsControls();
  for (const SettingKey& k : MainSettingKeys()) {
    EXPECT_EQ(read.at(k.control).number, set.at(k.control).number) << SettingKeyName(k.number) << " " << k.control;
    EXPECT_EQ(read.at(k.control).text, set.at(k.control).text) << SettingKeyName(k.number) << " " << k.control;
  }
  EXPECT_EQ(Section().FStationSeries->SeriesColor(), 0x123456) << "\"elser\" is read back";
  EXPECT_EQ(Section().FGridSeries->SeriesColor(), 0x654321);
  EXPECT_EQ(Section().LeftAxis().TitleSize(), 17);
  EXPECT_EQ(Section().FColorBarFont->Name(), "DejaVu Serif");
  EXPECT_EQ(Section().FColorBarFont->Size(), 11);

  // Closing again untouched writes the same file: no key fell back to a default.
  EXPECT_FALSE(form_->SurveyChangedSinceSave()) << "the lists as the settings file set them are no change";
  ASSERT_TRUE(form_->close());
  EXPECT_EQ(FileBytes(settingsFile_), written);
  EXPECT_EQ(ColourBarStore("font"), font);
  EXPECT_EQ(Occurrences(written, "[params]"), 1u);
  EXPECT_TRUE(prompt_->Messages().empty()) << ::testing::PrintToString(prompt_->Messages());
}

// The section names the file holds that end in `tail`, as "[name_tail]" lines.
std::vector<std::string> SectionsEndingIn(const std::string& text, const std::string& tail) {
  std::vector<std::string> names;
  for (std::size_t at = text.find('['); at != std::string::npos; at = text.find('[', at + 1)) {
    const std::size_t end = text.find(']', at);
    if (end == std::string::npos) break;
    const std::string name = text.substr(at + 1, end - at - 1);
    if (name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
      names.push_back(name.substr(0, name.size() - tail.size()));
  }
  return names;
}

// The cable chart's electrodes restyled as a user does it: a cable of 24, the cable
// page, Shift+right on an electrode, the first menu item ("Параметры"), the page of
// the points, `size` typed into both size boxes, "Закрыть".
void RestyleCablePointsInTheEditor(TForm1& form, int size) {
  form.resize(1000, 700);
  form.show();
  form.findChild<QSpinBox*>("SpinEdit1")->setValue(24);
  QTest::mouseClick(form.findChild<QToolButton*>("SpeedButton18"), Qt::LeftButton);
  form.mainPages()->setCurrentWidget(form.findChild<QWidget*>("TabSheet2"));
  QApplication::processEvents();
  auto* chart = form.findChild<chart::TCustomAxisPanel*>("Chart1");
  ASSERT_NE(chart, nullptr);
  chart::TPointSeries* points = form.cableTab()->electrodeSeries();
  chart->PopupExec = [](QMenu& menu) -> QAction* { return menu.actions().value(0); };
  chart::ScriptedDialogs dialogs;
  dialogs.Then([size](QDialog& d) {
    auto* pages = d.findChild<QTabWidget*>("PageSeries");
    ASSERT_NE(pages, nullptr);
    QSpinBox* width = nullptr;
    for (int i = 0; i < pages->count() && width == nullptr; ++i) {
      if (pages->widget(i)->findChild<QSpinBox*>("UDPointHorizSize") == nullptr) continue;
      pages->setCurrentIndex(i);
      width = pages->widget(i)->findChild<QSpinBox*>("UDPointHorizSize");
    }
    ASSERT_NE(width, nullptr) << "no page of the points";
    auto* height = pages->findChild<QSpinBox*>("UDPointVertSize");
    for (QSpinBox* box : {width, height}) {
      box->setFocus();
      box->selectAll();
      QTest::keyClicks(box, QString::number(size));
    }
    auto* close = d.findChild<QPushButton*>("BClose");
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
  });
  (void)chart->grab();
  QTest::mouseClick(chart, Qt::RightButton, Qt::ShiftModifier, QPoint(points->CalcXPos(5), points->CalcYPos(5)));
  QApplication::processEvents();
  ASSERT_TRUE(dialogs.AllStepsUsed()) << "no graphic editor";
  ASSERT_EQ(points->Pointer().HorizSize(), size) << "applied";
  ASSERT_EQ(points->Pointer().VertSize(), size);
}

// Pointer 8 × 8 through the editor, File → "Выход": the next start shows them 8 × 8.
TEST_F(SettingsRoundTrip, TheCableChartsPointsKeepTheEditorsStyleAfterExitAndStart) {
  Start();
  ASSERT_EQ(form_->cableTab()->electrodeSeries()->Pointer().HorizSize(), 4);
  RestyleCablePointsInTheEditor(*form_, 8);
  const std::string style = chart::WriteSeriesStyle(*form_->cableTab()->electrodeSeries());
  prompt_->AnswerChoice(Prompt::Answer::No);  // the cable made is not kept
  W<QAction>("N25")->trigger();
  EXPECT_FALSE(form_->isVisible());

  Start();
  chart::TPointSeries* after = form_->cableTab()->electrodeSeries();
  EXPECT_EQ(after->Pointer().HorizSize(), 8);
  EXPECT_EQ(after->Pointer().VertSize(), 8);
  EXPECT_EQ(chart::WriteSeriesStyle(*after), style);
  EXPECT_TRUE(prompt_->Messages().empty()) << ::testing::PrintToString(prompt_->Messages());
}

// With the chart engine's series names in both languages, as the program runs: a
// style written in either language, or just after switching, comes back whatever
// language the next start speaks.
TEST_F(SettingsRoundTrip, TheCableChartsStyleComesBackInEitherLanguage) {
  chart::StartChartEngine();
  const struct {
    const char* lang;
    const char* switchTo;
  } cases[] = {{"0", nullptr}, {"1", nullptr}, {"0", "English1"}, {"1", "Russian1"}};
  int size = 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + (c.switchTo ? std::string(" ") + c.switchTo : std::string()));
    {
      std::ofstream(settingsFile_, std::ios::binary) << "[params]\r\nlang=" << c.lang << "\r\n";
    }
    Start();
    if (c.switchTo) W<QAction>(c.switchTo)->trigger();
    RestyleCablePointsInTheEditor(*form_, ++size);
    prompt_->AnswerChoice(Prompt::Answer::No);
    W<QAction>("N25")->trigger();
    ASSERT_FALSE(form_->isVisible());
    Start();
    EXPECT_EQ(form_->cableTab()->electrodeSeries()->Pointer().HorizSize(), size);
    EXPECT_EQ(form_->cableTab()->electrodeSeries()->Pointer().VertSize(), size);
    form_.reset();
  }
}

// One settings file through runs in both languages, as a user switches: 8 × 8 in
// Russian, then English chosen; 5 × 5 set in an English start; the English start
// after it and the Russian one after that both show 5 × 5 (the file keeps a key
// per language, and a start reads the Russian one first).
TEST_F(SettingsRoundTrip, TheLatestCableStyleComesBackAfterRunsInBothLanguages) {
  chart::StartChartEngine();
  {
    std::ofstream(settingsFile_, std::ios::binary) << "[params]\r\nlang=0\r\n";
  }
  auto exitNow = [&] {
    prompt_->AnswerChoice(Prompt::Answer::No);
    W<QAction>("N25")->trigger();
    ASSERT_FALSE(form_->isVisible());
  };
  auto expectSize = [&](int size, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(form_->cableTab()->electrodeSeries()->Pointer().HorizSize(), size);
    EXPECT_EQ(form_->cableTab()->electrodeSeries()->Pointer().VertSize(), size);
  };
  Start();
  RestyleCablePointsInTheEditor(*form_, 8);
  W<QAction>("English1")->trigger();
  exitNow();
  Start();
  expectSize(8, "English start");
  RestyleCablePointsInTheEditor(*form_, 5);
  exitNow();
  Start();
  expectSize(5, "English start after setting 5");
  W<QAction>("Russian1")->trigger();
  exitNow();
  Start();
  expectSize(5, "Russian start after English");
  form_.reset();
}

// Every series style the window writes comes back at the next start, whichever
// chart it belongs to: each is changed, the window closed by File → "Выход" and
// started again on the file it wrote, and each style compared.
TEST_F(SettingsRoundTrip, EverySeriesStyleWrittenAtExitIsTheStyleAtTheNextStart) {
  Start();
  auto& services = dynamic_cast<AppServices&>(form_->services());
  const std::vector<std::string> prefixes = {"elser", "grdser", "cabser"};
  std::map<std::string, std::string> styles;
  int size = 6;
  for (const std::string& prefix : prefixes) {
    chart::TPointSeries* series = services.StyledSeries(prefix);
    ASSERT_NE(series, nullptr) << prefix;
    series->Pointer().SetHorizSize(size++);
    series->Pointer().SetVertSize(size++);
    series->SetSeriesColor(0x102030 * size);
    styles[prefix] = chart::WriteSeriesStyle(*series);
  }
  W<QAction>("N25")->trigger();
  const std::string written = FileBytes(settingsFile_);
  std::vector<std::string> sections = SectionsEndingIn(written, "_serie");
  std::sort(sections.begin(), sections.end());
  std::vector<std::string> known = prefixes;
  std::sort(known.begin(), known.end());
  EXPECT_EQ(sections, known) << "a series style is written that this test does not read back";
  // The axes are written for the pseudosection chart only, and read back by the
  // test of every key.
  EXPECT_EQ(SectionsEndingIn(written, "_axes"), std::vector<std::string>{"psaxi"});

  Start();
  auto& again = dynamic_cast<AppServices&>(form_->services());
  for (const std::string& prefix : prefixes)
    EXPECT_EQ(chart::WriteSeriesStyle(*again.StyledSeries(prefix)), styles[prefix]) << prefix;
}

// "English" or "Russian" in the menu, then File → "Выход" on a changed survey: the
// notice is the chosen language's own text; the question and its buttons keep the
// language of the windows until the restart.
TEST_F(SettingsRoundTrip, AfterALanguageChoiceTheExitQuestionAndItsButtonsKeepTheWindowsLanguage) {
  const struct {
    const char* startLang;
    const char* item;
    const char* notice;
    const char* question;
    QStringList buttons;
  } cases[] = {
      {"0", "English1", "ReLoad application", "Протокол изменён. Сохранить изменения?", {"Да", "Нет", "Отмена"}},
      {"1", "Russian1", "Перезапустите приложение", "The protocol has changed. Save the changes?", {"Cancel", "No", "Yes"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    {
      std::ofstream(settingsFile_, std::ios::binary) << "[params]\r\nlang=" << c.startLang << "\r\n";
    }
    form_.reset();
    form_ = std::make_unique<TForm1>(false, std::make_unique<QtPrompt>());
    form_->StartUp({});
    form_->show();
    QApplication::processEvents();
    struct Box {
      QString text;
      QStringList buttons;
    };
    std::vector<Box> boxes;
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      Box seen{box->text(), {}};
      for (QAbstractButton* b : box->buttons()) seen.buttons << b->text().remove('&');
      seen.buttons.sort();
      boxes.push_back(seen);
      box->reject();
    });
    answer.start();
    W<QAction>(c.item)->trigger();
    form_->model().Measurements.push_back(MeasurementRow{});
    W<QAction>("N25")->trigger();
    answer.stop();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text.toStdString(), c.notice);
    EXPECT_EQ(boxes[1].text.toStdString(), c.question);
    EXPECT_EQ(boxes[1].buttons, c.buttons);
    EXPECT_TRUE(form_->isVisible()) << "Cancel keeps the window";
    form_.reset();
  }
}

// The run window opens at the next start where the user last put it, brought onto
// the screen whole when the screen no longer holds it; a window the user never
// moved leaves the settings file without a place.
TEST_F(SettingsRoundTrip, TheRunWindowsPlaceLastsBetweenRunsOnTheScreen) {
  const QRect screen(0, 0, 1024, 768);
  const auto runWindow = [&]() -> TForm3& {
    TForm3& w = form_->vivIroPage().runWindow();
    w.screenArea = [screen] { return screen; };
    return w;
  };
  Start();
  runWindow().show();
  ASSERT_TRUE(form_->close());
  EXPECT_EQ(FileBytes(settingsFile_).find("[runwindow]"), std::string::npos);

  Start();
  runWindow().show();
  // The user moves the window once it shows.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&runWindow()));
  runWindow().move(123, 145);
  runWindow().resize(600, 420);
  QApplication::processEvents();
  ASSERT_TRUE(form_->close());
  const std::string written = FileBytes(settingsFile_);
  {
    const IniFile ini(settingsFile_);
    const char* section = TForm3::kPlacementSection;
    EXPECT_EQ(QRect(ini.ReadInteger(section, "left", 0), ini.ReadInteger(section, "top", 0),
                    ini.ReadInteger(section, "width", 0), ini.ReadInteger(section, "height", 0)),
              QRect(123, 145, 600, 420));
  }

  Start();
  EXPECT_FALSE(runWindow().isVisible());
  runWindow().show();
  EXPECT_EQ(runWindow().pos(), QPoint(123, 145));
  EXPECT_EQ(runWindow().size(), QSize(600, 420));
  ASSERT_TRUE(form_->close());
  EXPECT_EQ(FileBytes(settingsFile_), written) << "kept as read";

  // Put on a second monitor that is gone now, or far above the screen.
  for (const QPoint stored : {QPoint(1900, 300), QPoint(-2000, -900)}) {
    std::string moved = written;
    moved.replace(moved.find("left=123"), 8, "left=" + std::to_string(stored.x()));
    moved.replace(moved.find("top=145"), 7, "top=" + std::to_string(stored.y()));
    {
      std::ofstream(settingsFile_, std::ios::binary) << moved;
    }
    Start();
    runWindow().show();
    EXPECT_TRUE(screen.contains(runWindow().frameGeometry())) << stored.x() << "," << stored.y();
    EXPECT_EQ(runWindow().size(), QSize(600, 420));
    form_->close();
  }
  EXPECT_TRUE(prompt_->Messages().empty()) << ::testing::PrintToString(prompt_->Messages());
}

// A full disk, or a folder that cannot be written: the settings file, the colour
// bar's store or both fail, and the user hears it once, from the menu's "Выход"
// as from the window's own close button.
TEST_F(SettingsRoundTrip, AFailedSettingsWriteIsSaidOnceHoweverTheWindowCloses) {
  const std::string fileText = "Не удалось сохранить настройки: ";
  const std::string barText = "Не удалось сохранить настройки цветовой шкалы:";
  enum class Fails { File, Store, Both };
  enum class Way { MenuExit, TitleBar };
  for (Fails fails : {Fails::File, Fails::Store, Fails::Both}) {
    for (Way way : {Way::MenuExit, Way::TitleBar}) {
      testing::TempDir dir;
      // A plain file where a folder should be: refused even for the super-user.
      const fs::path blocker = dir.Write("blocker", "x");
      UseFolders(fails == Fails::Store ? dir.path() / "s.in" : blocker / "s.in",
                 fails == Fails::File ? dir.path() / "store" : blocker / "store");
      Start();
      if (way == Way::MenuExit) {
        W<QAction>("N25")->trigger();
        EXPECT_FALSE(form_->isVisible());
      } else {
        ASSERT_TRUE(form_->close());
      }
      form_->close();  // a second close (the program quitting) says nothing again
      const std::vector<std::string> messages = prompt_->Messages();
      ASSERT_EQ(messages.size(), 1u) << static_cast<int>(fails) << "/" << static_cast<int>(way) << ": "
                                     << ::testing::PrintToString(messages);
      EXPECT_EQ(messages[0].find(fileText) != std::string::npos, fails != Fails::Store) << messages[0];
      EXPECT_EQ(messages[0].find(barText) != std::string::npos, fails != Fails::File) << messages[0];
    }
  }
}

TEST_F(SettingsRoundTrip, AFileWithAByteOrderMarkOrCrLineEndsIsReadAndKeepsOneSection) {
  for (const std::string& bytes : {std::string("\xEF\xBB\xBF[params]\r\ncommon35=48\r\ncommon37=2,5\r\n"),
                                   std::string("[params]\rcommon35=48\rcommon37=2,5\r")}) {
    {
      std::ofstream(settingsFile_, std::ios::binary) << bytes;
    }
    Start();
    EXPECT_EQ(W<QSpinBox>("SpinEdit1")->value(), 48);
    EXPECT_EQ(W<QLineEdit>("Edit1")->text(), "2,5");
    W<QSpinBox>("SpinEdit1")->setValue(50);
    ASSERT_TRUE(form_->close());
    const std::string written = FileBytes(settingsFile_);
    EXPECT_EQ(Occurrences(written, "[params]"), 1u) << written;
    Start();
    EXPECT_EQ(W<QSpinBox>("SpinEdit1")->value(), 50);
    EXPECT_TRUE(prompt_->Messages().empty()) << ::testing::PrintToString(prompt_->Messages());
    fs::remove(settingsFile_);
  }
}

// What a power cut leaves of a file (a run of zero bytes at its end) or one stray
// zero byte is no UTF-16: the user's values are read at the start, without a word,
// and the close writes them back without the zeros.
TEST_F(SettingsRoundTrip, ZeroBytesInTheFileAreNoUtf16AndTheValuesAreRead) {
  using namespace std::string_literals;
  const std::string text = "[params]\r\ncommon35=48\r\ncommon37=2,5\r\n";
  for (const std::string& bytes : {text + std::string(8192, '\0'), text + "\0"s,
                                   "[params]\r\ncommon35=48\r\n\0common37=2,5\r\n"s}) {
    {
      std::ofstream(settingsFile_, std::ios::binary) << bytes;
    }
    Start();
    EXPECT_TRUE(prompt_->Messages().empty()) << ::testing::PrintToString(prompt_->Messages());
    EXPECT_EQ(W<QSpinBox>("SpinEdit1")->value(), 48);
    EXPECT_EQ(W<QLineEdit>("Edit1")->text(), "2,5");
    W<QSpinBox>("SpinEdit1")->setValue(50);
    ASSERT_TRUE(form_->close());
    EXPECT_TRUE(prompt_->Messages().empty()) << ::testing::PrintToString(prompt_->Messages());
    const std::string written = FileBytes(settingsFile_);
    EXPECT_EQ(written.find('\0'), std::string::npos);
    EXPECT_EQ(Occurrences(written, "[params]"), 1u) << written;
    Start();
    EXPECT_EQ(W<QSpinBox>("SpinEdit1")->value(), 50);
    EXPECT_EQ(W<QLineEdit>("Edit1")->text(), "2,5");
    form_.reset();
    fs::remove(settingsFile_);
  }
}

TEST_F(SettingsRoundTrip, AUtf16FileIsRefusedWithAMessageAndLeftAlone) {
  std::string bytes = "\xFF\xFE";
  for (char c : std::string("[params]\r\ncommon35=48\r\n")) bytes += std::string{c, '\0'};
  {
    std::ofstream(settingsFile_, std::ios::binary) << bytes;
  }
  Start();
  ASSERT_EQ(prompt_->Messages().size(), 1u);
  EXPECT_EQ(prompt_->Messages()[0].rfind("Файл настроек ", 0), 0u) << prompt_->Messages()[0];
  EXPECT_NE(prompt_->Messages()[0].find("UTF-16"), std::string::npos);
  EXPECT_EQ(W<QSpinBox>("SpinEdit1")->value(), 24) << "the designed state";
  form_->close();
  EXPECT_EQ(FileBytes(settingsFile_), bytes) << "no second section, no defaults appended";
  ASSERT_EQ(prompt_->Messages().size(), 2u) << "the close says the settings were not saved";
  EXPECT_EQ(prompt_->Messages()[1].rfind("Не удалось сохранить настройки: ", 0), 0u);
}

// A value holding a zero byte ("1\0 3") is no value the program wrote: its default
// is used and the start says which value it was; the close writes the file clean.
TEST_F(SettingsRoundTrip, AValueWithAZeroByteIsRefusedWithAMessageAndItsDefaultKept) {
  using namespace std::string_literals;
  Start();
  const QString designed = W<QLineEdit>("Edit1")->text();
  form_.reset();
  for (const std::string& value : {"1\0 3"s, "1\0"s, "\0"s "2,5", "2\0\0\0,5"s}) {
    for (int language : {kLanguageRussian, kLanguageEnglish}) {
      SetMessageLanguage(language);
      {
        std::ofstream(settingsFile_, std::ios::binary)
            << "[params]\r\nlang=" << language << "\r\ncommon35=48\r\ncommon37=" << value << "\r\n";
      }
      Start();
      ASSERT_EQ(prompt_->Messages().size(), 1u) << ::testing::PrintToString(prompt_->Messages());
      const std::string m = prompt_->Messages()[0];
      EXPECT_NE(m.find(settingsFile_.string()), std::string::npos) << m;
      EXPECT_NE(m.find("[params] common37"), std::string::npos) << m;
      EXPECT_NE(m.find(language == kLanguageEnglish ? "holds a zero byte and was not read; its default is used"
                                                    : "содержит нулевой байт и не прочитано; взято значение по умолчанию"),
                std::string::npos)
          << m;
      EXPECT_EQ(W<QLineEdit>("Edit1")->text(), designed);
      EXPECT_EQ(W<QSpinBox>("SpinEdit1")->value(), 48) << "the values beside it are read";
      ASSERT_TRUE(form_->close());
      EXPECT_EQ(prompt_->Messages().size(), 1u) << ::testing::PrintToString(prompt_->Messages());
      EXPECT_EQ(FileBytes(settingsFile_).find('\0'), std::string::npos);
      Start();
      EXPECT_TRUE(prompt_->Messages().empty()) << ::testing::PrintToString(prompt_->Messages());
      EXPECT_EQ(W<QSpinBox>("SpinEdit1")->value(), 48);
      form_.reset();
      fs::remove(settingsFile_);
    }
  }
  SetMessageLanguage(kLanguageRussian);
}

// What the program writes it reads back, whatever marks and zero bytes stood before
// the text or between its lines: the values are read without a word, and the first
// close, even one that changes nothing, writes exactly what a clean file gives.
TEST_F(SettingsRoundTrip, MarksAndZeroBytesAheadOfTheTextAreDroppedAndWhatIsWrittenReadsBack) {
  using namespace std::string_literals;
  Start();
  W<QSpinBox>("SpinEdit1")->setValue(48);
  W<QLineEdit>("Edit1")->setText("2,5");
  ASSERT_TRUE(form_->close());
  const std::string clean = FileBytes(settingsFile_);
  ASSERT_NE(clean.find("[params]"), std::string::npos) << clean;
  // Every sequence of up to two leading pieces (marks, a zero, a block of zeros),
  // and a few longer ones.
  const std::vector<std::string> pieces = {"\xEF\xBB\xBF"s, "\xFE\xFF"s, "\xFF\xFE"s, "\0"s, std::string(5000, '\0')};
  std::vector<std::string> prefixes = {"", "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF"s, "\xEF\xBB\xBF\xFE\xFF\0"s,
                                       "\0\xFF\xFE\xEF\xBB\xBF"s};
  for (const std::string& first : pieces) {
    prefixes.push_back(first);
    for (const std::string& second : pieces) prefixes.push_back(first + second);
  }
  const std::size_t lineEnd = clean.find("\r\n", clean.find("common35")) + 2;
  for (const std::string& prefix : prefixes) {
    for (bool zerosBetweenLines : {false, true}) {
      const std::string body =
          zerosBetweenLines ? clean.substr(0, lineEnd) + "\0\0\0"s + clean.substr(lineEnd) : clean;
      const std::string name = ::testing::PrintToString(prefix.substr(0, 12)) + "(" +
                               std::to_string(prefix.size()) + " bytes)" + (zerosBetweenLines ? " +zeros" : "");
      {
        std::ofstream(settingsFile_, std::ios::binary) << prefix << body;
      }
      Start();
      EXPECT_TRUE(prompt_->Messages().empty()) << name << ::testing::PrintToString(prompt_->Messages());
      EXPECT_EQ(W<QSpinBox>("SpinEdit1")->value(), 48) << name;
      EXPECT_EQ(W<QLineEdit>("Edit1")->text(), "2,5") << name;
      ASSERT_TRUE(form_->close());
      // One UTF-8 mark is another editor's way of saving: left as it is.
      const std::string expected = prefix == "\xEF\xBB\xBF" && !zerosBetweenLines ? prefix + clean : clean;
      EXPECT_EQ(FileBytes(settingsFile_), expected) << name;
      Start();
      EXPECT_TRUE(prompt_->Messages().empty()) << name << ::testing::PrintToString(prompt_->Messages());
      EXPECT_EQ(W<QSpinBox>("SpinEdit1")->value(), 48) << name;
      ASSERT_TRUE(form_->close());
      EXPECT_EQ(FileBytes(settingsFile_), expected) << name << ": write, read, write";
      form_.reset();
    }
  }
}

// A settings path that is no file is refused with the reason the data readers give,
// at the start as a read and at the close as a save, in the language shown: the
// windows' language, also after English was chosen for the next start.
TEST_F(SettingsRoundTrip, ASettingsPathThatIsNoFileIsSaidWithItsReasonAtStartAndClose) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* russian;
  } cases[] = {
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, "это каталог"},
      {"pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "это не обычный файл (канал, устройство или сокет)"},
      {"device link", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
       "это не обычный файл (канал, устройство или сокет)"},
  };
  for (const Case& c : cases) {
    for (bool chooseEnglish : {false, true}) {
      testing::TempDir dir;
      UseFolders(dir.path() / "s.in", dir.path() / "store");
      c.make(settingsFile_);
      const std::string path = settingsFile_.string();
      // Without a settings file to read the program starts in Russian.
      Start();
      ASSERT_EQ(prompt_->Messages().size(), 1u) << c.name << ::testing::PrintToString(prompt_->Messages());
      EXPECT_EQ(prompt_->Messages()[0], "Не удалось прочитать файл " + path + ": " + c.russian) << c.name;
      // The user may pick English in the menu, then closes.
      if (chooseEnglish) W<QAction>("English1")->trigger();
      ASSERT_TRUE(form_->close());
      ASSERT_GE(prompt_->Messages().size(), 2u) << c.name << ::testing::PrintToString(prompt_->Messages());
      EXPECT_EQ(prompt_->Messages().back(),
                "Не удалось сохранить настройки: Не удалось записать файл " + path + ": " + c.russian)
          << c.name << (chooseEnglish ? ", English chosen" : "");
      form_.reset();
    }
  }
  SetMessageLanguage(kLanguageRussian);
}

// A pipe where the toolkit's store lives would hang the start, a pipe, a folder or a
// link to nothing in its lock's place the close, and so would the chart editors'
// store and the files beside each (the organisation's, read beneath it, and the
// locks): every one is checked before anything opens it, the window starts and says
// which and why, the editors' options and the close use a stand-in for the session,
// and the name is left as it was.
TEST_F(SettingsRoundTrip, APipeWhereTheStoreLivesIsSaidAndTheProgramStarts) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string savedValue = saved ? saved : "";
  const auto own = [](const std::string& organization, const std::string& application) {
    return fs::path(organization) / (application + ".conf");
  };
  const fs::path store = own(kOrganizationName, kApplicationName);
  const fs::path editors = own(chart::kEditorOptionsOrganization, chart::kEditorOptionsApplication);
  const struct {
    const char* what;
    fs::path name;
    bool editors;  // a file of the graphic editor's store, named as its own
  } names[] = {
      {"the store", store, false},
      {"its lock", store.string() + ".lock", false},
      {"the organisation's file", std::string(kOrganizationName) + ".conf", false},
      {"the organisation's lock", std::string(kOrganizationName) + ".conf.lock", false},
      {"the editors' store", editors, true},
      {"the editors' lock", editors.string() + ".lock", true},
      {"the editors' organisation's file", std::string(chart::kEditorOptionsOrganization) + ".conf", true},
      {"the editors' organisation's lock", std::string(chart::kEditorOptionsOrganization) + ".conf.lock", true},
  };
  // Every name as every kind the checks refuse, the language taking turns.
  int turn = 0;
  for (const auto& c : names) {
    for (const testing::NameKindCase& kind : testing::RefusedNameKinds()) {
      const int language = turn++ % 2 == 0 ? kLanguageRussian : kLanguageEnglish;
      SCOPED_TRACE(std::string(c.what) + ", " + kind.what + (language == kLanguageEnglish ? ", English" : ", Russian"));
      testing::TempDir dir;
      const fs::path config = dir.path() / "config";
      const fs::path path = config / c.name;
      testing::MakeNameKind(path, kind.kind);
      ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
      UseFolders(dir.path() / "s.in", config);
      {
        std::ofstream(settingsFile_, std::ios::binary) << "[params]\r\nlang=" << language << "\r\n";
      }
      // As the application does before its first window; a store let through would
      // hang what follows.
      const fs::path place = ToolkitStoreFolder();
      ASSERT_FALSE(GuardSettingsStores());
      // Another's store leaves the program's where it is.
      EXPECT_EQ(ToolkitStoreFolder() == place, c.editors) << ToolkitStoreFolder();
      SetMessageLanguage(language);
      Start();
      ASSERT_EQ(prompt_->Messages().size(), 1u) << ::testing::PrintToString(prompt_->Messages());
      const std::string m = prompt_->Messages()[0];
      const bool en = language == kLanguageEnglish;
      const std::string store = c.editors ? (en ? "The graphic editor's settings store " : "Хранилище настроек редактора графика ")
                                          : (en ? "The program's settings store " : "Хранилище настроек программы ");
      const std::string kept =
          c.editors ? (en ? "It was not opened: the graphic editor window's place, size and view are not kept"
                          : "Оно не открыто: положение, размер и вид окна редактора графика в этом сеансе не сохраняются")
                    : (en ? "It was not opened: the colour bar and the recent files are not kept"
                          : "Оно не открыто: цветовая шкала и список последних файлов в этом сеансе не сохраняются");
      EXPECT_EQ(m.find(store + path.string() + ": "), 0u) << m;
      EXPECT_NE(m.find(path.string() + ": " + (en ? kind.english : kind.russian)), std::string::npos) << m;
      EXPECT_NE(m.find(kept), std::string::npos) << m;
      // The graphic editor keeps its place for the session.
      chart::WriteEditorOptionInt("Width", 640);
      EXPECT_EQ(chart::ReadEditorOptionInt("Width", 0), 640);
      ASSERT_TRUE(form_->close());
      EXPECT_EQ(prompt_->Messages().size(), 1u) << ::testing::PrintToString(prompt_->Messages());
      form_.reset();
      EXPECT_TRUE(testing::StillAsMade(path, kind.kind));
      EXPECT_TRUE(GuardUserSettingsStore(config / "none"));
      EXPECT_EQ(UserSettingsStoreProblem(), "");
    }
  }
  if (saved) {
    ::setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
  SetMessageLanguage(kLanguageRussian);
}

}  // namespace
}  // namespace tarv
