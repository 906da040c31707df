/*
 * Lets a worker thread drive an exchange while the user-interface thread stays in an event loop.
 * The worker steps the job and copies its progress under a mutex; a timer on the window's side
 * reads the copy and updates the dialog. Cancelling travels the other way through an atomic flag.
 * Questions from the worker are carried to the prompt's thread and block the worker until
 * answered, so that thread must keep handling events until the worker has ended.
 */
#include "app/link_progress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <mutex>
#include <thread>

namespace tarv {

UiThreadPrompt::UiThreadPrompt(Prompt& target, QObject* parent) : QObject(parent), target_(target) {}

// Returns only after f has run, which lets the callers' lambdas capture locals by reference and
// write the answer into them.
template <class F>
void UiThreadPrompt::OnUiThread(F&& f) {
  // A blocking queued call to one's own thread would wait for itself for ever, so on that thread f
  // is called directly.
  if (QThread::currentThread() == thread()) {
    f();
    return;
  }
  QMetaObject::invokeMethod(this, std::forward<F>(f), Qt::BlockingQueuedConnection);
}

void UiThreadPrompt::Message(std::string_view text) {
  const std::string t(text);
  OnUiThread([&] { target_.Message(t); });
}

void UiThreadPrompt::Error(std::string_view text) {
  const std::string t(text);
  OnUiThread([&] { target_.Error(t); });
}

void UiThreadPrompt::Warning(std::string_view text) {
  const std::string t(text);
  OnUiThread([&] { target_.Warning(t); });
}

bool UiThreadPrompt::YesNo(std::string_view text) {
  const std::string t(text);
  bool yes = false;
  OnUiThread([&] { yes = target_.YesNo(t); });
  return yes;
}

bool UiThreadPrompt::YesNoKeepByDefault(std::string_view text) {
  const std::string t(text);
  bool yes = false;
  OnUiThread([&] { yes = target_.YesNoKeepByDefault(t); });
  return yes;
}

Prompt::Answer UiThreadPrompt::YesNoCancel(std::string_view text) {
  const std::string t(text);
  // Cancel stands unless the wrapped prompt gives another answer.
  Answer a = Answer::Cancel;
  OnUiThread([&] { a = target_.YesNoCancel(t); });
  return a;
}

std::optional<std::string> UiThreadPrompt::InputText(std::string_view caption, std::string_view label,
                                                     std::string_view initial) {
  const std::string c(caption), l(label), i(initial);
  std::optional<std::string> answer;
  OnUiThread([&] { answer = target_.InputText(c, l, i); });
  return answer;
}

// The first marker in a text takes the done count and the second the total. A total of 0 in a
// download means that nothing is known yet and shows as connecting.
QString LinkProgressText(LinkKind kind, const EraProgress& p, const LinkTextLookup& text) {
  if (kind == LinkKind::Upload) return text("LinkSent").arg(p.done).arg(p.total);
  if (p.total == 0) return text("LinkConnecting");
  return text("LinkRead").arg(p.done).arg(p.total);
}

// Until join, the job belongs to the worker alone; this thread sees only the copy in `shared`.
// `error` needs no lock because it is read after join.
LinkRunResult LinkProgressRunner::Run(EraJob& job, LinkKind kind, QWidget* parent) {
  std::atomic<bool> cancel{false};
  std::atomic<bool> finished{false};
  std::mutex mu;
  EraProgress shared;  // the worker's last progress, under mu

  const LinkTextLookup texts = text ? text : [](const char* name) { return QString::fromLatin1(name); };
  QProgressDialog dialog(parent);  // its Cancel button is Qt's own, in Qt's language
  dialog.setObjectName("LinkProgressDialog");
  dialog.setWindowTitle(texts(kind == LinkKind::Upload ? "LinkUploadTitle" : "LinkDownloadTitle"));
  dialog.setWindowModality(Qt::WindowModal);
  // Without these two settings the dialog would reset and hide itself on reaching its maximum,
  // while the worker may still be busy.
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  dialog.setMinimumDuration(0);
  // An empty range shows a busy bar until a total is known.
  dialog.setRange(0, 0);
  dialog.setLabelText(LinkProgressText(kind, {}, texts));
  dialog.setMinimumWidth(360);

  QEventLoop loop;
  // A queued call ends the loop once the worker is through (also when it ends
  // before the loop runs).
  QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
    // Only raises the flag; the worker looks at it between steps. Removing the button prevents a
    // second press.
    cancel = true;
    dialog.setLabelText(texts("LinkCancelling"));
    dialog.setCancelButton(nullptr);
  });

  std::string error;  // an exception of the worker, shown on this thread
  std::thread worker([&] {
    try {
      while (!cancel.load()) {
        const EraJobState s = job.Step(std::chrono::milliseconds(50));
        {
          std::lock_guard lock(mu);
          shared = job.progress();
        }
        if (s != EraJobState::Running) break;
      }
    } catch (const std::exception& e) {
      error = e.what();
    }
    // Cancel is called on the worker's thread and before `finished` is set, so the job is at rest
    // when Run goes on.
    if (cancel.load() || !error.empty()) job.Cancel();
    finished = true;
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });

  QTimer poll;
  poll.setInterval(50);
  EraProgress last;
  bool first = true;
  QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
    EraProgress p;
    {
      std::lock_guard lock(mu);
      p = shared;
    }
    // `first` lets the opening 0 of 0 through, although it equals the initial `last`.
    if (!first && p.done == last.done && p.total == last.total) return;
    last = p;
    // After a cancel, late progress must not overwrite the cancelling text.
    if (!cancel.load()) {
      if (p.total > 0) {
        dialog.setRange(0, static_cast<int>(p.total));
        dialog.setValue(static_cast<int>(p.done));
      }
      dialog.setLabelText(LinkProgressText(kind, p, texts));
    }
    first = false;
    if (onProgressShown) onProgressShown(dialog);
  });
  dialog.show();
  poll.start();
  // If the worker ends between this test and exec, its queued quit is still delivered inside the
  // loop.
  if (!finished.load()) loop.exec();
  // The loop also ends when the application quits: stop the exchange, and answer
  // a question the worker may be waiting on, before joining it.
  while (!finished.load()) {
    cancel = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  worker.join();
  poll.stop();
  dialog.hide();
  if (!error.empty() && onError) onError(error);
  // `cancelled` is also true when the application quit during the exchange.
  return {job.state(), cancel.load()};
}

}  // namespace tarv
