#pragma once

#include "merge_engine.h"

#include <string>
#include <string_view>

namespace geoplait {

// What a merge put into the merged file, in a sentence for standard error, as the command
// tells it after success: "3 files merged into out.gpx: 12 waypoints, 2 routes (40 route
// points), 5 tracks (7 segments, 12345 track points)". output is the name as messages show it.
std::string SummaryText(const MergeCounts& counts, std::string_view output);

}  // namespace geoplait
