#pragma once
// The main window as the window tests use it: shown, with its settings file in a
// test folder, and a survey put in the way an open puts it.
#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/cable_tab.h"
#include "app/protocol_tab.h"
#include "app/main_window.h"
#include "model/survey.h"
#include "platform/ini_file.h"
#include "platform/prompt.h"

namespace tarv::testing {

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

}  // namespace tarv::testing
