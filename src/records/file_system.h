// The one door through which unitsplit reaches files and the console. Every
// call answers as the system call does, but with -errno instead of -1 and
// errno, so that a test implementation can fail any call on demand.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string_view>

namespace unitsplit {

// Names are looked up in a directory given by its descriptor; this one means
// the working directory of the implementation.
constexpr int kWorkingDirectory = AT_FDCWD;

// What a name is, a link not followed: its stat, and whether the system
// says it is an ordinary one: neither marked immutable (which no one may
// write, rename over or remove) or append-only (which no one may rename
// over), nor where a file system is mounted (which cannot be renamed over).
// False when the system does not say. `marked` is true when it says that
// one of those holds.
struct NameFacts {
  struct stat st {};
  bool ordinary = false;
  bool marked = false;
};

// How a replacement waits for its commit: with no name at all (Unnamed), so
// that a run that dies, however, leaves nothing, at the price of a link in
// the commit; or under the hidden name .NAME.PID.N.tmp from the start
// (Hidden), which a run killed outright (SIGKILL, a crash) leaves behind.
enum class Temporary { Unnamed, Hidden };

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // A descriptor (>= 0) or -errno.
  virtual int open(int directory, const char* name, int flags, mode_t mode) = 0;
  // Bytes moved (>= 0) or -errno.
  virtual ssize_t read(int fd, void* buffer, std::size_t size) = 0;
  virtual ssize_t write(int fd, const void* buffer, std::size_t size) = 0;
  // The bytes of `first` and then those of `second`: bytes moved (fewer
  // than both when the write was cut short) or -errno. By default two
  // writes; where the system gathers them into one (writev), one.
  virtual ssize_t write_two(int fd, std::string_view first, std::string_view second);
  // 0 or -errno.
  virtual int close(int fd) = 0;
  virtual int fstat(int fd, struct stat* st) = 0;
  // Without `follow`, a symbolic link is itself a name that exists.
  virtual int stat(int directory, const char* name, struct stat* st, bool follow) = 0;
  // The stat of `name` without following it, and whether it is ordinary,
  // in one call: 0 or -errno.
  virtual int look(int directory, const char* name, NameFacts* facts) = 0;
  // Whether this user may use the file so (R_OK, W_OK), as access(2).
  virtual int access(int directory, const char* name, int mode) = 0;
  // 1 when `name` (not followed) is where a file system is mounted, so that
  // it cannot be renamed over; 0 when it is not; or -errno.
  virtual int is_mount_point(int directory, const char* name) = 0;
  // Everything written to `fd` is on the disk (fdatasync), or -errno.
  virtual int sync(int fd) = 0;
  // The names in `directory` are on the disk as they now are (fsync of
  // the directory), or -errno.
  virtual int sync_directory(int directory) = 0;
  // The permission bits of an open file (fchmod), or -errno.
  virtual int set_mode(int fd, mode_t mode) = 0;
  // The owner and group of an open file (fchown; -1 keeps one), or -errno.
  virtual int set_owner(int fd, uid_t owner, gid_t group) = 0;
  // Every extended attribute of the open file `from` (POSIX access lists
  // among them) given to the open file `to`: 0, also where the file system
  // has none, or -errno.
  virtual int copy_attributes(int from, int to) = 0;
  // Removes the name (unlinkat), or -errno.
  virtual int remove(int directory, const char* name) = 0;

  // A new file, on the file system of `name`, that commit_replacement later
  // puts in the place of `name` in one step: until then whatever has the
  // name keeps it untouched. Closed without a commit, it leaves nothing
  // behind; so does a run that dies, if it is Unnamed, except where the
  // file system has no unnamed files (see RealFileSystem).
  virtual int open_replacement(int directory, const char* name, Temporary temporary) = 0;
  // Gives the replacement the name, in place of whatever had it: a file, a
  // link (never followed), a FIFO or a device. The descriptor stays open.
  // Closing a replacement that was never committed leaves nothing behind.
  virtual int commit_replacement(int fd, int directory, const char* name) = 0;
  // The same for a replacement that was not written out to the disk, closed
  // first: a close that fails, which may have lost some of its text, leaves
  // whatever had the name as it was, and nothing of the replacement. The
  // descriptor is closed whatever comes of it.
  virtual int close_and_commit_replacement(int fd, int directory, const char* name) = 0;

