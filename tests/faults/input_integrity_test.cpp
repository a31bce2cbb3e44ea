/*
 * Checks that merging leaves its input files exactly as they were, in both bytes and modification
 * time. It covers both output policies, a re-laid-out merge that fails on a NUL byte, and a merge
 * whose output is a full device. It also checks that two command-line runs over the same inputs,
 * with the same SOURCE_DATE_EPOCH, write identical files. Snapshots are taken before any merge and
 * compared with fresh ones only after every merge has run, so a write by any one of them shows up.
 */
#include "cli_runner.h"
#include "fault_fixtures.h"
#include "merge_engine.h"
#include "recording_host.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace geoplait {
namespace {

using testing::CliResult;
using testing::GarminInput;
using testing::GarminInputWithoutBounds;
using testing::ReadFileBytes;
using testing::RecordingHost;
using testing::RunMerge;
using testing::TempDir;

// Holds bytes and modification time together, because a write that puts back the same bytes still
// moves st_mtim, and comparing both catches it.
struct Snapshot {
  std::string bytes;
  struct timespec modified {};
};

Snapshot Take(const std::string& path) {
  Snapshot snapshot{ReadFileBytes(path)};
  struct stat info {};
  // A failing stat is recorded as a test failure, but the snapshot is still returned with modified
  // left at zero.
  EXPECT_EQ(stat(path.c_str(), &info), 0);
  snapshot.modified = info.st_mtim;
  return snapshot;
}

void ExpectUnchanged(const std::string& path, const Snapshot& before) {
  const Snapshot after = Take(path);
  EXPECT_EQ(after.bytes, before.bytes) << path;
  // Seconds and nanoseconds are compared one by one because struct timespec has no operator==.
  EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec) << path;
  EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec) << path;
}

// Inputs of every kind the reader treats specially, so that no path through it writes back.
std::vector<std::string> AwkwardInputs(const TempDir& dir) {
  return {
      dir.Write("crlf.gpx", GarminInput("crlf", "\r\n")),
      dir.Write("lf.gpx", GarminInputWithoutBounds("lf", "\n")),
      dir.Write("long.gpx",
                GarminInput("long") + "<trkpt lat=\"1\" lon=\"2\">" + std::string(12000, 'x')),
      dir.Write("ctrlz.gpx", GarminInput("ctrlz") + "\x1a trailing bytes\n"),
      dir.Write("nul.gpx", "<?xml version=\"1.0\"?>\n<gpx>\n<wpt lat=\"1\" lon=\"2\">" +
                               std::string(1, '\0') + "hidden\n</gpx>\n"),
  };
}

TEST(InputIntegrity, MergesNeverModifyTheirInputs) {
  TempDir dir;
  const std::vector<std::string> inputs = AwkwardInputs(dir);
  std::vector<Snapshot> before;
  for (const std::string& path : inputs) {
    before.push_back(Take(path));
  }

  // Relayout is off here, and each policy must give a successful merge.
  for (const auto policy : {OutputSink::Policy::kEachLine, OutputSink::Policy::kBuffered}) {
    RecordingHost host;
    host.entries = inputs;
    host.output_path = dir.File("out.gpx");
    MergeOptions options;
    options.output_policy = policy;
    options.relayout = false;
    EXPECT_TRUE(MergeEngine(host, options).CmMergeFiles());
  }
  // Re-laid out, the input with a NUL byte is refused, after the others have been read.
  RecordingHost relaid;
  relaid.entries = inputs;
  relaid.output_path = dir.File("out.gpx");
  EXPECT_FALSE(MergeEngine(relaid).CmMergeFiles());
  EXPECT_NE(relaid.messages.front().text.find("nul.gpx:\nLine 3 of this file holds the control"),
            std::string::npos);
  // A failed merge as well: the output on a full device.
  RecordingHost failing;
  failing.entries = inputs;
  // /dev/full opens for writing but fails every write with ENOSPC, so this merge fails while
  // writing.
  failing.output_path = "/dev/full";
  EXPECT_FALSE(MergeEngine(failing).CmMergeFiles());

  // Checked only once all four merges are done, against the snapshots taken before the first.
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    ExpectUnchanged(inputs[i], before[i]);
  }
}

TEST(InputIntegrity, SecondMergeOfTheSameListGivesTheSameBytes) {
  TempDir dir;
  const std::vector<std::string> inputs = AwkwardInputs(dir);
  // The same fixed epoch is passed to both runs so that the time written into the output cannot
  // differ between them.
  const std::vector<std::string> epoch = {"SOURCE_DATE_EPOCH=1204880702"};
  std::vector<std::string> first_run = {"--no-relayout", "-q", "-o", dir.File("first.gpx")};
  std::vector<std::string> second_run = {"--no-relayout", "-q", "-o", dir.File("second.gpx")};
  first_run.insert(first_run.end(), inputs.begin(), inputs.end());
  second_run.insert(second_run.end(), inputs.begin(), inputs.end());

  const CliResult first = RunMerge(first_run, dir.path(), epoch);
  const CliResult second = RunMerge(second_run, dir.path(), epoch);

  EXPECT_EQ(first.exit_status, 0) << first.err;
  EXPECT_EQ(second.exit_status, 0) << second.err;
  const std::string bytes = ReadFileBytes(dir.File("first.gpx"));
  // This time element shows that the epoch from the environment reached the output.
  EXPECT_NE(bytes.find("<time>2008-03-07T09:05:02Z</time>"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(dir.File("second.gpx")), bytes);
}

}  // namespace
}  // namespace geoplait
