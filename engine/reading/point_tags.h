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

// The root's name, which no element inside it may have. Asked of every start tag.
inline bool IsGpxName(std::string_view name) {
  return name.size() == 3 && name[0] == 'g' && name[1] == 'p' && name[2] == 'x';
}

}  // namespace geoplait
