// main() for widget tests: an offscreen QApplication around the GoogleTest run.
#include <gtest/gtest.h>

#include <QApplication>

#ifdef TARV_INSTALL_CHART_EDITORS
#include "chart_editors/chart_editors.h"
#include "chart_editors/editor_kit.h"
#endif

// Qt's platform plugins keep process-lifetime allocations that the leak checker
// would report; memory errors are still caught.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
#ifdef TARV_INSTALL_CHART_EDITORS
  // As the program does at start; a modal chart dialog that no test scripted is
  // cancelled instead of waiting for a user.
  tarv::chart::InstallChartEditors();
  tarv::chart::RefuseUnscriptedDialogs(true);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
