#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace geoplait {

// Where the first of the bytes a, b, c and d stands in text, or npos. The re-layout looks
// for the bytes that end a run of markup or text this way; most runs are a few dozen bytes.
inline std::size_t FindFirstOf(std::string_view text, char a, char b, char c, char d) {
  const char* s = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a);
  const __m128i vb = _mm_set1_epi8(b);
  const __m128i vc = _mm_set1_epi8(c);
  const __m128i vd = _mm_set1_epi8(d);
  for (; i + 16 <= n; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, va), _mm_cmpeq_epi8(chunk, vb)),
                     _mm_or_si128(_mm_cmpeq_epi8(chunk, vc), _mm_cmpeq_epi8(chunk, vd)));
    if (const int mask = _mm_movemask_epi8(hits)) {
      return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
  }
#endif
  for (; i < n; ++i) {
    if (s[i] == a || s[i] == b || s[i] == c || s[i] == d) {
      return i;
    }
  }
  return std::string_view::npos;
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

// Where the first of a and b stands in text, or npos.
inline std::size_t FindFirstOf(std::string_view text, char a, char b) {
  const char* s = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a);
  const __m128i vb = _mm_set1_epi8(b);
  for (; i + 16 <= n; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(chunk, va), _mm_cmpeq_epi8(chunk, vb));
    if (const int mask = _mm_movemask_epi8(hits)) {
      return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
  }
#endif
  for (; i < n; ++i) {
    if (s[i] == a || s[i] == b) {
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
