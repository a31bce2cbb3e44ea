#include "tag_forms.h"

#include "byte_classes.h"
#include "tag_attributes.h"

#include <algorithm>

namespace geoplait {
namespace {

// The attributes of a start or empty-element tag, after its name. False for a tag that the
// lexer would not have let through.
bool ReadAttributes(std::string_view tag, std::size_t name_end, std::vector<TagAttribute>& out) {
  return ForEachAttribute(tag, name_end,
                          [&](const TagAttribute& attribute) { out.push_back(attribute); });
}

// Whether every attribute stands as name="value" after a blank, as the passes read keys.
bool IsKeyed(std::string_view tag, std::size_t name_end) {
  std::size_t i = name_end;
  if (i < tag.size() && tag[i] != ' ' && tag[i] != '>' && tag[i] != '/') {
    return false;
  }
  for (;;) {
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t')) {
      ++i;
    }
    if (i >= tag.size()) {
      return false;
    }
    if (tag[i] == '>' || tag[i] == '/') {
      return true;
    }
    while (i < tag.size() && !IsXmlSpace(tag[i]) && tag[i] != '=' && tag[i] != '>') {
      ++i;
    }
    if (i + 1 >= tag.size() || tag[i] != '=' || tag[i + 1] != '"') {
      return false;
    }
    const std::size_t close = tag.find('"', i + 2);
    if (close == std::string_view::npos) {
      return false;
    }
    i = close + 1;
  }
}

// The tag with its attributes as name="value", one blank apart.
std::string Keyed(std::string_view tag, std::string_view name, bool empty_element) {
  std::vector<TagAttribute> attributes;
  if (!ReadAttributes(tag, 1 + name.size(), attributes)) {
    return std::string(tag);
  }
  std::string keyed = "<";
  keyed += name;
  for (const TagAttribute& attribute : attributes) {
    keyed += ' ';
    keyed += attribute.name;
    keyed += "=\"";
    for (const char c : attribute.value) {
      if (c == '"') {
        keyed += "&quot;";
      } else {
        keyed += c;
      }
    }
    keyed += '"';
  }
  keyed += empty_element ? "/>" : ">";
  return keyed;
}

}  // namespace

std::string OnOneLine(std::string_view text) {
  std::string line(text);
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

std::string_view TagName(std::string_view tag) {
  return tag.substr(1, NameEnd(tag, 1, kEndsName) - 1);
}

TagForms::TagForms(PrefixRenames renames) : renames_(std::move(renames)) {
  SortRenames(renames_);
}

std::string_view TagForms::TagInGeneral(const MarkupToken& token, bool& modified) {
  std::string_view tag = token.text;
  modified = false;
  if (token.has_line_feed) {
    tag_ = OnOneLine(tag);
    tag = tag_;
    modified = true;
  }
  if (!renames_.empty() && RenamePrefixes(tag, renames_, renamed_)) {
    tag = renamed_;
  }
  if (token.kind == MarkupKind::kEndTag) {
    return tag;
  }
  // Named as the passes will read it, a dropped prefix gone.
  const std::string_view name = TagName(tag);
  if (IsPointOrBounds(name) && !IsKeyed(tag, 1 + name.size())) {
    keyed_ = Keyed(tag, name, token.kind == MarkupKind::kEmptyElementTag);
    tag = keyed_;
    modified = true;
  }
  return tag;
}

std::string_view TagForms::WithDeclarationsForChildren(std::string_view tag, std::size_t depth,
                                                       bool& modified) {
  if (declarations_for_children_.empty() || depth != children_depth_) {
    return tag;
  }
  // A track's start tag must be "<trk>" for the passes, so the namespaces it declares are
  // declared on each of its children instead, but where a child declares the prefix itself.
  const std::vector<NamespaceDeclaration> own = NamespaceDeclarations(tag);
  std::string added;
  for (const NamespaceDeclaration& declaration : declarations_for_children_) {
    const bool declared_here =
        std::any_of(own.begin(), own.end(),
                    [&](const NamespaceDeclaration& d) { return d.prefix == declaration.prefix; });
    if (!declared_here) {
      added += ' ';
      added += declaration.attribute;
    }
  }
  if (added.empty()) {
    return tag;
  }
  const std::size_t name_end = 1 + TagName(tag).size();
  children_tag_.assign(tag.substr(0, name_end));
  children_tag_ += added;
  children_tag_ += tag.substr(name_end);
  modified = true;
  return children_tag_;
}

bool TagForms::TakeRootNamespace(std::string_view name, std::string& tag) {
  const std::size_t colon = name.find(':');
  const std::string_view prefix = colon == std::string_view::npos ? "" : name.substr(0, colon);
  if (name.substr(prefix.empty() ? 0 : colon + 1) != "gpx") {
    return false;
  }
  const std::vector<NamespaceDeclaration> declarations = NamespaceDeclarations(tag);
  const auto declared = [&](std::string_view p) -> const NamespaceDeclaration* {
    for (const NamespaceDeclaration& declaration : declarations) {
      if (declaration.prefix == p) {
        return &declaration;
      }
    }
    return nullptr;
  };
  const NamespaceDeclaration* const default_namespace = declared("");
  const NamespaceDeclaration* const own = declared(prefix);
  if (!prefix.empty() &&
      (own == nullptr || (default_namespace != nullptr && default_namespace->name != own->name))) {
    // Unprefixed, the elements would move into another namespace.
    return false;
  }
  if (own == nullptr || own->name.empty()) {
    return true;
  }
  // Generic XML libraries write the GPX elements with a prefix of their own (<ns0:gpx>,
  // <ns0:trk>) where the passes know them unprefixed: every prefix of the root's namespace is
  // dropped from element names, which keeps them there once it is the default namespace.
  for (const NamespaceDeclaration& declaration : declarations) {
    if (declaration.prefix.empty() || declaration.name != own->name) {
      continue;
    }
    std::erase_if(renames_, [&](const PrefixRename& r) { return r.from == declaration.prefix; });
    renames_.push_back({declaration.prefix, ""});
  }
  SortRenames(renames_);
  if (!prefix.empty()) {
    std::string renamed;
    RenamePrefixes(tag, renames_, renamed);
    if (default_namespace == nullptr) {
      // xmlns:ns0="…" as xmlns="…": the value as written.
      const std::size_t value = own->attribute.find('=');
      renamed.insert(4, " xmlns" + own->attribute.substr(value));
    }
    tag = std::move(renamed);
  }
  return true;
}

}  // namespace geoplait
