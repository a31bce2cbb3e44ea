// Inputs merged in the order of their times: the first timed point of each decides, as the
// instant it names; untimed inputs follow in the order given; overlaps are warned of.
#include "merge_engine.h"
#include "recording_host.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace geoplait {
namespace {

using geoplait::testing::ReadFileBytes;
using geoplait::testing::RecordingHost;
using geoplait::testing::TempDir;

// A file named by its creator, with a track of a point for each time (none: untimed).
std::string Track(const std::string& creator, const std::vector<std::string>& times) {
  std::string bytes =
      "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" "
      "creator=\"" +
      creator + "\">\n  <trk>\n    <name>" + creator + "</name>\n    <trkseg>\n";
  for (const std::string& time : times) {
    bytes +=
        "      <trkpt lat=\"1\" lon=\"2\">\n        <time>" + time + "</time>\n      </trkpt>\n";
  }
  return bytes + "      <trkpt lat=\"1\" lon=\"2\"/>\n    </trkseg>\n  </trk>\n</gpx>\n";
}

// The names of the tracks of a merged file, in order.
std::vector<std::string> TrackNames(const std::string& bytes) {
  std::vector<std::string> names;
  for (std::size_t at = bytes.find("<name>"); at != std::string::npos;
       at = bytes.find("<name>", at + 1)) {
    names.push_back(bytes.substr(at + 6, bytes.find('<', at + 6) - at - 6));
  }
  return names;
}

TEST(TimeOrder, InputsGoInTheOrderOfTheInstantsOfTheirFirstTimes) {
  TempDir dir;
  const std::string u = dir.Write("u.gpx", Track("u", {}));
  const std::string t1 =
      dir.Write("t1.gpx", Track("t1", {"2020-05-01T10:00:00Z", "2020-05-01T12:00:00Z"}));
  // 09:30 in UTC, and earlier than t1, though its text sorts after.
  const std::string t2 =
      dir.Write("t2.gpx", Track("t2", {"2020-05-01T11:30:00+02:00", "2020-05-01T09:45:00Z"}));
  const std::string t3 =
      dir.Write("t3.gpx", Track("t3", {"2020-05-01T09:00:00.5Z", "2020-05-01T09:05:00Z"}));
  // As t1 begins: after it, as given; but within its span.
  const std::string e =
      dir.Write("e.gpx", Track("e", {"2020-05-01T10:00:00Z", "2020-05-01T10:05:00Z"}));
  // No track point has a time: its waypoint's orders it.
  const std::string w = dir.Write(
      "w.gpx",
      "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" "
      "creator=\"w\">\n  <wpt lat=\"1\" lon=\"2\">\n    <time>2020-05-01T09:10:00Z</time>\n"
      "    <name>w</name>\n  </wpt>\n  <trk>\n    <name>w</name>\n  </trk>\n</gpx>\n");
  RecordingHost host;
  host.entries = {u, t1, t2, e, w, t3};
  host.output_path = dir.File("merged.gpx");
  MergeOptions options;
  options.order = InputOrder::kTime;
  MergeEngine engine(host, options);
  ASSERT_TRUE(engine.CmMergeFiles());
  const std::string merged = ReadFileBytes(*host.output_path);
  // The first of the order gives the head.
  EXPECT_NE(merged.find("creator=\"t3\""), std::string::npos);
  // The waypoints' names first, then the tracks'.
  EXPECT_EQ(TrackNames(merged), (std::vector<std::string>{"w", "t3", "w", "t2", "t1", "e", "u"}));
  EXPECT_EQ(host.warnings,
            std::vector<std::string>{"the times of " + t1 +
                                     " (2020-05-01T10:00:00Z to 2020-05-01T12:00:00Z) and " + e +
                                     " (2020-05-01T10:00:00Z to 2020-05-01T10:05:00Z) overlap"});
}

TEST(TimeOrder, AnInputThatCannotBeReadFailsTheMergeBeforeAnyOutput) {
  TempDir dir;
  RecordingHost host;
  host.entries = {dir.Write("a.gpx", Track("a", {"2020-05-01T10:00:00Z"})),
                  dir.Write("b.gpx", "<?xml version=\"1.0\"?>\n<gpx>\n  <trk>\n</gpx>\n")};
  host.output_path = dir.File("merged.gpx");
  MergeOptions options;
  options.order = InputOrder::kTime;
  MergeEngine engine(host, options);
  EXPECT_FALSE(engine.CmMergeFiles());
  EXPECT_EQ(host.output_questions, 0);
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back().text, "Sorry, I cannot merge these files.");
}

}  // namespace
}  // namespace geoplait
