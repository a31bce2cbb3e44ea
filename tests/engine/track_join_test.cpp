// Tracks joined into one, of their segments or of their points: the merged file byte for byte,
// what went into it, and a file that the GPX schema accepts.
#include "gpx_validation.h"
#include "merge_engine.h"
#include "recording_host.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace geoplait {
namespace {

using geoplait::testing::Crlf;
using geoplait::testing::ReadFileBytes;
using geoplait::testing::RecordingHost;
using geoplait::testing::TempDir;
using geoplait::testing::Validate;

// Head of input A, which declares UTF-8; A comes first in the main merges, so these two lines open
// every expected merged file.
const std::string kHeadA =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"A\">\n";
// Head of input B, with no encoding declared; it would lead only the reversed merges, which check
// validity and not bytes.
const std::string kHeadB =
    "<?xml version=\"1.0\"?>\n"
    "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"B\">\n";
// The track's own extensions; in the joined modes they stay in the one track, right after its
// name.
const std::string kTrackExtensions =
    "    <extensions>\n      <a:t xmlns:a=\"urn:a\">1</a:t>\n    </extensions>\n";
const std::string kPoint1 = "      <trkpt lat=\"1\" lon=\"1\"/>\n";
// The only point with a child, so each mode must carry a point spanning several lines whole.
const std::string kPoint2 =
    "      <trkpt lat=\"1\" lon=\"2\">\n        <time>2020-01-01T00:00:00Z</time>\n"
    "      </trkpt>\n";
// Segment extensions follow the points of A's first segment; the one-segment expectation has none,
// so that mode drops them.
const std::string kSegmentExtensions =
    "      <extensions>\n        <a:s xmlns:a=\"urn:a\">1</a:s>\n      </extensions>\n";
const std::string kPoint3 = "      <trkpt lat=\"1\" lon=\"3\"/>\n";
const std::string kPoint4 = "      <trkpt lat=\"1\" lon=\"4\"/>\n";
// B's only point; with the others it fixes the merged bounds: lats 1,1,1,1,2 and lons 1,2,3,4,1
// give min 1/1, max 2/4.
const std::string kPoint5 = "      <trkpt lat=\"2\" lon=\"1\"/>\n";

// Wraps points at the four-space segment indent that the merged file keeps.
std::string Segment(const std::string& content) {
  return "    <trkseg>\n" + content + "    </trkseg>\n";
}

// An active log with the track's own extensions, two segments, one of them with extensions;
// a second track; a track without segments.
std::string TracksOfA(const std::string& name = "ACTIVE LOG") {
  // The name parameter lets the keep case expect "UnnamedTrk000001" where A says "ACTIVE LOG",
  // since the merge renames that track.
  return "  <trk>\n    <name>" + name + "</name>\n" + kTrackExtensions +
         Segment(kPoint1 + kPoint2 + kSegmentExtensions) + Segment(kPoint3) + "  </trk>\n" +
         "  <trk>\n    <name>A2</name>\n" + Segment(kPoint4) + "  </trk>\n" +
         "  <trk>\n    <name>no segments</name>\n  </trk>\n";
}

// A segment, a segment without points, and an empty track.
const std::string kTracksOfB =
    "  <trk>\n    <name>B</name>\n" + Segment(kPoint5) + "    <trkseg/>\n  </trk>\n  <trk/>\n";

std::string InputA() {
  return kHeadA + TracksOfA() + "</gpx>\n";
}
std::string InputB() {
  return kHeadB + kTracksOfB + "</gpx>\n";
}

// The same on one line, as current receivers write it.
std::string OneLine(const std::string& bytes) {
  // Drops every newline and the spaces that open a line; spaces inside a line survive, because the
  // first other character clears at_line_start. Example: "  <trk>\n    <name>" becomes
  // "<trk><name>".
  std::string line;
  bool at_line_start = true;
  for (const char c : bytes) {
    if (c == '\n') {
      at_line_start = true;
    } else if (!(at_line_start && c == ' ')) {
      line += c;
      at_line_start = false;
    }
  }
  return line;
}

// The metadata block that the merged file gains, though neither input has one; its bounds are
// those worked out from the five points above.
const std::string kMetadata =
    "\n  <metadata>\n    <link href=\"http://www.garmin.com\">\n"
    "      <text>Garmin International</text>\n    </link>\n"
    "    <time>2008-03-07T09:05:02Z</time>\n"
    "    <bounds maxlat=\"2.000000000000000\" maxlon=\"4.000000000000000\" "
    "minlat=\"1.000000000000000\" minlon=\"1.000000000000000\"/>\n  </metadata>\n";

// What one merge run yields; bytes stays empty unless the run completed.
struct Merged {
  bool complete = false;
  std::string bytes;
  std::string path;
  MergeCounts counts;
  std::vector<testing::RecordedMessage> messages;
};

Merged Merge(const TempDir& dir, const std::vector<std::string>& inputs, TrackJoin join,
             const std::string& name = "") {
  RecordingHost host;
  host.entries = inputs;
  host.output_path = dir.File("merged.gpx");
  // Every run in a test writes the same path, so whatever is there before the run is removed.
  std::remove(host.output_path->c_str());
  MergeOptions options;
  options.tracks = join;
  options.track_name = name;
  MergeEngine engine(host, options);
  Merged merged;
  merged.complete = engine.CmMergeFiles();
  merged.path = *host.output_path;
  merged.counts = engine.Counts();
  merged.messages = host.messages;
  if (merged.complete) {
    merged.bytes = ReadFileBytes(merged.path);
  }
  return merged;
}

TEST(TrackJoin, EachModeGivesItsTracksWithEveryPointInOrder) {
  // Counts for keep: A's three tracks and B's two make 5; segments 2+1+0 from A and 1 plus the
  // empty one from B make 5. The joined modes drop the tracks without segments.
  const struct {
    const char* name;
    TrackJoin join;
    std::string tracks;
    std::int64_t track_count;
    std::int64_t segment_count;
  } cases[] = {
      {"keep", TrackJoin::kKeep, TracksOfA("UnnamedTrk000001") + kTracksOfB, 5, 5},
      // The first track's start and children, then every track's segments.
      {"one", TrackJoin::kOne,
       "  <trk>\n    <name>UnnamedTrk000001</name>\n" + kTrackExtensions +
           Segment(kPoint1 + kPoint2 + kSegmentExtensions) + Segment(kPoint3) + Segment(kPoint4) +
           Segment(kPoint5) + "    <trkseg/>\n  </trk>\n",
       1, 5},
      // The same, with every point in the first segment's.
      {"one-segment", TrackJoin::kOneSegment,
       "  <trk>\n    <name>UnnamedTrk000001</name>\n" + kTrackExtensions + "    <trkseg>\n" +
           kPoint1 + kPoint2 + kPoint3 + kPoint4 + kPoint5 + "    </trkseg>\n  </trk>\n",
       1, 1},
  };
  TempDir dir;
  const std::string a = dir.Write("a.gpx", InputA());
  ASSERT_TRUE(Validate(a, "1.1").ok);
  // B pretty and on one line must give the same merged bytes, so the output's layout does not
  // follow the input's.
  for (const std::string& b_bytes : {InputB(), OneLine(InputB())}) {
    const std::string b = dir.Write("b.gpx", b_bytes);
    ASSERT_TRUE(Validate(b, "1.1").ok);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const Merged merged = Merge(dir, {a, b}, c.join);
      ASSERT_TRUE(merged.complete);
      // A whole-file comparison: A's head, the gained metadata and every track in order.
      EXPECT_EQ(merged.bytes, Crlf(kHeadA + kMetadata + c.tracks + "</gpx>\n"));
      EXPECT_TRUE(Validate(merged.path, "1.1").ok);
      // Five points in every mode: the join moves points, never drops them.
      EXPECT_EQ(merged.counts.files, 2);
      EXPECT_EQ(merged.counts.tracks, c.track_count);
      EXPECT_EQ(merged.counts.segments, c.segment_count);
      EXPECT_EQ(merged.counts.track_points, 5);
      // The other way round, valid too.
      const Merged reversed = Merge(dir, {b, a}, c.join);
      ASSERT_TRUE(reversed.complete);
      EXPECT_TRUE(Validate(reversed.path, "1.1").ok);
      EXPECT_EQ(reversed.counts.track_points, 5);
    }
  }
}

