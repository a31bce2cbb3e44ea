#pragma once

#include "element_stack.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace geoplait {

// Checks the names of a start or empty-element tag, as its input writes it, against the
// namespace prefixes in scope, and binds on the stack the prefixes that the tag declares, for
// the element at depth (the stack's depth once the element is pushed). A merged file must be
// well-formed for a reader of namespaces too: a prefix bound nowhere, one name given to two
// attributes, or a reserved prefix misused, is refused there.
//
// Empty when all is well, else what is wrong: a sentence that completes "Line N of this file is
// not well-formed XML: ", or, where a limit of the stack is passed, one that completes "Line N
// of this file " (limit set).
//
// On the gpx element itself, an xsi prefix bound nowhere is let through: many writers use it
// so, and the merged file declares it.
std::string TakeTagNamespaces(std::string_view tag, std::size_t depth, ElementStack& stack,
                              bool root, bool& limit);

}  // namespace geoplait
