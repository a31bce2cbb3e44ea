#include "laid_out_lines.h"

#include "line_source.h"
#include "point_tags.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace geoplait {
namespace {

// The first byte at or after from that is a control character other than a tab (a line end
// among them), or size.
[[gnu::always_inline]] inline std::size_t FirstControlFrom(const char* text, std::size_t from,
                                                           std::size_t size) {
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i highest_control = _mm_set1_epi8(0x1F);
  const __m128i tab = _mm_set1_epi8('\t');
  // The padding behind the text may be read; what it holds is not looked at.
  for (; i < size; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(chunk, highest_control), highest_control);
    const int mask = _mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi8(chunk, tab), control));
    if (mask != 0) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
      return at < size ? at : size;
    }
  }
  return size;
#else
  for (; i < size; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 && c != '\t') {
      return i;
    }
  }
  return size;
#endif
}

const char* Find(const char* from, const char* end, char c) {
  return static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(end - from)));
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// "</name>" from at to the end of the line, closing the element on top of the stack. The
// root's own end tag must be the whole line "</gpx>".
bool TakeEndTag(const char* line, const char* at, const char* end, ElementStack& stack,
                bool& closes_root) {
  if (end - at < 4 || end[-1] != '>' || stack.Empty()) {
    return false;
  }
  const std::string_view name(at + 2, static_cast<std::size_t>(end - 1 - (at + 2)));
  if (name != stack.Top()) {
    return false;
  }
  if (stack.Depth() == 1) {
    if (at != line || name != "gpx") {
      return false;
    }
    closes_root = true;
  }
  stack.Pop();
  return true;
}

// One line, without its line end, inside the root element.
bool TakeLine(const char* line, const char* end, ElementStack& stack, bool& closes_root) {
  const char* p = line;
  while (p < end && IsBlank(*p)) {
    ++p;
  }
  if (p == end) {
    return true;
  }
  if (*p != '<') {
    // Text: alone, or ending the element whose start tag stood on an earlier line.
    const char* lt = Find(p, end, '<');
    return lt == nullptr || (lt[1] == '/' && TakeEndTag(line, lt, end, stack, closes_root));
  }
  if (p[1] == '/') {
    return TakeEndTag(line, p, end, stack, closes_root);
  }
  // Comments, CDATA sections and processing instructions are the re-layout's.
  if (p[1] == '!' || p[1] == '?') {
    return false;
  }
  const char* q = p + 1;
  while (q < end && *q != ' ' && *q != '>' && *q != '/' && *q != '\t' && *q != '"' && *q != '\'' &&
         *q != '<' && *q != '=') {
    ++q;
  }
  const std::string_view name(p + 1, static_cast<std::size_t>(q - (p + 1)));
  if (name.empty() || q == end || *q == '\t') {
    return false;
  }
  const bool keyed = IsPointOrBounds(name);
  // The attributes, up to the tag's '>'. A single quote, a tab or a '<' is the re-layout's.
  for (; q < end; ++q) {
    const char c = *q;
    if (c == '>') {
      break;
    }
    if (c == '"') {
      const char* close = Find(q + 1, end, '"');
      if (close == nullptr || Find(q + 1, close, '<') != nullptr) {
        return false;
      }
      q = close;
    } else if (c == '\'' || c == '<' || c == '\t') {
      return false;
    } else if (c == '=' && keyed && (q[1] != '"' || q[-1] == ' ')) {
      // The keys are read as name="value", with nothing between.
      return false;
    }
  }
  if (q == end) {
    return false;
  }
  const bool empty_element = q[-1] == '/';
  const char* after = q + 1;
  if (after == end) {
    if (!empty_element) {
      stack.Push(name);
    }
    return true;
  }
  if (empty_element) {
    return false;
  }
  // A leaf: its text, then "</name>" ending the line; or text that goes on in the next lines.
  const char* lt = Find(after, end, '<');
  if (lt == nullptr) {
    stack.Push(name);
    return true;
  }
  return lt[1] == '/' && static_cast<std::size_t>(end - lt) == name.size() + 3 && end[-1] == '>' &&
         std::memcmp(lt + 2, name.data(), name.size()) == 0;
}

// Where the bytes that the check looks at stand in the first 64 bytes of a line: bit i for
// byte i. Most lines are shorter, and are checked from these and a few bytes of their own,
// without a loop over their bytes; a longer one goes to TakeLine().
//
// The check needs no more: a '<' can stand neither in a text nor in an attribute value, so the
// '<' of a line tell its tags, and a line that ends with '>' ends with a tag. A '>' inside a
// value does not change which line a tag begins and ends on.
struct LineMasks {
  std::uint64_t control = 0;  // control characters but the tab: the line's end among them
  std::uint64_t lt = 0;
  std::uint64_t blank = 0;  // blank or tab
};

#if defined(__SSE2__)
[[gnu::always_inline]] inline std::uint64_t Bits(__m128i hits) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)));
}
#endif

