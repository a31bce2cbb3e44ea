/*
 * Drives MergeEngine::ScanBounds over inputs written as text and checks the extent it returns and
 * the stop boxes it raises. The scan reads each input line by line: a bounds line supplies all
 * four limits, point lines widen them by lat and lon, and a required key missing from a line is
 * reported as a missing field. MergeFixture holds the temporary folder, the host that records
 * messages and the input opener; FaultyOpener replaces that opener to inject read errors. Each
 * case builds a fresh fixture, so no message carries over from one case to the next.
 */
#include "fault_injection.h"
#include "merge_engine.h"
#include "merge_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

namespace geoplait {
namespace {

using geoplait::testing::Box;
using geoplait::testing::FaultyOpener;
using geoplait::testing::Lines;
using geoplait::testing::MergeFixture;
using geoplait::testing::RecordedMessage;

// An input whose extent comes only from its bounds line; the results show that its waypoint at 10,
// 10 is not counted.
std::string BoundsInput(const std::string& bounds_attributes) {
  return Lines({"<?xml version=\"1.0\"?>", "<gpx version=\"1.1\">", "  <metadata>",
                "    <bounds " + bounds_attributes + "/>", "  </metadata>",
                "  <wpt lat=\"10\" lon=\"10\"/>", "</gpx>"});
}

// std::to_string prints six decimals, so 8.25 is written as 8.250000 and must read back as the
// same double.
std::string Bounds(double maxlat, double maxlon, double minlat, double minlon) {
  return "maxlat=\"" + std::to_string(maxlat) + "\" maxlon=\"" + std::to_string(maxlon) +
         "\" minlat=\"" + std::to_string(minlat) + "\" minlon=\"" + std::to_string(minlon) + "\"";
}

// Each point string becomes one trkpt line inside a single track segment; an empty string gives a
// tag without coordinates.
std::string PointInput(const std::vector<std::string>& points) {
  std::vector<std::string> lines = {"<?xml version=\"1.0\"?>", "<gpx>", "<trk>", "<trkseg>"};
  for (const std::string& point : points) {
    lines.push_back("<trkpt " + point + "></trkpt>");
  }
  lines.insert(lines.end(), {"</trkseg>", "</trk>", "</gpx>"});
  return Lines(lines);
}

// Text of the stop box for a key missing from a line; the key is passed with the =" that follows
// it.
std::string MissingField(const std::string& path, const std::string& key) {
  return path + ":\nA line in this file is missing the " + key + " field.";
}

struct ScanResult {
  bool ok;
  double maxlat, maxlon, minlat, minlon;
};

// Runs only the bounds scan, using the fixture's opener and relayout, with the four limits written
// into r; r starts value-initialised, so any limit left unset reads as 0.
ScanResult Scan(MergeFixture& f) {
  ScanResult r{};
  MergeOptions options;
  options.input_opener = f.input_opener;
  options.relayout = f.relayout;
  MergeEngine engine(f.host, options);
  r.ok = engine.ScanBounds(r.maxlat, r.maxlon, r.minlat, r.minlon);
  return r;
}

void ExpectBounds(const ScanResult& r, double maxlat, double maxlon, double minlat, double minlon) {
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.maxlat, maxlat);
  EXPECT_EQ(r.maxlon, maxlon);
  EXPECT_EQ(r.minlat, minlat);
  EXPECT_EQ(r.minlon, minlon);
}

// The result takes the largest maxima and smallest minima in either order: maxlat 48 and minlon
// 7.25 from b, maxlon 8.25 and minlat 46.75 from a.
TEST(ScanBounds, CombinesBoundsLinesInEitherOrder) {
  const std::string a = BoundsInput(Bounds(47.5, 8.25, 46.75, 7.5));
  const std::string b = BoundsInput(Bounds(48.0, 8.0, 47.0, 7.25));
  for (const bool a_first : {true, false}) {
    MergeFixture f;
    f.AddInput("1.gpx", a_first ? a : b);
    f.AddInput("2.gpx", a_first ? b : a);
    ExpectBounds(Scan(f), 48.0, 8.25, 46.75, 7.25);
    EXPECT_TRUE(f.host.messages.empty());
  }
}

// points.gpx has no bounds line, so its points count: lat 46.0 to 46.5 and lon 9.0 to 9.5.
// Combined with the second input's bounds, maxlon becomes 9.5 and minlat 46.0; the third point
// shows that attribute order does not matter.
TEST(ScanBounds, InputWithoutBoundsCountsByItsPoints) {
  MergeFixture f;
  f.AddInput("points.gpx", PointInput({"lat=\"46.2\" lon=\"9.5\"", "lat=\"46.0\" lon=\"9.1\"",
                                       "lon=\"9.0\" lat=\"46.5\""}));
  f.AddInput("bounds.gpx", BoundsInput(Bounds(47.5, 8.25, 46.75, 7.5)));
  ExpectBounds(Scan(f), 47.5, 9.5, 46.0, 7.5);
}

// Once a point line has been read, a later bounds line is ignored: the result comes only from the
// points (1.5, 2.5) and (-1, 3).
TEST(ScanBounds, PointLineBeforeBoundsLineWins) {
  MergeFixture f;
  f.AddInput("a.gpx",
             Lines({"<gpx>", "<wpt lat=\"1.5\" lon=\"2.5\"/>",
                    "<bounds " + Bounds(50, 60, -50, -60) + "/>", "<trkpt lat=\"-1\" lon=\"3\">"}));
  ExpectBounds(Scan(f), 1.5, 3.0, -1.0, 2.5);
}

TEST(ScanBounds, SinglePointGivesEqualMaximaAndMinima) {
  MergeFixture f;
  f.AddInput("a.gpx", PointInput({"lat=\"45.25\" lon=\"-3.5\""}));
  ExpectBounds(Scan(f), 45.25, -3.5, 45.25, -3.5);
}

// Each of the four keys is found by name anywhere on the line, among unrelated attributes.
TEST(ScanBounds, AttributesInAnyOrderAmongOthers) {
  MergeFixture f;
  f.AddInput("a.gpx", Lines({"<gpx>",
                             "<bounds minlon=\"7.5\" id=\"x\" maxlat=\"47.5\" minlat=\"46.75\" "
                             "foo=\"1\" maxlon=\"8.25\"/>"}));
  ExpectBounds(Scan(f), 47.5, 8.25, 46.75, 7.5);
}

// Route points are not counted and an empty input adds nothing; with no extent at all, maxlat
// comes back as 100, the scan still succeeds, and no message is shown.
TEST(ScanBounds, NoBoundsAndNoPointsMarksMaxlat100) {
  MergeFixture f;
  f.AddInput("routes.gpx", Lines({"<gpx>", "<rte>", "<rtept lat=\"1\" lon=\"2\"/>", "</rte>"}));
  f.AddInput("empty.gpx", "");
  ScanResult r = Scan(f);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.maxlat, 100.0);
  EXPECT_TRUE(f.host.messages.empty());
}

