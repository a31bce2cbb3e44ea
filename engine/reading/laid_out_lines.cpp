#include "laid_out_lines.h"

#include "byte_classes.h"
#include "byte_search.h"
#include "gpx_sections.h"
#include "line_masks.h"
#include "line_source.h"
#include "namespace_scope.h"
#include "point_tags.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace geoplait {
namespace {

// What the check reads past a line may run past the text's end, into the padding of its block:
// whole vectors, the expected shape's room, a name pushed.
constexpr std::size_t kVectorRead = 16;
static_assert(kVectorRead <= ByteSource::kPadding);
static_assert(LineShapes::kReadPastRoom <= ByteSource::kPadding);
static_assert(ElementStack::kPaddedNameRead <= ByteSource::kPadding);

// The first byte at or after from that stops the quick check (StopsQuickCheck()), or size.
[[gnu::always_inline]] inline std::size_t FirstStopFrom(const char* text, std::size_t from,
                                                        std::size_t size) {
  std::size_t i = from;
#if defined(__SSE2__)
  // The padding behind the text may be read; what it holds is not looked at.
  for (; i < size; i += kVectorRead) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const int mask = _mm_movemask_epi8(StopsQuickCheck(chunk));
    if (mask != 0) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
      return at < size ? at : size;
    }
  }
  return size;
#else
  for (; i < size; ++i) {
    if (StopsQuickCheck(static_cast<unsigned char>(text[i]))) {
      return i;
    }
  }
  return size;
#endif
}

const char* Find(const char* from, const char* end, char c) {
  return static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(end - from)));
}

// The bits from from (inclusive) on.
[[gnu::always_inline]] inline std::uint64_t From(int from) {
  return ~std::uint64_t{0} << from;
}

// Whether the attributes of a tag, from from to the '>' (or "/>") at to, stand plainly as
// name="value", so that the tag ends there, on this line; for a point or bounds tag that is
// also how the bounds scan reads its values. Single quotes and anything less plain are the
// re-layout's to judge.
bool AttributesArePlain(const char* line, int from, int to) {
  const std::string_view tag(line, static_cast<std::size_t>(to) + 2);
  const std::size_t end = PlainAttributesEnd(tag, static_cast<std::size_t>(from), false);
  return end == static_cast<std::size_t>(to) ||
         (end + 1 == static_cast<std::size_t>(to) && line[end] == '/');
}

// Whether no two of the names that begin at the bits of starts and end before the bits of
// ends, in order, are the same: XML allows an attribute once in a tag. A point has two.
[[gnu::always_inline]] inline bool NoNameTwice(const char* line, std::uint64_t starts,
                                               std::uint64_t ends) {
  if ((ends & (ends - 1)) == 0) {
    return true;  // one name, or none
  }
  constexpr int kMost = 8;
  std::string_view names[kMost];
  int count = 0;
  for (; starts != 0; starts &= starts - 1, ends &= ends - 1) {
    if (count == kMost) {
      return false;  // left to the re-layout, which looks at any number
    }
    const int start = __builtin_ctzll(starts);
    const std::string_view name(line + start,
                                static_cast<std::size_t>(__builtin_ctzll(ends) - start));
    for (int i = 0; i < count; ++i) {
      if (names[i] == name) {
        return false;
      }
    }
    names[count++] = name;
  }
  return true;
}

// AttributesArePlain() for a tag in the first 64 bytes of a line, from masks of its bytes
// rather than a walk over them: most lines with attributes are a point's start tag.
[[gnu::always_inline]] inline bool ShortAttributesArePlain(const char* line, int from, int to,
                                                           std::uint64_t blank) {
  if (line[to - 1] == '/') {
    --to;  // the '/' of "/>"
  }
  std::uint64_t quote = 0;
  std::uint64_t equals = 0;
  std::uint64_t other = 0;  // bytes that may stand neither in a name nor between attributes
#if defined(__SSE2__)
  const __m128i quote_byte = _mm_set1_epi8('"');
  const __m128i equals_byte = _mm_set1_epi8('=');
  const __m128i question_mark = _mm_set1_epi8('?');  // and '>', once bit 0 is set
  const __m128i bit_0 = _mm_set1_epi8(1);
  const __m128i slash = _mm_set1_epi8('/');
  const __m128i exclamation_mark = _mm_set1_epi8('!');
  const __m128i apostrophe = _mm_set1_epi8('\'');
  for (int shift = from & ~15; shift < to; shift += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + shift));
    quote |= Bits(_mm_cmpeq_epi8(x, quote_byte)) << shift;
    equals |= Bits(_mm_cmpeq_epi8(x, equals_byte)) << shift;
    other |= Bits(_mm_or_si128(
                 _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(x, bit_0), question_mark),
                              _mm_cmpeq_epi8(x, slash)),
                 _mm_or_si128(_mm_cmpeq_epi8(x, exclamation_mark), _mm_cmpeq_epi8(x, apostrophe))))
             << shift;
  }
