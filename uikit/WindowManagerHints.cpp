/*
 * Asks the X server, over Qt's own xcb connection, which window manager runs, and sets the type of
 * a dialog's native window. Both public functions start from X11Connection and do nothing further
 * when it is null; Atom and Property each wait for a reply and free it. Without ZOV_HAVE_XCB the
 * query is a plain false and the declaration does nothing.
 */
#include "uikit/WindowManagerHints.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef ZOV_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

xcb_connection_t* X11Connection() {
  auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  // With 0 for only_if_exists the server creates an unknown name, so XCB_ATOM_NONE here means the
  // request failed.
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// The value of a property, at most 256 bytes of it.
std::string Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
  // The length is counted in 32-bit units: 64 of them are 256 bytes.
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 64), nullptr);
  if (reply == nullptr) return {};
  std::string value(static_cast<const char*>(xcb_get_property_value(reply)),
                    std::size_t(xcb_get_property_value_length(reply)));
  std::free(reply);
  return value;
}

}  // namespace

bool WindowManagerDrawsAllButtons() {
  xcb_connection_t* c = X11Connection();
  if (c == nullptr) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (screen == nullptr) return false;
  const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
  // The root window's property holds the id of a window that carries the manager's name; without
  // it the string is empty and the answer false.
  const std::string owner = Property(c, screen->root, check, XCB_ATOM_WINDOW);
  if (owner.size() < sizeof(xcb_window_t)) return false;
  xcb_window_t wm = 0;
  std::memcpy(&wm, owner.data(), sizeof wm);
  const std::string name = Property(c, wm, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"));
  return QString::fromUtf8(name.data(), qsizetype(name.size())).compare("Openbox", Qt::CaseInsensitive) == 0;
}

void DeclareCloseOnlyWindow(QWidget* dialog) {
  xcb_connection_t* c = X11Connection();
  // winId() would create a missing native window, so an uncreated dialog is left alone.
  if (c == nullptr || dialog == nullptr || !dialog->testAttribute(Qt::WA_WState_Created)) return;
  const xcb_atom_t types[2] = {Atom(c, "_NET_WM_WINDOW_TYPE_TOOLBAR"), Atom(c, "_NET_WM_WINDOW_TYPE_DIALOG")};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(dialog->winId()), Atom(c, "_NET_WM_WINDOW_TYPE"),
                      XCB_ATOM_ATOM, 32, 2, types);
  xcb_flush(c);
}

#else

bool WindowManagerDrawsAllButtons() { return false; }
void DeclareCloseOnlyWindow(QWidget*) {}

#endif
