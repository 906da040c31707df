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
#include <QTabWidget>

#include <fstream>

#include "app/app_services.h"
#include "app/main_settings.h"
#include "app/run_window.h"
#include "app/viviro_page.h"
#include "chart/chart_line_series.h"
#include "display/qt/display_builder.h"
#include "display/qt/pseudo_section_2d.h"
#include "model/messages.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/qt/user_settings.h"
#include "support/language_guard.h"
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
  ASSERT_TRUE(form_->close());
  EXPECT_EQ(FileBytes(settingsFile_), written);
  EXPECT_EQ(ColourBarStore("font"), font);
  EXPECT_EQ(Occurrences(written, "[params]"), 1u);
  EXPECT_TRUE(prompt_->Messages().empty()) << ::testing::PrintToString(prompt_->Messages());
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
  const std::string barText = "Не удалось сохранить настройки цветовой шкалы.";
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

}  // namespace
}  // namespace tarv
