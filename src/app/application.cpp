/*
 * Ties the chart engine's lifetime to that of the Qt application object. Construction checks the
 * settings files before the engine and its editors start, and destruction clears the translation
 * hook, then stops the engine. In between, events are delivered through notify, which turns an
 * escaped exception into a message box.
 */
#include "app/application.h"

#include <QMessageBox>

#include <exception>

#include "chart/chart_axis_panel.h"
#include "chart/chart_resources.h"
#include "chart/editor_options.h"
#include "chart_editors/chart_editors.h"
#include "app/window_placement.h"
#include "i18n/qt/chart_translate.h"
#include "platform/qt/user_settings.h"
#include "platform/qt/ui_text.h"
#include "widgets/held_press.h"

namespace tarv {

bool GuardSettingsStores() {
  return GuardUserSettingsStore(UserSettingsFolder(),
                                {{chart::kEditorOptionsOrganization, chart::kEditorOptionsApplication}});
}

TarvApplication::TarvApplication(int& argc, char** argv) : QApplication(argc, argv) {
  NameApplication();
  // Before anything opens the stores: a pipe there would hang the start, a folder
  // in a lock's place the close.
  GuardSettingsStores();
  chart::StartChartEngine();
  chart::InstallChartEditors();
  chart::SetChartTranslateHook(&TranslateChartControl);
  KeepWindowsOnScreen(*this);
  EndPressesLeftWithoutRelease(*this);
}

TarvApplication::~TarvApplication() {
  // This body runs before the QApplication base is destroyed, so the engine stops while Qt is
  // still up.
  chart::SetChartTranslateHook(nullptr);
  chart::StopChartEngine();
}

bool TarvApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    // The box runs its own event loop, so events handled while it is open pass through notify
    // again.
    QMessageBox::critical(activeWindow(), applicationName(), QString::fromUtf8(e.what()));
  } catch (...) {
    QMessageBox::critical(activeWindow(), applicationName(), UiString({"Неизвестная ошибка", "Unknown error"}));
  }
  // Reached only after an exception: the event is reported as not handled.
  return false;
}

}  // namespace tarv
