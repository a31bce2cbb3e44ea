// The floor of any merge of lines: reads its inputs in 128 KiB blocks, finds every line end in
// them (memchr) and writes the blocks out as they came. A program that must look at every byte
// can do no less; cat, which copies inside the kernel, does not look at them.
//
//   geoplait-block-copier OUTPUT INPUT...

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBlockSize = 128 * 1024;

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n <= 0) {
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool CopyBlocks(const char* path, int out, char* block, long long& lines) {
  const int in = open(path, O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    std::perror(path);
    return false;
  }
  ssize_t n;
  while ((n = read(in, block, kBlockSize)) > 0) {
    const char* end = block + n;
    for (const char* p = block;;) {
      const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
      if (lf == nullptr) {
        break;
      }
      ++lines;
      p = lf + 1;
    }
    if (!WriteAll(out, block, static_cast<std::size_t>(n))) {
      close(in);
      return false;
    }
  }
  close(in);
  return n == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: geoplait-block-copier OUTPUT INPUT...\n", stderr);
    return 2;
  }
  const int out = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    std::perror(argv[1]);
    return 1;
  }
  static char block[kBlockSize];
  long long lines = 0;
  for (int i = 2; i < argc; ++i) {
    if (!CopyBlocks(argv[i], out, block, lines)) {
      close(out);
      return 1;
    }
  }
  if (close(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  // The count is printed so that the search for line ends cannot be left out by the compiler.
  std::fprintf(stderr, "%lld lines\n", lines);
  return 0;
}
