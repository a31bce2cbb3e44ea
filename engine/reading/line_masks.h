#pragma once

#include "byte_search.h"
#include "byte_source.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace geoplait {

// Where the bytes that the quick check of laid-out lines looks at stand in the first 64 bytes
// of a line: bit i for byte i. Most lines are shorter, and are checked from these and a few
// bytes of their own, without a loop over their bytes; a longer one is checked byte by byte.
//
// The check needs no more: a '<' can stand neither in a text nor in an attribute value, so the
// '<' of a line tell its tags, and a line that ends with '>' ends with a tag. A '>' inside a
// value does not change which line a tag begins and ends on.
struct LineMasks {
  std::uint64_t control = 0;  // bytes that stop the quick check: the line's end among them
  std::uint64_t lt = 0;
  std::uint64_t blank = 0;  // blank or tab
  bool operator==(const LineMasks&) const = default;
};

// How many bytes from a line's start the masks are loaded from: a line may begin at its
// block's end, so they must be there to be read.
inline constexpr int kMaskedBytes = 64;
static_assert(kMaskedBytes <= static_cast<int>(ByteSource::kPadding),
              "the masks read past a block's end no further than its padding");

// The masks of the bytes at text, up to the first that stops the quick check, one byte at a
// time; false when none comes within kMaskedBytes. The twin of LoadMasks(), which must agree.
inline bool LoadMasksByteByByte(const char* text, LineMasks& m) {
  for (int i = 0; i < kMaskedBytes; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (StopsQuickCheck(c)) {
      m.control |= bit;
      return true;
    }
    m.lt |= c == '<' ? bit : 0;
    m.blank |= c == ' ' || c == '\t' ? bit : 0;
  }
  return false;
}

#if defined(__SSE2__)
[[gnu::always_inline]] inline std::uint64_t Bits(__m128i hits) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)));
}
#endif

// The same, 16 bytes at a time where the machine can; the bits after the first stop are set as
// those bytes are, which the check does not look at.
[[gnu::always_inline]] inline bool LoadMasks(const char* text, LineMasks& m) {
#if defined(__SSE2__)
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i lt = _mm_set1_epi8('<');
  const __m128i space = _mm_set1_epi8(' ');
  for (int shift = 0; shift < kMaskedBytes; shift += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + shift));
    const std::uint64_t control = Bits(StopsQuickCheck(x));
    m.control |= control << shift;
    m.lt |= Bits(_mm_cmpeq_epi8(x, lt)) << shift;
    m.blank |= Bits(_mm_or_si128(_mm_cmpeq_epi8(x, tab), _mm_cmpeq_epi8(x, space))) << shift;
    if (control != 0) {
      return true;
    }
  }
  return false;
#else
  return LoadMasksByteByByte(text, m);
#endif
}

}  // namespace geoplait
