#pragma once

#include "byte_search.h"
#include "element_stack.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace geoplait {

// "</name>" from at to the end n of a line, closing the element on top of the stack; at least
// 16 bytes after the name may be read. The root's own end tag must be the whole line "</gpx>",
// as the passes know it. False, and nothing popped, for any other end tag.
[[gnu::always_inline]] inline bool TakeEndTagAtLineEnd(const char* line, int at, int n,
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

// The shapes of lines that the line check has taken, and which shape followed which. A line's
// shape is its bytes but for what varies from one line of its kind to the next: the values
// of a tag's attributes, or a leaf's text. A large file repeats a few shapes in a fixed order
// (a point's start tag, its leaves, its end tag), so the next line is most often of the shape
// that followed the last one before; comparing it with that shape tells all that the line
// check would, at a fraction of the cost. Any line that does not match goes to the check.
class LineShapes {
 public:
  // What TakeExpected() may read of a line, and past that.
  static constexpr std::size_t kRoomNeeded = 128;
  static constexpr std::size_t kReadPastRoom = 64;

  // What the line check knows of a short line that it has taken: n bytes without the line
  // end (n < 64), p the first that is not a blank, lt the bits of its '<'.
  struct CheckedLine {
    const char* text;
    int n;
    int p;
    std::uint64_t lt;
  };

  // Takes the line at text when it is of the shape expected next: its length without the
  // line end, and the line end's. room: the bytes of the text from line on, at least
  // kRoomNeeded, after which kReadPastRoom more may be read. False when it is of another shape,
  // which tells nothing.
  [[gnu::always_inline]] bool TakeExpected(const char* line, std::size_t room, ElementStack& stack,
                                           bool& closes_root, int& length, int& advance) {
    std::uint8_t index = expected_;
    if (index == kNoShape || !HeadMatches(shapes_[index], line)) {
      // Another shape than the one that followed before: the one kept in the line's slot.
      index = SlotOf(line);
      if (index == kNoShape || !HeadMatches(shapes_[index], line)) {
        return false;
      }
    }
    const Shape& shape = shapes_[index];
    int n = shape.head_length;
    switch (shape.kind) {
      case Kind::kNone:
      case Kind::kWhole:
        break;
      case Kind::kLeaf: {
        const int tail_at = ValueEnd(line, n, '<');
        if (tail_at < 0 || !Same(line + tail_at, shape.tail, shape.tail_bits)) {
          return false;
        }
        n = tail_at + shape.tail_length;
        break;
      }
      case Kind::kValues:
        for (int i = 0;; ++i) {
          const int closing = ValueEnd(line, n, '"');
          if (closing < 0 || closing >= kShortLine) {
            return false;
          }
          if (i + 1 == shape.values) {
            if (!Same(line + closing, shape.tail, shape.tail_bits)) {
              return false;
            }
            n = closing + shape.tail_length;
            break;
          }
          if (!Same(line + closing, shape.between[i], shape.between_bits[i])) {
            return false;
          }
          n = closing + shape.between_length[i];
        }
        break;
    }
    if (n >= kShortLine) {
      return false;
    }
    const char end = line[n];
    advance = end == '\n' ? 1 : end == '\r' && line[n + 1] == '\n' ? 2 : 0;
    if (advance == 0 || static_cast<std::size_t>(n + advance) > room) {
      return false;
    }
    switch (shape.effect) {
      case Effect::kNone:
        break;
      case Effect::kPush:
        if (!stack.PushFromPaddedText(line + shape.name_at, shape.name_length)) {
          return false;
        }
        break;
      case Effect::kPop:
        if (!TakeEndTagAtLineEnd(line, shape.lt_at, n, stack, closes_root)) {
          return false;
        }
        // The end of an element that declared prefixes.
        if (stack.ScopeGeneration() != scope_generation_) [[unlikely]] {
          ScopeIs(stack.ScopeGeneration());
          length = n;
          return true;
        }
        break;
    }
    length = n;
    if (last_ != kNoShape) {
      shapes_[last_].next = index;
    }
    last_ = index;
    expected_ = shape.next;
    return true;
  }

  // Learns the shape of a line that the line check has taken, and that it followed the line
  // before, if that was taken too.
  void Learn(const CheckedLine& line) {
    Shape shape;
    if (!LearnShape(line, shape)) {
      Forget();
      return;
    }
    shape.prefixed =
        HasColon(shape.head, shape.head_length) || HasColon(shape.tail, shape.tail_length);
    for (int i = 0; i + 1 < shape.values; ++i) {
      shape.prefixed = shape.prefixed || HasColon(shape.between[i], shape.between_length[i]);
    }
    const std::uint8_t slot = Slot(line);
    // The shape that followed the one in the slot before may follow this one too.
    shape.next = shapes_[slot].next;
    shapes_[slot] = shape;
    if (last_ != kNoShape) {
      shapes_[last_].next = slot;
    }
    last_ = slot;
    expected_ = shape.next;
  }
  // The line check did not take a line, or took one of no shape.
  void Forget() {
    expected_ = kNoShape;
    last_ = kNoShape;
  }
  // The prefixes in scope are now those of generation: a shape whose names' prefixes were
  // found bound in another may name one bound no more, or two attributes of one namespace,
  // and is learnt again.
  void ScopeIs(std::uint32_t generation) {
    if (generation == scope_generation_) {
      return;
    }
    scope_generation_ = generation;
    for (Shape& shape : shapes_) {
      if (shape.prefixed) {
        shape = Shape();
      }
    }
    Forget();
  }

 private:
  static constexpr int kPart = 32;
  static constexpr int kMostValues = 4;
  static constexpr int kSlotBits = 6;
  static constexpr std::uint8_t kNoShape = 0xFF;
  // Lines that the check finds short, the only ones whose shapes are learned.
  static constexpr int kShortLine = 64;

  enum class Kind : std::uint8_t {
    kNone,
    kWhole,   // the same bytes
    kLeaf,    // the same start tag and end tag around a text without '<'
    kValues,  // the same tag around attribute values without '"'
  };
  enum class Effect : std::uint8_t { kNone, kPush, kPop };

  struct Shape {
    Kind kind = Kind::kNone;
    Effect effect = Effect::kNone;
    std::uint8_t next = kNoShape;  // the shape that followed it last
    std::uint8_t lt_at = 0;        // where the line's first '<' stands
    std::uint8_t name_at = 0;
    std::uint8_t name_length = 0;
    std::uint8_t head_length = 0;
    std::uint8_t tail_length = 0;
    std::uint8_t values = 0;
    bool prefixed = false;  // a name in its fixed bytes has a prefix, found bound in scope
    std::uint8_t between_length[kMostValues - 1] = {};
    // The line's bytes up to what varies: through the first value's opening quote or the
    // leaf's start tag, or all of them. From its last value's closing quote or the leaf's end
    // tag to the line's end. Between two values, from a closing quote through the opening
    // one. The bits say which bytes of each are compared.
    std::uint32_t head_bits = 0;
    std::uint32_t tail_bits = 0;
    std::uint32_t between_bits[kMostValues - 1] = {};
    char head[kPart] = {};
    char tail[kPart] = {};
    char between[kMostValues - 1][kPart] = {};
  };

  // The bits of the first length bytes of a part.
  static std::uint32_t Bits(int length) {
    return length >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << length) - 1;
  }

  // Whether the bytes at text are those of part where wanted has their bits; 32 bytes at
  // text may be read.
  [[gnu::always_inline]] static bool Same(const char* text, const char* part,
                                          std::uint32_t wanted) {
#if defined(__SSE2__)
    const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(part));
    const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16));
    const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(part + 16));
    const std::uint32_t same =
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(t0, p0))) |
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(t1, p1))) << 16;
    return (same & wanted) == wanted;
