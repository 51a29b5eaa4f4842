// The one vector pass over a source's bytes that the copy of a unit's lines
// rests on: for each 64 bytes, a mask of their LFs and one of the bytes at
// which the copy has something to do, so that a line needing nothing of its
// own is passed over without a look at its bytes. Three forms give the same
// masks: 32 bytes a step where the CPU has AVX2 (looked at when the program
// runs), 16 where it has SSE2, and one byte a step everywhere else.
#pragma once

#include <cstddef>
#include <cstdint>

namespace unitsplit {

constexpr std::size_t kScanChunk = 64;
// The pass reads this many bytes before the first it scans.
constexpr std::size_t kScanBack = 8;

// What a stop test looks at first, so that a pass over many lines asks it
// of few: it takes no line unless `letter` (a lower-case ASCII letter, in
// either case) stands in column `column`, or `other` (no LF) in a column
// before it.
struct StopLook {
  char letter;
  char other;
  unsigned column;  // 2 to kScanBack
};

struct LineMasks {
  std::uint64_t lf;  // bit i: byte i of the chunk is LF
  // Bit i: byte i is an LF that ends a line needing a change (no CR before
  // it, or a blank before its CR); or is no LF and follows a CR, or is
  // StopLook::letter (either case) with an LF `column` bytes before it, or
  // is StopLook::other, wherever it stands (in a source nearly always
  // before the column: a line marked needlessly is only looked at). The
  // bytes of the second kind are the line's marks.
  std::uint64_t todo;
  // Bit i: byte i is neither blank nor CR, so that a line's text without
  // its trailing blanks ends after the last such byte before its LF.
  std::uint64_t kept;
};

// Fills masks[0, chunks) from bytes[0, 64 * chunks), reading from
// bytes - kScanBack on, and answers how many LF bytes are scanned.
using LineScan = std::size_t (*)(const char* bytes, std::size_t chunks, StopLook look, LineMasks* masks);

std::size_t scan_bytewise(const char* bytes, std::size_t chunks, StopLook look, LineMasks* masks);
// Null where the CPU lacks the instructions (or the build the code).
LineScan sse2_scan();
LineScan avx2_scan();

// The widest of the three this CPU runs, chosen once.
LineScan best_scan();

}  // namespace unitsplit
