#pragma once

#include <string>

namespace geoplait {

// The process: --help and --version are answered on standard output without a window;
// otherwise the program runs in its window. Returns the exit status: 0 after a normal close
// or an answer, 1 when there is no display to open the window on or the answer could not be
// written.
int StartProgram(int argc, char** argv);

// The program's entry function once Qt has started. The arguments are not looked at: the file
// list starts empty at every start. Returns the exit status, 0 after a normal close.
int ProgramMain(int argc, char** argv);

// Tells on standard error that the window cannot be opened, and why; returns the status 1.
int NoDisplay(const std::string& reason);

}  // namespace geoplait
