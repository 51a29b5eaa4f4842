#include "records/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "records/failure.h"

namespace unitsplit {

namespace {

// The old file's bytes for a comparison, or on their way to the
// replacement: one run is one thread, and each use ends before the next.
constexpr std::size_t kCompareSize = 64 * 1024;
alignas(64) char compare_buffer[kCompareSize];

// 0, or the errno of the write that failed.
int write_all(FileSystem& fs, int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = fs.write(fd, bytes, size);
    if (n <= 0) return n < 0 ? static_cast<int>(-n) : EIO;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

void OutputFile::attach(FileSystem* fs, int fd, const FileName& name, bool replacement) {
  fs_ = fs;
  fd_ = fd;
  name_ = name;
  replacement_ = replacement;
  whole_only_ = false;
  whole_ = false;
  failed_ = false;
  comparing_ = false;
  replaces_old_ = false;
  opened_on_difference_ = false;
  failed_step_ = Operation::Write;
  old_fd_ = -1;
  old_size_ = 0;
  used_ = 0;
  written_ = 0;
}

void OutputFile::attach_comparing(FileSystem* fs, int old, std::uint64_t old_size, int replacement, int directory,
                                  const FileName& name, Temporary temporary) {
  attach(fs, replacement, name, true);
  comparing_ = true;
  replaces_old_ = true;
  old_fd_ = old;
  old_size_ = old_size;
  directory_ = directory;
  temporary_ = temporary;
}

int OutputFile::detach() {
  int fd = fd_;
  fd_ = -1;
  used_ = 0;
  comparing_ = false;
  return fd;
}

int OutputFile::detach_old() {
  const int fd = old_fd_;
  old_fd_ = -1;
  return fd;
}

// The whole piece agrees or it does not: the bytes that agreed are only
// ever counted (by the caller, as written) up to the start of a piece that
// differs.
int OutputFile::compare(const char* bytes, std::size_t size, std::uint64_t at) {
  if (at + size > old_size_) return 1;
  for (std::size_t done = 0; done < size;) {
    const std::size_t take = std::min(size - done, kCompareSize);
    const ssize_t n = fs_->pread(old_fd_, compare_buffer, take, static_cast<off_t>(at + done));
    if (n < 0) return static_cast<int>(n);
    // An old file cut short meanwhile differs.
    if (static_cast<std::size_t>(n) != take || std::memcmp(compare_buffer, bytes + done, take) != 0) return 1;
    done += take;
  }
  return 0;
}

int OutputFile::diverge() {
  if (!comparing_) return 0;
  const int fd = fd_ >= 0 ? fd_ : fs_->open_replacement(directory_, name_.c_str(), temporary_);
  if (fd < 0) {
    failed_step_ = Operation::Open;
    return -fd;
  }
  opened_on_difference_ = fd_ < 0;
  fd_ = -1;
  // The bytes that agreed are the old file's first ones.
  for (std::uint64_t copied = 0; copied < written_;) {
    const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(kCompareSize, written_ - copied));
    const ssize_t n = fs_->pread(old_fd_, compare_buffer, take, static_cast<off_t>(copied));
    failed_step_ = Operation::Read;
    int error = n < 0 ? static_cast<int>(-n) : static_cast<std::size_t>(n) != take ? EIO : 0;
    if (error == 0) {
      failed_step_ = Operation::Write;
      error = write_all(*fs_, fd, compare_buffer, take);
    }
    if (error != 0) {
      fs_->close(fd);
      failed_ = true;
      return error;
    }
    copied += take;
  }
  fd_ = fd;
  comparing_ = false;
  return 0;
}

ssize_t OutputFile::put(const char* bytes, std::size_t size) {
  if (comparing_) {
    const int same = compare(bytes, size, written_);
    if (same == 0) return static_cast<ssize_t>(size);
    if (same < 0) {
      failed_step_ = Operation::Read;
      return same;
    }
    if (const int error = diverge()) return -error;
  }
  failed_step_ = Operation::Write;
  return fs_->write(fd_, bytes, size);
}

ssize_t OutputFile::put_two(std::string_view first, std::string_view second) {
  if (!comparing_) return fs_->write_two(fd_, first, second);
  // One piece at a time, as a short write: the caller counts it written
  // before the next is compared.
  return first.empty() ? put(second.data(), second.size()) : put(first.data(), first.size());
}

void OutputFile::fail_write(ssize_t result) {
  failed_ = true;
  fail(failed_step_, name_.view(), result < 0 ? static_cast<int>(-result) : EIO);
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
    const ssize_t n = put(bytes.data(), bytes.size());
    if (n <= 0) fail_write(n);
    bytes.remove_prefix(static_cast<std::size_t>(n));
    written_ += static_cast<std::uint64_t>(n);
  }
}

// The buffer's bytes and then the span's, in as few writes as the system
// takes; the buffer is left to the caller to empty.
void OutputFile::write_through(std::string_view first, std::string_view second) {
  while (!first.empty() || !second.empty()) {
    const ssize_t n = put_two(first, second);
    if (n <= 0) fail_write(n);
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
    ssize_t n = put(buffer_ + done, used_ - done);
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
  if (int error = try_flush()) fail(failed_step_, name_.view(), error);
}

}  // namespace unitsplit
