/*
 * Passes application events to subscribed callbacks, and also holds a pointer sort and a window
 * printing routine. A subscription adds to a record in THookRegistry and raises the counts of the
 * slots its kinds need; the driver installs a slot on first use, and QtHookDriver keeps one event
 * filter on the application while any slot is on. Events run from eventFilter, or the application
 * state signal, through the driver's Deliver to the registry's, which calls the records whose
 * kinds match. Releasing a slot's last count switches it off again.
 */
#include "widgets/hook_service.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <algorithm>

namespace tarv {
namespace {

// Two kinds that share a slot give one bit, so a subscription counts a slot once: all four kinds,
// 0b1111, give 0b111.
THookKinds SlotBits(THookKinds kinds) {
  THookKinds slot_bits = 0;
  for (int k = 0; k < kHookKindCount; ++k) {
    if (kinds & HookKinds(static_cast<THookKind>(k))) slot_bits |= 1u << HookSlotOf(static_cast<THookKind>(k));
  }
  return slot_bits;
}

// The application event filter; slot 0 also follows the application state.
class QtHookDriver final : public QObject, public THookSlotDriver {
 public:
  void SetRegistry(const THookRegistry* registry) { registry_ = registry; }

  bool Install(int slot) override {
    if (!qApp) return false;
    const bool wasOff = !Any();
    on_[static_cast<std::size_t>(slot)] = true;
    if (wasOff) qApp->installEventFilter(this);
    if (slot == 0) {
      state_ = connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s != Qt::ApplicationActive && s != Qt::ApplicationInactive) return;
        THookMessage msg;
        msg.active = s == Qt::ApplicationActive;
        Deliver(hkActivateApp, QApplication::activeWindow(), msg);
      });
    }
    return true;
  }

  void Remove(int slot) override {
    on_[static_cast<std::size_t>(slot)] = false;
    if (slot == 0) disconnect(state_);
    // The static service can outlive the application, so qApp may be null here.
    if (!Any() && qApp) qApp->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    // A widget's destructor sends Destroy after it has reported its end: following it
    // again would keep its address, and a widget made there later would go unseen.
    if (!obj->isWidgetType() || e->type() == QEvent::Destroy) return false;
    auto* w = static_cast<QWidget*>(obj);
    // Looked up in a set of our own: a unique connection searches the widget's
    // connections on every event it gets, every move of the pointer among them.
    if (on_[1] && !watched_.contains(obj)) {
      // The widget stays in the set when slot 1 goes off, so switching it on again does not
      // connect the widget twice.
      watched_.insert(obj);
      connect(obj, &QObject::destroyed, this, &QtHookDriver::Destroyed);
    }
    switch (e->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::WindowStateChange:
        if (on_[0] && w->isWindow()) {
          THookMessage msg;
          msg.event = e->type();
          Deliver(hkWindowPosChanged, w, msg);
        }
        break;
      case QEvent::MouseMove:
      case QEvent::HoverMove:
        if (on_[2]) MouseMoved(w, static_cast<QSinglePointEvent*>(e));
        break;
      default:
        break;
    }
    return false;
  }

 private:
  bool Any() const { return on_[0] || on_[1] || on_[2]; }

  void Deliver(THookKind kind, QWidget* w, const THookMessage& msg) {
    if (registry_) registry_->Deliver(kind, w, msg);
  }

  void Destroyed(QObject* obj) {
    // Removed whether or not slot 1 is on, so a new widget at this address is followed afresh.
    watched_.remove(obj);
    // Emitted from the widget's own destructor: still a widget, about to go.
    if (on_[1] && obj->isWidgetType()) Deliver(hkWindowDestroying, static_cast<QWidget*>(obj), {});
  }

  void MouseMoved(QWidget* w, const QSinglePointEvent* e) {
    // A move that propagates to the parents, or comes as both a mouse and a hover
    // event, was one move of the mouse.
    const QPoint global = e->globalPosition().toPoint();
    // Only the first widget to get the move is reported. last_stamp_valid_ matters for a first
    // move with stamp 0 at (0, 0), which equals the initial fields.
    if (e->timestamp() == last_stamp_ && global == last_global_ && last_stamp_valid_) return;
    last_stamp_valid_ = true;
    last_stamp_ = e->timestamp();
    last_global_ = global;
    THookMessage msg;
    msg.pos = e->position().toPoint();
    msg.globalPos = global;
    msg.buttons = e->buttons();
    msg.modifiers = e->modifiers();
    Deliver(hkMouseMove, w, msg);
  }

  const THookRegistry* registry_ = nullptr;
  std::array<bool, kHookSlotCount> on_{};
  QMetaObject::Connection state_;
  QSet<QObject*> watched_;  // the objects whose destruction is followed
  bool last_stamp_valid_ = false;
  quint64 last_stamp_ = 0;
  QPoint last_global_;
};

