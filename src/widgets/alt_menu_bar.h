#pragma once
// A main window's menu bar whose Alt key alone takes the keyboard to it, as a plain
// menu bar's does, but an Alt released after another key held with it (Alt+Down
// opening a list) never does. With a screen reader on, the toolkit's accessibility
// bridge holds each key for it and delivers it again later: the late copy of the
// Alt press set the plain bar's Alt state again after the Down press had cleared
// it, and the Alt release then opened the File menu over the list.
#include <QMenuBar>

namespace tarv {

class AltMenuBar : public QMenuBar {
 public:
  using QMenuBar::QMenuBar;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Another key was pressed with Alt since the user's last Alt press.
  bool keyWithAlt_ = false;
};

}  // namespace tarv
