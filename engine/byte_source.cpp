/*
 * FileByteSource reads its descriptor into one reused buffer of a block plus padding, and each
 * span it returns is overwritten by the next Read.
 */
#include "byte_source.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace geoplait {

FileByteSource::FileByteSource(int fd)
    : fd_(fd), buffer_(std::make_unique_for_overwrite<char[]>(kBlockSize + kPadding)) {
  posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

FileByteSource::~FileByteSource() {
  close(fd_);
}

std::span<char> FileByteSource::Read() {
  if (at_end_) {
    return {};
  }
  ssize_t n;
  do {
    n = read(fd_, buffer_.get(), kBlockSize);
  } while (n < 0 && errno == EINTR);
  // End of file and a failed read both end the source: later calls return empty without reading,
  // and Error keeps the errno.
  if (n <= 0) {
    if (n < 0) {
      error_ = errno;
    }
    at_end_ = true;
    return {};
  }
  return {buffer_.get(), static_cast<std::size_t>(n)};
}

}  // namespace geoplait
