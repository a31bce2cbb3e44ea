#pragma once

#include <string_view>

namespace geoplait {

// The tags that the bounds scan reads values from, by keys such as lat=" and minlon=", so
// that their attributes must stand as name="value".
inline bool IsPointOrBounds(std::string_view name) {
  switch (name.size()) {
    case 3:
      return name == "wpt";
    case 5:
      return name == "trkpt" || name == "rtept";
    case 6:
      return name == "bounds";
    default:
      return false;
  }
}

// A track that is a child of the root gets the start tag "<trk>" (its declarations go to its
// children), so the line check leaves any other start tag of a track to the re-layout.
inline bool IsTrackName(std::string_view name) {
  // Asked of every tag that the re-layout takes: no call of memcmp.
  return name.size() == 3 && name[0] == 't' && name[1] == 'r' && name[2] == 'k';
}

// The root's name, which no element inside it may have. Asked of every start tag.
inline bool IsGpxName(std::string_view name) {
  return name.size() == 3 && name[0] == 'g' && name[1] == 'p' && name[2] == 'x';
}

}  // namespace geoplait
