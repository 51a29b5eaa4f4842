// The one door through which unitsplit reaches files and the console. Every
// call answers as the system call does, but with -errno instead of -1 and
// errno, so that a test implementation can fail any call on demand.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace unitsplit {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // A descriptor (>= 0) or -errno. Names are relative to the working
  // directory of the implementation.
  virtual int open(const char* name, int flags, mode_t mode) = 0;
  // Bytes moved (>= 0) or -errno.
  virtual ssize_t read(int fd, void* buffer, std::size_t size) = 0;
  virtual ssize_t write(int fd, const void* buffer, std::size_t size) = 0;
  // 0 or -errno.
  virtual int close(int fd) = 0;
  virtual int truncate(int fd) = 0;  // cut the file to length 0
  virtual int fstat(int fd, struct stat* st) = 0;
  // Does not follow a symbolic link: a link is itself a name that exists.
  virtual int lstat(const char* name, struct stat* st) = 0;
  // True when `fd` is a terminal, where a user watches the console.
  virtual bool is_terminal(int fd) = 0;
};

// The real file system, with names resolved against `directory` (a directory
// descriptor, or AT_FDCWD for the working directory).
class RealFileSystem : public FileSystem {
 public:
  explicit RealFileSystem(int directory);

  int open(const char* name, int flags, mode_t mode) override;
  ssize_t read(int fd, void* buffer, std::size_t size) override;
  ssize_t write(int fd, const void* buffer, std::size_t size) override;
  int close(int fd) override;
  int truncate(int fd) override;
  int fstat(int fd, struct stat* st) override;
  int lstat(const char* name, struct stat* st) override;
  bool is_terminal(int fd) override;

 private:
  int directory_;
};

}  // namespace unitsplit
