#pragma once
// The progress window of a long open. It appears once the open has run for a
// while and from then on shows the rows read, letting the windows paint between
// pieces of the read. The survey does not change before the open has read the
// whole file, so what is painted meanwhile is the survey as it was; the user's
// input waits until the open is through, and a request to close is dropped.
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

#include "files/file_context.h"
#include "platform/prompt.h"

class QProgressDialog;
class QWidget;

namespace tarv {

class OpenProgress final : public LoadProgress {
 public:
  OpenProgress();
  ~OpenProgress() override;

  // How long an open runs before the window appears, and how often the windows
  // paint from then on.
  std::chrono::milliseconds showAfter{200};
  std::chrono::milliseconds paintEvery{40};
  // The window's texts by name ("OpenTitle", "OpenRead"), in the program's language.
  std::function<QString(const char* name)> text;
  // Called each time the window has shown new progress (tests, benchmarks).
  std::function<void(QProgressDialog&)> onShown;

  // One open: the clock starts. End takes the window away; it is ended too before
  // any question or message of the open (ProgressPrompt), so that it never covers
  // them, and nothing paints after that.
  void Begin(QWidget* parent);
  void End();
  bool Running() const { return running_; }

  void Reached(std::size_t done, std::size_t total) override;

 private:
  class CloseFilter;
  QPointer<QWidget> parent_;
  QElapsedTimer clock_;
  qint64 lastPaint_ = 0;
  std::unique_ptr<QProgressDialog> dialog_;
  std::unique_ptr<CloseFilter> filter_;
  bool running_ = false;
};

// The prompt of an open under a progress window: the window goes before anything
// is shown or asked.
class ProgressPrompt final : public Prompt {
 public:
  ProgressPrompt(Prompt& target, OpenProgress& progress) : target_(target), progress_(progress) {}
  void Message(std::string_view text) override;
  void Error(std::string_view text) override;
  void Warning(std::string_view text) override;
  bool YesNo(std::string_view text) override;
  bool YesNoKeepByDefault(std::string_view text) override;
  Answer YesNoCancel(std::string_view text) override;
  std::optional<std::string> InputText(std::string_view caption, std::string_view label,
                                       std::string_view initial) override;

 private:
  Prompt& target_;
  OpenProgress& progress_;
};

}  // namespace tarv
