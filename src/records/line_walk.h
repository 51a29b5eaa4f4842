// The whole lines of a span of bytes, one after the other, found by the
// vector pass of line_scan.h instead of a search per line: for the lines of
// a unit that the rules take by the thousand while it is open.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/line_scan.h"

namespace unitsplit {

// Calls `take(line)` for each line, its LF included, that starts at `begin`
// or right after the line before and ends in the first whole 64-byte
// chunks of bytes[0, size), in order, until `take` answers false. Answers
// where the first line not taken starts: the bytes before it are whole
// lines, every one taken. A line that ends past the last whole chunk is
// never offered, so the end of the span is no line end.
template <class Take>
const char* walk_whole_lines(const char* begin, std::size_t size, Take take, LineScan scan = best_scan()) {
  // A short window: the lines that stop the walk are not rare enough to
  // scan far past them.
  constexpr std::size_t kWindowChunks = 16;
  LineMasks masks[kWindowChunks];
  const char* line = begin;
  const char* base = begin;
  std::size_t chunks_left = size / kScanChunk;
  while (chunks_left > 0) {
    const std::size_t chunks = std::min(kWindowChunks, chunks_left);
    scan(base, chunks, masks);
    chunks_left -= chunks;
    for (std::size_t c = 0; c < chunks; ++c, base += kScanChunk) {
      for (std::uint64_t lf = masks[c].lf; lf != 0; lf &= lf - 1) {
        const char* const end = base + std::countr_zero(lf) + 1;
        if (!take(std::string_view(line, static_cast<std::size_t>(end - line)))) return line;
        line = end;
      }
    }
  }
  return line;
}

}  // namespace unitsplit