// The masks of the bytes at text, up to the first control character; false when none comes
// within 64 bytes.
[[gnu::always_inline]] inline bool LoadMasks(const char* text, LineMasks& m) {
#if defined(__SSE2__)
  const __m128i highest_control = _mm_set1_epi8(0x1F);
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i lt = _mm_set1_epi8('<');
  const __m128i space = _mm_set1_epi8(' ');
  for (int shift = 0; shift < 64; shift += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + shift));
    const __m128i is_tab = _mm_cmpeq_epi8(x, tab);
    const std::uint64_t control = Bits(_mm_andnot_si128(
        is_tab, _mm_cmpeq_epi8(_mm_max_epu8(x, highest_control), highest_control)));
    m.control |= control << shift;
    m.lt |= Bits(_mm_cmpeq_epi8(x, lt)) << shift;
    m.blank |= Bits(_mm_or_si128(is_tab, _mm_cmpeq_epi8(x, space))) << shift;
    if (control != 0) {
      return true;
    }
  }
  return false;
#else
  for (int i = 0; i < 64; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (c < 0x20 && c != '\t') {
      m.control |= bit;
      return true;
    }
    m.lt |= c == '<' ? bit : 0;
    m.blank |= c == ' ' || c == '\t' ? bit : 0;
  }
  return false;
#endif
}

// The bits from from (inclusive) on.
[[gnu::always_inline]] inline std::uint64_t From(int from) {
  return ~std::uint64_t{0} << from;
}

// Whether the attributes of a point or bounds tag, from from to its '>' at to, stand as
// name="value", as the bounds scan reads them: no single quote, and every '=' straight after a
// name and straight before a '"'. The line's padding may be read.
bool IsKeyedTag(const char* line, int from, int to) {
#if defined(__SSE2__)
  std::uint64_t single_quote = 0;
  std::uint64_t equals = 0;
  std::uint64_t double_quote = 0;
  std::uint64_t blank = 0;
  for (int shift = from & ~15; shift < to; shift += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + shift));
    single_quote |= Bits(_mm_cmpeq_epi8(x, _mm_set1_epi8('\''))) << shift;
    equals |= Bits(_mm_cmpeq_epi8(x, _mm_set1_epi8('='))) << shift;
    double_quote |= Bits(_mm_cmpeq_epi8(x, _mm_set1_epi8('"'))) << shift;
    blank |= Bits(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')),
                               _mm_cmpeq_epi8(x, _mm_set1_epi8('\t'))))
             << shift;
  }
  const std::uint64_t tag = From(from) & ~From(to);
  equals &= tag;
  return (single_quote & tag) == 0 && ((equals << 1) & ~double_quote) == 0 &&
         ((blank << 1) & equals) == 0;
#else
  for (int i = from; i < to; ++i) {
    if (line[i] == '\'' || (line[i] == '=' && (line[i + 1] != '"' || IsBlank(line[i - 1])))) {
      return false;
    }
  }
  return true;
#endif
}

// Whether the length bytes at a and at b are the same; 16 bytes after each may be read.
[[gnu::always_inline]] inline bool SameBytes(const char* a, const char* b, std::size_t length) {
#if defined(__SSE2__)
  if (length <= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
    const unsigned wanted = (1U << length) - 1;
    return (same & wanted) == wanted;
  }
#endif
  return std::memcmp(a, b, length) == 0;
}

// "</name>" from at to the end of the line, closing the element on top of the stack. The
// root's own end tag must be the whole line "</gpx>", as the passes know it.
[[gnu::always_inline]] inline bool TakeEndTagAtEnd(const char* line, int at, int n,
                                                   ElementStack& stack, bool& closes_root) {
  if (!stack.TopIs(line + at + 2, static_cast<std::size_t>(n - at - 3))) {
    return false;
  }
  if (stack.Depth() == 1) {
    if (at != 0) {
      return false;
    }
    closes_root = true;
  }
  stack.Pop();
  return true;
}

