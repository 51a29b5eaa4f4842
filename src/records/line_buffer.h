// The held lines: lines read while no unit is open, waiting for the unit
// they lead (or for the one that ended before them), each as the bytes it
// will be written as. They are kept in a fixed arena, and what does not fit
// there in a scratch file that has no name, so memory stays the same however
// long the lines are. 2000 lines of 128 columns, the most the card rules can
// hold, fit the arena.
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

// When this many lines wait for a unit, the run stops.
constexpr std::int64_t kMaxHeldLines = 2000;

class LineBuffer {
 public:
  static constexpr std::size_t kArenaSize = 256 * 1024;
  static_assert(kMaxHeldLines * (kSourceLineWidth + 2) <= kArenaSize);

  // The scratch file, when one is needed, is made in the output directory
  // of `files`.
  LineBuffer(FileSystem& fs, const Files& files);
  ~LineBuffer();
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;

  // Holds one line: `text` and its CR LF.
  void add(std::string_view text);
  // Holds one line as it stands, with its own line end or none.
  void add_exact(std::string_view line);
  std::int64_t held_count() const { return count_; }
  bool full() const { return count_ >= kMaxHeldLines; }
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
  int scratch_ = -1;
  std::unique_ptr<char[]> arena_;
  std::size_t used_ = 0;
  std::uint64_t spilled_ = 0;  // bytes in the scratch file, before the arena's
  std::uint64_t start_ = 0;    // bytes before it were written or dropped already
  std::int64_t count_ = 0;
};

}  // namespace unitsplit
