/*
 * Queues line bytes in an arena, moves them to a scratch file when the arena runs out, and copies
 * them to an output file in arrival order. Positions count from the last clear across both stores:
 * scratch bytes come first, arena bytes follow. Adding, marking and writing share these counters,
 * and a spill moves bytes without changing any position, so a mark outlives it.
 */
#include "records/line_buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "catalogue/messages.h"
#include "records/failure.h"

namespace unitsplit {

namespace {

constexpr std::string_view kScratchName = kScratchFileName;

}  // namespace

// The arena is not filled in advance: only the pages lines reach are touched.
LineBuffer::LineBuffer(FileSystem& fs, const Files& files, std::int64_t max_lines)
    : fs_(fs),
      files_(files),
      max_lines_(max_lines),
      arena_size_(static_cast<std::size_t>(max_lines) * (kSourceLineWidth + 2)),
      arena_(new char[arena_size_]) {}

LineBuffer::~LineBuffer() {
  if (scratch_ >= 0) fs_.close(scratch_);
}

void LineBuffer::add(std::string_view text) {
  count_ += 1;
  // Older bytes must reach the scratch file first, to keep the order. With a 1300-byte arena and
  // 1290 used, a 20-character line needs 22 bytes: the arena is spilled and the line starts it
  // afresh. A line of 1400 characters cannot fit even then and goes straight to the scratch file.
  if (text.size() + 2 > arena_size_ - used_) spill();
  if (text.size() + 2 > arena_size_) {
    spill_bytes(text.data(), text.size());
    spill_bytes("\r\n", 2);
    return;
  }
  std::memcpy(arena_.get() + used_, text.data(), text.size());
  std::memcpy(arena_.get() + used_ + text.size(), "\r\n", 2);
  used_ += text.size() + 2;
}

void LineBuffer::add_exact(std::string_view line) {
  count_ += 1;
  if (line.size() > arena_size_ - used_) spill();
  if (line.size() > arena_size_) {
    spill_bytes(line.data(), line.size());
    return;
  }
  std::memcpy(arena_.get() + used_, line.data(), line.size());
  used_ += line.size();
}

void LineBuffer::spill() {
  spill_bytes(arena_.get(), used_);
  used_ = 0;
}

void LineBuffer::spill_bytes(const char* bytes, std::size_t size) {
  if (size == 0) return;
  if (scratch_ < 0) {
    scratch_ = fs_.open_scratch(files_.output_directory());
    if (scratch_ < 0) {
      int error = -scratch_;
      scratch_ = -1;
      fail(Operation::Open, kScratchName, error);
    }
  }
  while (size > 0) {
    ssize_t n = fs_.pwrite(scratch_, bytes, size, static_cast<off_t>(spilled_));
    // A write that takes nothing ends the run as EIO, since the loop would otherwise never finish.
    if (n <= 0) fail(Operation::Write, kScratchName, n < 0 ? static_cast<int>(-n) : EIO);
    bytes += n;
    size -= static_cast<std::size_t>(n);
    spilled_ += static_cast<std::uint64_t>(n);
  }
}

void LineBuffer::write_range(OutputFile& file, std::uint64_t from, std::uint64_t to) {
  if (spilled_ == 0) {
    file.write_bytes(std::string_view(arena_.get() + from, static_cast<std::size_t>(to - from)));
    return;
  }
  // The scratch file holds the oldest lines; the arena is a block to read
  // them back through, once its own lines have gone out after them.
  spill();
  // Lines beyond `to` are in the scratch file by now too, so overwriting the arena loses none of
  // them.
  for (std::uint64_t done = from; done < to;) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(arena_size_, to - done));
    ssize_t n = fs_.pread(scratch_, arena_.get(), want, static_cast<off_t>(done));
    if (n <= 0) fail(Operation::Read, kScratchName, n < 0 ? static_cast<int>(-n) : EIO);
    file.write_bytes(std::string_view(arena_.get(), static_cast<std::size_t>(n)));
    done += static_cast<std::uint64_t>(n);
  }
}

void LineBuffer::write_to(OutputFile& file) {
  write_range(file, start_, spilled_ + used_);
  clear();
}

void LineBuffer::write_until(OutputFile& file, Mark mark) {
  write_range(file, start_, mark.end);
  drop_until(mark);
}

void LineBuffer::drop_until(Mark mark) {
  start_ = mark.end;
  count_ -= mark.lines;
}

void LineBuffer::clear() {
  // An open scratch file is kept, and the next spill overwrites it from offset 0.
  used_ = 0;
  spilled_ = 0;
  start_ = 0;
  count_ = 0;
}

}  // namespace unitsplit
