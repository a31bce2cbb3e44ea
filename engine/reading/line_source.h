#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace geoplait {

// A read takes at most this many characters; a longer physical line arrives in pieces.
// The passes test each piece on its own, so this bound is also what keeps memory flat.
inline constexpr std::size_t kMaxPieceLength = 5119;

// A piece whose end a source has found already: its length without the line end, and the
// bytes of the line end after it (LF or CR LF), none for a piece that does not end its line,
// which has nothing between it and the next. Four bytes, so that a table of them stays small.
struct KnownLine {
  std::uint16_t length;
  std::uint8_t end;
  std::uint8_t mark = 0;  // for the first piece of a line: what it does at the root's level
};

// The lines of one open input, one piece at a time.
//
// A source that reads its input in blocks shows the part of the block not yet delivered in
// block_, pos_ and len_. ReadLine() hands out the common line from there itself, without a
// call: every pass reads every line, and most lines are short. Anything else is ReadPiece()'s.
class LineSource {
 public:
  virtual ~LineSource() = default;

  // Reads the next piece. False when nothing could be delivered: the input has ended, or a
  // read failed (see Error()); every later call is false too.
  bool ReadLine() {
    // A whole line in the block, ended by LF or CR LF, with no other CR and no NUL in it, and
    // short enough to be one piece, is handed out where it stands.
    if (pos_ < len_) {
      if (known_ != nullptr) {
        const KnownLine line = *known_++;
        line_ = std::string_view(block_ + pos_, line.length);
        ends_physical_line_ = line.end != 0;
        mark_ = line.mark;
        pos_ += line.length + line.end;
        return true;
      }
      const std::size_t stop = FirstLineEndFrom(pos_);
      std::size_t next = 0;
      if (stop < len_ && block_[stop] == '\n') {
        next = stop + 1;
      } else if (stop + 1 < len_ && block_[stop] == '\r' && block_[stop + 1] == '\n') {
        next = stop + 2;
      }
      if (next != 0 && stop - pos_ < kMaxPieceLength) {
        line_ = std::string_view(block_ + pos_, stop - pos_);
        ends_physical_line_ = true;
        mark_ = 0;
        pos_ = next;
        return true;
      }
    }
    line_ = {};
    ends_physical_line_ = false;
    mark_ = 0;
    return ReadPiece();
  }

  // The piece last delivered, up to its first NUL, without its line feed. Empty after a
  // failed read. Valid until the next ReadLine().
  std::string_view Line() const { return line_; }

  // Whether the piece last delivered ended its physical line (at a line feed or at the end
  // of the input), so that a copy of it is followed by a line end.
  bool EndsPhysicalLine() const { return ends_physical_line_; }

  // What the piece last delivered does at the level of the gpx element's children
  // (kMarkChildBits and the others), where the source knows the structure of its input: 0 for
  // a source that reads lines as they stand, and for any piece but a line's first.
  std::uint8_t Mark() const { return mark_; }

  // 0, or the errno value of a read that failed for another reason than the end of input.
  virtual int Error() const = 0;

  // Why the content could not be read, when Error() alone does not say it (an input that is
  // not well-formed, or not in its encoding): a text that names the line. Empty otherwise.
  virtual std::string ErrorDetail() const { return {}; }

  // Where the piece last delivered stands in the input's bytes, for a source that hands out
  // lines of its input byte for byte: its offset there, and how often the source had made
  // lines of its own (re-laid out) by then. Between two pieces of one count stand only lines
  // handed out as they stand, each ended by LF or CR LF. Nothing for a piece that the source
  // made, and from a source that cannot tell.
  struct PlaceInInput {
    std::uint64_t offset = 0;
    std::uint64_t made = 0;
  };
  virtual std::optional<PlaceInInput> Place() const { return std::nullopt; }

 protected:
  // Delivers the next piece with SetLine() when ReadLine() could not take it from the block,
  // or returns false as ReadLine() does. The piece is empty and ends no line on entry.
  virtual bool ReadPiece() = 0;

  void SetLine(std::string_view line, bool ends_physical_line, std::uint8_t mark = 0) {
    line_ = line;
    ends_physical_line_ = ends_physical_line;
    mark_ = mark;
  }

  // The block as the source read it, and the part not yet delivered: pos_ to len_. A source
  // without one leaves it empty.
  const char* block_ = nullptr;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  // Where a source has found the ends of the lines from pos_ to len_ already, they need no
  // second look: one entry for each line, in order. Null otherwise.
  const KnownLine* known_ = nullptr;

 private:
  // The first LF, CR or NUL in the block at or after from, or len_.
  std::size_t FirstLineEndFrom(std::size_t from) const {
    const char* p = block_ + from;
    const char* const end = block_ + len_;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i nul = _mm_setzero_si128();
    for (; end - p >= 16; p += 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i hits =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr)),
                       _mm_cmpeq_epi8(chunk, nul));
      if (const int mask = _mm_movemask_epi8(hits)) {
        return static_cast<std::size_t>(p - block_) + static_cast<std::size_t>(__builtin_ctz(mask));
      }
    }
#endif
    for (; p < end; ++p) {
      if (*p == '\n' || *p == '\r' || *p == '\0') {
        return static_cast<std::size_t>(p - block_);
      }
    }
    return len_;
  }

  std::string_view line_;
  bool ends_physical_line_ = false;
  std::uint8_t mark_ = 0;
};

}  // namespace geoplait