TEST(ScanBounds, TagsThatAreNotBoundsOrPointTags) {
  // Only "<bounds " with a blank marks a bounds line; the input is searched on for points.
  for (const std::string not_bounds :
       {"<bounds\tmaxlat=\"80\"", "<bounds", "<BOUNDS maxlat=\"80\""}) {
    SCOPED_TRACE(not_bounds);
    MergeFixture f;
    f.AddInput("a.gpx", Lines({"<gpx>", not_bounds, "<wpt\tlat=\"9\" lon=\"9\"/>",
                               "<trkpt lat=\"1\" lon=\"2\"/>"}));
    // The wpt with a tab after its tag name is not a point line either, so only the trkpt at (1,
    // 2) counts.
    ExpectBounds(Scan(f), 1.0, 2.0, 1.0, 2.0);
  }
}

// An open failure does not stop the scan, so each bad entry gets its own stop box in list order: a
// missing file, a folder, and a path through a missing file.
TEST(ScanBounds, EveryInputThatCannotBeOpenedIsReported) {
  MergeFixture f;
  const std::string missing = f.dir.File("missing.gpx");
  f.AddEntry(missing);
  f.AddEntry(f.dir.path());
  f.AddEntry(f.dir.File("missing.gpx/x.gpx"));
  EXPECT_FALSE(Scan(f).ok);
  EXPECT_EQ(
      f.host.messages,
      (std::vector<RecordedMessage>{
          Box(missing + ": No such file or directory\n", kStyleStop),
          Box(f.dir.path() + ": Is a directory\n", kStyleStop),
          Box(f.dir.File("missing.gpx/x.gpx") + ": No such file or directory\n", kStyleStop)}));
}

struct MissingFieldCase {
  const char* name;
  std::string bounds_line;
  std::string missing_key;
};

void PrintTo(const MissingFieldCase& c, std::ostream* os) {
  *os << c.name;
}

class ScanBoundsMissingField : public ::testing::TestWithParam<MissingFieldCase> {};

// A key is searched for as its name plus =" exactly, so blanks around = or single quotes leave it
// missing. The box names the first key missing, in the order maxlat, maxlon, minlat, minlon; the
// minlon on the next line is not taken into account.
TEST_P(ScanBoundsMissingField, ReportsFirstMissingKey) {
  MergeFixture f;
  const std::string path =
      f.AddInput("a.gpx", Lines({"<gpx>", GetParam().bounds_line, "  minlon=\"1\"/>"}));
  EXPECT_FALSE(Scan(f).ok);
  EXPECT_EQ(
      f.host.messages,
      (std::vector<RecordedMessage>{Box(MissingField(path, GetParam().missing_key), kStyleStop)}));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScanBoundsMissingField,
    ::testing::Values(
        MissingFieldCase{"Minlon", "<bounds maxlat=\"1\" maxlon=\"2\" minlat=\"3\"", "minlon=\""},
        MissingFieldCase{"AllButTheFirst", "<bounds maxlat=\"1\"", "maxlon=\""},
        MissingFieldCase{"BlanksAroundEquals", "<bounds maxlat = \"1\" maxlon=\"2\"", "maxlat=\""},
        MissingFieldCase{"SingleQuotes", "<bounds maxlat='1' maxlon=\"2\"", "maxlat=\""}),
    [](const auto& info) { return std::string(info.param.name); });

