#pragma once

#include "markup_lexer.h"

#include <string>
#include <string_view>

namespace geoplait {

// The bounds scan finds point and bounds lines, and the track pass the names of active logs, by
// texts in a line (kPointNames and the others), so a comment, a CDATA section or a processing
// instruction that holds one on a line of its own would pass for the element itself. This gives
// such a token in a form that holds none of those texts: a CDATA section is split after the '<'
// (its data stays the same); in a comment or a processing instruction the '<' is written
// "&lt;". Every other token, and one that holds none of the texts, comes back unchanged. A
// piece of a token that does not open it (MarkupToken::opens) is all content.
std::string GuardedFromLineTests(MarkupKind kind, std::string_view text, bool opens = true);

}  // namespace geoplait
