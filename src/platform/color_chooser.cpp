/*
 * Plays back queued colour dialog answers: the Answer methods append to the queue and return the
 * object for chaining, while Execute records the request and takes one answer from the front.
 */
#include "platform/color_chooser.h"

#include <utility>

namespace tarv {

ScriptedColorChooser& ScriptedColorChooser::AnswerColor(TColor color, std::vector<CustomChange> customChanges) {
  answers_.push_back({color, std::move(customChanges)});
  return *this;
}

ScriptedColorChooser& ScriptedColorChooser::AnswerCancel() {
  answers_.push_back({});
  return *this;
}

ColorDialogResult ScriptedColorChooser::Execute(TColor color, const TCustomColors& customColors) {
  asked_.push_back({color, customColors});
  // Runs before the queue is looked at, so the callback may still add the answer for this very
  // call.
  if (while_open_) while_open_();
  ColorDialogResult result;
  result.Color = color;
  result.CustomColors = customColors;
  if (answers_.empty()) {
    ++unexpected_;
    return result;
  }
  Answer a = std::move(answers_.front());
  answers_.pop_front();
  for (const CustomChange& c : a.changes) {
    if (c.index >= 0 && c.index < kCustomColorCount) result.CustomColors[static_cast<std::size_t>(c.index)] = c.color;
  }
  if (a.color) {
    result.Accepted = true;
    result.Color = *a.color;
  }
  return result;
}

}  // namespace tarv
