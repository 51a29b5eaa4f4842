// The one vector pass over a source's bytes that the copy of a unit's lines
// rests on: for each 64 bytes, one mask of its LF bytes and one of its CR
// bytes. Three forms give the same masks: 32 bytes a step where the CPU has
// AVX2 (looked at when the program runs), 16 where it has SSE2, and one byte
// a step everywhere else.
#pragma once

#include <cstddef>
#include <cstdint>

namespace unitsplit {

constexpr std::size_t kScanChunk = 64;

struct LineMasks {
  std::uint64_t lf;  // bit i: byte i of the chunk is LF
  std::uint64_t cr;  // bit i: byte i of the chunk is CR
};

// Fills masks[0, chunks) from bytes[0, 64 * chunks).
using LineScan = void (*)(const char* bytes, std::size_t chunks, LineMasks* masks);

void scan_bytewise(const char* bytes, std::size_t chunks, LineMasks* masks);
// Null where the CPU lacks the instructions (or the build the code).
LineScan sse2_scan();
LineScan avx2_scan();

// The widest of the three this CPU runs, chosen once.
LineScan best_scan();

}  // namespace unitsplit
