/*
 * Exercises how a merge reacts when its output cannot be written or would overwrite an input. The
 * cases are a full device under each output policy, an output folder that does not exist, an
 * output naming an input through a link or another spelling of its path, an already open
 * descriptor, and standard output redirected by the shell. Some tests drive MergeEngine directly,
 * with a RecordingHost that captures message boxes and a FaultyOpener whose opened list records
 * the input opens. Others run the command through RunMerge and check exit status, stderr and
 * stdout. The open count shows how far writing got before it stopped, and rereading the inputs
 * shows nothing was overwritten.
 */
#include "cli_runner.h"
#include "fault_fixtures.h"
#include "fault_injection.h"
#include "merge_engine.h"
#include "recording_host.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace geoplait {
namespace {

using testing::Box;
using testing::CliResult;
using testing::FaultyOpener;
using testing::GarminInput;
using testing::ReadFileBytes;
using testing::RecordedMessage;
using testing::RecordingHost;
using testing::Redirection;
using testing::RunMerge;
using testing::RunMergeWithStdoutTo;
using testing::TempDir;

// Expected both as a message box and, with a trailing newline, on the command's stderr.
constexpr std::string_view kOops =
    "Oops: that is one of the input files!\nChoose a different file for the output.";

// An input whose waypoints alone are more than the buffered policy holds, so that its first
// hand-over comes in the middle of the waypoint pass.
std::string LargeInput() {
  // Twice the buffer size, so the buffered policy must hand bytes over before the waypoint pass
  // ends.
  return testing::GarminInputWithFiller("large", 2 * OutputSink::kBufferSize);
}

// Each case pairs a policy and an input size with the number of input opens expected once the
// first write failure stops the merge.
struct FullDiskCase {
  const char* name;
  OutputSink::Policy policy;
  bool large_input;
  std::size_t opens;  // the bounds scan's 1, then as far as the writing got
};

// Lets gtest print the case name, instead of the struct's raw bytes, when a parameterised test
// fails.
void PrintTo(const FullDiskCase& c, std::ostream* os) {
  *os << c.name;
}

class FullDiskTest : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDiskTest, ReportsTheFirstFailureOnceAndStops) {
  TempDir dir;
  const std::string input =
      dir.Write("in.gpx", GetParam().large_input ? LargeInput() : GarminInput("small"));
  FaultyOpener opener;
  RecordingHost host;
  host.entries = {input};
  host.output_path = "/dev/full";
  MergeOptions options;
  options.output_policy = GetParam().policy;
  options.input_opener = &opener;

  EXPECT_FALSE(MergeEngine(host, options).CmMergeFiles());

  // Exactly one stop box is expected: the first failure is reported once, with no second error and
  // no success message.
  EXPECT_EQ(host.messages,
            std::vector<RecordedMessage>{Box("/dev/full: No space left on device\n", kStyleStop)});
  EXPECT_EQ(opener.opened.size(), GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(
    Policies, FullDiskTest,
    ::testing::Values(
        // The first line fails, so the waypoint pass stops in its first input.
        FullDiskCase{"EachLine", OutputSink::Policy::kEachLine, false, 2},
        // Everything fits the buffer: the failure shows when the file is closed.
        FullDiskCase{"BufferedSmall", OutputSink::Policy::kBuffered, false, 3},
        FullDiskCase{"BufferedLarge", OutputSink::Policy::kBuffered, true, 2}),
    [](const ::testing::TestParamInfo<FullDiskCase>& info) {
      // The name becomes the test's suffix, e.g.
      // FullDiskTest.ReportsTheFirstFailureOnceAndStops/BufferedLarge.
      return std::string(info.param.name);
    });

TEST(FullDiskCommand, FailsWithTheErrorTextAndNoSuccessMessage) {
  TempDir dir;
  const std::string input = dir.Write("in.gpx", GarminInput("small"));
  // Even with -f the command exits 1, prints only the error on stderr and leaves stdout empty, so
  // no success line appears.
  const CliResult result = RunMerge({"-f", "-o", "/dev/full", input}, dir.path());
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err, "/dev/full: No space left on device\n");
  EXPECT_EQ(result.out, "");
}

// With a limit on processes reached, the command has no second thread to write with: it
// writes the same bytes without one.
TEST(NoWriterThread, TheCommandWritesTheSameMerge) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's own pthread_create comes before a preloaded one";
#endif
  TempDir dir;
  const std::string input = dir.Write("in.gpx", LargeInput());
  const std::string threaded = dir.File("threaded.gpx");
  const std::string alone = dir.File("alone.gpx");
  // This reference run is made with thread creation working, under the same epoch, so the two
  // outputs can be compared byte for byte.
  ASSERT_EQ(
      RunMerge({"-q", "-o", threaded, input}, dir.path(), {"SOURCE_DATE_EPOCH=1"}).exit_status, 0);
  const CliResult result =
      RunMerge({"-q", "-o", alone, input}, dir.path(),
               {"SOURCE_DATE_EPOCH=1", std::string("LD_PRELOAD=") + GEOPLAIT_NO_THREAD_PRELOAD});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFileBytes(alone), ReadFileBytes(threaded));
}

