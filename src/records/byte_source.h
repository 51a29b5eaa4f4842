// Where a record reader takes its bytes from: all it needs of a file.
#pragma once

#include <sys/types.h>

#include <cstddef>

#include "records/file_system.h"

namespace unitsplit {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Bytes moved (0 at the end of input) or -errno.
  virtual ssize_t read_bytes(void* buffer, std::size_t size) = 0;
};

// An open descriptor read through the file system.
class DescriptorSource : public ByteSource {
 public:
  DescriptorSource() = default;
  DescriptorSource(FileSystem* fs, int fd) : fs_(fs), fd_(fd) {}
  ssize_t read_bytes(void* buffer, std::size_t size) override { return fs_->read(fd_, buffer, size); }

 private:
  FileSystem* fs_ = nullptr;
  int fd_ = -1;
};

}  // namespace unitsplit
