/*
 * Answers questions from a queue filled beforehand and keeps a record of what was asked. The
 * scripting calls append to answers_ and return the object, so they chain. A question first
 * records itself in asked_, then takes the front answer only if its kind matches.
 */
#include "platform/prompt.h"

namespace tarv {

ScriptedPrompt& ScriptedPrompt::Push(bool yes) {
  answers_.push_back({Kind::YesNo, yes, std::nullopt});
  return *this;
}

ScriptedPrompt& ScriptedPrompt::AnswerInput(std::string text) {
  answers_.push_back({Kind::Input, false, std::move(text)});
  return *this;
}

ScriptedPrompt& ScriptedPrompt::AnswerCancel() {
  // An Input answer without text, distinct from an empty string; it does not serve YesNoCancel,
  // which needs AnswerChoice.
  answers_.push_back({Kind::Input, false, std::nullopt});
  return *this;
}

ScriptedPrompt& ScriptedPrompt::AnswerChoice(Answer answer) {
  answers_.push_back({Kind::YesNoCancel, false, std::nullopt, answer});
  return *this;
}

void ScriptedPrompt::Message(std::string_view text) {
  asked_.push_back({Kind::Message, std::string(text)});
}

void ScriptedPrompt::Error(std::string_view text) {
  asked_.push_back({Kind::Message, std::string(text), false, Asked::Icon::Error});
}

void ScriptedPrompt::Warning(std::string_view text) {
  asked_.push_back({Kind::Message, std::string(text), false, Asked::Icon::Warning});
}

bool ScriptedPrompt::YesNo(std::string_view text) {
  asked_.push_back({Kind::YesNo, std::string(text)});
  // A mismatched answer stays in front: with an Input queued before a Yes, this returns false and
  // removes neither.
  if (answers_.empty() || answers_.front().kind != Kind::YesNo) {
    unexpected_.push_back(std::string(text));
    return false;
  }
  bool yes = answers_.front().yes;
  answers_.pop_front();
  return yes;
}

bool ScriptedPrompt::YesNoKeepByDefault(std::string_view text) {
  const bool yes = YesNo(text);
  // YesNo has just appended its record, so back() is this question; an override of YesNo must
  // still record it.
  asked_.back().noByDefault = true;
  return yes;
}

Prompt::Answer ScriptedPrompt::YesNoCancel(std::string_view text) {
  asked_.push_back({Kind::YesNoCancel, std::string(text)});
  if (answers_.empty() || answers_.front().kind != Kind::YesNoCancel) {
    unexpected_.push_back(std::string(text));
    return Answer::Cancel;
  }
  Answer a = answers_.front().choice;
  answers_.pop_front();
  return a;
}

std::optional<std::string> ScriptedPrompt::InputText(std::string_view caption, std::string_view label,
                                                     std::string_view /*initial*/) {
  // Caption "Point" and label "Name" are recorded as "Point: Name"; the initial text is not
  // recorded.
  std::string text = std::string(caption) + ": " + std::string(label);
  asked_.push_back({Kind::Input, text});
  if (answers_.empty() || answers_.front().kind != Kind::Input) {
    unexpected_.push_back(text);
    return std::nullopt;
  }
  // Copied out first, since pop_front destroys the element.
  auto answer = answers_.front().text;
  answers_.pop_front();
  return answer;
}

std::vector<std::string> ScriptedPrompt::Messages() const {
  std::vector<std::string> out;
  for (const auto& a : asked_) {
    if (a.kind == Kind::Message) out.push_back(a.text);
  }
  return out;
}

}  // namespace tarv
