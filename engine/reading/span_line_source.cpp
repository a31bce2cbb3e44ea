/*
 * Hands the lines of a byte span back out from the blocks that the byte source reads.
 * TakeWholeLines() gives whole runs of lines where they stand, and ReadPiece() takes the one line
 * left at a block's end by copying it across blocks into carry_. NextBlock() skips blocks that lie
 * wholly before the span and cuts each block at the span's end, so pos_ and len_ always index the
 * block in hand. Any failure sets error_, and later calls then give nothing.
 */
#include "span_line_source.h"

#include <algorithm>
#include <cstring>

namespace geoplait {

SpanLineSource::SpanLineSource(std::unique_ptr<ByteSource> bytes, std::uint64_t begin,
                               std::uint64_t end)
    : bytes_(std::move(bytes)),
      next_(begin),
      end_(end),
      carry_(std::make_unique_for_overwrite<char[]>(kMaxPieceLength + 1)) {}

std::string_view SpanLineSource::TakeWholeLines() {
  if (error_ != 0 || (pos_ == len_ && !NextBlock())) {
    return {};
  }
  const char* const from = block_ + pos_;
  // Searching back from the block's end takes every complete line at once; a tail without a line
  // feed stays at pos_ for ReadPiece().
  const void* const last_line_feed = memrchr(from, '\n', len_ - pos_);
  if (last_line_feed == nullptr) {
    return {};
  }
  const auto size = static_cast<std::size_t>(static_cast<const char*>(last_line_feed) - from) + 1;
  pos_ += size;
  return {from, size};
}

bool SpanLineSource::ReadPiece() {
  if (error_ != 0) {
    return false;
  }
  if (pos_ < len_) {
    // The base class took no line here: one that goes on in the next block, or one that is
    // not what the span held.
    return TakeLineAcrossBlocks();
  }
  return NextBlock() && ReadLine();
}

bool SpanLineSource::NextBlock() {
  if (block_ != nullptr) {
    // Remembers how far the block in hand was taken, so that the block found next resumes at that
    // byte.
    next_ = block_begin_ + pos_;
  }
  while (next_ < end_) {
    const std::span<char> block = bytes_->Read();
    if (block.empty()) {
      // A source that ends before the span's end, with no error of its own, means the input is
      // shorter than when the span was found.
      error_ = bytes_->Error() != 0 ? bytes_->Error() : kInputChanged;
      return false;
    }
    block_begin_ = block_end_;
    block_end_ += block.size();
    if (block_end_ > next_) {
      block_ = block.data();
      pos_ = static_cast<std::size_t>(next_ - block_begin_);
      // Cut at end_, so that no byte past the span is handed out.
      len_ = static_cast<std::size_t>(std::min(end_, block_end_) - block_begin_);
      return true;
    }
  }
  block_ = nullptr;
  pos_ = len_ = 0;
  return false;
}

bool SpanLineSource::TakeLineAcrossBlocks() {
  // The line with its line end, from as many blocks as it takes.
  std::size_t carried = 0;
  for (;;) {
    const char* const from = block_ + pos_;
    const auto* line_feed = static_cast<const char*>(std::memchr(from, '\n', len_ - pos_));
    const std::size_t take =
        line_feed != nullptr ? static_cast<std::size_t>(line_feed - from) + 1 : len_ - pos_;
    // The +1 is room for the line feed: a line of kMaxPieceLength bytes before its LF still fits.
    if (carried + take > kMaxPieceLength + 1) {
      return Fail();
    }
    std::memcpy(carry_.get() + carried, from, take);
    carried += take;
    pos_ += take;
    if (line_feed != nullptr) {
      break;
    }
    if (!NextBlock()) {
      // The span, or the input, ends inside the line.
      return error_ == 0 ? Fail() : false;
    }
  }
  // Drops the LF, then one CR before it: "ab\r\n", carried as 4 bytes, gives the line "ab".
  std::size_t length = carried - 1;
  if (length > 0 && carry_[length - 1] == '\r') {
    --length;
  }
  const std::string_view line(carry_.get(), length);
  // A CR, LF or NUL left inside the line means the span no longer holds what the earlier reading
  // found.
  if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
    return Fail();
  }
  SetLine(line, true);
  return true;
}

bool SpanLineSource::Fail() {
  error_ = kInputChanged;
  block_ = nullptr;
  pos_ = len_ = 0;
  return false;
}

}  // namespace geoplait
