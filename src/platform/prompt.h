#pragma once
// Questions a command asks mid-way go through this interface, so that every command
// runs headless in tests with scripted answers. The dialog implementation lives in
// the Qt layer.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarv {

class Prompt {
 public:
  enum class Answer { Yes, No, Cancel };

  virtual ~Prompt() = default;
  // A message box with an OK button.
  virtual void Message(std::string_view text) = 0;
  // The same for a failure: the box carries the error icon, not the information
  // one. Prompts without icons show it as a message.
  virtual void Error(std::string_view text) { Message(text); }
  // The same for a step left half done: the warning icon.
  virtual void Warning(std::string_view text) { Message(text); }
  // A confirmation with Yes and No; true for Yes.
  virtual bool YesNo(std::string_view text) = 0;
  // A confirmation whose Yes destroys measured data, or writes a file that does not
  // hold the survey: No is its default button, so a stray Enter keeps the data.
  // Prompts without buttons ask it as YesNo.
  virtual bool YesNoKeepByDefault(std::string_view text) { return YesNo(text); }
  // A question with Yes, No and Cancel. A prompt that cannot ask it cancels.
  virtual Answer YesNoCancel(std::string_view /*text*/) { return Answer::Cancel; }
  // An input box with an edit preset to `initial`; empty when the user cancels.
  virtual std::optional<std::string> InputText(std::string_view caption, std::string_view label,
                                               std::string_view initial) = 0;
};

// Shows the messages of a step whose every message says why it failed (a writer on
// the way to a switch) as failures; questions go on as they are.
class FailurePrompt final : public Prompt {
 public:
  explicit FailurePrompt(Prompt& to) : to_(to) {}
  void Message(std::string_view text) override { to_.Error(text); }
  void Error(std::string_view text) override { to_.Error(text); }
  void Warning(std::string_view text) override { to_.Warning(text); }
  bool YesNo(std::string_view text) override { return to_.YesNo(text); }
  bool YesNoKeepByDefault(std::string_view text) override { return to_.YesNoKeepByDefault(text); }
  Answer YesNoCancel(std::string_view text) override { return to_.YesNoCancel(text); }
  std::optional<std::string> InputText(std::string_view caption, std::string_view label,
                                       std::string_view initial) override {
    return to_.InputText(caption, label, initial);
  }

 private:
  Prompt& to_;
};

// A prompt that answers from a script and records what was asked. Running out of
// scripted answers is a test error: it is reported through `Unexpected` and the
// question gets the cautious answer (No, Cancel).
class ScriptedPrompt : public Prompt {
 public:
  enum class Kind { Message, YesNo, YesNoCancel, Input };
  struct Asked {
    Kind kind;
    std::string text;
    // Asked with No as the default button.
    bool noByDefault = false;
    // The icon of a message: Error and Warning show theirs.
    enum class Icon { Information, Warning, Error } icon = Icon::Information;
  };

  ScriptedPrompt& AnswerYes() { return Push(true); }
  ScriptedPrompt& AnswerNo() { return Push(false); }
  ScriptedPrompt& AnswerInput(std::string text);
  ScriptedPrompt& AnswerCancel();
  ScriptedPrompt& AnswerChoice(Answer answer);

  void Message(std::string_view text) override;
  void Error(std::string_view text) override;
  void Warning(std::string_view text) override;
  bool YesNo(std::string_view text) override;
  bool YesNoKeepByDefault(std::string_view text) override;
  Answer YesNoCancel(std::string_view text) override;
  std::optional<std::string> InputText(std::string_view caption, std::string_view label,
                                       std::string_view initial) override;

  const std::vector<Asked>& asked() const { return asked_; }
  // The texts of the messages shown, failures and warnings among them, in order.
  std::vector<std::string> Messages() const;
  // Questions asked with no scripted answer left, or with the wrong kind of answer.
  const std::vector<std::string>& unexpected() const { return unexpected_; }
  bool AllAnswersUsed() const { return answers_.empty(); }

 private:
  struct Scripted {
    Kind kind;
    bool yes = false;
    std::optional<std::string> text;
    Answer choice = Answer::Cancel;
  };
  ScriptedPrompt& Push(bool yes);

  std::deque<Scripted> answers_;
  std::vector<Asked> asked_;
  std::vector<std::string> unexpected_;
};

}  // namespace tarv
