/*
 * Holds one process-wide reporter that ReportError calls with the message; while it is empty, the
 * message goes to a prompt on the widget's window, or without a parent.
 */
#include "widgets/toolkit_errors.h"

#include <QWidget>

#include "platform/qt/qt_prompt.h"

namespace tarv {
namespace {

TErrorReporter& Reporter() {
  static TErrorReporter reporter;
  return reporter;
}

}  // namespace

TErrorReporter SetErrorReporter(TErrorReporter reporter) {
  TErrorReporter old = std::move(Reporter());
  Reporter() = std::move(reporter);
  return old;
}

void ReportError(QWidget* widget, const std::string& message) {
  if (Reporter()) {
    Reporter()(widget, message);
    return;
  }
  QtPrompt(widget ? widget->window() : nullptr).Message(message);
}

}  // namespace tarv
