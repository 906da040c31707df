#pragma once
// Choosing a colour through the platform's colour dialog, with its 16 custom
// colours. Components ask through this interface, so tests answer with a script;
// the dialog itself lives in the Qt layer.
#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/color.h"

namespace tarv {

inline constexpr int kCustomColorCount = 16;
// The dialog's custom colours, first to last.
using TCustomColors = std::array<TColor, kCustomColorCount>;

struct ColorDialogResult {
  bool Accepted = false;
  TColor Color = clBlack;
  TCustomColors CustomColors{};  // as the dialog left them
};

class ColorChooser {
 public:
  virtual ~ColorChooser() = default;
  // Runs the dialog modally on `color` (a system colour shows its current value).
  virtual ColorDialogResult Execute(TColor color, const TCustomColors& customColors) = 0;
};

// A chooser that answers from a script and records what it was given. An answer
// may replace custom colours (by position); running out of answers is a test error,
// reported through `unexpected`, and cancels.
class ScriptedColorChooser : public ColorChooser {
 public:
  struct Asked {
    TColor color;
    TCustomColors customColors;
  };
  struct CustomChange {
    int index;
    TColor color;
  };

  ScriptedColorChooser& AnswerColor(TColor color, std::vector<CustomChange> customChanges = {});
  ScriptedColorChooser& AnswerCancel();
  // Called while the dialog is "open", before it answers.
  void SetWhileOpen(std::function<void()> f) { while_open_ = std::move(f); }

  ColorDialogResult Execute(TColor color, const TCustomColors& customColors) override;

  const std::vector<Asked>& asked() const { return asked_; }
  int unexpected() const { return unexpected_; }
  bool AllAnswersUsed() const { return answers_.empty(); }

 private:
  struct Answer {
    std::optional<TColor> color;  // none: cancel
    std::vector<CustomChange> changes;
  };
  std::deque<Answer> answers_;
  std::vector<Asked> asked_;
  std::function<void()> while_open_;
  int unexpected_ = 0;
};

}  // namespace tarv
