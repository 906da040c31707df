#pragma once
// Hands events of any window of the application to the components that asked for
// them: application activation, moves and size changes of top-level windows, window
// destruction and mouse movement anywhere. One application event filter serves all
// subscribers; each of its three slots is switched on while its use count is above 0.
//
// The registry (records, reference counts, slot counts) is a plain class over an
// injected slot driver, so its bookkeeping is tested without an event loop; the
// process-wide registry drives the Qt event filter.
#include <QEvent>
#include <QPoint>
#include <Qt>
#include <array>
#include <functional>
#include <vector>

class QPainter;
class QWidget;

namespace tarv {

enum THookKind { hkActivateApp, hkWindowPosChanged, hkWindowDestroying, hkMouseMove };
inline constexpr int kHookKindCount = 4;

// A set of kinds: bit (1 << kind).
using THookKinds = unsigned;
constexpr THookKinds HookKinds(THookKind k) { return 1u << k; }
template <typename... K>
constexpr THookKinds HookKinds(THookKind k, K... more) {
  return HookKinds(k) | HookKinds(more...);
}

// What a hooked event tells besides its window.
struct THookMessage {
  bool active = false;                      // hkActivateApp: the application became active
  QEvent::Type event = QEvent::None;        // hkWindowPosChanged: Move, Resize, Show, Hide, WindowStateChange
  QPoint pos;                               // hkMouseMove: in the window's coordinates
  QPoint globalPos;                         // hkMouseMove: on the screen
  Qt::MouseButtons buttons = Qt::NoButton;  // hkMouseMove
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// A subscriber, identified by its address. For hkWindowDestroying the window is
// being destroyed: compare it, never use it.
using HookSubscriberProc = void (*)(THookKind kind, QWidget* window, const THookMessage& msg);

// Slots in their fixed order and the slot of each kind.
inline constexpr int kHookSlotCount = 3;
constexpr int HookSlotOf(THookKind k) { return k == hkActivateApp || k == hkWindowPosChanged ? 0 : k - 1; }

// Switches one slot's part of the event filter on or off.
class THookSlotDriver {
 public:
  virtual ~THookSlotDriver() = default;
  virtual bool Install(int slot) = 0;  // false: failed, the slot stays off
  virtual void Remove(int slot) = 0;
};

class THookRegistry {
 public:
  explicit THookRegistry(THookSlotDriver& driver) : driver_(driver) {}
  ~THookRegistry() { Shutdown(); }
  THookRegistry(const THookRegistry&) = delete;
  THookRegistry& operator=(const THookRegistry&) = delete;

  // A callback subscribed again counts one more reference and keeps its first kinds
  // for delivery; every subscription remembers the slots it counted, and the
  // matching unsubscription releases exactly those (none for a count-only one).
  void AddHookSubscriber(HookSubscriberProc proc, THookKinds kinds, bool countOnly = false);
  void RemoveHookSubscriber(HookSubscriberProc proc);
  // Every slot released with force, the list gone.
  void Shutdown();

  // To every record whose kinds hold `kind`, in subscription order; an exception of
  // a callback is swallowed and the walk goes on.
  void Deliver(THookKind kind, QWidget* window, const THookMessage& msg) const;

  bool HasList() const { return has_list_; }
  int RecordCount() const { return static_cast<int>(records_.size()); }
  int ReferenceCount(HookSubscriberProc proc) const;  // 0 without a record
  THookKinds StoredKinds(HookSubscriberProc proc) const;
  int SlotCount(int slot) const { return slots_[static_cast<std::size_t>(slot)].count; }
  bool SlotInstalled(int slot) const { return slots_[static_cast<std::size_t>(slot)].installed; }
  bool AnySlotInstalled() const;

 private:
  struct Record {
    HookSubscriberProc proc;
    int references;
    THookKinds kinds;
    std::vector<THookKinds> counted;  // per live subscription, the kinds whose slots it counted
  };
  struct Slot {
    int count = 0;
    bool installed = false;
  };

  void InstallSlots(THookKinds kinds);
  void ReleaseSlots(THookKinds kinds, bool force);
  Record* Find(HookSubscriberProc proc);
  const Record* Find(HookSubscriberProc proc) const;

  THookSlotDriver& driver_;
  bool has_list_ = false;
  std::vector<Record> records_;
  std::array<Slot, kHookSlotCount> slots_{};
};

// The application's registry, over the application event filter.
THookRegistry& ApplicationHooks();
void AddHookSubscriber(HookSubscriberProc proc, THookKinds kinds, bool countOnly = false);
void RemoveHookSubscriber(HookSubscriberProc proc);

// A window of the application is the active window.
bool AppHasActiveWindow();

// Sorts in place with compare(a, b, extra) < 0, = 0, > 0; not stable. Lists of fewer
// than two entries are not looked at.
using TListSortCompareEx = int (*)(void* a, void* b, void* extra);
void SortPointerList(std::vector<void*>& list, TListSortCompareEx compare, void* extra);

// Printing a window into a painter, with the print flags of the platform.
inline constexpr unsigned PRF_CHECKVISIBLE = 0x1;
inline constexpr unsigned PRF_NONCLIENT = 0x2;
inline constexpr unsigned PRF_CLIENT = 0x4;
inline constexpr unsigned PRF_ERASEBKGND = 0x8;
inline constexpr unsigned PRF_CHILDREN = 0x10;
inline constexpr unsigned PRF_OWNED = 0x20;

// Draws the window at the painter's origin: nothing for a hidden window with
// PRF_CHECKVISIBLE; its own painting with PRF_CLIENT (a frame it paints itself is
// part of it), its background with PRF_ERASEBKGND, its visible children with
// PRF_CHILDREN, and its visible owned windows at their place with PRF_OWNED. Answers 1.
int PrintWindowToDC(QWidget* window, QPainter& painter, unsigned flags);

}  // namespace tarv
