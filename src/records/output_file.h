// A text file being written: its descriptor, its name, its buffered text and
// whether its last line is still open (written without its line end). A
// write the file system refuses ends the run (failure.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "records/failure.h"
#include "records/file_name.h"
#include "records/file_system.h"

namespace unitsplit {

class OutputFile {
 public:
  // What a file's buffer holds unless its owner says otherwise.
  static constexpr std::size_t kBufferSize = 64 * 1024;
  // What an owned buffer has past its end, for a writer that fills it in
  // place and runs on past it.
  static constexpr std::size_t kSpare = 8 * 1024 + 512;

  // Buffers its text in buffer[0, size), which outlives it and has `spare`
  // bytes more that only such a writer uses.
  OutputFile(char* buffer, std::size_t size, std::size_t spare = 0) : size_(size), spare_(spare), buffer_(buffer) {}
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Takes over an open descriptor. A replacement takes the place of the
  // file of its name when it is closed.
  void attach(FileSystem* fs, int fd, const FileName& name, bool replacement);
  // A replacement of the regular file open for reading as `old`, of
  // `old_size` bytes: its text is compared with the old file's as it is
  // written out, and goes nowhere while the two agree, so that a file that
  // would change nothing costs one read and no write. At the first piece
  // that differs, or runs past the old file's end, the replacement is
  // opened in `directory` (Temporary as `temporary` says) and given the
  // bytes that agreed, read again from the old file; from there on the
  // text goes to it. A `replacement` opened already (>= 0) is the one.
  void attach_comparing(FileSystem* fs, int old, std::uint64_t old_size, int replacement, int directory,
                        const FileName& name, Temporary temporary);
  // Gives the descriptor back, with nothing left in the buffer: -1 when no
  // replacement was opened.
  int detach();
  // Gives the old file's descriptor back (-1 when there is none).
  int detach_old();

  bool is_open() const { return fd_ >= 0 || comparing_; }
  // Still comparing: no replacement is open yet.
  bool comparing() const { return comparing_; }
  // All its text written out, it equals the old file: it would change
  // nothing.
  bool same_as_old() const { return comparing_ && used_ == 0 && written_ == old_size_; }
  // Known already to differ in length from the old file.
  bool longer_or_shorter() const { return comparing_ && position() != old_size_; }
  // Stops comparing (see attach_comparing): 0, or the errno of the failure,
  // whose step failed_step() names.
  int diverge();
  // The replacement was opened by the comparison, at the first difference:
  // it has none of the old file's attributes yet.
  bool opened_on_difference() const { return opened_on_difference_; }
  // The old file a comparing replacement was made for, while it is open.
  int old_fd() const { return old_fd_; }
  // It takes the place of a file that exists: it must be on the disk
  // before it does.
  bool replaces_old() const { return replaces_old_; }
  void mark_replacing_old() { replaces_old_ = true; }
  // The step of the last failure try_flush() or diverge() answered.
  Operation failed_step() const { return failed_step_; }
  const FileName& name() const { return name_; }
  bool is_replacement() const { return replacement_; }
  // A replacement that takes its place only once it is whole: until
  // mark_whole(), closing it keeps the old file.
  void replace_only_when_whole() { whole_only_ = true; }
  void mark_whole() { whole_ = true; }
  // Whole after all only if the run is: a failure after mark_whole() and
  // before the close keeps the old file again.
  void unmark_whole() { whole_ = false; }
  bool may_take_its_place() const { return replacement_ && (!whole_only_ || whole_); }
  // A write of it failed: some of its text may be missing.
  bool failed() const { return failed_; }
  int fd() const { return fd_; }
  // Bytes the buffer takes before it must be written out.
  std::size_t room() const { return size_ - used_; }
  // The size of the buffer, which a writer may want the span it writes to
  // end at multiples of (write_span).
  std::size_t buffer_size() const { return size_; }
  // Where in the file the next byte goes: the bytes written so far.
  std::uint64_t position() const { return written_ + used_; }