// One line of n bytes (n < 64, without its line end) from its masks, as TakeLine() does.
[[gnu::always_inline]] inline bool TakeShortLine(const char* line, int n, const LineMasks& m,
                                                 ElementStack& stack, bool& closes_root) {
  const std::uint64_t in_line = (std::uint64_t{1} << n) - 1;
  const std::uint64_t content = ~m.blank & in_line;
  if (content == 0) {
    return true;
  }
  const int p = __builtin_ctzll(content);
  const std::uint64_t lt = m.lt & in_line;
  if (lt == 0) {
    return true;  // text
  }
  const bool ends_with_tag = line[n - 1] == '>';
  const int last_lt = 63 - __builtin_clzll(lt);
  if (line[p] != '<') {
    // Text that ends the element whose start tag stood on an earlier line.
    return (lt & (lt - 1)) == 0 && ends_with_tag && line[last_lt + 1] == '/' &&
           TakeEndTagAtEnd(line, last_lt, n, stack, closes_root);
  }
  const char kind = line[p + 1];
  if (kind == '/') {
    return lt == (std::uint64_t{1} << p) && ends_with_tag &&
           TakeEndTagAtEnd(line, p, n, stack, closes_root);
  }
  // Comments, CDATA sections and processing instructions are the re-layout's.
  if (kind == '!' || kind == '?') {
    return false;
  }
  const char* const name = line + p + 1;
  if (last_lt == p) {
    // One start tag or empty element, or a start tag with text that goes on in the next lines.
    const char* const tag_end = ends_with_tag
                                    ? line + n - 1
                                    : static_cast<const char*>(std::memchr(
                                          name, '>', static_cast<std::size_t>(line + n - name)));
    if (tag_end == nullptr) {
      return false;
    }
    const bool empty_element = tag_end[-1] == '/';
    if (empty_element && !ends_with_tag) {
      return false;
    }
    const std::uint64_t blanks = m.blank & From(p + 1);
    const char* name_end = blanks != 0 ? line + __builtin_ctzll(blanks) : tag_end;
    name_end = std::min(name_end, tag_end - (empty_element ? 1 : 0));
    const std::size_t length = static_cast<std::size_t>(name_end - name);
    if (length == 0 || *name_end == '\t' ||
        (IsPointOrBounds(std::string_view(name, length)) &&
         !IsKeyedTag(line, static_cast<int>(name_end - line), static_cast<int>(tag_end - line)))) {
      return false;
    }
    if (!empty_element) {
      stack.PushFromPaddedText(name, length);
    }
    return true;
  }
  // A leaf: start tag, text and "</name>" ending the line, the same name in both tags.
  if ((lt & ~(std::uint64_t{1} << p) & ~(std::uint64_t{1} << last_lt)) != 0 || !ends_with_tag ||
      line[last_lt + 1] != '/') {
    return false;
  }
  const std::size_t length = static_cast<std::size_t>(n - last_lt - 3);
  if (length == 0 || !SameBytes(name, line + last_lt + 2, length)) {
    return false;
  }
  if (name[length] == '>') {
    return true;
  }
  // A start tag with attributes: closed before the text, and keyed if the bounds scan reads it.
  const char* const tag_end = static_cast<const char*>(
      std::memchr(name, '>', static_cast<std::size_t>(line + last_lt - name)));
  return name[length] == ' ' && tag_end != nullptr && tag_end[-1] != '/' &&
         !(IsPointOrBounds(std::string_view(name, length)) &&
           !IsKeyedTag(line, static_cast<int>(name - line) + static_cast<int>(length),
                       static_cast<int>(tag_end - line)));
}

}  // namespace

LaidOutRun TakeLaidOutLines(const char* text, std::size_t size, ElementStack& stack,
                            KnownLine* lines, std::size_t capacity) {
  LaidOutRun run;
  std::size_t pos = 0;
  while (pos < size) {
    if (static_cast<std::size_t>(run.lines) == capacity) {
      run.stop = LaidOutRun::Stop::kTableFull;
      break;
    }
    if (stack.Empty()) {
      run.stop = LaidOutRun::Stop::kNotLaidOut;
      break;
    }
    const char* line = text + pos;
    LineMasks masks;
    const bool short_line = LoadMasks(line, masks);
    const std::size_t stop =
        short_line ? std::min(size, pos + static_cast<std::size_t>(__builtin_ctzll(masks.control)))
                   : FirstControlFrom(text, std::min(size, pos + 64), size);
    if (stop == size || (text[stop] == '\r' && stop + 1 == size)) {
      run.stop = LaidOutRun::Stop::kNoLineEnd;
      break;
    }
    std::size_t next = 0;
    if (text[stop] == '\n') {
      next = stop + 1;
    } else if (text[stop] == '\r' && text[stop + 1] == '\n') {
      next = stop + 2;
    }
    bool closes_root = false;
    const bool taken =
        next != 0 &&
        (short_line
             ? TakeShortLine(line, static_cast<int>(stop - pos), masks, stack, closes_root)
             : stop - pos < kMaxPieceLength && TakeLine(line, text + stop, stack, closes_root));
    if (!taken) {
      run.stop = LaidOutRun::Stop::kNotLaidOut;
      break;
    }
    lines[run.lines++] = {static_cast<std::uint16_t>(stop - pos),
                          static_cast<std::uint16_t>(next - pos)};
    pos = next;
    run.size = pos;
    if (closes_root) {
      run.stop = LaidOutRun::Stop::kRootClosed;
      break;
    }
  }
  if (pos == size && run.stop == LaidOutRun::Stop::kNotLaidOut) {
    run.stop = LaidOutRun::Stop::kNoLineEnd;
  }
  return run;
}

bool IsLaidOutLastLine(std::string_view line, ElementStack& stack, bool& closes_root) {
  closes_root = false;
  const char* begin = line.data();
  const char* end = begin + line.size();
  if (line.size() >= kMaxPieceLength || stack.Empty() ||
      FirstControlFrom(begin, 0, line.size()) != line.size()) {
    return false;
  }
  return TakeLine(begin, end, stack, closes_root);
}

}  // namespace geoplait
