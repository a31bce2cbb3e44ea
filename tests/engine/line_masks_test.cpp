// The masks of a line's first bytes, as the quick check loads them a vector at a time, against
// their twin that takes one byte at a time: they must agree on every byte value in every place.
#include "line_masks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace geoplait {
namespace {

// The bits that both must give alike: up to and with the first stop, where the check looks.
LineMasks UpToTheFirstStop(LineMasks m, bool stopped) {
  if (stopped) {
    const int first = __builtin_ctzll(m.control);
    const std::uint64_t looked_at =
        first == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (first + 1)) - 1;
    m.control &= looked_at;
    m.lt &= looked_at;
    m.blank &= looked_at;
  }
  return m;
}

void ExpectTwinsAgree(const std::vector<char>& bytes) {
  LineMasks vector_masks;
  LineMasks byte_masks;
  const bool vector_stopped = LoadMasks(bytes.data(), vector_masks);
  const bool byte_stopped = LoadMasksByteByByte(bytes.data(), byte_masks);
  ASSERT_EQ(vector_stopped, byte_stopped);
  EXPECT_EQ(UpToTheFirstStop(vector_masks, vector_stopped), byte_masks);
}

TEST(LineMasks, TheVectorLoadAgreesWithTheByteLoadOnEveryByteInEveryPlace) {
  for (int value = 0; value < 256; ++value) {
    for (int at = 0; at < kMaskedBytes; ++at) {
      SCOPED_TRACE(::testing::Message() << "byte " << value << " at " << at);
      std::vector<char> bytes(kMaskedBytes + ByteSource::kPadding, 'a');
      bytes[static_cast<std::size_t>(at)] = static_cast<char>(value);
      ExpectTwinsAgree(bytes);
      if (::testing::Test::HasFailure()) {
        return;
      }
    }
  }
}

TEST(LineMasks, TheTwinsAgreeOnLinesOfMarkup) {
  std::mt19937 random(20261213);
  const char alphabet[] = "<> \t/=\"'&]\nabc?!\x01\x80";
  for (int round = 0; round < 20000; ++round) {
    std::vector<char> bytes(kMaskedBytes + ByteSource::kPadding);
    for (char& c : bytes) {
      c = alphabet[random() % (sizeof alphabet - 1)];
    }
    ExpectTwinsAgree(bytes);
    if (::testing::Test::HasFailure()) {
      return;
    }
  }
}

}  // namespace
}  // namespace geoplait
