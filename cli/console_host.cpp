/*
 * Carries a merge out on the command line for MergeHost: the entries are the inputs of its
 * Settings, messages go to out or err, the output path stands for the save dialog and refuses an
 * existing file unless forced, and the time comes from SOURCE_DATE_EPOCH or else the clock.
 */
#include "console_host.h"

#include "command_line.h"
#include "error_text.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

namespace geoplait {

ConsoleHost::ConsoleHost(Settings settings, std::FILE* out, std::FILE* err)
    : settings_(std::move(settings)), out_(out), err_(err) {}

int ConsoleHost::EntryCount() const {
  return static_cast<int>(settings_.inputs.size());
}

std::string ConsoleHost::EntryText(int index) const {
  // at() throws std::out_of_range for an index outside the inputs.
  return settings_.inputs.at(static_cast<std::size_t>(index));
}

void ConsoleHost::ShowMessage(std::string_view text, std::string_view /*caption*/, int style) {
  const bool success = style == kStyleInformation;
  if (success && settings_.quiet) {
    return;
  }
  // Only the information style counts as success; when the merged file goes to standard output,
  // even success is written to err so that it does not mix with the file.
  std::FILE* stream = success && !settings_.ToStandardOutput() ? out_ : err_;
  std::fwrite(text.data(), 1, text.size(), stream);
  if (text.empty() || text.back() != '\n') {
    std::fputc('\n', stream);
  }
  std::fflush(stream);
}

void ConsoleHost::Warn(std::string_view text) {
  std::fprintf(err_, "%s: warning: %.*s\n", kProgramName, static_cast<int>(text.size()),
               text.data());
  std::fflush(err_);
}

std::optional<std::string> ConsoleHost::AskOutputPath() {
  if (settings_.ToStandardOutput()) {
    return kStandardOutputName;
  }
  // Stands in for the save dialog's question before it replaces a file.
  struct stat info {};
  // lstat does not follow a link, so a link that leads nowhere still counts as an existing OUTPUT.
  if (!settings_.force && lstat(settings_.output.c_str(), &info) == 0) {
    ShowMessage(FileFailureMessage(settings_.output, EEXIST), kMessageCaption, kStyleStop);
    return std::nullopt;
  }
  return settings_.output;
}

std::time_t ConsoleHost::Now() const {
  if (const std::optional<std::time_t> fixed =
          ParseSourceDateEpoch(std::getenv("SOURCE_DATE_EPOCH"))) {
    return *fixed;
  }
  return std::time(nullptr);
}

std::optional<std::time_t> ParseSourceDateEpoch(const char* text) {
  if (text == nullptr || *text == '\0') {
    return std::nullopt;
  }
  // 9999-12-31T23:59:59Z: later years would not fit the time stamp's layout.
  constexpr long long kLatest = 253402300799LL;
  long long seconds = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') {
      return std::nullopt;
    }
    seconds = 10 * seconds + (*p - '0');
    // Checked after each digit, so seconds stays at most kLatest and the next 10 * seconds + 9
    // cannot overflow; "253402300800" is refused, while leading zeros are allowed.
    if (seconds > kLatest) {
      return std::nullopt;
    }
  }
  return static_cast<std::time_t>(seconds);
}

}  // namespace geoplait
