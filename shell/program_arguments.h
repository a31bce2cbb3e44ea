#pragma once

#include <string>

namespace geoplait {

// What the desktop program's arguments ask for. --help and --version are answered on
// standard output before any window system is touched; every other argument is left to Qt,
// which takes options of its own, and is otherwise ignored.
enum class ProgramRequest { kOpenWindow, kHelp, kVersion };

// The first of --help and --version among the arguments, else kOpenWindow.
ProgramRequest ReadProgramRequest(int argc, char** argv);

// What --help prints.
std::string ProgramHelpText();

// What --version prints: the lines of geoplait-merge --version, from the same version data.
std::string ProgramVersionText();

// The one line on standard error when the window system cannot be opened, for the reason
// that the toolkit gives.
std::string NoDisplayLine(const std::string& reason);

}  // namespace geoplait
