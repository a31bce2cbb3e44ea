#pragma once

#include "byte_source.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace geoplait::testing {

// Bytes from memory, in blocks of a chosen size, so that a test can put a block's end
// anywhere; each block has the padding that every ByteSource gives.
class StringByteSource final : public ByteSource {
 public:
  explicit StringByteSource(std::string bytes, std::size_t block_size = 128 * 1024)
      : bytes_(std::move(bytes)), block_size_(block_size) {}

  std::span<char> Read() override {
    if (pos_ >= bytes_.size()) {
      return {};
    }
    const std::size_t size = std::min(block_size_, bytes_.size() - pos_);
    // Filled with a byte that means something to the readers, to catch a look past the end.
    block_.assign(size + kPadding, '<');
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), size, block_.begin());
    pos_ += size;
    return {block_.data(), size};
  }
  int Error() const override { return 0; }
  std::optional<InputIdentity> Identity() const override { return identity; }

  // What the source tells of the input it stands for: nothing, unless a test sets it.
  std::optional<InputIdentity> identity;

 private:
  std::string bytes_;
  std::size_t block_size_;
  std::size_t pos_ = 0;
  std::vector<char> block_;
};

}  // namespace geoplait::testing
