#pragma once
// A scroll box that reports every scroll to its owner before scrolling; the base of
// the scrolling split pane.
#include <QScrollArea>
#include <functional>

#include "widgets/toolkit_types.h"

class QScrollBar;

namespace tarv {

class WinPainter;

enum TScrollCode {
  scLineUp,
  scLineDown,
  scPageUp,
  scPageDown,
  scPosition,
  scTrack,
  scTop,
  scBottom,
  scEndScroll
};

// Called before a scroll is carried out; the position the handler leaves is where
// the box scrolls to.
using TScrollEvent = std::function<void(QObject* sender, TScrollCode code, int& scrollPos)>;

class TabcCustomScrollBox : public QScrollArea {
  Q_OBJECT

 public:
  explicit TabcCustomScrollBox(QWidget* parent = nullptr);

  TBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TBorderStyle style);
  bool Ctl3D() const { return ctl3d_; }
  void SetCtl3D(bool on);

  void SetOnScrollH(TScrollEvent handler) { on_scroll_h_ = std::move(handler); }
  void SetOnScrollV(TScrollEvent handler) { on_scroll_v_ = std::move(handler); }

  // The frame: bsSingle is a 2-pixel sunken edge, or a 1-pixel line in the window
  // frame colour without Ctl3D; bsNone has none.
  void PaintBorder(WinPainter& wp) const;

 protected:
  bool event(QEvent* e) override;
  // After every scroll, with the position it went to.
  virtual void ScrollDone(bool horizontal, TScrollCode code, int pos);

 private:
  void UpdateFrame();
  void Scrolled(QScrollBar* bar, const TScrollEvent& handler, int action);

  TBorderStyle border_style_ = bsSingle;
  bool ctl3d_ = true;
  TScrollEvent on_scroll_h_;
  TScrollEvent on_scroll_v_;
};

}  // namespace tarv
