// A text file being written: its descriptor, its name, its buffered text and
// whether its last line is still open (written without its line end). A
// write the file system refuses ends the run (failure.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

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
  // Gives the descriptor back, with nothing left in the buffer.
  int detach();

  bool is_open() const { return fd_ >= 0; }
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
  // A replacement reaches the disk before it takes its place, so that a
  // crash of the machine cannot leave an empty file where the old one was:
  // LIB.CMD. A unit file need not, as a newly created one never is; being
  // whole or absent it owes to the run, not to the disk.
  void take_place_unsynced() { synced_ = false; }
  bool syncs_before_taking_place() const { return synced_; }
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

  FileSystem* fs_ = nullptr;
  int fd_ = -1;
  FileName name_;
  bool replacement_ = false;
  bool whole_only_ = false;
  bool whole_ = false;
  bool synced_ = true;
  bool failed_ = false;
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
