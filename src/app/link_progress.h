#pragma once
// Runs an exchange with the RUD switch on a worker thread while a modal progress
// window ("rows sent" / "records read") keeps the main window painting and offers
// Cancel. Questions the exchange asks go to the user-interface thread.
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <string>

#include "instruments/era_exchange.h"
#include "platform/prompt.h"

class QProgressDialog;
class QWidget;

namespace tarv {

// A prompt that may be called from any thread: calls from other threads wait
// while the wrapped prompt answers on the thread this object lives on.
class UiThreadPrompt final : public QObject, public Prompt {
  Q_OBJECT
 public:
  explicit UiThreadPrompt(Prompt& target, QObject* parent = nullptr);

  void Message(std::string_view text) override;
  void Error(std::string_view text) override;
  void Warning(std::string_view text) override;
  bool YesNo(std::string_view text) override;
  bool YesNoKeepByDefault(std::string_view text) override;
  Answer YesNoCancel(std::string_view text) override;
  std::optional<std::string> InputText(std::string_view caption, std::string_view label,
                                       std::string_view initial) override;

 private:
  template <class F>
  void OnUiThread(F&& f);
  Prompt& target_;
};

enum class LinkKind { Upload, Download };

struct LinkRunResult {
  EraJobState state = EraJobState::Failed;
  bool cancelled = false;
};

// The progress window's texts by name ("LinkUploadTitle", "LinkSent", ...); the main
// window gives them in its language from its translation data.
using LinkTextLookup = std::function<QString(const char* name)>;

// The progress window's texts for a job's progress.
QString LinkProgressText(LinkKind kind, const EraProgress& progress, const LinkTextLookup& text);

class LinkProgressRunner {
 public:
  // Called on the user-interface thread each time the window shows new progress,
  // and once when it has been shown (tests save it as an image there).
  std::function<void(QProgressDialog&)> onProgressShown;
  // Shows what ended the exchange unexpectedly (the job has been cancelled).
  std::function<void(const std::string&)> onError;
  LinkTextLookup text;

  // Steps `job` on a worker thread until it ends or the user cancels; the window
  // is modal to `parent`. The job must ask its questions through a UiThreadPrompt.
  LinkRunResult Run(EraJob& job, LinkKind kind, QWidget* parent);
};

}  // namespace tarv
