// The bytes of sixteen that are one given byte, or one given letter in
// either case, as a mask: for a look at a line's first columns that takes
// one compare for all of them.
#pragma once

#include <cstddef>

#include "vector/form_choice.h"

namespace unitsplit {

constexpr std::size_t kMatchBlock = 16;

// Bit i set when byte i of the sixteen at `block` is `c` (equal), or is the
// lower-case ASCII letter `lower` or its upper case (either_case), in each
// form.
template <class Form>
struct ByteMatchForm;

template <>
struct ByteMatchForm<PlainForm> {
  static unsigned equal(const char* block, char c) {
    unsigned mask = 0;
    for (std::size_t i = 0; i < kMatchBlock; ++i) mask |= static_cast<unsigned>(block[i] == c) << i;
    return mask;
  }
  static unsigned either_case(const char* block, char lower) {
    unsigned mask = 0;
    for (std::size_t i = 0; i < kMatchBlock; ++i) mask |= static_cast<unsigned>((block[i] | 0x20) == lower) << i;
    return mask;
  }
};

#if defined(UNITSPLIT_X86)
template <>
struct ByteMatchForm<Sse2Form> {
  static __m128i load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
  static unsigned equal(const char* block, char c) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(load(block), _mm_set1_epi8(c))));
  }
  static unsigned either_case(const char* block, char lower) {
    const __m128i folded = _mm_or_si128(load(block), _mm_set1_epi8(0x20));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(folded, _mm_set1_epi8(lower))));
  }
};
#endif

}  // namespace unitsplit
