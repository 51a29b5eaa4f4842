/*
 * Turns a span of bytes into one set of masks per 64-byte chunk and counts the LFs on the way. A
 * single loop, scan_with, is built once for each form. sse2_scan() and avx2_scan() hand out the
 * vector builds only after asking the CPU, and best_scan() keeps one choice for the whole run.
 */
#include "records/line_scan.h"

#include <bit>

#include "records/fastest_form.h"
#include "records/line_forms.h"

namespace unitsplit {

namespace {

template <class Form>
std::size_t scan_with(const char* bytes, std::size_t chunks, StopLook look, LineMasks* masks) {
  std::size_t lfs = 0;
  for (std::size_t c = 0; c < chunks; ++c, bytes += kScanChunk) {
    masks[c] = chunk_masks<Form>(bytes, look);
    lfs += static_cast<std::size_t>(std::popcount(masks[c].lf));
  }
  return lfs;
}

#if defined(UNITSPLIT_X86)

// flatten draws the loop and the form's functions into this one, so that all of it is compiled for
// the target's instructions.
__attribute__((target("sse2"), flatten)) std::size_t scan_sse2(const char* bytes, std::size_t chunks, StopLook look,
                                                               LineMasks* masks) {
  return scan_with<Sse2Form>(bytes, chunks, look, masks);
}

__attribute__((target("avx2,popcnt"), flatten)) std::size_t scan_avx2(const char* bytes, std::size_t chunks,
                                                                      StopLook look, LineMasks* masks) {
  return scan_with<Avx2Form>(bytes, chunks, look, masks);
}

#endif

}  // namespace

std::size_t scan_bytewise(const char* bytes, std::size_t chunks, StopLook look, LineMasks* masks) {
  return scan_with<BytewiseForm>(bytes, chunks, look, masks);
}

#if defined(UNITSPLIT_X86)

LineScan sse2_scan() { return __builtin_cpu_supports("sse2") ? scan_sse2 : nullptr; }
// scan_avx2 is built for popcnt as well as AVX2, so the CPU must have both.
LineScan avx2_scan() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") ? scan_avx2 : nullptr;
}

#else

LineScan sse2_scan() { return nullptr; }
LineScan avx2_scan() { return nullptr; }

#endif

LineScan best_scan() {
  static const LineScan best = fastest_form(avx2_scan, sse2_scan, LineScan{scan_bytewise});
  return best;
}

}  // namespace unitsplit
