#include "app/application.h"

#include <QMessageBox>

#include <exception>

namespace tarv {

TarvApplication::TarvApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("TarvProtocol"));
}

bool TarvApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    QMessageBox::critical(activeWindow(), applicationName(), QString::fromUtf8(e.what()));
  } catch (...) {
    QMessageBox::critical(activeWindow(), applicationName(), QStringLiteral("Unknown error"));
  }
  return false;
}

}  // namespace tarv
