/*
 * Animates a window's appearance or disappearance through a replaceable service, by default an
 * opacity fade. TabcAnimateWin keeps the settings, turns them into flags and calls the service,
 * which blocks until the animation ends. Since a nested event loop runs meanwhile, the window may
 * be destroyed during the call, so callers hold it by QPointer.
 */
#include "widgets/window_animation.h"

#include <QEventLoop>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace tarv {

TAnimateWindow& AnimateWindowService() {
  static TAnimateWindow service = BlendWindow;
  return service;
}

bool BlendWindow(QWidget* window, int durationMs, unsigned flags) {
  if (!window || !(flags & AW_BLEND)) return false;
  const bool hiding = (flags & AW_HIDE) != 0;
  QPointer<QWidget> guard(window);
  QVariantAnimation fade;
  fade.setStartValue(hiding ? window->windowOpacity() : 0.0);
  fade.setEndValue(hiding ? 0.0 : 1.0);
  fade.setDuration(durationMs);
  QObject::connect(&fade, &QVariantAnimation::valueChanged, window,
                   [window](const QVariant& v) { window->setWindowOpacity(v.toDouble()); });
  // Made transparent before the first step, so a window being shown does not start opaque.
  if (!hiding) window->setWindowOpacity(0.0);
  if (durationMs > 0) {
    // The call returns when the fade is over, as the window system's does; the
    // user's input waits meanwhile.
    QEventLoop loop;
    QObject::connect(&fade, &QAbstractAnimation::finished, &loop, &QEventLoop::quit);
    // A window destroyed during the fade ends the loop too.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    fade.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  // Sets the exact end value, which is also the whole effect when the duration is 0.
  if (guard) guard->setWindowOpacity(hiding ? 0.0 : 1.0);
  return true;
}

void TabcAnimateWin::Changed() {
  if (OnChange) OnChange();
}

void TabcAnimateWin::SetDuration(std::uint16_t ms) {
  if (ms == duration_) return;
  duration_ = ms;
  Changed();
}

void TabcAnimateWin::SetEffect(TabcAnimEffect effect) {
  if (effect == effect_) return;
  effect_ = effect;
  // Keeps the rule that roll and slide have a direction; DirectionChanged keeps it from the other
  // side by dropping the effect.
  if ((effect_ == aweRoll || effect_ == aweSlide) && horz_ == awdNone && vert_ == awdNone) horz_ = awdPositive;
  Changed();
}

void TabcAnimateWin::DirectionChanged() {
  if (horz_ == awdNone && vert_ == awdNone && (effect_ == aweRoll || effect_ == aweSlide)) effect_ = aweNone;
  Changed();
}

void TabcAnimateWin::SetHorz(TabcAnimDirection direction) {
  if (direction == horz_) return;
  horz_ = direction;
  DirectionChanged();
}

void TabcAnimateWin::SetVert(TabcAnimDirection direction) {
  if (direction == vert_) return;
  vert_ = direction;
  DirectionChanged();
}

// Copies the settings but not OnChange, and notifies once, even when nothing differs.
void TabcAnimateWin::Assign(const TabcAnimateWin& other) {
  duration_ = other.duration_;
  effect_ = other.effect_;
  horz_ = other.horz_;
  vert_ = other.vert_;
  Changed();
}

// Roll has no flag of its own and shows only in its directions. Hiding by slide with horz_
// positive gives 0x10000 + 0x40000 + 0x1 = 0x50001.
unsigned TabcAnimateWin::AnimateFlags(bool hiding) const {
  unsigned flags = hiding ? AW_HIDE : 0;
  if (effect_ == aweSlide) flags |= AW_SLIDE;
  if (effect_ == aweBlend) flags |= AW_BLEND;
  if (effect_ == aweCenter) flags |= AW_CENTER;
  if (horz_ == awdPositive) flags |= AW_HOR_POSITIVE;
  if (horz_ == awdNegative) flags |= AW_HOR_NEGATIVE;
  if (vert_ == awdPositive) flags |= AW_VER_POSITIVE;
  if (vert_ == awdNegative) flags |= AW_VER_NEGATIVE;
  return flags;
}

bool TabcAnimateWin::Animate(QWidget* form, bool hiding) const {
  // An empty service function turns animation off.
  if (effect_ == aweNone || !form || !AnimateWindowService()) return false;
  return AnimateWindowService()(form, duration_, AnimateFlags(hiding));
}

bool TabcAnimateWin::AnimateShowForm(QWidget* form) const {
  const QPointer<QWidget> guard(form);
  const bool ok = Animate(form, false);
  if (ok && guard) guard->update();
  return ok;
}

bool TabcAnimateWin::AnimateHideForm(QWidget* form) const {
  const QPointer<QWidget> guard(form);
  const bool ok = Animate(form, true);
  if (guard) guard->hide();
  return ok;
}

}  // namespace tarv
