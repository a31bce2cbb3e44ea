#pragma once

#include "gpx_sections.h"
#include "gpx_version.h"
#include "input_opener.h"
#include "input_pipeline.h"
#include "merge_counts.h"
#include "merge_host.h"
#include "namespace_merger.h"
#include "output_sink.h"
#include "point_times.h"
#include "section_walk.h"
#include "standing_spans.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace geoplait {

class SpanLineSource;
class TrackJoiner;

// The path of the input that a pass opened last, as messages show it (ShownName()), for the
// whole process. Messages about an input's content name the input from it.
const std::string& CurrentInputName();

// How the tracks of the inputs go into the merged file.
enum class TrackJoin {
  kKeep,        // each as it stands
  kOne,         // one track: the first's start and children, then every segment
  kOneSegment,  // one track of one segment: every point
};

// The order that the inputs are merged in.
enum class InputOrder {
  kGiven,
  kTime,  // by the instant of each input's first timed point; untimed inputs last, as given
};

// How a merge run reaches its files.
struct MergeOptions {
  OutputSink::Policy output_policy = OutputSink::Policy::kEachLine;
  // Null: inputs are opened as text files (FileInputOpener).
  InputOpener* input_opener = nullptr;
  // Every input is read re-laid out one element per line, in the first input's encoding, with
  // clashing namespace prefixes renamed, and its routes count as waypoints do. Off, every
  // input is read line by line as it stands, and only waypoints and track points count.
  bool relayout = true;
  // An output that is open already (the command's standard output): the run writes to a copy
  // of it, checks it rather than the output path against the inputs, and uses the path only
  // to name it in messages. -1: the run creates the file at the output path.
  int output_descriptor = -1;
  // The merged file is written to a hidden temporary file beside the output and renamed over
  // it once whole (TemporaryOutput), so that a merge that fails leaves an existing output as it
  // was; an output that cannot be replaced so is written in place. Off, the output is written
  // in place, and a merge that fails leaves what it wrote (the desktop program).
  bool replace_when_whole = false;
  // With re-layout only.
  TrackJoin tracks = TrackJoin::kKeep;
  // The name of the one track of a join, as text (escaped here); empty: the first track's.
  std::string track_name;
  InputOrder order = InputOrder::kGiven;
  // Sections that the bounds scan found standing in an input as they are copied
  // (StandingSpan) are read again as plain lines, without the check that found them. Off, every
  // pass reads every input through the whole pipeline (the tests compare the two).
  bool copy_standing_spans = true;
  // Shorter spans are read through the pipeline again: that costs little, and a span kept costs
  // memory. The fuzzers keep every span, to compare its copy with the reading it spares.
  std::uint64_t shortest_standing_span = StandingSpans::kShortestKept;
};

// One "Merge Files" run over the host's input file list, and its three passes: the bounds
// scan, the header and waypoints, the tracks. Everything it tells goes through the host.
class MergeEngine {
 public:
  explicit MergeEngine(MergeHost& host, MergeOptions options = {});
  MergeEngine(const MergeEngine&) = delete;
  MergeEngine& operator=(const MergeEngine&) = delete;

  // The whole run, from the list check to the success message. True when the merged file
  // was written completely.
  bool CmMergeFiles();

  // Pass 1: the overall bounds. maxlat is 100.0 when no input gave any, and the other three
  // are then not set. False when the inputs cannot be merged, after the messages that say why.
  bool ScanBounds(double& maxlat, double& maxlon, double& minlat, double& minlon);

  // The extent of the points from the input's current line, a point line, to its end; the
  // finder, where there is one, takes every line read.
  bool ScanPointBounds(LineSource& input, double& maxlat, double& maxlon, double& minlat,
                       double& minlon, StandingSpanFinder* finder = nullptr);

  // Reads the number after key in line into value. False, after the missing-field message,
  // when the line does not hold the key.
  bool ReadAttributeValue(double& value, std::string_view line, std::string_view key);
  // The same with the key found already at at, or npos.
  bool ReadAttributeValueAt(double& value, std::string_view line, std::size_t at,
                            std::string_view key);

  // Pass 2: the first input's two header lines, the metadata block when maxlat is not above
  // 90, and the waypoint section of every input.
  bool WriteHeaderAndWaypoints(OutputSink& out, double maxlat, double maxlon, double minlat,
                               double minlon);

  // Pass 3: the track section of every input, with "ACTIVE LOG" tracks renamed, and "</gpx>".
  // Without re-layout only: with it, WriteSection() writes the routes, tracks and extensions.
  bool WriteTracks(OutputSink& out);

  // With re-layout, the passes after the waypoints: the routes, the tracks (with "ACTIVE LOG"
  // tracks renamed) or the extensions of every input, found by the structure of the inputs.
  // The extensions of all inputs go into one extensions element.
  bool WriteSection(OutputSink& out, Section section);

  // The metadata time stamp, UTC, "YYYY-MM-DDThh:mm:ssZ". Valid until the next call.
  const char* FormatTimeStamp();

  // What the last run put into the merged file; with re-layout only.
  const MergeCounts& Counts() const { return counts_; }

