#pragma once

#include <functional>

namespace geoplait::toolkit {

// Holds back the user's requests while a command runs on after letting the waiting messages
// through (TMsgThread). Qt holds back clicks and keys; a hold also holds the requests that Qt
// would act on or lose meanwhile: a close request to a frame is made again once the command
// has returned, and a drop of files is refused.
class TInputHold {
 public:
  TInputHold();
  ~TInputHold();
  TInputHold(const TInputHold&) = delete;
  TInputHold& operator=(const TInputHold&) = delete;

  // Whether a hold is in force.
  static bool Active();
  // Runs action at once when no hold is in force; otherwise once the last hold has ended
  // and control is back in the event loop, after the actions that came before it.
  static void WhenReleased(std::function<void()> action);
};

}  // namespace geoplait::toolkit
