#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <sys/types.h>

namespace geoplait {

// What an opened input is: the file, and its size, modification time and status change time at
// the open. Every pass reads each input anew, and an input that is another by then would mix two
// files into one merge. A modification time can be set back; the status change time cannot.
struct InputIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified_seconds = 0;
  std::int64_t modified_nanoseconds = 0;
  std::int64_t changed_seconds = 0;
  std::int64_t changed_nanoseconds = 0;

  bool operator==(const InputIdentity&) const = default;
};

// The error of an input that changed during the merge. ESTALE, as a network file system tells
// of a file replaced on the server while it is open: no other errno value says it.
inline constexpr int kInputChanged = ESTALE;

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

  // What was opened, where the source can tell; bytes from memory tell nothing, and are never
  // taken for changed.
  virtual std::optional<InputIdentity> Identity() const { return std::nullopt; }
};

// Reads a file descriptor in large blocks. A file whose size or modification time at its end is
// not what it was at the start fails the read with kInputChanged: it grew, or was cut or
// rewritten, while it was read.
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
  std::optional<InputIdentity> Identity() const override { return identity_; }

 private:
  int fd_;
  // Not cleared: no byte of it is read before read(2) has written it, or past the block's end
  // beyond the padding, whose content does not matter.
  std::unique_ptr<char[]> buffer_;
  bool at_end_ = false;
  int error_ = 0;
  std::optional<InputIdentity> identity_;
};

// The identity of the open file fd; nothing when fstat fails.
std::optional<InputIdentity> IdentityOf(int fd);

}  // namespace geoplait