TEST(TrackJoin, TheOneTrackTakesTheNameGivenInTheMergedFilesEncoding) {
  TempDir dir;
  const std::string a = dir.Write("a.gpx", InputA());
  const std::string b = dir.Write("b.gpx", InputB());
  // The name holds XML specials and non-ASCII UTF-8 bytes; the expected text escapes the specials
  // as entities and keeps the other bytes as they are.
  const Merged merged = Merge(dir, {a, b}, TrackJoin::kOne, "Tour <de> Suisse & Caf\xC3\xA9");
  ASSERT_TRUE(merged.complete);
  EXPECT_EQ(
      merged.bytes,
      Crlf(kHeadA + kMetadata +
           "  <trk>\n    <name>Tour &lt;de&gt; Suisse &amp; Caf\xC3\xA9</name>\n" +
           kTrackExtensions + Segment(kPoint1 + kPoint2 + kSegmentExtensions) + Segment(kPoint3) +
           Segment(kPoint4) + Segment(kPoint5) + "    <trkseg/>\n  </trk>\n</gpx>\n"));
  // A first track without a name gets one; a file in Latin-1 a reference for what it lacks.
  const std::string latin1_head =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
      "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"L\">\n";
  // A Latin-1 input whose only track has no name and one segment.
  const std::string l =
      dir.Write("l.gpx", latin1_head + "  <trk>\n" + Segment(kPoint1) + "  </trk>\n</gpx>\n");
  // With this input first the merged file is Latin-1, so characters it lacks must come out as
  // numeric character references.
  const Merged latin1 = Merge(dir, {l}, TrackJoin::kOneSegment, "Caf\xC3\xA9 \xE2\x82\xAC");
  ASSERT_TRUE(latin1.complete);
  // Only the track's start is checked; the rest is as in the other merges.
  EXPECT_NE(latin1.bytes.find(Crlf("  <trk>\n    <name>Caf&#xE9; &#x20AC;</name>\n    <trkseg>\n")),
            std::string::npos)
      << latin1.bytes;
  EXPECT_TRUE(Validate(latin1.path, "1.1").ok);
}