#else
  for (int i = from; i < to; ++i) {
    const char c = line[i];
    const std::uint64_t bit = std::uint64_t{1} << i;
    quote |= c == '"' ? bit : 0;
    equals |= c == '=' ? bit : 0;
    other |= c == '?' || c == '>' || c == '/' || c == '!' || c == '\'' ? bit : 0;
  }
#endif
  const std::uint64_t region = From(from) & ~From(to);
  quote &= region;
  // From each opening quote up to its closing one: a prefix XOR of the quotes. Its top bit
  // tells whether one is left open.
  std::uint64_t in_value = quote;
  in_value ^= in_value << 1;
  in_value ^= in_value << 2;
  in_value ^= in_value << 4;
  in_value ^= in_value << 8;
  in_value ^= in_value << 16;
  in_value ^= in_value << 32;
  if ((in_value >> 63) != 0) {
    return false;
  }
  const std::uint64_t opening = quote & in_value;
  const std::uint64_t closing = quote & ~in_value;
  const std::uint64_t outside = region & ~(in_value | quote);
  const std::uint64_t eq = equals & outside;
  blank &= outside;
  const std::uint64_t name = outside & ~blank & ~eq;
  const std::uint64_t name_start = name & ~(name << 1);
  return (other & outside) == 0 && (eq << 1) == opening &&  // each '=' right before a value's quote
         (eq & ~(name << 1)) == 0 &&                        // and right after a name
         (name & ~((name | eq) >> 1)) == 0 &&               // each name runs up to an '='
         (name_start & ~(blank << 1)) == 0 &&               // after a blank
         ((closing << 1) & region & ~blank) == 0 &&  // each value followed by a blank or the end
         NoNameTwice(line, name_start, eq);
}

// Whether every byte of a name is one the lexer's quick path takes too: anything else is left
// to the re-layout, so that both read a tag the same way.
[[gnu::always_inline]] inline bool IsPlainName(const char* name, std::size_t length) {
#if defined(__SSE2__)
  // Blanks, line ends and '<' stand in no name that the check finds: the other bytes that
  // end a name are looked for 16 at a time.
  if (length <= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name));
    const __m128i ends_name =
        _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('/')),
                                               _mm_cmpeq_epi8(_mm_or_si128(x, _mm_set1_epi8(1)),
                                                              _mm_set1_epi8('?'))),  // '>' and '?'
                                  _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('!')),
                                               _mm_cmpeq_epi8(x, _mm_set1_epi8('"')))),
                     _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\'')),
                                  _mm_cmpeq_epi8(x, _mm_set1_epi8('='))));
    const unsigned in_name = (1U << length) - 1;
    return length > 0 && (static_cast<unsigned>(_mm_movemask_epi8(ends_name)) & in_name) == 0;
  }
#endif
  for (std::size_t i = 0; i < length; ++i) {
    if (!IsQuickNameByte(name[i])) {
      return false;
    }
  }
  return length > 0;
}

// Whether a start or empty-element tag from tag to its '>' at end is well-formed for a reader
// of namespaces where it stands, with the prefixes it declares bound for the element it opens:
// as the re-layout judges it, which tells why where it is not. A tag without a colon needs no
// look. Where whole is set the element ends on the line, and its declarations go with it.
[[gnu::always_inline]] inline bool TagNamespacesHold(const char* tag, const char* end,
                                                     ElementStack& stack, bool whole) {
  const auto size = static_cast<std::size_t>(end - tag) + 1;
  if (std::memchr(tag, ':', size) == nullptr) [[likely]] {
    return true;
  }
  bool limit = false;
  const std::size_t depth = stack.Depth() + 1;
  const bool holds =
      TakeTagNamespaces(std::string_view(tag, size), depth, stack, false, limit).empty();
  if (!holds || whole) {
    stack.ForgetDeclarationsDeeperThan(depth - 1);
  }
  return holds;
}