#else
    for (int i = 0; i < kPart; ++i) {
      if ((wanted >> i & 1) != 0 && text[i] != part[i]) {
        return false;
      }
    }
    return true;
#endif
  }

  // Where the value or text that begins at from ends: at the first '<' or byte that stops the
  // quick check (StopsQuickCheck()), or at the first of end. -1 when that is not end, or is more
  // than 32 bytes on.
  [[gnu::always_inline]] static int ValueEnd(const char* line, int from, char end) {
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i wanted = _mm_set1_epi8(end);
    for (int at = from; at < from + 32; at += 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at));
      const int stops = _mm_movemask_epi8(_mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(x, lt), _mm_cmpeq_epi8(x, wanted)), StopsQuickCheck(x)));
      if (stops != 0) {
        const int stop = at + __builtin_ctz(static_cast<unsigned>(stops));
        return line[stop] == end ? stop : -1;
      }
    }
    return -1;
#else
    for (int at = from; at < from + 32; ++at) {
      const unsigned char c = static_cast<unsigned char>(line[at]);
      if (c == '<' || c == static_cast<unsigned char>(end) || StopsQuickCheck(c)) {
        return c == static_cast<unsigned char>(end) ? at : -1;
      }
    }
    return -1;
#endif
  }

  // Where a line's shape is kept: from its indentation and the bytes that begin its first tag.
  static std::uint8_t Slot(const char* text, int p) {
    std::uint32_t start;
    std::memcpy(&start, text + p, sizeof start);
    return static_cast<std::uint8_t>(((start ^ static_cast<std::uint32_t>(p)) * 0x9E3779B1U) >>
                                     (32 - kSlotBits));
  }
  static std::uint8_t Slot(const CheckedLine& line) {
    return Slot(line.text, line.p);
  }
  // The same for a line not yet checked, whose indentation is found here; kNoShape for one
  // indented by 16 bytes or more.
  [[gnu::always_inline]] static std::uint8_t SlotOf(const char* line) {
    const int p = LeadingBlanks16(line);
    return p < 16 ? Slot(line, p) : kNoShape;
  }

  [[gnu::always_inline]] static bool HeadMatches(const Shape& shape, const char* line) {
    return shape.kind != Kind::kNone && Same(line, shape.head, shape.head_bits);
  }

  // The shape of a line that the check took, when it has one that this knows.
  static bool LearnShape(const CheckedLine& line, Shape& shape) {
    const char* const text = line.text;
    if (line.lt == 0 || text[line.p] != '<' || text[line.n - 1] != '>') {
      return false;
    }
    shape.lt_at = static_cast<std::uint8_t>(line.p);
    if ((line.lt & (line.lt - 1)) != 0) {
      // A leaf: its start tag, a text, its end tag.
      const int tail_at = 63 - __builtin_clzll(line.lt);
      const void* head_end =
          std::memchr(text + line.p, '>', static_cast<std::size_t>(tail_at - line.p));
      if (head_end == nullptr) {
        return false;
      }
      const int head_length = static_cast<int>(static_cast<const char*>(head_end) - text) + 1;
      if (head_length > kPart || line.n - tail_at > kPart || tail_at - head_length >= 32) {
        return false;
      }
      SetHead(shape, text, head_length);
      SetTail(shape, text + tail_at, line.n - tail_at);
      shape.effect = Effect::kNone;
      shape.kind = Kind::kLeaf;
      return true;
    }
    if (text[line.p + 1] == '/') {
      shape.effect = Effect::kPop;
    } else {
      shape.effect = text[line.n - 2] == '/' ? Effect::kNone : Effect::kPush;
      // The check took the name as the bytes up to a blank, '>' or "/>", none of which a
      // name holds.
      int name_end = line.p + 1;
      while (IsQuickNameByte(text[name_end])) {
        ++name_end;
      }
      shape.name_at = static_cast<std::uint8_t>(line.p + 1);
      shape.name_length = static_cast<std::uint8_t>(name_end - line.p - 1);
    }
    if (line.n <= kPart) {
      SetHead(shape, text, line.n);
      shape.kind = Kind::kWhole;
      return true;
    }
    return shape.effect != Effect::kPop && LearnValues(line, shape);
  }

  // A tag with attributes: its values stand between its only '"'.
  static bool LearnValues(const CheckedLine& line, Shape& shape) {
    std::uint64_t quotes = 0;
    for (int i = 0; i < line.n; ++i) {
      quotes |= line.text[i] == '"' ? std::uint64_t{1} << i : 0;
    }
    const int count = __builtin_popcountll(quotes);
    if (count == 0 || count % 2 != 0 || count > 2 * kMostValues) {
      return false;
    }
    const int first = __builtin_ctzll(quotes);
    quotes &= quotes - 1;
    int value_from = first + 1;
    for (int i = 0; i + 1 < count / 2; ++i) {
      const int closing = __builtin_ctzll(quotes);
      quotes &= quotes - 1;
      const int opening = __builtin_ctzll(quotes);
      quotes &= quotes - 1;
      if (opening - closing + 1 > kPart || closing - value_from >= 32) {
        return false;
      }
      std::memcpy(shape.between[i], line.text + closing, kPart);
      shape.between_length[i] = static_cast<std::uint8_t>(opening - closing + 1);
      shape.between_bits[i] = Bits(opening - closing + 1);
      value_from = opening + 1;
    }
    const int last = __builtin_ctzll(quotes);
    if (first + 1 > kPart || line.n - last > kPart || last - value_from >= 32) {
      return false;
    }
    SetHead(shape, line.text, first + 1);
    SetTail(shape, line.text + last, line.n - last);
    shape.values = static_cast<std::uint8_t>(count / 2);
    shape.kind = Kind::kValues;
    return true;
  }

  static bool HasColon(const char* bytes, int length) {
    return std::memchr(bytes, ':', static_cast<std::size_t>(length)) != nullptr;
  }
  static void SetHead(Shape& shape, const char* text, int length) {
    std::memcpy(shape.head, text, kPart);
    shape.head_length = static_cast<std::uint8_t>(length);
    shape.head_bits = Bits(length);
  }
  static void SetTail(Shape& shape, const char* text, int length) {
    std::memcpy(shape.tail, text, kPart);
    shape.tail_length = static_cast<std::uint8_t>(length);
    shape.tail_bits = Bits(length);
  }

  std::array<Shape, std::size_t{1} << kSlotBits> shapes_{};
  std::uint8_t last_ = kNoShape;        // the shape of the line taken last
  std::uint8_t expected_ = kNoShape;    // the shape that followed that one before
  std::uint32_t scope_generation_ = 0;  // of the prefixes in scope while they were learnt
};

}  // namespace geoplait
