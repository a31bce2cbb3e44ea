#include "line_tests.h"
#include "merge_engine.h"
#include "number_reading.h"
#include "track_names.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

namespace geoplait {
namespace {

std::string BoundsLine(std::string_view indent, double maxlat, double maxlon, double minlat,
                       double minlon) {
  std::string line(indent);
  line += "<bounds maxlat=\"";
  line += FormatBoundsValue(maxlat);
  line += "\" maxlon=\"";
  line += FormatBoundsValue(maxlon);
  line += "\" minlat=\"";
  line += FormatBoundsValue(minlat);
  line += "\" minlon=\"";
  line += FormatBoundsValue(minlon);
  line += "\"/>";
  return line;
}

}  // namespace

bool MergeEngine::WriteHeaderAndWaypoints(OutputSink& out, double maxlat, double maxlon,
                                          double minlat, double minlon) {
  const int count = InputCount();
  // What the passes learn is kept from the bounds scan on; a pass run alone starts knowing none.
  known_sections_.resize(std::max(known_sections_.size(), static_cast<std::size_t>(count)));
  for (int i = 0; i < count; ++i) {
    const auto index = static_cast<std::size_t>(i);
    if (i > 0 && options_.relayout && known_sections_.at(index).Lacks(Section::kWaypoints)) {
      continue;
    }
    const std::string path = InputPath(i);
    // The first input's head comes before its waypoints, from the same reading.
    if (const StandingSpan* span = i > 0 ? StandingSpanOf(index, Section::kWaypoints) : nullptr) {
      if (!CopyStandingSpan(path, *span, Section::kWaypoints, out)) {
        return false;
      }
      continue;
    }
    std::unique_ptr<LineSource> input = OpenInput(i, path);
    if (!input) {
      return false;
    }
    if (i == 0 && !WriteHead(*input, path, out, maxlat, maxlon, minlat, minlon)) {
      return false;
    }
    times_in_hand_ = pass_times_.empty() ? nullptr : &pass_times_.at(index);
    const bool copied = options_.relayout ? CopySection(*input, index, Section::kWaypoints, out)
                                          : CopyWaypointLines(*input, out);
    if (!copied || InputFailed(*input, path) || out.Failed()) {
      return false;
    }
  }
  return true;
}

bool MergeEngine::WriteHead(LineSource& input, const std::string& path, OutputSink& out,
                            double maxlat, double maxlon, double minlat, double minlon) {
  // Exactly two lines, the XML declaration and the gpx start tag; the waypoint search starts
  // on the third.
  int copied = 0;
  std::string completed;  // the gpx start tag with the namespaces that later inputs need
  while (copied < 2 && input.ReadLine()) {
    // The tag is completed where it ends, in the last piece of a line longer than one.
    const std::string_view line =
        input.EndsPhysicalLine() ? namespaces_.Complete(input.Line(), completed) : input.Line();
    if (!Emit(out, line, input.EndsPhysicalLine())) {
      return false;
    }
    if (input.EndsPhysicalLine()) {
      ++copied;
    }
  }
  // A read error in the header must stop the pass before the metadata is written.
  if (InputFailed(input, path)) {
    return false;
  }
  if (maxlat > 90.0) {
    return true;
  }
  if (options_.relayout && MergedVersion() == GpxVersion::k1_0) {
    // GPX 1.0 has no metadata element: what it holds stands in the gpx element itself.
    return Emit(out, "") && Emit(out, "  <url>http://www.garmin.com</url>") &&
           Emit(out, "  <urlname>Garmin International</urlname>") &&
           Emit(out, std::string("  <time>") + FormatTimeStamp() + "</time>") &&
           Emit(out, BoundsLine("  ", maxlat, maxlon, minlat, minlon));
  }
  return Emit(out, "") && Emit(out, "  <metadata>") &&
         Emit(out, "    <link href=\"http://www.garmin.com\">") &&
         Emit(out, "      <text>Garmin International</text>") && Emit(out, "    </link>") &&
         Emit(out, std::string("    <time>") + FormatTimeStamp() + "</time>") &&
         Emit(out, BoundsLine("    ", maxlat, maxlon, minlat, minlon)) &&
         Emit(out, "  </metadata>");
}

bool MergeEngine::CopyWaypointLines(LineSource& input, OutputSink& out) {
  bool found = false;
  while (input.ReadLine()) {
    const std::string_view line = input.Line();
    if (Contains(line, "<wpt")) {
      found = true;
      break;
    }
    if (Contains(line, "<trk>")) {
      break;
    }
  }
  if (found) {
    if (!Emit(out, input.Line(), input.EndsPhysicalLine())) {
      return false;
    }
    while (input.ReadLine()) {
      const std::string_view line = input.Line();
      if (IsClosingGpxTag(line) || Contains(line, "<trk>")) {
        break;
      }
      if (!Emit(out, line, input.EndsPhysicalLine())) {
        return false;
      }
    }
    EndSection(out);
  }
  return true;
}

bool MergeEngine::WriteTracks(OutputSink& out) {
  // Runs on across all inputs; every merge starts again at 1.
  std::int64_t track_counter = 0;
  std::string renamed;
  const int count = InputCount();
  for (int i = 0; i < count; ++i) {
    const std::string path = InputPath(i);
    std::unique_ptr<LineSource> input = OpenInput(i, path);
    if (!input) {
      return false;
    }
    bool found = false;
    while (input->ReadLine()) {
      if (Contains(input->Line(), "<trk>")) {
        found = true;
        break;
      }
    }
    if (found) {
      // The section's first line keeps its name, whatever it holds.
      if (!Emit(out, input->Line(), input->EndsPhysicalLine())) {
        return false;
      }
      while (input->ReadLine()) {
        const std::string_view line = input->Line();
        if (IsClosingGpxTag(line)) {
          break;
        }
        if (!Emit(out, WithUnnamedTrackName(line, track_counter, renamed),
                  input->EndsPhysicalLine())) {
          return false;
        }
      }
      EndSection(out);
    }
    if (InputFailed(*input, path) || out.Failed()) {
      return false;
    }
  }
  return Emit(out, "</gpx>");
}

const char* MergeEngine::FormatTimeStamp() {
  // Four digits of year at least; a year past 9999 still fits.
  static char time_stamp[64];
  const std::time_t now = host_.Now();
  struct tm utc {};
  if (gmtime_r(&now, &utc) == nullptr) {
    const std::time_t epoch = 0;
    gmtime_r(&epoch, &utc);
  }
  std::snprintf(time_stamp, sizeof time_stamp, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return time_stamp;
}

}  // namespace geoplait
