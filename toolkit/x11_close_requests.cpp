#include "x11_close_requests.h"

#include "input_hold.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <cstdlib>
#include <string_view>
#include <xcb/xcb.h>

namespace geoplait::toolkit {

X11CloseRequests::X11CloseRequests(std::uint32_t wm_protocols, std::uint32_t wm_delete_window)
    : wm_protocols_(wm_protocols), wm_delete_window_(wm_delete_window) {}

std::unique_ptr<X11CloseRequests> X11CloseRequests::ForThisDisplay() {
  // Other platforms may offer an X11 connection too (offscreen does, for OpenGL), but only
  // the XCB one delivers the window manager's requests as XCB events.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    return nullptr;
  }
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) {
    return nullptr;
  }
  auto ask = [connection](std::string_view name) {
    return xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.data());
  };
  auto atom = [connection](xcb_intern_atom_cookie_t cookie) -> std::uint32_t {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const std::uint32_t value = reply != nullptr ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
    std::free(reply);
    return value;
  };
  // Both questions first, so that the answers come in one round trip.
  const xcb_intern_atom_cookie_t protocols = ask("WM_PROTOCOLS");
  const xcb_intern_atom_cookie_t delete_window = ask("WM_DELETE_WINDOW");
  return std::make_unique<X11CloseRequests>(atom(protocols), atom(delete_window));
}

bool X11CloseRequests::nativeEventFilter(const QByteArray& event_type, void* message,
                                         qintptr* /*result*/) {
  if (!TInputHold::Active() || event_type != "xcb_generic_event_t") {
    return false;
  }
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The high bit only tells that the event was sent by another client, as these are.
  if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
    return false;
  }
  const auto* request = static_cast<const xcb_client_message_event_t*>(message);
  if (request->format != 32 || request->type != wm_protocols_ ||
      request->data.data32[0] != wm_delete_window_ || wm_delete_window_ == XCB_ATOM_NONE) {
    return false;
  }
  QWidget* window = QWidget::find(request->window);
  if (window == nullptr || window == QApplication::activeModalWidget()) {
    return false;
  }
  TInputHold::WhenReleased([window = QPointer<QWidget>(window)] {
    if (window != nullptr) {
      window->close();
    }
  });
  return true;
}

}  // namespace geoplait::toolkit