  // A file that never has a name, for the run's own scratch data, in the
  // directory given: nothing is left of it when it is closed or the run dies.
  virtual int open_scratch(int directory) = 0;
  // Reads and writes at an offset, for scratch files.
  virtual ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) = 0;
  virtual ssize_t pwrite(int fd, const void* buffer, std::size_t size, off_t offset) = 0;

  // True when `fd` is a terminal, where a user watches the console.
  virtual bool is_terminal(int fd) = 0;

  // A hidden temporary that a failed commit or close could not remove:
  // its name is copied to `name` and the errno of the removal answered,
  // once; 0 when there is none.
  virtual int take_left_behind(char (&name)[64]) {
    name[0] = '\0';
    return 0;
  }

  // Shorthands for the working directory.
  int open(const char* name, int flags, mode_t mode) { return open(kWorkingDirectory, name, flags, mode); }
  int lstat(const char* name, struct stat* st) { return stat(kWorkingDirectory, name, st, false); }
};

// The real file system, with names resolved against `directory` (a directory
// descriptor, or AT_FDCWD for the working directory).
class RealFileSystem : public FileSystem {
 public:
  explicit RealFileSystem(int directory);

  using FileSystem::open;
  int open(int directory, const char* name, int flags, mode_t mode) override;
  ssize_t read(int fd, void* buffer, std::size_t size) override;
  ssize_t write(int fd, const void* buffer, std::size_t size) override;
  // One write for a file of this run's own, which never keeps a write
  // waiting.
  ssize_t write_two(int fd, std::string_view first, std::string_view second) override;
  int close(int fd) override;
  int fstat(int fd, struct stat* st) override;
  int stat(int directory, const char* name, struct stat* st, bool follow) override;
  int look(int directory, const char* name, NameFacts* facts) override;
  int access(int directory, const char* name, int mode) override;
  int is_mount_point(int directory, const char* name) override;
  int sync(int fd) override;
  int sync_directory(int directory) override;
  int set_mode(int fd, mode_t mode) override;
  int set_owner(int fd, uid_t owner, gid_t group) override;
  int copy_attributes(int from, int to) override;
  int remove(int directory, const char* name) override;
  int open_replacement(int directory, const char* name, Temporary temporary) override;
  int commit_replacement(int fd, int directory, const char* name) override;
  int close_and_commit_replacement(int fd, int directory, const char* name) override;
  int open_scratch(int directory) override;
  ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) override;
  ssize_t pwrite(int fd, const void* buffer, std::size_t size, off_t offset) override;
  bool is_terminal(int fd) override;
  int take_left_behind(char (&name)[64]) override;

  // Lets tests take the road of a file system that has no unnamed files.
  void refuse_unnamed_files() { unnamed_files_ = false; }

 private:
  // A Hidden replacement, and any replacement where the file system has no
  // unnamed files, has a hidden name of its own until it is committed; a
  // few may be open at once.
  struct Hidden {
    int fd = -1;
    int directory = kWorkingDirectory;
    char name[64] = {};
  };
  static constexpr int kMaxHidden = 4;

  int at(int directory) const { return directory == kWorkingDirectory ? directory_ : directory; }
  int open_hidden(int directory, const char* name);
  // Gives an unnamed file its first name, in `dir` (a descriptor): 0 or -errno.
  int link_unnamed(int fd, int dir, const char* name);
  // The hidden name of a replacement about to be committed, which the
  // caller removes from then on if the commit fails; an unnamed one is
  // linked under one first. 0 or -errno.
  int hidden_name_for_commit(int fd, int dir, const char* name, char (&temporary)[64]);
  Hidden* hidden(int fd);
  // Removes a hidden temporary; one that stays is kept for take_left_behind.
  void remove_temporary(int dir, const char* temporary);
  // Files this run made itself are regular files, which never keep a read
  // or write waiting; every other descriptor may (a FIFO, a pipe, a terminal).
  static constexpr int kKnownFiles = 1024;
  void mark_own(int fd, bool own);
  bool is_own(int fd) const { return fd >= 0 && fd < kKnownFiles && own_[static_cast<std::size_t>(fd)]; }

  int directory_;
  pid_t process_;  // in the hidden names, asked once
  bool unnamed_files_ = true;
  bool link_directly_ = true;  // until the system refuses it
  Hidden hidden_[kMaxHidden];
  char left_behind_[64] = {};
  int left_behind_error_ = 0;
  bool own_[kKnownFiles] = {};
};

}  // namespace unitsplit
