#include "records/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "records/failure.h"

namespace unitsplit {

void OutputFile::attach(FileSystem* fs, int fd, const FileName& name, bool replacement) {
  fs_ = fs;
  fd_ = fd;
  name_ = name;
  replacement_ = replacement;
  whole_only_ = false;
  whole_ = false;
  synced_ = true;
  failed_ = false;
  used_ = 0;
  written_ = 0;
}

int OutputFile::detach() {
  int fd = fd_;
  fd_ = -1;
  used_ = 0;
  return fd;
}

void OutputFile::write_text(std::string_view text) { append(text); }

void OutputFile::end_line() { append("\r\n"); }

void OutputFile::append_in_pieces(std::string_view text) {
  while (!text.empty()) {
    if (used_ == size_) flush();
    std::size_t take = std::min(text.size(), size_ - used_);
    std::memcpy(buffer_ + used_, text.data(), take);
    used_ += take;
    text.remove_prefix(take);
  }
}

// A file written from its start, as unit files are, has its buffer begin
// at a multiple of kSpanPiece whenever every write ended at one; where one
// did not (a buffer of another size), the next write ends at one all the
// same.
void OutputFile::write_span_in_pieces(std::string_view bytes) {
  const std::uint64_t end = position() + bytes.size();
  const std::uint64_t whole_end = end - end % size_;
  if (written_ % size_ == 0 && whole_end > position() && end - whole_end < kSpanPiece) {
    const auto through = static_cast<std::size_t>(whole_end - position());
    write_through(std::string_view(buffer_, used_), bytes.substr(0, through));
    used_ = 0;
    append(bytes.substr(through));
    return;
  }
  const std::size_t past_multiple = static_cast<std::size_t>((written_ + used_) % kSpanPiece);
  const std::size_t head = past_multiple == 0 ? 0 : kSpanPiece - past_multiple;
  if (head > size_ - used_) flush();
  const std::size_t head_taken = std::min(head, bytes.size());
  append(bytes.substr(0, head_taken));
  bytes.remove_prefix(head_taken);
  flush();
  const std::size_t whole = bytes.size() - bytes.size() % kSpanPiece;
  write_through(bytes.substr(0, whole));
  append(bytes.substr(whole));
}

// The buffer is empty: what is not written when a write fails is lost
// with the run, as in flush().
void OutputFile::write_through(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = fs_->write(fd_, bytes.data(), bytes.size());
    if (n <= 0) {
      failed_ = true;
      fail(Operation::Write, name_.view(), n < 0 ? static_cast<int>(-n) : EIO);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    written_ += static_cast<std::uint64_t>(n);
  }
}

// The buffer's bytes and then the span's, in as few writes as the system
// takes; the buffer is left to the caller to empty.
void OutputFile::write_through(std::string_view first, std::string_view second) {
  while (!first.empty() || !second.empty()) {
    const ssize_t n = fs_->write_two(fd_, first, second);
    if (n <= 0) {
      failed_ = true;
      fail(Operation::Write, name_.view(), n < 0 ? static_cast<int>(-n) : EIO);
    }
    auto moved = static_cast<std::size_t>(n);
    written_ += moved;
    const std::size_t from_first = std::min(moved, first.size());
    first.remove_prefix(from_first);
    second.remove_prefix(moved - from_first);
  }
}

int OutputFile::try_flush() {
  std::size_t done = 0;
  while (done < used_) {
    ssize_t n = fs_->write(fd_, buffer_ + done, used_ - done);
    if (n <= 0) {
      // Keep what was not written, so that nothing is written twice.
      std::memmove(buffer_, buffer_ + done, used_ - done);
      used_ -= done;
      failed_ = true;
      return n < 0 ? static_cast<int>(-n) : EIO;
    }
    done += static_cast<std::size_t>(n);
    written_ += static_cast<std::uint64_t>(n);
  }
  used_ = 0;
  return 0;
}

void OutputFile::flush_full(std::size_t over) {
  used_ = size_;
  flush();
  std::memmove(buffer_, buffer_ + size_, over);
}

void OutputFile::flush() {
  if (int error = try_flush()) fail(Operation::Write, name_.view(), error);
}

}  // namespace unitsplit
