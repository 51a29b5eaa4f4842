// Held lines of any length: each as the record it will be written as, in a
// fixed arena, and what does not fit there in a scratch file that has no
// name. Memory stays the same however long the lines are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "records/file_system.h"
#include "records/output_file.h"

namespace unitsplit {

class HeldLines {
 public:
  static constexpr std::size_t kArenaSize = 256 * 1024;

  // The scratch file, when one is needed, is made in `directory`.
  HeldLines(FileSystem& fs, int directory);
  ~HeldLines();
  HeldLines(const HeldLines&) = delete;
  HeldLines& operator=(const HeldLines&) = delete;

  // Holds one line: `text` and its CR LF.
  void add(std::string_view text);
  std::int64_t count() const { return count_; }
  // Writes every held line to `file`, in order, and holds none after.
  void write_to(OutputFile& file);
  void clear();

 private:
  void spill();
  void spill_bytes(const char* bytes, std::size_t size);

  FileSystem& fs_;
  int directory_;
  int scratch_ = -1;
  std::unique_ptr<char[]> arena_;
  std::size_t used_ = 0;
  std::uint64_t spilled_ = 0;  // bytes in the scratch file, before the arena's
  std::int64_t count_ = 0;
};

}  // namespace unitsplit
