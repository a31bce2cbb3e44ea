#include "temp_dir.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <string>

namespace {

struct Outcome {
  int status;
  std::string output;
};

// Runs the program in a child process through the driver, with these arguments.
Outcome RunDriver(const QStringList& arguments) {
  QProcess child;
  child.start(SHELL_DRIVER, arguments);
  EXPECT_TRUE(child.waitForFinished(30000)) << arguments.join(' ').toStdString();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  return {child.exitCode(), child.readAllStandardOutput().toStdString()};
}

// Runs the program in a child process, with file names as its arguments, and leaves it by
// action.
Outcome RunProgram(const char* action) {
  return RunDriver({action, "/tmp/first.gpx", "/tmp/second.gpx"});
}

TEST(ExitPathsTest, EveryWayOutEndsTheProcessWithStatusZero) {
  for (const char* action : {"menu-exit", "close-box", "alt-f4", "exit-button", "escape"}) {
    SCOPED_TRACE(action);
    const Outcome outcome = RunProgram(action);
    EXPECT_EQ(outcome.status, 0);
    // The file names given to the program are not looked at.
    EXPECT_EQ(outcome.output, "entries: 0\n");
  }
}

TEST(ExitPathsTest, AnEscapedExceptionIsShownAndEndsTheProcessWithStatusMinusOne) {
  const struct {
    const char* action;
    const char* message;
  } cases[] = {
      {"throw", "message: Unhandled Exception: the handler failed (16)\n"},
      {"throw-unknown", "message: Unhandled Exception: Unknown Exception (16)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    const Outcome outcome = RunProgram(c.action);
    EXPECT_EQ(outcome.status, 255);
    EXPECT_EQ(outcome.output, std::string("entries: 0\n") + c.message);
  }
}

TEST(ExitPathsTest, EveryWayOutDuringAMergeEndsTheProgramOnceTheMergeAndItsMessageAreDone) {
  geoplait::testing::TempDir dir;
  const std::string first = dir.Write("first.gpx",
                                      "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n"
                                      "<wpt lat=\"47.1\" lon=\"8.1\">\n</wpt>\n<trk>\n</trk>\n"
                                      "</gpx>\n");
  const std::string second = dir.Write("second.gpx",
                                       "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n"
                                       "<wpt lat=\"46.9\" lon=\"7.9\">\n</wpt>\n<trk>\n</trk>\n"
                                       "</gpx>\n");
  const std::string output = dir.File("merged.gpx");
  // Each pass opens both inputs, the routes' pass none, as they have no routes. The way taken
  // at the first open reaches the window before the save dialog opens; the one taken at the
  // fifth, before the message box at the end.
  for (const char* way : {"close-box", "exit-button", "escape", "alt-f4", "menu-exit"}) {
    for (const char* open : {"1", "5"}) {
      SCOPED_TRACE(std::string(way) + " at open " + open);
      const Outcome outcome =
          RunDriver({"during-merge", way, open, QString::fromStdString(first),
                     QString::fromStdString(second), QString::fromStdString(output)});
      EXPECT_EQ(outcome.status, 0);
      EXPECT_EQ(outcome.output,
                "entries: 0\n"
                "open 1: window up\nopen 2: window up\n"
                "open 3: window up\nopen 4: window up\n"
                "open 5: window up\nopen 6: window up\n"
                "message: Geoplait: " +
                    output +
                    " created successfully. (64)\n"
                    "merge returned: window up\n");
      const std::string merged = geoplait::testing::ReadFileBytes(output);
      EXPECT_NE(merged.find("<wpt lat=\"46.9\""), std::string::npos);
      EXPECT_TRUE(merged.ends_with("</gpx>\r\n"));
    }
  }
}

}  // namespace
