#include "cli_runner.h"
#include "fault_fixtures.h"
#include "merge_engine.h"
#include "recording_host.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace geoplait {
namespace {

using testing::Box;
using testing::GarminInput;
using testing::GarminInputWithFiller;
using testing::MergeProcess;
using testing::ReadFileBytes;
using testing::RecordedMessage;
using testing::RecordingHost;
using testing::TempDir;

// Every entry of a folder and of the folders in it, by its path inside the folder.
std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    names.insert(entry.path().lexically_relative(folder).string());
  }
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// An existing output replaced with --force by a merge that fails after it has begun to write:
// the old output keeps every byte and its mode, and no temporary file is left beside it.
struct FailedReplacementCase {
  const char* name;
  std::string second_input;
  std::optional<rlim_t> file_size_limit;
  // The whole of standard error, from the paths of the second input and of the output.
  std::string (*message)(const std::string& second, const std::string& output);
};

void PrintTo(const FailedReplacementCase& c, std::ostream* os) {
  *os << c.name;
}

class FailedReplacementTest : public ::testing::TestWithParam<FailedReplacementCase> {};

TEST_P(FailedReplacementTest, LeavesTheOldOutputAsItWas) {
  const FailedReplacementCase& c = GetParam();
  TempDir dir;
  TempDir scratch;
  const std::string first = dir.Write("first.gpx", GarminInput("first"));
  const std::string second = dir.Write("second.gpx", c.second_input);
  const std::string old_output = GarminInput("old output");
  const std::string output = dir.Write("out.gpx", old_output);
  ASSERT_EQ(chmod(output.c_str(), 0640), 0);

  MergeProcess merge({"-f", "-o", output, first, second}, scratch.path(), c.file_size_limit);
  const int status = merge.Wait();

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(merge.Err(), c.message(second, output));
  EXPECT_EQ(merge.Out(), "");
  EXPECT_EQ(ReadFileBytes(output), old_output);
  EXPECT_EQ(ModeOf(output), 0640u);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"first.gpx", "second.gpx", "out.gpx"}));
}

std::string BrokenLate() {
  // The bounds scan reads no further than the bounds line, the waypoint pass no further than
  // the track: the track pass finds the end tag that does not match.
  std::string text = GarminInput("second");
  return text.replace(text.find("</trkseg>"), 9, "</trksegX>");
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedReplacementTest,
    ::testing::Values(
        FailedReplacementCase{"InputBrokenAfterItsBounds", BrokenLate(), std::nullopt,
                              [](const std::string& second, const std::string&) {
                                return second +
                                       ":\nLine 19 of this file is not well-formed XML: the end "
                                       "tag </trksegX> closes <trkseg>.\n";
                              }},
        // Writes past the limit fail as on a full disk, with the first buffers written.
        FailedReplacementCase{"DiskFullInTheMiddle",
                              GarminInputWithFiller("second", 4 * OutputSink::kBufferSize),
                              3 * OutputSink::kBufferSize / 2,
                              [](const std::string&, const std::string& output) {
                                return output + ": File too large\n";
                              }}),
    [](const ::testing::TestParamInfo<FailedReplacementCase>& info) {
      return std::string(info.param.name);
    });

// A signal that ends the command in the middle of a merge: the temporary file goes, an old
// output stays as it was, and the command ends by the signal, as its exit status shows.
struct InterruptionCase {
  const char* name;
  int signal;
  bool output_exists;
};

void PrintTo(const InterruptionCase& c, std::ostream* os) {
  *os << c.name;
}

class InterruptionTest : public ::testing::TestWithParam<InterruptionCase> {};

