/*
 * Searches a window's object tree by class and name, testing all children of a level before
 * descending, and does not enter nested windows other than menus and tool windows.
 */
#include "widgets/window_controls.h"

#include <QMenu>
#include <QWidget>

#include "widgets/tool_window.h"

namespace tarv {

bool IsWindowOfItsOwn(const QObject* object) {
  const auto* w = qobject_cast<const QWidget*>(object);
  if (w == nullptr || !w->isWindow()) return false;
  return qobject_cast<const QMenu*>(w) == nullptr && qobject_cast<const TabcCustomToolWindow*>(w) == nullptr;
}

namespace {

bool Matches(const QObject* o, const QString& name, const QMetaObject& type) {
  // The cast accepts derived classes too.
  return type.cast(const_cast<QObject*>(o)) != nullptr && (name.isEmpty() || o->objectName() == name);
}

QObject* Find(const QObject& parent, const QString& name, const QMetaObject& type) {
  const QObjectList& children = parent.children();
  for (QObject* child : children) {
    if (Matches(child, name, type)) return child;
  }
  for (QObject* child : children) {
    // The window itself was tested in the loop above; only its subtree is passed over.
    if (IsWindowOfItsOwn(child)) continue;
    if (QObject* found = Find(*child, name, type)) return found;
  }
  return nullptr;
}

}  // namespace

QObject* FindWindowControl(const QObject& window, const QString& name, const QMetaObject& type) {
  return Find(window, name, type);
}

}  // namespace tarv
