// Sections that the bounds scan finds standing in an input, and the later passes that copy them
// from their bytes: the spans found, the lines read back from them, and merged files that are
// the same, byte for byte and count for count, as when every pass reads through the re-layout.
#include "input_decoder.h"
#include "merge_engine.h"
#include "recording_host.h"
#include "relaid_line_source.h"
#include "span_line_source.h"
#include "standing_spans.h"
#include "string_byte_source.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace geoplait {
namespace {

using geoplait::testing::ReadFileBytes;
using geoplait::testing::RecordingHost;
using geoplait::testing::StringByteSource;
using geoplait::testing::TempDir;

constexpr std::size_t kBlock = 128 * 1024;

// ---- SpanLineSource ------------------------------------------------------------------------

struct SpanRead {
  std::vector<std::string> lines;
  int error = 0;
};

SpanRead ReadSpan(const std::string& bytes, std::uint64_t begin, std::uint64_t end,
                  std::size_t block) {
  SpanLineSource source(std::make_unique<StringByteSource>(bytes, block), begin, end);
  SpanRead read;
  while (source.ReadLine()) {
    EXPECT_TRUE(source.EndsPhysicalLine());
    read.lines.emplace_back(source.Line());
  }
  read.error = source.Error();
  return read;
}

struct SpanCase {
  const char* name;
  std::string bytes;
  std::uint64_t begin;
  std::uint64_t end;
  std::vector<std::string> lines;  // before the error, if any
  int error;
};

class SpanLines : public ::testing::TestWithParam<SpanCase> {};

TEST_P(SpanLines, ReadsTheSpansLinesInBlocksOfAnySize) {
  const SpanCase& c = GetParam();
  // Blocks that end inside lines, between CR and LF, and one that holds everything.
  for (const std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{7}, kBlock}) {
    SCOPED_TRACE(block);
    const SpanRead read = ReadSpan(c.bytes, c.begin, c.end, block);
    EXPECT_EQ(read.lines, c.lines);
    EXPECT_EQ(read.error, c.error);
  }
}

const std::string kTooLong = "<a>" + std::string(kMaxPieceLength, 'x') + "</a>";
// The longest line that a quick check hands out as it stands.
const std::string kLongest = "<a>" + std::string(kMaxPieceLength - 8, 'x') + "</a>";

