// The bytes of a source, taken one large read at a time into a block: the
// input that both readers of lines share, with the line-end bytes and the
// padding rule they both follow.
#pragma once

#include <array>
#include <cstddef>

#include "records/byte_source.h"

namespace unitsplit {

constexpr char kLf = 10;
constexpr char kCr = 13;

// Ctrl-Z (26) and NUL: an unbroken run of them that reaches the very end of
// a source is no text, since DOS editors pad files so. It is found by
// looking ahead, never by seeking, so that a pipe behaves as a file.
constexpr bool is_padding(char c) { return c == 26 || c == 0; }

// The length of the run of padding bytes that ends `bytes`.
std::size_t final_run_length(const char* bytes, std::size_t size);

// A block has this many bytes to spare past its end, so that the text of a
// line looked at in place can always be read 128 bytes far, past the line
// and the data if need be: it is copied in one move of fixed size.
constexpr std::size_t kBlockSpare = 128;

class BlockInput {
 public:
  // `block` has `size` bytes and kBlockSpare more.
  BlockInput(char* block, std::size_t size) : block_(block), size_(size) {}
  BlockInput(const BlockInput&) = delete;
  BlockInput& operator=(const BlockInput&) = delete;

  // Starts over on `source`: nothing read yet.
  void attach(ByteSource* source);

  // The bytes read and not yet taken; at least kBlockSpare more can be read.
  const char* next() const { return block_ + pos_; }
  std::size_t left() const { return len_ - pos_; }
  void take(std::size_t n) { pos_ += n; }

  // With every byte taken, reads the next block. False on a failure, whose
  // errno error() then holds; at the end of the source at_end() turns true.
  bool refill();
  // The next block read holds at most `bytes` bytes (1 or more), the ones
  // after it as many as the block takes again: a reader that wants the
  // blocks to end at a given place of the source says so.
  void limit_next_read(std::size_t bytes) { next_read_ = bytes; }
  // The last block read was as large as it was let be: the source gives
  // whole blocks, as a file does and a pipe may not.
  bool last_read_whole() const { return last_read_whole_; }
  bool at_end() const { return at_eof_; }
  int error() const { return error_; }

 private:
  ByteSource* source_ = nullptr;
  char* block_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool at_eof_ = false;
  int error_ = 0;
  std::size_t next_read_ = 0;  // 0: the block's size
  bool last_read_whole_ = false;
};

// A block input with its block inside it. The block is a base, so that it
// exists before the input that points into it.
template <std::size_t BlockSize>
struct InputBlock {
  std::array<char, BlockSize + kBlockSpare> bytes;
};

template <std::size_t BlockSize>
class OwnedBlockInput : private InputBlock<BlockSize>, public BlockInput {
 public:
  OwnedBlockInput() : BlockInput(this->bytes.data(), BlockSize) {}
};

}  // namespace unitsplit
