#pragma once
// Choosing a font through the platform's font dialog. The editors ask through this
// interface, so tests answer with a script; the dialog itself is in the Qt layer.
#include <deque>
#include <functional>
#include <vector>

#include "chart/core/chart_look.h"

namespace tarv::chart {

class FontChooser {
 public:
  virtual ~FontChooser() = default;
  // Runs the dialog modally on `font`, which takes the chosen font on OK; false,
  // and the font as it was, on Cancel.
  virtual bool Execute(TFont& font) = 0;
};

// A chooser that answers from a script and records the fonts it was opened on.
// Running out of answers is a test error, reported through `unexpected`, and
// cancels.
class ScriptedFontChooser : public FontChooser {
 public:
  struct Asked {
    std::string name;
    int size = 0;
    TFontStyles style = 0;
    TColor color = clBlack;
  };

  // OK after `change` did to the font what the user chose.
  ScriptedFontChooser& AnswerFont(std::function<void(TFont&)> change);
  ScriptedFontChooser& AnswerCancel();

  bool Execute(TFont& font) override;

  const std::vector<Asked>& asked() const { return asked_; }
  int unexpected() const { return unexpected_; }
  bool AllAnswersUsed() const { return answers_.empty(); }

 private:
  std::deque<std::function<void(TFont&)>> answers_;  // empty function: Cancel
  std::vector<Asked> asked_;
  int unexpected_ = 0;
};

}  // namespace tarv::chart
