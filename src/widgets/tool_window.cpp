/*
 * Connects the tool window core to a Qt widget. The core decides parent, bounds, visibility and
 * frame, and calls back through the host methods here to change the widget; changes made that way
 * run with internal_ raised, so the geometry and visibility handlers can tell them from outside
 * changes, which they hand to the core. A left press is hit-tested against the frame and may start
 * a close-button press, a drag or a resize, held in close_tracking_, drag_ and resize_. While one
 * of them runs, mouse events go to it first, until a release, a cancel or a hide ends it. Painting
 * works the frame out afresh from the core's state, client area first and frame around it.
 */
#include "widgets/tool_window.h"

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "platform/qt/win_painter.h"
#include "platform/qt/window_group.h"
#include "widgets/action.h"
#include "widgets/hook_service.h"
#include "widgets/toolbar_button.h"
#include "widgets/toolkit_errors.h"

namespace tarv {
namespace {

// The cast back from void adjusts nothing, so a form id must have been made from a QWidget
// pointer, as SetParentControl and FormOfParent do. A null id gives a null widget.
QWidget* FormWidget(TFormId form) { return static_cast<QWidget*>(const_cast<void*>(form)); }

// One subscriber for all tool windows.
void ToolWindowHook(THookKind kind, QWidget* window, const THookMessage& msg) {
  switch (kind) {
    case hkActivateApp:
      TToolWindowCore::AppActivationChanged();
      break;
    case hkWindowPosChanged:
      // Plain moves and sizes stop here; only events that can change whether a window is shown or
      // minimised go on to the core.
      if (msg.event == QEvent::Show || msg.event == QEvent::Hide || msg.event == QEvent::WindowStateChange) {
        TToolWindowCore::WindowPosChanged(window);
      }
      break;
    default:
      // A floating window's owner is its transient parent: no window of ours goes
      // with another's.
      break;
  }
}

// Marks a stretch of our own toolkit calls for as long as it lives. It counts instead of setting a
// flag because the stretches nest: ToolkitSetParent raises the count to 1, ApplyBounds inside it
// to 2, and leaving ApplyBounds must still leave 1.
struct Internal {
  explicit Internal(int& n) : count(n) { ++count; }
  ~Internal() { --count; }
  int& count;
};

// The drag outline on X11: a frameless window that takes no input, shaped to the
// ring by its mask (no compositor needed) and filled with the halftone pattern.
class OutlineWindow final : public QWidget {
 public:
  OutlineWindow()
      : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                             Qt::X11BypassWindowManagerHint) {
    // The outline follows the pointer, so it must let mouse events through, and showing it must
    // not take activation from the form.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    static const uchar rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // A bitmap brush paints only its set bits in black and leaves the other pixels alone, so the
    // white fill has to come first.
    p.fillRect(rect(), QBrush(Qt::black, QBitmap::fromData(QSize(8, 8), rows)));
  }
};

class OutlineSink final : public TDragOutlineSink {
 public:
  explicit OutlineSink(QWidget* window) : window_(window) {}
  void ShowOutline(const TRect& r, int thickness) override {
    QRegion ring;
    // The mask is in the outline's own coordinates, while r is on the screen. For r from (100, 50)
    // to (300, 150) the ring is computed in (0, 0, 200, 100) and the window is then placed at
    // (100, 50).
    for (const TRect& bar : RingRects({0, 0, r.Width(), r.Height()}, thickness)) ring += ToQRect(bar);
    outline_.setGeometry(ToQRect(r));
    // Set before show(), or the first outline would appear as a full rectangle.
    outline_.setMask(ring);
    outline_.show();
    outline_.update();
  }
  void HideOutline() override { outline_.hide(); }
  void SetNoCursor(bool on) override {
    if (!window_) return;
    if (on) {
      window_->setCursor(Qt::ForbiddenCursor);
    } else {
      window_->unsetCursor();
    }
  }

 private:
  // Becomes null if the tool window goes first, which SetNoCursor checks for.
  QPointer<QWidget> window_;
  OutlineWindow outline_;
};

// Turns a resize handle into Qt edges. The handles follow the order of the hit codes from HTLEFT
// on, so handle 4 is HTTOPRIGHT and gives top and right; 7, the bottom right corner, falls to the
// default.
Qt::Edges EdgesOf(int handle) {
  switch (handle) {
    case 0:
      return Qt::LeftEdge;
    case 1:
      return Qt::RightEdge;
    case 2:
      return Qt::TopEdge;
    case 3:
      return Qt::TopEdge | Qt::LeftEdge;
    case 4:
      return Qt::TopEdge | Qt::RightEdge;
    case 5:
      return Qt::BottomEdge;
    case 6:
      return Qt::BottomEdge | Qt::LeftEdge;
    default:
      return Qt::BottomEdge | Qt::RightEdge;
  }
}

// Opposite edges and corners share a cursor, since they are dragged along the same line.
Qt::CursorShape SizingCursor(int hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT:
      return Qt::SizeHorCursor;
    case HTTOP:
    case HTBOTTOM:
      return Qt::SizeVerCursor;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
      return Qt::SizeFDiagCursor;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
      return Qt::SizeBDiagCursor;
    default:
      return Qt::ArrowCursor;
  }
}

}  // namespace