// Pushes the name of an element whose start tag has been judged; false beyond the stack's
// budget, which leaves the line to the re-layout to tell, with the tag's declarations gone.
[[gnu::always_inline]] inline bool Push(const char* name, std::size_t length, ElementStack& stack) {
  if (stack.PushFromPaddedText(name, length)) [[likely]] {
    return true;
  }
  stack.ForgetDeclarationsDeeperThan(stack.Depth());
  return false;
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
           TakeEndTagAtLineEnd(line, last_lt, n, stack, closes_root);
  }
  const char kind = line[p + 1];
  if (kind == '/') {
    return lt == (std::uint64_t{1} << p) && ends_with_tag &&
           TakeEndTagAtLineEnd(line, p, n, stack, closes_root);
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
    // A gpx element inside the root is the re-layout's to refuse.
    if (!IsPlainName(name, length) || IsGpxName(std::string_view(name, length)) ||
        *name_end == '\t' ||
        (name_end < tag_end - (empty_element ? 1 : 0) &&
         !ShortAttributesArePlain(line, static_cast<int>(name_end - line),
                                  static_cast<int>(tag_end - line), m.blank)) ||
        !TagNamespacesHold(line + p, tag_end, stack, empty_element)) {
      return false;
    }
    return empty_element || Push(name, length, stack);
  }
  // A leaf: start tag, text and "</name>" ending the line, the same name in both tags.
  if ((lt & ~(std::uint64_t{1} << p) & ~(std::uint64_t{1} << last_lt)) != 0 || !ends_with_tag ||
      line[last_lt + 1] != '/') {
    return false;
  }
  const std::size_t length = static_cast<std::size_t>(n - last_lt - 3);
  if (!IsPlainName(name, length) || IsGpxName(std::string_view(name, length)) ||
      !SameBytes(name, line + last_lt + 2, length)) {
    return false;
  }
  if (name[length] == '>') {
    return TagNamespacesHold(line + p, name + length, stack, true);
  }
  // A start tag with attributes: closed before the text, and keyed if the bounds scan reads it.
  const char* const tag_end = static_cast<const char*>(
      std::memchr(name, '>', static_cast<std::size_t>(line + last_lt - name)));
  return name[length] == ' ' && tag_end != nullptr && tag_end[-1] != '/' &&
         ShortAttributesArePlain(line, static_cast<int>(name - line) + static_cast<int>(length),
                                 static_cast<int>(tag_end - line), m.blank) &&
         TagNamespacesHold(line + p, tag_end, stack, true);
}

