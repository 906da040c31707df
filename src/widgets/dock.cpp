/*
 * Ties a dock widget to its TDockCore. The core arranges the rows and reaches the widget through
 * the TDockHost methods, while the code here places sibling docks at the parent's edges and paints
 * the background. A resize of the parent arrives through an event filter and leads to AlignDocks;
 * a resize of the dock or the removal of a child leads to ArrangeDock. The transparent picture is
 * built on demand and cached, so a change of picture, dock colour or palette must go through
 * BackgroundChanged.
 */
#include "widgets/dock.h"

#include <QChildEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

#include "platform/qt/win_painter.h"
#include "widgets/component_graphics.h"
#include "widgets/tool_window.h"
#include "widgets/toolkit_errors.h"

namespace tarv {
namespace {

// A null parent passes, since qobject_cast of null gives null. SetParentWidget calls this before
// it changes anything, so a refused parent leaves the dock where it was.
void CheckDockParent(QWidget* parent) {
  if (qobject_cast<TabcDock*>(parent) || qobject_cast<TabcCustomToolWindow*>(parent)) {
    throw EInvalidOperation("A TabcDock control cannot be placed inside a tool window or another TabcDock");
  }
}

// Tiles whose top-left corners lie on the grid through `origin` cover `r`.
void TileInto(QPainter& p, const QRect& r, const QPixmap& tile, QPoint origin) {
  if (r.isEmpty() || tile.isNull()) return;
  // In C++ the remainder takes the sign of v, so it is shifted into 0..m-1. With r.left() 3,
  // origin 8 and a 16-pixel tile, -5 becomes 11: drawing starts at tile column 11 and column 0
  // falls on x = 8.
  auto mod = [](int v, int m) { return ((v % m) + m) % m; };
  const QPoint offset(mod(r.left() - origin.x(), tile.width()), mod(r.top() - origin.y(), tile.height()));
  p.drawTiledPixmap(r, tile, offset);
}

}  // namespace

// The base class gets no parent, so the check comes first and SetParentWidget does the attaching,
// with its event filter and alignment.
TabcDock::TabcDock(QWidget* parent) : QWidget(nullptr) {
  CheckDockParent(parent);
  // Qt no longer clears the widget before painting, so paintEvent has to cover every pixel,
  // margins included.
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (parent) SetParentWidget(parent);
}

TabcDock::~TabcDock() {
  if (watched_parent_) watched_parent_->removeEventFilter(this);
}

TabcDock* TabcDock::Of(TDockCore* core) {
  return core ? dynamic_cast<TabcDock*>(&core->Host()) : nullptr;
}

void TabcDock::SetParentWidget(QWidget* parent) {
  CheckDockParent(parent);
  // setParent hides the widget, so its state is read beforehand. A dock that gets a parent is
  // shown even if it was hidden.
  const bool wasShown = !isHidden();
  setParent(parent);
  if (wasShown || parent) show();
  WatchParent();
  if (parent) AlignDocks(parent);
  core_.ArrangeDock(false);
}

void TabcDock::WatchParent() {
  if (watched_parent_ == parentWidget()) return;
  if (watched_parent_) watched_parent_->removeEventFilter(this);
  watched_parent_ = parentWidget();
  if (watched_parent_) watched_parent_->installEventFilter(this);
}

bool TabcDock::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watched_parent_ && event->type() == QEvent::Resize) AlignDocks(watched_parent_);
  // The event is only observed; returning true would keep the resize from the parent itself.
  return false;
}

void TabcDock::AlignDocks(QWidget* parent) {
  if (!parent) return;
  // The space still unclaimed; each dock takes its strip and shrinks it. In a 400 by 300 parent, a
  // top dock 30 high gets 400 by 30, and a left dock 50 wide then gets 50 by 270 starting at y =
  // 30. Docks on the same edge stack inwards in child order.
  QRect free = parent->contentsRect();
  for (TabcDockPosition pos : {adpTop, adpBottom, adpLeft, adpRight}) {
    for (QObject* o : parent->children()) {
      auto* d = qobject_cast<TabcDock*>(o);
      if (!d || d->isHidden() || d->Position() != pos) continue;
      switch (pos) {
        case adpTop:
          d->setGeometry(free.left(), free.top(), free.width(), d->height());
          free.setTop(free.top() + d->height());
          break;
        case adpBottom:
          // QRect::bottom() is top + height - 1, hence the + 1: with a bottom of 299 and a height
          // of 30 the dock starts at 270.
          d->setGeometry(free.left(), free.bottom() + 1 - d->height(), free.width(), d->height());
          free.setBottom(free.bottom() - d->height());
          break;
        case adpLeft:
          d->setGeometry(free.left(), free.top(), d->width(), free.height());
          free.setLeft(free.left() + d->width());
          break;
        case adpRight:
          d->setGeometry(free.right() + 1 - d->width(), free.top(), d->width(), free.height());
          free.setRight(free.right() - d->width());
          break;
      }
    }
  }
}

