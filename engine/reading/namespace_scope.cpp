/*
 * Checks one tag's names against the prefixes in scope, in two passes over its attributes. The
 * first pass checks each xmlns and xmlns:p declaration and binds it on the ElementStack at the
 * element's depth. It runs first because a tag's own declarations bind its own prefixes. The
 * second pass resolves the element's and attributes' prefixes through the stack, then looks for
 * two attributes that expand to one namespace and local name. The first problem found stops the
 * work and becomes the returned sentence; an empty string means the tag passed.
 */
#include "namespace_scope.h"

#include "byte_classes.h"
#include "tag_attributes.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace geoplait {
namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";
constexpr std::string_view kDeclaration = "xmlns:";

// The prefix of a qualified name, empty for one without; false for a name that is not one
// (an empty prefix or local part, or two colons).
bool PrefixOf(std::string_view name, std::string_view& prefix) {
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos) {
    prefix = {};
    return true;
  }
  prefix = name.substr(0, colon);
  // For "a:b" the prefix is "a" and the result true; ":b", "a:" and "a:b:c" give false, though
  // prefix is still set to the text before the first colon.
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
  const std::size_t name_end = NameEnd(tag, 1, kEndsName);
  const std::string_view element = tag.substr(1, name_end - 1);
  // The declarations first: they bind for the tag's own names too.
  std::string why;
  ForEachAttribute(tag, name_end, [&](const TagAttribute& attribute) {
    // Only the first problem is kept: once why is set, the later attributes are passed over.
    if (!why.empty()) {
      return;
    }
    if (attribute.name == "xmlns") {
      if (attribute.value == kXmlNamespace || attribute.value == kXmlnsNamespace) {
        why = "the namespace " + Quoted(attribute.value) + " is declared as the default one";
      }
      return;
    }
    if (!attribute.name.starts_with(kDeclaration)) {
      return;
    }
    const std::string_view prefix = attribute.name.substr(kDeclaration.size());
    std::string_view inner;
    // The part after xmlns: must hold no colon at all, so xmlns:a:b and a bare xmlns: are both
    // refused here.
    if (prefix.empty() || !PrefixOf(prefix, inner) || !inner.empty()) {
      why = "the declaration " + std::string(attribute.name) + " names no prefix";
    } else if (prefix == "xmlns" || (prefix == "xml") != (attribute.value == kXmlNamespace) ||
               attribute.value == kXmlnsNamespace) {
      why = "the prefix " + Quoted(prefix) + " is declared for " + Quoted(attribute.value) +
            ", which XML reserves otherwise";
    } else if (attribute.value.empty()) {
      why = "the prefix " + Quoted(prefix) + " is declared with no namespace";
    } else if (!stack.Declare(prefix, attribute.value, depth)) {
      // A false Declare() is taken as the stack's limit being passed, so limit is set and the
      // sentence completes the shorter "Line N of this file" form.
      limit = true;
      why = "declares more namespace prefixes than the merge takes (" +
            std::to_string(ElementStack::kMostDeclarations) + " in the elements open at once)";
    }
  });
  if (!why.empty()) {
    return why;
  }
  // xml is bound without any declaration, xmlns never serves as the prefix of a name, and any
  // other prefix is bound when the stack maps it to a non-empty namespace.
  const auto bound = [&](std::string_view prefix) {
    return prefix == "xml" || (prefix != "xmlns" && !stack.NamespaceOf(prefix).empty());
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
  ForEachAttribute(tag, name_end, [&](const TagAttribute& attribute) {
    if (!why.empty() || attribute.name == "xmlns" || attribute.name.starts_with(kDeclaration)) {
      return;
    }
    if (!PrefixOf(attribute.name, prefix)) {
      why = "the attribute " + std::string(attribute.name) + " is no qualified name";
      return;
    }
    if (prefix.empty()) {
      return;
    }
    if (!bound(prefix)) {
      // On the root, an undeclared xsi attribute passes and is left out of the duplicate check,
      // having no namespace to expand to here.
      if (!root || prefix != "xsi") {
        why = "the prefix " + Quoted(prefix) + " of the attribute " + std::string(attribute.name) +
              " is bound to no namespace";
      }
      return;
    }
    const std::string_view name = stack.NamespaceOf(prefix);
    // Only xml can pass bound() with an empty NamespaceOf(), so its attributes expand to the XML
    // namespace.
    expanded.emplace_back(!name.empty() ? name : kXmlNamespace,
                          attribute.name.substr(prefix.size() + 1));
  });
  if (!why.empty()) {
    return why;
  }
  // Sorting brings equal (namespace, local name) pairs side by side: a:id and b:id, with a and b
  // bound to one namespace, meet here.
  std::sort(expanded.begin(), expanded.end());
  if (const auto twice = std::adjacent_find(expanded.begin(), expanded.end());
      twice != expanded.end()) {
    return "two attributes of <" + std::string(element) + "> are " + std::string(twice->second) +
           " of " + Quoted(twice->first);
  }
  return {};
}

}  // namespace geoplait
