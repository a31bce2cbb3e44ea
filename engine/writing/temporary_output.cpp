#include "temporary_output.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace geoplait {
namespace {

// The temporary file for a signal handler to remove. The path is written only while the file
// is not armed, so that a handler never reads it half written.
char g_temporary_path[PATH_MAX];
std::atomic<bool> g_armed{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler reads it");

// Where writing to path writes: path itself, or the end of the chain of symbolic links it
// names, whether that file exists or not. Empty for a loop of links, or a link that cannot be
// read (those of /proc): such an output is written in place, as the system follows it.
std::string LinkTarget(std::string path) {
  for (int links = 0; links < 40; ++links) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      return path;
    }
    std::string target(static_cast<std::size_t>(info.st_size) + 1, '\0');
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) {
      return {};
    }
    target.resize(static_cast<std::size_t>(n));
    // A relative link leads from the folder that holds it.
    const std::size_t slash = path.rfind('/');
    if (target.front() != '/' && slash != std::string::npos) {
      target.insert(0, path, 0, slash + 1);
    }
    path = std::move(target);
  }
  return {};
}

// The mode that open(2) gives a new file asked for with 0666. The mask can only be read by
// setting it; no other thread of the command creates files meanwhile.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

TemporaryOutput::~TemporaryOutput() {
  Remove();
}

int TemporaryOutput::Create(const std::string& output_path) {
  Remove();
  target_ = LinkTarget(output_path);
  if (target_.empty()) {
    return -1;
  }
  struct stat info {};
  const bool exists = stat(target_.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) {
    return -1;
  }
  // What cannot be renamed over, and a file that the user may not write, are opened in place as
  // before, with the same messages.
  if (exists &&
      (!S_ISREG(info.st_mode) || faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)) {
    return -1;
  }
  const std::size_t slash = target_.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
  std::string name = target_.substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.empty()) {
    return -1;
  }
  // A long name is cut so that the dot and the six random letters still fit.
  name.resize(std::min<std::size_t>(name.size(), NAME_MAX - 8));
  const std::string pattern = folder + "." + name + ".XXXXXX";
  if (pattern.size() >= sizeof g_temporary_path) {
    return -1;
  }
  // No signal may come between the file's creation and the arming of its removal, and nothing
  // may be allocated while they wait: an allocation that throws would leave them blocked.
  temporary_.reserve(pattern.size());
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  std::memcpy(g_temporary_path, pattern.c_str(), pattern.size() + 1);
  const int fd = mkostemp(g_temporary_path, O_CLOEXEC);
  const int error = errno;
  if (fd >= 0) {
    temporary_.assign(g_temporary_path, pattern.size());
    g_armed.store(true, std::memory_order_release);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (fd < 0) {
    errno = error;
    return -1;
  }
  if (exists) {
    // The owner first: a change of owner clears the set-user-ID and set-group-ID bits. Where
    // the owner cannot be given, the group may still be.
    [[maybe_unused]] const bool owned = fchown(fd, info.st_uid, info.st_gid) == 0 ||
                                        fchown(fd, static_cast<uid_t>(-1), info.st_gid) == 0;
    fchmod(fd, info.st_mode & 07777);
  } else {
    fchmod(fd, NewFileMode());
  }
  return fd;
}

bool TemporaryOutput::Replace() {
  if (rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    Remove();
    errno = error;
    return false;
  }
  // Disarmed only now: a signal before the rename must still remove the file.
  temporary_.clear();
  g_armed.store(false, std::memory_order_release);
  return true;
}

void TemporaryOutput::Remove() {
  if (temporary_.empty()) {
    return;
  }
  unlink(temporary_.c_str());
  g_armed.store(false, std::memory_order_release);
  temporary_.clear();
}

void RemoveTemporaryOutput() {
  if (g_armed.load(std::memory_order_acquire)) {
    unlink(g_temporary_path);
  }
}

}  // namespace geoplait