 private:
  // The inputs in the order they are merged in: the host's list, or its order by time.
  int InputCount() const {
    return order_.empty() ? host_.EntryCount() : static_cast<int>(order_.size());
  }
  std::string InputPath(int position) const {
    return host_.EntryText(order_.empty() ? position
                                          : order_.at(static_cast<std::size_t>(position)));
  }
  // Opens the input at position in the merge order for a pass; null after the message when it
  // cannot be. Lines inside track segments are marked where asked.
  std::unique_ptr<LineSource> OpenInput(int index, const std::string& path,
                                        bool mark_segment_children = false);
  // Opens the span of an input that a pass copies as it stands; null after the message when
  // it cannot be.
  std::unique_ptr<SpanLineSource> OpenInputSpan(const std::string& path, const StandingSpan& span);
  // Opens an input for a pass as reading says; no lines after the message when it cannot be.
  OpenedInput OpenInputAs(const std::string& path, const ReadingOptions& reading);
  // Puts the inputs in the order of their times (options_.order); false, after the messages,
  // when an input cannot be read so far.
  bool OrderInputsByTime();
  // Warns of inputs in time order whose times overlap the next one's.
  void WarnOfOverlappingTimes();
  bool InputFailed(const LineSource& input, const std::string& path);
  bool IsOneOfTheInputs(const std::string& output_path);
  // The output for the sink to own, or -1 with errno set.
  int OpenOutput(const std::string& output_path) const;
  // Inline: it is called for every line written.
  bool Emit(OutputSink& out, std::string_view text, bool end_line = true) {
    out.Write(text, end_line);
    at_line_start_ = end_line;
    return !out.Failed();
  }
  void EndSection(OutputSink& out);
  // The first input's two header lines and the metadata block.
  bool WriteHead(LineSource& input, const std::string& path, OutputSink& out, double maxlat,
                 double maxlon, double minlat, double minlon);
  // The waypoint section of an input read line by line as it stands, found by its tags' texts.
  bool CopyWaypointLines(LineSource& input, OutputSink& out);
  // The span of the section of input index that the pass may copy as it stands, or null.
  const StandingSpan* StandingSpanOf(std::size_t index, Section section) const;
  // Writes whole lines of a standing span, with their line ends, as lines of the merged file,
  // renaming active logs in a track section (with renamed as scratch).
  bool EmitStandingLines(OutputSink& out, std::string_view lines, bool tracks,
                         std::string& renamed);
  // Copies a section of an input from its span; false after the message when it fails.
  bool CopyStandingSpan(const std::string& path, const StandingSpan& span, Section section,
                        OutputSink& out);
  // Copies the section of input index, found by structure, from its current line on.
  bool CopySection(LineSource& input, std::size_t index, Section section, OutputSink& out);
  bool CopySectionLines(LineSource& input, SectionWalk& walk, Section section, OutputSink& out);
  // The extensions: the children of the root's extensions, without its tags, and what goes
  // with them.
  bool CopyExtensionLines(LineSource& input, SectionWalk& walk, OutputSink& out);
  // The tracks of every input joined into one (options_.tracks), then the children of the
  // root that stand among the tracks of an input and cannot go inside one.
  bool WriteJoinedTracks(OutputSink& out);
  bool CopyJoinedTrackLines(LineSource& input, SectionWalk& walk, TrackJoiner& joiner,
                            OutputSink& out);
  bool CopyTrackSectionOthers(LineSource& input, SectionWalk& walk, OutputSink& out);
  // With re-layout, a warning for inputs of another GPX version than the first.
  void WarnOfOtherVersions();
  // The first input's version, which the merged file takes.
  GpxVersion MergedVersion() const {
    return versions_.empty() ? GpxVersion::kUnknown : versions_.front();
  }
  void Tell(std::string_view text, int style);
  void ReportWriteFailure();
  // CmMergeFiles() but for running out of memory.
  bool Run();
  void TellOutOfMemory();

  MergeHost& host_;
  MergeOptions options_;
  FileInputOpener file_opener_;
  // What the bounds scan learns from the inputs' starts for the writing passes: the namespaces
  // of their gpx start tags, and the merged file's encoding, the first input's.
  NamespaceMerger namespaces_;
  std::string merged_encoding_;
  // The GPX version of every input, from its gpx start tag, and the merged file's.
  std::vector<GpxVersion> versions_;
  // What the passes have learnt of the sections of every input, and which of them the bounds
  // scan found standing.
  std::vector<KnownSections> known_sections_;
  StandingSpans standing_spans_;
  // The numbers given to "ACTIVE LOG" tracks so far in the pass that writes the tracks.
  std::int64_t track_counter_ = 0;
  // Whether the merged file's extensions element has been opened.
  bool extensions_open_ = false;
  MergeCounts counts_;
  // The host's index of each input, in merge order.
  std::vector<int> order_;
  // With the inputs in time order: the times of each input's points, as the scan for the
  // order found the first and as the passes find them all, and the pass's in hand.
  std::vector<PointTimes> ordering_times_;
  std::vector<PointTimes> pass_times_;
  PointTimes* times_in_hand_ = nullptr;
  // The gpx start tag of the input that the bounds scan opened last.
  std::string opened_gpx_start_tag_;
  // The output while a run writes it, so that every message can first flush it.
  OutputSink* output_ = nullptr;
  std::string output_path_;
  bool write_failure_reported_ = false;
  // Whether the last piece written ended its line.
  bool at_line_start_ = true;
  // Every input as the passes open it, refused when it is not what the first open found.
  UnchangedInputOpener inputs_;
  // The file that the run turned to last: what memory ran out on.
  std::string file_in_hand_;
};

}  // namespace geoplait
