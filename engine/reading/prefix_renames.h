#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace geoplait {

// A namespace prefix of one input that the merged file writes under another name, because the
// merged gpx start tag binds the prefix to another namespace; or, renamed to nothing, a prefix
// of the GPX namespace that the input's elements lose, since the passes know them unprefixed.
struct PrefixRename {
  std::string from;
  std::string to;
  bool operator==(const PrefixRename&) const = default;
};
using PrefixRenames = std::vector<PrefixRename>;

// Puts renames in the order RenamePrefixes() looks them up in.
void SortRenames(PrefixRenames& renames);

// Writes tag (a start, end or empty-element tag) into out with every element and attribute
// name whose prefix is renamed (renames sorted by SortRenames()) written with the new prefix, and
// every declaration of such a prefix (xmlns:prefix) declaring the new one. A prefix renamed to
// nothing is dropped from element names only, with its colon; its declarations stay. Nothing else
// of the tag changes. False, and out untouched, when no name needs it.
bool RenamePrefixes(std::string_view tag, const PrefixRenames& renames, std::string& out);

}  // namespace geoplait
