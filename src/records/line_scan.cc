#include "records/line_scan.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define UNITSPLIT_X86 1
#endif

namespace unitsplit {

namespace {

constexpr char kCaseBit = 0x20;  // set in a lower-case ASCII letter, clear in its upper case

// The meaning of LineMasks::mark for the byte at b, with the bytes before it.
bool is_mark(const char* b, StopLook look) {
  const bool lf = b[0] == '\n';
  const bool after_cr = b[-1] == '\r';
  const bool unchanged_end = after_cr && b[-2] != ' ';
  const bool letter = b[-static_cast<int>(look.column)] == '\n' && static_cast<char>(b[0] | kCaseBit) == look.letter;
  return (lf && !unchanged_end) || (after_cr && !lf) || letter;
}

}  // namespace

std::size_t scan_bytewise(const char* bytes, std::size_t chunks, StopLook look, LineMasks* masks) {
  std::size_t lfs = 0;
  for (std::size_t c = 0; c < chunks; ++c, bytes += kScanChunk) {
    LineMasks m{};
    for (std::size_t i = 0; i < kScanChunk; ++i) {
      m.lf |= static_cast<std::uint64_t>(bytes[i] == '\n') << i;
      m.mark |= static_cast<std::uint64_t>(is_mark(bytes + i, look)) << i;
      m.other |= static_cast<std::uint64_t>(bytes[i] == look.other) << i;
      lfs += bytes[i] == '\n';
    }
    masks[c] = m;
  }
  return lfs;
}

#if defined(UNITSPLIT_X86)

namespace {

// Each form loads every vector again one, two and `column` bytes earlier,
// so that a byte is compared with those before it in place, and the LF
// count goes by a sum of absolute differences a chunk, so that no lane
// overflows however many chunks there are.

__attribute__((target("sse2"))) __m128i load16(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

__attribute__((target("sse2"))) __m128i same16(__m128i v, char byte) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(byte)); }

__attribute__((target("sse2"))) __m128i mark16(const char* at, __m128i v, __m128i lf, StopLook look) {
  const __m128i after_cr = same16(load16(at - 1), '\r');
  const __m128i unchanged_end = _mm_andnot_si128(same16(load16(at - 2), ' '), after_cr);
  const __m128i letter = _mm_and_si128(same16(load16(at - look.column), '\n'),
                                       same16(_mm_or_si128(v, _mm_set1_epi8(kCaseBit)), look.letter));
  return _mm_or_si128(_mm_or_si128(_mm_andnot_si128(unchanged_end, lf), _mm_andnot_si128(lf, after_cr)), letter);
}

__attribute__((target("sse2"))) std::uint64_t bits16(__m128i v) {
  return static_cast<std::uint16_t>(_mm_movemask_epi8(v));
}

__attribute__((target("sse2"))) std::size_t scan_sse2(const char* bytes, std::size_t chunks, StopLook look,
                                                      LineMasks* masks) {
  const __m128i zero = _mm_setzero_si128();
  __m128i lfs = zero;
  for (std::size_t c = 0; c < chunks; ++c, bytes += kScanChunk) {
    LineMasks m{};
    __m128i lf_bytes = zero;  // minus the chunk's LFs in each lane
    for (std::size_t i = 0; i < kScanChunk; i += 16) {
      const __m128i v = load16(bytes + i);
      const __m128i lf = same16(v, '\n');
      lf_bytes = _mm_add_epi8(lf_bytes, lf);
      m.lf |= bits16(lf) << i;
      m.mark |= bits16(mark16(bytes + i, v, lf, look)) << i;
      m.other |= bits16(same16(v, look.other)) << i;
    }
    lfs = _mm_add_epi64(lfs, _mm_sad_epu8(_mm_sub_epi8(zero, lf_bytes), zero));
    masks[c] = m;
  }
  std::uint64_t sums[2];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(sums), lfs);
  return static_cast<std::size_t>(sums[0] + sums[1]);
}

__attribute__((target("avx2"))) __m256i load32(const char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

__attribute__((target("avx2"))) __m256i same32(__m256i v, char byte) {
  return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(byte));
}

__attribute__((target("avx2"))) __m256i mark32(const char* at, __m256i v, __m256i lf, StopLook look) {
  const __m256i after_cr = same32(load32(at - 1), '\r');
  const __m256i unchanged_end = _mm256_andnot_si256(same32(load32(at - 2), ' '), after_cr);
  const __m256i letter = _mm256_and_si256(same32(load32(at - look.column), '\n'),
                                          same32(_mm256_or_si256(v, _mm256_set1_epi8(kCaseBit)), look.letter));
  return _mm256_or_si256(_mm256_or_si256(_mm256_andnot_si256(unchanged_end, lf), _mm256_andnot_si256(lf, after_cr)),
                         letter);
}

__attribute__((target("avx2"))) std::uint64_t bits64(__m256i low, __m256i high) {
  const auto lo = static_cast<std::uint32_t>(_mm256_movemask_epi8(low));
  const auto hi = static_cast<std::uint32_t>(_mm256_movemask_epi8(high));
  return std::uint64_t{lo} | std::uint64_t{hi} << 32;
}

__attribute__((target("avx2"))) std::size_t scan_avx2(const char* bytes, std::size_t chunks, StopLook look,
                                                      LineMasks* masks) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i lfs = zero;
  for (std::size_t c = 0; c < chunks; ++c, bytes += kScanChunk) {
    const __m256i low = load32(bytes);
    const __m256i high = load32(bytes + 32);
    const __m256i lf_low = same32(low, '\n');
    const __m256i lf_high = same32(high, '\n');
    lfs = _mm256_add_epi64(lfs, _mm256_sad_epu8(_mm256_sub_epi8(zero, _mm256_add_epi8(lf_low, lf_high)), zero));
    masks[c] = {bits64(lf_low, lf_high),
                bits64(mark32(bytes, low, lf_low, look), mark32(bytes + 32, high, lf_high, look)),
                bits64(same32(low, look.other), same32(high, look.other))};
  }
  std::uint64_t sums[4];
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums), lfs);
  return static_cast<std::size_t>(sums[0] + sums[1] + sums[2] + sums[3]);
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
