#pragma once

#include "gpx_sections.h"
#include "merge_counts.h"
#include "track_names.h"

#include <cstdint>
#include <string_view>

namespace geoplait {

// Counts what a pass copies into the merged file: the children of the root and the segments
// of tracks by the marks of their lines, and the points of routes and tracks by the start tags
// that begin their lines, as the bounds scan finds points.
class ElementCounter {
 public:
  explicit ElementCounter(MergeCounts& counts) : counts_(counts) {}

  // The mark of a copied line, on its first piece.
  [[gnu::always_inline]] void Marked(std::uint8_t mark) {
    if (const RootChild child = OpenedChild(mark); child != RootChild::kNone) {
      open_child_ = child;
      counts_.waypoints += child == RootChild::kWaypoint ? 1 : 0;
      counts_.routes += child == RootChild::kRoute ? 1 : 0;
      counts_.tracks += child == RootChild::kTrack ? 1 : 0;
    }
    const TrackPart part = TrackPartOf(mark);
    counts_.segments +=
        part == TrackPart::kOpensSegment || part == TrackPart::kWholeSegment ? 1 : 0;
  }

  // Whether the lines copied now may hold points: those of a route or a track.
  bool InPointParent() const {
    return open_child_ == RootChild::kRoute || open_child_ == RootChild::kTrack;
  }

  // A copied line that begins its physical line, whose content begins at at.
  [[gnu::always_inline]] void LineStart(std::string_view line, std::size_t at) {
    if (open_child_ == RootChild::kTrack) {
      counts_.track_points += BeginsWithPointTag(line, at, "trkpt ") ? 1 : 0;
    } else if (open_child_ == RootChild::kRoute) {
      counts_.route_points += BeginsWithPointTag(line, at, "rtept ") ? 1 : 0;
    }
  }

 private:
  MergeCounts& counts_;
  RootChild open_child_ = RootChild::kNone;
};

}  // namespace geoplait