TEST(OutputFolder, ThatDoesNotExistIsReportedAndNothingIsCreated) {
  TempDir dir;
  const std::string input = dir.Write("in.gpx", GarminInput("small"));
  // The file sits inside a folder that was never created, so the output cannot be opened.
  const std::string output = dir.File("missing") + "/out.gpx";
  RecordingHost host;
  host.entries = {input};
  host.output_path = output;

  EXPECT_FALSE(MergeEngine(host).CmMergeFiles());

  EXPECT_EQ(host.messages, std::vector<RecordedMessage>{
                               Box(output + ": No such file or directory\n", kStyleStop)});
  // access failing shows the merge did not create the missing folder while trying to open its
  // output.
  EXPECT_NE(access(dir.File("missing").c_str(), F_OK), 0);
}

// The output named as one of the inputs in another spelling: creating it would empty that
// input before the writing passes read it.
struct OutputIsInputCase {
  const char* name;
  // Returns a path that differs as a string from the input but reaches the same file.
  std::function<std::string(const TempDir&, const std::string& input)> spell;
};

void PrintTo(const OutputIsInputCase& c, std::ostream* os) {
  *os << c.name;
}

class OutputIsInputTest : public ::testing::TestWithParam<OutputIsInputCase> {};

TEST_P(OutputIsInputTest, ShowsOopsAndTouchesNothing) {
  TempDir dir;
  const std::string bytes = GarminInput("kept");
  const std::string first = dir.Write("first.gpx", GarminInput("first"));
  const std::string input = dir.Write("in.gpx", bytes);
  const std::string output = GetParam().spell(dir, input);
  // The paths must differ as text, so the merge has to spot the clash by the file itself rather
  // than by its name.
  ASSERT_NE(output, input);
  FaultyOpener opener;
  RecordingHost host;
  // With two inputs, an open count of 2 matches the bounds scan reading each input once and no
  // writing pass starting.
  host.entries = {first, input};
  host.output_path = output;
  MergeOptions options;
  options.input_opener = &opener;

  EXPECT_FALSE(MergeEngine(host, options).CmMergeFiles());

  EXPECT_EQ(host.messages, std::vector<RecordedMessage>{Box(std::string(kOops), kStyleStop)});
  EXPECT_EQ(opener.opened.size(), 2u) << "only the bounds scan may read the inputs";
  EXPECT_EQ(ReadFileBytes(input), bytes);
}

TEST_P(OutputIsInputTest, CommandWithForceShowsOopsAndTouchesNothing) {
  TempDir dir;
  const std::string bytes = GarminInput("kept");
  const std::string input = dir.Write("in.gpx", bytes);
  const std::string output = GetParam().spell(dir, input);

  // --force does not get past this refusal: the command exits 1 with the Oops text, and the input
  // keeps its bytes.
  const CliResult result = RunMerge({"--force", "-o", output, input}, dir.path());

  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err, std::string(kOops) + "\n");
  EXPECT_EQ(ReadFileBytes(input), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, OutputIsInputTest,
    ::testing::Values(OutputIsInputCase{"Symlink",
                                        [](const TempDir& dir, const std::string& input) {
                                          const std::string link = dir.File("link.gpx");
                                          EXPECT_EQ(symlink(input.c_str(), link.c_str()), 0);
                                          return link;
                                        }},
                      OutputIsInputCase{"HardLink",
                                        [](const TempDir& dir, const std::string& input) {
                                          const std::string hard = dir.File("hard.gpx");
                                          // A hard link shares the input's inode, so no comparison
                                          // of path text could tell that they are one file.
                                          EXPECT_EQ(link(input.c_str(), hard.c_str()), 0);
                                          return hard;
                                        }},
                      OutputIsInputCase{"DotInPath",
                                        [](const TempDir& dir, const std::string&) {
                                          // Only lexically different: the "." component resolves
                                          // back to the input.
                                          return dir.path() + "/./in.gpx";
                                        }},
                      OutputIsInputCase{"DoubledSlash",
                                        [](const TempDir& dir, const std::string&) {
                                          return dir.path() + "//in.gpx";
                                        }}),
    [](const ::testing::TestParamInfo<OutputIsInputCase>& info) {
      return std::string(info.param.name);
    });

