#include "widgets/tool_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "platform/qt/win_painter.h"
#include "widgets/action.h"
#include "widgets/hook_service.h"
#include "widgets/toolbar_button.h"
#include "widgets/toolkit_errors.h"

namespace tarv {
namespace {

QWidget* FormWidget(TFormId form) { return static_cast<QWidget*>(const_cast<void*>(form)); }

// One subscriber for all tool windows.
void ToolWindowHook(THookKind kind, QWidget* window, const THookMessage& msg) {
  switch (kind) {
    case hkActivateApp:
      TToolWindowCore::AppActivationChanged();
      break;
    case hkWindowPosChanged:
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

struct Internal {
  explicit Internal(int& n) : count(n) { ++count; }
  ~Internal() { --count; }
  int& count;
};

}  // namespace

TToolWindowEnvironment& ToolWindowEnvironment() {
  static TToolWindowEnvironment environment;
  return environment;
}

TWorkAreas ScreenWorkAreas() {
  std::vector<TMonitorInfo> monitors;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary) monitors.push_back({ToTRect(primary->geometry()), ToTRect(primary->availableGeometry())});
  for (const QScreen* s : QGuiApplication::screens()) {
    if (s != primary) monitors.push_back({ToTRect(s->geometry()), ToTRect(s->availableGeometry())});
  }
  return TWorkAreas(std::move(monitors));
}

int DockSideOf(QWidget* control) {
  for (QWidget* w = control; w; w = w->parentWidget()) {
    if (auto* t = qobject_cast<TabcCustomToolWindow*>(w)) return t->Core().DockSide();
  }
  return 4;
}

TabcCustomToolWindow::TabcCustomToolWindow(QWidget* owner) : QWidget(nullptr) {
  DockSideQuery() = DockSideOf;
  setAttribute(Qt::WA_ShowWithoutActivating);
  setMinimumSize(1, 1);
  setMaximumSize(32767, 32767);
  AddHookSubscriber(&ToolWindowHook, HookKinds(hkActivateApp, hkWindowPosChanged, hkWindowDestroying));
  if (owner) {
    connect(owner, &QObject::destroyed, this, [this] { delete this; });
  }
  ApplyBounds(core_.Bounds());
}

TabcCustomToolWindow::~TabcCustomToolWindow() {
  destroying_ = true;
  RemoveHookSubscriber(&ToolWindowHook);
}

TabcToolWindow::TabcToolWindow(QWidget* owner) : TabcCustomToolWindow(owner) {}

void TabcToolWindow::ReadPlacement(const TIntegerReader& read) {
  if (!Resizable() || !read) return;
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

Qt::WindowFlags TabcCustomToolWindow::FloatingFlags() const {
  Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
  if (core_.FloatingMode() == afmOnTopOfAllForms) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

void TabcCustomToolWindow::ToolkitSetParent(TParentKind kind, TDockCore* dock, TFormId form) {
  Internal internal(internal_);
  switch (kind) {
    case TParentKind::None:
      setParent(nullptr);
      qt_dock_ = nullptr;
      qt_form_ = nullptr;
      break;
    case TParentKind::Dock:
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
  ApplyBounds(core_.Bounds());
}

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
  if (b != core_.Bounds()) GuardEntry(this, [&] { core_.SetBounds(b.Left, b.Top, b.Width(), b.Height()); });
}

void TabcCustomToolWindow::ApplyInsets(const TFrameInsets& i) {
  setContentsMargins(i.left, i.top, i.right, i.bottom);
  update();
}

void TabcCustomToolWindow::ShowWindow(bool show) {
  Internal internal(internal_);
  QWidget::setVisible(show);
  if (show && qt_kind_ == TParentKind::Floating) raise();
}

void TabcCustomToolWindow::setVisible(bool visible) {
  if (internal_ > 0) {
    QWidget::setVisible(visible);
    return;
  }
  GuardEntry(this, [&] { core_.SetVisible(visible); });
}

void TabcCustomToolWindow::SetFloatingMode(TabcToolWindowFloatingMode mode) {
  if (mode == core_.FloatingMode()) return;
  // The stay-on-top hint is a window flag: set while the window is hidden.
  const bool shown = !isHidden();
  core_.SetFloatingMode(mode);
  if (qt_kind_ == TParentKind::Floating && windowFlags() != FloatingFlags()) {
    Internal internal(internal_);
    setWindowFlags(FloatingFlags());
    ApplyBounds(core_.Bounds());
    if (shown || core_.IsShownNow()) ShowWindow(core_.IsShownNow());
  }
}

// ---- forms and the desktop

TFormId TabcCustomToolWindow::FormOfParent() const {
  if (qt_kind_ == TParentKind::Dock && qt_dock_) return qt_dock_->window();
  return nullptr;
}

TFormState TabcCustomToolWindow::FormState(TFormId form) const {
  QWidget* w = FormWidget(form);
  if (!w || (w != qt_form_ && w != FormOfParent())) return {};
  return {true, true, w->isVisible(), w->isMinimized()};
}

bool TabcCustomToolWindow::WindowHoldsForm(const void* window, TFormId form) const {
  if (!window) return false;
  if (window == form) return true;
  const auto* w = static_cast<const QWidget*>(window);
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
  const QPoint q = FormWidget(form)->mapToGlobal(QPoint(p.X, p.Y));
  return {q.x(), q.y()};
}

TWorkAreas TabcCustomToolWindow::WorkAreas() const {
  const TToolWindowEnvironment& env = ToolWindowEnvironment();
  return env.workAreas ? env.workAreas() : ScreenWorkAreas();
}

void TabcCustomToolWindow::WatchForm(TFormId form) {
  if (!watched_forms_.insert(form).second) return;
  connect(FormWidget(form), &QObject::destroyed, this, [this, form] {
    watched_forms_.erase(form);
    GuardEntry(this, [&] { core_.FormFreed(form); });
  });
}

std::string TabcCustomToolWindow::Name() const { return objectName().toStdString(); }

void TabcCustomToolWindow::RedrawFloating(unsigned) { update(); }

void TabcCustomToolWindow::RedrawDocked() { update(); }

void TabcCustomToolWindow::RecreateWindow() { update(); }

// ---- events

void TabcCustomToolWindow::Event(TToolWindowEvent e, TDockCore* dock) {
  TabcDock* d = TabcDock::Of(dock);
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
  bool canClose = true;
  if (on_close_query_) on_close_query_(this, canClose);
  return canClose;
}

void TabcCustomToolWindow::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  setWindowTitle(caption);
  RedrawFloating(kCaptionPart);
}

void TabcCustomToolWindow::SetColor(TColor color) {
  if (!StoreIfChanged(color_, color)) return;
  RedrawDocked();
  update();
}

bool TabcCustomToolWindow::IsChildTransparent(QWidget*) const { return false; }

bool TabcCustomToolWindow::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize: {
      const bool handled = QWidget::event(e);
      TakeToolkitGeometry();
      return handled;
    }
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
  const QPoint p = event->position().toPoint() - contentsRect().topLeft();
  GuardEntry(this, [&] { handler(this, event->button(), event->modifiers(), p.x(), p.y()); });
}

void TabcCustomToolWindow::mousePressEvent(QMouseEvent* event) {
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
    GuardEntry(this, [&] { FrameMouseDown(event->position().toPoint(), false); });
  }
}

void TabcCustomToolWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  FireMouse(on_mouse_down_, event);
  if (event->button() == Qt::LeftButton) {
    GuardEntry(this, [&] { FrameMouseDown(event->position().toPoint(), true); });
  }
}

