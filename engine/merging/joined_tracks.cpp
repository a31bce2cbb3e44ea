#include "element_counter.h"
#include "encoding.h"
#include "merge_engine.h"
#include "track_names.h"
#include "utf8.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace geoplait {

// Where the lines of a track section stand while its tracks are joined, and whether those of
// the place in hand go into the one track.
class TrackJoiner {
 public:
  enum class Place {
    kBetween,       // between the children of the root
    kTrack,         // among a track's children
    kChild,         // in a child of a track other than a segment
    kSegment,       // in a segment
    kSegmentChild,  // in a child of a segment other than a point
    kOther,         // in a child of the root other than a track, which goes after the track
  };

  TrackJoiner(TrackJoin how, std::string name) : join(how), name_line(std::move(name)) {}

  TrackJoin join;
  std::string name_line;      // the one track's name, as a line; empty: the first track's own
  bool track_open = false;    // the one track's start tag is written
  bool segment_open = false;  // with kOneSegment, the one segment's start tag is written
  bool first_track = false;   // the track in hand is the first, whose children go in
  bool others = false;        // the input in hand has children of the root among its tracks
  Place place = Place::kBetween;
  bool keep_child = false;  // the child of a track in hand goes in
};

namespace {

constexpr std::string_view kTrackStart = "  <trk>";
constexpr std::string_view kTrackEnd = "  </trk>";
constexpr std::string_view kSegmentEnd = "    </trkseg>";

bool IsNameChild(std::string_view line) {
  const std::string_view content = line.substr(ContentStart(line));
  constexpr std::string_view kName = "<name";
  return content.starts_with(kName) &&
         (content.size() == kName.size() || content[kName.size()] == '>' ||
          content[kName.size()] == ' ' || content[kName.size()] == '\t' ||
          content[kName.size()] == '/');
}

// name, UTF-8, as the text of an element in a file in encoding: '&', '<' and '>' escaped, and
// every other character than ASCII a character reference where the file is not in UTF-8.
std::string ElementText(std::string_view name, std::string_view encoding) {
  const bool utf8 = SameEncoding(encoding, "UTF-8");
  std::string text;
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    // A well-formed sequence: the command line checks the name.
    const std::size_t length = std::max<std::size_t>(Utf8CharLength(name, i), 1);
    if (c == '&') {
      text += "&amp;";
    } else if (c == '<') {
      text += "&lt;";
    } else if (c == '>') {
      text += "&gt;";
    } else if (c < 0x80 || utf8) {
      text.append(name.substr(i, length));
    } else {
      char reference[16];
      std::snprintf(reference, sizeof reference, "&#x%X;",
                    static_cast<unsigned>(Utf8CodePoint(name, i, length)));
      text += reference;
    }
    i += length;
  }
  return text;
}

}  // namespace

bool MergeEngine::WriteJoinedTracks(OutputSink& out) {
  track_counter_ = 0;
  std::string name_line;
  if (!options_.track_name.empty()) {
    name_line = "    <name>" + ElementText(options_.track_name, merged_encoding_) + "</name>";
  }
  TrackJoiner joiner(options_.tracks, std::move(name_line));
  const int count = InputCount();
  std::vector<bool> others(static_cast<std::size_t>(count), false);
  for (int i = 0; i < count; ++i) {
    const auto index = static_cast<std::size_t>(i);
    if (known_sections_.at(index).Lacks(Section::kTracks)) {
      continue;
    }
    const std::string path = InputPath(i);
    std::unique_ptr<LineSource> input =
        OpenInput(i, path, options_.tracks == TrackJoin::kOneSegment);
    if (!input) {
      return false;
    }
    joiner.others = false;
    times_in_hand_ = pass_times_.empty() ? nullptr : &pass_times_.at(index);
    SectionWalk walk(known_sections_.at(index));
    const bool copied = CopyJoinedTrackLines(*input, walk, joiner, out);
    EndSection(out);
    if (!copied || InputFailed(*input, path) || out.Failed()) {
      return false;
    }
    others[index] = joiner.others;
  }
  if (joiner.segment_open && !Emit(out, kSegmentEnd)) {
    return false;
  }
  if (joiner.track_open && !Emit(out, kTrackEnd)) {
    return false;
  }
  counts_.tracks = joiner.track_open ? 1 : 0;
  // What cannot go inside the track follows it, from each input in turn.
  for (int i = 0; i < count; ++i) {
    const auto index = static_cast<std::size_t>(i);
    if (!others[index]) {
      continue;
    }
    const std::string path = InputPath(i);
    std::unique_ptr<LineSource> input = OpenInput(i, path);
    if (!input) {
      return false;
    }
    SectionWalk walk(known_sections_.at(index));
    const bool copied = CopyTrackSectionOthers(*input, walk, out);
    EndSection(out);
    if (!copied || InputFailed(*input, path) || out.Failed()) {
      return false;
    }
  }
  return true;
}

