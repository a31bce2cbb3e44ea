/*
 * Test inputs that fail or change on chosen opens: FaultyOpener records each path it opens and, by
 * the 1-based number of that open, fails the open, runs a change on the file first, or wraps the
 * opened source. FailingByteSource passes a budget of bytes through and then fails with an error
 * code or throws bad_alloc, and GrowingByteSource appends to the file after its first read.
 * BytesOfLines gives the byte count of the first lines of a text, for use as such a budget.
 */
#include "fault_injection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace geoplait::testing {
namespace {

// Delivers the bytes of an input until a set number has been read, then fails as a disk that
// cannot be read any more would, or throws as an allocation that fails would (error 0).
class FailingByteSource final : public ByteSource {
 public:
  FailingByteSource(std::unique_ptr<ByteSource> input, std::size_t bytes, int error)
      : input_(std::move(input)), bytes_left_(bytes), error_(error) {}

  std::span<char> Read() override {
    // A new block is fetched only once the last one is used up, so a cut block's remainder is
    // handed out before anything else is read.
    if (rest_.empty()) {
      rest_ = input_->Read();
    }
    // Error 0 means an allocation failure: once the budget is spent, every later Read throws.
    if (bytes_left_ == 0 && error_ == 0) {
      throw std::bad_alloc();
    }
    if (bytes_left_ == 0 || rest_.empty()) {
      // Running out of input before the budget is a plain end: failed_ stays false and Error
      // reports the input's own error.
      failed_ = bytes_left_ == 0;
      return {};
    }
    // A block cut short keeps the padding behind it: it lies inside the real block.
    const std::size_t size = std::min(bytes_left_, rest_.size());
    const std::span<char> block = rest_.first(size);
    rest_ = rest_.subspan(size);
    // For instance, a budget of 10 over blocks of 6 and 8 returns 6, then the first 4 of the 8,
    // and the next Read fails.
    bytes_left_ -= size;
    return block;
  }
  int Error() const override { return failed_ ? error_ : input_->Error(); }
  std::optional<InputIdentity> Identity() const override { return input_->Identity(); }

 private:
  std::unique_ptr<ByteSource> input_;
  std::span<char> rest_;
  std::size_t bytes_left_;
  int error_;
  bool failed_ = false;
};

// An input that a writer appends to while it is read: after the first block.
class GrowingByteSource final : public ByteSource {
 public:
  GrowingByteSource(std::unique_ptr<ByteSource> input, std::string path, std::string appended)
      : input_(std::move(input)), path_(std::move(path)), appended_(std::move(appended)) {}

  std::span<char> Read() override {
    const std::span<char> block = input_->Read();
    if (!grown_) {
      grown_ = true;
      // Appends to the file on disk after its first block was read, so later reads may see the
      // added text.
      const int fd = open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      EXPECT_GE(fd, 0) << path_;
      EXPECT_EQ(write(fd, appended_.data(), appended_.size()),
                static_cast<ssize_t>(appended_.size()));
      close(fd);
    }
    return block;
  }
  int Error() const override { return input_->Error(); }
  std::optional<InputIdentity> Identity() const override { return input_->Identity(); }

 private:
  std::unique_ptr<ByteSource> input_;
  std::string path_;
  std::string appended_;
  bool grown_ = false;
};

}  // namespace

std::unique_ptr<ByteSource> FaultyOpener::Open(const std::string& path, int& error) {
  opened.push_back(path);
  // Counted after the push, so the first open is number 1 and a repeated path counts as a new
  // open.
  const int number = static_cast<int>(opened.size());
  for (const OpenFault& fault : open_faults) {
    // An open fault wins over everything else for that open, and nothing is read or changed.
    if (fault.open_number == number) {
      error = fault.error;
      return nullptr;
    }
  }
  for (const Change& change : changes) {
    if (change.open_number == number) {
      // Changes run before the file is opened, so the opened file already shows them.
      change.change(path);
    }
  }
  std::unique_ptr<ByteSource> input = files_.Open(path, error);
  if (input) {
    // At most one wrapper applies: a read fault before an allocation fault before a growth.
    for (const ReadFault& fault : read_faults) {
      if (fault.open_number == number) {
        return std::make_unique<FailingByteSource>(std::move(input), fault.bytes_before_error,
                                                   fault.error);
      }
    }
    for (const AllocationFault& fault : allocation_faults) {
      if (fault.open_number == number) {
        return std::make_unique<FailingByteSource>(std::move(input), fault.bytes_before_failure, 0);
      }
    }
    for (const Growth& growth : growths) {
      if (growth.open_number == number) {
        return std::make_unique<GrowingByteSource>(std::move(input), path, growth.appended);
      }
    }
  }
  return input;
}

std::size_t BytesOfLines(std::string_view text, int lines) {
  std::size_t at = 0;
  for (int i = 0; i < lines && at < text.size(); ++i) {
    const std::size_t line_feed = text.find('\n', at);
    // A last line without a line feed ends at the text's end; asking for more lines than exist
    // also gives the whole size. For instance, "a\nbc\nd" with 2 lines gives 5.
    at = line_feed == std::string_view::npos ? text.size() : line_feed + 1;
  }
  return at;
}

}  // namespace geoplait::testing
