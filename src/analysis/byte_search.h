// Looks for single bytes among the first eight of a line, eight bytes at a
// time in one word; the state bytes come from vector/state_bytes.h.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "vector/state_bytes.h"

namespace unitsplit {

// The smaller of two sizes, with no branch: lines of every length follow one
// another, and a branch on their lengths would be guessed wrong half the time.
inline std::size_t smaller(std::size_t a, std::size_t b) {
  const std::size_t a_is_smaller = std::size_t{0} - static_cast<std::size_t>(a < b);
  return b ^ ((a ^ b) & a_is_smaller);
}

// The eight bytes at `at` as one word, the first in the lowest bits
// whatever the machine's byte order.
inline std::uint64_t load_word(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

constexpr std::uint64_t kEveryByteOne = 0x0101010101010101;
constexpr std::uint64_t kEveryHighBit = 0x8080808080808080;

// The high bit of each byte of `word` that is `c`, and no other bit: the
// low seven bits of each byte added to 0x7F carry into its high bit unless
// all are zero, and the byte's own high bit is looked at apart.
inline std::uint64_t bytes_equal(std::uint64_t word, char c) {
  constexpr std::uint64_t kLowSevenBits = kEveryByteOne * 0x7F;
  word ^= kEveryByteOne * static_cast<unsigned char>(c);
  return ~(((word & kLowSevenBits) + kLowSevenBits) | word) & kEveryHighBit;
}

// Whether one of the first `count` bytes of `word` (1 to 8) is `c`.
inline bool word_has_byte(std::uint64_t word, char c, unsigned count) {
  const std::uint64_t first = count >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
  return (bytes_equal(word, c) & first) != 0;
}

}  // namespace unitsplit
