#pragma once
// Animated showing and hiding of a window. The window system's animation is a
// service: the blend effect fades the window's opacity over the duration; roll,
// slide and centre have no counterpart here and show the window as it is.
#include <cstdint>
#include <functional>

class QWidget;

namespace tarv {

enum TabcAnimEffect { aweNone, aweRoll, aweSlide, aweBlend, aweCenter };
enum TabcAnimDirection { awdNone, awdPositive, awdNegative };

// Animation flags.
inline constexpr unsigned AW_HOR_POSITIVE = 0x1;
inline constexpr unsigned AW_HOR_NEGATIVE = 0x2;
inline constexpr unsigned AW_VER_POSITIVE = 0x4;
inline constexpr unsigned AW_VER_NEGATIVE = 0x8;
inline constexpr unsigned AW_CENTER = 0x10;
inline constexpr unsigned AW_HIDE = 0x10000;
inline constexpr unsigned AW_SLIDE = 0x40000;
inline constexpr unsigned AW_BLEND = 0x80000;

// Shows (or, with AW_HIDE, hides) the window animated over `durationMs`; returns
// when the animation is over, false when there is none for the flags. Tests
// replace it.
using TAnimateWindow = std::function<bool(QWidget* window, int durationMs, unsigned flags)>;
TAnimateWindow& AnimateWindowService();
// The service's own animation: AW_BLEND only, by window opacity.
bool BlendWindow(QWidget* window, int durationMs, unsigned flags);

class TabcAnimateWin {
 public:
  std::uint16_t Duration() const { return duration_; }
  void SetDuration(std::uint16_t ms);
  TabcAnimEffect Effect() const { return effect_; }
  // Roll and slide need a direction: with none, Horz becomes awdPositive.
  void SetEffect(TabcAnimEffect effect);
  TabcAnimDirection Horz() const { return horz_; }
  TabcAnimDirection Vert() const { return vert_; }
  // Roll and slide without any direction left become aweNone.
  void SetHorz(TabcAnimDirection direction);
  void SetVert(TabcAnimDirection direction);
  void Assign(const TabcAnimateWin& other);

  // The sum of the flags of the showing or hiding state, the effect and the
  // directions.
  unsigned AnimateFlags(bool hiding) const;
  // With an effect, the service and a window: the animation, answering whether it
  // ran (the window is repainted then).
  bool AnimateShowForm(QWidget* form) const;
  // The same, hiding; the window is hidden afterwards in every case.
  bool AnimateHideForm(QWidget* form) const;

  // Told after every change; the owner sets it.
  std::function<void()> OnChange;

 private:
  bool Animate(QWidget* form, bool hiding) const;
  void Changed();
  void DirectionChanged();

  std::uint16_t duration_ = 200;
  TabcAnimEffect effect_ = aweNone;
  TabcAnimDirection horz_ = awdNone;
  TabcAnimDirection vert_ = awdNone;
};

}  // namespace tarv