INSTANTIATE_TEST_SUITE_P(
    Spans, SpanLines,
    ::testing::Values(
        SpanCase{"CrLfAndLf",
                 "head\r\n<a>\r\n\r\n  <b/>\n<c>\r\ntail\n",
                 6,
                 25,
                 {"<a>", "", "  <b/>", "<c>"},
                 0},
        SpanCase{"Empty", "head\n", 5, 5, {}, 0},
        SpanCase{"LongestLine",
                 "<a>\r\n" + kLongest + "\r\n<b>\r\n",
                 0,
                 kLongest.size() + 12,
                 {"<a>", kLongest, "<b>"},
                 0},
        // What the scan found no longer stands there: the input changed.
        SpanCase{"InputEndsBeforeTheSpan", "head\n<a>\n", 5, 20, {"<a>"}, kInputChanged},
        SpanCase{"SpanEndsInsideALine", "<a>\n<b>\n", 0, 6, {"<a>"}, kInputChanged},
        SpanCase{"LoneCr", "<a>\n<b>\r<c>\n<d>\n", 0, 16, {"<a>"}, kInputChanged},
        SpanCase{"Nul", std::string("<a>\n<b>\0\n<d>\n", 13), 0, 13, {"<a>"}, kInputChanged},
        SpanCase{"LineLongerThanAPiece",
                 "<a>\n" + kTooLong + "\n<b>\n",
                 0,
                 kTooLong.size() + 9,
                 {"<a>"},
                 kInputChanged}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Inputs whose sections are larger than StandingSpans::kShortestKept --------------------

struct Layout {
  std::string line_end = "\r\n";
  bool bounds = false;      // a bounds line in the metadata: the scan stops there
  bool made_line = false;   // a point in the middle of the tracks that is re-laid out
  bool extensions = false;  // the gpx element's extensions after the tracks
  std::string encoding = "UTF-8";
  std::string name = "N";  // of every waypoint, as text in the input's encoding
  std::string prefix_uri;  // a prefix p bound on the gpx element, used in each point
  int waypoints = 4;
  int routes = 2;
  int tracks = 3;
  int points = 1500;  // in each track's segment
};

struct Built {
  std::string bytes;
  std::uint64_t tracks_begin = 0;
  std::uint64_t tracks_end = 0;
};

Built Build(const Layout& l) {
  const std::string& e = l.line_end;
  std::string b = "<?xml version=\"1.0\" encoding=\"" + l.encoding + "\"?>" + e +
                  "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"t\"" +
                  (l.prefix_uri.empty() ? "" : " xmlns:p=\"" + l.prefix_uri + "\"") + ">" + e;
  if (l.bounds) {
    b += "  <metadata>" + e + "    <bounds minlat=\"1\" minlon=\"2\" maxlat=\"3\" maxlon=\"4\"/>" +
         e + "  </metadata>" + e;
  }
  const std::string point_extensions =
      l.prefix_uri.empty()
          ? ""
          : "        <extensions>" + e + "          <p:x>1</p:x>" + e + "        </extensions>" + e;
  for (int w = 0; w < l.waypoints; ++w) {
    b += "  <wpt lat=\"1." + std::to_string(w) + "\" lon=\"2.5\">" + e + "    <name>" + l.name +
         "</name>" + e + "  </wpt>" + e;
  }
  for (int r = 0; r < l.routes; ++r) {
    b += "  <rte>" + e + "    <name>R</name>" + e;
    for (int p = 0; p < 100; ++p) {
      b += "    <rtept lat=\"2." + std::to_string(p) + "\" lon=\"3.25\"/>" + e;
    }
    b += "  </rte>" + e;
  }
  Built built;
  built.tracks_begin = b.size();
  for (int t = 0; t < l.tracks; ++t) {
    b += "  <trk>" + e + "    <name>" + (t % 2 == 0 ? "ACTIVE LOG" : "T" + std::to_string(t)) +
         "</name>" + e + "    <trkseg>" + e;
    for (int p = 0; p < l.points; ++p) {
      if (l.made_line && t == 1 && p == l.points / 2) {
        b += "      <trkpt lat='3.5' lon='4.5'/>" + e;
        continue;
      }
      b += "      <trkpt lat=\"3." + std::to_string(p) + "\" lon=\"4." + std::to_string(t) + "\">" +
           e;
      b += point_extensions;
      b += "        <ele>" + std::to_string(p % 97) + "</ele>" + e + "      </trkpt>" + e;
    }
    b += "    </trkseg>" + e + "  </trk>" + e;
  }
  built.tracks_end = b.size();
  if (l.extensions) {
    b += "  <extensions>" + e + "    <q:x xmlns:q=\"urn:q\">1</q:x>" + e + "  </extensions>" + e;
  }
  b += "</gpx>" + e;
  built.bytes = b;
  return built;
}

// ---- StandingSpanFinder --------------------------------------------------------------------

// The spans of an input read for a merged file in merged_encoding (empty: its own).
StandingSpans FindSpans(const std::string& bytes, std::size_t block,
                        const std::string& merged_encoding = "") {
  RelaidLineSource input(std::make_unique<InputDecoder>(
                             std::make_unique<StringByteSource>(bytes, block), merged_encoding),
                         {});
  KnownSections known;
  StandingSpans spans;
  StandingSpanFinder finder(known, spans, 0);
  while (input.ReadLine()) {
    finder.Take(input);
  }
  EXPECT_EQ(input.Error(), 0) << input.ErrorDetail();
  return spans;
}

TEST(StandingSpanFinder, FindsTheTracksOfALaidOutInputWithWhatTheyHold) {
  for (const std::string line_end : {"\r\n", "\n"}) {
    for (const bool extensions : {false, true}) {
      Layout layout;
      layout.line_end = line_end;
      layout.extensions = extensions;
      const Built built = Build(layout);
      // Small blocks: lines cross from one block into the next.
      for (const std::size_t block : {std::size_t{4096}, kBlock}) {
        SCOPED_TRACE(::testing::Message() << line_end.size() << extensions << block);
        const StandingSpans spans = FindSpans(built.bytes, block);
        const StandingSpan* tracks = spans.Of(0, Section::kTracks);
        ASSERT_NE(tracks, nullptr);
        EXPECT_EQ(tracks->begin, built.tracks_begin);
        EXPECT_EQ(tracks->end, built.tracks_end);
        EXPECT_EQ(tracks->counts.tracks, 3);
        EXPECT_EQ(tracks->counts.segments, 3);
        EXPECT_EQ(tracks->counts.track_points, 3 * 1500);
        // Too short to be worth keeping.
        EXPECT_EQ(spans.Of(0, Section::kWaypoints), nullptr);
        EXPECT_EQ(spans.Of(0, Section::kRoutes), nullptr);
      }
    }
  }
}

TEST(StandingSpanFinder, KeepsNoSectionWithALineMadeInIt) {
  Layout layout;
  layout.made_line = true;
  EXPECT_EQ(FindSpans(Build(layout).bytes, kBlock).Of(0, Section::kTracks), nullptr);
}

TEST(StandingSpanFinder, KeepsNoSectionOfAnInputThatIsConverted) {
  // The offsets of the converted text are not those of the input's bytes.
  Layout layout;
  layout.encoding = "ISO-8859-1";
  layout.name = "\xE9";
  const StandingSpans spans = FindSpans(Build(layout).bytes, kBlock, "UTF-8");
  EXPECT_EQ(spans.Of(0, Section::kTracks), nullptr);
}

// ---- Merges --------------------------------------------------------------------------------

struct MergeResult {
  bool ok = false;
  std::string bytes;
  MergeCounts counts;
  std::vector<std::string> messages;
};

// Merges the inputs in dir, into the same output each time, so that messages compare.
MergeResult Merge(TempDir& dir, const std::vector<std::string>& inputs, bool copy_standing_spans) {
  RecordingHost host;
  host.entries = inputs;
  host.output_path = dir.File("merged.gpx");
  MergeOptions options;
  options.copy_standing_spans = copy_standing_spans;
  MergeEngine engine(host, options);
  MergeResult result;
  result.ok = engine.CmMergeFiles();
  result.bytes = ReadFileBytes(*host.output_path);
  result.counts = engine.Counts();
  for (const auto& message : host.messages) {
    result.messages.push_back(message.text);
  }
  return result;
}

struct MergeCase {
  const char* name;
  std::vector<Layout> inputs;
};

class StandingSpanMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(StandingSpanMerge, WritesWhatTheReLayoutWouldCountForCount) {
  TempDir dir;
  std::vector<std::string> inputs;
  for (const Layout& layout : GetParam().inputs) {
    inputs.push_back(dir.Write("in" + std::to_string(inputs.size()) + ".gpx", Build(layout).bytes));
  }
  const MergeResult copied = Merge(dir, inputs, true);
  const MergeResult relaid = Merge(dir, inputs, false);
  ASSERT_TRUE(relaid.ok);
  EXPECT_TRUE(copied.ok);
  EXPECT_TRUE(copied.bytes == relaid.bytes);  // megabytes: no listing of both
  EXPECT_EQ(copied.bytes.size(), relaid.bytes.size());
  EXPECT_EQ(copied.messages, relaid.messages);
  const MergeCounts& a = copied.counts;
  const MergeCounts& b = relaid.counts;
  EXPECT_EQ(std::vector<std::int64_t>({a.files, a.waypoints, a.routes, a.route_points, a.tracks,
                                       a.segments, a.track_points}),
            std::vector<std::int64_t>({b.files, b.waypoints, b.routes, b.route_points, b.tracks,
                                       b.segments, b.track_points}));
  // The "ACTIVE LOG" tracks of every input numbered in turn.
  EXPECT_NE(copied.bytes.find("<name>UnnamedTrk000002</name>\r\n"), std::string::npos);
}

Layout With(void (*change)(Layout&)) {
  Layout layout;
  change(layout);
  return layout;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, StandingSpanMerge,
    ::testing::Values(
        MergeCase{"CrLf", {Layout(), Layout()}},
        MergeCase{"Lf", {With([](Layout& l) { l.line_end = "\n"; }), With([](Layout& l) {
                           l.line_end = "\n";
                         })}},
        MergeCase{"LargeWaypointsAndRoutesOfALaterInput", {Layout(), With([](Layout& l) {
                                                             l.waypoints = 2000;
                                                             l.routes = 40;
                                                           })}},
        MergeCase{"ExtensionsAfterTheTracks",
                  {With([](Layout& l) { l.extensions = true; }),
                   With([](Layout& l) { l.extensions = true; })}},
        MergeCase{"ALineMadeAmongTheTracks",
                  {Layout(), With([](Layout& l) { l.made_line = true; })}},
        MergeCase{"BoundsLines", {With([](Layout& l) { l.bounds = true; }), Layout()}},
        MergeCase{"ConvertedFromLatin1", {Layout(), With([](Layout& l) {
                                            l.encoding = "ISO-8859-1";
                                            l.name = "\xE9";
                                          })}},
        // The second input's prefix p is renamed in the merged file, on lines that stood.
        MergeCase{"PrefixRenamed",
                  {With([](Layout& l) { l.prefix_uri = "urn:one"; }),
                   With([](Layout& l) { l.prefix_uri = "urn:two"; })}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace geoplait
