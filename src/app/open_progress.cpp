/*
 * Shows a progress dialog for a long file read on the thread that does the reading. Begin starts
 * the clock, Reached creates or repaints the dialog when enough time has passed and lets queued
 * events run, and End takes down the dialog and the close filter. ProgressPrompt wraps another
 * prompt and calls End before it passes a message or question on, after which Reached does nothing
 * until the next Begin.
 */
#include "app/open_progress.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <algorithm>
#include <climits>

namespace tarv {

// Drops the window system's requests to close a window while an open runs: the
// open would go on in a window that is gone.
class OpenProgress::CloseFilter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    // Only closes from the window system are spontaneous; a close() made by the program passes.
    return event->type() == QEvent::Close && event->spontaneous();
  }
};

OpenProgress::OpenProgress() = default;

OpenProgress::~OpenProgress() { End(); }

void OpenProgress::Begin(QWidget* parent) {
  End();
  parent_ = parent;
  clock_.start();
  lastPaint_ = 0;
  running_ = true;
}

void OpenProgress::End() {
  // Needed even if no dialog was made yet: Reached tests it before building one.
  running_ = false;
  if (filter_ && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(filter_.get());
  filter_.reset();
  if (dialog_) dialog_->hide();
  dialog_.reset();
}

void OpenProgress::Reached(std::size_t done, std::size_t total) {
  if (!running_ || QCoreApplication::instance() == nullptr) return;
  const qint64 now = clock_.elapsed();
  if (!dialog_ && now < showAfter.count()) return;
  // With a pause of 40 ms and the last paint at 210, a call at 230 returns and one at 250 paints.
  if (dialog_ && now - lastPaint_ < paintEvery.count()) return;
  if (!dialog_) {
    filter_ = std::make_unique<CloseFilter>();
    QCoreApplication::instance()->installEventFilter(filter_.get());
    // Not modal: a modal window would handle the user's input in setValue.
    dialog_ = std::make_unique<QProgressDialog>(parent_);
    dialog_->setObjectName("OpenProgressDialog");
    dialog_->setWindowTitle(text ? text("OpenTitle") : QStringLiteral("OpenTitle"));
    dialog_->setCancelButton(nullptr);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(0);
    dialog_->setMinimumWidth(360);
  }
  // The dialog counts in int, so larger sizes are capped for the bar, while the label shows the
  // full numbers.
  const int range = static_cast<int>(std::min<std::size_t>(total, INT_MAX));
  dialog_->setRange(0, range);
  dialog_->setValue(static_cast<int>(std::min<std::size_t>(done, static_cast<std::size_t>(range))));
  const QString label = text ? text("OpenRead") : QStringLiteral("OpenRead %1 %2");
  dialog_->setLabelText(label.arg(done).arg(total));
  if (!dialog_->isVisible()) dialog_->show();
  // Paints, timers and the window system's requests; the user's input stays queued.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // Taken after the events ran, so time spent painting does not shorten the next pause.
  lastPaint_ = clock_.elapsed();
  // Events run above may have ended the progress, so dialog_ is tested again.
  if (onShown && dialog_) onShown(*dialog_);
}

void ProgressPrompt::Message(std::string_view text) {
  progress_.End();
  target_.Message(text);
}

bool ProgressPrompt::YesNo(std::string_view text) {
  progress_.End();
  return target_.YesNo(text);
}

void ProgressPrompt::Error(std::string_view text) {
  progress_.End();
  target_.Error(text);
}

void ProgressPrompt::Warning(std::string_view text) {
  progress_.End();
  target_.Warning(text);
}

bool ProgressPrompt::YesNoKeepByDefault(std::string_view text) {
  progress_.End();
  return target_.YesNoKeepByDefault(text);
}

Prompt::Answer ProgressPrompt::YesNoCancel(std::string_view text) {
  progress_.End();
  return target_.YesNoCancel(text);
}

std::optional<std::string> ProgressPrompt::InputText(std::string_view caption, std::string_view label,
                                                     std::string_view initial) {
  progress_.End();
  return target_.InputText(caption, label, initial);
}

}  // namespace tarv
