/*
 * Turns the desktop program's arguments into a request and builds the texts the program prints:
 * help, version and the no-display line. ReadProgramRequest only picks the request. The text
 * functions are independent of it and hold no state beyond the program name.
 */
#include "program_arguments.h"

#include "project_rc_version.h"
#include "version_text.h"

#include <string_view>

namespace geoplait {

namespace {

constexpr char kProgramName[] = "geoplait";

}  // namespace

ProgramRequest ReadProgramRequest(int argc, char** argv) {
  // The loop starts at 1 to skip the program's own name. The first match wins, so "--version
  // --help" gives kVersion.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help") {
      return ProgramRequest::kHelp;
    }
    if (argument == "--version") {
      return ProgramRequest::kVersion;
    }
  }
  return ProgramRequest::kOpenWindow;
}

std::string ProgramHelpText() {
  return "Usage: geoplait [--help|--version]\n"
         "Merges GPX files in a window: the files added to its list are merged, in list\n"
         "order, into one GPX file chosen in the save dialog. The list starts empty, and\n"
         "other arguments are ignored.\n"
         "\n"
         "      --help     show this help and exit\n"
         "      --version  show the version and exit\n"
         "\n"
         "geoplait-merge merges GPX files from the command line, also without a display.\n"
         "Exit status: 0 after a normal close, 1 when there is no display to open the\n"
         "window on, 255 after an unexpected failure.\n"
         "The manual page geoplait(1) tells more.\n";
}

std::string ProgramVersionText() {
  // The version data is read for the running executable's own file.
  return VersionText(kProgramName, TProjectRCVersion(RunningExecutableFile()));
}

std::string NoDisplayLine(const std::string& reason) {
  return std::string(kProgramName) + ": " + reason + "; geoplait-merge merges files without one\n";
}

}  // namespace geoplait