// The order of the members matters: registry is declared last and so destroyed first, and its
// destructor calls Remove on a driver that must still exist.
struct ApplicationHookService {
  ApplicationHookService() : registry(driver) { driver.SetRegistry(&registry); }
  ~ApplicationHookService() { driver.SetRegistry(nullptr); }
  QtHookDriver driver;
  THookRegistry registry;
};

}  // namespace

void THookRegistry::InstallSlots(THookKinds kinds) {
  const THookKinds slot_bits = SlotBits(kinds);
  for (int s = 0; s < kHookSlotCount; ++s) {
    if (!(slot_bits & (1u << s))) continue;
    Slot& slot = slots_[static_cast<std::size_t>(s)];
    ++slot.count;
    // A failed install leaves the count raised, and the next subscription to the slot tries again.
    if (!slot.installed) slot.installed = driver_.Install(s);
  }
}

void THookRegistry::ReleaseSlots(THookKinds kinds, bool force) {
  const THookKinds slot_bits = SlotBits(kinds);
  for (int s = 0; s < kHookSlotCount; ++s) {
    if (!(slot_bits & (1u << s))) continue;
    Slot& slot = slots_[static_cast<std::size_t>(s)];
    if (slot.count >= 1) --slot.count;
    if ((force || slot.count == 0) && slot.installed) {
      driver_.Remove(s);
      slot.installed = false;
    }
  }
}

THookRegistry::Record* THookRegistry::Find(HookSubscriberProc proc) {
  for (Record& r : records_) {
    if (r.proc == proc) return &r;
  }
  return nullptr;
}

const THookRegistry::Record* THookRegistry::Find(HookSubscriberProc proc) const {
  return const_cast<THookRegistry*>(this)->Find(proc);
}

void THookRegistry::AddHookSubscriber(HookSubscriberProc proc, THookKinds kinds, bool countOnly) {
  has_list_ = true;
  Record* r = Find(proc);
  if (r) {
    ++r->references;
  } else {
    records_.push_back({proc, 1, kinds, {}});
    r = &records_.back();
  }
  // A count-only subscription stores 0, which keeps counted as long as references and later
  // releases no slot.
  r->counted.push_back(countOnly ? 0 : kinds);
  if (!countOnly) InstallSlots(kinds);
}

void THookRegistry::RemoveHookSubscriber(HookSubscriberProc proc) {
  auto it = std::find_if(records_.begin(), records_.end(), [proc](const Record& r) { return r.proc == proc; });
  if (it == records_.end()) return;
  // Copied out because erase destroys the record. The latest subscription is undone first: after
  // one for hkMouseMove and then a count-only one, the first removal pops 0 and frees nothing, the
  // second gives back slot 2.
  const THookKinds counted = it->counted.back();
  it->counted.pop_back();
  if (--it->references <= 0) records_.erase(it);
  ReleaseSlots(counted, false);
  if (records_.empty()) has_list_ = false;
}

void THookRegistry::Shutdown() {
  ReleaseSlots(HookKinds(hkActivateApp, hkWindowPosChanged, hkWindowDestroying, hkMouseMove), true);
  records_.clear();
  has_list_ = false;
}

void THookRegistry::Deliver(THookKind kind, QWidget* window, const THookMessage& msg) const {
  if (!has_list_) return;
  const std::size_t n = records_.size();
  // Subscribers added by a callback wait for the next event, as n is fixed; the second test ends
  // the walk in time when callbacks remove records.
  for (std::size_t i = 0; i < n && i < records_.size(); ++i) {
    const Record& r = records_[i];
    if (!(r.kinds & HookKinds(kind))) continue;
    try {
      // r must not be read after this call, as the callback may change records_ and leave the
      // reference dangling.
      r.proc(kind, window, msg);
    } catch (...) {
      // A subscriber's failure is its own; the others still hear of the event.
    }
  }
}

