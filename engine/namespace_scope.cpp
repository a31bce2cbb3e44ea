/*
 * Checks one start tag against the XML namespace rules, using the prefixes of the elements open
 * around it. The tag's own declarations go on the stack at its depth first. Then the element's and
 * the attributes' prefixes must be bound, and no two attributes may expand to one namespace and
 * local name. An empty string means the tag passes; otherwise the result is a sentence naming the
 * first fault, and limit marks a tag that failed only on the stack's declaration budget.
 */
#include "namespace_scope.h"

#include "tag_attributes.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace geoplait {
namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";
constexpr std::string_view kDeclaration = "xmlns:";

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The prefix of a qualified name, empty for one without; false for a name that is not one
// (an empty prefix or local part, or two colons).
bool PrefixOf(std::string_view name, std::string_view& prefix) {
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos) {
    prefix = {};
    return true;
  }
  prefix = name.substr(0, colon);
  // "a:b" gives the prefix "a" and true; ":b", "a:" and "a:b:c" give false.
  return colon > 0 && colon + 1 < name.size() &&
         name.find(':', colon + 1) == std::string_view::npos;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

}  // namespace

std::string TakeTagNamespaces(std::string_view tag, std::size_t depth, ElementStack& stack,
                              bool root, bool& limit) {
  limit = false;
  // The element name runs from after the '<' to the first blank, '/' or '>': "<trkpt lat=..."
  // gives "trkpt".
  std::size_t name_end = 1;
  while (name_end < tag.size() && !IsBlank(tag[name_end]) && tag[name_end] != '/' &&
         tag[name_end] != '>') {
    ++name_end;
  }
  const std::string_view element = tag.substr(1, name_end - 1);
  std::vector<TagAttribute> attributes;
  ForEachAttribute(tag, name_end, [&](const TagAttribute& a) { attributes.push_back(a); });
  // The declarations first: they bind for the tag's own names too.
  for (const TagAttribute& attribute : attributes) {
    if (attribute.name == "xmlns") {
      if (attribute.value == kXmlNamespace || attribute.value == kXmlnsNamespace) {
        return "the namespace " + Quoted(attribute.value) + " is declared as the default one";
      }
      continue;
    }
    if (!attribute.name.starts_with(kDeclaration)) {
      continue;
    }
    const std::string_view prefix = attribute.name.substr(kDeclaration.size());
    std::string_view inner;
    // The part after "xmlns:" must itself be a name without a colon: "xmlns:a:b" gives the inner
    // prefix "a" here and is refused.
    if (prefix.empty() || !PrefixOf(prefix, inner) || !inner.empty()) {
      return "the declaration " + std::string(attribute.name) + " names no prefix";
    }
    // The != makes the xml prefix and the XML namespace belong only to each other, so binding xml
    // to that namespace passes while binding any other prefix to it fails; the xmlns prefix and
    // the xmlns namespace can never be declared.
    if (prefix == "xmlns" || (prefix == "xml") != (attribute.value == kXmlNamespace) ||
        attribute.value == kXmlnsNamespace) {
      return "the prefix " + Quoted(prefix) + " is declared for " + Quoted(attribute.value) +
             ", which XML reserves otherwise";
    }
    if (attribute.value.empty()) {
      return "the prefix " + Quoted(prefix) + " is declared with no namespace";
    }
    // A declaration bound at the tag's depth goes again when the stack pops back above that depth;
    // a refusal sets limit so the caller knows the tag broke the budget, not a rule.
    if (!stack.Declare(prefix, attribute.value, depth)) {
      limit = true;
      return "declares more namespace prefixes than the merge takes (" +
             std::to_string(ElementStack::kMostDeclarations) + " in the elements open at once)";
    }
  }
  const auto bound = [&](std::string_view prefix) {
    return prefix == "xml" || (prefix != "xmlns" && stack.NamespaceOf(prefix) != nullptr);
  };
  std::string_view prefix;
  if (!PrefixOf(element, prefix)) {
    return "<" + std::string(element) + "> is no qualified name";
  }
  if (!prefix.empty() && !bound(prefix)) {
    return "the prefix " + Quoted(prefix) + " of <" + std::string(element) +
           "> is bound to no namespace";
  }
  // Two attributes whose prefixes name one namespace are one attribute twice.
  std::vector<std::pair<std::string_view, std::string_view>> expanded;
  for (const TagAttribute& attribute : attributes) {
    if (attribute.name == "xmlns" || attribute.name.starts_with(kDeclaration)) {
      continue;
    }
    if (!PrefixOf(attribute.name, prefix)) {
      return "the attribute " + std::string(attribute.name) + " is no qualified name";
    }
    if (prefix.empty()) {
      continue;
    }
    if (!bound(prefix)) {
      // The root may use xsi without declaring it, and the merged root tag declares it, so these
      // attributes are left out of the duplicate check.
      if (root && prefix == "xsi") {
        continue;
      }
      return "the prefix " + Quoted(prefix) + " of the attribute " + std::string(attribute.name) +
             " is bound to no namespace";
    }
    const std::string* name = stack.NamespaceOf(prefix);
    expanded.emplace_back(name != nullptr ? std::string_view(*name) : kXmlNamespace,
                          attribute.name.substr(prefix.size() + 1));
  }
  // Sorting the (namespace, local name) pairs puts equal ones side by side: a:id and b:id, with a
  // and b bound to one namespace, are refused, while unprefixed attributes were skipped above.
  std::sort(expanded.begin(), expanded.end());
  if (const auto twice = std::adjacent_find(expanded.begin(), expanded.end());
      twice != expanded.end()) {
    return "two attributes of <" + std::string(element) + "> are " + std::string(twice->second) +
           " of " + Quoted(twice->first);
  }
  return {};
}

}  // namespace geoplait
