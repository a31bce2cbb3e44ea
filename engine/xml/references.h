#pragma once

#include <cstddef>
#include <string_view>

namespace geoplait {

// How a '&' in a text or an attribute value begins what follows it.
enum class Reference {
  kValid,    // a reference XML readers take
  kInvalid,  // anything else, which no XML reader takes
  kCut,      // the text ends before the reference could
  kEntity,   // a reference to an entity that the file must declare itself
};

// Longer references are not written: a '&' that runs this far without a ';' begins none.
inline constexpr std::size_t kLongestReference = 64;

// Judges the reference at the start of text, which begins with '&': a character reference to a
// character XML allows, or an entity reference to one of the five entities every XML reader
// knows, is valid; one to any other name is kEntity. For either, length is set to its size,
// ';' included.
Reference CheckReference(std::string_view text, std::size_t& length);

// Where the first '&' of text stands that does not begin a valid reference, with what it begins
// (kInvalid, kEntity, or kCut where text ends inside it; for kEntity, length is set as above);
// text.size() and kValid when every one is valid.
std::size_t FirstBadReference(std::string_view text, Reference& verdict, std::size_t& length);

}  // namespace geoplait
