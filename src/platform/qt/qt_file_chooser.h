#pragma once
// The file chooser as Qt's own (non-native) file dialog, so that it looks and
// behaves the same on every desktop and tests can drive it.
#include <functional>
#include <string>

#include "platform/file_chooser.h"

class QWidget;

namespace tarv {

class QtFileChooser : public FileChooser {
 public:
  explicit QtFileChooser(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  // The name the program gives the type of a file (its whole path) under the filter
  // the dialog shows (an empty one: none), shown in the listing's type column of
  // every dialog; empty leaves the system's name. Asked once for each state of a
  // file (its size and time), so that it may look into the file.
  using TypeNamer = std::function<std::string(const std::string& path, const FileFilter& filter)>;
  static void SetTypeNamer(TypeNamer namer);

 protected:
  FileDialogResult Run(const FileDialogRequest& request, const SaveRule& rule) override;

 private:
  QWidget* parent_;
};

}  // namespace tarv
