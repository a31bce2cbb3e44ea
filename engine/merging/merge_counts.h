#pragma once

#include <cstdint>

namespace geoplait {

// What went into the merged file, counted as the passes copy it.
struct MergeCounts {
  int files = 0;
  std::int64_t waypoints = 0;
  std::int64_t routes = 0;
  std::int64_t route_points = 0;
  std::int64_t tracks = 0;
  std::int64_t segments = 0;
  std::int64_t track_points = 0;
};

inline MergeCounts& operator+=(MergeCounts& counts, const MergeCounts& more) {
  counts.files += more.files;
  counts.waypoints += more.waypoints;
  counts.routes += more.routes;
  counts.route_points += more.route_points;
  counts.tracks += more.tracks;
  counts.segments += more.segments;
  counts.track_points += more.track_points;
  return counts;
}

}  // namespace geoplait
