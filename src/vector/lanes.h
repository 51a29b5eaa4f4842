// The vector operations that the SSE2 and AVX2 forms of the passes are
// written in, 16 and 32 bytes at once: each a byte-wise compare, whose
// result holds 0xFF in the bytes that match and 0 in the others, and the
// mask of such a result, bit i for byte i.
#pragma once

#include <cstdint>

#include "vector/form_choice.h"

#if defined(UNITSPLIT_X86)

namespace unitsplit {

struct Sse2Lanes {
  static constexpr unsigned kWidth = 16;
  static __m128i load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
  static void store(char* to, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v); }
  static __m128i equal(__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }
  // The bytes from `first` to `last`, as unsigned bytes: less `first`, no
  // byte above last - first.
  static __m128i within(__m128i v, char first, char last) {
    const __m128i from_first = _mm_sub_epi8(v, _mm_set1_epi8(first));
    return _mm_cmpeq_epi8(_mm_min_epu8(from_first, _mm_set1_epi8(static_cast<char>(last - first))), from_first);
  }
  static std::uint32_t mask(__m128i v) { return static_cast<std::uint16_t>(_mm_movemask_epi8(v)); }
};

struct Avx2Lanes {
  static constexpr unsigned kWidth = 32;
  [[gnu::target("avx2")]] static __m256i load(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  }
  [[gnu::target("avx2")]] static void store(char* to, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), v);
  }
  [[gnu::target("avx2")]] static __m256i equal(__m256i v, char c) { return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c)); }
  [[gnu::target("avx2")]] static __m256i within(__m256i v, char first, char last) {
    const __m256i from_first = _mm256_sub_epi8(v, _mm256_set1_epi8(first));
    return _mm256_cmpeq_epi8(_mm256_min_epu8(from_first, _mm256_set1_epi8(static_cast<char>(last - first))),
                             from_first);
  }
  [[gnu::target("avx2")]] static std::uint32_t mask(__m256i v) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
  }
};

}  // namespace unitsplit

#endif
