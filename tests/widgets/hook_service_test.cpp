/*
 * Checks a registry that counts subscribers per hook slot and switches the slots by those counts,
 * its link to the application's events, and two free routines for sorting and drawing. In the
 * registry tests a fake driver logs the switches and the callbacks append to one global list,
 * which the fixtures empty at the start. Subscribing raises counts and installs slots, delivery
 * walks the records, and unsubscribing lowers the counts until a slot is removed. The application
 * tests share a single registry, so their fixture unsubscribes whatever a test left behind.
 */
#include "widgets/hook_service.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/qt_fixtures.h"

namespace tarv {
namespace {

// Records every switch of a slot.
class FakeDriver : public THookSlotDriver {
 public:
  // The attempt is logged before the result is known, so the log shows tries and not successes.
  bool Install(int slot) override {
    log.push_back("+" + std::to_string(slot));
    return !fail;
  }
  void Remove(int slot) override { log.push_back("-" + std::to_string(slot)); }
  std::vector<std::string> log;
  bool fail = false;
};

struct Heard {
  THookKind kind;
  QWidget* window;
  THookMessage msg;
  std::string who;
};
// Global because the subscribers are plain functions with no context argument. For the same reason
// each one writes its own name into the entry.
std::vector<Heard> heard;

void Button(THookKind k, QWidget* w, const THookMessage& m) { heard.push_back({k, w, m, "button"}); }
void ToolWindow(THookKind k, QWidget* w, const THookMessage& m) { heard.push_back({k, w, m, "tool"}); }
void Thrower(THookKind, QWidget*, const THookMessage&) { throw std::runtime_error("subscriber failed"); }

const THookKinds kButtonKinds = HookKinds(hkActivateApp, hkMouseMove);
// hkActivateApp uses slot 0, hkWindowDestroying slot 1 and hkMouseMove slot 2, so this set and the
// one above meet only in slot 0. Its three kinds count just two slots, because kinds that share a
// slot raise it once per subscription.
const THookKinds kToolKinds = HookKinds(hkActivateApp, hkWindowPosChanged, hkWindowDestroying);

class HookRegistry : public ::testing::Test {
 protected:
  HookRegistry() { heard.clear(); }
  std::vector<int> Counts() const { return {reg.SlotCount(0), reg.SlotCount(1), reg.SlotCount(2)}; }
  // Declared before the registry, which is built from it: members are constructed in this order
  // and destroyed in reverse, so the driver outlives its user.
  FakeDriver driver;
  THookRegistry reg{driver};
};

TEST_F(HookRegistry, TwoButtonsShareOneRecordAndTheirSlots) {
  reg.AddHookSubscriber(&Button, kButtonKinds);
  reg.AddHookSubscriber(&Button, kButtonKinds);
  EXPECT_EQ(reg.RecordCount(), 1);
  EXPECT_EQ(reg.ReferenceCount(&Button), 2);
  EXPECT_EQ(Counts(), (std::vector<int>{2, 0, 2}));
  EXPECT_EQ(driver.log, (std::vector<std::string>{"+0", "+2"}));  // installed once each

  // The counts go from 2 to 1 here and both slots stay on. Only the next removal, from 1 to 0,
  // logs "-0" and "-2", and the list goes with the last record.
  reg.RemoveHookSubscriber(&Button);
  EXPECT_EQ(reg.ReferenceCount(&Button), 1);
  EXPECT_TRUE(reg.SlotInstalled(0));
  EXPECT_TRUE(reg.SlotInstalled(2));
  reg.RemoveHookSubscriber(&Button);
  EXPECT_EQ(reg.RecordCount(), 0);
  EXPECT_FALSE(reg.HasList());
  EXPECT_EQ(driver.log, (std::vector<std::string>{"+0", "+2", "-0", "-2"}));
  EXPECT_FALSE(reg.SlotInstalled(1));
}

TEST_F(HookRegistry, ToolWindowAndButtonCountSlotZeroTwice) {
  reg.AddHookSubscriber(&ToolWindow, kToolKinds);
  reg.AddHookSubscriber(&Button, kButtonKinds);
  EXPECT_EQ(reg.RecordCount(), 2);
  // The tool window adds {1, 1, 0} and the button {1, 0, 1}. Taking the tool window away leaves
  // {1, 0, 1}, which turns off slot 1 and keeps slot 0.
  EXPECT_EQ(Counts(), (std::vector<int>{2, 1, 1}));
  reg.RemoveHookSubscriber(&ToolWindow);
  EXPECT_TRUE(reg.SlotInstalled(0));
  EXPECT_FALSE(reg.SlotInstalled(1));
  reg.RemoveHookSubscriber(&Button);
  EXPECT_FALSE(reg.AnySlotInstalled());
  EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 0}));
}

