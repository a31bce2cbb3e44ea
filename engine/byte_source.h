#pragma once

#include <cstddef>
#include <memory>
#include <span>

namespace geoplait {

// The bytes of one open input, a block at a time: the first stage of reading an input.
class ByteSource {
 public:
  // Every block is followed by at least this many bytes that may be read (and written), so
  // that the line checks can load whole vector registers at a line's end without a test.
  static constexpr std::size_t kPadding = 64;

  virtual ~ByteSource() = default;

  // The next block; empty at the end of the input or after a failed read (see Error()). The
  // block stays valid, and may be changed in place, until the next call.
  virtual std::span<char> Read() = 0;

  // 0, or the errno value of a read that failed.
  virtual int Error() const = 0;
};

// Reads a file descriptor in large blocks.
class FileByteSource final : public ByteSource {
 public:
  static constexpr std::size_t kBlockSize = 128 * 1024;

  // Takes ownership of fd and closes it when destroyed.
  explicit FileByteSource(int fd);
  ~FileByteSource() override;
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;

  std::span<char> Read() override;
  int Error() const override { return error_; }

 private:
  int fd_;
  // Not cleared: no byte of it is read before read(2) has written it, or past the block's end
  // beyond the padding, whose content does not matter.
  std::unique_ptr<char[]> buffer_;
  bool at_end_ = false;
  int error_ = 0;
};

}  // namespace geoplait
