#pragma once

#include "byte_search.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace geoplait {

// Whether the characters at s are those of text from position from on. The texts looked for
// are a few characters long, too short to be worth a call of memcmp.
[[gnu::always_inline]] inline bool SameFrom(const char* s, std::string_view text,
                                            std::size_t from) {
  for (std::size_t k = from; k < text.size(); ++k) {
    if (s[k] != text[k]) {
      return false;
    }
  }
  return true;
}

// Where text first stands in line, or npos. Every pass asks this of every line, and nearly
// every answer is "nowhere", so the places where the first two characters of text stand are
// found sixteen at a time before any comparison is made. On a short line a call costs as much
// as the search, so it is always inlined.
[[gnu::always_inline]] inline std::size_t FindText(std::string_view line, std::string_view text) {
  const std::size_t n = text.size();
  if (n == 0) {
    return 0;
  }
  if (line.size() < n) {
    return std::string_view::npos;
  }
  const char* s = line.data();
  if (n == 1) {
    const void* at = std::memchr(s, text[0], line.size());
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - s) : std::string_view::npos;
  }
  // Where text can start and still fit in the line.
  const std::size_t starts = line.size() - n + 1;
  std::size_t i = 0;
#if defined(__SSE2__)
  constexpr std::size_t kWidth = 16;
  if (line.size() > kWidth) {
    const __m128i firsts = _mm_set1_epi8(text[0]);
    const __m128i seconds = _mm_set1_epi8(text[1]);
    // The places window to window + 15, read from s[window] to s[window + 16].
    const auto candidates = [&](std::size_t window) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + window));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + window + 1));
      return static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, firsts), _mm_cmpeq_epi8(b, seconds))));
    };
    const auto match = [&](std::size_t window, unsigned mask) {
      if (starts - window < kWidth) {
        mask &= (1U << (starts - window)) - 1;
      }
      for (; mask != 0; mask &= mask - 1) {
        const std::size_t at = window + static_cast<std::size_t>(__builtin_ctz(mask));
        if (SameFrom(s + at, text, 2)) {
          return at;
        }
      }
      return std::string_view::npos;
    };
    for (; i < starts && i + kWidth < line.size(); i += kWidth) {
      if (const unsigned mask = candidates(i)) {
        if (const std::size_t at = match(i, mask); at != std::string_view::npos) {
          return at;
        }
      }
    }
    if (i < starts) {
      // The last places, in a window moved back to end at the line's end; the places it
      // shares with the window before have been looked at.
      const std::size_t window = line.size() - kWidth - 1;
      return match(window, candidates(window) & (~0U << (i - window)));
    }
    return std::string_view::npos;
  }
#endif
  for (; i < starts; ++i) {
    if (s[i] == text[0] && SameFrom(s + i, text, 1)) {
      return i;
    }
  }
  return std::string_view::npos;
}

// Lines are recognised by a fixed piece of text anywhere in them, case-sensitively.
[[gnu::always_inline]] inline bool Contains(std::string_view line, std::string_view text) {
  return FindText(line, text) != std::string_view::npos;
}

// Whether the '<' at at in line is followed by one of the names, no two of which begin with
// the same character.
template <std::size_t N>
[[gnu::always_inline]] inline bool TagAtIsOf(std::string_view line, std::size_t at,
                                             const std::string_view (&names)[N]) {
  if (at + 1 >= line.size()) {
    return false;
  }
  // Most tags begin with none of the names' first characters.
  const char first = line[at + 1];
  for (const std::string_view name : names) {
    if (first == name[0]) {
      return line.size() - at - 1 >= name.size() && SameFrom(line.data() + at + 1, name, 1);
    }
  }
  return false;
}

// Whether line holds a '<' followed by one of the names: what Contains() of each "<" + name
// would tell, in one look at the line rather than one for each. The bounds scan asks it of
// every line for the point tags. No two names may begin with the same character.
template <std::size_t N>
[[gnu::always_inline]] inline bool ContainsTagOf(std::string_view line,
                                                 const std::string_view (&names)[N]) {
  const char* const s = line.data();
  const std::size_t size = line.size();
  const auto named_at = [&](std::size_t at) { return TagAtIsOf(line, at, names); };
#if defined(__SSE2__)
  if (size >= 16) {
    const __m128i lt = _mm_set1_epi8('<');
    const auto any_named = [&](std::size_t window, unsigned mask) {
      for (; mask != 0; mask &= mask - 1) {
        if (named_at(window + static_cast<std::size_t>(__builtin_ctz(mask)))) {
          return true;
        }
      }
      return false;
    };
    const auto lts = [&](std::size_t window) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + window));
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lt)));
    };
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
      if (any_named(i, lts(i))) {
        return true;
      }
    }
    // The rest in a window moved back to end at the line's end, without what was looked at.
    return i < size && any_named(size - 16, lts(size - 16) & (~0U << (i - (size - 16))));
  }
#endif
  for (std::size_t i = 0; i < size; ++i) {
    if (s[i] == '<' && named_at(i)) {
      return true;
    }
  }
  return false;
}

// Whether the first '<' of line is followed by one of the names. On lines laid out one element
// per line a start tag is the first markup on its line, so this tells what ContainsTagOf()
// tells, in a look at the line's start. No two names may begin with the same character.
template <std::size_t N>
[[gnu::always_inline]] inline bool FirstTagIsOf(std::string_view line,
                                                const std::string_view (&names)[N]) {
  const char* const s = line.data();
  const std::size_t size = line.size();
  // Most lines begin with a tag after an indentation of fewer than 16 blanks.
  if (size >= 16) {
    if (const auto blanks = static_cast<std::size_t>(LeadingBlanks16(s));
        blanks < 16 && s[blanks] == '<') {
      return TagAtIsOf(line, blanks, names);
    }
  }
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i lt = _mm_set1_epi8('<');
  for (; at + 16 <= size; at += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
    if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lt))) {
      return TagAtIsOf(
          line, at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask))), names);
    }
  }
#endif
  while (at < size && s[at] != '<') {
    ++at;
  }
  return TagAtIsOf(line, at, names);
}

// Where "lat=\"" and "lon=\"" first stand in line, npos where one does not: what FindText()
// tells of each, in one look at the line. Both begin with an 'l', which a point's line holds
// few of.
inline void FindLatLon(std::string_view line, std::size_t& lat, std::size_t& lon) {
  lat = lon = std::string_view::npos;
  constexpr std::size_t kKeyLength = 5;
  const char* const s = line.data();
  const std::size_t size = line.size();
  for (std::size_t at = 0; at + kKeyLength <= size; ++at) {
    const void* l = std::memchr(s + at, 'l', size - kKeyLength + 1 - at);
    if (l == nullptr) {
      return;
    }
    at = static_cast<std::size_t>(static_cast<const char*>(l) - s);
    if (s[at + 3] != '=' || s[at + 4] != '"') {
      continue;
    }
    if (s[at + 1] == 'a' && s[at + 2] == 't') {
      lat = std::min(lat, at);
    } else if (s[at + 1] == 'o' && s[at + 2] == 'n') {
      lon = std::min(lon, at);
    }
    if (lat != std::string_view::npos && lon != std::string_view::npos) {
      return;
    }
  }
}

// The closing tag ends a section only as a line of its own, with nothing else on it.
inline bool IsClosingGpxTag(std::string_view line) {
  return line == "</gpx>";
}

}  // namespace geoplait