TEST_F(HookRegistry, ResubscribingWithOtherKindsReleasesWhatItCounted) {
  // The second subscription counts the slots of its own kinds; delivery still uses
  // the kinds of the first, and both unsubscriptions together release everything.
  reg.AddHookSubscriber(&Button, HookKinds(hkMouseMove));
  reg.AddHookSubscriber(&Button, HookKinds(hkWindowDestroying, hkActivateApp));
  EXPECT_EQ(reg.StoredKinds(&Button), HookKinds(hkMouseMove));
  EXPECT_EQ(Counts(), (std::vector<int>{1, 1, 1}));
  reg.Deliver(hkActivateApp, nullptr, {});
  EXPECT_TRUE(heard.empty());
  // The counts are {0, 0, 1} from the first subscription plus {1, 1, 0} from the second. Releasing
  // by the stored kinds alone would lower slot 2 twice and leave slots 0 and 1 installed with
  // nobody listening.
  reg.RemoveHookSubscriber(&Button);
  reg.RemoveHookSubscriber(&Button);
  EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 0}));
  EXPECT_FALSE(reg.AnySlotInstalled());
}

TEST_F(HookRegistry, CountOnlySubscriptionNeverTouchesTheSlots) {
  reg.AddHookSubscriber(&Button, kButtonKinds);
  reg.AddHookSubscriber(&ToolWindow, kToolKinds, /*countOnly=*/true);
  EXPECT_EQ(Counts(), (std::vector<int>{1, 0, 1}));
  // The removal must know that this subscriber never counted its slots. Lowering slot 0 here would
  // take it from 1 to 0 and cut off the button, which still needs it.
  reg.RemoveHookSubscriber(&ToolWindow);  // a design-time instance going
  EXPECT_EQ(Counts(), (std::vector<int>{1, 0, 1}));
  EXPECT_TRUE(reg.SlotInstalled(0));
  reg.RemoveHookSubscriber(&Button);
  EXPECT_FALSE(reg.AnySlotInstalled());
}

TEST_F(HookRegistry, FailedInstallIsTriedAgainByTheNextSubscriber) {
  driver.fail = true;
  reg.AddHookSubscriber(&Button, HookKinds(hkMouseMove));
  EXPECT_FALSE(reg.SlotInstalled(2));
  // The count rises although the install failed: how many want a slot and whether it is on are
  // kept apart. The next subscriber tries again because the slot is off, even though its count is
  // no longer zero.
  EXPECT_EQ(reg.SlotCount(2), 1);
  driver.fail = false;
  reg.AddHookSubscriber(&ToolWindow, HookKinds(hkMouseMove));
  EXPECT_TRUE(reg.SlotInstalled(2));
  EXPECT_EQ(driver.log, (std::vector<std::string>{"+2", "+2"}));
}

TEST_F(HookRegistry, UnknownCallbackChangesNothing) {
  reg.AddHookSubscriber(&Button, kButtonKinds);
  reg.RemoveHookSubscriber(&ToolWindow);
  EXPECT_EQ(reg.ReferenceCount(&Button), 1);
  EXPECT_EQ(Counts(), (std::vector<int>{1, 0, 1}));
}

TEST_F(HookRegistry, ShutdownRemovesEveryHookWhateverItsCount) {
  reg.AddHookSubscriber(&Button, kButtonKinds);
  reg.AddHookSubscriber(&ToolWindow, kToolKinds);
  reg.Shutdown();
  EXPECT_FALSE(reg.AnySlotInstalled());
  EXPECT_FALSE(reg.HasList());
  // Delivery after a shutdown has no list to walk and must simply do nothing.
  reg.Deliver(hkActivateApp, nullptr, {});
  EXPECT_TRUE(heard.empty());
}

TEST_F(HookRegistry, DeliversByStoredKindsInSubscriptionOrder) {
  reg.AddHookSubscriber(&ToolWindow, kToolKinds);
  reg.AddHookSubscriber(&Button, kButtonKinds);
  struct Case {
    THookKind kind;
    std::vector<std::string> who;
  };
  // The tool window subscribed first, so it comes first wherever both are called.
  const Case cases[] = {
      {hkActivateApp, {"tool", "button"}},
      {hkWindowPosChanged, {"tool"}},
      {hkWindowDestroying, {"tool"}},
      {hkMouseMove, {"button"}},
  };
  for (const Case& c : cases) {
    heard.clear();
    reg.Deliver(c.kind, nullptr, {});
    std::vector<std::string> who;
    for (const Heard& h : heard) who.push_back(h.who);
    EXPECT_EQ(who, c.who) << c.kind;
  }
}

