/*
 * Judges what each '&' in a text begins: CheckReference() sends "&#" references to
 * CharacterReference() and checks entity names itself, while FirstBadReference() walks the '&'s,
 * stepping past each valid reference by the length CheckReference() sets, until one is not valid.
 * kCut tells callers that the text ended before a ';'.
 */
#include "references.h"

#include "byte_search.h"

#include <cstdint>

namespace geoplait {
namespace {

bool IsXmlCharacter(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
    // Setting bit 0x20 lowercases an ASCII letter: 'C' (0x43) becomes 'c' (0x63), which gives 12.
    return (c | 0x20) - 'a' + 10;
  }
  return -1;
}

Reference CharacterReference(std::string_view text, std::size_t& length) {
  // Only a lowercase 'x' marks hex, so "&#X41;" is read as decimal and fails on 'X'.
  const bool hex = text.size() > 2 && text[2] == 'x';
  std::size_t i = hex ? 3 : 2;
  const std::size_t digits_from = i;
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] != ';'; ++i) {
    const int digit = DigitValue(text[i], hex);
    // i counts from the '&', so no reference runs past kLongestReference bytes before its ';'.
    if (digit < 0 || i >= kLongestReference) {
      return Reference::kInvalid;
    }
    // Past the last character, the value only needs to stay past it.
    value = value > 0x10FFFF ? value : value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
  }
  // No ';' yet: kCut, so the caller can wait for more input.
  if (i == text.size()) {
    return Reference::kCut;
  }
  // "&#;" has no digits, and "&#0;" fails IsXmlCharacter().
  if (i == digits_from || !IsXmlCharacter(value)) {
    return Reference::kInvalid;
  }
  length = i + 1;
  return Reference::kValid;
}

}  // namespace

Reference CheckReference(std::string_view text, std::size_t& length) {
  if (text.size() < 2) {
    return Reference::kCut;
  }
  if (text[1] == '#') {
    return CharacterReference(text, length);
  }
  std::size_t i = 1;
  for (; i < text.size() && text[i] != ';'; ++i) {
    if (!IsQuickNameByte(text[i]) || i >= kLongestReference) {
      return Reference::kInvalid;
    }
  }
  if (i == text.size()) {
    return Reference::kCut;
  }
  const std::string_view name = text.substr(1, i - 1);
  // XML names may not begin with a digit, '-' or '.'.
  if (name.empty() || (name[0] >= '0' && name[0] <= '9') || name[0] == '-' || name[0] == '.') {
    return Reference::kInvalid;
  }
  length = i + 1;
  const bool known =
      name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
  return known ? Reference::kValid : Reference::kEntity;
}

std::size_t FirstBadReference(std::string_view text, Reference& verdict, std::size_t& length) {
  length = 0;
  for (std::size_t at = text.find('&'); at != std::string_view::npos;
       at = text.find('&', at + length)) {
    verdict = CheckReference(text.substr(at), length);
    if (verdict != Reference::kValid) {
      return at;
    }
  }
  verdict = Reference::kValid;
  return text.size();
}

}  // namespace geoplait
