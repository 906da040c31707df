#include "platform/qt/window_group.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>

#if QT_CONFIG(xcb) && defined(TARV_HAVE_XCB)
#include <xcb/xcb.h>
#define TARV_WINDOW_GROUP_XCB 1
#endif

namespace tarv {

#ifdef TARV_WINDOW_GROUP_XCB
namespace {

xcb_connection_t* X11Connection() {
  const auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

// The root window of the screen that holds `w`; none when the window is gone.
xcb_window_t RootWindowOf(xcb_connection_t* c, xcb_window_t w) {
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
  if (g == nullptr) return XCB_WINDOW_NONE;
  const xcb_window_t root = g->root;
  std::free(g);
  return root;
}

}  // namespace

void FloatOverWindowGroup(QWidget& window) {
  if (!window.isWindow() || !window.isVisible() || !window.testAttribute(Qt::WA_WState_Created)) return;
  xcb_connection_t* c = X11Connection();
  if (c == nullptr) return;
  const auto w = static_cast<xcb_window_t>(window.winId());
  const xcb_window_t root = RootWindowOf(c, w);
  if (root == XCB_WINDOW_NONE) return;
  // The root as the owner: transient for the whole group (ICCCM, EWMH).
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &root);
  xcb_flush(c);
}

#else

void FloatOverWindowGroup(QWidget&) {}

#endif

}  // namespace tarv