// The docks and the desktop as a drag sees them.
class TabcCustomToolWindow::DragEnvironment final : public TDragEnvironment {
 public:
  // The window owns this object through drag_env_, so the reference held here stays valid for as
  // long as the object does.
  explicit DragEnvironment(TabcCustomToolWindow& w) : w_(w) {}
  TWorkAreas WorkAreas() const override { return w_.WorkAreas(); }
  // The whole dock widget, borders included, on the screen; a dock core without a widget gives a
  // default rectangle.
  TRect DockScreenRect(TDockCore* dock) const override {
    const TabcDock* d = TabcDock::Of(dock);
    return d ? ToTRect(QRect(d->mapToGlobal(QPoint(0, 0)), d->size())) : TRect{};
  }
  // The corner inside the dock's contents margins: a dock at (100, 50) with margins of 2 answers
  // (102, 52), where DockScreenRect starts at (100, 50).
  TPoint DockClientOrigin(TDockCore* dock) const override {
    const TabcDock* d = TabcDock::Of(dock);
    const QPoint o = d ? d->mapToGlobal(d->contentsRect().topLeft()) : QPoint();
    return {o.x(), o.y()};
  }
  // The dock may refuse the window; a core without a widget counts as a refusal.
  bool RequestDock(TDockCore* dock) override {
    TabcDock* d = TabcDock::Of(dock);
    return d && d->RequestDock(&w_);
  }

 private:
  TabcCustomToolWindow& w_;
};

// One instance for the whole program, made on first use. The windows read it anew at each
// question, so an answer put here takes effect from the next one.
TToolWindowEnvironment& ToolWindowEnvironment() {
  static TToolWindowEnvironment environment;
  return environment;
}

TWorkAreas ScreenWorkAreas() {
  std::vector<TMonitorInfo> monitors;
  const QScreen* primary = QGuiApplication::primaryScreen();
  // The primary screen goes first and the loop skips it, so it is listed once: with screens A and
  // B and B primary, the order is B, A. Without screens the list is empty.
  if (primary) monitors.push_back({ToTRect(primary->geometry()), ToTRect(primary->availableGeometry())});
  for (const QScreen* s : QGuiApplication::screens()) {
    if (s != primary) monitors.push_back({ToTRect(s->geometry()), ToTRect(s->availableGeometry())});
  }
  return TWorkAreas(std::move(monitors));
}

int DockSideOf(QWidget* control) {
  // The search starts at the control itself and the nearest tool window decides. A null control
  // also gives 4.
  for (QWidget* w = control; w; w = w->parentWidget()) {
    if (auto* t = qobject_cast<TabcCustomToolWindow*>(w)) return t->Core().DockSide();
  }
  return 4;
}

// The owner is not made the Qt parent, because the parent changes as the window docks and floats.
// The owner's lifetime is followed through its destroyed signal instead.
TabcCustomToolWindow::TabcCustomToolWindow(QWidget* owner) : QWidget(nullptr) {
  DockSideQuery() = DockSideOf;
  setAttribute(Qt::WA_ShowWithoutActivating);
  // UpdateHoverCursor needs moves while no button is down, which Qt sends only with tracking on.
  setMouseTracking(true);
  // An explicit minimum overrides the one a layout would impose, so the widget can take small
  // bounds from the core unchanged.
  setMinimumSize(1, 1);
  setMaximumSize(32767, 32767);
  AddHookSubscriber(&ToolWindowHook, HookKinds(hkActivateApp, hkWindowPosChanged, hkWindowDestroying));
  if (owner) {
    // With this window as the context object the connection ends when the window is deleted first,
    // so it is not deleted twice.
    connect(owner, &QObject::destroyed, this, [this] { delete this; });
  }
  // The core already has bounds at this point; the widget takes them so that both agree from the
  // start.
  ApplyBounds(core_.Bounds());
}

TabcCustomToolWindow::~TabcCustomToolWindow() {
  // Set first: TakeToolkitGeometry then ignores geometry events during teardown, and the core sees
  // Destroying() as true.
  destroying_ = true;
  // The trackers were built on the sink, so they go before it.
  drag_.reset();
  resize_.reset();
  sink_.reset();
  RemoveHookSubscriber(&ToolWindowHook);
}

TabcToolWindow::TabcToolWindow(QWidget* owner) : TabcCustomToolWindow(owner) {}

void TabcToolWindow::ReadPlacement(const TIntegerReader& read) {
  if (!Resizable() || !read) return;
  // The stored sizes are the defaults, so a missing key keeps the present size. Both values are
  // read before either is set, so setting the width cannot affect the default for the height.
  const int w = read("ClientWidth", Core().StoredClientWidth());
  const int h = read("ClientHeight", Core().StoredClientHeight());
  SetClientAreaWidth(w);
  SetClientAreaHeight(h);
}

void TabcToolWindow::WritePlacement(const TIntegerWriter& write) const {
  if (!write) return;
  write("ClientWidth", Core().StoredClientWidth());
  write("ClientHeight", Core().StoredClientHeight());
}

// ---- parent

void TabcCustomToolWindow::SetParentControl(QWidget* parent) {
  // A dock is recognised before the window test, so a dock counts as a dock even when it is a
  // top-level widget. Any other child widget is passed on as Other, which the core rejects.
  TParentTarget target;
  if (!parent) {
    target.kind = TParentTarget::None;
  } else if (auto* dock = qobject_cast<TabcDock*>(parent)) {
    target = {TParentTarget::Dock, &dock->Core(), nullptr};
  } else if (parent->isWindow()) {
    target = {TParentTarget::Form, nullptr, parent};
  } else {
    target.kind = TParentTarget::Other;
  }
  core_.SetParent(target);
}

