#pragma once
// The main window as the program makes it in one language and variant (the language
// read from the settings file at start), with a survey shown that fills every view:
// the window tests that walk every window of the program start from it.
#include <QApplication>
#include <QCoreApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "app/app_services.h"
#include "app/cable_tab.h"
#include "app/file_commands.h"
#include "app/measurement_set_form.h"
#include "app/processing_join.h"
#include "app/protocol_tab.h"
#include "app/main_window.h"
#include "app/viviro_page.h"
#include "instruments/simulated_instrument.h"
#include "instruments/tick_source.h"
#include "model/protocol_table.h"
#include "platform/ini_file.h"
#include "platform/prompt.h"
#include "processing/qt/processing_commands.h"
#include "rud_emulator.h"
#include "support/language_guard.h"
#include "support/survey_48.h"
#include "support/survey_fixtures.h"
#include "support/temp_dir.h"
#include "survey_window.h"

namespace tarv::testing {

// 24 electrodes 5 m apart on one profile, dipole-dipole n = 1..3, each row with a
// decay of ten windows and a self-potential.
inline SurveyModel LanguageSurvey() {
  SurveyModel m = DipoleDipoleSurvey(24, 3, [](int a, int n) { return 100.0 + a + 10 * n; });
  double start = 0.002;
  for (int k = 0; k < 10; ++k) {
    m.IPWindows.push_back({start, start * 1.5});
    start *= 2;
  }
  for (MeasurementRow& r : m.Measurements) {
    for (int k = 1; k <= 10; ++k) r[col::IPWindow(k)] = 10 * std::pow(k, -0.3);
    r[col::Eta] = 8;
    r[col::Current] = 3;
    r[col::SelfPotential] = 10;
    // A second set, so that "Два сета данных" opens its window.
    r[col::UI2] = r[col::UI] * 1.1;
    r[col::Eta2] = 9;
  }
  return m;
}

// A shown main window made in one language, with the survey shown. `size` empty: the
// size the program gives it.
struct LanguageWindow {
  LanguageWindow(int language, bool variant, QSize size = QSize(1200, 800)) : language(language), variant(variant) {
    MessageLanguageScope scope;
    std::filesystem::create_directories(dir.path() / "qsettings");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString((dir.path() / "qsettings").string()));
    dir.Write("tarvprotocol.in", "[params]\r\nlang=" + std::to_string(language) + "\r\n");
    RedirectSettingsFile(dir.path() / "tarvprotocol.in");
    auto p = std::make_unique<ScriptedPrompt>();
    prompt = p.get();
    form = std::make_unique<TForm1>(variant, std::move(p), &services, std::make_unique<MemoryRecentFiles>());
    RedirectSettingsFile({});
    if (size.isValid()) form->resize(size);
    form->show();
    if (variant) {
      sim = std::make_shared<SimulatedInstrument>();
      sim->Configure([](SimulatedInstrumentConfig& c) {
        c.section1 = 24;
        c.section2 = 0;
      });
      form->vivIroPage().UseInstrument([this](std::string_view) -> std::shared_ptr<SgdTransport> { return sim; },
                                       ticks, true);
      form->vivIroPage().SetRawFolder(dir.path());
    }
    ShowSurvey();
  }
  ~LanguageWindow() { form.reset(); }

  void ShowSurvey() {
    const SurveyModel s = LanguageSurvey();
    form->model().IPWindows = s.IPWindows;
    testing::ShowSurvey(*form, s);
    form->cableTab()->ComboBox8Change();
    form->services().FillIPWindowList();
    QCoreApplication::processEvents();
  }

  template <class T>
  T* W(const char* name) const {
    T* w = form->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void Click(const char* name) { QTest::mouseClick(W<QToolButton>(name), Qt::LeftButton); }
  ProcessingCommands& Processing() const { return services.processing()->Commands(); }

  int language;
  bool variant;
  TempDir dir;
  AppServices services;
  ScriptedPrompt* prompt = nullptr;
  ManualTickSource ticks;
  std::shared_ptr<SimulatedInstrument> sim;
  std::unique_ptr<TForm1> form;
};

// Runs `check` on the modal window that `open` shows, then closes it.
inline void OnModal(const std::function<void()>& open, const std::function<void(QWidget&)>& check) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    QWidget* d = QApplication::activeModalWidget();
    if (d == nullptr) return;
    seen = true;
    check(*d);
    if (auto* dialog = qobject_cast<QDialog*>(d))
      dialog->reject();
    else
      d->close();
  });
  open();
  EXPECT_TRUE(seen) << "no modal window";
}

// The windows of the exchanges with the RUD switch, as a user meets them.
struct SwitchLinkWindows {
  std::function<void(QProgressDialog&, int shown)> upload, download;  // shown: 0 for the first time
  std::function<void(TForm2&)> dataSet;  // the measurement-set window the download opens
};

// Uploads the protocol of `w` to a switch stand-in, then downloads 20 records from
// another into the survey, showing each window to `seen`; the protocol is left
// unlocked.
inline void RunSwitchLink(LanguageWindow& w, const SwitchLinkWindows& seen) {
  FileCommands& cmd = w.form->fileCommands();
  std::filesystem::create_directories(w.dir.path() / "program");
  cmd.setProgramFolder(w.dir.path() / "program");
  for (MeasurementRow& r : w.form->model().Measurements) r[col::Selected] = 1;
  w.W<QLineEdit>("Edit9")->setText("p.txt");
  w.W<QComboBox>("ComboBox20")->setCurrentIndex(0);

  RudEmulator upload({});
  cmd.setSerialOpener(upload.Opener());
  int shown = 0;
  cmd.linkRunner().onProgressShown = [&](QProgressDialog& d) { seen.upload(d, shown++); };
  cmd.SpeedButton8Click();
  EXPECT_GT(shown, 0);
  w.form->protocolTab().ApplyLock(false);

  RudEmulatorConfig config;
  for (int i = 0; i < 20; ++i) {
    StandardRecord r;
    r.file = 1, r.line = 1, r.station = i + 1;
    r.mantissa = 1000 + i, r.exponent = 1;
    r.A = 0, r.B = 1, r.M = 2 + i, r.N = 3 + i;
    r.currentCode = 6, r.frequencyCode = 3;
    r.methodCode = 12;
    config.records.push_back(Encode(r));
  }
  RudEmulator download(config);
  cmd.setSerialOpener(download.Opener());
  shown = 0;
  cmd.linkRunner().onProgressShown = [&](QProgressDialog& d) { seen.download(d, shown++); };
  bool setShown = false;
  cmd.form2().onShown = [&](TForm2& f) {
    setShown = true;
    seen.dataSet(f);
    f.Button1Click();
  };
  w.prompt->AnswerYes().AnswerYes();
  cmd.SpeedButton25Click();
  EXPECT_TRUE(setShown);
  cmd.form2().onShown = nullptr;
  cmd.linkRunner().onProgressShown = nullptr;
  w.form->protocolTab().ApplyLock(false);
}

}  // namespace tarv::testing
