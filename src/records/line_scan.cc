#include "records/line_scan.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define UNITSPLIT_X86 1
#endif

namespace unitsplit {

void scan_bytewise(const char* bytes, std::size_t chunks, LineMasks* masks) {
  for (std::size_t c = 0; c < chunks; ++c, bytes += kScanChunk) {
    LineMasks m{0, 0};
    for (std::size_t i = 0; i < kScanChunk; ++i) {
      m.lf |= static_cast<std::uint64_t>(bytes[i] == '\n') << i;
      m.cr |= static_cast<std::uint64_t>(bytes[i] == '\r') << i;
    }
    masks[c] = m;
  }
}

#if defined(UNITSPLIT_X86)

namespace {

__attribute__((target("sse2"))) void scan_sse2(const char* bytes, std::size_t chunks, LineMasks* masks) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (std::size_t c = 0; c < chunks; ++c, bytes += kScanChunk) {
    LineMasks m{0, 0};
    for (std::size_t i = 0; i < kScanChunk; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
      m.lf |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))} << i;
      m.cr |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))} << i;
    }
    masks[c] = m;
  }
}

__attribute__((target("avx2"))) inline std::uint64_t bits_of(__m256i v, __m256i byte) {
  return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, byte)))};
}

__attribute__((target("avx2"))) void scan_avx2(const char* bytes, std::size_t chunks, LineMasks* masks) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  for (std::size_t c = 0; c < chunks; ++c, bytes += kScanChunk) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32));
    masks[c] = {bits_of(low, lf) | bits_of(high, lf) << 32, bits_of(low, cr) | bits_of(high, cr) << 32};
  }
}

}  // namespace

LineScan sse2_scan() { return __builtin_cpu_supports("sse2") ? scan_sse2 : nullptr; }
LineScan avx2_scan() { return __builtin_cpu_supports("avx2") ? scan_avx2 : nullptr; }

#else

LineScan sse2_scan() { return nullptr; }
LineScan avx2_scan() { return nullptr; }

#endif

LineScan best_scan() {
  static const LineScan best = [] {
    if (LineScan scan = avx2_scan()) return scan;
    if (LineScan scan = sse2_scan()) return scan;
    return LineScan{scan_bytewise};
  }();
  return best;
}

}  // namespace unitsplit
