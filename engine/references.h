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

// Longer references are not written: a '&' that runs this far without a ';' begins none.
inline constexpr std::size_t kLongestReference = 64;

// Judges the reference at the start of text, which begins with '&': a character reference to a
// character XML allows, or an entity reference to one of the five entities every XML reader
// knows, or to any name where the file declares entities of its own (any_entity). For a valid
// one, length is set to its size, ';' included.
Reference CheckReference(std::string_view text, bool any_entity, std::size_t& length);

// Where the first '&' of text stands that does not begin a valid reference, with what it begins
// (kInvalid, or kCut where text ends inside it); text.size() and kValid when every one does.
std::size_t FirstBadReference(std::string_view text, bool any_entity, Reference& verdict);

}  // namespace geoplait
