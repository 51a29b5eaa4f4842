#include "analysis/byte_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace unitsplit {
namespace {

// Texts of every length from 0 to 100 bytes, a few state bytes and near
// misses ("#", "$", "%") among plain ones, each read from every position:
// the searches by blocks must find what a look at each byte finds, at the
// blocks' edges too and with nothing read past the text (the sanitizers
// watch a copy of exactly its size).
TEST(ByteSearch, FindsWhatEachByteShows) {
  std::mt19937 random(5);
  const std::string alphabet = "AB (=,\t'\"!;&#$%";
  for (std::size_t length = 0; length <= 100; ++length) {
    for (int sample = 0; sample < 20; ++sample) {
      std::string text(length, 'X');
      for (char& c : text)
        if (random() % 6 == 0) c = alphabet[random() % alphabet.size()];
      const std::string copy = text;  // a buffer of exactly this size
      const std::string_view view(copy.data(), copy.size());
      bool may = false;
      for (const char c : text) may |= may_be_state_byte(c);
      EXPECT_EQ(may_hold_state_byte(view), may) << '"' << text << '"';
      for (std::size_t from = 0; from <= length; ++from) {
        std::size_t want = std::string_view::npos;
        for (std::size_t at = from; at < length && want == std::string_view::npos; ++at)
          if (is_state_byte(text[at])) want = at;
        EXPECT_EQ(next_state_byte(view, from), want) << '"' << text << "\" from " << from;
      }
    }
  }
}

TEST(ByteSearch, SixteenBytesAtOnceAsOneAtATime) {
  std::mt19937 random(9);
  for (int sample = 0; sample < 2000; ++sample) {
    char block[kSearchBlock];
    for (char& c : block) c = static_cast<char>(random() % 3 == 0 ? "'\"!;&#$%"[random() % 8] : random() % 256);
    EXPECT_EQ(state_byte_mask(block), state_byte_mask_bytewise(block));
    EXPECT_EQ(may_hold_state_byte(block) != 0, may_hold_state_byte_bytewise(block) != 0);
  }
}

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