  // Adds to the open line, which the text opens when there is none.
  void write_text(std::string_view text);
  void end_line();
  // A whole line: write_text and end_line in one step, for the millions of
  // unit lines.
  void write_line(std::string_view text) {
    if (text.size() + 2 <= size_ - used_) {
      char* end = buffer_ + used_;
      std::memcpy(end, text.data(), text.size());
      end[text.size()] = '\r';
      end[text.size() + 1] = '\n';
      used_ += text.size() + 2;
      return;
    }
    write_text(text);
    end_line();
  }
  // The same for the first `size` bytes of `text`, of which 128 can be read
  // (a record's text in place, in the block of its reader): with room in
  // the buffer, one move of 128 bytes whatever the size, and no test on it.
  void write_line_from(const char* text, std::size_t size) {
    constexpr std::size_t kMove = 128;
    if (kMove + 2 <= size_ - used_) [[likely]] {
      char* end = buffer_ + used_;
      std::memcpy(end, text, kMove);
      end[size] = '\r';
      end[size + 1] = '\n';
      used_ += size + 2;
      return;
    }
    write_line(std::string_view(text, size));
  }
  // The first `size` bytes of `text` unchanged, of which 128 can be read (a
  // line in place in its reader's block): a short line, with room in the
  // buffer, is one move of 128 bytes whatever its size.
  void write_bytes_from(const char* text, std::size_t size) {
    constexpr std::size_t kMove = 128;
    if (size <= kMove && kMove <= size_ - used_) [[likely]] {
      std::memcpy(buffer_ + used_, text, kMove);
      used_ += size;
      return;
    }
    append(std::string_view(text, size));
  }
  // For a writer that fills the buffer in place, a line at a time: where
  // the next byte goes, the end of the buffer, and the end of what it put
  // there, all whole lines.
  char* cursor() { return buffer_ + used_; }
  char* limit() { return buffer_ + size_; }
  char* spare_end() { return buffer_ + size_ + spare_; }
  // `end` is at most limit().
  void advance_to(char* end) { used_ = static_cast<std::size_t>(end - buffer_); }
  // Bytes written unchanged, not counted as lines: the console's records, and
  // held lines that are records already.
  void write_bytes(std::string_view bytes) { append(bytes); }
  // The same for a span of a unit's lines taken at once, often most of a
  // read block: one of kSpanPiece or more goes straight to the file from
  // where it lies, all but its ends. The system keeps a file that is
  // written in pieces starting and ending at multiples of a large size in
  // larger pages of memory, and a write costs it less then. So when the
  // span reaches a multiple of the buffer's size, with less than
  // kSpanPiece after it, the buffer and the span up to it go in one write;
  // otherwise the buffer is filled up to a multiple of kSpanPiece and
  // written, and the span after it up to the last such multiple it
  // reaches. What the span holds past the end of the write stays in the
  // buffer.
  static constexpr std::size_t kSpanPiece = 64 * 1024;
  void write_span(std::string_view bytes) {
    if (bytes.size() < kSpanPiece) {
      append(bytes);
      return;
    }
    write_span_in_pieces(bytes);
  }

  // For such a writer that has filled the buffer whole and `over` bytes
  // past it: writes the buffer out (a write of its full size, which the
  // system takes best) and moves those bytes to its start, where the
  // writer goes on; or ends the run.
  void flush_full(std::size_t over);

  // Writes the buffered text out, or ends the run.
  void flush();
  // The same, answering the errno of a failure instead (0 when all went).
  int try_flush();

 private:
  void append(std::string_view text) {
    if (text.size() <= size_ - used_) {  // the usual case
      std::memcpy(buffer_ + used_, text.data(), text.size());
      used_ += text.size();
      return;
    }
    append_in_pieces(text);
  }
  void append_in_pieces(std::string_view text);
  void write_span_in_pieces(std::string_view bytes);
  void write_through(std::string_view bytes);
  void write_through(std::string_view first, std::string_view second);
  // Where every write goes: to the file, or while comparing, into the
  // comparison. Bytes taken, or -errno; the caller counts them written.
  ssize_t put(const char* bytes, std::size_t size);
  ssize_t put_two(std::string_view first, std::string_view second);
  // 0 when the old file's `size` bytes from `at` on are `bytes`, 1 when
  // they are not, or -errno.
  int compare(const char* bytes, std::size_t size, std::uint64_t at);
  [[noreturn]] void fail_write(ssize_t result);

  FileSystem* fs_ = nullptr;
  int fd_ = -1;
  FileName name_;
  bool replacement_ = false;
  bool whole_only_ = false;
  bool whole_ = false;
  bool failed_ = false;
  bool comparing_ = false;
  bool replaces_old_ = false;
  bool opened_on_difference_ = false;
  Operation failed_step_ = Operation::Write;
  int old_fd_ = -1;
  std::uint64_t old_size_ = 0;
  int directory_ = kWorkingDirectory;
  Temporary temporary_ = Temporary::Unnamed;
  std::size_t used_ = 0;
  std::uint64_t written_ = 0;  // the bytes before the buffer's, all written
  const std::size_t size_;
  const std::size_t spare_;
  char* const buffer_;
};

template <std::size_t Size>
struct OutputStorage {
  std::array<char, Size + OutputFile::kSpare> bytes;
};

// A file with its buffer inside it, of 64 KiB unless said otherwise, and
// the spare past it. The buffer is a base, so that it exists before the
// file that points into it.
template <std::size_t Size = OutputFile::kBufferSize>
class OwnedOutputFile : private OutputStorage<Size>, public OutputFile {
 public:
  OwnedOutputFile() : OutputFile(this->bytes.data(), Size, OutputFile::kSpare) {}
};

}  // namespace unitsplit
