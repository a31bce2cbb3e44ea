// The floors that the merge is measured against. By default, that of the desktop program's
// output policy: copies its inputs once, in large blocks, and hands every line to the operating
// system with one write(2) of its own, ended in CR LF, so that the system calls are nearly all
// that is timed. With --blocks, that of any merge of lines: reads the inputs in 128 KiB blocks,
// finds every line end in them (memchr) and writes the blocks out as they came; a program that
// must look at every byte can do no less, while cat, which copies inside the kernel, does not
// look at them.
//
//   geoplait-line-copier [--blocks] OUTPUT INPUT...

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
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

bool WriteLine(int fd, std::string& line) {
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  line += "\r\n";
  if (!WriteAll(fd, line.data(), line.size())) {
    return false;
  }
  line.clear();
  return true;
}

bool CopyLines(const char* path, int out, char* block) {
  const int in = open(path, O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    std::perror(path);
    return false;
  }
  std::string line;
  ssize_t n;
  while ((n = read(in, block, kBlockSize)) > 0) {
    const char* p = block;
    const char* end = block + n;
    while (p < end) {
      const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
      if (lf == nullptr) {
        line.append(p, end);
        break;
      }
      line.append(p, lf);
      if (!WriteLine(out, line)) {
        close(in);
        return false;
      }
      p = lf + 1;
    }
  }
  const bool ok = n == 0 && (line.empty() || WriteLine(out, line));
  close(in);
  return ok;
}

// The lines' ends are counted, so that the search for them cannot be left out.
bool CopyBlocks(const char* path, int out, char* block, long long& lines) {
  const int in = open(path, O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    std::perror(path);
    return false;
  }
  ssize_t n;
  while ((n = read(in, block, kBlockSize)) > 0) {
    const char* end = block + n;
    for (const char* p = block;
         (p = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr; ++p) {
      ++lines;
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
  const bool blocks = argc > 1 && argv[1] == std::string_view("--blocks");
  if (blocks) {
    --argc;
    ++argv;
  }
  if (argc < 3) {
    std::fputs("usage: geoplait-line-copier [--blocks] OUTPUT INPUT...\n", stderr);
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
    if (!(blocks ? CopyBlocks(argv[i], out, block, lines) : CopyLines(argv[i], out, block))) {
      return 1;
    }
  }
  if (blocks) {
    std::fprintf(stderr, "%lld lines\n", lines);
  }
  return close(out) == 0 ? 0 : 1;
}