QWidget* TabcCustomToolWindow::ParentControl() const {
  switch (core_.ParentKind()) {
    case TParentKind::Dock:
      return DockedTo();
    case TParentKind::Floating:
      return FormWidget(core_.ToolWindowParentForm());
    case TParentKind::None:
      break;
  }
  return nullptr;
}

// ToolkitSetParent applies this set, and SetFloatingMode compares the widget's flags with it to
// see whether they must change, so a flag meant for floating windows belongs here.
Qt::WindowFlags TabcCustomToolWindow::FloatingFlags() const {
  Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
  if (core_.FloatingMode() == afmOnTopOfAllForms) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

// Carries out a parent change the core has decided. The qt_ members record what the widget really
// is now, which can differ from the core's state in the middle of a change.
void TabcCustomToolWindow::ToolkitSetParent(TParentKind kind, TDockCore* dock, TFormId form) {
  Internal internal(internal_);
  switch (kind) {
    case TParentKind::None:
      setParent(nullptr);
      qt_dock_ = nullptr;
      qt_form_ = nullptr;
      break;
    case TParentKind::Dock:
      // Qt::Widget drops the tool and frameless flags of a floating window, so that it becomes a
      // plain child.
      setParent(TabcDock::Of(dock), Qt::Widget);
      qt_dock_ = TabcDock::Of(dock);
      qt_form_ = nullptr;
      break;
    case TParentKind::Floating:
      setParent(FormWidget(form), FloatingFlags());
      qt_dock_ = nullptr;
      qt_form_ = FormWidget(form);
      break;
  }
  qt_kind_ = kind;
  // setParent moves the widget to (0, 0) of its new parent, so the bounds are applied again. This
  // comes after the qt_ members are set, because ApplyBounds translates by them.
  ApplyBounds(core_.Bounds());
}

// Docked bounds count from the dock's client area, but Qt counts a child from the dock's corner.
// With a ClientLeft of 2, a core left of 10 becomes x 12, and TakeToolkitGeometry turns 12 back
// into 10.
void TabcCustomToolWindow::ApplyBounds(const TRect& b) {
  Internal internal(internal_);
  QRect r = ToQRect(b);
  if (qt_kind_ == TParentKind::Dock && qt_dock_) {
    r.translate(qt_dock_->Core().ClientLeft(), qt_dock_->Core().ClientTop());
  }
  setGeometry(r);
}

void TabcCustomToolWindow::TakeToolkitGeometry() {
  // A move or size the toolkit made (a window manager's, a system move) reaches
  // the core as a bounds change.
  if (internal_ > 0 || destroying_ || qt_kind_ == TParentKind::None) return;
  QRect r = geometry();
  if (qt_kind_ == TParentKind::Dock && qt_dock_) {
    r.translate(-qt_dock_->Core().ClientLeft(), -qt_dock_->Core().ClientTop());
  }
  const TRect b = ToTRect(r);
  // An event that merely echoes bounds the core already has ends here. This matters for move and
  // size events Qt delivers late, after ApplyBounds has returned and internal_ has dropped.
  if (b != core_.Bounds()) GuardEntry(this, [&] { core_.SetBounds(b.Left, b.Top, b.Width(), b.Height()); });
}

void TabcCustomToolWindow::ApplyInsets(const TFrameInsets& i) {
  // The margins define contentsRect(), from which PaintClient, FrameMouseDown and FireMouse take
  // the client area, and they keep a layout's children off the frame.
  setContentsMargins(i.left, i.top, i.right, i.bottom);
  update();
}

void TabcCustomToolWindow::ShowWindow(bool show) {
  Internal internal(internal_);
  // Goes straight to QWidget: the core has already decided, and its Visible property must not
  // change through this call.
  QWidget::setVisible(show);
  if (show && qt_kind_ == TParentKind::Floating) {
    raise();
    // Above its form all the same, but minimised alone: as the form's transient
    // the window manager would minimise the form with it.
    FloatOverWindowGroup(*this);
  }
}

void TabcCustomToolWindow::setVisible(bool visible) {
  // A call from within our own toolkit work only shows or hides the widget; a call from outside
  // changes the Visible property.
  if (internal_ > 0) {
    QWidget::setVisible(visible);
    return;
  }
  // Minimised on its own, a floating window shown again comes back where it was.
  if (visible && qt_kind_ == TParentKind::Floating && isMinimized()) {
    Internal internal(internal_);
    setWindowState(windowState() & ~Qt::WindowMinimized);
  }
  // The core decides whether the window really shows, and carries it out through ShowWindow. So
  // isVisible() can stay false after setVisible(true), for example while the form is hidden.
  GuardEntry(this, [&] { core_.SetVisible(visible); });
}

void TabcCustomToolWindow::SetFloatingMode(TabcToolWindowFloatingMode mode) {
  if (mode == core_.FloatingMode()) return;
  // The stay-on-top hint is a window flag: set while the window is hidden.
  const bool shown = !isHidden();
  // Must precede the comparison below, since FloatingFlags() reads the mode from the core.
  core_.SetFloatingMode(mode);
  if (qt_kind_ == TParentKind::Floating && windowFlags() != FloatingFlags()) {
    Internal internal(internal_);
    setWindowFlags(FloatingFlags());
    ApplyBounds(core_.Bounds());
    // setWindowFlags hides the window, so it is put back as the core wants it now, not simply as
    // it was before. A window that was hidden and should stay so is not touched.
    if (shown || core_.IsShownNow()) ShowWindow(core_.IsShownNow());
  }
}

// ---- forms and the desktop

TFormId TabcCustomToolWindow::FormOfParent() const {
  // Only a docked window has a form through its parent. For a floating one the answer is null, and
  // its form is in qt_form_.
  if (qt_kind_ == TParentKind::Dock && qt_dock_) return qt_dock_->window();
  return nullptr;
}

TFormState TabcCustomToolWindow::FormState(TFormId form) const {
  QWidget* w = FormWidget(form);
  // The id is only compared until it proves to be a form this window belongs to now, so the id of
  // a form already freed is not dereferenced and gets the default state.
  if (!w || (w != qt_form_ && w != FormOfParent())) return {};
  return {true, true, w->isVisible(), w->isMinimized()};
}

bool TabcCustomToolWindow::WindowHoldsForm(const void* window, TFormId form) const {
  if (!window) return false;
  if (window == form) return true;
  const auto* w = static_cast<const QWidget*>(window);
  // isAncestorOf stops at window borders, so a window holds the forms embedded in it but not a
  // separate dialog it owns.
  return w->isAncestorOf(FormWidget(form));
}

bool TabcCustomToolWindow::AppMinimized() const {
  const TToolWindowEnvironment& env = ToolWindowEnvironment();
  return env.appMinimized ? env.appMinimized() : false;
}

bool TabcCustomToolWindow::AppActive() const {
  const TToolWindowEnvironment& env = ToolWindowEnvironment();
  return env.appActive ? env.appActive() : AppHasActiveWindow();
}

TPoint TabcCustomToolWindow::FormClientToScreen(TFormId form, TPoint p) const {
  // The form is used unchecked: the id must be that of a living widget.
  const QPoint q = FormWidget(form)->mapToGlobal(QPoint(p.X, p.Y));
  return {q.x(), q.y()};
}

TWorkAreas TabcCustomToolWindow::WorkAreas() const {
  const TToolWindowEnvironment& env = ToolWindowEnvironment();
  return env.workAreas ? env.workAreas() : ScreenWorkAreas();
}

void TabcCustomToolWindow::WatchForm(TFormId form) {
  // A form already watched is not connected again, so its end is reported once.
  if (!watched_forms_.insert(form).second) return;
  connect(FormWidget(form), &QObject::destroyed, this, [this, form] {
    // The form is being destroyed, so its id serves only as a key from here on. Erasing it lets a
    // later form at the same address be watched in its turn.
    watched_forms_.erase(form);
    GuardEntry(this, [&] { core_.FormFreed(form); });
  });
}

std::string TabcCustomToolWindow::Name() const { return objectName().toStdString(); }

void TabcCustomToolWindow::RedrawFloating(unsigned parts) {
  // redraws_ gathers requests until paintEvent takes them, and its answer tells whether a repaint
  // has to be asked for. A window that is docked or not visible is reported to it as such.
  if (redraws_.PostFloating(parts, core_.Floating() && isVisible())) update();
}

void TabcCustomToolWindow::RedrawDocked() {
  if (redraws_.PostDocked(core_.Docked() && isVisible())) update();
}

// The widget keeps its native window; a repaint is all that is done.
void TabcCustomToolWindow::RecreateWindow() { update(); }

// ---- events

void TabcCustomToolWindow::Event(TToolWindowEvent e, TDockCore* dock) {
  TabcDock* d = TabcDock::Of(dock);
  // For handlers that take only the sender; the two that also receive the dock are called directly
  // below.
  auto fire = [this](const TNotifyEvent& h) {
    if (h) h(this);
  };
  switch (e) {
    case twDockChanging:
      fire(on_dock_changing_);
      break;
    case twDockChangingEx:
      if (on_dock_changing_ex_) on_dock_changing_ex_(this, d);
      break;
    case twRecreating:
      fire(on_recreating_);
      break;
    case twDockChangingHidden:
      if (on_dock_changing_hidden_) on_dock_changing_hidden_(this, d);
      break;
    case twRecreated:
      fire(on_recreated_);
      break;
    case twDockChanged:
      fire(on_dock_changed_);
      break;
    case twMove:
      fire(on_move_);
      break;
    case twResize:
      fire(on_resize_);
      break;
    case twVisibleChanged:
      fire(on_visible_changed_);
      break;
    case twClose:
      fire(on_close_);
      break;
  }
}

bool TabcCustomToolWindow::CloseQuery() {
  // Without a handler the window may close; a handler forbids it by clearing the flag.
  bool canClose = true;
  if (on_close_query_) on_close_query_(this, canClose);
  return canClose;
}

void TabcCustomToolWindow::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  // The title bar is drawn here, but the window system still learns the caption as the window's
  // title.
  setWindowTitle(caption);
  RedrawFloating(kCaptionPart);
}

