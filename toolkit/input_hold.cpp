/*
 * Keeps one process-wide count of holds, so nested holds act as one. The first hold installs a
 * native filter for X11 close requests when the display provides one. The last hold to end removes
 * that filter and posts every action that waited, in the order the actions came. Active, Holds and
 * WhenReleased all read the same count.
 */
#include "input_hold.h"

#include "x11_close_requests.h"

#include <QApplication>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

namespace geoplait::toolkit {
namespace {

int holds = 0;
std::vector<std::function<void()>> waiting;
std::unique_ptr<X11CloseRequests> x11_close_requests;

}  // namespace

TInputHold::TInputHold() {
  // Only the outermost hold sets up the filter; inner holds only count.
  if (holds++ > 0) {
    return;
  }
  x11_close_requests = X11CloseRequests::ForThisDisplay();
  if (x11_close_requests != nullptr) {
    QCoreApplication::instance()->installNativeEventFilter(x11_close_requests.get());
  }
}

TInputHold::~TInputHold() {
  if (--holds > 0) {
    return;
  }
  if (x11_close_requests != nullptr) {
    QCoreApplication::instance()->removeNativeEventFilter(x11_close_requests.get());
    x11_close_requests.reset();
  }
  // Posted, so that they run once the command that held them has returned.
  for (std::function<void()>& action : std::exchange(waiting, {})) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action),
                              Qt::QueuedConnection);
  }
}

bool TInputHold::Active() {
  return holds > 0;
}

bool TInputHold::Holds(const QWidget* window) {
  return holds > 0 && window->window() != QApplication::activeModalWidget();
}

void TInputHold::WhenReleased(std::function<void()> action) {
  if (holds > 0) {
    waiting.push_back(std::move(action));
  } else {
    // With no hold in force, the action runs inside the caller, not later.
    action();
  }
}

void TInputHold::TakeWaitingInput() {
  if (holds == 0) {
    return;
  }
  QCoreApplication::processEvents();
}

}  // namespace geoplait::toolkit