// A single input whose first track is empty and whose waypoint sits between tracks.
TEST(TrackJoin, WhatCannotGoInsideTheTrackFollowsIt) {
  TempDir dir;
  // A waypoint among the tracks (out of order), and a first track that is empty.
  const std::string w = dir.Write(
      "w.gpx", kHeadA + "  <trk/>\n  <wpt lat=\"1\" lon=\"1\">\n    <name>W</name>\n  </wpt>\n" +
                   "  <!-- kept -->\n  <trk>\n" + Segment(kPoint1) + "  </trk>\n</gpx>\n");
  const Merged merged = Merge(dir, {w}, TrackJoin::kOne);
  ASSERT_TRUE(merged.complete);
  // The bounds come only from the point at (1,1), so every side is 1.
  const std::string metadata =
      "\n  <metadata>\n    <link href=\"http://www.garmin.com\">\n"
      "      <text>Garmin International</text>\n    </link>\n"
      "    <time>2008-03-07T09:05:02Z</time>\n"
      "    <bounds maxlat=\"1.000000000000000\" maxlon=\"1.000000000000000\" "
      "minlat=\"1.000000000000000\" minlon=\"1.000000000000000\"/>\n  </metadata>\n";
  // The empty track vanishes, the comment stays inside the one track before its segment, and the
  // waypoint is moved after the track.
  EXPECT_EQ(merged.bytes,
            Crlf(kHeadA + metadata + "  <trk>\n  <!-- kept -->\n" + Segment(kPoint1) +
                 "  </trk>\n  <wpt lat=\"1\" lon=\"1\">\n    <name>W</name>\n  </wpt>\n</gpx>\n"));
  EXPECT_EQ(merged.counts.waypoints, 1);
}

}  // namespace
}  // namespace geoplait
