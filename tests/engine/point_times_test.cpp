/*
 * Checks that ReadInstant turns a GPX time into seconds since 1970-01-01T00:00:00Z plus
 * nanoseconds. It also checks that PointTimes, fed a file line by line, keeps the time of the
 * first and last point of each kind. ReadInstant applies the offset, takes a time without one as
 * UTC and allows blanks around it. It keeps nine fraction digits and rejects anything off the
 * exact layout. OrderingTime picks the time that orders the file and reports its point kind.
 */
#include "point_times.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace geoplait {
namespace {

// Offsets are taken off: 12:00+02:00 gives 10:00Z and 06:30-03:30 gives 10:00Z. Hour 24:00 is
// midnight of the next day, 14 hours after kTen. A fraction of ten digits keeps nine, so
// 1234567891 gives 123456789 ns.
TEST(ReadInstant, ReadsTimesAsTheInstantsTheyName) {
  // 2020-05-01T10:00:00Z
  constexpr std::int64_t kTen = 1588327200;
  const struct {
    std::string text;
    std::int64_t seconds;
    std::int32_t nanoseconds;
  } cases[] = {
      {"2020-05-01T10:00:00Z", kTen, 0},
      {"2020-05-01T12:00:00+02:00", kTen, 0},
      {"2020-05-01T06:30:00-03:30", kTen, 0},
      {"2020-05-01T10:00:00", kTen, 0},  // without an offset: UTC, as GPX writes times
      {"  2020-05-01T10:00:00.25Z\n", kTen, 250000000},
      {"2020-05-01T10:00:00.1234567891Z", kTen, 123456789},
      {"1970-01-01T00:00:00Z", 0, 0},
      {"1969-12-31T23:59:59Z", -1, 0},
      {"2000-02-29T00:00:00Z", 951782400, 0},
      {"2020-05-01T24:00:00Z", kTen + 14 * 3600, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Instant instant;
    ASSERT_TRUE(ReadInstant(c.text, instant));
    EXPECT_EQ(instant.seconds, c.seconds);
    EXPECT_EQ(instant.nanoseconds, c.nanoseconds);
  }
  // Rejected are a missing time, a space for "T", month 13, February 29 of a common year, missing
  // seconds, an empty fraction, an offset without its colon, trailing text and a two-digit year.
  for (const std::string text :
       {"", "2020-05-01", "2020-05-01 10:00:00Z", "2020-13-01T10:00:00Z", "2019-02-29T10:00:00Z",
        "2020-05-01T10:00Z", "2020-05-01T10:00:00.Z", "2020-05-01T10:00:00+0200",
        "2020-05-01T10:00:00Zx", "20-05-01T10:00:00Z"}) {
    SCOPED_TRACE(text);
    Instant instant;
    EXPECT_FALSE(ReadInstant(text, instant));
  }
}

// Splits at each newline. Text after the last newline is dropped, so every test text ends with
// one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
    lines.push_back(text.substr(from, end - from));
  }
  return lines;
}

// The metadata time is not a point's. The first track point has no time, and the second has one
// only inside extensions, which does not count. So the third gives the first track time, trimmed
// of its blanks. The unreadable "bad" is skipped, and the fifth gives the last. With track times
// present, OrderingTime picks the track point and overwrites kind.
TEST(PointTimes, APointsTimeIsItsTimeChildBeforeItsExtensions) {
  PointTimes times;
  for (const std::string& line :
       Lines("  <metadata>\n    <time>1999-01-01T00:00:00Z</time>\n  </metadata>\n"
             "  <wpt lat=\"1\" lon=\"2\">\n    <name>W</name>\n    "
             "<time>2001-01-01T00:00:00Z</time>\n"
             "  </wpt>\n"
             "  <trk>\n    <trkseg>\n      <trkpt lat=\"1\" lon=\"2\"/>\n"
             "      <trkpt lat=\"1\" lon=\"2\">\n        <extensions>\n"
             "          <time>2002-01-01T00:00:00Z</time>\n        </extensions>\n      </trkpt>\n"
             "      <trkpt lat=\"1\" lon=\"2\">\n        <ele>3</ele>\n        <time>\n"
             "          2003-01-01T00:00:00Z\n        </time>\n      </trkpt>\n"
             "      <trkpt lat=\"1\" lon=\"2\">\n        <time>bad</time>\n      </trkpt>\n"
             "      <trkpt lat=\"1\" lon=\"2\">\n        <time>2004-01-01T00:00:00Z</time>\n"
             "      </trkpt>\n    </trkseg>\n  </trk>\n")) {
    times.Line(line);
  }
  ASSERT_TRUE(times.First(PointKind::kWaypoint));
  EXPECT_EQ(times.First(PointKind::kWaypoint)->text, "2001-01-01T00:00:00Z");
  ASSERT_TRUE(times.First(PointKind::kTrackPoint));
  EXPECT_EQ(times.First(PointKind::kTrackPoint)->text, "2003-01-01T00:00:00Z");
  EXPECT_EQ(times.Last(PointKind::kTrackPoint)->text, "2004-01-01T00:00:00Z");
  EXPECT_FALSE(times.First(PointKind::kRoutePoint));
  PointKind kind = PointKind::kWaypoint;
  ASSERT_TRUE(times.OrderingTime(kind));
  EXPECT_EQ(kind, PointKind::kTrackPoint);
}

// With no track points, the route point wins though the waypoint's time is earlier; here the route
// point also comes first in the text.
TEST(PointTimes, WithoutATimedTrackPointTheFirstTimedRoutePointOrWaypointOrders) {
  PointTimes times;
  for (const std::string& line :
       Lines("  <rte>\n    <rtept lat=\"1\" lon=\"2\">\n      <time>2005-01-01T00:00:00Z</time>\n"
             "    </rtept>\n  </rte>\n  <wpt lat=\"1\" lon=\"2\">\n"
             "    <time>2001-01-01T00:00:00Z</time>\n  </wpt>\n")) {
    times.Line(line);
  }
  PointKind kind = PointKind::kTrackPoint;
  ASSERT_TRUE(times.OrderingTime(kind));
  EXPECT_EQ(kind, PointKind::kRoutePoint);
  EXPECT_EQ(times.OrderingTime(kind)->text, "2005-01-01T00:00:00Z");
}

}  // namespace
}  // namespace geoplait