TEST_F(HookRegistry, ThrowingCallbackDoesNotStopDelivery) {
  // The throwing subscriber has to come first: only then would an exception that escaped keep the
  // button from being called.
  reg.AddHookSubscriber(&Thrower, kButtonKinds);
  reg.AddHookSubscriber(&Button, kButtonKinds);
  EXPECT_NO_THROW(reg.Deliver(hkMouseMove, nullptr, {}));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].who, "button");
}

// ---- the application's event filter

class ApplicationHooksTest : public ::testing::Test {
 protected:
  ApplicationHooksTest() { heard.clear(); }
  // Loops because a callback can be subscribed more than once, and each call gives back one
  // reference. A test that stops early would otherwise leave its subscription to the next one.
  ~ApplicationHooksTest() override {
    while (ApplicationHooks().ReferenceCount(&Button) > 0) RemoveHookSubscriber(&Button);
    while (ApplicationHooks().ReferenceCount(&ToolWindow) > 0) RemoveHookSubscriber(&ToolWindow);
  }
  std::vector<Heard> Of(THookKind k) const {
    std::vector<Heard> out;
    for (const Heard& h : heard) {
      if (h.kind == k) out.push_back(h);
    }
    return out;
  }
};

TEST_F(ApplicationHooksTest, TopLevelMovesAndSizesReachPositionSubscribers) {
  AddHookSubscriber(&ToolWindow, kToolKinds);
  QWidget window;
  auto* child = new QWidget(&window);
  window.show();
  // Showing the window produces events of its own, so the list is emptied before the moves under
  // test.
  heard.clear();
  window.move(40, 30);
  window.resize(120, 80);
  child->move(5, 5);  // not a top-level window
  window.hide();
  std::vector<QEvent::Type> types;
  for (const Heard& h : Of(hkWindowPosChanged)) {
    // Also rules out the child: its move would turn up here with another window.
    EXPECT_EQ(h.window, &window);
    types.push_back(h.msg.event);
  }
  // Looks for the two events among the rest instead of comparing the whole list, so further
  // position events do no harm.
  EXPECT_NE(std::find(types.begin(), types.end(), QEvent::Resize), types.end());
  EXPECT_NE(std::find(types.begin(), types.end(), QEvent::Hide), types.end());
}

// Once per widget, however many events the filter saw; a widget made later at a
// freed one's address is followed too.
TEST_F(ApplicationHooksTest, DestroyingASeenWidgetIsReported) {
  AddHookSubscriber(&ToolWindow, kToolKinds);
  for (int k = 0; k < 3; ++k) {
    auto* owner = new QWidget;
    owner->show();  // the filter sees it
    owner->resize(50 + k, 40);
    // Kept only to be compared after the delete; it is not dereferenced.
    QWidget* const address = owner;
    heard.clear();
    delete owner;
    const std::vector<Heard> d = Of(hkWindowDestroying);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].window, address);
  }
}

TEST_F(ApplicationHooksTest, MouseMovesAnywhereReachMouseSubscribersOnce) {
  AddHookSubscriber(&Button, kButtonKinds);
  QWidget window;
  auto* inner = new QWidget(&window);
  inner->setGeometry(10, 10, 50, 50);
  window.resize(100, 100);
  window.show();
  heard.clear();
  // Qt passes an ignored mouse event on to the parent, so the filter meets it again with the
  // position mapped to the window, here (15, 16). Only the first meeting may be reported, with the
  // inner widget and its own (5, 6).
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 6), QPointF(15, 16), Qt::NoButton, Qt::LeftButton,
                   Qt::ShiftModifier);
  QApplication::sendEvent(inner, &move);  // ignored by inner, it goes on to the window
  const std::vector<Heard> m = Of(hkMouseMove);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].window, inner);
  EXPECT_EQ(m[0].msg.pos, QPoint(5, 6));
  EXPECT_EQ(m[0].msg.buttons, Qt::LeftButton);
  EXPECT_EQ(m[0].msg.modifiers, Qt::ShiftModifier);
}

TEST_F(ApplicationHooksTest, ApplicationStateReachesActivationSubscribers) {
  AddHookSubscriber(&Button, kButtonKinds);
  // The signal is emitted directly, so the test needs no real switch between applications.
  emit qApp->applicationStateChanged(Qt::ApplicationInactive);
  emit qApp->applicationStateChanged(Qt::ApplicationActive);
  const std::vector<Heard> a = Of(hkActivateApp);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_FALSE(a[0].msg.active);
  EXPECT_TRUE(a[1].msg.active);
}

TEST_F(ApplicationHooksTest, NothingArrivesOnceTheLastSubscriberLeft) {
  AddHookSubscriber(&Button, kButtonKinds);
  RemoveHookSubscriber(&Button);
  EXPECT_FALSE(ApplicationHooks().AnySlotInstalled());
  QWidget window;
  window.show();
  QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &move);
  emit qApp->applicationStateChanged(Qt::ApplicationInactive);
  EXPECT_TRUE(heard.empty());
}

