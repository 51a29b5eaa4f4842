#include "analysis/byte_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace unitsplit {
namespace {

TEST(ByteSearch, WordsAndSizes) {
  const std::string line = "  ! \t X\x80";
  const std::uint64_t word = load_word(line.data());
  EXPECT_TRUE(word_has_byte(word, '!', 3));
  EXPECT_FALSE(word_has_byte(word, '!', 2));
  EXPECT_TRUE(word_has_byte(word, '\t', 5));
  EXPECT_FALSE(word_has_byte(word, '\t', 4));
  EXPECT_TRUE(word_has_byte(word, '\x80', 8));
  EXPECT_FALSE(word_has_byte(word, '\x80', 7));
  // Exact in every byte: a "!" right after a blank is no blank.
  EXPECT_EQ(bytes_equal(load_word(" !!!!!!!"), ' '), std::uint64_t{0x80});
  for (std::size_t a = 0; a < 70; a += 3)
    for (std::size_t b = 0; b < 70; b += 5) EXPECT_EQ(smaller(a, b), std::min(a, b));
}

}  // namespace
}  // namespace unitsplit
