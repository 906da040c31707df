#pragma once
// Controls of one window by their design names. A window's design names are unique
// within it, but windows of their own are often parented to another (dialogs, a
// run window, processing windows) and so sit in its object tree: a plain recursive
// findChild could return a control of theirs. These lookups stay in the window:
// they return a window of its own when it matches, but never look inside one.
// Menus and the window's tool windows belong to it even while they float.
#include <QObject>
#include <QString>
#include <type_traits>

namespace tarv {

// True for a widget under `window` that is a window of its own.
bool IsWindowOfItsOwn(const QObject* object);

// The first object under `window` of class `type` whose name is `name` (any name
// when empty): the direct children first, then each child's subtree in order.
QObject* FindWindowControl(const QObject& window, const QString& name, const QMetaObject& type);

template <class T>
T FindWindowControl(const QObject& window, const QString& name = QString()) {
  using Class = std::remove_cv_t<std::remove_pointer_t<T>>;
  return static_cast<T>(FindWindowControl(window, name, Class::staticMetaObject));
}

}  // namespace tarv
