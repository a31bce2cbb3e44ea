#include "fault_injection.h"

#include <algorithm>

namespace geoplait::testing {
namespace {

// Delivers the bytes of an input until a set number has been read, then fails as a disk that
// cannot be read any more would.
class FailingByteSource final : public ByteSource {
 public:
  FailingByteSource(std::unique_ptr<ByteSource> input, std::size_t bytes, int error)
      : input_(std::move(input)), bytes_left_(bytes), error_(error) {}

  std::span<char> Read() override {
    if (rest_.empty()) {
      rest_ = input_->Read();
    }
    if (bytes_left_ == 0 || rest_.empty()) {
      failed_ = bytes_left_ == 0;
      return {};
    }
    // A block cut short keeps the padding behind it: it lies inside the real block.
    const std::size_t size = std::min(bytes_left_, rest_.size());
    const std::span<char> block = rest_.first(size);
    rest_ = rest_.subspan(size);
    bytes_left_ -= size;
    return block;
  }
  int Error() const override { return failed_ ? error_ : input_->Error(); }

 private:
  std::unique_ptr<ByteSource> input_;
  std::span<char> rest_;
  std::size_t bytes_left_;
  int error_;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<ByteSource> FaultyOpener::Open(const std::string& path, int& error) {
  opened.push_back(path);
  const int number = static_cast<int>(opened.size());
  for (const OpenFault& fault : open_faults) {
    if (fault.open_number == number) {
      error = fault.error;
      return nullptr;
    }
  }
  std::unique_ptr<ByteSource> input = files_.Open(path, error);
  if (input) {
    for (const ReadFault& fault : read_faults) {
      if (fault.open_number == number) {
        return std::make_unique<FailingByteSource>(std::move(input), fault.bytes_before_error,
                                                   fault.error);
      }
    }
  }
  return input;
}

std::size_t BytesOfLines(std::string_view text, int lines) {
  std::size_t at = 0;
  for (int i = 0; i < lines && at < text.size(); ++i) {
    const std::size_t line_feed = text.find('\n', at);
    at = line_feed == std::string_view::npos ? text.size() : line_feed + 1;
  }
  return at;
}

}  // namespace geoplait::testing
