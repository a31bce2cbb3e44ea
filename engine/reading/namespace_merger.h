#pragma once

#include "prefix_renames.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace geoplait {

// One xmlns:prefix="name" attribute of a start tag.
struct NamespaceDeclaration {
  std::string prefix;
  std::string name;
  std::string attribute;  // as written, quotes included
};

// The namespace declarations among the attributes of a start tag; the default one (xmlns=)
// has an empty prefix.
std::vector<NamespaceDeclaration> NamespaceDeclarations(std::string_view start_tag);

// The prefixed namespace declarations among the attributes of a start tag.
std::vector<NamespaceDeclaration> PrefixDeclarations(std::string_view start_tag);

// The merged file takes the first input's gpx start tag, but the sections of the later inputs
// may use prefixes that only their own gpx start tag declares, or declares for another
// namespace than the first does. This collects the declarations of every input's gpx start
// tag, completes the first one with those it lacks, and renames in a later input each prefix
// that the merged tag binds to another namespace.
class NamespaceMerger {
 public:
  void Clear();

  // The most prefixes that the merged gpx start tag binds, and the most renames of all inputs
  // together: beyond them the merge is refused, whatever the inputs declare.
  static constexpr std::size_t kMostPrefixes = 4096;
  static constexpr std::size_t kMostRenames = 65536;

  // Notes one input's gpx start tag (empty when unknown), inputs in merge order. False when
  // it would take the merged tag or the renames past their limits.
  bool Add(std::string_view gpx_start_tag);

  // The prefixes that input (0 for the first) is to be read with under other names.
  const PrefixRenames& RenamesOf(std::size_t input) const;

  // line itself, or, when it holds the first input's gpx start tag (or is the last piece of
  // it) and later inputs declare prefixes that the tag lacks, the line with those declarations
  // added to the tag (in scratch).
  std::string_view Complete(std::string_view line, std::string& scratch) const;

 private:
  void Bind(const std::string& prefix, const std::string& name);

  bool have_first_ = false;
  std::string first_tag_;
  std::map<std::string, std::string, std::less<>> bound_;  // prefix to namespace
  // The prefixes bound to each namespace, in the order of their names.
  std::map<std::string, std::set<std::string>, std::less<>> prefixes_of_;
  std::map<std::string, int, std::less<>> next_number_;  // of a renamed prefix
  std::size_t renamed_ = 0;
  std::string missing_;  // the attributes to add, each after a blank
  std::vector<PrefixRenames> renames_;
};

}  // namespace geoplait
