#include "namespace_merger.h"

#include "byte_classes.h"
#include "tag_attributes.h"

#include <algorithm>
#include <unordered_set>

namespace geoplait {
namespace {

constexpr std::string_view kPrefixDeclaration = "xmlns:";
constexpr std::string_view kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";

// ForEachAttribute() over the attributes of a whole start tag.
template <typename Visit>
void ForEachAttributeOf(std::string_view tag, Visit visit) {
  const std::size_t name_end = NameEnd(tag, 1, kEndsName);
  if (name_end < tag.size()) {
    ForEachAttribute(tag, name_end, visit);
  }
}

// Whether an attribute of tag is named with the xsi prefix.
bool UsesXsi(std::string_view tag) {
  bool uses = false;
  ForEachAttributeOf(tag, [&](const TagAttribute& attribute) {
    uses = uses || attribute.name.starts_with("xsi:");
  });
  return uses;
}

}  // namespace

std::vector<NamespaceDeclaration> NamespaceDeclarations(std::string_view tag) {
  std::vector<NamespaceDeclaration> found;
  ForEachAttributeOf(tag, [&](const TagAttribute& attribute) {
    const bool prefixed = attribute.name.starts_with(kPrefixDeclaration) &&
                          attribute.name.size() > kPrefixDeclaration.size();
    if (prefixed || attribute.name == "xmlns") {
      found.push_back({std::string(prefixed ? attribute.name.substr(kPrefixDeclaration.size())
                                            : std::string_view()),
                       std::string(attribute.value), std::string(attribute.written)});
    }
  });
  return found;
}

std::vector<NamespaceDeclaration> PrefixDeclarations(std::string_view tag) {
  std::vector<NamespaceDeclaration> found = NamespaceDeclarations(tag);
  std::erase_if(found, [](const NamespaceDeclaration& d) { return d.prefix.empty(); });
  return found;
}

void NamespaceMerger::Clear() {
  have_first_ = false;
  first_tag_.clear();
  bound_.clear();
  prefixes_of_.clear();
  next_number_.clear();
  missing_.clear();
  renames_.clear();
  renamed_ = 0;
}

bool NamespaceMerger::Add(std::string_view gpx_start_tag) {
  const bool first = !have_first_;
  if (first) {
    have_first_ = true;
    first_tag_ = gpx_start_tag;
  }
  std::vector<NamespaceDeclaration> declarations = PrefixDeclarations(gpx_start_tag);
  PrefixRenames& renames = renames_.emplace_back();
  std::unordered_set<std::string_view> declared_here;
  for (const NamespaceDeclaration& declaration : declarations) {
    declared_here.insert(declaration.prefix);
  }
  if (first && !declared_here.contains("xsi") && UsesXsi(gpx_start_tag)) {
    // Many writers put xsi:schemaLocation on the root without declaring xsi, which XML readers
    // refuse; the prefix has only ever meant one namespace, so the merged tag declares it.
    Bind("xsi", std::string(kSchemaInstance));
    missing_ += " xmlns:xsi=\"" + std::string(kSchemaInstance) + "\"";
  }
  for (const NamespaceDeclaration& declaration : declarations) {
    const auto known = bound_.find(declaration.prefix);
    if (known != bound_.end() && known->second == declaration.name) {
      continue;
    }
    if (bound_.size() >= kMostPrefixes || renamed_ >= kMostRenames) {
      return false;
    }
    if (known == bound_.end()) {
      Bind(declaration.prefix, declaration.name);
      if (!first && !first_tag_.empty()) {
        missing_ += ' ';
        missing_ += declaration.attribute;
      }
      continue;
    }
    // The prefix means another namespace in the merged tag: this input's is renamed, to a
    // prefix already bound to its namespace where there is one, else to a new one.
    std::string to;
    const auto same_namespace = prefixes_of_.find(declaration.name);
    if (same_namespace != prefixes_of_.end()) {
      for (const std::string& prefix : same_namespace->second) {
        if (!declared_here.contains(prefix)) {
          to = prefix;
          break;
        }
      }
    }
    if (to.empty()) {
      // Numbered on from the last number this prefix was given, so that many renames of one
      // prefix take no longer each than the first.
      int& n = next_number_[declaration.prefix];
      n = std::max(n, 2);
      for (; to.empty(); ++n) {
        std::string candidate = declaration.prefix + std::to_string(n);
        if (!bound_.contains(candidate) && !declared_here.contains(candidate)) {
          to = std::move(candidate);
        }
      }
      Bind(to, declaration.name);
      if (!first_tag_.empty()) {
        std::string value;
        for (const char c : declaration.name) {
          value += c == '"' ? std::string("&quot;") : std::string(1, c);
        }
        missing_ += " xmlns:" + to + "=\"" + value + "\"";
      }
    }
    renames.push_back({declaration.prefix, to});
    ++renamed_;
  }
  return true;
}

void NamespaceMerger::Bind(const std::string& prefix, const std::string& name) {
  bound_.emplace(prefix, name);
  prefixes_of_[name].insert(prefix);
}

const PrefixRenames& NamespaceMerger::RenamesOf(std::size_t input) const {
  static const PrefixRenames kNone;
  return input < renames_.size() ? renames_[input] : kNone;
}

std::string_view NamespaceMerger::Complete(std::string_view line, std::string& scratch) const {
  if (missing_.empty()) {
    return line;
  }
  // Before the tag's closing '>'.
  std::size_t insert_at = 0;
  if (const std::size_t at = line.find(first_tag_); at != std::string_view::npos) {
    insert_at = at + first_tag_.size() - 1;
  } else if (!line.empty() && line.size() < first_tag_.size() &&
             std::string_view(first_tag_).ends_with(line)) {
    // The last piece of a tag longer than a piece.
    insert_at = line.size() - 1;
  } else {
    return line;
  }
  scratch.assign(line.substr(0, insert_at));
  scratch += missing_;
  scratch += line.substr(insert_at);
  return scratch;
}

}  // namespace geoplait