TEST_P(InterruptionTest, RemovesTheTemporaryFileAndEndsBySignal) {
  const InterruptionCase& c = GetParam();
  TempDir dir;
  TempDir scratch;
  // Re-laid out line by line, this takes the command a good part of a second to write.
  const std::string input = dir.Write("in.gpx", GarminInputWithFiller("large", 12 << 20));
  const std::string old_output = GarminInput("old output");
  const std::string output = dir.File("out.gpx");
  std::set<std::string> before = {"in.gpx"};
  if (c.output_exists) {
    dir.Write("out.gpx", old_output);
    before.insert("out.gpx");
  }

  MergeProcess merge({"-f", "-q", "-o", output, input}, scratch.path());
  // The temporary file appears once the bounds scan is done and the writing begins.
  bool writing = false;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!writing && merge.Running() && std::chrono::steady_clock::now() < give_up) {
    for (const std::string& name : Entries(dir.path())) {
      writing = writing || name.starts_with(".out.gpx.");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(writing) << "the merge ended before it could be interrupted";
  merge.Signal(c.signal);
  const int status = merge.Wait();

  ASSERT_TRUE(WIFSIGNALED(status)) << merge.Err();
  EXPECT_EQ(WTERMSIG(status), c.signal);
  EXPECT_EQ(Entries(dir.path()), before);
  if (c.output_exists) {
    EXPECT_EQ(ReadFileBytes(output), old_output);
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptionTest,
                         ::testing::Values(InterruptionCase{"InterruptOverAnOutput", SIGINT, true},
                                           InterruptionCase{"TerminateANewOutput", SIGTERM, false},
                                           InterruptionCase{"HangUpOverAnOutput", SIGHUP, true}),
                         [](const ::testing::TestParamInfo<InterruptionCase>& info) {
                           return std::string(info.param.name);
                         });

// What a merge that replaces its output gives the file it writes: the merged bytes, and the
// permission bits and owner of the file it replaces.
struct ReplacedOutputCase {
  const char* name;
  // Makes what stands at the output before the merge; returns the output path to give.
  std::string (*prepare)(const TempDir& dir);
  const char* written;  // the file that must hold the merge, in the folder
  mode_t mode;          // its permission bits after the merge
  std::optional<uid_t> owner;
  std::optional<gid_t> group;
  const char* link_text;  // the output path stays a symbolic link with this text, if set
};

void PrintTo(const ReplacedOutputCase& c, std::ostream* os) {
  *os << c.name;
}

class ReplacedOutputTest : public ::testing::TestWithParam<ReplacedOutputCase> {};

TEST_P(ReplacedOutputTest, TakesTheMergeAndKeepsWhatTheOldFileHad) {
  const ReplacedOutputCase& c = GetParam();
  if (c.owner && geteuid() != 0) {
    GTEST_SKIP() << "only root can give a file another owner";
  }
  TempDir inputs;
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
  RecordingHost reference;
  reference.entries = {inputs.Write("a.gpx", GarminInput("a")),
                       inputs.Write("b.gpx", GarminInput("b"))};
  reference.output_path = inputs.File("in-place.gpx");
  ASSERT_TRUE(MergeEngine(reference).CmMergeFiles());
  const std::string output = c.prepare(dir);
  const std::set<std::string> before = Entries(dir.path());
  RecordingHost host;
  host.entries = reference.entries;
  host.output_path = output;
  MergeOptions options;
  options.replace_when_whole = true;
  // New files take their mode from the mask, as open(2) gives it.
  const mode_t mask = umask(027);

  const bool merged = MergeEngine(host, options).CmMergeFiles();

  umask(mask);
  EXPECT_TRUE(merged);
  EXPECT_EQ(host.messages, std::vector<RecordedMessage>{
                               Box(output + " created successfully.", kStyleInformation)});
  const std::string written = dir.File(c.written);
  EXPECT_EQ(ReadFileBytes(written), ReadFileBytes(*reference.output_path));
  struct stat info {};
  ASSERT_EQ(lstat(written.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, c.mode);
  if (c.owner) {
    EXPECT_EQ(info.st_uid, *c.owner);
    EXPECT_EQ(info.st_gid, *c.group);
  }
  if (c.link_text != nullptr) {
    std::error_code error;
    EXPECT_EQ(std::filesystem::read_symlink(output, error).string(), c.link_text);
  }
  std::set<std::string> after = before;
  after.insert(c.written);
  EXPECT_EQ(Entries(dir.path()), after) << "no temporary file may be left";
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, ReplacedOutputTest,
    ::testing::Values(
        ReplacedOutputCase{"NewFile", [](const TempDir& dir) { return dir.File("out.gpx"); },
                           "out.gpx", 0640, std::nullopt, std::nullopt, nullptr},
        ReplacedOutputCase{"ExistingFileKeepsItsMode",
                           [](const TempDir& dir) {
                             const std::string path = dir.Write("out.gpx", "old");
                             EXPECT_EQ(chmod(path.c_str(), 0604), 0);
                             return path;
                           },
                           "out.gpx", 0604, std::nullopt, std::nullopt, nullptr},
        ReplacedOutputCase{"ExistingFileKeepsItsOwner",
                           [](const TempDir& dir) {
                             const std::string path = dir.Write("out.gpx", "old");
                             EXPECT_EQ(chown(path.c_str(), 4321, 8765), 0);
                             // Given after the owner, which clears the set-group-ID bit.
                             EXPECT_EQ(chmod(path.c_str(), 02660), 0);
                             return path;
                           },
                           "out.gpx", 02660, 4321, 8765, nullptr},
        // The link stays, and the file it leads to is replaced, beside itself.
        ReplacedOutputCase{"SymbolicLink",
                           [](const TempDir& dir) {
                             const std::string target = dir.Write("sub/target.gpx", "old");
                             EXPECT_EQ(chmod(target.c_str(), 0600), 0);
                             const std::string link = dir.File("link.gpx");
                             EXPECT_EQ(symlink("sub/target.gpx", link.c_str()), 0);
                             return link;
                           },
                           "sub/target.gpx", 0600, std::nullopt, std::nullopt, "sub/target.gpx"},
        ReplacedOutputCase{"SymbolicLinkToNothingYet",
                           [](const TempDir& dir) {
                             const std::string link = dir.File("link.gpx");
                             EXPECT_EQ(symlink("sub/new.gpx", link.c_str()), 0);
                             return link;
                           },
                           "sub/new.gpx", 0640, std::nullopt, std::nullopt, "sub/new.gpx"}),
    [](const ::testing::TestParamInfo<ReplacedOutputCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace geoplait
