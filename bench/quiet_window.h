#pragma once
// The stand-ins a benchmark gives the main window: no recent-file store, and a prompt
// that answers every question without a person (input boxes "1", yes, and "don't
// save" to the question before a survey is replaced), and the shown main window made
// with them.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/recent_files.h"
#include "platform/ini_file.h"
#include "platform/prompt.h"
#include "platform/qt/qt_prompt.h"

namespace tarv::bench {

class MemoryRecent : public RecentFileStore {
 public:
  std::string Value(const std::string&) const override { return {}; }
  void SetValue(const std::string&, const std::string&) override {}
};

// While it lives, the first dialog painted is answered right after its paint, as a
// user answers a box once it shows: `painted` runs first, then the dialog closes
// (Escape: OK of a message box, Cancel of an input box).
class AnswerOncePainted : public QObject {
 public:
  explicit AnswerOncePainted(std::function<void()> painted = {}) : painted_(std::move(painted)) {
    qApp->installEventFilter(this);
  }
  ~AnswerOncePainted() override { qApp->removeEventFilter(this); }
  bool Answered() const { return answered_; }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (event->type() != QEvent::Paint || dialog == nullptr || answered_) return false;
    answered_ = true;
    QTimer::singleShot(0, dialog, [this, dialog] {
      if (painted_) painted_();
      dialog->reject();
    });
    return false;
  }

 private:
  std::function<void()> painted_;
  bool answered_ = false;
};

class Quiet : public ScriptedPrompt {
 public:
  // When set, answers the input boxes instead (a benchmark stops its clock there).
  std::function<std::optional<std::string>()> onInput;
  // When set, messages and input boxes are the program's own over this window, shown,
  // painted and answered (OK; Cancel to an input box once onInput has run): what a
  // user waits for includes them.
  QWidget* showBoxesOver = nullptr;
  int boxesShown = 0;
  void Message(std::string_view text) override {
    ScriptedPrompt::Message(text);
    if (showBoxesOver == nullptr) return;
    AnswerOncePainted answer;
    QtPrompt(showBoxesOver).Message(text);
    boxesShown += answer.Answered();
  }
  std::optional<std::string> InputText(std::string_view caption, std::string_view label,
                                       std::string_view initial) override {
    if (showBoxesOver != nullptr) {
      std::optional<std::string> answer;
      AnswerOncePainted shown([&] {
        if (onInput) answer = onInput();
      });
      QtPrompt(showBoxesOver).InputText(caption, label, initial);
      boxesShown += shown.Answered();
      return answer;
    }
    if (onInput) return onInput();
    return std::string("1");
  }
  bool YesNo(std::string_view) override { return true; }
  Answer YesNoCancel(std::string_view) override { return Answer::No; }
};

// The main window started and shown at the size the program gives it (a user's first
// start), its settings file and program folder in `scratch`.
inline std::unique_ptr<TForm1> QuietWindow(const std::filesystem::path& scratch) {
  std::filesystem::create_directories(scratch);
  RedirectSettingsFile(scratch / "none.in");
  auto form = std::make_unique<TForm1>(false, std::make_unique<Quiet>(), nullptr, std::make_unique<MemoryRecent>());
  form->StartUp({});
  form->fileCommands().setProgramFolder(scratch);
  form->show();
  return form;
}

}  // namespace tarv::bench