void TabcDock::EndLoading() {
  // Without a BeginLoading before it, the call does nothing.
  if (!loading_) return;
  loading_ = false;
  core_.ArrangeDock(false);
}

// ---- properties

void TabcDock::SetAllowDrag(bool on) {
  if (!core_.SetAllowDrag(on)) return;
  // Docked windows show or drop their handle.
  for (QObject* o : children()) {
    if (auto* w = qobject_cast<TabcCustomToolWindow*>(o)) w->Core().RecalcFrame();
  }
}

void TabcDock::SetBackground(const QImage& picture) {
  background_ = picture;
  BackgroundChanged();
}

void TabcDock::SetBackgroundOnToolbars(bool on) {
  if (!StoreIfChanged(background_on_toolbars_, on)) return;
  InvalidateDockAndMembers();
}

void TabcDock::SetBackgroundTransparent(bool on) {
  if (!StoreIfChanged(background_transparent_, on)) return;
  if (HasBackground()) BackgroundChanged();
}

void TabcDock::SetColor(TColor color) {
  if (!StoreIfChanged(color_, color)) return;
  // The dock colour is painted into the transparent copy, which docked windows may show too, so
  // the copy is dropped and they are redrawn. Without a picture only the dock itself needs
  // repainting.
  if (HasBackground()) {
    BackgroundChanged();
  } else {
    update();
  }
}

void TabcDock::BackgroundChanged() {
  transparent_copy_ = QImage();
  InvalidateDockAndMembers();
}

void TabcDock::InvalidateDockAndMembers() {
  update();
  for (TDockMember* m : core_.VisibleMembers()) {
    auto* core = dynamic_cast<TToolWindowCore*>(m);
    if (!core) continue;
    core->Host().RedrawDocked();
    // The host interface is not itself a widget type, so the cast finds the widget behind it, if
    // there is one.
    if (auto* w = dynamic_cast<QWidget*>(&core->Host())) w->update();
  }
}

bool TabcDock::RequestDock(TabcCustomToolWindow* bar) {
  // With no handler set, every request is accepted.
  bool accept = true;
  if (on_request_dock_) on_request_dock_(this, bar, accept);
  return accept;
}

// ---- host

TRect TabcDock::Bounds() const { return ToTRect(geometry()); }

void TabcDock::SetBounds(const TRect& r) {
  setGeometry(ToQRect(r));
  // A new thickness changes the space left for the sibling docks, so they are all laid out again.
  AlignDocks(parentWidget());
}

bool TabcDock::HasControls() const {
  for (QObject* o : children()) {
    auto* w = qobject_cast<QWidget*>(o);
    // Child widgets that are windows of their own, though owned by the dock, do not count as its
    // controls.
    if (w && !w->isWindow()) return true;
  }
  return false;
}

void TabcDock::PositionChanged() {
  AlignDocks(parentWidget());
  update();
}

void TabcDock::FrameChanged() {
  const TabcDockBoundLines lines = core_.BoundLines();
  // Each bound line reserves one pixel on its side, and paintEvent draws the line there. The
  // arguments go left, top, right, bottom.
  setContentsMargins((lines >> ablLeft) & 1, (lines >> ablTop) & 1, (lines >> ablRight) & 1, (lines >> ablBottom) & 1);
  // Members sit in the client area, which moved.
  core_.ArrangeDock(false);
  update();
}

