#pragma once
// The file chooser as Qt's own (non-native) file dialog, so that it looks and
// behaves the same on every desktop and tests can drive it.
#include "platform/file_chooser.h"

class QWidget;

namespace tarv {

class QtFileChooser : public FileChooser {
 public:
  explicit QtFileChooser(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  FileDialogResult Execute(const FileDialogRequest& request) override;

 private:
  QWidget* parent_;
};

}  // namespace tarv
