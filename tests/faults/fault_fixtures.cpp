/*
 * Builds GPX input texts for fault tests as lines joined with a chosen line end. Every variant
 * shares one body of two waypoints and one track whose names carry the tag, so a merged output
 * shows which input each part came from; the variants differ in their head lines and, for the
 * filler variant, in extra waypoints before the body's.
 */
#include "fault_fixtures.h"

#include <vector>

namespace geoplait::testing {
namespace {

// line_end follows every line, the last too, so the text ends with one.
std::string Join(const std::vector<std::string>& lines, const std::string& line_end) {
  std::string text;
  for (const std::string& line : lines) {
    text += line + line_end;
  }
  return text;
}

// Starts after the head and ends with the closing gpx tag.
std::vector<std::string> Body(const std::string& tag) {
  return {
      "  <wpt lat=\"46.5\" lon=\"7.5\">",
      "    <name>" + tag + "-1</name>",
      "  </wpt>",
      "  <wpt lat=\"46.6\" lon=\"7.6\">",
      "    <name>" + tag + "-2</name>",
      "  </wpt>",
      "  <trk>",
      "    <name>ACTIVE LOG " + tag + "</name>",
      "    <trkseg>",
      "      <trkpt lat=\"46.55\" lon=\"7.55\">",
      "        <ele>512.5</ele>",
      "      </trkpt>",
      "    </trkseg>",
      "  </trk>",
      "</gpx>",
  };
}

}  // namespace

std::string GarminInput(const std::string& tag, const std::string& line_end) {
  std::vector<std::string> lines = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>",
      "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" creator=\"MapSource 6.16.3\" "
      "version=\"1.1\">",
      "",
      "  <metadata>",
      "    <bounds maxlat=\"46.6\" maxlon=\"7.6\" minlat=\"46.5\" minlon=\"7.5\"/>",
      "  </metadata>",
  };
  // Body's vector is a temporary, so its lines are moved out.
  for (std::string& line : Body(tag)) {
    lines.push_back(std::move(line));
  }
  return Join(lines, line_end);
}

std::string GarminInputWithoutBounds(const std::string& tag, const std::string& line_end) {
  std::vector<std::string> lines = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>",
      "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" creator=\"eTrex\" version=\"1.1\">",
  };
  for (std::string& line : Body(tag)) {
    lines.push_back(std::move(line));
  }
  return Join(lines, line_end);
}

std::string GarminInputWithFiller(const std::string& tag, std::size_t filler_bytes) {
  std::string text = GarminInput(tag);
  std::string waypoints;
  // The loop stops at the first size not below filler_bytes, so it may go over by up to one line.
  while (waypoints.size() < filler_bytes) {
    waypoints += "  <wpt lat=\"46.5\" lon=\"7.5\"><name>filler</name></wpt>\r\n";
  }
  // Inserted before the first indented waypoint, after the metadata block.
  return text.insert(text.find("  <wpt"), waypoints);
}

}  // namespace geoplait::testing