void TabcDock::InsertRemoveBar(bool inserting, TDockMember& bar) {
  if (!on_insert_remove_bar_) return;
  auto* core = dynamic_cast<TToolWindowCore*>(&bar);
  auto* w = core ? dynamic_cast<TabcCustomToolWindow*>(&core->Host()) : nullptr;
  // The handler gets a null bar when the member is not hosted by a TabcCustomToolWindow.
  on_insert_remove_bar_(this, inserting, w);
}

// ---- events

void TabcDock::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  GuardEntry(this, [&] {
    core_.ArrangeDock(false);
    // Runs after the arrangement, so the handler is called once the core has had its turn; it
    // stays silent during loading.
    if (!loading_ && on_resize_) on_resize_(this);
  });
}

void TabcDock::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // The tiles line up with the parent's origin.
  if (HasBackground()) InvalidateDockAndMembers();
}

void TabcDock::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // System colours in the transparent copy were resolved with the old palette, so the copy has to
  // be rebuilt.
  if (event->type() == QEvent::PaletteChange && HasBackground()) BackgroundChanged();
}

void TabcDock::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  if (event->type() == QEvent::ChildRemoved) GuardEntry(this, [&] { core_.ArrangeDock(false); });
}

// ---- painting

const QImage& TabcDock::PictureToTile() const {
  // The result refers to a member, either the picture or its cached copy, so it must not be held
  // across a change of background.
  if (!background_transparent_) return background_;
  if (transparent_copy_.isNull()) {
    // The colour of the bottom-left pixel lets the dock colour through.
    const int w = background_.width();
    const int h = background_.height();
    transparent_copy_ = background_.convertToFormat(QImage::Format_RGB32);
    // The mask is taken from the original picture, and DrawMasked then writes the dock colour into
    // the RGB32 copy. The copy has no alpha, so it is tiled without blending.
    const QImage mask = CreateColorMaskExact(background_, {0, 0, w, h}, {-1}, w, h, palette());
    DrawMasked(mask, transparent_copy_, {0, 0, w, h}, color_, w, h, palette());
  }
  return transparent_copy_;
}

void TabcDock::DrawDockBackground(QPainter& p, const QRect& clip, QPoint tileOrigin, const QRect* exclude) const {
  if (!HasBackground() || clip.isEmpty()) return;
  p.save();
  QRegion region(clip);
  if (exclude) region -= *exclude;
  // Intersecting keeps any clip the caller has already set on the painter.
  p.setClipRegion(region, Qt::IntersectClip);
  TileInto(p, clip, QPixmap::fromImage(PictureToTile()), tileOrigin);
  p.restore();
}

QPoint TabcDock::TileOriginFor(const QWidget* w) const {
  const QWidget* base = parentWidget() ? parentWidget() : this;
  // Gives the parent's origin in w's own coordinates: for a dock at (0, 30) it is (0, -30), so the
  // dock's top shows the picture from row 30 on. mapFrom needs w to be base or to lie inside it.
  return w->mapFrom(base, QPoint(0, 0));
}

void TabcDock::paintEvent(QPaintEvent*) {
  QPainter p(this);
  WinPainter wp(p, palette());
  const QColor face = wp.Color(color_);
  const QRect all = rect();
  const QRect client = contentsRect();
  // The frame: the dock colour, and the bound lines while a window is shown here.
  p.save();
  // Keeps the dock colour to the margins; the client area is filled separately below.
  p.setClipRegion(QRegion(all) - QRegion(client));
  p.fillRect(all, face);
  p.restore();
  const TabcDockBoundLines lines = core_.BoundLines();
  if (lines != 0 && !core_.VisibleMembers().empty()) {
    const QColor shadow = wp.Color(clBtnShadow);
    const QColor light = wp.Color(clBtnHighlight);
    const TRect r = ToTRect(all);
    if (lines & (1u << ablTop)) wp.FillRect({r.Left, r.Top, r.Right, r.Top + 1}, shadow);
    if (lines & (1u << ablLeft)) wp.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom}, shadow);
    // Bottom and right are drawn after top and left, so the light lines take the corner pixels
    // they share with the shadow lines.
    if (lines & (1u << ablBottom)) wp.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, light);
    if (lines & (1u << ablRight)) wp.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom}, light);
  }
  if (HasBackground()) {
    DrawDockBackground(p, client, TileOriginFor(this));
  } else {
    p.fillRect(client, face);
  }
}

}  // namespace tarv