int THookRegistry::ReferenceCount(HookSubscriberProc proc) const {
  const Record* r = Find(proc);
  return r ? r->references : 0;
}

THookKinds THookRegistry::StoredKinds(HookSubscriberProc proc) const {
  const Record* r = Find(proc);
  return r ? r->kinds : 0;
}

bool THookRegistry::AnySlotInstalled() const {
  return std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.installed; });
}

THookRegistry& ApplicationHooks() {
  static ApplicationHookService service;
  return service.registry;
}

void AddHookSubscriber(HookSubscriberProc proc, THookKinds kinds, bool countOnly) {
  ApplicationHooks().AddHookSubscriber(proc, kinds, countOnly);
}

void RemoveHookSubscriber(HookSubscriberProc proc) { ApplicationHooks().RemoveHookSubscriber(proc); }

bool AppHasActiveWindow() { return QApplication::activeWindow() != nullptr; }

void SortPointerList(std::vector<void*>& list, TListSortCompareEx compare, void* extra) {
  if (list.size() < 2) return;
  // Hoare partitioning around the middle entry. The smaller part is sorted by
  // recursion and the larger one by the loop, so the depth stays logarithmic; the
  // bounds checks keep an inconsistent compare inside the list.
  std::function<void(std::ptrdiff_t, std::ptrdiff_t)> sort = [&](std::ptrdiff_t lo, std::ptrdiff_t hi) {
    while (lo < hi) {
      std::ptrdiff_t i = lo;
      // Signed, as j can end at lo - 1: sorting {1, 2} swaps entry 0 with itself and leaves j at
      // -1.
      std::ptrdiff_t j = hi;
      // The pointer itself is kept, not its index, since the swaps may move the entry.
      void* const pivot = list[static_cast<std::size_t>((lo + hi) / 2)];
      do {
        while (i < hi && compare(list[static_cast<std::size_t>(i)], pivot, extra) < 0) ++i;
        while (j > lo && compare(list[static_cast<std::size_t>(j)], pivot, extra) > 0) --j;
        if (i <= j) {
          std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
          ++i;
          --j;
        }
      } while (i <= j);
      // With {3, 1, 2} the first pass swaps 3 and 1 and stops at i = 1, j = 0; the left part has
      // nothing to sort, so lo becomes 1 and the loop goes on to order 3 and 2.
      if (j - lo < hi - i) {
        if (lo < j) sort(lo, j);
        lo = i;
      } else {
        if (i < hi) sort(i, hi);
        hi = j;
      }
    }
  };
  sort(0, static_cast<std::ptrdiff_t>(list.size()) - 1);
}

int PrintWindowToDC(QWidget* window, QPainter& painter, unsigned flags) {
  if (!window) return 1;
  if ((flags & PRF_CHECKVISIBLE) && !window->isVisible()) return 1;
  if (flags & PRF_CLIENT) {
    QWidget::RenderFlags render;
    if (flags & PRF_ERASEBKGND) render |= QWidget::DrawWindowBackground;
    if (flags & PRF_CHILDREN) render |= QWidget::DrawChildren;
    // An empty region makes render draw the whole widget; the flags start out empty, so background
    // and children are drawn only when asked for.
    window->render(&painter, QPoint(), QRegion(), render);
    if (flags & PRF_OWNED) {
      for (QObject* o : window->children()) {
        auto* owned = qobject_cast<QWidget*>(o);
        // Embedded children belong to the render call above; this loop takes only visible windows.
        if (!owned || !owned->isWindow() || !owned->isVisible()) continue;
        // With the window's origin at (100, 100) on the screen and the owned one's at (130, 150),
        // the painter moves by (30, 50).
        const QPoint at = window->mapFromGlobal(owned->mapToGlobal(QPoint()));
        painter.save();
        painter.translate(at);
        // The same flags go down, so windows owned by this one are drawn too, their offsets adding
        // up until restore.
        PrintWindowToDC(owned, painter, flags);
        painter.restore();
      }
    }
  }
  return 1;
}

}  // namespace tarv
