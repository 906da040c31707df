/*
 * Exercises the pen, brush, shadow, gradient and font objects through their defaults, setters,
 * copying and change notifications. A Log hands an object an event that records the sender, so a
 * test can count how many calls really changed something and see which object reported it. The
 * counts are running totals within a test, so inserting a setter call shifts every later
 * expectation on the same log.
 */
#include "chart/core/chart_look.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarv::chart {
namespace {

// Counts the notifications and remembers who sent them.
struct Log {
  std::vector<const TPersistent*> senders;
  TNotifyEvent Event() {
    // The event holds a pointer to this Log, so the Log must stay in place and outlive the object
    // that gets the event. The tests declare it first, which makes it the last to be destroyed.
    return [this](TPersistent& s) { senders.push_back(&s); };
  }
  std::size_t count() const { return senders.size(); }
};

TEST(ChartPen, DefaultsAndVariants) {
  TChartPen pen;
  EXPECT_TRUE(pen.Visible());
  EXPECT_EQ(pen.Style(), psSolid);
  EXPECT_EQ(pen.Color(), clBlack);
  EXPECT_EQ(pen.Width(), 1);
  EXPECT_EQ(pen.EndStyle(), esRound);
  EXPECT_EQ(pen.Mode(), pmCopy);
  EXPECT_FALSE(pen.SmallDots());
  EXPECT_FALSE(pen.IsVisibleStored());
  TChartHiddenPen hidden;
  EXPECT_FALSE(hidden.Visible());
  EXPECT_FALSE(hidden.IsVisibleStored());
  // IsVisibleStored compares with the variant's own default: a hidden pen has something to store
  // once it is shown, an ordinary pen once it is hidden.
  hidden.ShowPen();
  EXPECT_TRUE(hidden.IsVisibleStored());
  TDottedGrayPen dotted;
  EXPECT_EQ(dotted.Color(), clGray);
  EXPECT_EQ(dotted.Style(), psDot);
  EXPECT_EQ(TDarkGrayPen().Color(), clGray);
  EXPECT_EQ(TWhitePen().Color(), clWhite);
}

TEST(ChartPen, NotifiesOnlyOnChange) {
  Log log;
  TChartPen pen(log.Event());
  // These five calls repeat the defaults, so none of them may notify.
  pen.SetVisible(true);
  pen.SetColor(clBlack);
  pen.SetWidth(1);
  pen.SetEndStyle(esRound);
  pen.SetSmallSpace(0);
  EXPECT_EQ(log.count(), 0u);
  pen.SetVisible(false);
  pen.HidePen();
  pen.SetSmallDots(true);
  pen.SetSmallSpace(3);
  pen.SetEndStyle(esFlat);
  pen.SetMode(pmXor);
  // Six calls give five notifications, because HidePen finds the pen already hidden.
  EXPECT_EQ(log.count(), 5u);
  EXPECT_EQ(log.senders.front(), &pen);
  EXPECT_TRUE(pen.IsEndStyleStored());
  // The variants built their defaults without telling anybody.
  Log quiet;
  TDottedGrayPen dotted(quiet.Event());
  EXPECT_EQ(quiet.count(), 0u);
}

TEST(ChartPen, CopyingTakesTheChartFieldsOnlyFromAChartPen) {
  TChartPen source;
  source.SetVisible(false);
  source.SetSmallDots(true);
  source.SetSmallSpace(4);
  source.SetEndStyle(esSquare);
  source.SetColor(clRed);
  source.SetWidth(3);
  source.SetStyle(psDash);
  source.SetMode(pmNotXor);
  Log log;
  TChartPen copy(log.Event());
  copy.Assign(source);
  EXPECT_FALSE(copy.Visible());
  EXPECT_TRUE(copy.SmallDots());
  EXPECT_EQ(copy.SmallSpace(), 4);
  EXPECT_EQ(copy.EndStyle(), esSquare);
  EXPECT_EQ(copy.Color(), clRed);
  EXPECT_EQ(copy.Width(), 3);
  EXPECT_EQ(copy.Style(), psDash);
  EXPECT_EQ(copy.Mode(), pmNotXor);
  // Each of the eight properties differs from its default, and each reports its change once;
  // Assign does not bundle them.
  EXPECT_EQ(log.count(), 8u);

  TPen plain;
  plain.SetColor(clBlue);
  TChartPen fromPlain;
  fromPlain.SetSmallDots(true);
  // A plain TPen has no SmallDots to offer, so the flag set before the copy survives while the
  // colour is taken over.
  fromPlain.Assign(plain);
  EXPECT_TRUE(fromPlain.SmallDots());
  EXPECT_EQ(fromPlain.Color(), clBlue);
}

TEST(ChartBrush, DefaultColourImageOnFirstReadAndCopy) {
  Log log;
  TChartBrush brush(log.Event());
  EXPECT_EQ(brush.Color(), clDefault);
  EXPECT_EQ(brush.Style(), bsSolid);
  EXPECT_FALSE(brush.HasImage());
  // Reading Image on a brush without one yields an empty picture, and this read must not count as
  // a change.
  EXPECT_TRUE(brush.Image().Empty());
  EXPECT_EQ(log.count(), 0u);
  TPicture picture(Bitmap32(2, 3, 0xFF112233u));
  brush.SetImage(&picture);
  EXPECT_TRUE(brush.HasImage());
  EXPECT_EQ(brush.Image().Height(), 3);
  brush.SetImage(nullptr);
  EXPECT_FALSE(brush.HasImage());
  EXPECT_EQ(log.count(), 2u);  // both settings notify

  TChartBrush source({}, clRed);
  source.SetStyle(bsCross);
  source.SetImage(&picture);
  TChartBrush copy;
  copy.Assign(source);
  EXPECT_EQ(copy.Color(), clRed);
  EXPECT_EQ(copy.Style(), bsCross);
  EXPECT_EQ(copy.Image(), picture);
}

TEST(VuzShadow, DefaultsSizesAndCopy) {
  Log log;
  TVuzShadow shadow(log.Event());
  EXPECT_EQ(shadow.Color(), clSilver);
  EXPECT_TRUE(shadow.Smooth());
  EXPECT_EQ(shadow.Transparency(), 0);
  EXPECT_FALSE(shadow.Shows());
  shadow.SetHorizSize(-5);
  shadow.SetVertSize(2);
  // The sizes are compared with their signs: the larger of -5 and 2 is 2, not 5.
  EXPECT_EQ(shadow.GetMaxSize(), 2);
  EXPECT_TRUE(shadow.Shows());
  shadow.SetBothSizes(2);
  EXPECT_EQ(log.count(), 3u);  // horizontal, vertical, horizontal again; vertical unchanged
  shadow.SetColor(clNone);
  // Without a colour nothing is drawn, although both sizes are 2.
  EXPECT_FALSE(shadow.Shows());
  EXPECT_TRUE(shadow.IsColorStored());
  EXPECT_TRUE(shadow.IsHorizSizeStored());
  // The defaults move to the values the shadow already has, so the same colour and size no longer
  // need storing.
  shadow.SetDefaults(clNone, 2);
  EXPECT_FALSE(shadow.IsColorStored());
  EXPECT_FALSE(shadow.IsVertSizeStored());

  TVuzShadow copy;
  shadow.SetTransparency(40);
  shadow.SetSmooth(false);
  copy.Assign(shadow);
  EXPECT_EQ(copy.Color(), clNone);
  EXPECT_EQ(copy.HorizSize(), 2);
  EXPECT_EQ(copy.VertSize(), 2);
  EXPECT_FALSE(copy.Smooth());
  EXPECT_EQ(copy.Transparency(), 40);
}

TEST(VuzGradient, MiddleColourSwitchesAndKeepsItsValue) {
  Log log;
  TVuzGradient g(log.Event());
  EXPECT_EQ(g.Direction(), gdTopBottom);
  EXPECT_EQ(g.StartColor(), clWhite);
  EXPECT_EQ(g.EndColor(), clYellow);
  EXPECT_EQ(g.GetMidColor(), clNone);
  EXPECT_EQ(g.Balance(), 50);
  EXPECT_FALSE(g.Visible());
  g.SetMidColor(clNone);  // already off
  EXPECT_EQ(log.count(), 0u);
  g.SetMidColor(clRed);
  EXPECT_EQ(g.GetMidColor(), clRed);
  g.SetMidColor(clRed);
  EXPECT_EQ(log.count(), 1u);
  g.SetMidColor(clNone);
  EXPECT_EQ(g.GetMidColor(), clNone);
  EXPECT_EQ(log.count(), 2u);
  // Switching the middle off kept its red, so enabling brings it back without naming a colour. The
  // second call finds it already on and does not notify, which leaves the count at 3.
  g.EnableMidColor();
  EXPECT_EQ(g.GetMidColor(), clRed);
  g.EnableMidColor();
  EXPECT_EQ(log.count(), 3u);

  TVuzGradient copy;
  // The middle is switched off before the copy, so the copy must take over both the off state and
  // the hidden red.
  g.SetMidColor(clNone);
  g.SetDirection(gdRadial);
  g.SetRadialX(4);
  copy.Assign(g);
  EXPECT_EQ(copy.GetMidColor(), clNone);
  EXPECT_EQ(copy.Direction(), gdRadial);
  EXPECT_EQ(copy.RadialX(), 4);
  copy.EnableMidColor();
  EXPECT_EQ(copy.GetMidColor(), clRed);  // the stored colour came along
}

TEST(VuzFont, SubObjectsAreMadeOnFirstReadWithTheFontsNotification) {
  Log log;
  TVuzFont font(log.Event());
  EXPECT_EQ(font.Name(), "Arial");
  EXPECT_EQ(font.Size(), 8);
  // 8 points at 96 pixels per inch are 8 * 96 / 72 = 10.67, rounded to 11. The height is kept
  // negative.
  EXPECT_EQ(font.Height(), -11);
  EXPECT_EQ(font.Color(), clBlack);
  EXPECT_EQ(font.Charset(), 1);
  EXPECT_FALSE(font.IsNameStored());
  EXPECT_FALSE(font.IsHeightStored());
  EXPECT_EQ(log.count(), 0u);
  // ShadowIfAny only looks, whereas Shadow below creates the object; the order of these two reads
  // matters.
  EXPECT_EQ(font.ShadowIfAny(), nullptr);
  TVuzShadow& shadow = font.Shadow();
  EXPECT_EQ(shadow.HorizSize(), 0);
  EXPECT_FALSE(shadow.Shows());
  EXPECT_EQ(font.ShadowIfAny(), &shadow);
  shadow.SetHorizSize(3);
  ASSERT_EQ(log.count(), 1u);
  // The sender is the shadow itself, not the font that owns it.
  EXPECT_EQ(log.senders[0], &shadow);
  EXPECT_FALSE(font.OutLine().Visible());
  EXPECT_FALSE(font.Gradient().Visible());
  font.SetShadow(nullptr);
  EXPECT_EQ(font.ShadowIfAny(), nullptr);
  font.SetSize(12);
  EXPECT_EQ(font.Height(), -16);
  EXPECT_TRUE(font.IsHeightStored());
  // The point size is kept and the height follows the resolution: 12 * 96 / 72 gave 16 pixels, 12
  // * 72 / 72 gives 12.
  font.SetPixelsPerInch(72);
  EXPECT_EQ(font.Size(), 12);
  EXPECT_EQ(font.Height(), -12);
}

TEST(VuzFont, CopyTakesTheSubObjectsThenTheFontAttributes) {
  TVuzFont source;
  source.Shadow().SetVertSize(2);
  source.OutLine().SetVisible(true);
  source.Gradient().SetOutline(true);
  source.SetInterCharSize(3);
  source.SetName("Courier New");
  source.SetStyle(fsBold | fsItalic);
  source.SetColor(clNavy);
  TVuzFont copy;
  copy.Assign(source);
  ASSERT_NE(copy.ShadowIfAny(), nullptr);
  EXPECT_EQ(copy.ShadowIfAny()->VertSize(), 2);
  EXPECT_TRUE(copy.OutLineIfAny()->Visible());
  EXPECT_TRUE(copy.GradientIfAny()->Outline());
  EXPECT_EQ(copy.InterCharSize(), 3);
  EXPECT_EQ(copy.Name(), "Courier New");
  EXPECT_EQ(copy.Style(), fsBold | fsItalic);
  EXPECT_TRUE(copy.IsStyleStored());
  EXPECT_EQ(copy.Color(), clNavy);
  TVuzFont plain;
  // The plain font never made its sub-objects, so assigning it removes those the copy already had
  // instead of leaving them.
  copy.Assign(plain);
  EXPECT_EQ(copy.ShadowIfAny(), nullptr);
  EXPECT_EQ(copy.GradientIfAny(), nullptr);
}

}  // namespace
}  // namespace tarv::chart