void TabcCustomToolWindow::SetColor(TColor color) {
  if (!StoreIfChanged(color_, color)) return;
  RedrawDocked();
  // RedrawDocked covers only a docked window, while the client area is filled with this colour
  // when floating too.
  update();
}

bool TabcCustomToolWindow::IsChildTransparent(QWidget*) const { return false; }

bool TabcCustomToolWindow::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize: {
      // The widget handles its event first, so the core is told of the new geometry only after Qt
      // has dealt with it.
      const bool handled = QWidget::event(e);
      TakeToolkitGeometry();
      return handled;
    }
    case QEvent::Hide:
      // A hidden window gets no release: what it tracks ends here, the outline with it.
      if (drag_ || resize_ || close_tracking_) GuardEntry(this, [&] { CancelTracking(); });
      return QWidget::event(e);
    // Qt posts this when a child's size needs have changed; the layout gets it first, then the
    // core.
    case QEvent::LayoutRequest: {
      const bool handled = QWidget::event(e);
      GuardEntry(this, [&] { core_.ChildrenAligned(); });
      return handled;
    }
    default:
      return QWidget::event(e);
  }
}

void TabcCustomToolWindow::closeEvent(QCloseEvent* event) {
  if (!core_.Floating()) {
    QWidget::closeEvent(event);
    return;
  }
  // A close request (Alt+F4) is the close button's: the window hides, the form stays.
  event->ignore();
  GuardEntry(this, [&] { core_.CloseRequested(); });
}

