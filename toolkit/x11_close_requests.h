#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <memory>

namespace geoplait::toolkit {

// On X11, takes the window manager's close requests (WM_DELETE_WINDOW) while an input hold is
// in force. Qt would handle them in the loop of the next modal window, a message box of the
// running command, and drop those to any window that the modal one blocks; taken here, they
// reach their window once the hold has ended. Requests to the modal window itself pass.
class X11CloseRequests final : public QAbstractNativeEventFilter {
 public:
  X11CloseRequests(std::uint32_t wm_protocols, std::uint32_t wm_delete_window);

  // With the atoms of the program's X display; null when the program does not run on X11.
  static std::unique_ptr<X11CloseRequests> ForThisDisplay();

  bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result) override;

 private:
  std::uint32_t wm_protocols_;
  std::uint32_t wm_delete_window_;
};

}  // namespace geoplait::toolkit
