// main() for widget tests: an offscreen QApplication around the GoogleTest run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#ifdef TARV_INSTALL_CHART_EDITORS
#include "chart_editors/chart_editors.h"
#include "chart_editors/editor_kit.h"
#endif

// Qt's platform plugins keep process-lifetime allocations that the leak checker
// would report; memory errors are still caught.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The user's settings and data that a run writes stay in a folder of its own, so
  // that runs beside each other (or beside the user) do not meet.
  QTemporaryDir home;
  if (!home.isValid()) return 1;
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
  QApplication app(argc, argv);
  for (QSettings::Format f : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(f, QSettings::UserScope, home.path() + "/config");
#ifdef TARV_INSTALL_CHART_EDITORS
  // As the program does at start; a modal chart dialog that no test scripted is
  // cancelled instead of waiting for a user.
  tarv::chart::InstallChartEditors();
  tarv::chart::RefuseUnscriptedDialogs(true);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