void TabcCustomToolWindow::FireMouse(const TToolWindowMouseEvent& handler, QMouseEvent* event) {
  if (!handler) return;
  // Handlers get client coordinates, so a press on the frame has negative or oversized ones: with
  // a left margin of 4, a press at x 3 is reported as -1.
  const QPoint p = event->position().toPoint() - contentsRect().topLeft();
  GuardEntry(this, [&] { handler(this, event->button(), event->modifiers(), p.x(), p.y()); });
}

TFloatingFrame TabcCustomToolWindow::FloatingFrame() const {
  return {Width(), Height(), core_.Resizable(), core_.ShowCaption(), core_.CloseButton()};
}

TDockedFrame TabcCustomToolWindow::DockedFrame() const {
  const TDockCore* dock = core_.DockedTo();
  // Without a dock the frame is horizontal and has no drag handle.
  return {dock ? dock->Orientation() : dorHorizontal, dock && dock->AllowDrag(), core_.CloseButtonWhenDocked(),
          core_.DragHandle(), ClientWidth(), ClientHeight()};
}

int TabcCustomToolWindow::HitTest(QPoint p) const {
  if (core_.Floating()) return FloatingFrame().HitTest({p.x(), p.y()});
  if (core_.Docked()) return DockedFrame().HitTest({p.x(), p.y()});
  // A window with no parent has no frame, so every point counts as client area.
  return HTCLIENT;
}

bool TabcCustomToolWindow::OnWayland() const {
  const TToolWindowEnvironment& env = ToolWindowEnvironment();
  const QString name = env.platformName ? env.platformName() : QGuiApplication::platformName();
  // A prefix test, so that variants such as "wayland-egl" count as well.
  return name.startsWith(QLatin1String("wayland"));
}

void TabcCustomToolWindow::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (drag_ || resize_ || close_tracking_) {
    // A second left press ends the loop without accepting; other buttons are ignored.
    if (event->button() != Qt::LeftButton) return;
    GuardEntry(this, [&] { CancelTracking(); });
    return;
  }
  const int hit = HitTest(pos);
  if (event->button() == Qt::LeftButton) {
    if (hit == HTCLOSE) {
      GuardEntry(this, [&] { StartCloseTracking(); });
      return;
    }
    // The sizing hits are consecutive, from HTLEFT at 10 to HTBOTTOMRIGHT at 17, so the difference
    // is a handle from 0 to 7: HTTOPRIGHT at 14 gives 4. Like a close-button press, a resize
    // starts without a call to OnMouseDown.
    if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
      GuardEntry(this, [&] { StartResize(hit - HTLEFT, event->globalPosition().toPoint()); });
      return;
    }
  }
  if (hit == HTNOWHERE) return;
  FireMouse(on_mouse_down_, event);
  if (core_.Floating()) {
    // It never takes activation; a press raises it and activates its form.
    raise();
    QWidget* form = qt_form_;
    if (core_.ActivateParent() && core_.FloatingMode() == afmOnTopOfParentForm && form &&
        QApplication::activeWindow() != this) {
      form->activateWindow();
    }
  }
  if (event->button() == Qt::LeftButton) {
    GuardEntry(this, [&] {
      // Kept for StartDragMove, which needs the press on the screen as well as in the window,
      // while FrameMouseDown is handed only the window position.
      drag_start_global_ = event->globalPosition().toPoint();
      FrameMouseDown(pos, false);
    });
  }
}

void TabcCustomToolWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  if (drag_ || resize_ || close_tracking_) {
    // Qt sends a double click in place of the second press, so during tracking it must act as that
    // press and cancel.
    mousePressEvent(event);
    return;
  }
  const int hit = HitTest(event->position().toPoint());
  // A double click on the close button or a sizing edge does nothing.
  if (hit != HTCLIENT) return;
  FireMouse(on_mouse_down_, event);
  if (event->button() == Qt::LeftButton) {
    GuardEntry(this, [&] { FrameMouseDown(event->position().toPoint(), true); });
  }
}

