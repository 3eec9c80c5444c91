/*
 * Reads and switches the Caps Lock state through the XCB connection that Qt holds. Both functions
 * fetch that connection anew and treat its absence as failure; switching reads the present state
 * first and then asks the XKB extension for the opposite one. In a build without XCB both just
 * report that it cannot be done.
 */
#include "uikit/KeyboardState.h"

#include <QGuiApplication>

#ifdef ZOV_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#ifdef ZOV_HAVE_XCB_XKB
// The header names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#endif

namespace {

xcb_connection_t* Connection() {
  auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

int CapsLockState() {
  xcb_connection_t* c = Connection();
  if (c == nullptr) return -1;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (screen == nullptr) return -1;
  // The pointer query reports the modifiers in force, the locked ones too.
  xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr);
  if (reply == nullptr) return -1;
  const int on = (reply->mask & XCB_KEY_BUT_MASK_LOCK) != 0 ? 1 : 0;
  std::free(reply);
  return on;
}

bool ToggleCapsLock() {
#ifdef ZOV_HAVE_XCB_XKB
  const int now = CapsLockState();
  xcb_connection_t* c = Connection();
  if (now < 0 || c == nullptr) return false;
  // The XKB extension has to be initialised on the connection before its other requests are used;
  // a null reply counts as unsupported.
  xcb_xkb_use_extension_reply_t* use =
      xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
  const bool supported = use != nullptr && use->supported;
  std::free(use);
  if (!supported) return false;
  const uint8_t lock = XCB_MOD_MASK_LOCK;
  // Only the lock bit is addressed: state 1 sends 0 for it, state 0 sends the bit.
  xcb_generic_error_t* error = xcb_request_check(
      c, xcb_xkb_latch_lock_state_checked(c, XCB_XKB_ID_USE_CORE_KBD, lock, now != 0 ? 0 : lock, 0, 0, 0, 0, 0));
  const bool done = error == nullptr;
  std::free(error);
  return done;
#else
  return false;
#endif
}

#else

int CapsLockState() { return -1; }
bool ToggleCapsLock() { return false; }

#endif
