#include "byte_search.h"
#include "element_counter.h"
#include "line_tests.h"
#include "merge_engine.h"
#include "span_line_source.h"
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
  const int count = InputCount();
  known_sections_.resize(std::max(known_sections_.size(), static_cast<std::size_t>(count)));
  for (int i = 0; i < count; ++i) {
    const auto index = static_cast<std::size_t>(i);
    if (known_sections_.at(index).Lacks(section)) {
      continue;
    }
    const std::string path = InputPath(i);
    if (const StandingSpan* span = StandingSpanOf(index, section)) {
      if (!CopyStandingSpan(path, *span, section, out)) {
        return false;
      }
      continue;
    }
    std::unique_ptr<LineSource> input = OpenInput(i, path);
    if (!input) {
      return false;
    }
    times_in_hand_ = pass_times_.empty() ? nullptr : &pass_times_.at(index);
    if (!CopySection(*input, index, section, out) || InputFailed(*input, path) || out.Failed()) {
      return false;
    }
  }
  if (extensions_open_ && MergedVersion() != GpxVersion::k1_0) {
    return Emit(out, "  </extensions>");
  }
  return true;
}

const StandingSpan* MergeEngine::StandingSpanOf(std::size_t index, Section section) const {
  // The scan read each input as the passes do, but for the renames of its prefixes, which it
  // learnt only from the input's start; the times of points are read line by line.
  if (!options_.copy_standing_spans || !pass_times_.empty() ||
      !namespaces_.RenamesOf(index).empty()) {
    return nullptr;
  }
  return standing_spans_.Of(index, section);
}

bool MergeEngine::CopyStandingSpan(const std::string& path, const StandingSpan& span,
                                   Section section, OutputSink& out) {
  std::unique_ptr<SpanLineSource> input = OpenInputSpan(path, span);
  if (!input) {
    return false;
  }
  const bool tracks = section == Section::kTracks;
  std::string renamed;
  for (;;) {
    // Most lines are taken a block at a time; a line that goes on in the next block alone.
    if (const std::string_view lines = input->TakeWholeLines(); !lines.empty()) {
      if (!EmitStandingLines(out, lines, tracks, renamed)) {
        return false;
      }
      continue;
    }
    if (!input->ReadLine()) {
      break;
    }
    std::string_view line = input->Line();
    if (tracks) {
      line = WithUnnamedTrackNameLaidOut(line, track_counter_, renamed);
    }
    if (!Emit(out, line)) {
      return false;
    }
  }
  EndSection(out);
  if (InputFailed(*input, path) || out.Failed()) {
    return false;
  }
  counts_ += span.counts;
  return true;
}

bool MergeEngine::EmitStandingLines(OutputSink& out, std::string_view lines, bool tracks,
                                    std::string& renamed) {
  // The first of lines, without its line end, taken from them.
  const auto take_line = [&lines] {
    const std::size_t end = lines.find('\n');
    std::string_view line = lines.substr(0, end);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    lines.remove_prefix(end + 1);
    return line;
  };
  while (!lines.empty()) {
    // Up to the line that may name an active log, which is renamed where it does.
    std::size_t plain = lines.size();
    if (const std::size_t name = tracks ? FindText(lines, kActiveLogName) : std::string_view::npos;
        name != std::string_view::npos) {
      plain = lines.substr(0, name).rfind('\n') + 1;  // npos + 1: the first line
    }
    const std::string_view run = lines.substr(0, plain);
    if (EveryLineFeedFollowsACarriageReturn(run)) {
      // The merged file's line ends already.
      if (!run.empty() && !Emit(out, run, false)) {
        return false;
      }
      lines.remove_prefix(plain);
    } else {
      const std::size_t after_run = lines.size() - plain;
      while (lines.size() > after_run) {
        if (!Emit(out, take_line())) {
          return false;
        }
      }
    }
    if (!lines.empty() &&
        !Emit(out, WithUnnamedTrackNameLaidOut(take_line(), track_counter_, renamed))) {
      return false;
    }
  }
  at_line_start_ = true;
  return true;
}

bool MergeEngine::CopySection(LineSource& input, std::size_t index, Section section,
                              OutputSink& out) {
  SectionWalk walk(known_sections_.at(index));
  const bool copied = section == Section::kExtensions ? CopyExtensionLines(input, walk, out)
                                                      : CopySectionLines(input, walk, section, out);
  EndSection(out);
  return copied;
}

bool MergeEngine::CopySectionLines(LineSource& input, SectionWalk& walk, Section section,
                                   OutputSink& out) {
  // Every line of a track section is renamed where it names an active log: its first, the
  // track's start tag, never does. A re-laid-out line holds a name's start tag only first.
  const bool tracks = section == Section::kTracks;
  std::string renamed;
  ElementCounter counter(counts_);
  bool line_start = true;
  Section current = walk.Current();  // kept at hand: it changes only at a mark
  while (input.ReadLine()) {
    const std::uint8_t mark = input.Mark();
    // Only a line at the root's level carries a mark for the sections, on its first piece.
    if (const std::uint8_t section_mark = mark & kMarkSectionBits; section_mark != 0) [[unlikely]] {
      if (!walk.Take(section_mark) || walk.Current() > section) {
        break;
      }
      current = walk.Current();
    }
    if (current != section) {
      line_start = input.EndsPhysicalLine();
      continue;
    }
    if (mark != 0) [[unlikely]] {
      counter.Marked(mark);
    }
    std::string_view line = input.Line();
    if (tracks || counter.InPointParent() || times_in_hand_ != nullptr) {
      const std::size_t at = ContentStart(line);
      if (line_start) {
        counter.LineStart(line, at);
        if (times_in_hand_ != nullptr) [[unlikely]] {
          times_in_hand_->Line(line, at);
        }
      }
      if (tracks) {
        line = WithUnnamedTrackNameAt(line, at, track_counter_, renamed);
      }
    }
    line_start = input.EndsPhysicalLine();
    if (!Emit(out, line, line_start)) {
      return false;
    }
  }
  return true;
}

bool MergeEngine::CopyExtensionLines(LineSource& input, SectionWalk& walk, OutputSink& out) {
  ElementCounter counter(counts_);
  bool line_start = true;
  bool tag_line = false;  // the line in hand, all its pieces, is a tag of the root's extensions
  while (input.ReadLine()) {
    const bool starts_line = line_start;
    if (line_start) {
      if (!walk.Take(input.Mark() & kMarkSectionBits)) {
        break;
      }
      tag_line = walk.AtExtensionsTag();
    }
    line_start = input.EndsPhysicalLine();
    if (tag_line || walk.Current() != Section::kExtensions) {
      continue;
    }
    const std::string_view line = input.Line();
    // Routes and tracks may stand here after the root's extensions, out of order.
    if (starts_line) {
      counter.Marked(input.Mark());
      if (counter.InPointParent()) {
        counter.LineStart(line, ContentStart(line));
      }
    }
    if (!extensions_open_) {
      // One extensions element holds those of every input; GPX 1.0 has none, and puts their
      // children in the gpx element itself. Blank lines before the first child are layout.
      if (line_start && IsBlankLine(line)) {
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
  return true;
}

}  // namespace geoplait
