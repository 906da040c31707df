#pragma once
// A small action: a command with a checked state, a help context and an image index
// that linked controls follow.
#include <QObject>
#include <functional>

namespace tarv {

class TAction : public QObject {
  Q_OBJECT

 public:
  explicit TAction(QObject* parent = nullptr) : QObject(parent) {}

  // The linked controls hear of a change before it is stored, so that they can
  // compare their own value with the old one.
  bool Checked() const { return checked_; }
  void SetChecked(bool on);
  int HelpContext() const { return help_context_; }
  void SetHelpContext(int context);
  int ImageIndex() const { return image_index_; }
  void SetImageIndex(int index);

  std::function<void(QObject* sender)> OnExecute;
  // Runs OnExecute; false when there is none.
  bool Execute(QObject* sender);

 signals:
  void CheckedChanging(bool value);
  void HelpContextChanging(int value);
  void ImageIndexChanging(int value);

 private:
  bool checked_ = false;
  int help_context_ = 0;
  int image_index_ = -1;
};

}  // namespace tarv
