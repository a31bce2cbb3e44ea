/*
 * Builds the one-line summary shown after a merge, each count with its noun.
 */
#include "merge_summary.h"

namespace geoplait {
namespace {

// The singular is taken only for exactly 1, so 0 reads as "0 routes".
std::string Count(std::int64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

std::string SummaryText(const MergeCounts& counts, std::string_view output) {
  return Count(counts.files, "file", "files") + " merged into " + std::string(output) + ": " +
         Count(counts.waypoints, "waypoint", "waypoints") + ", " +
         Count(counts.routes, "route", "routes") + " (" +
         Count(counts.route_points, "route point", "route points") + "), " +
         Count(counts.tracks, "track", "tracks") + " (" +
         Count(counts.segments, "segment", "segments") + ", " +
         Count(counts.track_points, "track point", "track points") + ")";
}

}  // namespace geoplait
