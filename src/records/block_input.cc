/*
 * Keeps the read position in a caller's block and fills the block with one source read at a time.
 */
#include "records/block_input.h"

namespace unitsplit {

std::size_t final_run_length(const char* bytes, std::size_t size) {
  std::size_t n = 0;
  while (n < size && is_padding(bytes[size - 1 - n])) ++n;
  return n;
}

void BlockInput::attach(ByteSource* source) {
  source_ = source;
  pos_ = len_ = 0;
  at_eof_ = false;
  error_ = 0;
  next_read_ = 0;
  last_read_whole_ = false;
}

bool BlockInput::refill() {
  const std::size_t wanted = next_read_ > 0 && next_read_ < size_ ? next_read_ : size_;
  next_read_ = 0;
  ssize_t n = source_->read_bytes(block_, wanted);
  // On a failure pos_ and len_ stay as they were, so no stale bytes turn up as new ones.
  if (n < 0) {
    error_ = static_cast<int>(-n);
    return false;
  }
  pos_ = 0;
  len_ = static_cast<std::size_t>(n);
  last_read_whole_ = len_ == wanted;
  if (n == 0) at_eof_ = true;
  return true;
}

}  // namespace unitsplit
