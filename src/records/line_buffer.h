// The held lines: lines read while no unit is open, waiting for the unit
// they lead (or for the one that ended before them), each as the bytes it
// will be written as. They are kept in a fixed arena, and what does not fit
// there in a scratch file that has no name, so memory stays the same however
// long the lines are. The arena takes the most lines that may be held, at
// 128 columns each, the most a line of the card rules has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "records/field.h"
#include "records/file_system.h"
#include "records/files.h"
#include "records/output_file.h"

namespace unitsplit {

class LineBuffer {
 public:
  // Full with `max_lines` lines held, of which that many of 128 columns
  // (and their CR LF) fit the arena. The scratch file, when one is needed,
  // is made in the output directory of `files`.
  LineBuffer(FileSystem& fs, const Files& files, std::int64_t max_lines);
  ~LineBuffer();
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;

  // Holds one line: `text` and its CR LF.
  void add(std::string_view text);
  // Holds one line as it stands, with its own line end or none.
  void add_exact(std::string_view line);
  std::int64_t held_count() const { return count_; }
  bool full() const { return count_ >= max_lines_; }
  // Writes every held line to `file`, in order, and holds none after.
  void write_to(OutputFile& file);
  void clear();

  // The point after the lines held so far; valid until lines are written or
  // dropped.
  struct Mark {
    std::int64_t lines = 0;
    std::uint64_t end = 0;
  };
  Mark mark() const { return Mark{count_, spilled_ + used_}; }
  // Writes the lines held before `mark` to `file`, or drops them, and holds
  // only the lines after it.
  void write_until(OutputFile& file, Mark mark);
  void drop_until(Mark mark);

 private:
  void spill();
  void spill_bytes(const char* bytes, std::size_t size);
  // Writes the held bytes from `from` to `to`, counted from the first byte
  // held since the last clear.
  void write_range(OutputFile& file, std::uint64_t from, std::uint64_t to);

  FileSystem& fs_;
  const Files& files_;
  const std::int64_t max_lines_;
  const std::size_t arena_size_;
  int scratch_ = -1;
  std::unique_ptr<char[]> arena_;
  std::size_t used_ = 0;
  std::uint64_t spilled_ = 0;  // bytes in the scratch file, before the arena's
  std::uint64_t start_ = 0;    // bytes before it were written or dropped already
  std::int64_t count_ = 0;
};

}  // namespace unitsplit