void TabcCustomToolWindow::mouseMoveEvent(QMouseEvent* event) {
  const QPoint global = event->globalPosition().toPoint();
  if (close_tracking_) {
    GuardEntry(this, [&] { TrackCloseButton(event->position().toPoint()); });
    return;
  }
  if (drag_) {
    GuardEntry(this, [&] { drag_->Track({global.x(), global.y()}); });
    return;
  }
  if (resize_) {
    GuardEntry(this, [&] { resize_->Track({global.x(), global.y()}); });
    return;
  }
  // Reached only when nothing is tracked, so the hover cursor does not replace the one the drag
  // sets.
  UpdateHoverCursor(event->position().toPoint());
  FireMouse(on_mouse_move_, event);
}

void TabcCustomToolWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && (close_tracking_ || drag_ || resize_)) {
    GuardEntry(this, [&] {
      if (close_tracking_) {
        // close_pressed_ tells whether the pointer is still on the button, so a release outside it
        // closes nothing.
        EndCloseTracking(close_pressed_);
        return;
      }
      if (drag_) drag_->Release();
      if (resize_) resize_->Release();
      EndTracking();
    });
    return;
  }
  // Releases of other buttons during tracking are swallowed, like their presses.
  if (drag_ || resize_ || close_tracking_) return;
  FireMouse(on_mouse_up_, event);
}

void TabcCustomToolWindow::keyPressEvent(QKeyEvent* event) {
  // A close-button press takes no keyboard grab, so keys are passed on as usual during it.
  if (!drag_ && !resize_) {
    QWidget::keyPressEvent(event);
    return;
  }
  GuardEntry(this, [&] {
    if (event->key() == Qt::Key_Escape) {
      CancelTracking();
    } else if (event->key() == Qt::Key_Control && drag_) {
      drag_->CtrlChanged(true);
    }
  });
}

void TabcCustomToolWindow::keyReleaseEvent(QKeyEvent* event) {
  if (!drag_ && !resize_) {
    QWidget::keyReleaseEvent(event);
    return;
  }
  if (event->key() == Qt::Key_Control && drag_) GuardEntry(this, [&] { drag_->CtrlChanged(false); });
}

void TabcCustomToolWindow::UpdateHoverCursor(QPoint pos) {
  // Docked windows have no sizing edges to point out.
  if (!core_.Floating()) return;
  const int hit = HitTest(pos);
  if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
    setCursor(SizingCursor(hit));
  } else {
    unsetCursor();
  }
}

void TabcCustomToolWindow::FrameMouseDown(QPoint pos, bool doubleClick) {
  // A press on a child that takes it is the child's.
  if (contentsRect().contains(pos)) {
    QWidget* child = childAt(pos);
    // childAt gives the innermost child. As IsChildTransparent is false in the base class, a
    // visible child stops the drag unless a subclass lets it through.
    if (child && child->isVisible() && !IsChildTransparent(child)) return;
  }
  // A dock that forbids dragging stops the double click too.
  if (core_.Docked() && !core_.DockedTo()->AllowDrag()) return;
  if (doubleClick) {
    core_.DoubleClick();
    return;
  }
  StartDragMove(pos, drag_start_global_);
}

// Flattens the form's widget tree into nodes that refer to their children by index, and lets
// CollectDockCandidates choose from them. A form with children A and B, where A holds C, becomes
// form 0, A 1, C 2, B 3.
std::vector<TDockCore*> TabcCustomToolWindow::DockCandidates() const {
  auto* form = FormWidget(core_.ToolWindowParentForm());
  if (!form) return {};
  std::vector<TDockSearchNode> nodes;
  std::function<int(QWidget*)> add = [&](QWidget* w) {
    const int index = static_cast<int>(nodes.size());
    nodes.emplace_back();
    auto* dock = qobject_cast<TabcDock*>(w);
    nodes[static_cast<std::size_t>(index)].dock = dock ? &dock->Core() : nullptr;
    // The window and all inside it are marked, so it cannot be docked into itself; hidden widgets
    // are marked too.
    nodes[static_cast<std::size_t>(index)].skip = w == this || isAncestorOf(w) || !w->isVisible();
    for (QObject* o : w->children()) {
      auto* child = qobject_cast<QWidget*>(o);
      // Separate windows parented to the form are not part of its surface, so docks inside them
      // are not offered.
      if (!child || child->isWindow()) continue;
      // The recursion grows the vector and may move its elements, so the child is added before the
      // parent's node is looked up, by index and not through a kept reference.
      const int c = add(child);
      nodes[static_cast<std::size_t>(index)].children.push_back(c);
    }
    return index;
  };
  add(form);
  return CollectDockCandidates(nodes, 0, core_.DockableTo());
}

