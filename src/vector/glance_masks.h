// The first bytes of a line as bit masks of its blanks, TABs and letters,
// for a look at the line that takes no branch on what it holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vector/form_choice.h"

namespace unitsplit {

// The masks are of this many bytes from a line's start, past its end when
// the line is shorter.
constexpr std::size_t kGlanceReach = 32;

// Bit i stands for byte i.
struct GlanceMasks {
  std::uint32_t blank;   // blank or TAB
  std::uint32_t tab;     // TAB
  std::uint32_t letter;  // A to Z, a to z
};

// The masks of the kGlanceReach bytes at `line`, all of which can be read,
// in each form.
template <class Form>
struct GlanceForm;

template <>
struct GlanceForm<PlainForm> {
  static GlanceMasks masks(const char* line) {
    GlanceMasks masks{0, 0, 0};
    for (std::size_t i = 0; i < kGlanceReach; ++i) {
      const char c = line[i];
      const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      masks.blank |= static_cast<std::uint32_t>(c == ' ' || c == '\t') << i;
      masks.tab |= static_cast<std::uint32_t>(c == '\t') << i;
      masks.letter |= static_cast<std::uint32_t>(letter) << i;
    }
    return masks;
  }
};

#if defined(UNITSPLIT_X86)
template <>
struct GlanceForm<Sse2Form> {
  // The masks of sixteen bytes, in the low sixteen bits. Bit 5 set makes A
  // to Z a to z, and only they then lie within 26 of "a".
  static GlanceMasks sixteen_bytes(const char* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i tab = _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'));
    const __m128i blank = _mm_or_si128(tab, _mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
    const __m128i from_a = _mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    const __m128i letter = _mm_cmpeq_epi8(_mm_min_epu8(from_a, _mm_set1_epi8('z' - 'a')), from_a);
    return {static_cast<std::uint16_t>(_mm_movemask_epi8(blank)), static_cast<std::uint16_t>(_mm_movemask_epi8(tab)),
            static_cast<std::uint16_t>(_mm_movemask_epi8(letter))};
  }
  static GlanceMasks masks(const char* line) {
    const GlanceMasks low = sixteen_bytes(line);
    const GlanceMasks high = sixteen_bytes(line + 16);
    return {low.blank | high.blank << 16, low.tab | high.tab << 16, low.letter | high.letter << 16};
  }
};
#endif

inline GlanceMasks glance_masks(const char* line) { return GlanceForm<BaselineForm>::masks(line); }

}  // namespace unitsplit
