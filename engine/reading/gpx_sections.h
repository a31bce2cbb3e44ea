#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace geoplait {

// What the passes look for in an input: its sections, found by its structure, and a few texts
// inside lines.

// The parts of an input that the merge copies, in the order that GPX requires them inside the
// gpx element. The merged file holds every input's waypoints, then every input's routes, and
// so on.
enum class Section : std::uint8_t { kNone, kWaypoints, kRoutes, kTracks, kExtensions };

inline constexpr int kSectionCount = 4;

// What a child of an input's gpx element is, for the passes.
enum class RootChild : std::uint8_t {
  kNone,
  kWaypoint,
  kRoute,
  kTrack,
  kExtensions,  // the gpx element's own extensions: its children are what is copied
  kForeign,     // an element of another namespace, which GPX allows only among extensions
  kOther,       // metadata, and whatever else GPX does not know there
};

// One section: the child of the root that makes it up. A section begins at the first such child
// of an input's root and ends where a child of a later section begins, or with the root; an
// element that stands after a later section has begun goes with that section, so that nothing
// of an input whose elements are out of order is lost. Only the root's own children begin
// sections: an element of the same name deeper down is content.
struct SectionKind {
  Section section;
  RootChild child;
  std::string_view element;
};

inline constexpr SectionKind kSectionKinds[kSectionCount] = {
    {Section::kWaypoints, RootChild::kWaypoint, "wpt"},
    {Section::kRoutes, RootChild::kRoute, "rte"},
    {Section::kTracks, RootChild::kTrack, "trk"},
    {Section::kExtensions, RootChild::kExtensions, "extensions"},
};

// The kind of a child of the root by its name: prefixed names are of another namespace, since
// the reading drops the prefixes of the root's own. The default namespace that a child may
// declare is the reader's to look at.
constexpr RootChild RootChildNamed(std::string_view name) {
  for (const SectionKind& kind : kSectionKinds) {
    if (name == kind.element) {
      return kind.child;
    }
  }
  return name.find(':') != std::string_view::npos ? RootChild::kForeign : RootChild::kOther;
}

// The section that a child of the root begins, or kNone when it begins none and goes with the
// section in hand. Elements of other namespaces go with the extensions, where GPX 1.1 allows
// them and where GPX 1.0 puts them, after the tracks.
constexpr Section SectionOf(RootChild child) {
  switch (child) {
    case RootChild::kWaypoint:
      return Section::kWaypoints;
    case RootChild::kRoute:
      return Section::kRoutes;
    case RootChild::kTrack:
      return Section::kTracks;
    case RootChild::kExtensions:
    case RootChild::kForeign:
      return Section::kExtensions;
    case RootChild::kNone:
    case RootChild::kOther:
      break;
  }
  return Section::kNone;
}

// What the passes look for inside a line, where the structure does not tell: the tags whose
// values the bounds scan reads (a point's name follows its '<' and is the first on its line),
// and the name that marks a track that a receiver named after its log rather than its trip.
inline constexpr std::string_view kPointNames[] = {"trkpt ", "wpt ", "rtept "};
inline constexpr std::string_view kBoundsTag = "<bounds ";
inline constexpr std::string_view kActiveLogName = "<name>ACTIVE LOG";

// What a line of a re-laid-out input does at the root's level, given with the line: the child
// of the root whose start tag begins it (in the low bits; the end tag of the root's own
// extensions counts as its start tag, since the passes leave both out), whether it ends
// another child of the root, and whether it closes the root. Inside a track that is a child
// of the root, a line also says what it does among the track's children (TrackPart), and
// where the reader is asked to, among its segments' too, for the passes that join tracks or
// segments. Every other line carries 0.
inline constexpr std::uint8_t kMarkChildBits = 0x07;
inline constexpr std::uint8_t kMarkClosesChild = 0x08;
inline constexpr std::uint8_t kMarkClosesRoot = 0x10;
inline constexpr std::uint8_t kMarkTrackPartBits = 0xE0;
// The bits that the walk through an input's sections follows.
inline constexpr std::uint8_t kMarkSectionBits = kMarkChildBits | kMarkClosesRoot;

// What a line inside a track that is a child of the root begins or ends, where the track's
// children and their children are found by structure: a trkseg, or a trkpt, only as a child
// of those. The lines that follow a mark, up to the next, go with what it began.
enum class TrackPart : std::uint8_t {
  kNone,
  kOpensSegment,       // a segment's start tag: its points follow
  kWholeSegment,       // a segment that ends on the line it begins on, with no point
  kClosesSegment,      // a segment's end tag
  kOpensPoint,         // a point of a segment
  kOpensSegmentChild,  // another child of a segment: its extensions
  kOpensTrackChild,    // another child of the track: its name, link, extensions...
};

constexpr TrackPart TrackPartOf(std::uint8_t mark) {
  return static_cast<TrackPart>((mark & kMarkTrackPartBits) >> 5);
}

constexpr std::uint8_t TrackPartMark(TrackPart part) {
  return static_cast<std::uint8_t>(static_cast<unsigned>(part) << 5);
}

// The part of a line that both begins and ends one: a segment's start tag with its end tag.
constexpr TrackPart JoinedTrackPart(TrackPart first, TrackPart then) {
  return first == TrackPart::kOpensSegment && then == TrackPart::kClosesSegment
             ? TrackPart::kWholeSegment
             : then;
}

// The track part that a start tag named name begins at depth (the depth of its parent in
// the stack of open elements), inside a track that is a child of the root, and whether it
// opens a segment that stays open.
constexpr TrackPart TrackPartOpened(std::string_view name, std::size_t depth, bool empty) {
  if (depth == 2) {
    return name == "trkseg" ? (empty ? TrackPart::kWholeSegment : TrackPart::kOpensSegment)
                            : TrackPart::kOpensTrackChild;
  }
  return name == "trkpt" ? TrackPart::kOpensPoint : TrackPart::kOpensSegmentChild;
}

constexpr RootChild OpenedChild(std::uint8_t mark) {
  return static_cast<RootChild>(mark & kMarkChildBits);
}

constexpr std::uint8_t OpensChildMark(RootChild child) {
  return static_cast<std::uint8_t>(child);
}

}  // namespace geoplait
