#include "fault_fixtures.h"
#include "fault_injection.h"
#include "merge_engine.h"
#include "recording_host.h"
#include "string_byte_source.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace geoplait {
namespace {

using testing::Box;
using testing::BytesOfLines;
using testing::FaultyOpener;
using testing::GarminInput;
using testing::GarminInputWithoutBounds;
using testing::ReadFileBytes;
using testing::RecordedMessage;
using testing::RecordingHost;
using testing::StringByteSource;
using testing::TempDir;

constexpr std::string_view kSorry = "Sorry, I cannot merge these files.";
constexpr std::string_view kChanged = ":\nThis file changed during the merge; merge it again.";

// Inputs that open but cannot be read three times over must fail in the bounds scan, before
// the output question, and must never hang the merge.
struct UnreadableInputCase {
  const char* name;
  std::function<std::string(const TempDir&)> make;  // creates the input, returns its path
  const char* error_text;
};

void PrintTo(const UnreadableInputCase& c, std::ostream* os) {
  *os << c.name;
}

class UnreadableInputTest : public ::testing::TestWithParam<UnreadableInputCase> {};

TEST_P(UnreadableInputTest, FailsTheBoundsScanWithItsOwnMessage) {
  TempDir dir;
  const std::string good = dir.Write("good.gpx", GarminInput("good"));
  const std::string bad = GetParam().make(dir);
  RecordingHost host;
  host.entries = {good, bad};
  host.output_path = dir.File("out.gpx");

  EXPECT_FALSE(MergeEngine(host).CmMergeFiles());

  ASSERT_EQ(host.messages.size(), 2u);
  const RecordedMessage& failure = host.messages[0];
  EXPECT_EQ(failure, Box(bad + ": " + GetParam().error_text + "\n", kStyleStop));
  EXPECT_EQ(host.messages[1], Box(std::string(kSorry), kStyleNoIcon));
  EXPECT_EQ(host.output_questions, 0);
  EXPECT_NE(access(host.output_path->c_str(), F_OK), 0) << "nothing may be created";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, UnreadableInputTest,
    ::testing::Values(UnreadableInputCase{"Directory",
                                          [](const TempDir& dir) {
                                            const std::string path = dir.File("folder.gpx");
                                            mkdir(path.c_str(), 0755);
                                            return path;
                                          },
                                          "Is a directory"},
                      // No writer: a blocking open would wait for one for ever.
                      UnreadableInputCase{"FifoWithoutWriter",
                                          [](const TempDir& dir) {
                                            const std::string path = dir.File("pipe.gpx");
                                            mkfifo(path.c_str(), 0644);
                                            return path;
                                          },
                                          "Not a regular file"},
                      // Never ends: every pass would read it for ever.
                      UnreadableInputCase{"EndlessDevice",
                                          [](const TempDir&) { return std::string("/dev/zero"); },
                                          "Not a regular file"},
                      UnreadableInputCase{
                          "Missing", [](const TempDir& dir) { return dir.File("missing.gpx"); },
                          "No such file or directory"},
                      UnreadableInputCase{"UnderAFile",
                                          [](const TempDir& dir) {
                                            return dir.Write("plain", "x") + "/inside.gpx";
                                          },
                                          "Not a directory"}),
    [](const ::testing::TestParamInfo<UnreadableInputCase>& info) {
      return std::string(info.param.name);
    });

// The second input changes at the pump, between the bounds scan and the writing passes: pass 2
// must stop there, say why, and leave what it wrote without a closing tag.
struct ChangeBetweenPassesCase {
  const char* name;
  std::function<void(const std::string&)> change;
  const char* error_text;
};

void PrintTo(const ChangeBetweenPassesCase& c, std::ostream* os) {
  *os << c.name;
}

class ChangeBetweenPassesTest : public ::testing::TestWithParam<ChangeBetweenPassesCase> {};

TEST_P(ChangeBetweenPassesTest, StopsTheWaypointPassAtThatInput) {
  TempDir dir;
  const std::string first = dir.Write("first.gpx", GarminInput("first"));
  const std::string second = dir.Write("second.gpx", GarminInput("second"));
  RecordingHost host;
  host.entries = {first, second};
  host.output_path = dir.File("out.gpx");
  host.on_pump = [&] { GetParam().change(second); };

  EXPECT_FALSE(MergeEngine(host).CmMergeFiles());

  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], Box(second + ": " + GetParam().error_text + "\n", kStyleStop));
  const std::string out = ReadFileBytes(*host.output_path);
  EXPECT_NE(out.find("<name>first-2</name>"), std::string::npos) << "written so far stays";
  EXPECT_EQ(out.find("second"), std::string::npos);
  EXPECT_EQ(out.find("<trk>"), std::string::npos) << "the track pass must not run";
  EXPECT_EQ(out.find("</gpx>"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangeBetweenPassesTest,
                         ::testing::Values(ChangeBetweenPassesCase{"Removed",
                                                                   [](const std::string& path) {
                                                                     unlink(path.c_str());
                                                                   },
                                                                   "No such file or directory"},
                                           ChangeBetweenPassesCase{"ReplacedByDirectory",
                                                                   [](const std::string& path) {
                                                                     unlink(path.c_str());
                                                                     mkdir(path.c_str(), 0755);
                                                                   },
                                                                   "Is a directory"},
                                           ChangeBetweenPassesCase{"ReplacedByFifo",
                                                                   [](const std::string& path) {
                                                                     unlink(path.c_str());
                                                                     mkfifo(path.c_str(), 0644);
                                                                   },
                                                                   "Not a regular file"}),
                         [](const ::testing::TestParamInfo<ChangeBetweenPassesCase>& info) {
                           return std::string(info.param.name);
                         });

// Faults that permission bits cannot make for a root user: an open refused in one pass, or an
// input whose reading breaks off. Opens are numbered across the run: with two inputs, 1-2 are
// the bounds scan, 3-4 the waypoint pass, 5-6 the track pass.
struct LineReadFault {
  int open_number;
  int lines_before_error;
  int error;
};

struct InjectedFaultCase {
  const char* name;
  bool with_bounds;
  std::vector<FaultyOpener::OpenFault> open_faults;
  std::vector<LineReadFault> read_faults;
  int failing_input;  // 0 or 1: whose message comes
  const char* error_text;
  bool bounds_scan_fails;            // then "Sorry" follows and no output is made
  std::size_t opens;                 // how many opens the run makes in all
  std::vector<std::string> written;  // texts that the output holds
  std::vector<std::string> absent;   // texts that it must not hold
};

void PrintTo(const InjectedFaultCase& c, std::ostream* os) {
  *os << c.name;
}

class InjectedFaultTest : public ::testing::TestWithParam<InjectedFaultCase> {};

TEST_P(InjectedFaultTest, FailsThePassAndRunsNoFurther) {
  const InjectedFaultCase& c = GetParam();
  TempDir dir;
  const auto input = c.with_bounds ? GarminInput : GarminInputWithoutBounds;
  const std::vector<std::string> contents = {input("first", "\r\n"), input("second", "\n")};
  const std::vector<std::string> paths = {dir.Write("first.gpx", contents[0]),
                                          dir.Write("second.gpx", contents[1])};
  FaultyOpener opener;
  opener.open_faults = c.open_faults;
  for (const LineReadFault& fault : c.read_faults) {
    // Odd opens are the first input's, even ones the second's.
    const std::string& content = contents[static_cast<std::size_t>(fault.open_number + 1) % 2];
    opener.read_faults.push_back(
        {fault.open_number, BytesOfLines(content, fault.lines_before_error), fault.error});
  }
  RecordingHost host;
  host.entries = paths;
  host.output_path = dir.File("out.gpx");
  MergeOptions options;
  options.input_opener = &opener;

  EXPECT_FALSE(MergeEngine(host, options).CmMergeFiles());

  std::vector<RecordedMessage> expected = {Box(
      paths[static_cast<std::size_t>(c.failing_input)] + ": " + c.error_text + "\n", kStyleStop)};
  if (c.bounds_scan_fails) {
    expected.push_back(Box(std::string(kSorry), kStyleNoIcon));
  }
  EXPECT_EQ(host.messages, expected);
  EXPECT_EQ(opener.opened.size(), c.opens);
  if (c.bounds_scan_fails) {
    EXPECT_EQ(host.output_questions, 0);
    EXPECT_NE(access(host.output_path->c_str(), F_OK), 0);
    return;
  }
  const std::string out = ReadFileBytes(*host.output_path);
  for (const std::string& text : c.written) {
    EXPECT_NE(out.find(text), std::string::npos) << text;
  }
  for (const std::string& text : c.absent) {
    EXPECT_EQ(out.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(out.find("</gpx>"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, InjectedFaultTest,
    ::testing::Values(
        // The bounds scan reports every input it cannot open and goes on.
        InjectedFaultCase{"OpenRefusedInBoundsScan",
                          true,
                          {{1, EACCES}},
                          {},
                          0,
                          "Permission denied",
                          true,
                          2,
                          {},
                          {}},
        InjectedFaultCase{"OpenRefusedInWaypointPass",
                          true,
                          {{4, EACCES}},
                          {},
                          1,
                          "Permission denied",
                          false,
                          4,
                          {"first-2"},
                          {"second", "<trk>"}},
        InjectedFaultCase{"OpenRefusedInTrackPass",
                          true,
                          {{5, EPERM}},
                          {},
                          0,
                          "Operation not permitted",
                          false,
                          5,
                          {"first-2", "second-2"},
                          {"<trk>"}},
        // A point input is read to its end by the bounds scan, so a read error there counts.
        InjectedFaultCase{"ReadErrorInBoundsScan",
                          false,
                          {},
                          {{2, 6, EIO}},
                          1,
                          "Input/output error",
                          true,
                          2,
                          {},
                          {}},
        InjectedFaultCase{"ReadErrorInHeaderCopy",
                          true,
                          {},
                          {{3, 1, EIO}},
                          0,
                          "Input/output error",
                          false,
                          3,
                          {},
                          {"first-1", "<metadata>"}},
        InjectedFaultCase{"ReadErrorInWaypointSection",
                          true,
                          {},
                          {{3, 9, EIO}},
                          0,
                          "Input/output error",
                          false,
                          3,
                          {"first-1"},
                          {"first-2", "<trk>"}},
        InjectedFaultCase{"ReadErrorInTrackSection",
                          true,
                          {},
                          {{6, 13, EIO}},
                          1,
                          "Input/output error",
                          false,
                          6,
                          {"UnnamedTrk000001", "<trkpt"},
                          {"UnnamedTrk000002"}}),
    [](const ::testing::TestParamInfo<InjectedFaultCase>& info) {
      return std::string(info.param.name);
    });

// Another file renamed over an input, with the same bytes: only its identity tells.
void RenameOverWithTheSameBytes(const std::string& path) {
  const std::string copy = path + ".new";
  const std::string bytes = ReadFileBytes(path);
  const int fd = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  ASSERT_EQ(std::rename(copy.c_str(), path.c_str()), 0);
}

// The same bytes in the same file, with another modification time.
void Touch(const std::string& path) {
  const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Other bytes written over the input's own, its modification time then set back: the status
// change time tells, once the clock has moved on from the input's creation.
void RewriteKeepingTheTime(const std::string& path) {
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  const struct timespec pause = {0, 20 * 1000 * 1000};
  nanosleep(&pause, nullptr);
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, "X", 1, before.st_size - 3), 1);
  close(fd);
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

void Append(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "\n", 1), 1);
  close(fd);
}

// An input that is not at a later open what it was at its first, or that grows while a pass
// reads it to its end, would mix two versions of itself into the merged file: the merge stops
// where that is seen, and names it. Opens are numbered as for InjectedFaultTest.
struct ChangedInputCase {
  const char* name;
  bool with_bounds;
  std::vector<FaultyOpener::Change> changes;
  std::vector<FaultyOpener::Growth> growths;
  int changed_input;
  bool bounds_scan_fails;
  std::size_t opens;
  std::vector<std::string> written;
  std::vector<std::string> absent;
};

void PrintTo(const ChangedInputCase& c, std::ostream* os) {
  *os << c.name;
}

class ChangedInputTest : public ::testing::TestWithParam<ChangedInputCase> {};

TEST_P(ChangedInputTest, StopsTheMergeWhereTheChangeIsSeen) {
  const ChangedInputCase& c = GetParam();
  TempDir dir;
  const auto input = c.with_bounds ? GarminInput : GarminInputWithoutBounds;
  const std::vector<std::string> paths = {dir.Write("first.gpx", input("first", "\r\n")),
                                          dir.Write("second.gpx", input("second", "\n"))};
  FaultyOpener opener;
  opener.changes = c.changes;
  opener.growths = c.growths;
  RecordingHost host;
  host.entries = paths;
  host.output_path = dir.File("out.gpx");
  MergeOptions options;
  options.input_opener = &opener;

  EXPECT_FALSE(MergeEngine(host, options).CmMergeFiles());

  std::vector<RecordedMessage> expected = {
      Box(paths[static_cast<std::size_t>(c.changed_input)] + std::string(kChanged), kStyleStop)};
  if (c.bounds_scan_fails) {
    expected.push_back(Box(std::string(kSorry), kStyleNoIcon));
  }
  EXPECT_EQ(host.messages, expected);
  EXPECT_EQ(opener.opened.size(), c.opens);
  if (c.bounds_scan_fails) {
    EXPECT_EQ(host.output_questions, 0);
    return;
  }
  const std::string out = ReadFileBytes(*host.output_path);
  for (const std::string& text : c.written) {
    EXPECT_NE(out.find(text), std::string::npos) << text;
  }
  for (const std::string& text : c.absent) {
    EXPECT_EQ(out.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(out.find("</gpx>"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedInputTest,
    ::testing::Values(
        ChangedInputCase{"RenamedOverBeforeTheWaypointPass",
                         true,
                         {{4, RenameOverWithTheSameBytes}},
                         {},
                         1,
                         false,
                         4,
                         {"first-2"},
                         {"second", "<trk>"}},
        ChangedInputCase{"RenamedOverBeforeTheTrackPass",
                         true,
                         {{5, RenameOverWithTheSameBytes}},
                         {},
                         0,
                         false,
                         5,
                         {"first-2", "second-2"},
                         {"<trk>"}},
        ChangedInputCase{"RewrittenWithItsTimeSetBackBeforeTheTrackPass",
                         true,
                         {{5, RewriteKeepingTheTime}},
                         {},
                         0,
                         false,
                         5,
                         {"first-2", "second-2"},
                         {"<trk>"}},
        ChangedInputCase{"TouchedBeforeTheHeaderIsCopied",
                         true,
                         {{3, Touch}},
                         {},
                         0,
                         false,
                         3,
                         {},
                         {"<?xml", "first-1"}},
        ChangedInputCase{"GrownBeforeTheTrackPass",
                         true,
                         {{6, Append}},
                         {},
                         1,
                         false,
                         6,
                         {"UnnamedTrk000001"},
                         {"UnnamedTrk000002"}},
        // A point input is read to its end by the bounds scan, which sees it grow.
        ChangedInputCase{
            "GrowsWhileTheBoundsScanReadsIt", false, {}, {{2, "\n"}}, 1, true, 2, {}, {}},
        // The waypoint pass stops reading at the track: the next open sees the growth.
        ChangedInputCase{"GrowsWhileTheWaypointPassReadsIt",
                         true,
                         {},
                         {{3, "\n"}},
                         0,
                         false,
                         5,
                         {"first-2", "second-2"},
                         {"<trk>"}}),
    [](const ::testing::TestParamInfo<ChangedInputCase>& info) {
      return std::string(info.param.name);
    });

// Opens every input from memory; its first open tells one identity, every later one another.
class IdentityOpener final : public InputOpener {
 public:
  IdentityOpener(InputIdentity first, std::optional<InputIdentity> later)
      : first_(first), later_(later) {}

  std::unique_ptr<ByteSource> Open(const std::string&, int&) override {
    auto source = std::make_unique<StringByteSource>(GarminInput("memory"));
    source->identity = opens_++ == 0 ? first_ : later_;
    return source;
  }

 private:
  InputIdentity first_;
  std::optional<InputIdentity> later_;
  int opens_ = 0;
};

// Any part of what an input's source tells of it that differs at a later open is a change; a
// source that tells nothing is never taken for changed.
TEST(InputIdentity, AnyDifferenceIsAChange) {
  const InputIdentity first{7, 1234, 987, 1700000000, 500};
  const struct {
    const char* name;
    std::optional<InputIdentity> later;
    bool changed;
  } cases[] = {
      {"same", first, false},
      {"device", InputIdentity{8, 1234, 987, 1700000000, 500}, true},
      {"inode", InputIdentity{7, 1235, 987, 1700000000, 500}, true},
      {"size", InputIdentity{7, 1234, 988, 1700000000, 500}, true},
      {"seconds", InputIdentity{7, 1234, 987, 1700000001, 500}, true},
      {"nanoseconds", InputIdentity{7, 1234, 987, 1700000000, 501}, true},
      {"status change", InputIdentity{7, 1234, 987, 1700000000, 500, 1, 0}, true},
      {"untold", std::nullopt, false},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IdentityOpener opener(first, c.later);
    RecordingHost host;
    host.entries = {"memory.gpx"};
    host.output_path = dir.File("out.gpx");
    MergeOptions options;
    options.input_opener = &opener;

    EXPECT_EQ(MergeEngine(host, options).CmMergeFiles(), !c.changed);

    EXPECT_EQ(host.messages, std::vector<RecordedMessage>{
                                 c.changed ? Box("memory.gpx" + std::string(kChanged), kStyleStop)
                                           : Box(*host.output_path + " created successfully.",
                                                 kStyleInformation)});
  }
}

// Running out of memory anywhere in a run is a failed merge with a message that names the file
// being read, never an abort. A run that replaces its output leaves the old one as it was.
struct AllocationFailureCase {
  const char* name;
  int open_number;
  int lines_before_failure;
  int failing_input;
  bool before_output;  // in the bounds scan, before the output is asked for
};

void PrintTo(const AllocationFailureCase& c, std::ostream* os) {
  *os << c.name;
}

class AllocationFailureTest : public ::testing::TestWithParam<AllocationFailureCase> {};

TEST_P(AllocationFailureTest, FailsTheMergeWithAMessage) {
  const AllocationFailureCase& c = GetParam();
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replacing the output" : "writing in place");
    TempDir dir;
    const std::vector<std::string> contents = {GarminInput("first"), GarminInput("second")};
    const std::vector<std::string> paths = {dir.Write("first.gpx", contents[0]),
                                            dir.Write("second.gpx", contents[1])};
    const std::string output = dir.Write("out.gpx", "old output");
    FaultyOpener opener;
    opener.allocation_faults = {
        {c.open_number, BytesOfLines(contents[static_cast<std::size_t>(c.failing_input)],
                                     c.lines_before_failure)}};
    RecordingHost host;
    host.entries = paths;
    host.output_path = output;
    MergeOptions options;
    options.input_opener = &opener;
    options.replace_when_whole = replace;

    EXPECT_FALSE(MergeEngine(host, options).CmMergeFiles());

    EXPECT_EQ(host.messages,
              std::vector<RecordedMessage>{
                  Box(paths[static_cast<std::size_t>(c.failing_input)] + ": Not enough memory\n",
                      kStyleStop)});
    EXPECT_EQ(opener.opened.size(), static_cast<std::size_t>(c.open_number));
    EXPECT_EQ(host.output_questions, c.before_output ? 0 : 1);
    if (replace || c.before_output) {
      EXPECT_EQ(ReadFileBytes(output), "old output");
    }
    // The inputs and the output, and no temporary file beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              3);
  }
}

INSTANTIATE_TEST_SUITE_P(Places, AllocationFailureTest,
                         ::testing::Values(
                             // While the reading of the input is set up.
                             AllocationFailureCase{"InTheBoundsScan", 2, 0, 1, true},
                             AllocationFailureCase{"InTheWaypointPass", 3, 8, 0, false},
                             AllocationFailureCase{"InTheTrackPass", 6, 15, 1, false}),
                         [](const ::testing::TestParamInfo<AllocationFailureCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace geoplait
