#include "namespace_merger.h"

#include "tag_attributes.h"

namespace geoplait {
namespace {

constexpr std::string_view kPrefixDeclaration = "xmlns:";
constexpr std::string_view kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";

// ForEachAttribute() over the attributes of a whole start tag.
template <typename Visit>
void ForEachAttributeOf(std::string_view tag, Visit visit) {
  const std::size_t name_end = tag.find_first_of(" \t\n\r/>", 1);
  if (name_end != std::string_view::npos) {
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
  missing_.clear();
  renames_.clear();
}

void NamespaceMerger::Add(std::string_view gpx_start_tag) {
  const bool first = !have_first_;
  if (first) {
    have_first_ = true;
    first_tag_ = gpx_start_tag;
  }
  std::vector<NamespaceDeclaration> declarations = PrefixDeclarations(gpx_start_tag);
  PrefixRenames& renames = renames_.emplace_back();
  const auto declared_here = [&](std::string_view prefix) {
    for (const NamespaceDeclaration& declaration : declarations) {
      if (declaration.prefix == prefix) {
        return true;
      }
    }
    return false;
  };
  if (first && !declared_here("xsi") && UsesXsi(gpx_start_tag)) {
    // Many writers put xsi:schemaLocation on the root without declaring xsi, which XML readers
    // refuse; the prefix has only ever meant one namespace, so the merged tag declares it.
    bound_.emplace("xsi", kSchemaInstance);
    missing_ += " xmlns:xsi=\"" + std::string(kSchemaInstance) + "\"";
  }
  for (const NamespaceDeclaration& declaration : declarations) {
    const auto known = bound_.find(declaration.prefix);
    if (known != bound_.end() && known->second == declaration.name) {
      continue;
    }
    if (known == bound_.end()) {
      bound_.emplace(declaration.prefix, declaration.name);
      if (!first && !first_tag_.empty()) {
        missing_ += ' ';
        missing_ += declaration.attribute;
      }
      continue;
    }
    // The prefix means another namespace in the merged tag: this input's is renamed, to a
    // prefix already bound to its namespace where there is one, else to a new one.
    std::string to;
    for (const auto& [prefix, name] : bound_) {
      if (name == declaration.name && !declared_here(prefix)) {
        to = prefix;
        break;
      }
    }
    if (to.empty()) {
      for (int n = 2; to.empty(); ++n) {
        std::string candidate = declaration.prefix + std::to_string(n);
        if (!bound_.contains(candidate) && !declared_here(candidate)) {
          to = std::move(candidate);
        }
      }
      bound_.emplace(to, declaration.name);
      if (!first_tag_.empty()) {
        std::string value;
        for (const char c : declaration.name) {
          value += c == '"' ? std::string("&quot;") : std::string(1, c);
        }
        missing_ += " xmlns:" + to + "=\"" + value + "\"";
      }
    }
    renames.push_back({declaration.prefix, to});
  }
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