// After the first bounds failure, a later broken bounds line in fine.gpx raises no box, but open
// errors and point lines without a key still do, in list order.
TEST(ScanBounds, AfterAFailedBoundsLineLaterInputsAreStillOpenedAndPointsScanned) {
  MergeFixture f;
  const std::string broken = f.AddInput("broken.gpx", Lines({"<bounds maxlat=\"1\"/>"}));
  f.AddInput("fine.gpx", BoundsInput("maxlat=\"1\"/>"));  // read no more: no second message
  const std::string missing = f.dir.File("missing.gpx");
  f.AddEntry(missing);
  const std::string points = f.AddInput("points.gpx", PointInput({"lat=\"1\""}));
  EXPECT_FALSE(Scan(f).ok);
  EXPECT_EQ(f.host.messages, (std::vector<RecordedMessage>{
                                 Box(MissingField(broken, "maxlon=\""), kStyleStop),
                                 Box(missing + ": No such file or directory\n", kStyleStop),
                                 Box(MissingField(points, "lon=\""), kStyleStop)}));
}

// A point line missing a key ends the scan at once: the entry after it is never opened, and lat is
// checked before lon, so the empty point reports lat.
TEST(ScanBounds, PointLineWithoutLatOrLonEndsTheScanAtOnce) {
  for (const std::string point : {"lon=\"2\"", "", "lat=\"1\""}) {
    SCOPED_TRACE(point);
    MergeFixture f;
    const std::string path = f.AddInput("a.gpx", PointInput({"lat=\"5\" lon=\"5\"", point}));
    f.AddEntry(f.dir.File("never-opened.gpx"));
    EXPECT_FALSE(Scan(f).ok);
    const std::string key = point.find("lat") == std::string::npos ? "lat=\"" : "lon=\"";
    EXPECT_EQ(f.host.messages,
              (std::vector<RecordedMessage>{Box(MissingField(path, key), kStyleStop)}));
  }
}

// A key followed only by blanks leaves its limit as it was: 47.5 from the first input stays as
// maxlat, while 46 and 7, being smaller, replace minlat and minlon.
TEST(ScanBounds, KeyWithNothingAfterItKeepsTheEarlierInputsValue) {
  const std::string no_maxlat =
      Lines({"<gpx>", "<bounds maxlon=\"8\" minlat=\"46\" minlon=\"7\" maxlat=\"   "});
  {
    MergeFixture f;
    f.AddInput("1.gpx", BoundsInput(Bounds(47.5, 8.25, 46.75, 7.5)));
    f.AddInput("2.gpx", no_maxlat);
    ExpectBounds(Scan(f), 47.5, 8.25, 46.0, 7.0);
  }
  {
    // With no earlier value the key reads as 0.
    MergeFixture f;
    f.AddInput("1.gpx", no_maxlat);
    ExpectBounds(Scan(f), 0.0, 8.0, 46.0, 7.0);
  }
}

// A number that cannot be read as a whole counts as 0, so the first point adds (0, 0), and 0 beats
// -3 and -4 as the maxima.
TEST(ScanBounds, UnreadableNumbersCountAsZero) {
  MergeFixture f;
  f.AddInput("a.gpx", PointInput({"lat=\"46.5e\" lon=\"abc\"", "lat=\"-3\" lon=\"-4\""}));
  ExpectBounds(Scan(f), 0.0, 0.0, -3.0, -4.0);
}

TEST(ScanBounds, ReadErrorInsideAnInputIsReportedAndFailsTheScan) {
  MergeFixture f;
  // The read after the first point line fails, as a failing disk would.
  const std::string input = PointInput({"lat=\"1\" lon=\"2\"", "lat=\"3\" lon=\"4\""});
  FaultyOpener opener;
  // BytesOfLines(input, 5) spans the header through the first trkpt line, so the injected EIO
  // falls right after that point.
  opener.read_faults = {{1, testing::BytesOfLines(input, 5), EIO}};
  f.input_opener = &opener;
  const std::string path = f.AddInput("disk.gpx", input);
  // The failed read makes the scan fail, and its box holds the path and the system's text for EIO.
  EXPECT_FALSE(Scan(f).ok);
  EXPECT_EQ(f.host.messages,
            (std::vector<RecordedMessage>{Box(path + ": Input/output error\n", kStyleStop)}));
}

}  // namespace
}  // namespace geoplait