bool MergeEngine::CopyJoinedTrackLines(LineSource& input, SectionWalk& walk, TrackJoiner& joiner,
                                       OutputSink& out) {
  using Place = TrackJoiner::Place;
  const bool one_segment = joiner.join == TrackJoin::kOneSegment;
  std::string renamed;
  bool line_start = true;
  bool keep = false;       // the physical line in hand goes in
  bool name_next = false;  // the one track's name follows the line in hand
  Section current = walk.Current();
  while (input.ReadLine()) {
    const std::uint8_t mark = input.Mark();
    if (const std::uint8_t section_mark = mark & kMarkSectionBits; section_mark != 0) {
      if (!walk.Take(section_mark) || walk.Current() > Section::kTracks) {
        break;
      }
      current = walk.Current();
    }
    if (current != Section::kTracks) {
      line_start = input.EndsPhysicalLine();
      continue;
    }
    std::string_view line = input.Line();
    if (line_start) {
      if (times_in_hand_ != nullptr) {
        times_in_hand_->Line(line);
      }
      const RootChild child = OpenedChild(mark);
      const bool closes_child = (mark & kMarkClosesChild) != 0;
      const TrackPart part = TrackPartOf(mark);
      if (child == RootChild::kTrack) {
        joiner.first_track = !joiner.track_open;
        keep = joiner.first_track && !closes_child;
        if (joiner.first_track) {
          joiner.track_open = true;
          name_next = !joiner.name_line.empty();
          // A first track that ends on its line gives the one track no more than its start.
          if (closes_child) {
            joiner.first_track = false;
            if (!Emit(out, kTrackStart)) {
              return false;
            }
          }
        }
        joiner.place = closes_child ? Place::kBetween : Place::kTrack;
      } else if (child != RootChild::kNone) {
        joiner.others = true;
        joiner.place = closes_child ? Place::kBetween : Place::kOther;
        keep = false;
      } else if (closes_child) {
        // The end tag of a track, or of what goes after it.
        joiner.place = Place::kBetween;
        keep = false;
      } else {
        switch (part) {
          case TrackPart::kOpensSegment:
          case TrackPart::kWholeSegment: {
            const bool whole = part == TrackPart::kWholeSegment;
            joiner.place = whole ? Place::kTrack : Place::kSegment;
            if (!one_segment) {
              keep = true;
              ++counts_.segments;
            } else {
              keep = !whole && !joiner.segment_open;
              if (keep) {
                joiner.segment_open = true;
                counts_.segments = 1;
              }
            }
            break;
          }
          case TrackPart::kOpensTrackChild:
            joiner.place = Place::kChild;
            // The first track's own children, before its points where they join into one
            // segment; but its name where the one track is named.
            joiner.keep_child = joiner.first_track && !(one_segment && joiner.segment_open) &&
                                !(!joiner.name_line.empty() && IsNameChild(line));
            keep = joiner.keep_child;
            break;
          case TrackPart::kOpensPoint:
            joiner.place = Place::kSegment;
            keep = true;
            break;
          case TrackPart::kOpensSegmentChild:
            joiner.place = Place::kSegmentChild;
            keep = false;
            break;
          case TrackPart::kClosesSegment:
            joiner.place = Place::kTrack;
            keep = false;
            break;
          case TrackPart::kNone:
            // What stands between marked lines goes with the place in hand.
            keep = joiner.place == Place::kChild          ? joiner.keep_child
                   : joiner.place == Place::kOther        ? false
                   : joiner.place == Place::kSegmentChild ? false
                                                          : joiner.track_open;
            break;
        }
      }
      if (keep && joiner.place == Place::kSegment) {
        counts_.track_points += BeginsWithPointTag(line, ContentStart(line), "trkpt ") ? 1 : 0;
      }
    }
    line_start = input.EndsPhysicalLine();
    if (keep) {
      if (joiner.first_track && joiner.place == Place::kChild && joiner.name_line.empty()) {
        line = WithUnnamedTrackNameLaidOut(line, track_counter_, renamed);
      }
      if (!Emit(out, line, line_start)) {
        return false;
      }
    }
    if (line_start && name_next) {
      name_next = false;
      if (!Emit(out, joiner.name_line)) {
        return false;
      }
    }
  }
  return true;
}

bool MergeEngine::CopyTrackSectionOthers(LineSource& input, SectionWalk& walk, OutputSink& out) {
  ElementCounter counter(counts_);
  bool line_start = true;
  bool keep = false;
  bool ends_child = false;  // the line in hand ends the child of the root that it is in
  while (input.ReadLine()) {
    const std::uint8_t mark = input.Mark();
    if (const std::uint8_t section_mark = mark & kMarkSectionBits; section_mark != 0) {
      if (!walk.Take(section_mark) || walk.Current() > Section::kTracks) {
        break;
      }
    }
    const std::string_view line = input.Line();
    if (line_start) {
      const RootChild child = OpenedChild(mark);
      if (child != RootChild::kNone) {
        keep = walk.Current() == Section::kTracks && child != RootChild::kTrack;
        if (keep) {
          counter.Marked(mark);
        }
      }
      if (keep && counter.InPointParent()) {
        counter.LineStart(line, ContentStart(line));
      }
      ends_child = (mark & kMarkClosesChild) != 0;
    }
    line_start = input.EndsPhysicalLine();
    if (keep && !Emit(out, line, line_start)) {
      return false;
    }
    if (line_start && ends_child) {
      keep = false;
    }
  }
  return true;
}

}  // namespace geoplait
