// The walk over an open unit's lines that the modern rules take them by,
// on the masks of the vector pass in vector/unit_line_masks.h.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vector/unit_line_masks.h"

namespace unitsplit {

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