// A line of any length, as TakeShortLine() takes a short one, with loops for its masks.
bool TakeLine(const char* line, const char* end, ElementStack& stack, bool& closes_root) {
  const int n = static_cast<int>(end - line);
  const char* p = line;
  while (p < end && IsLineBlank(*p)) {
    ++p;
  }
  const char* const first_lt = p < end ? Find(p, end, '<') : nullptr;
  if (first_lt == nullptr) {
    return true;  // blank, or text
  }
  const char* const last_lt =
      static_cast<const char*>(memrchr(first_lt, '<', static_cast<std::size_t>(end - first_lt)));
  const bool ends_with_tag = end[-1] == '>';
  if (*p != '<') {
    return first_lt == last_lt && ends_with_tag && last_lt[1] == '/' &&
           TakeEndTagAtLineEnd(line, static_cast<int>(last_lt - line), n, stack, closes_root);
  }
  const char kind = p[1];
  if (kind == '/') {
    return first_lt == last_lt && ends_with_tag && Find(p, end - 1, '>') == nullptr &&
           TakeEndTagAtLineEnd(line, static_cast<int>(p - line), n, stack, closes_root);
  }
  if (kind == '!' || kind == '?') {
    return false;
  }
  const char* const name = p + 1;
  if (last_lt == p) {
    const char* const tag_end = ends_with_tag ? end - 1 : Find(name, end, '>');
    if (tag_end == nullptr) {
      return false;
    }
    const bool empty_element = tag_end[-1] == '/';
    if (empty_element && !ends_with_tag) {
      return false;
    }
    const char* name_end = name;
    while (name_end < tag_end && !IsLineBlank(*name_end)) {
      ++name_end;
    }
    name_end = std::min(name_end, tag_end - (empty_element ? 1 : 0));
    const std::size_t length = static_cast<std::size_t>(name_end - name);
    if (!IsPlainName(name, length) || IsGpxName(std::string_view(name, length)) ||
        *name_end == '\t' ||
        (name_end < tag_end - (empty_element ? 1 : 0) &&
         !AttributesArePlain(line, static_cast<int>(name_end - line),
                             static_cast<int>(tag_end - line))) ||
        !TagNamespacesHold(p, tag_end, stack, empty_element)) {
      return false;
    }
    return empty_element || Push(name, length, stack);
  }
  if (Find(p + 1, last_lt, '<') != nullptr || !ends_with_tag || last_lt[1] != '/') {
    return false;
  }
  const std::size_t length = static_cast<std::size_t>(end - last_lt - 3);
  if (!IsPlainName(name, length) || IsGpxName(std::string_view(name, length)) ||
      std::memcmp(name, last_lt + 2, length) != 0) {
    return false;
  }
  if (name[length] == '>') {
    return TagNamespacesHold(p, name + length, stack, true);
  }
  const char* const tag_end = Find(name, last_lt, '>');
  return name[length] == ' ' && tag_end != nullptr && tag_end[-1] != '/' &&
         AttributesArePlain(line, static_cast<int>(name - line) + static_cast<int>(length),
                            static_cast<int>(tag_end - line)) &&
         TagNamespacesHold(p, tag_end, stack, true);
}

// The root's own extensions element, whose start and end tags the passes leave out of the
// merged file, where one extensions element holds the children of every input's.
constexpr std::string_view kExtensionsName = "extensions";

// The line's bytes from its first that is not a blank.
std::string_view Content(const char* line, int n) {
  int p = 0;
  while (p < n && IsLineBlank(line[p])) {
    ++p;
  }
  return std::string_view(line + p, static_cast<std::size_t>(n - p));
}

// Whether a line at depth, one at the root's level, may be taken here: not where a child of
// the root declares namespaces, whose own default namespace may take it out of GPX, nor where
// the root's extensions element shares its tags' lines with anything, since the passes drop
// those lines whole. Both are the re-layout's.
bool IsPlainAtRootLevel(const char* line, int n, std::size_t depth) {
  const std::string_view content = Content(line, n);
  if (depth == 1) {
    if (content.find("xmlns") != std::string_view::npos) {
      return false;
    }
    const std::string_view tag = content.substr(0, 1 + kExtensionsName.size() + 1);
    const bool extensions = tag.size() == 1 + kExtensionsName.size() + 1 && tag[0] == '<' &&
                            tag.substr(1, kExtensionsName.size()) == kExtensionsName &&
                            (IsLineBlank(tag.back()) || tag.back() == '>' || tag.back() == '/');
    return !extensions || content == "<extensions>" || content == "<extensions/>";
  }
  return !content.ends_with("</extensions>") || content == "</extensions>";
}

// The name of the element whose start tag begins content, or empty where none does: text, an
// end tag, a comment.
std::string_view StartTagName(std::string_view content) {
  if (content.size() < 2 || content[0] != '<' || content[1] == '/' || content[1] == '!' ||
      content[1] == '?') {
    return {};
  }
  // A laid-out line holds no line end: XML's white space is a blank here.
  const std::size_t end = NameEnd(content, 1, kEndsName);
  return content.substr(1, end - 1);
}

// What a line taken inside a track's segment does there, which has left it at stack.Depth():
// nearly every such line begins a point, and is told from its first bytes. The bytes after a
// line may be read.
[[gnu::always_inline]] inline std::uint8_t SegmentLineMark(const char* line, int n,
                                                           ElementStack& stack) {
  if (stack.Depth() == 2) {
    stack.SetInSegment(false);
    return TrackPartMark(TrackPart::kClosesSegment);
  }
  int p = LeadingBlanks16(line);
  while (p < n && IsLineBlank(line[p])) {
    ++p;
  }
  if (n - p < 2 || line[p] != '<' || line[p + 1] == '/' || line[p + 1] == '!' ||
      line[p + 1] == '?') {
    return 0;  // text, an end tag, a comment
  }
  const char after = n - p > 6 ? line[p + 6] : '\0';
  const bool point = std::memcmp(line + p + 1, "trkpt", 5) == 0 &&
                     (after == ' ' || after == '\t' || after == '>' || after == '/');
  return TrackPartMark(point ? TrackPart::kOpensPoint : TrackPart::kOpensSegmentChild);
}

