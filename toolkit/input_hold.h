#pragma once

#include <functional>

class QWidget;

namespace geoplait::toolkit {

// Holds back the user's requests while a command runs on after letting the waiting messages
// through (TMsgThread). The pump leaves clicks and keys waiting; before the command opens a
// modal window, which would drop those to the windows it blocks, they reach their windows
// (TakeWaitingInput), and the hold keeps what they ask. A request to close a window (its close
// box, Alt+F4, Cancel or Esc in a dialog, Exit) is made again once the command has returned;
// any other command the held windows do not answer meanwhile, and a drop of files is refused.
class TInputHold {
 public:
  TInputHold();
  ~TInputHold();
  TInputHold(const TInputHold&) = delete;
  TInputHold& operator=(const TInputHold&) = delete;

  // Whether a hold is in force.
  static bool Active();
  // Whether a hold is in force over window: any window but the modal one that the running
  // command shows, which answers its user as always.
  static bool Holds(const QWidget* window);
  // Runs action at once when no hold is in force; otherwise once the last hold has ended
  // and control is back in the event loop, after the actions that came before it.
  static void WhenReleased(std::function<void()> action);
  // Hands the clicks and keys that wait for the program to their windows now, while no modal
  // window blocks them; a command opens its modal windows after it. Nothing without a hold.
  static void TakeWaitingInput();
};

}  // namespace geoplait::toolkit
