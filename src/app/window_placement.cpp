#include "app/window_placement.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "platform/qt/window_frame.h"

namespace tarv {

void PlaceBesideClientArea(QWidget& window, const QWidget* main) {
  if (main == nullptr) return;
  const auto* frame = qobject_cast<const QMainWindow*>(main);
  const QWidget* client = frame != nullptr && frame->centralWidget() != nullptr ? frame->centralWidget() : main;
  const QRect area(client->mapToGlobal(QPoint(0, 0)), client->size());
  // The frame's size once it is known; the window's own before the first show.
  const QSize size = window.frameGeometry().size().expandedTo(window.size());
  QPoint at(area.right() + 1 - size.width(), area.top());
  if (const QScreen* screen = main->screen()) {
    const QRect free = screen->availableGeometry();
    at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() + 1 - size.height())));
  }
  at.setX(std::max(at.x(), area.left()));
  window.move(at);
}

std::optional<QRect> PlaceOutsideMainWindow(const QRect& free, const QRect& main, QSize size, QSize minimum) {
  if (free.isEmpty()) return std::nullopt;
  const auto clampTo = [](int v, int low, int length, int room) { return std::clamp(v, low, std::max(low, low + room - length)); };
  // The room of each side: right, left, below, above.
  const QRect sides[4] = {
      QRect(QPoint(main.right() + 1, free.top()), QPoint(free.right(), free.bottom())),
      QRect(QPoint(free.left(), free.top()), QPoint(main.left() - 1, free.bottom())),
      QRect(QPoint(free.left(), main.bottom() + 1), QPoint(free.right(), free.bottom())),
      QRect(QPoint(free.left(), free.top()), QPoint(free.right(), main.top() - 1)),
  };
  const auto placeIn = [&](const QRect& room, QSize s) {
    const bool horizontal = room.height() == free.height();
    QPoint at = room.topLeft();
    if (horizontal) {
      at.setY(clampTo(main.top(), room.top(), s.height(), room.height()));
      if (room.right() < main.left()) at.setX(room.right() + 1 - s.width());  // close to the main window
    } else {
      at.setX(clampTo(main.left(), room.left(), s.width(), room.width()));
      if (room.bottom() < main.top()) at.setY(room.bottom() + 1 - s.height());
    }
    return QRect(at, s);
  };
  for (const QRect& room : sides) {
    if (room.width() >= size.width() && room.height() >= size.height()) return placeIn(room, size);
  }
  const QRect* best = nullptr;
  for (const QRect& room : sides) {
    if (room.isEmpty()) continue;
    if (best == nullptr || room.width() * room.height() > best->width() * best->height()) best = &room;
  }
  if (best == nullptr || best->width() < minimum.width() || best->height() < minimum.height()) return std::nullopt;
  return placeIn(*best, size.boundedTo(best->size()));
}

QRect PlaceOffArea(const QRect& free, const QRect& preferred, const QRect& keep, QSize size) {
  return PlaceOffAreas(free, preferred, {keep}, size);
}

QRect PlaceOffAreas(const QRect& free, const QRect& preferred, const std::vector<QRect>& keep, QSize size) {
  const QRect inside = free.intersected(preferred);
  const QRect area = inside.width() >= size.width() && inside.height() >= size.height() ? inside : free;
  const QSize s = size.boundedTo(area.size());
  const auto onArea = [&](int x, int y) {
    return QRect(QPoint(std::clamp(x, area.left(), area.right() + 1 - s.width()),
                        std::clamp(y, area.top(), area.bottom() + 1 - s.height())),
                 s);
  };
  const int right = area.right() + 1 - s.width(), bottom = area.bottom() + 1 - s.height();
  // Close beside the first area (right, below, left, above), then the area's
  // corners, then every edge of every area in both directions: the least covered
  // place is among them.
  const QRect first = keep.empty() ? QRect() : keep.front();
  std::vector<QRect> candidates = {
      onArea(first.right() + 1, first.top()),          onArea(right, first.bottom() + 1),
      onArea(first.left() - s.width(), first.top()),   onArea(right, first.top() - s.height()),
      onArea(right, area.top()),                       onArea(right, bottom),
      onArea(area.left(), area.top()),                 onArea(area.left(), bottom),
  };
  if (keep.size() > 1) {
    std::vector<int> xs = {area.left(), right}, ys = {area.top(), bottom};
    for (const QRect& k : keep) {
      xs.insert(xs.end(), {k.right() + 1, k.left() - s.width()});
      ys.insert(ys.end(), {k.bottom() + 1, k.top() - s.height(), k.top()});
    }
    for (const int y : ys)
      for (const int x : xs) candidates.push_back(onArea(x, y));
  }
  const auto covered = [&](const QRect& r) {
    std::vector<long long> areas;
    for (const QRect& k : keep) {
      const QRect both = r.intersected(k);
      areas.push_back(static_cast<long long>(both.width()) * both.height());
    }
    return areas;
  };
  std::size_t best = 0;
  std::vector<long long> least = covered(candidates[0]);
  for (std::size_t i = 1; i < candidates.size(); ++i) {
    std::vector<long long> c = covered(candidates[i]);
    if (c < least) {
      least = std::move(c);
      best = i;
    }
  }
  return candidates[best];
}