// What a line taken at depth (no deeper than the stack's MarkedDepth()) does for the passes
// (gpx_sections.h), which the line has left at stack.Depth(); the open child of the root, and
// an open segment of a track, are noted on the stack where the line opens one.
[[gnu::noinline]] std::uint8_t LineMark(const char* line, int n, std::size_t depth,
                                        ElementStack& stack, bool closes_root) {
  if (closes_root) {
    return kMarkClosesRoot;
  }
  const RootChild child = stack.OpenChild();
  if (depth == 1) {
    const std::string_view name = StartTagName(Content(line, n));
    if (name.empty()) {
      return 0;
    }
    const RootChild opened = RootChildNamed(name);
    if (stack.Depth() == 2) {
      stack.SetOpenChild(opened);
      return OpensChildMark(opened);
    }
    // A child that ends on its line: the root's extensions never do on a line taken so.
    return OpensChildMark(opened) | kMarkClosesChild;
  }
  if (depth == 2 && stack.Depth() == 1) {
    // The end tag of the root's extensions is marked as its start tag is: the passes leave
    // both out.
    return child == RootChild::kExtensions ? OpensChildMark(RootChild::kExtensions)
                                           : kMarkClosesChild;
  }
  if (child != RootChild::kTrack) {
    return 0;
  }
  if (depth == 3) {
    return SegmentLineMark(line, n, stack);
  }
  const std::string_view name = StartTagName(Content(line, n));
  if (name.empty()) {
    return 0;
  }
  const TrackPart part = TrackPartOpened(name, depth, stack.Depth() == depth);
  stack.SetInSegment(part == TrackPart::kOpensSegment);
  return TrackPartMark(part);
}

// One line at pos, as TakeLaidOutLines() takes it: its length n without the line end, and the
// line end's. kTaken, or why the run stops before it. A line at the root's level is not taken
// by its shape, and only when it is plain there.
enum class LineTaken { kTaken, kNotLaidOut, kNoLineEnd };

[[gnu::always_inline]] inline LineTaken TakeOneLine(const char* text, std::size_t pos,
                                                    std::size_t size, ElementStack& stack,
                                                    LineShapes* shapes, bool root_level,
                                                    std::size_t depth, bool& closes_root, int& n,
                                                    int& advance) {
  const char* const line = text + pos;
  LineMasks masks;
  if (!root_level && shapes != nullptr && size - pos >= LineShapes::kRoomNeeded &&
      shapes->TakeExpected(line, size - pos, stack, closes_root, n, advance)) {
    // A line of the shape that followed the last one before.
    return LineTaken::kTaken;
  }
  if (LoadMasks(line, masks)) {
    n = __builtin_ctzll(masks.control);
    const std::size_t end = pos + static_cast<std::size_t>(n);
    const char c = line[n];
    if (end >= size || (c == '\r' && end + 1 == size)) {
      return LineTaken::kNoLineEnd;
    }
    advance = c == '\n' ? 1 : c == '\r' && line[n + 1] == '\n' ? 2 : 0;
    const std::uint32_t scope = stack.ScopeGeneration();
    if (advance == 0 || (root_level && !IsPlainAtRootLevel(line, n, depth)) ||
        !TakeShortLine(line, n, masks, stack, closes_root)) {
      return LineTaken::kNotLaidOut;
    }
    // A line that declares prefixes, or ends an element that did, changes those in scope: it is
    // never taken by its shape, which would not, and those learnt with prefixes are learnt again.
    if (shapes != nullptr && stack.ScopeGeneration() != scope) [[unlikely]] {
      shapes->ScopeIs(stack.ScopeGeneration());
    } else if (shapes != nullptr) {
      const std::uint64_t in_line = (std::uint64_t{1} << n) - 1;
      const std::uint64_t content = ~masks.blank & in_line;
      if (content != 0) {
        shapes->Learn({line, n, __builtin_ctzll(content), masks.lt & in_line});
      } else {
        shapes->Forget();
      }
    }
    return LineTaken::kTaken;
  }
  const std::size_t end = FirstStopFrom(text, std::min(size, pos + 64), size);
  if (end == size || (text[end] == '\r' && end + 1 == size)) {
    return LineTaken::kNoLineEnd;
  }
  n = static_cast<int>(end - pos);
  advance = text[end] == '\n' ? 1 : text[end] == '\r' && text[end + 1] == '\n' ? 2 : 0;
  if (advance == 0 || end - pos >= kMaxPieceLength ||
      (root_level && !IsPlainAtRootLevel(line, n, depth)) ||
      !TakeLine(line, text + end, stack, closes_root)) {
    return LineTaken::kNotLaidOut;
  }
  if (shapes != nullptr) {
    shapes->ScopeIs(stack.ScopeGeneration());
    shapes->Forget();
  }
  return LineTaken::kTaken;
}

}  // namespace

