// Looks for the state bytes many bytes at a time: the bytes that change how
// the modern scanner reads on (quotes, "!", ";" and "&"), which nearly every
// line lacks after its first word.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vector/form_choice.h"

namespace unitsplit {

inline bool is_state_byte(char c) { return c == '\'' || c == '"' || c == '!' || c == ';' || c == '&'; }

// The state bytes and "#", "$" and "%": the range "!" to "'" and ";", which
// takes fewer compares to find.
inline bool may_be_state_byte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= '!' && u <= '\'') || u == ';';
}

constexpr std::size_t kSearchBlock = 16;

// In each form: bit i set when byte i of the sixteen at `block` is a state
// byte (exact) or may be one (may); whether one of five such blocks may
// hold one (may_in_five); and, for the 64 bytes at `chunk`, bit i set when
// byte i may be one (may_in_chunk).
template <class Form>
struct StateByteForm;

template <>
struct StateByteForm<PlainForm> {
  static unsigned exact(const char* block) {
    unsigned mask = 0;
    for (std::size_t i = 0; i < kSearchBlock; ++i) mask |= static_cast<unsigned>(is_state_byte(block[i])) << i;
    return mask;
  }
  static unsigned may(const char* block) {
    unsigned mask = 0;
    for (std::size_t i = 0; i < kSearchBlock; ++i) mask |= static_cast<unsigned>(may_be_state_byte(block[i])) << i;
    return mask;
  }
  static bool may_in_five(const char* a, const char* b, const char* c, const char* d, const char* e) {
    return (may(a) | may(b) | may(c) | may(d) | may(e)) != 0;
  }
  static std::uint64_t may_in_chunk(const char* chunk) {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < 64; ++i) mask |= static_cast<std::uint64_t>(may_be_state_byte(chunk[i])) << i;
    return mask;
  }
};

#if defined(UNITSPLIT_X86)

template <>
struct StateByteForm<Sse2Form> {
  static __m128i load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
  static __m128i same(__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }
  static unsigned exact(const char* block) {
    const __m128i v = load(block);
    const __m128i quotes = _mm_or_si128(same(v, '\''), same(v, '"'));
    const __m128i marks = _mm_or_si128(same(v, '!'), same(v, '&'));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(quotes, marks), same(v, ';'))));
  }
  // "!" to "'" is one range: less its first byte, no byte above 6.
  static __m128i may_bytes(const char* block) {
    const __m128i v = load(block);
    const __m128i from_bang = _mm_sub_epi8(v, _mm_set1_epi8('!'));
    const __m128i in_range = _mm_cmpeq_epi8(_mm_min_epu8(from_bang, _mm_set1_epi8('\'' - '!')), from_bang);
    return _mm_or_si128(in_range, same(v, ';'));
  }
  static unsigned may(const char* block) { return static_cast<unsigned>(_mm_movemask_epi8(may_bytes(block))); }
  static bool may_in_five(const char* a, const char* b, const char* c, const char* d, const char* e) {
    const __m128i hits = _mm_or_si128(_mm_or_si128(may_bytes(a), may_bytes(b)),
                                      _mm_or_si128(_mm_or_si128(may_bytes(c), may_bytes(d)), may_bytes(e)));
    return _mm_movemask_epi8(hits) != 0;
  }
  static std::uint64_t may_in_chunk(const char* chunk) {
    std::uint64_t mask = 0;
    for (unsigned i = 0; i < 64; i += kSearchBlock)
      mask |= std::uint64_t{static_cast<std::uint16_t>(may(chunk + i))} << i;
    return mask;
  }
};

template <>
struct StateByteForm<Avx2Form> {
  [[gnu::target("avx2")]] static std::uint64_t may32(const char* at) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i from_bang = _mm256_sub_epi8(v, _mm256_set1_epi8('!'));
    const __m256i in_range = _mm256_cmpeq_epi8(_mm256_min_epu8(from_bang, _mm256_set1_epi8('\'' - '!')), from_bang);
    const __m256i hits = _mm256_or_si256(in_range, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(';')));
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(hits))};
  }
  [[gnu::target("avx2")]] static std::uint64_t may_in_chunk(const char* chunk) {
    return may32(chunk) | may32(chunk + 32) << 32;
  }
};

#endif

// Bit i set when byte i of the sixteen at `block` is a state byte.
inline unsigned state_byte_mask(const char* block) { return StateByteForm<BaselineForm>::exact(block); }

// Nonzero when one of the sixteen bytes at `block` may be a state byte.
inline unsigned may_hold_state_byte(const char* block) { return StateByteForm<BaselineForm>::may(block); }

// Whether `text` may hold a state byte: false means it holds none. Up to 80
// bytes (a fixed-form statement field and more) take five blocks spread
// evenly from its start to its last 16 bytes, with no loop and no test of
// its length: the gaps between them are at most 16 bytes, and they overlap
// where the text is shorter, so nothing past it is read. Below 16 bytes one
// byte at a time.
inline bool may_hold_state_byte(std::string_view text) {
  const std::size_t n = text.size();
  const char* const at = text.data();
  if (n < kSearchBlock) {
    bool any = false;
    for (const char c : text) any |= may_be_state_byte(c);
    return any;
  }
  const std::size_t last = n - kSearchBlock;
  if (n <= 5 * kSearchBlock) {
    return StateByteForm<BaselineForm>::may_in_five(at, at + last / 4, at + last / 2, at + (3 * last) / 4, at + last);
  }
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
