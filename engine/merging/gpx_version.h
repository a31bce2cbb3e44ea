#pragma once

#include <string_view>

namespace geoplait {

// The versions of GPX, which differ in the elements they know and where: the merged file is of
// its first input's version.
enum class GpxVersion { kUnknown, k1_0, k1_1 };

// An input's version from its gpx start tag: by the namespace of the root, or without one by
// its version attribute.
GpxVersion GpxVersionOf(std::string_view gpx_start_tag);

// "1.0" or "1.1"; empty for kUnknown.
std::string_view VersionNumber(GpxVersion version);

}  // namespace geoplait