// ---- routines

int CompareInts(void* a, void* b, void* extra) {
  // The extra pointer comes through the sort unchanged from its caller. Here it counts the
  // comparisons.
  ++*static_cast<int*>(extra);
  return *static_cast<int*>(a) - *static_cast<int*>(b);
}

TEST(SortPointerList, SortsAndLeavesShortListsUnlooked) {
  const std::vector<std::vector<int>> cases = {
      {}, {7}, {2, 1}, {3, 1, 2}, {5, 5, 5, 1}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {1, 2, 3, 4, 5, 6}};
  // The sort moves pointers and leaves the integers where they are, so values keeps its first
  // order and the expected list is sorted separately.
  for (std::vector<int> values : cases) {
    std::vector<void*> list;
    for (int& v : values) list.push_back(&v);
    int calls = 0;
    SortPointerList(list, &CompareInts, &calls);
    std::vector<int> sorted;
    for (void* p : list) sorted.push_back(*static_cast<int*>(p));
    std::vector<int> expected = values;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    // A list of none or one is already in order, so the compare function must not be called for
    // it.
    if (values.size() < 2) {
      EXPECT_EQ(calls, 0);
    }
  }
}

TEST(SortPointerList, LargeOrderedListsSortWithoutDeepRecursion) {
  std::vector<int> values(200000);
  // Mixes a falling run into a rising one: the values start 200000, 1, 2, 199997, 4, 5. Long runs
  // like these can drive a simple quicksort into very deep recursion.
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int>(i % 3 == 0 ? values.size() - i : i);
  std::vector<void*> list;
  for (int& v : values) list.push_back(&v);
  int calls = 0;
  SortPointerList(list, &CompareInts, &calls);
  for (std::size_t i = 1; i < list.size(); ++i) {
    ASSERT_LE(*static_cast<int*>(list[i - 1]), *static_cast<int*>(list[i]));
  }
}

int Inconsistent(void*, void*, void*) { return -1; }  // "less" whatever it is given

// With "less" as the answer for any pair, a scan that relied on the compare function to stop it
// would run off the end of the list. No order can be expected from such answers, so only the size
// is checked.
TEST(SortPointerList, InconsistentCompareStaysInsideTheList) {
  std::vector<int> values{4, 3, 2, 1, 0};
  std::vector<void*> list;
  for (int& v : values) list.push_back(&v);
  SortPointerList(list, &Inconsistent, nullptr);
  EXPECT_EQ(list.size(), 5u);
}

class Red : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

TEST(PrintWindowToDC, FlagsChooseWhatIsDrawn) {
  QWidget window;
  window.resize(20, 20);
  window.setPalette(testing::FixedPalette());
  auto* child = new Red;
  child->setParent(&window);
  child->setGeometry(5, 5, 4, 4);
  // A colour that neither the window nor the child uses, so it marks pixels that were not drawn.
  const QColor none(1, 2, 3);
  struct Case {
    bool visible;
    unsigned flags;
    QColor atBackground;
    QColor atChild;
  };
  const QColor window_color = testing::FixedPalette().color(QPalette::Window);
  // A hidden window is skipped only when PRF_CHECKVISIBLE asks for it. Without PRF_CHILDREN the
  // child's place shows the window's background, without PRF_ERASEBKGND the background stays
  // untouched, and PRF_NONCLIENT alone draws nothing.
  const Case cases[] = {
      {false, PRF_CHECKVISIBLE | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN, none, none},
      {false, PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN, window_color, Qt::red},
      {true, PRF_CHECKVISIBLE | PRF_CLIENT | PRF_ERASEBKGND, window_color, window_color},
      {true, PRF_CLIENT | PRF_CHILDREN, none, Qt::red},
      {true, PRF_NONCLIENT, none, none},
  };
  for (const Case& c : cases) {
    window.setVisible(c.visible);
    QImage img = testing::Canvas(20, 20, none);
    int answer = 0;
    {
      // Lives in a block of its own so that painting has ended before the pixels are read.
      QPainter p(&img);
      answer = PrintWindowToDC(&window, p, c.flags);
    }
    // The answer is 1 in each case, even where nothing is drawn, so it does not tell a caller
    // whether there was any output.
    EXPECT_EQ(answer, 1);
    // The child covers pixels 5 to 8 both ways, so (1, 1) is bare window and (6, 6) lies on the
    // child.
    EXPECT_EQ(img.pixelColor(1, 1), c.atBackground) << c.flags << " visible " << c.visible;
    EXPECT_EQ(img.pixelColor(6, 6), c.atChild) << c.flags << " visible " << c.visible;
  }
}

}  // namespace
}  // namespace tarv
