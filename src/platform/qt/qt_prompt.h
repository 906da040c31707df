#pragma once
// Prompt answered by modal Qt dialogs, each wide enough for its caption.
#include "platform/prompt.h"

class QWidget;

namespace tarv {

class QtPrompt : public Prompt {
 public:
  // Room beside a caption for the title bar's icon and buttons.
  static constexpr int kTitleBarAllowance = 120;

  explicit QtPrompt(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  void Message(std::string_view text) override;
  void Error(std::string_view text) override;
  void Warning(std::string_view text) override;
  bool YesNo(std::string_view text) override;
  bool YesNoKeepByDefault(std::string_view text) override;
  Answer YesNoCancel(std::string_view text) override;
  std::optional<std::string> InputText(std::string_view caption, std::string_view label,
                                       std::string_view initial) override;

 private:
  QWidget* parent_;
};

}  // namespace tarv
