/*
 * Checks how a scroll box reports scrolling to a handler and how its border is drawn. The fixture
 * shows a box much smaller than its content, so both bars have room to move. A gesture on a bar
 * reaches the handler with a code and a position it may rewrite, and the bar then takes the
 * rewritten position. The border checks compare small pixel blocks with the colours of a fixed
 * palette.
 */
#include "widgets/scroll_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include "support/qt_fixtures.h"

namespace tarv {
namespace {

using testing::FixedPalette;
using testing::Picture;
using Rows = std::vector<std::string>;

// The content gets its size before setWidget, and the box is shown, so that the bars have their
// ranges when a test starts. The content is not deleted here, since a QScrollArea owns the widget
// it is given.
class ScrollBox : public ::testing::Test {
 protected:
  ScrollBox() {
    box_.setObjectName("ScrollBox1");
    box_.setPalette(FixedPalette());
    box_.resize(200, 150);
    auto* content = new QWidget;
    content->resize(2000, 1500);
    box_.setWidget(content);
    box_.show();
  }
  QScrollBar* H() { return box_.horizontalScrollBar(); }
  QScrollBar* V() { return box_.verticalScrollBar(); }
  // Sends one wheel event straight to the viewport. Qt counts 120 for a usual notch, and a
  // negative x scrolls to the right.
  void Wheel(QPoint angle) {
    const QPointF at(50, 50);
    QWheelEvent e(at, box_.mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(box_.viewport(), &e);
  }

  TabcCustomScrollBox box_;
};

TEST(ScrollBoxDefaults, SizeAndBorder) {
  TabcCustomScrollBox box;
  EXPECT_EQ(box.size(), QSize(185, 41));
  EXPECT_EQ(box.BorderStyle(), bsSingle);
  EXPECT_TRUE(box.Ctl3D());
  EXPECT_EQ(box.frameWidth(), 2);
}

TEST_F(ScrollBox, HandlerSettingZeroMakesEveryHorizontalScrollGoLeftmost) {
  std::vector<TScrollCode> codes;
  box_.SetOnScrollH([&](QObject* sender, TScrollCode code, int& pos) {
    EXPECT_EQ(sender, &box_);
    codes.push_back(code);
    pos = 0;
  });
  struct Case {
    std::function<void()> scroll;
    TScrollCode code;
  };
  const Case cases[] = {
      {[&] { H()->triggerAction(QAbstractSlider::SliderSingleStepAdd); }, scLineDown},
      {[&] { H()->triggerAction(QAbstractSlider::SliderPageStepAdd); }, scPageDown},
      {[&] { H()->triggerAction(QAbstractSlider::SliderToMaximum); }, scBottom},
      {[&] { H()->triggerAction(QAbstractSlider::SliderSingleStepSub); }, scLineUp},
      {[&] { H()->triggerAction(QAbstractSlider::SliderPageStepSub); }, scPageUp},
      {[&] { H()->triggerAction(QAbstractSlider::SliderToMinimum); }, scTop},
      {[&] { H()->setSliderPosition(500); }, scTrack},  // what dragging the thumb does
      {[&] { Wheel(QPoint(-120, 0)); }, scTrack},
  };
  // The start at 300 leaves room on both sides. Gestures to the right would end above it, so a
  // final 0 there can come only from the handler.
  for (const Case& c : cases) {
    H()->setValue(300);  // no action: the handler is not asked
    codes.clear();
    c.scroll();
    // Comparing the whole list also proves that one gesture asks the handler just once.
    EXPECT_EQ(codes, std::vector<TScrollCode>{c.code});
    EXPECT_EQ(H()->value(), 0);
  }
  // The vertical bar is not affected.
  V()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(V()->value(), V()->pageStep());
}

TEST_F(ScrollBox, HandlerSeesTheNewPositionAndMayMoveIt) {
  std::vector<int> seen;
  box_.SetOnScrollV([&](QObject*, TScrollCode, int& pos) {
    seen.push_back(pos);
    pos += 7;
  });
  V()->setValue(100);
  V()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // With a single step s the handler sees 100 + s and adds 7, so the bar ends on 100 + s + 7. The
  // one entry in seen shows that setValue did not ask the handler.
  EXPECT_EQ(seen, std::vector<int>{100 + V()->singleStep()});
  EXPECT_EQ(V()->value(), 100 + V()->singleStep() + 7);
  V()->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(V()->value(), V()->maximum());  // beyond the range stops at its end
  box_.SetOnScrollV(nullptr);
  V()->triggerAction(QAbstractSlider::SliderToMinimum);
  // With the handler taken off the bar ends on 0, not on 7.
  EXPECT_EQ(V()->value(), 0);
}

TEST_F(ScrollBox, WithoutHandlerScrollsAsUsual) {
  H()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(H()->value(), H()->pageStep());
  EXPECT_EQ(box_.widget()->x(), -H()->pageStep());
}

TEST_F(ScrollBox, BorderStyles) {
  const QPalette pal = FixedPalette();
  const std::map<char, QColor> legend{{'L', pal.color(QPalette::Light)},
                                      {'M', pal.color(QPalette::Midlight)},
                                      {'D', pal.color(QPalette::Dark)},
                                      {'S', pal.color(QPalette::Shadow)}};
  // Grabs anew on each call, so it shows the border as the last setter left it. A question mark is
  // a pixel outside the legend, such as (2, 2) inside the 2-pixel frame.
  auto corner = [&] {
    const QImage img = box_.grab().toImage();
    return Picture(img.copy(0, 0, 3, 3), legend);
  };
  auto bottomRight = [&] {
    const QImage img = box_.grab().toImage();
    return Picture(img.copy(img.width() - 3, img.height() - 3, 3, 3), legend);
  };
  // bsSingle with Ctl3D: the 2-pixel sunken edge around bars and view.
  EXPECT_EQ(corner(), (Rows{"DDD", "DSS", "DS?"}));
  EXPECT_EQ(bottomRight(), (Rows{"?ML", "MML", "LLL"}));
  EXPECT_EQ(box_.viewport()->mapTo(&box_, QPoint(0, 0)), QPoint(2, 2));
  testing::SaveScreenshot(box_.grab().toImage(), "scroll_box_single_3d");

  box_.SetCtl3D(false);
  EXPECT_EQ(box_.frameWidth(), 1);
  EXPECT_EQ(corner(), (Rows{"SSS", "S??", "S??"}));  // the window frame colour
  EXPECT_EQ(box_.viewport()->mapTo(&box_, QPoint(0, 0)), QPoint(1, 1));

  box_.SetBorderStyle(bsNone);
  EXPECT_EQ(box_.frameWidth(), 0);
  EXPECT_EQ(box_.viewport()->mapTo(&box_, QPoint(0, 0)), QPoint(0, 0));
}

}  // namespace
}  // namespace tarv
