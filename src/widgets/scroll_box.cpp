/*
 * Lets an owner watch and redirect the scrolling a user does, and draws its own border. Both bars
 * send their actions through one routine, which asks the handler for a position, writes it back to
 * the bar and then calls the virtual hook for derived classes. The border works in two halves: the
 * Qt frame settings reserve the space, and the paint event fills it.
 */
#include "widgets/scroll_box.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/qt/win_painter.h"

namespace tarv {
namespace {

TScrollCode CodeOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      return scLineDown;
    case QAbstractSlider::SliderSingleStepSub:
      return scLineUp;
    case QAbstractSlider::SliderPageStepAdd:
      return scPageDown;
    case QAbstractSlider::SliderPageStepSub:
      return scPageUp;
    case QAbstractSlider::SliderToMinimum:
      return scTop;
    case QAbstractSlider::SliderToMaximum:
      return scBottom;
    default:
      return scTrack;  // SliderMove: dragging the thumb, the wheel
  }
}

}  // namespace

TabcCustomScrollBox::TabcCustomScrollBox(QWidget* parent) : QScrollArea(parent) {
  resize(185, 41);
  UpdateFrame();
  // The lambdas read the handler member at each call, so a handler set or replaced later takes
  // effect without reconnecting.
  connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { Scrolled(horizontalScrollBar(), on_scroll_h_, action); });
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { Scrolled(verticalScrollBar(), on_scroll_v_, action); });
}

void TabcCustomScrollBox::SetBorderStyle(TBorderStyle style) {
  if (StoreIfChanged(border_style_, style)) UpdateFrame();
}

void TabcCustomScrollBox::SetCtl3D(bool on) {
  if (StoreIfChanged(ctl3d_, on)) UpdateFrame();
}

void TabcCustomScrollBox::UpdateFrame() {
  // The frame reserves its width; PaintBorder paints it over the style's frame.
  if (border_style_ == bsNone) {
    setFrameStyle(QFrame::NoFrame);
  } else {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    // These widths must match what PaintBorder draws, a 2-pixel edge or a 1-pixel line, or the
    // border would overlap the content or leave a gap.
    setLineWidth(ctl3d_ ? 2 : 1);
    setMidLineWidth(0);
  }
  update();
}

void TabcCustomScrollBox::Scrolled(QScrollBar* bar, const TScrollEvent& handler, int action) {
  if (action == QAbstractSlider::SliderNoAction) return;
  // The slider already holds the new position; the handler's answer replaces it.
  int pos = bar->sliderPosition();
  if (handler) {
    handler(this, CodeOf(action), pos);
    // actionTriggered is emitted before the bar's value changes, so the position set here is the
    // one the bar goes on to adopt.
    bar->setSliderPosition(pos);
  }
  ScrollDone(bar == horizontalScrollBar(), CodeOf(action), pos);
}

void TabcCustomScrollBox::ScrollDone(bool, TScrollCode, int) {}

void TabcCustomScrollBox::PaintBorder(WinPainter& wp) const {
  if (border_style_ == bsNone) return;
  TRect r{0, 0, width(), height()};
  if (ctl3d_) {
    wp.DrawEdge(r, EDGE_SUNKEN, BF_RECT);
  } else {
    wp.FrameRect(r, wp.Color(clWindowFrame));
  }
}

bool TabcCustomScrollBox::event(QEvent* e) {
  // The base class goes first because it paints the style's frame, which would otherwise cover the
  // border.
  const bool handled = QScrollArea::event(e);
  if (e->type() == QEvent::Paint) {
    QPainter p(this);
    WinPainter wp(p, palette());
    PaintBorder(wp);
  }
  return handled;
}

}  // namespace tarv
