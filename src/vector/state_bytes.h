// Looks for the state bytes many bytes at a time: the bytes that change how
// the modern scanner reads on (quotes, "!", ";" and "&"), which nearly every
// line lacks after its first word. A form feed is none, but it is a blank
// that no glance at a line's first bytes reads as one: the searches that
// tell a glance to leave a line alone find it too.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vector/form_choice.h"
#include "vector/lanes.h"

namespace unitsplit {

inline bool is_state_byte(char c) { return c == '\'' || c == '"' || c == '!' || c == ';' || c == '&'; }

// The state bytes, "#", "$" and "%" (the range "!" to "'" and ";", which
// takes fewer compares to find) and the form feed: a line without any is
// one a glance may read.
constexpr char kFormFeed = '\f';
inline bool may_be_state_byte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= '!' && u <= '\'') || u == ';' || c == kFormFeed;
}

// The state bytes and the form feed: where a glance that follows a line's
// constants stops.
inline bool stops_a_glance(char c) { return is_state_byte(c) || c == kFormFeed; }

constexpr std::size_t kSearchBlock = 16;
// The bytes of a chunk of the modern rules' pass over a unit.
constexpr std::size_t kStateChunk = 64;

// In each form: bit i set when byte i of the sixteen at `block` is a state
// byte (exact), stops a glance (stops) or may be a state byte (may);
// whether one of five such blocks may hold one (may_in_five); and, for the
// 64 bytes at `chunk`, bit i set when byte i may be one (may_in_chunk).
template <class Form>
struct StateByteForm;

template <>
struct StateByteForm<PlainForm> {
  static bool exact_at(const char* b) { return is_state_byte(*b); }
  static bool may_at(const char* b) { return may_be_state_byte(*b); }
  static bool stops_at(const char* b) { return stops_a_glance(*b); }
  static unsigned exact(const char* block) { return static_cast<unsigned>(plain_mask<kSearchBlock>(block, exact_at)); }
  static unsigned stops(const char* block) { return static_cast<unsigned>(plain_mask<kSearchBlock>(block, stops_at)); }
  static unsigned may(const char* block) { return static_cast<unsigned>(plain_mask<kSearchBlock>(block, may_at)); }
  static bool may_in_five(const char* a, const char* b, const char* c, const char* d, const char* e) {
    return (may(a) | may(b) | may(c) | may(d) | may(e)) != 0;
  }
  static std::uint64_t may_in_chunk(const char* chunk) { return plain_mask<kStateChunk>(chunk, may_at); }
};

#if defined(UNITSPLIT_X86)

template <>
struct StateByteForm<Sse2Form> : Sse2Lanes {
  static __m128i exact_bytes(__m128i v) {
    const __m128i quotes = _mm_or_si128(equal(v, '\''), equal(v, '"'));
    const __m128i marks = _mm_or_si128(equal(v, '!'), equal(v, '&'));
    return _mm_or_si128(_mm_or_si128(quotes, marks), equal(v, ';'));
  }
  static unsigned exact(const char* block) { return mask(exact_bytes(load(block))); }
  static unsigned stops(const char* block) {
    const __m128i v = load(block);
    return mask(_mm_or_si128(exact_bytes(v), equal(v, kFormFeed)));
  }
  // "!" to "'" is one range.
  static __m128i may_bytes(const char* block) {
    const __m128i v = load(block);
    return _mm_or_si128(_mm_or_si128(within(v, '!', '\''), equal(v, ';')), equal(v, kFormFeed));
  }
  static unsigned may(const char* block) { return mask(may_bytes(block)); }
  static bool may_in_five(const char* a, const char* b, const char* c, const char* d, const char* e) {
    const __m128i hits = _mm_or_si128(_mm_or_si128(may_bytes(a), may_bytes(b)),
                                      _mm_or_si128(_mm_or_si128(may_bytes(c), may_bytes(d)), may_bytes(e)));
    return mask(hits) != 0;
  }
  static std::uint64_t may_in_chunk(const char* chunk) {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < kStateChunk; i += kSearchBlock)
      mask |= std::uint64_t{static_cast<std::uint16_t>(may(chunk + i))} << i;
    return mask;
  }
};

template <>
struct StateByteForm<Avx2Form> : Avx2Lanes {
  // The bytes that may be state bytes have each a low nibble of its own:
  // "!" to "'" 1 to 7, ";" B, the form feed C. A byte is one of them when
  // the table's byte at its low nibble is the byte itself; the others hold
  // a byte with the high bit set, which no byte below 0x80 equals, and a
  // byte from 0x80 up looks up 0.
  [[gnu::target("avx2")]] static std::uint64_t may32(const char* at) {
    const __m256i v = load(at);
    const __m256i table = _mm256_setr_epi8(                                                            //
        -128, '!', '"', '#', '$', '%', '&', '\'', -120, -119, -118, ';', kFormFeed, -115, -114, -113,  //
        -128, '!', '"', '#', '$', '%', '&', '\'', -120, -119, -118, ';', kFormFeed, -115, -114, -113);
    return mask(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, v), v));
  }
  [[gnu::target("avx2")]] static std::uint64_t may_in_chunk(const char* chunk) {
    return may32(chunk) | may32(chunk + 32) << 32;
  }
};

#endif

// Bit i set when byte i of the sixteen at `block` is a state byte.
inline unsigned state_byte_mask(const char* block) { return StateByteForm<BaselineForm>::exact(block); }

// Bit i set when byte i of the sixteen at `block` stops a glance.
inline unsigned glance_stop_mask(const char* block) { return StateByteForm<BaselineForm>::stops(block); }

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
