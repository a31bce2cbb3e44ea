#pragma once

#include "gpx_sections.h"
#include "line_source.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace geoplait {

// Lines that the re-layout makes, in one buffer, so that the passes take them as they take the
// lines of a block (LineSource's known lines), without a copy or a call each. The last line
// may still be open: it is built in place, and goes to the passes once it has ended. A line
// feed in a text ends a line there, as in the input, and a line longer than a piece comes in
// pieces.
class MadeLines {
 public:
  void BeginLine() {
    line_start_ = size_;
    line_feeds_ = false;
    mark_ = 0;
    handed_on_ = false;
    long_start_size_ = 0;
    long_start_ = {};
  }
  // Notes what the open line does at the root's level (LineSource::Mark()).
  void MarkOpenLine(std::uint8_t mark) { mark_ |= mark; }
  // The part of a track that the open line begins or ends; a segment that it begins and ends
  // is whole on it.
  void MarkOpenLineTrackPart(TrackPart part) {
    const TrackPart joined = JoinedTrackPart(TrackPartOf(mark_), part);
    mark_ = static_cast<std::uint8_t>((mark_ & ~kMarkTrackPartBits) | TrackPartMark(joined));
  }
  // A segment ends on the open line: marked where the children of segments are (marked), and
  // where it began on the line too, which then holds it whole.
  void MarkOpenLineSegmentEnd(bool marked) {
    if (marked || TrackPartOf(mark_) == TrackPart::kOpensSegment) {
      MarkOpenLineTrackPart(TrackPart::kClosesSegment);
    }
  }
  void Append(std::string_view text) {
    if (text.empty()) {
      return;
    }
    Reserve(text.size());
    std::memcpy(data_.get() + size_, text.data(), text.size());
    size_ += text.size();
    if (size_ - line_start_ > kHandedOnAt) [[unlikely]] {
      HandOnPieces();
    }
  }
  // Text that may hold line feeds, each of which ends a line.
  void AppendText(std::string_view text) {
    line_feeds_ = true;
    Append(text);
  }
  // A few blanks, never so many that the line is handed on.
  void AppendSpaces(std::size_t count) {
    Reserve(count + kBlankRun);
    if (count <= kBlankRun) {
      // A fixed-size copy, no call: indentation is mostly a few levels deep.
      std::memcpy(data_.get() + size_, kBlanks, kBlankRun);
    } else {
      std::memset(data_.get() + size_, ' ', count);
    }
    size_ += count;
  }
  // Puts with in place of the open line's first size bytes, unless the line has been handed
  // on in part, which decided its start.
  void ReplaceOpenLineStart(std::size_t size, std::string_view with) {
    if (handed_on_) {
      return;
    }
    const std::size_t rest = size_ - line_start_ - size;
    Reserve(with.size());
    char* start = data_.get() + line_start_;
    std::memmove(start + with.size(), start + size, rest);
    if (!with.empty()) {
      std::memcpy(start, with.data(), with.size());
    }
    size_ = line_start_ + with.size() + rest;
  }
  // Where the open line grows longer than it is held, its first size bytes are replaced by
  // with before it is handed on: with must stay valid until the line ends.
  void OnLongLineReplaceStart(std::size_t size, std::string_view with) {
    long_start_size_ = size;
    long_start_ = with;
  }
  void EndLine() {
    if (line_feeds_ || size_ - line_start_ > kMaxPieceLength) {
      EndLongLine();
    } else {
      const auto length = static_cast<std::uint16_t>(size_ - line_start_);
      lines_.push_back({length, 1, mark_});
    }
    data_[size_++] = '\n';
    ended_size_ = size_;
    line_start_ = size_;
    mark_ = 0;
    handed_on_ = false;
  }
  void AddLine(std::string_view text, std::uint8_t mark = 0) {
    BeginLine();
    mark_ = mark;
    AppendText(text);
    EndLine();
  }

  bool Empty() const { return lines_.empty(); }
  // The bytes of the ended lines, and their entries; valid until ClearEnded().
  const char* Data() const { return data_.get(); }
  std::size_t EndedSize() const { return ended_size_; }
  const std::vector<KnownLine>& Lines() const { return lines_; }
  // Forgets the ended lines and keeps an open one; the memory stays for the next lines.
  void ClearEnded() {
    std::memmove(data_.get(), data_.get() + ended_size_, size_ - ended_size_);
    size_ -= ended_size_;
    line_start_ -= std::min(line_start_, ended_size_);
    ended_size_ = 0;
    lines_.clear();
  }

 private:
  // Room for count more bytes and the line end.
  void Reserve(std::size_t count) {
    if (size_ + count + 1 > capacity_) {
      Grow(count);
    }
  }
  void Grow(std::size_t count) {
    const std::size_t capacity = std::max(2 * capacity_, size_ + count + 1 + 4096);
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) {
      std::memcpy(data.get(), data_.get(), size_);
    }
    data_ = std::move(data);
    capacity_ = capacity;
  }
  // A line with line feeds in it, or too long for one piece.
  void EndLongLine() {
    std::size_t start = line_start_;
    const char* const text = data_.get();
    for (;;) {
      const void* line_feed = std::memchr(text + start, '\n', size_ - start);
      const std::size_t stop =
          line_feed ? static_cast<std::size_t>(static_cast<const char*>(line_feed) - text) : size_;
      while (stop - start > kMaxPieceLength) {
        AddPiece(kMaxPieceLength, 0);
        start += kMaxPieceLength;
      }
      AddPiece(stop - start, 1);
      if (line_feed == nullptr) {
        return;
      }
      start = stop + 1;
    }
  }
  // Hands on the open line but for its last piece, and any lines that a line feed in it has
  // ended, so that a line of any length is held a piece at a time. Its start is decided now.
  void HandOnPieces() {
    if (!handed_on_ && long_start_size_ + long_start_.size() > 0) {
      ReplaceOpenLineStart(long_start_size_, long_start_);
    }
    handed_on_ = true;
    std::size_t start = line_start_;
    const char* const text = data_.get();
    for (;;) {
      const void* line_feed =
          line_feeds_ ? std::memchr(text + start, '\n', size_ - start) : nullptr;
      const std::size_t stop =
          line_feed ? static_cast<std::size_t>(static_cast<const char*>(line_feed) - text) : size_;
      while (stop - start > kMaxPieceLength) {
        AddPiece(kMaxPieceLength, 0);
        start += kMaxPieceLength;
      }
      if (line_feed == nullptr) {
        break;
      }
      AddPiece(stop - start, 1);
      start = stop + 1;
    }
    ended_size_ = start;
    line_start_ = start;
  }
  // One piece of the open line; the first that the line hands on carries its mark.
  void AddPiece(std::size_t length, std::uint8_t end) {
    lines_.push_back({static_cast<std::uint16_t>(length), end, mark_});
    mark_ = 0;
  }

  // An open line this long is handed on in pieces.
  static constexpr std::size_t kHandedOnAt = 2 * kMaxPieceLength;
  static constexpr std::size_t kBlankRun = 32;
  static constexpr char kBlanks[kBlankRun + 1] = "                                ";

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t line_start_ = 0;
  std::size_t ended_size_ = 0;
  bool line_feeds_ = false;  // the open line may hold line feeds
  std::uint8_t mark_ = 0;    // of the open line
  bool handed_on_ = false;   // the open line has been handed on in part
  std::size_t long_start_size_ = 0;
  std::string_view long_start_;
  std::vector<KnownLine> lines_;
};

}  // namespace geoplait
