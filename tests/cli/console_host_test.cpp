/*
 * Tests ConsoleHost, the command line's message sink: which stream each message lands on for a
 * given output and quiet setting, and how it refuses an output file that already exists. Both
 * streams are scratch files from tmpfile, read back whole by Content after the host has written.
 */
#include "console_host.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace geoplait {
namespace {

struct FileCloser {
  // unique_ptr closes each tmpfile when a case ends, and closing also deletes it.
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using ScratchFile = std::unique_ptr<std::FILE, FileCloser>;

std::string Content(std::FILE* file) {
  // The host's writes left the position at the end, so reading must start from the beginning.
  std::rewind(file);
  std::string text;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
    text += static_cast<char>(c);
  }
  return text;
}

// Where each message lands: standard output carries only the merged file when it is the output.
TEST(ConsoleHost, TellsSuccessOnStandardErrorWhenTheMergeGoesToStandardOutput) {
  // With a file output, success goes to standard output unless quiet is set. With "-", success
  // moves to standard error so that standard output holds only the merged file. Failures go to
  // standard error in every case.
  const struct {
    const char* output;
    bool quiet;
    const char* out;
    const char* err;
  } cases[] = {
      {"merged.gpx", false, "done\n", "failed\n"},
      {"merged.gpx", true, "", "failed\n"},
      {"-", false, "", "done\nfailed\n"},
      {"-", true, "", "failed\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.output) + (c.quiet ? " quiet" : ""));
    ScratchFile out(std::tmpfile());
    ScratchFile err(std::tmpfile());
    ASSERT_TRUE(out && err);
    ConsoleHost::Settings settings;
    settings.inputs = {"a.gpx"};
    settings.output = c.output;
    settings.quiet = c.quiet;
    ConsoleHost host(settings, out.get(), err.get());

    host.ShowMessage("done", kMessageCaption, kStyleInformation);
    host.ShowMessage("failed", kMessageCaption, kStyleStop);

    EXPECT_EQ(Content(out.get()), c.out);
    EXPECT_EQ(Content(err.get()), c.err);
  }
}

// The refusal of an existing output names it as every message does, with its controls escaped.
TEST(ConsoleHost, RefusesAnExistingOutputByItsShownName) {
  testing::TempDir dir;
  // The name starts with an escape sequence. The message must show the ESC byte as the text \x1B
  // and not emit it, while nothing reaches standard output.
  const std::string output = dir.Write("\x1B[2Jout.gpx", "");
  ScratchFile out(std::tmpfile());
  ScratchFile err(std::tmpfile());
  ASSERT_TRUE(out && err);
  ConsoleHost::Settings settings;
  settings.inputs = {"a.gpx"};
  settings.output = output;
  ConsoleHost host(settings, out.get(), err.get());

  // nullopt means no output path is given, so nothing is overwritten.
  EXPECT_EQ(host.AskOutputPath(), std::nullopt);

  EXPECT_EQ(Content(err.get()), dir.path() + "/\\x1B[2Jout.gpx: File already exists\n");
  EXPECT_EQ(Content(out.get()), "");
}

}  // namespace
}  // namespace geoplait
