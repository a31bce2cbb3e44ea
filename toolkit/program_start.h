#pragma once

#include <string>

namespace geoplait::toolkit {

// The program's entry function: the argument count and vector; the exit status.
using TEntryFunction = int (*)(int argc, char** argv);

// Answers a start on which the window system cannot be opened. The reason is a phrase such as
// "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"; the exit status.
using TNoDisplayFunction = int (*)(const std::string& reason);

// The process start-up: makes the Qt application and runs entry with the arguments. An
// exception that leaves entry is shown in a stop message box with the caption "Unhandled
// Exception", and the status is then -1. When Qt cannot open the window system, no_display
// answers in place of Qt's messages, and the process ends with its status.
int RunProgram(int argc, char** argv, TEntryFunction entry, TNoDisplayFunction no_display);

// The show command that the start-up hands to the application: SW_SHOWDEFAULT.
int StartupShowCommand();

}  // namespace geoplait::toolkit
