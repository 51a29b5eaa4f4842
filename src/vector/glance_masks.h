// The first bytes of a line as bit masks of its blanks, TABs and letters,
// for a look at the line that takes no branch on what it holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vector/form_choice.h"
#include "vector/lanes.h"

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
    const auto mask = [line](auto test) { return static_cast<std::uint32_t>(plain_mask<kGlanceReach>(line, test)); };
    return {mask([](const char* b) { return *b == ' ' || *b == '\t'; }), mask([](const char* b) { return *b == '\t'; }),
            mask([](const char* b) { return (*b >= 'A' && *b <= 'Z') || (*b >= 'a' && *b <= 'z'); })};
  }
};

#if defined(UNITSPLIT_X86)
template <>
struct GlanceForm<Sse2Form> : Sse2Lanes {
  // The masks of sixteen bytes, in the low sixteen bits. Bit 5 set makes A
  // to Z a to z, and only they then lie from "a" to "z".
  static GlanceMasks sixteen_bytes(const char* at) {
    const __m128i v = load(at);
    const __m128i tab = equal(v, '\t');
    const __m128i blank = _mm_or_si128(tab, equal(v, ' '));
    const __m128i letter = within(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
    return {mask(blank), mask(tab), mask(letter)};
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
