#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace geoplait {

// What a byte is to the scanners, in one table: a flag for each kind of byte that some scan
// passes over or stops at.
enum ByteClass : std::uint8_t {
  kXmlSpace = 1 << 0,           // XML's white space (S): space, tab, CR, LF
  kLineBlank = 1 << 1,          // what indents a line, which holds no line end: space and tab
  kCSpace = 1 << 2,             // C's white space, as number parsers pass over it: XML's, VT and FF
  kEndsName = 1 << 3,           // what ends an element's name in a tag: XML's white space, '/', '>'
  kEndsAttributeName = 1 << 4,  // and an attribute's: those and '='
  // What the quick paths take in a name: any byte but XML's white space and the markup
  // characters; any other leaves the tag to the general reading, which tells what it is.
  kQuickName = 1 << 5,
};

namespace byte_classes_detail {

constexpr std::array<std::uint8_t, 256> MakeTable() {
  std::array<std::uint8_t, 256> table{};
  for (const unsigned char c : {' ', '\t', '\r', '\n'}) {
    table[c] |= kXmlSpace | kCSpace;
  }
  for (const unsigned char c : {' ', '\t'}) {
    table[c] |= kLineBlank;
  }
  for (const unsigned char c : {'\v', '\f'}) {
    table[c] |= kCSpace;
  }
  for (const unsigned char c : {' ', '\t', '\r', '\n', '/', '>'}) {
    table[c] |= kEndsName | kEndsAttributeName;
  }
  table['='] |= kEndsAttributeName;
  for (int c = 0; c < 256; ++c) {
    table[static_cast<std::size_t>(c)] |= kQuickName;
  }
  for (const unsigned char c :
       {' ', '\t', '\n', '\r', '/', '>', '?', '!', '<', '"', '\'', '=', '&'}) {
    table[c] &= static_cast<std::uint8_t>(~kQuickName);
  }
  return table;
}

}  // namespace byte_classes_detail

inline constexpr std::array<std::uint8_t, 256> kByteClasses = byte_classes_detail::MakeTable();

constexpr bool IsOfClass(char c, ByteClass byte_class) {
  return (kByteClasses[static_cast<unsigned char>(c)] & byte_class) != 0;
}
constexpr bool IsXmlSpace(char c) {
  return IsOfClass(c, kXmlSpace);
}
constexpr bool IsLineBlank(char c) {
  return IsOfClass(c, kLineBlank);
}
constexpr bool IsCSpace(char c) {
  return IsOfClass(c, kCSpace);
}
constexpr bool IsQuickNameByte(char c) {
  return IsOfClass(c, kQuickName);
}

// Where the name that begins at from in text ends: at the first byte of the class ends
// (kEndsName or kEndsAttributeName), or at the text's end.
constexpr std::size_t NameEnd(std::string_view text, std::size_t from, ByteClass ends) {
  std::size_t end = from;
  while (end < text.size() && !IsOfClass(text[end], ends)) {
    ++end;
  }
  return end;
}

}  // namespace geoplait
