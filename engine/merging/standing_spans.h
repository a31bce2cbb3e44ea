#pragma once

#include "element_counter.h"
#include "gpx_sections.h"
#include "line_source.h"
#include "merge_counts.h"
#include "section_walk.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace geoplait {

// A section of one input that stands in it as a pass would copy it: every line from the
// section's first to the line after its last laid out already and handed out byte for byte,
// with nothing made between them. A later pass reads those bytes again as lines
// (SpanLineSource), without the check and the marks that found them, and counts what the
// bounds scan counted there.
struct StandingSpan {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  MergeCounts counts;
};

// The sections of the inputs that the bounds scan found standing, of those copied line by line:
// waypoints, routes and tracks. Only long ones are kept, so that a merge of many small inputs
// keeps none.
class StandingSpans {
 public:
  // A shorter section costs little to read again.
  static constexpr std::uint64_t kShortestKept = 64 * 1024;

  // Forgets every span; from now on spans of at least shortest bytes are kept.
  void Clear(std::uint64_t shortest = kShortestKept) {
    entries_.clear();
    shortest_ = shortest;
  }
  // Inputs are told in the order of their indexes.
  void Set(std::size_t input, Section section, const StandingSpan& span) {
    if (section != Section::kExtensions && span.end - span.begin >= shortest_) {
      entries_.push_back({input, section, span});
    }
  }
  // Null where the section did not stand, was not read to its end, or is short.
  const StandingSpan* Of(std::size_t input, Section section) const {
    const auto at = std::lower_bound(
        entries_.begin(), entries_.end(), std::pair(input, section),
        [](const Entry& e, const auto& key) { return std::pair(e.input, e.section) < key; });
    return at != entries_.end() && at->input == input && at->section == section ? &at->span
                                                                                : nullptr;
  }

 private:
  struct Entry {
    std::size_t input;
    Section section;
    StandingSpan span;
  };
  std::vector<Entry> entries_;
  std::uint64_t shortest_ = kShortestKept;
};

// Follows the lines that the bounds scan reads, from an input's first, for the sections that
// stand in it (LineSource::Place()), and for what the passes learn of its sections as they
// read it (KnownSections). Sections are followed and counted as CopySectionLines() does.
class StandingSpanFinder {
 public:
  StandingSpanFinder(KnownSections& known, StandingSpans& spans, std::size_t input)
      : walk_(known), spans_(spans), input_(input) {}

  // The line that the scan has just read.
  [[gnu::always_inline]] void Take(const LineSource& input) {
    const std::uint8_t mark = input.Mark();
    if (const std::uint8_t section_mark = mark & kMarkSectionBits; section_mark != 0) [[unlikely]] {
      Turn(input, section_mark);
    }
    if (open_) {
      if (mark != 0) [[unlikely]] {
        counter_->Marked(mark);
      }
      if (line_start_ && counter_->InPointParent()) {
        const std::string_view line = input.Line();
        counter_->LineStart(line, ContentStart(line));
      }
    }
    line_start_ = input.EndsPhysicalLine();
  }

 private:
  // A line at the root's level: where it ends the section in hand, and begins another.
  void Turn(const LineSource& input, std::uint8_t section_mark);

  SectionWalk walk_;
  StandingSpans& spans_;
  std::size_t input_;
  bool line_start_ = true;
  // Whether the section in hand has stood so far, since its first line at open_place_.
  bool open_ = false;
  LineSource::PlaceInInput open_place_;
  MergeCounts counts_;
  std::optional<ElementCounter> counter_;
};

}  // namespace geoplait
