/*
 * Dispatches the desktop program. Help and version are answered on standard output. Everything
 * else goes to toolkit::RunProgram, along with ProgramMain, which runs the application window, and
 * NoDisplay, which reports a missing display and gives status 1.
 */
#include "program_main.h"

#include "geoplait_app.h"
#include "program_arguments.h"
#include "program_start.h"

#include <cstdio>

namespace geoplait {

namespace {

// Output that cannot be written (a full disk, a closed pipe) fails the answer.
int Answer(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  // fflush pushes buffered text out now, so a failed write shows here and not unnoticed at exit.
  // ferror also catches a failure of the earlier fputs.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("geoplait: error writing to standard output\n", stderr);
    return 1;
  }
  return 0;
}

}  // namespace

int StartProgram(int argc, char** argv) {
  switch (ReadProgramRequest(argc, argv)) {
    case ProgramRequest::kHelp:
      return Answer(ProgramHelpText());
    case ProgramRequest::kVersion:
      return Answer(ProgramVersionText());
    case ProgramRequest::kOpenWindow:
      break;
  }
  return toolkit::RunProgram(argc, argv, &ProgramMain, &NoDisplay);
}

int ProgramMain(int /*argc*/, char** /*argv*/) {
  TgeoplaitApp application;
  return application.Run();
}

int NoDisplay(const std::string& reason) {
  std::fputs(NoDisplayLine(reason).c_str(), stderr);
  return 1;
}

}  // namespace geoplait