LaidOutRun TakeLaidOutLines(const char* text, std::size_t size, ElementStack& stack,
                            KnownLine* lines, std::size_t capacity, LineShapes* shapes) {
  LaidOutRun run;
  if (stack.Empty()) {
    run.stop = size == 0 ? LaidOutRun::Stop::kNoLineEnd : LaidOutRun::Stop::kNotLaidOut;
    return run;
  }
  // The re-layout may have changed the prefixes in scope since the last run.
  if (shapes != nullptr) {
    shapes->ScopeIs(stack.ScopeGeneration());
  }
  std::size_t pos = 0;
  std::size_t count = 0;
  for (;;) {
    if (pos >= size) {
      run.stop = LaidOutRun::Stop::kNoLineEnd;
      break;
    }
    if (count == capacity) {
      run.stop = LaidOutRun::Stop::kTableFull;
      break;
    }
    bool closes_root = false;
    int n;
    int advance;
    LineTaken taken;
    std::uint8_t mark = 0;
    // Sections begin and end at the root's level, where lines are looked at one by one and
    // marked. Nearly every line stands deeper.
    const std::size_t depth = stack.Depth();
    if (depth > stack.MarkedDepth()) [[likely]] {
      taken = TakeOneLine(text, pos, size, stack, shapes, false, depth, closes_root, n, advance);
    } else {
      const bool root_level = depth == 1 || stack.OpenChild() == RootChild::kExtensions;
      taken =
          TakeOneLine(text, pos, size, stack, shapes, root_level, depth, closes_root, n, advance);
      // Most lines here are children of a waypoint, which end where they begin.
      if (taken == LineTaken::kTaken &&
          (depth != 2 || stack.Depth() != 2 || stack.OpenChild() == RootChild::kTrack)) {
        mark = LineMark(text + pos, n, depth, stack, closes_root);
      }
    }
    if (taken != LineTaken::kTaken) {
      run.stop = taken == LineTaken::kNoLineEnd ? LaidOutRun::Stop::kNoLineEnd
                                                : LaidOutRun::Stop::kNotLaidOut;
      break;
    }
    lines[count++] = {static_cast<std::uint16_t>(n), static_cast<std::uint8_t>(advance), mark};
    pos += static_cast<std::size_t>(n + advance);
    if (closes_root) {
      run.stop = LaidOutRun::Stop::kRootClosed;
      break;
    }
  }
  run.size = pos;
  run.lines = static_cast<int>(count);
  return run;
}

bool IsLaidOutLastLine(std::string_view line, ElementStack& stack, bool& closes_root,
                       std::uint8_t& mark) {
  closes_root = false;
  mark = 0;
  const char* begin = line.data();
  const char* end = begin + line.size();
  if (line.size() >= kMaxPieceLength || stack.Empty() ||
      FirstStopFrom(begin, 0, line.size()) != line.size()) {
    return false;
  }
  const std::size_t depth = stack.Depth();
  const std::size_t marked_depth = stack.MarkedDepth();
  const int n = static_cast<int>(line.size());
  const bool root_level = depth == 1 || (depth == 2 && stack.OpenChild() == RootChild::kExtensions);
  if ((root_level && !IsPlainAtRootLevel(begin, n, depth)) ||
      !TakeLine(begin, end, stack, closes_root)) {
    return false;
  }
  if (depth <= marked_depth) {
    mark = LineMark(begin, n, depth, stack, closes_root);
  }
  return true;
}

}  // namespace geoplait
