#pragma once

#include "project_rc_version.h"

#include <string>
#include <string_view>

namespace geoplait {

// What --version prints, from the version data that the About box shows: the program's name
// with the product name and version, then the copyright line and the special-build note where
// the data holds them, each on a line of its own. Without a product name or version, the name
// alone.
std::string VersionText(std::string_view program, const TProjectRCVersion& version);

}  // namespace geoplait
