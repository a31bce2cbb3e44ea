#pragma once

#include <cstddef>
#include <string_view>

namespace geoplait {

// One attribute of a tag, as it is written.
struct TagAttribute {
  std::string_view name;
  std::string_view value;    // between the quotes
  std::string_view written;  // from the name to the closing quote
};

// Calls visit(TagAttribute) for each attribute of a start or empty-element tag, from where its
// name ends on. True when they stand as XML has them: each after blanks, as name="value" or
// name='value', blanks allowed around '=', up to the tag's '>' or "/>". Where they do not,
// false, once the attributes before the fault have been visited.
template <typename Visit>
bool ForEachAttribute(std::string_view tag, std::size_t from, Visit&& visit) {
  const auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  std::size_t i = from;
  for (;;) {
    const std::size_t blanks_from = i;
    while (i < tag.size() && is_blank(tag[i])) {
      ++i;
    }
    if (i >= tag.size()) {
      return false;
    }
    if (tag[i] == '>' || (tag[i] == '/' && i + 2 == tag.size())) {
      return true;
    }
    if (i == blanks_from) {
      return false;  // an attribute straight after the name or a value
    }
    const std::size_t name_from = i;
    while (i < tag.size() && !is_blank(tag[i]) && tag[i] != '=' && tag[i] != '>' && tag[i] != '/' &&
           tag[i] != '"' && tag[i] != '\'') {
      ++i;
    }
    if (i == name_from) {
      return false;
    }
    const std::string_view name = tag.substr(name_from, i - name_from);
    while (i < tag.size() && is_blank(tag[i])) {
      ++i;
    }
    if (i >= tag.size() || tag[i] != '=') {
      return false;
    }
    ++i;
    while (i < tag.size() && is_blank(tag[i])) {
      ++i;
    }
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) {
      return false;
    }
    const std::size_t close = tag.find(tag[i], i + 1);
    if (close == std::string_view::npos) {
      return false;
    }
    visit(TagAttribute{name, tag.substr(i + 1, close - i - 1),
                       tag.substr(name_from, close + 1 - name_from)});
    i = close + 1;
  }
}

}  // namespace geoplait
