// main() for widget tests: an offscreen QApplication around the GoogleTest run.
#include <gtest/gtest.h>

#include <QApplication>

// Qt's platform plugins keep process-lifetime allocations that the leak checker
// would report; memory errors are still caught.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
