#include "merge_engine.h"
#include "track_names.h"

#include <algorithm>
#include <string>

namespace geoplait {
namespace {

bool IsBlankLine(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

}  // namespace

bool MergeEngine::WriteSection(OutputSink& out, Section section) {
  // Runs on across all inputs; every merge starts again at 1.
  track_counter_ = 0;
  extensions_open_ = false;
  const int count = host_.EntryCount();
  known_sections_.resize(std::max(known_sections_.size(), static_cast<std::size_t>(count)));
  for (int i = 0; i < count; ++i) {
    const auto index = static_cast<std::size_t>(i);
    if (known_sections_.at(index).Lacks(section)) {
      continue;
    }
    const std::string path = host_.EntryText(i);
    std::unique_ptr<LineSource> input = OpenInput(i, path);
    if (!input) {
      return false;
    }
    if (!CopySection(*input, index, section, out) || InputFailed(*input, path) || out.Failed()) {
      return false;
    }
  }
  if (extensions_open_ && MergedVersion() != GpxVersion::k1_0) {
    return Emit(out, "  </extensions>");
  }
  return true;
}

bool MergeEngine::CopySection(LineSource& input, std::size_t index, Section section,
                              OutputSink& out) {
  SectionWalk walk(known_sections_.at(index));
  const bool tracks = section == Section::kTracks;
  const bool extensions = section == Section::kExtensions;
  bool line_start = true;
  bool left_out = true;      // the line in hand, all its pieces
  bool keeps_name = tracks;  // the section's first line keeps its name, whatever it holds
  std::string renamed;
  while (input.ReadLine()) {
    if (line_start) {
      if (!walk.Take(input.Mark()) || walk.Current() > section) {
        break;
      }
      left_out = walk.Current() < section || (extensions && walk.AtExtensionsTag());
    }
    line_start = input.EndsPhysicalLine();
    if (left_out) {
      continue;
    }
    std::string_view line = input.Line();
    if (tracks) {
      if (!keeps_name) {
        line = WithUnnamedTrackName(line, track_counter_, renamed);
      }
      keeps_name = false;
    } else if (extensions && !extensions_open_) {
      // One extensions element holds those of every input; GPX 1.0 has none, and puts their
      // children in the gpx element itself. Blank lines before the first child are layout.
      if (IsBlankLine(line) && line_start) {
        continue;
      }
      if (MergedVersion() != GpxVersion::k1_0 && !Emit(out, "  <extensions>")) {
        return false;
      }
      extensions_open_ = true;
    }
    if (!Emit(out, line, line_start)) {
      return false;
    }
  }
  EndSection(out);
  return true;
}

}  // namespace geoplait
