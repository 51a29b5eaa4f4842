// A file system that answers every call as the real one would, but creates,
// changes and replaces nothing: for a run that shows what it would do. A
// file it would create is remembered, so that its name counts as taken for
// the rest of the run; what would be written to it is counted and dropped.
#pragma once

#include "base/name_set.h"
#include "records/file_system.h"

namespace unitsplit {

class DryRunFileSystem : public FileSystem {
 public:
  explicit DryRunFileSystem(FileSystem& real) : real_(real) {}

  using FileSystem::open;
  int open(int directory, const char* name, int flags, mode_t mode) override;
  ssize_t read(int fd, void* buffer, std::size_t size) override;
  ssize_t write(int fd, const void* buffer, std::size_t size) override;
  int close(int fd) override;
  int fstat(int fd, struct stat* st) override;
  int stat(int directory, const char* name, struct stat* st, bool follow) override;
  int look(int directory, const char* name, NameFacts* facts) override;
  int access(int directory, const char* name, int mode) override;
  int is_mount_point(int directory, const char* name) override { return real_.is_mount_point(directory, name); }
  int sync(int fd) override { return is_pretend(fd) ? 0 : real_.sync(fd); }
  // Nothing is renamed, so no directory needs its names on the disk.
  int sync_directory(int) override { return 0; }
  int set_mode(int fd, mode_t mode) override { return is_pretend(fd) ? 0 : real_.set_mode(fd, mode); }
  int set_owner(int fd, uid_t owner, gid_t group) override {
    return is_pretend(fd) ? 0 : real_.set_owner(fd, owner, group);
  }
  // Only ever asked to give a pretend file what a real one has.
  int copy_attributes(int from, int to) override { return is_pretend(to) ? 0 : real_.copy_attributes(from, to); }
  // A file it would have made is forgotten; any other is left alone.
  int remove(int directory, const char* name) override;
  int open_replacement(int directory, const char* name, Temporary temporary) override;
  int commit_replacement(int fd, int directory, const char* name) override;
  int close_and_commit_replacement(int, int, const char*) override { return 0; }
  // Scratch data only ever goes to files that are not written either: it
  // is dropped, and read back as blanks of the same length.
  int open_scratch(int directory) override;
  ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) override;
  ssize_t pwrite(int fd, const void* buffer, std::size_t size, off_t offset) override;
  bool is_terminal(int fd) override { return real_.is_terminal(fd); }

 private:
  // Descriptors of files that are not there; far above any real one.
  static constexpr int kFirstPretend = 1 << 24;

  bool is_pretend(int fd) const { return fd >= kFirstPretend; }
  int pretend_descriptor() { return kFirstPretend + next_++; }
  // A new file could be made in the directory.
  int check_directory(int directory);

  FileSystem& real_;
  NameSet created_;
  int next_ = 0;
};

}  // namespace unitsplit
