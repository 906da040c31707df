#pragma once
// The colour chooser as Qt's colour dialog; its custom colours are the dialog's
// (application-wide) custom colours, set before and read back after it runs.
#include "platform/color_chooser.h"

class QWidget;

namespace tarv {

class QtColorChooser : public ColorChooser {
 public:
  explicit QtColorChooser(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  ColorDialogResult Execute(TColor color, const TCustomColors& customColors) override;

 private:
  QWidget* parent_;
};

}  // namespace tarv
