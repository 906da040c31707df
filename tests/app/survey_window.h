#pragma once
// Puts a survey into a running main window the way an open does: the cable tab
// takes the electrodes and profiles, the protocol grid is filled, and the display
// is told its section is stale.
#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/cable_tab.h"
#include "app/protocol_tab.h"
#include "app/tform1.h"
#include "model/survey.h"

namespace tarv::testing {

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

inline void ClickButton(QWidget& root, const char* name) {
  auto* b = root.findChild<QAbstractButton*>(name);
  ASSERT_NE(b, nullptr) << name;
  QTest::mouseClick(b, Qt::LeftButton);
}

}  // namespace tarv::testing
