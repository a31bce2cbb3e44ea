#pragma once

#include <cstddef>
#include <string>

namespace geoplait::testing {

// A small input in the layout of Garmin's desktop software: a bounds line near the top, two
// waypoints, one track. tag tells inputs apart in a merged file.
std::string GarminInput(const std::string& tag, const std::string& line_end = "\r\n");

// The same without a metadata block, so that the bounds scan reads it to its end.
std::string GarminInputWithoutBounds(const std::string& tag, const std::string& line_end = "\n");

// GarminInput() with waypoints of about filler_bytes before its own, each an element on one
// line with its child, which the reading lays out anew.
std::string GarminInputWithFiller(const std::string& tag, std::size_t filler_bytes);

}  // namespace geoplait::testing
