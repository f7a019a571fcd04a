#include "crypto/support/random_bytes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <vector>

namespace korvel::crypto {
namespace {

// Draws of every size around the 4 KB buffer, and eight-byte draws that straddle a refill:
// a byte handed out twice, or a wiped byte handed out, shows as a repeated block or a run of
// zeros (each 2^-128 or less by chance).
TEST(RandomBytes, DrawsAcrossRefillsAreNeverRepeatedOrWiped) {
  const std::size_t sizes[] = {1, 7, 4095, 4096, 4097, 13, 8000};
  std::vector<std::uint8_t> stream;
  for (const std::size_t size : sizes) {
    std::vector<std::uint8_t> part(size);
    random_bytes(part);
    stream.insert(stream.end(), part.begin(), part.end());
  }
  for (int i = 0; i < 1100; ++i) {
    const std::uint64_t v = random_u64();
    for (std::size_t b = 0; b < 8; ++b) stream.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
  }
  std::set<std::array<std::uint8_t, 16>> blocks;
  std::size_t zero_run = 0;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    zero_run = stream[i] == 0 ? zero_run + 1 : 0;
    ASSERT_LT(zero_run, 16u) << i;
    if (i % 16 == 15) {
      std::array<std::uint8_t, 16> block;
      std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(i - 15), 16, block.begin());
      EXPECT_TRUE(blocks.insert(block).second) << i;
    }
  }
}

}  // namespace
}  // namespace korvel::crypto
