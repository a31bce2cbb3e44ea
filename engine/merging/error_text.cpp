#include "error_text.h"

#include "byte_source.h"
#include "utf8.h"

#include <cerrno>
#include <cstring>

namespace geoplait {
namespace {

struct ErrorTextRow {
  int error;
  const char* text;
};

// These texts are the ones users of the desktop program have always seen; they differ from
// the C library's wording in places ("Filename too long"), so the table is kept whole.
constexpr ErrorTextRow kErrorTexts[] = {
    {ENOENT, "No such file or directory"},
    {ENOTDIR, "Not a directory"},
    {EISDIR, "Is a directory"},
    {EACCES, "Permission denied"},
    {EPERM, "Operation not permitted"},
    {EROFS, "Read-only file system"},
    {ENOSPC, "No space left on device"},
    {EMFILE, "Too many open files"},
    {ENFILE, "Too many open files"},
    {ENAMETOOLONG, "Filename too long"},
    {ENOMEM, "Not enough memory"},
    {EEXIST, "File already exists"},
    {EBUSY, "Resource busy"},
    {ETXTBSY, "Executable file in use"},
    {EINTR, "Interrupted function call"},
    {EIO, "Input/output error"},
    {ENXIO, "No such device or address"},
    {ENODEV, "No such device"},
    {EFBIG, "File too large"},
    {EINVAL, "Invalid argument"},
    {EAGAIN, "Resource temporarily unavailable"},
    {EFAULT, "Bad address"},
    {EBADF, "Bad file number"},
    // The input opener's refusal of pipes and devices, which no pass could read again.
    {ESPIPE, "Not a regular file"},
};

void AppendEscape(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  switch (c) {
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
  }
}

}  // namespace

std::string ErrorText(int error) {
  for (const ErrorTextRow& row : kErrorTexts) {
    if (row.error == error) {
      return row.text;
    }
  }
  // The untranslated C library text, so that messages do not change with the user's locale.
  if (const char* text = strerrordesc_np(error)) {
    return text;
  }
  return "Unknown error " + std::to_string(error);
}

std::string FileFailureMessage(std::string_view path, int error) {
  std::string message = ShownName(path);
  message += ": ";
  message += ErrorText(error);
  message += '\n';
  return message;
}

std::string ShownName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  std::size_t at = 0;
  while (at < name.size()) {
    const auto c = static_cast<unsigned char>(name[at]);
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
      ++at;
      continue;
    }
    const std::size_t length = c < 0x80 ? 0 : Utf8CharLength(name, at);
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
    const bool c1_control =
        length == 2 && c == 0xC2 && static_cast<unsigned char>(name[at + 1]) <= 0x9F;
    if (length == 0 || c1_control) {
      // A byte that begins no character is escaped alone: the next may begin one.
      const std::size_t escaped = c1_control ? 2 : 1;
      for (std::size_t i = at; i < at + escaped; ++i) {
        AppendEscape(shown, static_cast<unsigned char>(name[i]));
      }
      at += escaped;
      continue;
    }
    shown.append(name.substr(at, length));
    at += length;
  }
  return shown;
}

std::string InputFailureMessage(std::string_view path, int error) {
  if (error != kInputChanged) {
    return FileFailureMessage(path, error);
  }
  return ShownName(path) + ":\nThis file changed during the merge; merge it again.";
}

}  // namespace geoplait
