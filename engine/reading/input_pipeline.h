#pragma once

#include "input_opener.h"
#include "line_source.h"
#include "prefix_renames.h"

#include <memory>
#include <string>

namespace geoplait {

// How the passes read an input.
struct ReadingOptions {
  // Off: every input is read line by line as it stands, as text (TextLineReader).
  bool relayout = true;
  // The merged file's encoding; empty for the first input, whose own becomes it.
  std::string merged_encoding;
  // Whether this is the first input, whose head the merged file takes.
  bool first = false;
  PrefixRenames renames;
  // Whether the lines inside a track's segments are marked too (TrackPart), for a pass that
  // takes segments apart; the others need only the marks of the lines around them.
  bool mark_segment_children = false;
};

// An input opened for a pass, and what its start told.
struct OpenedInput {
  std::unique_ptr<LineSource> lines;
  std::string gpx_start_tag;    // on one line; empty without re-layout
  std::string merged_encoding;  // empty without re-layout
};

// Opens an input through every stage of reading: its bytes (the opener), decoding into the
// merged file's encoding (InputDecoder), re-layout into one element per line
// (RelaidLineSource), and the lines the passes take (LineSource). Null, with error set, when
// the input cannot be opened.
OpenedInput OpenInputLines(InputOpener& opener, const std::string& path,
                           const ReadingOptions& options, int& error);

}  // namespace geoplait