// An output that is open already, as the command's standard output is for "-o -".
TEST(OpenOutput, GetsTheMergeAndStaysOpenAndItsNameOnlyNamesIt) {
  TempDir dir;
  const std::string input = dir.Write("in.gpx", GarminInput("one"));
  RecordingHost to_file;
  to_file.entries = {input};
  to_file.output_path = dir.File("file.gpx");
  // A merge to an ordinary file gives the bytes that the descriptor's output must match.
  ASSERT_TRUE(MergeEngine(to_file).CmMergeFiles());

  // Opened with O_APPEND and handed to the engine as output_descriptor, while output_path only
  // supplies the name used in messages.
  const int fd = open(dir.File("stream.gpx").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
  ASSERT_GE(fd, 0);
  RecordingHost host;
  host.entries = {input};
  host.output_path = dir.File("name.gpx");
  MergeOptions options;
  options.output_descriptor = fd;

  EXPECT_TRUE(MergeEngine(host, options).CmMergeFiles());

  EXPECT_EQ(host.messages,
            std::vector<RecordedMessage>{
                Box(dir.File("name.gpx") + " created successfully.", kStyleInformation)});
  EXPECT_EQ(ReadFileBytes(dir.File("stream.gpx")), ReadFileBytes(dir.File("file.gpx")));
  // Nothing is created at output_path, because the merge writes only to the given descriptor.
  EXPECT_NE(access(dir.File("name.gpx").c_str(), F_OK), 0);
  // A zero return from close shows that the merge left the descriptor open.
  EXPECT_EQ(close(fd), 0) << "the descriptor is the caller's to close";
}

TEST(OpenOutput, ThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
  TempDir dir;
  const std::string bytes = GarminInput("kept");
  const std::string first = dir.Write("first.gpx", GarminInput("first"));
  const std::string input = dir.Write("in.gpx", bytes);
  // The descriptor points at an input. Since "standard output" names no file, the clash can only
  // be found from the open descriptor.
  const int fd = open(input.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  FaultyOpener opener;
  RecordingHost host;
  host.entries = {first, input};
  host.output_path = "standard output";
  MergeOptions options;
  options.input_opener = &opener;
  options.output_descriptor = fd;

  EXPECT_FALSE(MergeEngine(host, options).CmMergeFiles());

  EXPECT_EQ(host.messages, std::vector<RecordedMessage>{Box(std::string(kOops), kStyleStop)});
  EXPECT_EQ(opener.opened.size(), 2u) << "only the bounds scan may read the inputs";
  EXPECT_EQ(ReadFileBytes(input), bytes);
  close(fd);
}

// "-o -" with standard output sent somewhere by the shell.
TEST(StandardOutputCommand, RefusesAnInputAndReportsAFullDisk) {
  TempDir dir;
  const std::string bytes = GarminInput("kept");
  const std::string input = dir.Write("in.gpx", bytes);
  // The cases redirect stdout by appending to the input, by replacing /dev/full, and by replacing
  // a fresh file. The last must succeed and print the summary line.
  const struct {
    std::string target;
    Redirection redirection;
    int status;
    std::string err;
  } cases[] = {
      {input, Redirection::kAppend, 1, std::string(kOops) + "\n"},
      {"/dev/full", Redirection::kReplace, 1, "standard output: No space left on device\n"},
      {dir.File("merged.gpx"), Redirection::kReplace, 0,
       "standard output created successfully.\ngeoplait-merge: 1 file merged into standard "
       "output: 2 waypoints, 0 routes (0 route points), 1 track (1 segment, 1 track point)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const CliResult result =
        RunMergeWithStdoutTo(c.target, c.redirection, {"-o", "-", input}, dir.path());
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(result.err, c.err);
    // Checked in every case, including the successful one, where the input is only read.
    EXPECT_EQ(ReadFileBytes(input), bytes);
  }
}

}  // namespace
}  // namespace geoplait
