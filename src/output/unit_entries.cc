#include "output/unit_entries.h"

#include <cstring>

namespace unitsplit {

// What is left of the block moves to its front and the store fills the rest.
void EntryReader::refill() {
  std::memmove(block_.data(), block_.data() + at_, end_ - at_);
  end_ -= at_;
  at_ = 0;
  while (end_ < block_.size()) {
    const std::size_t n = store_.read(offset_, block_.data() + end_, block_.size() - end_);
    if (n == 0) break;
    offset_ += n;
    end_ += n;
  }
}

// A cut entry at the end, which only a store that reads back other bytes
// than it was given could make, ends the entries.
bool EntryReader::next(Entry& entry) {
  if (end_ - at_ < 2 + kMaxEntryBytes) refill();
  if (end_ - at_ < 2) return false;
  const std::size_t length = static_cast<unsigned char>(block_[at_ + 1]);
  if (end_ - at_ < 2 + length) return false;
  entry.tag = static_cast<EntryTag>(block_[at_]);
  entry.bytes = std::string_view(block_.data() + at_ + 2, length);
  at_ += 2 + length;
  return true;
}

}  // namespace unitsplit
