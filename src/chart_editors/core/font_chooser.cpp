/*
 * Plays back queued answers in order, one per Execute call, and logs the font each call was opened
 * on.
 */
#include "chart_editors/core/font_chooser.h"

#include <utility>

namespace tarv::chart {

ScriptedFontChooser& ScriptedFontChooser::AnswerFont(std::function<void(TFont&)> change) {
  // An empty function in the queue means Cancel, so an empty change is stored as one that does
  // nothing.
  answers_.push_back(change ? std::move(change) : [](TFont&) {});
  return *this;
}

ScriptedFontChooser& ScriptedFontChooser::AnswerCancel() {
  answers_.emplace_back();
  return *this;
}

bool ScriptedFontChooser::Execute(TFont& font) {
  // Recorded before the answer can alter the font.
  asked_.push_back({font.Name(), font.Size(), font.Style(), font.Color()});
  if (answers_.empty()) {
    ++unexpected_;
    return false;
  }
  std::function<void(TFont&)> answer = std::move(answers_.front());
  answers_.pop_front();
  if (!answer) return false;
  answer(font);
  return true;
}

}  // namespace tarv::chart
