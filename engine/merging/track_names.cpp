/*
 * Makes the line that renames a track named by the active log name: kept up to its "<name>", then
 * UnnamedTrk and a zero-padded number.
 */
#include "track_names.h"

#include <cstdio>

namespace geoplait {

std::string_view UnnamedTrackLine(std::string_view line, std::size_t at, std::int64_t& counter,
                                  std::string& scratch) {
  char digits[32];
  // The counter is raised first, so the first name ends in 000001.
  std::snprintf(digits, sizeof digits, "%06lld", static_cast<long long>(++counter));
  scratch.assign(line.substr(0, at + std::string_view("<name>").size()));
  scratch += "UnnamedTrk";
  scratch += digits;
  scratch += "</name>";
  return scratch;
}

}  // namespace geoplait
