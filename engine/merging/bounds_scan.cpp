#include "gpx_sections.h"
#include "line_tests.h"
#include "merge_engine.h"
#include "number_reading.h"

#include <algorithm>
#include <optional>
#include <string>

namespace geoplait {
namespace {

// A waypoint or a track point; with re-layout, a route point too, and the point's tag is the
// first on its line.
bool IsPointLine(std::string_view line, bool relaid) {
  static constexpr std::string_view kPoints[] = {"trkpt ", "wpt "};
  return relaid ? FirstTagIsOf(line, kPointNames) : ContainsTagOf(line, kPoints);
}

struct Bounds {
  double maxlat = 0;
  double maxlon = 0;
  double minlat = 0;
  double minlon = 0;
};

}  // namespace

bool MergeEngine::ScanBounds(double& maxlat, double& maxlon, double& minlat, double& minlon) {
  bool result = true;
  bool nothing_yet = true;
  // One input's contribution. Kept from one input to the next, so that a key with no number
  // after it keeps the value of an earlier input.
  Bounds in;
  namespaces_.Clear();
  merged_encoding_.clear();
  versions_.clear();
  const int count = InputCount();
  known_sections_.assign(static_cast<std::size_t>(std::max(count, 0)), KnownSections());
  standing_spans_.Clear(options_.shortest_standing_span);
  for (int i = 0; i < count; ++i) {
    const auto index = static_cast<std::size_t>(i);
    const std::string path = InputPath(i);
    std::unique_ptr<LineSource> input = OpenInput(i, path);
    if (!input) {
      namespaces_.Add({});
      versions_.push_back(GpxVersion::kUnknown);
      result = false;
      continue;
    }
    if (!namespaces_.Add(opened_gpx_start_tag_)) {
      Tell(path + ":\nThe gpx elements of the files up to this one declare more than " +
               std::to_string(NamespaceMerger::kMostPrefixes) +
               " namespace prefixes, or clash in more than " +
               std::to_string(NamespaceMerger::kMostRenames) +
               " of them, more than the merge takes.",
           kStyleStop);
      return false;
    }
    versions_.push_back(GpxVersionOf(opened_gpx_start_tag_));
    // Every line read is followed for what later passes may take from it.
    std::optional<StandingSpanFinder> finder;
    if (options_.relayout) {
      finder.emplace(known_sections_.at(index), standing_spans_, index);
    }
    StandingSpanFinder* const follow = finder ? &*finder : nullptr;
    enum class Kind { kNeither, kBounds, kPoints } kind = Kind::kNeither;
    while (input->ReadLine()) {
      if (follow != nullptr) {
        follow->Take(*input);
      }
      const std::string_view line = input->Line();
      // A line with both a bounds tag and a point tag counts by its bounds.
      if (Contains(line, kBoundsTag)) {
        kind = Kind::kBounds;
        break;
      }
      if (IsPointLine(line, options_.relayout)) {
        kind = Kind::kPoints;
        break;
      }
    }
    bool contributed = false;
    if (kind == Kind::kBounds) {
      // Once the scan has failed the bounds are of no use, and no more values are read.
      if (result) {
        const std::string_view line = input->Line();
        contributed = ReadAttributeValue(in.maxlat, line, "maxlat=\"") &&
                      ReadAttributeValue(in.maxlon, line, "maxlon=\"") &&
                      ReadAttributeValue(in.minlat, line, "minlat=\"") &&
                      ReadAttributeValue(in.minlon, line, "minlon=\"");
        result = contributed;
      }
    } else if (kind == Kind::kPoints) {
      if (!ScanPointBounds(*input, in.maxlat, in.maxlon, in.minlat, in.minlon, follow)) {
        return false;
      }
      contributed = true;
    }
    if (InputFailed(*input, path)) {
      result = false;
      contributed = false;
    }
    if (contributed) {
      if (nothing_yet) {
        maxlat = in.maxlat;
        maxlon = in.maxlon;
        minlat = in.minlat;
        minlon = in.minlon;
        nothing_yet = false;
      } else {
        maxlat = std::max(maxlat, in.maxlat);
        maxlon = std::max(maxlon, in.maxlon);
        minlat = std::min(minlat, in.minlat);
        minlon = std::min(minlon, in.minlon);
      }
    }
  }
  // No latitude is above 90: this marks that no input gave bounds.
  if (nothing_yet) {
    maxlat = 100.0;
  }
  return result;
}

bool MergeEngine::ScanPointBounds(LineSource& input, double& maxlat, double& maxlon, double& minlat,
                                  double& minlon, StandingSpanFinder* finder) {
  // The point values start at 0 in every input, so that a key with no number after it on the
  // input's first point line reads as 0.
  double lat = 0;
  double lon = 0;
  bool first_point = true;
  for (;;) {
    const std::string_view line = input.Line();
    if (IsPointLine(line, options_.relayout)) {
      std::size_t lat_at = 0;
      std::size_t lon_at = 0;
      FindLatLon(line, lat_at, lon_at);
      if (!ReadAttributeValueAt(lat, line, lat_at, "lat=\"") ||
          !ReadAttributeValueAt(lon, line, lon_at, "lon=\"")) {
        return false;
      }
      if (first_point) {
        maxlat = minlat = lat;
        maxlon = minlon = lon;
        first_point = false;
      } else {
        maxlat = std::max(maxlat, lat);
        maxlon = std::max(maxlon, lon);
        minlat = std::min(minlat, lat);
        minlon = std::min(minlon, lon);
      }
    }
    if (!input.ReadLine()) {
      return true;
    }
    if (finder != nullptr) {
      finder->Take(input);
    }
  }
}

bool MergeEngine::ReadAttributeValue(double& value, std::string_view line, std::string_view key) {
  return ReadAttributeValueAt(value, line, FindText(line, key), key);
}

bool MergeEngine::ReadAttributeValueAt(double& value, std::string_view line, std::size_t at,
                                       std::string_view key) {
  if (at == std::string_view::npos) {
    std::string message = CurrentInputName();
    message += ":\nA line in this file is missing the ";
    message += key;
    message += " field.";
    Tell(message, kStyleStop);
    return false;
  }
  ReadNumber(line.substr(at + key.size()), value);
  return true;
}

}  // namespace geoplait
