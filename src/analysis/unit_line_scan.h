// The one vector pass over an open unit's bytes that the modern rules take
// its lines by: for each 64 bytes, one mask of its LF bytes and one of the
// bytes that may be state bytes (may_be_state_byte), so that most lines are
// seen to hold none without a look of their own. Three forms give the same
// masks: 32 bytes a step where the CPU has AVX2 (looked at when the program
// runs), 16 where it has SSE2, and one byte a step everywhere else.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace unitsplit {

constexpr std::size_t kUnitScanChunk = 64;

struct UnitLineMasks {
  std::uint64_t lf;     // bit i: byte i of the chunk is LF
  std::uint64_t state;  // bit i: byte i of the chunk may be a state byte
};

// Fills masks[0, chunks) from bytes[0, 64 * chunks).
using UnitLineScan = void (*)(const char* bytes, std::size_t chunks, UnitLineMasks* masks);

void unit_scan_bytewise(const char* bytes, std::size_t chunks, UnitLineMasks* masks);
// Null where the CPU lacks the instructions (or the build the code).
UnitLineScan unit_scan_sse2();
UnitLineScan unit_scan_avx2();

// The widest of the three this CPU runs, chosen once.
UnitLineScan best_unit_scan();

namespace unit_walk {

// The 64 bits from bit `off` (0 to 63) of `low` on, the bits of `high`
// after those of `low`.
inline std::uint64_t bits_from(std::uint64_t low, std::uint64_t high, unsigned off) {
  return (low >> off) | ((high << 1) << (63 - off));
}

// The low `count` bits (1 to 64).
inline std::uint64_t low_bits(unsigned count) { return ~std::uint64_t{0} >> (64 - count); }

}  // namespace unit_walk

// Calls `take(line, may_hold)` for each line, its LF included, that starts
// at `begin` or right after the line before and ends in the whole 64-byte
// chunks of bytes[0, size), in order, until `take` answers false; `may_hold`
// is false only when no byte of the line may be a state byte. Answers where
// the first line not taken starts: the bytes before it are whole lines,
// every one taken. A line that ends past the last whole chunk is never
// offered.
//
// Each line is found in one look at the 64 bits of masks from its start,
// which take one chunk's and the next's: a loop over the LFs of each chunk
// would end after a number of lines that changes from chunk to chunk, and
// its end would be guessed wrong about once a chunk. Only a line of 64
// bytes or more is looked for chunk by chunk.
template <class Take>
[[gnu::always_inline]] inline const char* walk_unit_lines(const char* begin, std::size_t size, Take take,
                                                          UnitLineScan scan = best_unit_scan()) {
  using unit_walk::bits_from;
  using unit_walk::low_bits;
  // A short window, and the chunk after it: it is scanned again from the
  // line that stops a walk.
  constexpr std::size_t kWindowChunks = 16;
  UnitLineMasks masks[kWindowChunks + 1];
  const std::size_t chunks = size / kUnitScanChunk;
  std::size_t first = 0;      // the chunk masks[0] holds
  std::size_t scanned = 0;    // the masks filled
  std::size_t in_window = 0;  // of them, those a line may start in
  std::size_t at = 0;         // where the next line begins
  // Scans from the chunk of `from` on; false when no whole chunk is left.
  // Past the last whole chunk the masks show nothing.
  const auto rescan = [&](std::size_t from) {
    first = from / kUnitScanChunk;
    if (first >= chunks) return false;
    scanned = std::min(kWindowChunks + 1, chunks - first);
    in_window = std::min(kWindowChunks, scanned);
    scan(begin + first * kUnitScanChunk, scanned, masks);
    if (scanned <= kWindowChunks) masks[scanned] = UnitLineMasks{0, 0};
    return true;
  };
  for (;;) {
    std::size_t c = at / kUnitScanChunk - first;
    if (c >= in_window) [[unlikely]] {
      if (!rescan(at)) break;
      c = 0;
    }
    const auto off = static_cast<unsigned>(at % kUnitScanChunk);
    const std::uint64_t lf = bits_from(masks[c].lf, masks[c + 1].lf, off);
    const std::uint64_t state = bits_from(masks[c].state, masks[c + 1].state, off);
    std::size_t end = 0;
    bool may_hold = false;
    if (lf != 0) [[likely]] {
      const auto length = static_cast<unsigned>(std::countr_zero(lf)) + 1;
      end = at + length;
      may_hold = (state & low_bits(length)) != 0;
    } else {
      // 64 bytes or more: the rest chunk by chunk, from the next byte.
      may_hold = state != 0;
      std::size_t look = at + kUnitScanChunk;
      for (;;) {
        std::size_t d = look / kUnitScanChunk - first;
        if (d >= scanned) {
          if (!rescan(look)) return begin + at;
          d = 0;
        }
        const auto from = static_cast<unsigned>(look % kUnitScanChunk);
        const std::uint64_t lf_rest = masks[d].lf >> from;
        const std::uint64_t state_rest = masks[d].state >> from;
        if (lf_rest != 0) {
          const auto length = static_cast<unsigned>(std::countr_zero(lf_rest)) + 1;
          may_hold |= (state_rest & low_bits(length)) != 0;
          end = look + length;
          break;
        }
        may_hold |= state_rest != 0;
        look += kUnitScanChunk - from;
      }
    }
    if (!take(std::string_view(begin + at, end - at), may_hold)) return begin + at;
    at = end;
  }
  return begin + at;
}

}  // namespace unitsplit
