#pragma once
// The application object: no exception may cross the event loop, so one that
// escapes an event handler is shown to the user and the step is abandoned. While it
// lives, the chart dialogs are translated through the localisation's hook.
#include <QApplication>

namespace tarv {

// Checks the files of every settings store the program and its chart editors open,
// before anything opens them (GuardUserSettingsStore); false when one is refused.
bool GuardSettingsStores();

class TarvApplication : public QApplication {
 public:
  TarvApplication(int& argc, char** argv);
  ~TarvApplication() override;
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace tarv
