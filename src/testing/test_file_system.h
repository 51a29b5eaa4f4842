// For tests: a real file system inside a fresh temporary directory that can
// fail any chosen call with a chosen error, or run out of space.
#pragma once

#include <string>
#include <vector>

#include "records/file_system.h"
#include "testing/temp_directory.h"

namespace unitsplit {

// Lstat is a stat that does not follow a link (or a look, which is one),
// Stat one that does; Replace
// opens a replacement and Commit puts it in place; Mount asks for a mount
// point, Sync writes a file out to the disk, SyncDirectory a directory's
// names; Chmod sets a file's mode, Chown its owner, Attributes copies its
// extended attributes (logged under the name of the file they go to).
enum class Call {
  Open,
  Read,
  Write,
  Close,
  Fstat,
  Lstat,
  Stat,
  Access,
  Mount,
  Sync,
  SyncDirectory,
  Chmod,
  Chown,
  Attributes,
  Remove,
  Replace,
  Commit
};

class TestFileSystem : public FileSystem {
 public:
  explicit TestFileSystem(int directory);

  // Calls on a descriptor are matched by the name it was opened under; the
  // console's descriptors get names here ("stdin", "stdout", "stderr"). An
  // old file opened to be read without following a link (to be compared
  // with its replacement) is "NAME (old)".
  void name_descriptor(int fd, const std::string& name);

  // Fails the matching calls on `name` ("" matches any) with `error`, from
  // the one after `skip` matching calls on, all of them.
  void fail(Call call, const std::string& name, int error, int skip = 0);
  // Lets writes to `name` store `room` more bytes in all, then fails them
  // with ENOSPC, the way a full disk does (a short write first).
  void limit_space(const std::string& name, std::size_t room);
  // Makes a look at `name` say what the system says of a file marked
  // append-only or immutable, or of a mount point.
  void mark(const std::string& name) { marked_.push_back(name); }
  // Makes a look at `name` say that `owner` owns it.
  void show_owner(const std::string& name, uid_t owner) { owners_.emplace_back(name, owner); }
  // Lets each read of `name` move at most `size` bytes, as a pipe may.
  void limit_reads(const std::string& name, std::size_t size) { read_limits_.push_back(Space{name, size}); }
  // Fails the call numbered `index` in the log (0 is the first) with `error`.
  void fail_call_number(std::size_t index, int error) { failing_call_ = index, failing_error_ = error; }
  // From the call numbered `index` on, every write to a file (the console's
  // streams excepted) fails with ENOSPC, as on a disk that has filled up.
  void fill_disk_at(std::size_t index) { disk_full_from_ = index; }

  using FileSystem::open;
  int open(int directory, const char* name, int flags, mode_t mode) override;
  ssize_t read(int fd, void* buffer, std::size_t size) override;
  ssize_t write(int fd, const void* buffer, std::size_t size) override;
  int close(int fd) override;
  int fstat(int fd, struct stat* st) override;
  int stat(int directory, const char* name, struct stat* st, bool follow) override;
  int look(int directory, const char* name, NameFacts* facts) override;
  int access(int directory, const char* name, int mode) override;
  int is_mount_point(int directory, const char* name) override;
  int sync(int fd) override;
  // Logged under the directory's name: "." for the working one.
  int sync_directory(int directory) override;
  int set_mode(int fd, mode_t mode) override;
  int set_owner(int fd, uid_t owner, gid_t group) override;
  int copy_attributes(int from, int to) override;
  int remove(int directory, const char* name) override;
  // The replacement's descriptor is named after the file it replaces.
  int open_replacement(int directory, const char* name, Temporary temporary) override;
  int commit_replacement(int fd, int directory, const char* name) override;
  // Logged as the close of the replacement, then its commit, either of
  // which may fail: then the replacement is dropped.
  int close_and_commit_replacement(int fd, int directory, const char* name) override;
  // The scratch file's descriptor is named "scratch".
  int open_scratch(int directory) override;
  ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) override;
  ssize_t pwrite(int fd, const void* buffer, std::size_t size, off_t offset) override;
  // Only the descriptors named by make_terminal are terminals.
  bool is_terminal(int fd) override;
  // What the real one left, or what leave_behind() asked for.
  int take_left_behind(char (&name)[64]) override;
  // Makes the next take_left_behind tell of a temporary `name` that could
  // not be removed, for `error`.
  void leave_behind(const std::string& name, int error) {
    left_name_ = name;
    left_error_ = error;
  }
  void make_terminal(const std::string& name) { terminals_.push_back(name); }

  RealFileSystem& real() { return real_; }

  // Every call made, as "open LIB.CMD", "write stdout", ...
  const std::vector<std::string>& log() const { return log_; }

 private:
  struct Fault {
    Call call;
    std::string name;
    int error;
    int skip;
  };
  struct Space {
    std::string name;
    std::size_t room;
  };

  const std::string& name_of(int fd) const;
  // The error to fail this call with, or 0.
  int fault_for(Call call, const std::string& name);

  RealFileSystem real_;
  std::vector<std::pair<int, std::string>> descriptors_;
  std::vector<Fault> faults_;
  std::vector<std::string> terminals_;
  std::vector<std::string> marked_;
  std::string left_name_;
  int left_error_ = 0;
  std::vector<std::pair<std::string, uid_t>> owners_;
  std::vector<Space> spaces_;
  std::vector<Space> read_limits_;
  std::vector<std::string> log_;
  static constexpr std::size_t kNever = static_cast<std::size_t>(-1);
  std::size_t failing_call_ = kNever;
  int failing_error_ = 0;
  std::size_t disk_full_from_ = kNever;
};

}  // namespace unitsplit
