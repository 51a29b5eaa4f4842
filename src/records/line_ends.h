// Finds the line ends of a block of text 64 bytes at a time: for each chunk
// one mask of its LF bytes and one of its CR bytes that are not right before
// an LF. A record that holds no such CR ends in LF or CR LF and has no text
// after a CR, which is what almost every source line is; only the others
// need a closer look.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace unitsplit {

constexpr std::size_t kChunkSize = 64;

struct ChunkMasks {
  std::uint64_t lf;  // bit i: byte i is LF
  std::uint64_t cr;  // bit i: byte i is CR
};

// The masks of the 64 bytes at `bytes`, a byte at a time: sixteen bytes a
// step with SSE2 was measured no faster, on one big unit or on many, since
// the reader's other work on a line is what it costs.
inline ChunkMasks line_end_masks(const char* bytes) {
  ChunkMasks masks{0, 0};
  for (std::size_t i = 0; i < kChunkSize; ++i) {
    masks.lf |= static_cast<std::uint64_t>(bytes[i] == '\n') << i;
    masks.cr |= static_cast<std::uint64_t>(bytes[i] == '\r') << i;
  }
  return masks;
}

// Walks the lines of bytes[begin, end) in order, from a point where a line
// starts. Any chunk that reaches past `end` is read from a copy, so that no
// byte past it is touched.
class LineEnds {
 public:
  // Starts at `from`, the first byte of a line.
  void start(const char* from, const char* end) {
    base_ = from;
    end_ = end;
    stray_before_ = false;
    load();
  }

  // The LF that ends the line starting where the last one ended, and
  // whether a CR stands in that line anywhere but right before its LF.
  // Null when no LF follows in the bytes.
  const char* next(bool& stray_cr) {
    while (lf_ == 0) {
      // A line that runs on into the next chunk takes this one's CRs along.
      stray_before_ = stray_before_ || stray_ != 0;
      if (end_ - base_ <= static_cast<std::ptrdiff_t>(kChunkSize)) return nullptr;
      base_ += kChunkSize;
      load();
    }
    const int bit = std::countr_zero(lf_);
    const std::uint64_t through = lf_ ^ (lf_ - 1);  // the bits up to this LF
    stray_cr = stray_before_ || (stray_ & through) != 0;
    stray_before_ = false;
    lf_ &= lf_ - 1;
    stray_ &= ~through;
    return base_ + bit;
  }

 private:
  void load() {
    ChunkMasks masks;
    const std::ptrdiff_t left = end_ - base_;
    if (left >= static_cast<std::ptrdiff_t>(kChunkSize)) {
      masks = line_end_masks(base_);
    } else {
      char tail[kChunkSize] = {};
      std::memcpy(tail, base_, static_cast<std::size_t>(left));
      masks = line_end_masks(tail);
    }
    lf_ = masks.lf;
    // A CR is stray unless an LF follows it; the one in the last byte looks
    // at the first of the next chunk, or counts as stray at the end.
    std::uint64_t lf_after = masks.lf >> 1;
    if (left > static_cast<std::ptrdiff_t>(kChunkSize) && base_[kChunkSize] == '\n') lf_after |= std::uint64_t{1} << 63;
    stray_ = masks.cr & ~lf_after;
  }

  const char* base_ = nullptr;
  const char* end_ = nullptr;
  std::uint64_t lf_ = 0;     // LFs of the chunk not yet handed out
  std::uint64_t stray_ = 0;  // its stray CRs after the last LF handed out
  bool stray_before_ = false;
};

}  // namespace unitsplit
