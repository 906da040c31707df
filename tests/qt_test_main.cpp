// main() for widget tests: an offscreen QApplication around the GoogleTest run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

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
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
