/*
 * Starts the desktop program, geoplait-merge and the shell driver as child processes with every
 * display setting removed, and checks what they write and the status they return.
 * RunWithoutDisplay clears DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM and XDG_SESSION_TYPE, lets a
 * test add variables or redirect output, and collects status, standard output and standard error.
 * The cases cover help and version, an answer written to a full device, the one-line message when
 * no display can be opened, and Qt's own messages when a start succeeds.
 */
#include "program_arguments.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Exit code and both output streams of one finished child.
struct Outcome {
  int status;
  std::string output;
  std::string errors;
};

// Runs a program in a child process without a display: neither a display variable nor a Qt
// platform that needs none. Whatever the program answers there it answers without opening the
// window system. set_up adds to the environment or redirects the output.
Outcome RunWithoutDisplay(const char* program, const QStringList& arguments,
                          const std::function<void(QProcess&, QProcessEnvironment&)>& set_up = {}) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // XDG_SESSION_TYPE goes too, so nothing in the environment hints at a display.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) {
    environment.remove(name);
  }
  QProcess child;
  if (set_up) {
    // Runs before the environment is handed to the child, so its additions take effect.
    set_up(child, environment);
  }
  child.setProcessEnvironment(environment);
  child.start(program, arguments);
  // Waits up to 30 seconds; a child that hangs fails this check, and what it wrote so far is still
  // returned.
  EXPECT_TRUE(child.waitForFinished(30000)) << arguments.join(' ').toStdString();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  return {child.exitCode(), child.readAllStandardOutput().toStdString(),
          child.readAllStandardError().toStdString()};
}

const std::string kVersion = "geoplait (Geoplait) 1.0\nCopyright (C) 2026 Geoplait\n";

TEST(ProgramStartTest, HelpAndVersionAreAnsweredWithoutADisplay) {
  const struct {
    QStringList arguments;
    std::string output;
  } cases[] = {
      {{"--help"}, geoplait::ProgramHelpText()},
      {{"--version"}, kVersion},
      // Other arguments are ignored; the first request counts.
      {{"track.gpx", "--version", "--help"}, kVersion},
      {{"-platform", "offscreen", "--help"}, geoplait::ProgramHelpText()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const Outcome outcome = RunWithoutDisplay(GEOPLAIT, c.arguments);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, c.output);
    EXPECT_EQ(outcome.errors, "");
  }
}

TEST(ProgramStartTest, TheVersionIsTheOneGeoplaitMergeShows) {
  // The merge tool's answer with its own name removed must equal the desktop program's answer with
  // its name removed.
  std::string merge_version = RunWithoutDisplay(GEOPLAIT_MERGE, {"--version"}).output;
  ASSERT_TRUE(merge_version.starts_with("geoplait-merge "));
  EXPECT_EQ(RunWithoutDisplay(GEOPLAIT, {"--version"}).output,
            "geoplait " + merge_version.substr(std::string("geoplait-merge ").size()));
}

TEST(ProgramStartTest, AnAnswerThatCannotBeWrittenFails) {
  for (const char* request : {"--help", "--version"}) {
    SCOPED_TRACE(request);
    const Outcome outcome = RunWithoutDisplay(GEOPLAIT, {request}, [](QProcess& child, auto&) {
      // Every write to /dev/full fails with no space left, so the program must notice the failure
      // and report it instead of exiting 0.
      child.setStandardOutputFile("/dev/full");
    });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.errors, "geoplait: error writing to standard output\n");
  }
}

TEST(ProgramStartTest, WithoutADisplayOneLineSaysSoInsteadOfQtsMessages) {
  const struct {
    const char* name;
    const char* display;
    std::string line;
  } cases[] = {
      {"no display at all", nullptr,
       "geoplait: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
       "geoplait-merge merges files without one\n"},
      // No server listens on a display of this number.
      {"a display that is not there", ":65534",
       "geoplait: the display cannot be opened (DISPLAY=:65534); "
       "geoplait-merge merges files without one\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = RunWithoutDisplay(GEOPLAIT, {}, [&](QProcess&, auto& environment) {
      if (c.display != nullptr) {
        environment.insert("DISPLAY", c.display);
      }
    });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, "");
    // Exactly one line on standard error, with nothing from Qt before or after it.
    EXPECT_EQ(outcome.errors, c.line);
  }
}

TEST(ProgramStartTest, QtsMessagesOfAStartThatSucceedsAreShown) {
  const Outcome outcome =
      RunWithoutDisplay(SHELL_DRIVER, {"menu-exit"}, [](QProcess&, auto& environment) {
        // Qt tries the listed platforms in order; the missing one produces Qt's warning and
        // offscreen then lets the start succeed, so the warning must still reach standard error.
        environment.insert("QT_QPA_PLATFORM", "nowhere;offscreen");
      });
  EXPECT_EQ(outcome.status, 0);
  EXPECT_TRUE(outcome.errors.starts_with(
      "qt.qpa.plugin: Could not find the Qt platform plugin \"nowhere\""))
      << outcome.errors;
}

}  // namespace