QRect ClampToArea(const QRect& frame, const QRect& free) {
  if (free.isEmpty()) return frame;
  const QSize s = frame.size().boundedTo(free.size());
  return QRect(QPoint(std::clamp(frame.left(), free.left(), free.right() + 1 - s.width()),
                      std::clamp(frame.top(), free.top(), free.bottom() + 1 - s.height())),
               s);
}

QRect ClientWithinArea(const QRect& client, const QMargins& margins, const QRect& free) {
  if (free.isEmpty()) return client;
  return ClampToArea(client.marginsAdded(margins), free).marginsRemoved(margins);
}

namespace {

// Set once a window shows framed on the screen and was kept there: its later moves
// are the user's. A window shown again is framed again.
constexpr char kFramePlaced[] = "tarvFramePlaced";

bool Bounded(const QWidget& w) {
  if (!w.isWindow()) return false;
  switch (w.windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
      return true;
    default:
      return false;  // menus, hints, splash screens place themselves
  }
}

class ScreenBound : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    const QEvent::Type type = e->type();
    if (type == QEvent::Expose) {
      // The window system framed the window around its client and showed it: no
      // move of the window tells of that frame.
      if (!o->isWindowType() || !static_cast<QWindow*>(o)->isExposed()) return false;
      QWidget* w = QWidget::find(static_cast<QWindow*>(o)->winId());
      if (w == nullptr || !Bounded(*w) || w->property(kFramePlaced).toBool()) return false;
      Check(w);
      return false;
    }
    if (type != QEvent::Show && type != QEvent::Resize && type != QEvent::Move && type != QEvent::Hide) return false;
    if (!o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    if (!Bounded(*w)) return false;
    if (type == QEvent::Hide) {
      w->setProperty(kFramePlaced, QVariant());
      return false;
    }
    if (type == QEvent::Resize) {
      const auto* r = static_cast<QResizeEvent*>(e);
      if (r->size().width() <= r->oldSize().width() && r->size().height() <= r->oldSize().height()) return false;
    }
    if (type == QEvent::Move && w->property(kFramePlaced).toBool()) return false;
    Check(w);
    return false;
  }

 private:
  // After the event: the layout and the window manager finish their part first.
  // Not before the window shows on the screen: while the window manager frames it,
  // its place reads for a moment as the frame's corner, and moving the window from
  // there would take it to the screen's corner. Its exposure checks it then.
  void Check(QWidget* w) {
    if (pending_.contains(w)) return;
    pending_.insert(w);
    QTimer::singleShot(0, this, [this, w, guard = QPointer<QWidget>(w)] {
      pending_.remove(w);
      if (guard && guard->windowHandle() != nullptr && guard->windowHandle()->isExposed()) KeepWithinScreen(*guard);
    });
  }

  QSet<QWidget*> pending_;
};

}  // namespace

bool KeepWithinScreen(QWidget& window) {
  if (!window.isVisible() || window.isMaximized() || window.isFullScreen() || window.isMinimized()) return false;
  const QScreen* screen = window.screen();
  if (screen == nullptr) return false;
  const QRect free = screen->availableGeometry();
  const QRect frame = window.frameGeometry(), client = window.geometry();
  const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                         frame.bottom() - client.bottom());
  const QWindow* handle = window.windowHandle();
  if ((!margins.isNull() || window.windowFlags().testFlag(Qt::FramelessWindowHint)) && handle != nullptr &&
      handle->isExposed())
    window.setProperty(kFramePlaced, true);
  if (free.isEmpty() || free.contains(frame)) return false;
  const QRect want = ClientWithinArea(client, margins, free);
  // Contents that need more than the screen are cut rather than the window's edge.
  if (window.minimumWidth() > want.width() || window.minimumHeight() > want.height())
    window.setMinimumSize(window.minimumSize().boundedTo(want.size()));
  window.setGeometry(want);
  return true;
}

QObject* KeepWindowsOnScreen(QApplication& app) {
  auto* bound = new ScreenBound(&app);
  app.installEventFilter(bound);
  return bound;
}

void PlaceBesideMainWindow(QWidget& window, const QWidget* main, const QRect& free,
                           const std::vector<QRect>& keep, QSize least) {
  if (main == nullptr) return;
  const QSize frame = WindowFrameSize(window);
  const QSize border = frame - window.size();
  const QSize minimum =
      window.minimumSizeHint().expandedTo(window.minimumSize()).expandedTo(least).expandedTo(QSize(1, 1)) + border;
  std::optional<QRect> place = PlaceOutsideMainWindow(free, main->frameGeometry(), frame, minimum);
  if (!place && !keep.empty() && !free.isEmpty()) {
    // Over the main window: below its menu and tool bar, off `keep` as far as it can.
    const auto* form = qobject_cast<const QMainWindow*>(main);
    const QWidget* client = form != nullptr && form->centralWidget() != nullptr ? form->centralWidget() : main;
    const QRect below(client->mapToGlobal(QPoint(0, 0)), free.bottomRight());
    place = PlaceOffAreas(free, below, keep, frame);
  }
  if (!place) {
    PlaceBesideClientArea(window, main);
    return;
  }
  window.resize(place->size() - border);
  window.move(place->topLeft());
}

}  // namespace tarv
