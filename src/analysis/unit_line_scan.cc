/*
 * Turns each 64-byte chunk into two 64-bit masks, in three interchangeable forms. The bytewise
 * form takes its state bits from may_be_state_byte, while the vector forms reach the same bits by
 * a range comparison and join 16-bit or 32-bit pieces. The accessors look at the CPU before they
 * hand out a vector form, and best_unit_scan keeps the choice.
 */
#include "analysis/unit_line_scan.h"

#include "analysis/byte_search.h"
#include "records/fastest_form.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define UNITSPLIT_X86 1
#endif

namespace unitsplit {

void unit_scan_bytewise(const char* bytes, std::size_t chunks, UnitLineMasks* masks) {
  for (std::size_t c = 0; c < chunks; ++c, bytes += kUnitScanChunk) {
    UnitLineMasks m{0, 0};
    for (std::size_t i = 0; i < kUnitScanChunk; ++i) {
      // Widened before the shift, since i reaches 63 and an int has too few bits.
      m.lf |= static_cast<std::uint64_t>(bytes[i] == '\n') << i;
      m.state |= static_cast<std::uint64_t>(may_be_state_byte(bytes[i])) << i;
    }
    masks[c] = m;
  }
}

#if defined(UNITSPLIT_X86)

namespace {

// "!" to "'" is one range: less its first byte, no byte above 6.
__attribute__((target("sse2"))) std::uint64_t state_bits_sse2(__m128i v) {
  const __m128i from_first = _mm_sub_epi8(v, _mm_set1_epi8('!'));
  // SSE2 lacks an unsigned byte comparison, so min(x, 6) == x stands for x <= 6. A blank, 32 - 33,
  // wraps to 255 and fails; "'" gives 6 and passes.
  const __m128i in_range = _mm_cmpeq_epi8(_mm_min_epu8(from_first, _mm_set1_epi8('\'' - '!')), from_first);
  const __m128i hits = _mm_or_si128(in_range, _mm_cmpeq_epi8(v, _mm_set1_epi8(';')));
  return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hits))};
}

__attribute__((target("sse2"))) void scan_sse2(const char* bytes, std::size_t chunks, UnitLineMasks* masks) {
  const __m128i lf = _mm_set1_epi8('\n');
  for (std::size_t c = 0; c < chunks; ++c, bytes += kUnitScanChunk) {
    UnitLineMasks m{0, 0};
    for (std::size_t i = 0; i < kUnitScanChunk; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
      // An LF at byte 37 is bit 5 of the step at i = 32, and the shift puts it at bit 37.
      m.lf |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))} << i;
      m.state |= state_bits_sse2(v) << i;
    }
    masks[c] = m;
  }
}

__attribute__((target("avx2"))) std::uint64_t lf_bits_avx2(__m256i v) {
  // Byte 31 sets the int's sign bit; without the unsigned cast, widening would fill bits 32 to 63
  // with ones.
  return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'))))};
}

__attribute__((target("avx2"))) std::uint64_t state_bits_avx2(__m256i v) {
  const __m256i from_first = _mm256_sub_epi8(v, _mm256_set1_epi8('!'));
  const __m256i in_range = _mm256_cmpeq_epi8(_mm256_min_epu8(from_first, _mm256_set1_epi8('\'' - '!')), from_first);
  const __m256i hits = _mm256_or_si256(in_range, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(';')));
  return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(hits))};
}

__attribute__((target("avx2"))) void scan_avx2(const char* bytes, std::size_t chunks, UnitLineMasks* masks) {
  for (std::size_t c = 0; c < chunks; ++c, bytes += kUnitScanChunk) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32));
    // The shift binds before the OR, so only the high half moves up.
    masks[c] = {lf_bits_avx2(low) | lf_bits_avx2(high) << 32, state_bits_avx2(low) | state_bits_avx2(high) << 32};
  }
}

}  // namespace

UnitLineScan unit_scan_sse2() { return __builtin_cpu_supports("sse2") ? scan_sse2 : nullptr; }
UnitLineScan unit_scan_avx2() { return __builtin_cpu_supports("avx2") ? scan_avx2 : nullptr; }

#else

UnitLineScan unit_scan_sse2() { return nullptr; }
UnitLineScan unit_scan_avx2() { return nullptr; }

#endif

UnitLineScan best_unit_scan() {
  // Set on the first call and only read afterwards; the bytewise form needs no CPU check.
  static const UnitLineScan best = fastest_form(unit_scan_avx2, unit_scan_sse2, UnitLineScan{unit_scan_bytewise});
  return best;
}

}  // namespace unitsplit
