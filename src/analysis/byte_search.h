// Looks for a few kinds of byte in a line many bytes at a time: the state
// bytes, which change how the modern scanner reads on (quotes, "!", ";" and
// "&") and which nearly every line lacks after its first word, and single
// bytes among the first eight of a line.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace unitsplit {

inline bool is_state_byte(char c) { return c == '\'' || c == '"' || c == '!' || c == ';' || c == '&'; }

// The state bytes and "#", "$" and "%": the range "!" to "'" and ";", which
// takes fewer compares to find.
inline bool may_be_state_byte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= '!' && u <= '\'') || u == ';';
}

constexpr std::size_t kSearchBlock = 16;

// The smaller of two sizes, with no branch: lines of every length follow one
// another, and a branch on their lengths would be guessed wrong half the time.
inline std::size_t smaller(std::size_t a, std::size_t b) {
  const std::size_t a_is_smaller = std::size_t{0} - static_cast<std::size_t>(a < b);
  return b ^ ((a ^ b) & a_is_smaller);
}

// Bit i set when byte i of the sixteen at `block` is a state byte, found one
// byte at a time: the meaning of the fast form below, and the form where it
// is not built.
inline unsigned state_byte_mask_bytewise(const char* block) {
  unsigned mask = 0;
  for (std::size_t i = 0; i < kSearchBlock; ++i) mask |= static_cast<unsigned>(is_state_byte(block[i])) << i;
  return mask;
}

inline unsigned state_byte_mask(const char* block) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  const __m128i quotes = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\'')), _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
  const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('!')), _mm_cmpeq_epi8(v, _mm_set1_epi8('&')));
  const __m128i hits = _mm_or_si128(_mm_or_si128(quotes, marks), _mm_cmpeq_epi8(v, _mm_set1_epi8(';')));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
#else
  return state_byte_mask_bytewise(block);
#endif
}

// Nonzero when one of the sixteen bytes at `block` may be a state byte
// (may_be_state_byte): one subtraction and three compares for all sixteen.
inline unsigned may_hold_state_byte_bytewise(const char* block) {
  unsigned mask = 0;
  for (std::size_t i = 0; i < kSearchBlock; ++i) mask |= static_cast<unsigned>(may_be_state_byte(block[i])) << i;
  return mask;
}

#if defined(__SSE2__)
inline __m128i may_be_state_bytes(const char* block) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  const __m128i from_bang = _mm_sub_epi8(v, _mm_set1_epi8('!'));
  const __m128i in_range = _mm_cmpeq_epi8(_mm_min_epu8(from_bang, _mm_set1_epi8('\'' - '!')), from_bang);
  return _mm_or_si128(in_range, _mm_cmpeq_epi8(v, _mm_set1_epi8(';')));
}
#endif

inline unsigned may_hold_state_byte(const char* block) {
#if defined(__SSE2__)
  return static_cast<unsigned>(_mm_movemask_epi8(may_be_state_bytes(block)));
#else
  return may_hold_state_byte_bytewise(block);
#endif
}

// Five blocks spread evenly from `at` to `last`, at most 64 bytes on: the
// gaps between them are at most 16 bytes, so they cover all of a text of 16
// to 80 bytes, with no test of its length.
inline bool five_blocks_may_hold_state_byte(const char* at, std::size_t last) {
  const char* const second = at + last / 4;
  const char* const third = at + last / 2;
  const char* const fourth = at + (3 * last) / 4;
#if defined(__SSE2__)
  const __m128i hits = _mm_or_si128(
      _mm_or_si128(may_be_state_bytes(at), may_be_state_bytes(second)),
      _mm_or_si128(_mm_or_si128(may_be_state_bytes(third), may_be_state_bytes(fourth)), may_be_state_bytes(at + last)));
  return _mm_movemask_epi8(hits) != 0;
#else
  return (may_hold_state_byte(at) | may_hold_state_byte(second) | may_hold_state_byte(third) |
          may_hold_state_byte(fourth) | may_hold_state_byte(at + last)) != 0;
#endif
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

// Whether `text` may hold a state byte: false means it holds none. Up to 80
// bytes (a fixed-form statement field and more) take five blocks and no
// loop, overlapping where the text is shorter, so nothing past it is read.
// Below 16 bytes one byte at a time.
inline bool may_hold_state_byte(std::string_view text) {
  const std::size_t n = text.size();
  const char* const at = text.data();
  if (n < kSearchBlock) {
    bool any = false;
    for (const char c : text) any |= may_be_state_byte(c);
    return any;
  }
  const std::size_t last = n - kSearchBlock;
  if (n <= 5 * kSearchBlock) return five_blocks_may_hold_state_byte(at, last);
  for (std::size_t block = 0; block < last; block += kSearchBlock)
    if (may_hold_state_byte(at + block) != 0) return true;
  return may_hold_state_byte(at + last) != 0;
}

// The position of the first state byte of `text` at or after `from`, or
// npos. The last block ends where the text does, overlapping the one
// before; the bytes of a block before `from` are masked off.
inline std::size_t next_state_byte(std::string_view text, std::size_t from) {
  const std::size_t n = text.size();
  if (n < kSearchBlock) {
    for (std::size_t at = from; at < n; ++at)
      if (is_state_byte(text[at])) return at;
    return std::string_view::npos;
  }
  for (std::size_t at = from; at < n; at += kSearchBlock) {
    const std::size_t block = std::min(at, n - kSearchBlock);
    const unsigned hits = state_byte_mask(text.data() + block) >> (at - block);
    if (hits != 0) return at + static_cast<std::size_t>(std::countr_zero(hits));
  }
  return std::string_view::npos;
}

}  // namespace unitsplit
