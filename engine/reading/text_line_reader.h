#pragma once

#include "byte_source.h"
#include "line_source.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace geoplait {

// Reads an input as a text file, line by line as it stands: the first Ctrl-Z (0x1A) ends the
// input, every CR is dropped wherever it stands, and lines are split at line feeds into pieces
// of at most kMaxPieceLength characters. Most lines are handed out where they stand in the
// block.
class TextLineReader final : public LineSource {
 public:
  explicit TextLineReader(std::unique_ptr<ByteSource> bytes);
  TextLineReader(const TextLineReader&) = delete;
  TextLineReader& operator=(const TextLineReader&) = delete;

  int Error() const override { return error_; }

 private:
  bool ReadPiece() override;
  bool Fill();
  bool InputEndsHere();
  void Deliver(const char* begin, std::size_t length, bool ends_physical_line);
  void FindNextCr();
  std::size_t FirstCrFrom(std::size_t from) const;

  std::unique_ptr<ByteSource> bytes_;
  // The next CR at or after pos_ (len_ if none), so that the pieces assembled by ReadPiece()
  // need no look at each character. A Ctrl-Z never stands in the block: Fill() cuts the
  // block before it.
  std::size_t next_cr_ = 0;
  bool at_end_ = false;     // no byte will come: end of file, Ctrl-Z or an error
  bool end_noted_ = false;  // a delivered piece met the end: the next read fails
  int error_ = 0;
  std::unique_ptr<char[]> piece_;  // assembles pieces that cannot be handed out in place
};

}  // namespace geoplait
