#pragma once

#include "byte_source.h"
#include "line_source.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace geoplait {

// The lines of a span of an input's bytes that an earlier reading found laid out already and
// handed out as they stand (LineSource::Place()): read again without a second check. Every
// line of the span ends in LF or CR LF and is shorter than a piece; a span that is not so, or
// ends before its end, is no longer what that reading found, and fails with kInputChanged.
class SpanLineSource final : public LineSource {
 public:
  SpanLineSource(std::unique_ptr<ByteSource> bytes, std::uint64_t begin, std::uint64_t end);

  int Error() const override { return error_; }

  // The lines from the next on to the last that ends in the block in hand, line ends and all,
  // taken at once; empty where the next line goes on in the next block, which ReadLine() takes,
  // or at the span's end. What they hold is not looked at: the reading that found the span did.
  std::string_view TakeWholeLines();

 private:
  bool ReadPiece() override;
  // Reads blocks until one holds the span's next byte; false at the span's end.
  bool NextBlock();
  // The line at pos_, which the base class did not take: one that goes on in the next blocks,
  // or one that is not what the span held.
  bool TakeLineAcrossBlocks();
  bool Fail();

  std::unique_ptr<ByteSource> bytes_;
  std::uint64_t next_ = 0;  // the offset of the span's next byte not yet handed out
  std::uint64_t end_ = 0;
  std::uint64_t block_begin_ = 0;  // the offsets of the block in hand, and just after it
  std::uint64_t block_end_ = 0;
  std::unique_ptr<char[]> carry_;
  int error_ = 0;
};

}  // namespace geoplait
