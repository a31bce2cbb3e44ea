#pragma once

#include "byte_classes.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace geoplait {

// How many of the 16 bytes at p are blanks (space or tab) before the first that is not: 16 when
// all are. All 16 are read. A line's indentation, which most lines have less of.
[[gnu::always_inline]] inline int LeadingBlanks16(const char* p) {
#if defined(__SSE2__)
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const unsigned blanks = static_cast<unsigned>(_mm_movemask_epi8(
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\t')))));
  return __builtin_ctz(~blanks);  // bit 16 of ~blanks is always set
#else
  int i = 0;
  while (i < 16 && IsLineBlank(p[i])) {
    ++i;
  }
  return i;
#endif
}

// Whether every line feed in text follows a carriage return, text[0] having none before it.
[[gnu::always_inline]] inline bool EveryLineFeedFollowsACarriageReturn(std::string_view text) {
  const char* const s = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
  bool after_cr = false;
#if defined(__SSE2__)
  unsigned carry = 0;  // bit 0: the byte before the window is a CR
  for (; i + 16 <= size; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const auto lf =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('\n'))));
    const auto cr =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('\r'))));
    if ((lf & ~((cr << 1) | carry)) != 0) {
      return false;
    }
    carry = cr >> 15;
  }
  after_cr = carry != 0;
#endif
  for (; i < size; ++i) {
    if (s[i] == '\n' && !after_cr) {
      return false;
    }
    after_cr = s[i] == '\r';
  }
  return true;
}

// Whether a byte ends what the quick check of laid-out lines takes as it stands: a control
// character other than a tab, a line's end among them, a '&', which the re-layout checks
// begins a reference, or a ']', which it checks ends no "]]>" in a text.
[[gnu::always_inline]] inline bool StopsQuickCheck(unsigned char c) {
  return (c < 0x20 && c != '\t') || c == '&' || c == ']';
}

#if defined(__SSE2__)
// StopsQuickCheck() for 16 bytes at once: 0xFF where a byte stops it.
[[gnu::always_inline]] inline __m128i StopsQuickCheck(__m128i x) {
  const __m128i highest_control = _mm_set1_epi8(0x1F);
  const __m128i control =
      _mm_andnot_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\t')),
                       _mm_cmpeq_epi8(_mm_max_epu8(x, highest_control), highest_control));
  return _mm_or_si128(control, _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('&')),
                                            _mm_cmpeq_epi8(x, _mm_set1_epi8(']'))));
}
#endif

// Where the first of the bytes given stands in text, or npos. The re-layout looks for the
// bytes that end a run of markup or text this way; most runs are a few dozen bytes.
template <typename... Bytes>
inline std::size_t FindFirstOf(std::string_view text, char first, Bytes... others) {
  const char* s = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i hits = _mm_cmpeq_epi8(chunk, _mm_set1_epi8(first));
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(others)))), ...);
    if (const int mask = _mm_movemask_epi8(hits)) {
      return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
  }
#endif
  for (; i < n; ++i) {
    if (s[i] == first || ((s[i] == others) || ...)) {
      return i;
    }
  }
  return std::string_view::npos;
}

// Where a tag whose name ends at from ends, when its attributes stand plainly: each after
// blanks, as name="value" (or name='value' where single quotes are allowed), with nothing
// around '=' and no '<', '&' or line feed in a value. The position of the tag's '>' (or of the '/'
// of "/>"), or npos for anything else, which is left to the general reading of tags.
// Kept out of line: inlined into the lexer's quick path, it keeps the compiler from inlining
// that path into the re-layout's loop.
[[gnu::noinline]] inline std::size_t PlainAttributesEnd(std::string_view tag, std::size_t from,
                                                        bool single_quotes) {
  // The names so far: XML allows an attribute once in a tag. More than these are left to the
  // general reading, which looks at any number.
  constexpr int kMostNames = 8;
  std::string_view names[kMostNames];
  int count = 0;
  std::size_t i = from;
  for (;;) {
    const std::size_t blanks_from = i;
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t')) {
      ++i;
    }
    if (i >= tag.size()) {
      return std::string_view::npos;
    }
    if (tag[i] == '>' || (tag[i] == '/' && i + 1 < tag.size() && tag[i + 1] == '>')) {
      return i;
    }
    if (i == blanks_from) {
      return std::string_view::npos;  // no blank before an attribute
    }
    const std::size_t name_from = i;
    while (i < tag.size() && IsQuickNameByte(tag[i])) {
      ++i;
    }
    if (i == name_from || i + 1 >= tag.size() || tag[i] != '=' ||
        (tag[i + 1] != '"' && (!single_quotes || tag[i + 1] != '\'')) || count == kMostNames) {
      return std::string_view::npos;
    }
    const std::string_view name = tag.substr(name_from, i - name_from);
    for (int k = 0; k < count; ++k) {
      if (names[k] == name) {
        return std::string_view::npos;
      }
    }
    names[count++] = name;
    const char quote = tag[i + 1];
    const std::size_t close = FindFirstOf(tag.substr(i + 2), quote, '<', '\n', '&');
    if (close == std::string_view::npos || tag[i + 2 + close] != quote) {
      return std::string_view::npos;
    }
    i += close + 3;
  }
}

// Where the first control character other than a tab and a line feed stands in text, or
// npos: XML allows no other, and the re-layout's lexer takes line ends as line feeds alone.
inline std::size_t FindControl(std::string_view text) {
  const char* s = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i highest_control = _mm_set1_epi8(0x1F);
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i line_feed = _mm_set1_epi8('\n');
  for (; i + 16 <= n; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(chunk, highest_control), highest_control);
    const __m128i allowed =
        _mm_or_si128(_mm_cmpeq_epi8(chunk, tab), _mm_cmpeq_epi8(chunk, line_feed));
    if (const int mask = _mm_movemask_epi8(_mm_andnot_si128(allowed, control))) {
      return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
  }
#endif
  for (; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 && c != '\t' && c != '\n') {
      return i;
    }
  }
  return std::string_view::npos;
}

inline std::size_t FindByte(std::string_view text, char c) {
  const void* at = std::memchr(text.data(), c, text.size());
  return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data())
            : std::string_view::npos;
}

}  // namespace geoplait
