/*
 * Finds an input's GPX version from its gpx start tag: the first default namespace declared on it
 * decides, and only a tag without one falls back to its version attribute. VersionNumber() turns a
 * known version back into its text.
 */
#include "gpx_version.h"

#include "namespace_merger.h"
#include "tag_attributes.h"

namespace geoplait {

GpxVersion GpxVersionOf(std::string_view gpx_start_tag) {
  for (const NamespaceDeclaration& declaration : NamespaceDeclarations(gpx_start_tag)) {
    if (!declaration.prefix.empty()) {
      continue;
    }
    if (declaration.name == "http://www.topografix.com/GPX/1/0") {
      return GpxVersion::k1_0;
    }
    if (declaration.name == "http://www.topografix.com/GPX/1/1") {
      return GpxVersion::k1_1;
    }
    // A default namespace other than the two known ones gives kUnknown at once, even when a
    // version attribute follows.
    return GpxVersion::kUnknown;
  }
  GpxVersion version = GpxVersion::kUnknown;
  // Attributes are read from the first blank, '/' or '>' after the tag's '<'.
  const std::size_t name_end = gpx_start_tag.find_first_of(" \t\n\r/>", 1);
  if (name_end != std::string_view::npos) {
    ForEachAttribute(gpx_start_tag, name_end, [&](const TagAttribute& attribute) {
      // Each version attribute overwrites the last, so the last one seen decides; "1.2" gives
      // kUnknown.
      if (attribute.name == "version") {
        version = attribute.value == "1.0"   ? GpxVersion::k1_0
                  : attribute.value == "1.1" ? GpxVersion::k1_1
                                             : GpxVersion::kUnknown;
      }
    });
  }
  return version;
}

std::string_view VersionNumber(GpxVersion version) {
  switch (version) {
    case GpxVersion::k1_0:
      return "1.0";
    case GpxVersion::k1_1:
      return "1.1";
    case GpxVersion::kUnknown:
      break;
  }
  return {};
}

}  // namespace geoplait
