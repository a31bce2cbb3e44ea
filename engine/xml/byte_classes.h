#pragma once

#include <array>
#include <cstdint>

namespace geoplait {

// What a byte is to the scanners, in one table: a flag for each kind of byte that some scan
// passes over or stops at.
enum ByteClass : std::uint8_t {
  kXmlSpace = 1 << 0,   // XML's white space (S): space, tab, CR, LF
  kLineBlank = 1 << 1,  // what indents a line, which holds no line end: space and tab
  kCSpace = 1 << 2,     // C's white space, as number parsers pass over it: XML's, VT and FF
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

}  // namespace geoplait
