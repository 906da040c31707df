#pragma once
// The main of a benchmark of the user's path: offscreen unless QT_QPA_PLATFORM
// names a platform (xcb with DISPLAY set times the window on an X display, where
// painting costs what the user sees). Included once, at the end of the source.
#include <benchmark/benchmark.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
