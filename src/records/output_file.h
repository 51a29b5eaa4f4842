// A text file being written: its descriptor, its name, its buffered text and
// whether its last line is still open (written without its line end).
#pragma once

#include <array>
#include <cstddef>

#include "records/file_name.h"

namespace unitsplit {

struct OutputFile {
  static constexpr std::size_t kBufferSize = 64 * 1024;

  bool is_open() const { return fd >= 0; }

  int fd = -1;
  FileName name;
  bool open_line = false;
  // An existing file keeps its old text until the first write: a file that
  // cannot be written is then left as it was.
  bool cut_pending = false;
  std::size_t used = 0;
  std::array<char, kBufferSize> buffer;
};

}  // namespace unitsplit
