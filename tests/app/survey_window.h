#pragma once
// The main window as the window tests use it: shown, with its settings file in a
// test folder, and a survey put in the way an open puts it.
#include <QAbstractButton>
#include <QApplication>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <vector>
#include <memory>
#include <string>

#include "app/cable_tab.h"
#include "app/file_commands.h"
#include "app/protocol_tab.h"
#include "app/main_window.h"
#include "grid/ext_string_grid.h"
#include "model/survey.h"
#include "platform/file_chooser.h"
#include "platform/ini_file.h"
#include "platform/prompt.h"
#include "support/temp_dir.h"

namespace tarv::testing {

inline void ClickButton(QWidget& root, const char* name);

// The fixture of the tests that work the main window as a user does: shown and active
// (keys go where a user's would only in the active window), its settings and the
// toolkit's in a test folder, the open dialog answered by `chooser`.
class ShownMainWindowTest : public ::testing::Test {
 public:
  void ShowWindow(int width, int height, bool variant = false) {
    std::filesystem::create_directories(dir.path() / "qsettings");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString((dir.path() / "qsettings").string()));
    auto p = std::make_unique<ScriptedPrompt>();
    prompt = p.get();
    RedirectSettingsFile(dir.path() / "tarvprotocol.in");
    form = std::make_unique<TForm1>(variant, std::move(p));
    form->resize(width, height);
    form->show();
    form->activateWindow();
    (void)QTest::qWaitForWindowActive(form.get());
    form->fileCommands().setChooser(&chooser);
  }
  // `bytes` opened as a project through the open button.
  void OpenProject(const std::string& bytes, const std::string& name = "field.qkp") {
    chooser.AnswerFile(dir.Write(name, bytes).string(), 1);
    ClickButton(*form, "SpeedButton1");
    QApplication::processEvents();
  }
  void TearDown() override {
    form.reset();
    RedirectSettingsFile({});
  }
  // The middle of a cell brought into view, in the coordinates of the grid's viewport.
  static QPoint Middle(grid::TExtStringGrid& g, int col, int row) {
    g.scrollTo(g.model()->index(row, col));
    const TRect r = g.CellRectEx(col, row);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) + g.ClientOrigin() -
           g.viewport()->geometry().topLeft();
  }

  TempDir dir;
  ScriptedPrompt* prompt = nullptr;
  ScriptedFileChooser chooser;
  std::unique_ptr<TForm1> form;
};

// A shown main window whose settings file lies in `dir`.
inline std::unique_ptr<TForm1> ShowMainWindow(const std::filesystem::path& dir, std::unique_ptr<Prompt> prompt,
                                             int width, int height) {
  RedirectSettingsFile(dir / "tarvprotocol.in");
  auto form = std::make_unique<TForm1>(false, std::move(prompt));
  form->resize(width, height);
  form->show();
  return form;
}

// The survey's electrodes, profiles and rows as an open leaves them: the cable tab
// takes the profiles, the protocol grid is filled, the display's section is stale.
inline void ShowSurvey(TForm1& form, const SurveyModel& s) {
  SurveyModel& m = form.model();
  m.Electrodes = s.Electrodes;
  m.Profiles = s.Profiles;
  m.Measurements = s.Measurements;
  m.MnClasses = s.MnClasses;
  m.PseudoSectionDirty = true;
  form.cableTab()->SurveyReplaced();  // the profile list shows the survey's profile
  form.protocolTab().FillProtocolGrid(1);
}

// Recent files kept in memory: a test leaves the user's list alone.
class MemoryRecentFiles : public RecentFileStore {
 public:
  std::string Value(const std::string& name) const override {
    auto it = values_.find(name);
    return it == values_.end() ? std::string() : it->second;
  }
  void SetValue(const std::string& name, const std::string& value) override { values_[name] = value; }

 private:
  std::map<std::string, std::string> values_;
};

inline void ClickButton(QWidget& root, const char* name) {
  auto* b = root.findChild<QAbstractButton*>(name);
  ASSERT_NE(b, nullptr) << name;
  QTest::mouseClick(b, Qt::LeftButton);
}

// The sample project in switch mode `mode` with no current as read from the
// instrument; with `voltage` every row measured at 100 mV, else none measured;
// without `current` the rows have no current of the list either ("*").
inline std::string VoltageWithoutCurrent(const std::string& project, int mode, bool current, bool voltage = true) {
  std::istringstream in(project);
  std::string out, line;
  bool header = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (header && w.size() >= 3 && w.size() <= 5 && line.rfind("tconf", 0) != 0) {
      line = std::to_string(mode) + line.substr(w[0].size());  // the switch mode of the project
      header = false;
    } else if (w.size() > col::IPLast && w[0] == "*") {
      w[col::CurrentRead] = "*";
      if (!current) w[col::Current] = "*";
      w[col::U] = voltage ? "100" : "*";
      line.clear();
      for (const std::string& s : w) line += s + ' ';
    }
    out += line + "\r\n";
  }
  return out;
}

}  // namespace tarv::testing
