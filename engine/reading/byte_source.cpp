/*
 * Reads an owned file descriptor in 128 KiB blocks into one padded buffer, retrying reads
 * interrupted by a signal. It records the file's fstat identity at the open so that the end of the
 * input can be checked against it.
 */
#include "byte_source.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace geoplait {

FileByteSource::FileByteSource(int fd)
    : fd_(fd), buffer_(std::make_unique_for_overwrite<char[]>(kBlockSize + kPadding)) {
  posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  identity_ = IdentityOf(fd_);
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
  // Only a clean end compares identities: a grown, cut or rewritten file fails with kInputChanged,
  // while a failed read keeps its errno.
  if (n <= 0) {
    if (n < 0) {
      error_ = errno;
    } else if (const std::optional<InputIdentity> now = IdentityOf(fd_);
               identity_ && now && *now != *identity_) {
      error_ = kInputChanged;
    }
    at_end_ = true;
    return {};
  }
  return {buffer_.get(), static_cast<std::size_t>(n)};
}

std::optional<InputIdentity> IdentityOf(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    return std::nullopt;
  }
  return InputIdentity{info.st_dev,         info.st_ino,          info.st_size,
                       info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_ctim.tv_sec,
                       info.st_ctim.tv_nsec};
}

}  // namespace geoplait
