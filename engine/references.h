#pragma once

#include <cstddef>
#include <string_view>

namespace geoplait {

// How a '&' in a text or an attribute value begins what follows it.
enum class Reference {
  kValid,    // a reference XML readers take
  kInvalid,  // anything else, which no XML reader takes
  kCut,      // the text ends before the reference could
};

// Judges the reference at the start of text, which begins with '&': a character reference to a
// character XML allows, or an entity reference to one of the five entities every XML reader
// knows, or to any name where the file declares entities of its own (any_entity). For a valid
// one, length is set to its size, ';' included.
Reference CheckReference(std::string_view text, bool any_entity, std::size_t& length);

}  // namespace geoplait