void TabcCustomToolWindow::StartDragMove(QPoint grab, QPoint global) {
  if (OnWayland()) {
    // Clients cannot place windows there: the window system moves a floating one.
    if (core_.Floating() && windowHandle()) {
      const TToolWindowEnvironment& env = ToolWindowEnvironment();
      if (env.systemMove) {
        env.systemMove(windowHandle());
      } else {
        windowHandle()->startSystemMove();
      }
    }
    return;
  }
  const TToolWindowEnvironment& env = ToolWindowEnvironment();
  // Asks for the keys as they are now, since Ctrl may have gone down while another window had the
  // keyboard.
  const bool ctrl = env.ctrlHeld ? env.ctrlHeld()
                                 : (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
  // Kept for later drags, while the sink and the tracker are made anew each time.
  if (!drag_env_) drag_env_ = std::make_unique<DragEnvironment>(*this);
  // The sink must exist before the tracker, which is given a reference to it.
  sink_ = env.newOutlineSink ? env.newOutlineSink(this) : std::make_unique<OutlineSink>(this);
  drag_ = std::make_unique<TDragMoveTracker>(core_, TPoint{grab.x(), grab.y()}, ctrl, DockCandidates(), *drag_env_,
                                             *sink_);
  // The window does not accept focus, so without the grab Escape and Ctrl would not arrive here.
  grabKeyboard();
  // The tracker starts from the press itself instead of waiting for the first move.
  drag_->Track({global.x(), global.y()});
}

// The handle is a number from 0 to 7 in the order EdgesOf uses. On Wayland no tracker is made and
// the window system does the resizing.
void TabcCustomToolWindow::StartResize(int handle, QPoint global) {
  if (OnWayland()) {
    if (windowHandle()) {
      const TToolWindowEnvironment& env = ToolWindowEnvironment();
      if (env.systemResize) {
        env.systemResize(windowHandle(), EdgesOf(handle));
      } else {
        windowHandle()->startSystemResize(EdgesOf(handle));
      }
    }
    return;
  }
  const TToolWindowEnvironment& env = ToolWindowEnvironment();
  sink_ = env.newOutlineSink ? env.newOutlineSink(this) : std::make_unique<OutlineSink>(this);
  resize_ = std::make_unique<TResizeTracker>(core_, handle, TPoint{global.x(), global.y()}, *sink_);
  grabKeyboard();
}

void TabcCustomToolWindow::EndTracking() {
  releaseKeyboard();
  // The trackers leave this object before the window changes, which may re-parent it.
  std::unique_ptr<TDragMoveTracker> drag = std::move(drag_);
  std::unique_ptr<TResizeTracker> resize = std::move(resize_);
  std::unique_ptr<TDragOutlineSink> sink = std::move(sink_);
  // A local object, so that its destructor runs after the Finish calls below, even if one throws.
  // Being declared last it is destroyed first, while the trackers and the sink still exist.
  struct MouseUp {
    TabcCustomToolWindow* w;
    bool after;
    ~MouseUp() {
      // After every drag the toolkit's pressed state ends with a mouse-up at (-1, -1).
      if (after && w->on_mouse_up_) w->on_mouse_up_(w, Qt::LeftButton, Qt::NoModifier, -1, -1);
    }
  } mouseUp{this, drag != nullptr};
  // By now Dragging() and Resizing() are already false, so a hide or a new parent caused by Finish
  // does not start another cancel.
  if (drag) drag->Finish();
  if (resize) resize->Finish();
}

void TabcCustomToolWindow::CancelTracking() {
  // A close-button press has no tracker and no keyboard grab, so it must not reach EndTracking.
  if (close_tracking_) {
    EndCloseTracking(false);
    return;
  }
  // Cancel comes before EndTracking, which calls Finish on cancelled trackers too.
  if (drag_) drag_->Cancel();
  if (resize_) resize_->Cancel();
  EndTracking();
}

void TabcCustomToolWindow::StartCloseTracking() {
  // close_tracking_ lasts until the button is released; close_pressed_ says whether the button is
  // drawn down, and changes as the pointer leaves it and returns.
  close_tracking_ = true;
  close_pressed_ = true;
  if (core_.Docked()) {
    RedrawDocked();
  } else {
    RedrawFloating(kCloseButtonPart);
  }
}

void TabcCustomToolWindow::TrackCloseButton(QPoint pos) {
  const TRect r = core_.Docked() ? DockedFrame().CloseButtonRect() : FloatingFrame().CloseButtonRect();
  // Right and bottom are outside: a button from 10 to 20 takes x 10 to 19.
  const bool inside = pos.x() >= r.Left && pos.x() < r.Right && pos.y() >= r.Top && pos.y() < r.Bottom;
  // Only crossing the button's border asks for a repaint.
  if (inside == close_pressed_) return;
  close_pressed_ = inside;
  if (core_.Docked()) {
    RedrawDocked();
  } else {
    RedrawFloating(kCloseButtonPart);
  }
}

void TabcCustomToolWindow::EndCloseTracking(bool accept) {
  // Both flags are cleared before CloseRequested, so the Hide event of a window that closes finds
  // nothing left to cancel.
  close_tracking_ = false;
  if (close_pressed_) {
    close_pressed_ = false;
    if (core_.Docked()) {
      RedrawDocked();
    } else {
      RedrawFloating(kCloseButtonPart);
    }
  }
  if (accept) core_.CloseRequested();
}

// ---- painting

void TabcCustomToolWindow::PaintClient(QPainter& p) {
  WinPainter wp(p, palette());
  const QRect client = contentsRect();
  p.fillRect(client, wp.Color(color_));
  TabcDock* dock = DockedTo();
  if (dock && dock->HasBackground() && dock->BackgroundOnToolbars()) {
    // Drawn over the colour, from the tile origin the dock gives for this window, so that the
    // pattern lines up with the dock's own.
    dock->DrawDockBackground(p, client, dock->TileOriginFor(this));
  }
}

void TabcCustomToolWindow::DrawFloatingFrame(WinPainter& wp, unsigned parts) {
  QPainter& p = wp.painter();
  const TFloatingFrame f = FloatingFrame();
  const TRect client = f.ClientRect();
  if (parts & kFramePart) {
    TRect r{0, 0, Width(), Height()};
    wp.DrawEdge(r, EDGE_RAISED, BF_RECT);
    p.save();
    // The clip leaves out the two-pixel edge and the client area, which PaintClient has already
    // painted and the fill would otherwise cover. In a 100 by 60 window it runs from (2, 2) to
    // (98, 58), less the client area.
    p.setClipRegion(QRegion(ToQRect({2, 2, Width() - 2, Height() - 2})) - QRegion(ToQRect(client)));
    wp.FillRect({2, 2, Width() - 2, Height() - 2}, wp.Color(clBtnFace));
    p.restore();
  }
  if (!core_.ShowCaption()) return;
  const bool inactive = core_.InactiveCaption();
  const bool gradient = true;  // gradient captions are on
  if (parts & kCaptionPart) {
    const TRect cap = f.CaptionRect();
    const QFontMetrics fm(p.font());
    // Measured with the painter's font, leaving two pixels of the caption's width free.
    const std::u16string text =
        FitCaption(caption_.toStdU16String(), cap.Width() - 2, [&fm](const std::u16string& s) {
          return fm.horizontalAdvance(QString::fromStdU16String(s));
        });
    wp.DrawCaption(cap, QString::fromStdU16String(text),
                   DC_SMALLCAP | DC_TEXT | (inactive ? 0u : DC_ACTIVE) | (gradient ? DC_GRADIENT : 0u));
    const int below = f.Fx() + f.Ch() - 1;
    wp.FillRect({f.Fx(), below, f.Fx() + f.ClientWidth(), below + 1}, wp.Color(clBtnFace));
  }
  if (!core_.CloseButton()) return;
  const TRect square = f.CloseButtonRect();
  if (parts & kCloseButtonPart) {
    // One pixel smaller on each side than its square: 18 pixels leave 16 for the button. The ring
    // drawn below fills that border in the caption's colour.
    TRect button{square.Left + 1, square.Top + 1, square.Right - 1, square.Bottom - 1};
    wp.DrawFrameControl(button, DFC_CAPTION, DFCS_CAPTIONCLOSE | (close_pressed_ ? DFCS_PUSHED : 0u));
  }
  if (parts & kCaptionPart) {
    const TColor ring = gradient ? (inactive ? clGradientInactiveCaption : clGradientActiveCaption)
                                 : (inactive ? clInactiveCaption : clActiveCaption);
    wp.FrameRect(square, wp.Color(ring));
  }
}

void TabcCustomToolWindow::DrawDockedFrame(WinPainter& wp) {
  QPainter& p = wp.painter();
  const TDockedFrame f = DockedFrame();
  TabcDock* dock = DockedTo();
  const QColor brush = wp.Color(color_);
  const bool showsThrough = dock && dock->HasBackground() && dock->BackgroundOnToolbars();
  TRect r{0, 0, Width(), Height()};
  if (core_.BorderStyle() == bsSingle) {
    wp.DrawEdge(r, BDR_RAISEDINNER, BF_RECT);
  } else {
    // Without a border the outermost pixel takes the window's colour, so the layout of the frame
    // is the same in both styles.
    wp.FrameRect(r, brush);
  }
  const TRect ring{1, 1, Width() - 1, Height() - 1};
  const TRect client = f.ClientRect();
  if (!showsThrough) {
    wp.FrameRect(ring, brush);
  } else {
    // PaintClient has already drawn the background in the client area, so only the ring around it
    // is drawn here.
    const QRect exclude = ToQRect(client);
    dock->DrawDockBackground(p, ToQRect(ring), dock->TileOriginFor(this), &exclude);
  }
  if (!f.allowDrag) return;
  p.save();
  // Starts as the whole handle area and loses each grip bar and the close button as they are
  // drawn, so that the final fill covers only what is left between them.
  QRegion handle(ToQRect(f.HandleArea()));
  const QColor light = wp.Color(clBtnHighlight);
  for (TRect bar : f.GripBars()) {
    const TRect b = bar;
    wp.DrawEdge(bar, BDR_RAISEDINNER, BF_RECT | BF_SOFT);
    if (f.orientation == dorVertical) {
      wp.SetPixel(ClientWidth() + 1, b.Top, light);
    } else {
      wp.SetPixel(b.Left, ClientHeight() + 1, light);
    }
    handle -= ToQRect(b);
  }
  if (core_.CloseButtonWhenDocked()) {
    TRect button = f.CloseButtonRect();
    const TRect b = button;
    wp.DrawFrameControl(button, DFC_CAPTION, DFCS_CAPTIONCLOSE | (close_pressed_ ? DFCS_PUSHED : 0u));
    handle -= ToQRect(b);
  }
  // Where the dock's background shows through, the handle is not filled, or the colour would hide
  // it.
  if (!showsThrough) {
    p.setClipRegion(handle);
    wp.FillRect(f.HandleArea(), brush);
  }
  p.restore();
}

void TabcCustomToolWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font());
  WinPainter wp(p, palette());
  // One paint serves every pending request.
  redraws_.TakeFloating();
  redraws_.TakeDocked();
  // The client area comes first, since the frame is drawn around it and keeps off it.
  PaintClient(p);
  if (core_.Floating()) {
    DrawFloatingFrame(wp, kFramePart | kCaptionPart | kCloseButtonPart);
  } else if (core_.Docked()) {
    DrawDockedFrame(wp);
  } else {
    // With no parent there is no frame, and this fill covers the client area just painted.
    p.fillRect(rect(), wp.Color(clBtnFace));
  }
}

}  // namespace tarv
