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

// The masks of the 64 bytes at `bytes`, eight bytes at a time in a word:
// sixteen a step with SSE2 was measured no faster, on one big unit or on
// many, as the reader's other work on a line is what it costs.
inline ChunkMasks line_end_masks(const char* bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kLowSeven = kOnes * 0x7F;
  // The high bit of each byte of `word` that is `c`: its low seven bits
  // added to 0x7F carry into the high bit unless all are zero.
  const auto equal = [](std::uint64_t word, unsigned char c) {
    word ^= kOnes * c;
    return ~(((word & kLowSeven) + kLowSeven) | word) & (kOnes << 7);
  };
  // The high bits of the eight bytes as the eight low bits: each lands on
  // a bit of the top byte of the product, and no two on one.
  const auto gather = [](std::uint64_t high_bits) { return ((high_bits >> 7) * 0x0102040810204080) >> 56; };
  ChunkMasks masks{0, 0};
  for (std::size_t i = 0; i < kChunkSize; i += sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    masks.lf |= gather(equal(word, '\n')) << i;
    masks.cr |= gather(equal(word, '\r')) << i;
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
