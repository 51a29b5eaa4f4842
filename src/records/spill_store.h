// Bytes a run keeps until its end: in a fixed arena, and what does not fit
// there in a scratch file that has no name, so that memory stays the same
// however much is kept. They are read back in order, as often as needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "records/file_system.h"
#include "records/files.h"

namespace unitsplit {

class SpillStore {
 public:
  // The scratch file, when one is needed, is made in the output directory
  // of `files`.
  SpillStore(FileSystem& fs, const Files& files, std::size_t arena_size);
  ~SpillStore();
  SpillStore(const SpillStore&) = delete;
  SpillStore& operator=(const SpillStore&) = delete;

  void append(std::string_view bytes);
  std::uint64_t size() const { return spilled_ + used_; }
  // Copies up to `size` bytes kept from `offset` on into `buffer`, and says
  // how many; 0 at the end.
  std::size_t read(std::uint64_t offset, char* buffer, std::size_t size);

 private:
  void spill(const char* bytes, std::size_t size);

  FileSystem& fs_;
  const Files& files_;
  std::size_t arena_size_;
  std::unique_ptr<char[]> arena_;
  std::size_t used_ = 0;
  std::uint64_t spilled_ = 0;  // bytes in the scratch file, before the arena's
  int scratch_ = -1;
};

}  // namespace unitsplit
