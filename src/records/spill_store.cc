/*
 * Keeps one sequence of bytes in two places: offsets below spilled_ lie in the scratch file, the
 * used_ bytes after them in the arena. Appending empties the whole arena into the file before
 * newer bytes follow, so order holds. Reading picks the place by offset alone.
 */
#include "records/spill_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "catalogue/messages.h"
#include "records/failure.h"

namespace unitsplit {

namespace {

constexpr std::string_view kScratchName = kScratchFileName;

}  // namespace

SpillStore::SpillStore(FileSystem& fs, const Files& files, std::size_t arena_size)
    : fs_(fs), files_(files), arena_size_(arena_size), arena_(new char[arena_size]) {}

SpillStore::~SpillStore() {
  if (scratch_ >= 0) fs_.close(scratch_);
}

void SpillStore::append(std::string_view bytes) {
  // used_ never exceeds arena_size_, so this cannot wrap. With 10 of 16 bytes used, 10 more exceed
  // the 6 left and the first 10 are spilled.
  if (bytes.size() > arena_size_ - used_) {
    spill(arena_.get(), used_);
    used_ = 0;
  }
  // The arena is already empty here, so writing past it keeps the order.
  if (bytes.size() > arena_size_) {
    spill(bytes.data(), bytes.size());
    return;
  }
  std::memcpy(arena_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void SpillStore::spill(const char* bytes, std::size_t size) {
  if (size == 0) return;
  if (scratch_ < 0) {
    const int fd = fs_.open_scratch(files_.output_directory());
    if (fd < 0) fail(Operation::Open, kScratchName, -fd);
    scratch_ = fd;
  }
  while (size > 0) {
    const ssize_t n = fs_.pwrite(scratch_, bytes, size, static_cast<off_t>(spilled_));
    // Zero counts as EIO, or the loop would never end.
    if (n <= 0) fail(Operation::Write, kScratchName, n < 0 ? static_cast<int>(-n) : EIO);
    bytes += n;
    size -= static_cast<std::size_t>(n);
    spilled_ += static_cast<std::uint64_t>(n);
  }
}

std::size_t SpillStore::read(std::uint64_t offset, char* buffer, std::size_t size) {
  if (offset >= this->size()) return 0;
  if (offset >= spilled_) {
    const std::size_t from = static_cast<std::size_t>(offset - spilled_);
    const std::size_t n = std::min(size, used_ - from);
    std::memcpy(buffer, arena_.get() + from, n);
    return n;
  }
  // Stops where the file ends; the caller asks again for the arena's part.
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size, spilled_ - offset));
  const ssize_t n = fs_.pread(scratch_, buffer, want, static_cast<off_t>(offset));
  if (n <= 0) fail(Operation::Read, kScratchName, n < 0 ? static_cast<int>(-n) : EIO);
  return static_cast<std::size_t>(n);
}

}  // namespace unitsplit
