/*
 * Checks how an animation setting turns its effect and two directions into the flag bits of the
 * Windows AnimateWindow call, and how it keeps those values consistent. Showing and hiding go
 * through a replaceable global service, which a fixture swaps for a recorder, so no real animation
 * runs there. The last test calls the opacity fade directly on a widget.
 */
#include "widgets/window_animation.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <string>
#include <vector>

namespace tarv {
namespace {

// Slide with Horz none and Vert negative shows why the effect is set twice: at SetHorz both
// directions are none, which drops the effect, and only after SetVert can it be set again and
// stay.
TabcAnimateWin Anim(TabcAnimEffect e, TabcAnimDirection h, TabcAnimDirection v) {
  TabcAnimateWin a;
  a.SetEffect(e);
  a.SetHorz(h);
  a.SetVert(v);
  a.SetEffect(e);  // the directions may have reset it
  return a;
}

// Each value is a sum of bits: slide 0x40000, horizontal negative 2 and vertical positive 4 give
// 0x40006, and hiding adds 0x10000. Roll has no bit of its own, so only its directions appear.
TEST(AnimateWin, FlagsAddUpByStateEffectAndDirections) {
  struct Case {
    TabcAnimEffect effect;
    TabcAnimDirection horz, vert;
    unsigned showing, hiding;
  };
  const Case cases[] = {
      {aweNone, awdNone, awdNone, 0x0, 0x10000},
      {aweBlend, awdNone, awdNone, 0x80000, 0x90000},
      {aweCenter, awdNone, awdNone, 0x10, 0x10010},
      {aweSlide, awdNegative, awdPositive, 0x40006, 0x50006},
      {aweRoll, awdPositive, awdNegative, 0x9, 0x10009},
      {aweBlend, awdNegative, awdNegative, 0x8000A, 0x9000A},
  };
  for (const Case& c : cases) {
    const TabcAnimateWin a = Anim(c.effect, c.horz, c.vert);
    EXPECT_EQ(a.AnimateFlags(false), c.showing) << c.effect;
    EXPECT_EQ(a.AnimateFlags(true), c.hiding) << c.effect;
  }
}

TEST(AnimateWin, RollAndSlideKeepADirection) {
  TabcAnimateWin a;
  EXPECT_EQ(a.Duration(), 200);
  int changes = 0;
  a.OnChange = [&] { ++changes; };
  a.SetEffect(aweRoll);
  EXPECT_EQ(a.Horz(), awdPositive);
  // The direction filled in for the roll belongs to the same change, so listeners are told once.
  EXPECT_EQ(changes, 1);
  a.SetHorz(awdNone);  // Vert is none too: no roll without a direction
  EXPECT_EQ(a.Effect(), aweNone);
  EXPECT_EQ(changes, 2);

  a.SetVert(awdNegative);
  a.SetEffect(aweSlide);
  EXPECT_EQ(a.Horz(), awdNone);  // a direction is there already
  a.SetHorz(awdPositive);
  a.SetHorz(awdNone);
  EXPECT_EQ(a.Effect(), aweSlide);  // Vert still holds one
  a.SetEffect(aweBlend);
  a.SetVert(awdNone);
  EXPECT_EQ(a.Effect(), aweBlend);  // a blend needs none
  const int before = changes;
  a.SetEffect(aweBlend);
  a.SetDuration(200);
  EXPECT_EQ(changes, before);  // unchanged values tell nobody
  a.SetDuration(300);
  EXPECT_EQ(changes, before + 1);
}

TEST(AnimateWin, AssignCopiesTheFourValues) {
  TabcAnimateWin from = Anim(aweSlide, awdNone, awdNegative);
  from.SetDuration(40);
  TabcAnimateWin to;
  int changes = 0;
  to.OnChange = [&] { ++changes; };
  to.Assign(from);
  EXPECT_EQ(to.Effect(), aweSlide);
  EXPECT_EQ(to.Horz(), awdNone);
  EXPECT_EQ(to.Vert(), awdNegative);
  EXPECT_EQ(to.Duration(), 40);
  // Four values are copied, but listeners hear of it once.
  EXPECT_EQ(changes, 1);
}

class AnimationLog : public ::testing::Test {
 protected:
  AnimationLog() : saved_(AnimateWindowService()) {
    AnimateWindowService() = [this](QWidget* w, int ms, unsigned flags) {
      log_.push_back(w->objectName().toStdString() + " " + std::to_string(ms) + " " + std::to_string(flags));
      return answer_;
    };
    form_.setObjectName("form");
  }
  ~AnimationLog() override { AnimateWindowService() = saved_; }
  TAnimateWindow saved_;
  std::vector<std::string> log_;
  // What the fake service returns; false plays an animation that did not run.
  bool answer_ = true;
  QWidget form_;
};

TEST_F(AnimationLog, AnEffectAnimatesAndHidingAlwaysHides) {
  TabcAnimateWin none;
  form_.show();
  EXPECT_FALSE(none.AnimateShowForm(&form_));
  EXPECT_FALSE(none.AnimateHideForm(&form_));
  EXPECT_FALSE(form_.isVisible());
  EXPECT_TRUE(log_.empty());

  TabcAnimateWin blend = Anim(aweBlend, awdNone, awdNone);
  blend.SetDuration(150);
  form_.show();
  EXPECT_TRUE(blend.AnimateShowForm(&form_));
  EXPECT_FALSE(blend.AnimateShowForm(nullptr));
  answer_ = false;
  // The false answer is passed on to the caller, yet the form must end up hidden.
  EXPECT_FALSE(blend.AnimateHideForm(&form_));
  EXPECT_FALSE(form_.isVisible());
  // Flags are logged in decimal: 524288 is 0x80000, and 589824 is 0x90000 with the hide bit.
  EXPECT_EQ(log_, (std::vector<std::string>{"form 150 524288", "form 150 589824"}));
}

TEST(BlendWindow, FadesByOpacityAndLeavesOtherEffectsAlone) {
  QWidget w;
  w.show();
  EXPECT_FALSE(BlendWindow(&w, 0, AW_SLIDE | AW_HOR_POSITIVE));
  EXPECT_FALSE(BlendWindow(&w, 0, AW_CENTER | AW_HIDE));
  EXPECT_FALSE(BlendWindow(nullptr, 0, AW_BLEND));
  // Fading out leaves the opacity at 0, so the fade in below has to bring it back to 1.
  EXPECT_TRUE(BlendWindow(&w, 0, AW_BLEND | AW_HIDE));
  EXPECT_EQ(w.windowOpacity(), 0.0);
  EXPECT_TRUE(BlendWindow(&w, 1, AW_BLEND));
  EXPECT_EQ(w.windowOpacity(), 1.0);
}

}  // namespace
}  // namespace tarv
