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

// Calls `take(line, may_hold)` for each line, its LF included, that starts
// at `begin` or right after the line before and ends in the whole 64-byte
// chunks of bytes[0, size), in order, until `take` answers false; `may_hold`
// is false only when no byte of the line may be a state byte. Answers where
// the first line not taken starts: the bytes before it are whole lines,
// every one taken. A line that ends past the last whole chunk is never
// offered.
template <class Take>
[[gnu::always_inline]] inline const char* walk_unit_lines(const char* begin, std::size_t size, Take take,
                                                          UnitLineScan scan = best_unit_scan()) {
  // A short window: it is scanned again from the line that stops a walk.
  constexpr std::size_t kWindowChunks = 16;
  UnitLineMasks masks[kWindowChunks];
  const char* line = begin;
  const char* base = begin;
  std::uint64_t state_before = 0;  // the open line's state bits in the chunks before this one
  for (std::size_t chunks_left = size / kUnitScanChunk; chunks_left > 0;) {
    const std::size_t chunks = std::min(kWindowChunks, chunks_left);
    scan(base, chunks, masks);
    chunks_left -= chunks;
    for (std::size_t c = 0; c < chunks; ++c, base += kUnitScanChunk) {
      const std::uint64_t state = masks[c].state;
      // A line open at a chunk's start began in it or before it.
      std::uint64_t from = ~std::uint64_t{0};
      for (std::uint64_t lf = masks[c].lf; lf != 0; lf &= lf - 1) {
        const std::uint64_t through = lf ^ (lf - 1);  // the bits up to this LF
        const char* const end = base + std::countr_zero(lf) + 1;
        const bool may_hold = (state_before | (state & from & through)) != 0;
        if (!take(std::string_view(line, static_cast<std::size_t>(end - line)), may_hold)) return line;
        line = end;
        state_before = 0;
        from = ~through;
      }
      state_before |= state & from;
    }
  }
  return line;
}

}  // namespace unitsplit
