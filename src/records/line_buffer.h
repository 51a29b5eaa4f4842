// The held lines: lines read while no unit is open, waiting for the unit
// they lead, each as the record it will be written as. They are kept in a
// fixed arena, and what does not fit there in a scratch file that has no
// name, so memory stays the same however long the lines are. 2000 lines of
// 128 columns, the most the card rules can hold, fit the arena.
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
  std::int64_t held_count() const { return count_; }
  bool full() const { return count_ >= kMaxHeldLines; }
  // Writes every held line to `file`, in order, and holds none after.
  void write_to(OutputFile& file);
  void clear();

 private:
  void spill();
  void spill_bytes(const char* bytes, std::size_t size);

  FileSystem& fs_;
  const Files& files_;
  int scratch_ = -1;
  std::unique_ptr<char[]> arena_;
  std::size_t used_ = 0;
  std::uint64_t spilled_ = 0;  // bytes in the scratch file, before the arena's
  std::int64_t count_ = 0;
};

}  // namespace unitsplit