void TabcCustomToolWindow::mouseMoveEvent(QMouseEvent* event) { FireMouse(on_mouse_move_, event); }

void TabcCustomToolWindow::mouseReleaseEvent(QMouseEvent* event) { FireMouse(on_mouse_up_, event); }

void TabcCustomToolWindow::FrameMouseDown(QPoint pos, bool doubleClick) {
  // A press on a child that takes it is the child's.
  if (contentsRect().contains(pos)) {
    QWidget* child = childAt(pos);
    if (child && child->isVisible() && !IsChildTransparent(child)) return;
  }
  if (core_.Docked() && !core_.DockedTo()->AllowDrag()) return;
  if (doubleClick) core_.DoubleClick();
}

// ---- painting

void TabcCustomToolWindow::PaintClient(QPainter& p) {
  WinPainter wp(p, palette());
  const QRect client = contentsRect();
  p.fillRect(client, wp.Color(color_));
  TabcDock* dock = DockedTo();
  if (dock && dock->HasBackground() && dock->BackgroundOnToolbars()) {
    dock->DrawDockBackground(p, client, dock->TileOriginFor(this));
  }
}

void TabcCustomToolWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  WinPainter wp(p, palette());
  p.fillRect(rect(), wp.Color(clBtnFace));
  PaintClient(p);
}

}  // namespace tarv
