/*
 * Reads a list of file names from a file or standard input and splits it into names. ReadNameList
 * reads every byte through ReadAll, turns a failed open or read into a problem that names the
 * list, and hands the bytes to SplitNameList. The whole list is held in memory at once.
 */
#include "name_list.h"

#include "console_host.h"
#include "error_text.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace geoplait {
namespace {

// The whole content of the file open at descriptor, or the errno value of a failed read.
int ReadAll(int descriptor, std::string& bytes) {
  char block[64 * 1024];
  for (;;) {
    const ssize_t count = read(descriptor, block, sizeof block);
    if (count == 0) {
      return 0;
    }
    if (count < 0) {
      // A read cut short by a signal is tried again, not reported.
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    bytes.append(block, static_cast<std::size_t>(count));
  }
}

}  // namespace

std::string NameListName(const std::string& path) {
  return path == kStandardStream ? "standard input" : path;
}

NameList SplitNameList(std::string_view bytes, NameEnd end, std::string_view list_name) {
  NameList list;
  const char separator = end == NameEnd::kNul ? '\0' : '\n';
  // Checked over all the bytes before splitting, so such a list yields the problem and no names.
  if (end == NameEnd::kLineBreak && bytes.find('\0') != std::string_view::npos) {
    list.problem = ShownName(list_name) +
                   ": a name holds a NUL byte; names that end in NUL bytes are read with -0";
    return list;
  }
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t stop = bytes.find(separator, start);
    if (stop == std::string_view::npos) {
      stop = bytes.size();
    }
    // Separators side by side, or one at the start, give empty names that are skipped: "a\n\nb"
    // gives "a" and "b". A separator at the end leaves start at bytes.size() and ends the loop.
    if (stop > start) {
      list.names.emplace_back(bytes.substr(start, stop - start));
    }
    start = stop + 1;
  }
  return list;
}

NameList ReadNameList(const std::string& path, NameEnd end, int standard_input) {
  const bool from_standard_input = path == kStandardStream;
  const std::string list_name = NameListName(path);
  std::string bytes;
  int error = 0;
  if (from_standard_input) {
    error = ReadAll(standard_input, bytes);
  } else if (const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
             descriptor < 0) {
    error = errno;
  } else {
    error = ReadAll(descriptor, bytes);
    close(descriptor);
  }
  if (error != 0) {
    NameList list;
    list.problem = ShownName(list_name) + ": " + ErrorText(error);
    return list;
  }
  return SplitNameList(bytes, end, list_name);
}

}  // namespace geoplait
