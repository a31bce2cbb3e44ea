#pragma once

#include "track_names.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace geoplait {

// An instant, as a GPX time (xsd:dateTime) gives it: seconds since 1970-01-01T00:00:00Z and
// the nanoseconds after them. Times with an offset compare as the instants they name; a time
// without one is taken as UTC, as GPX writes its times.
struct Instant {
  std::int64_t seconds = 0;
  std::int32_t nanoseconds = 0;
  auto operator<=>(const Instant&) const = default;
};

// Reads "YYYY-MM-DDThh:mm:ss", then any fraction of a second and "Z" or an offset such as
// "+02:00", with blanks around it; false for anything else. Digits past nanoseconds are
// dropped.
bool ReadInstant(std::string_view text, Instant& instant);

// Longer than any time: a time element that goes on past this is no time.
inline constexpr std::size_t kLongestTime = 128;

// The kinds of point whose times order the inputs, the first that has one deciding.
enum class PointKind { kTrackPoint, kRoutePoint, kWaypoint };

// A time of a point, as the file wrote it and as the instant it names.
struct PointTime {
  Instant instant;
  std::string text;
};

// Finds the times of the points of an input, read line by line laid out one element per line:
// a point's time is its time child, which stands before its extensions. Remembers the first
// and the last time of each kind of point.
class PointTimes {
 public:
  // Takes the next line, which begins a physical line; the pieces after it are passed over.
  void Line(std::string_view line) { Line(line, ContentStart(line)); }
  // The same for a line whose content begins at at (ContentStart()).
  void Line(std::string_view line, std::size_t at);

  const std::optional<PointTime>& First(PointKind kind) const {
    return first_[static_cast<int>(kind)];
  }
  // The last time of that kind of point; where it does not read as a time, none.
  const std::optional<PointTime>& Last(PointKind kind);
  // The time that orders the input: its first track point's, else the first of a route point
  // or a waypoint, whichever comes first; and the kind it is of.
  const std::optional<PointTime>& OrderingTime(PointKind& kind) const;

 private:
  void Take(std::string_view text);

  std::optional<PointTime> first_[3];
  std::optional<PointTime> last_[3];
  // The text of the last time of each kind, read as a time only when it is asked for: every
  // point of an input has one. Longer texts are no times (kLongestTime).
  char last_text_[3][kLongestTime];
  std::size_t last_size_[3] = {};
  bool last_read_[3] = {true, true, true};
  std::optional<PointTime> first_other_;  // of a route point or a waypoint
  PointKind other_kind_ = PointKind::kWaypoint;
  bool in_point_ = false;
  PointKind kind_ = PointKind::kTrackPoint;
  bool in_time_ = false;  // a time element goes on over lines
  std::string time_text_;
};

}  // namespace geoplait
