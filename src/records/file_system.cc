#include "records/file_system.h"

#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "records/signals.h"

namespace unitsplit {

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the user's umask

#ifndef STATX_ATTR_MOUNT_ROOT
constexpr std::uint64_t STATX_ATTR_MOUNT_ROOT = 0x2000;  // from Linux 5.8 on
#endif
#ifndef STATX_ATTR_IMMUTABLE
constexpr std::uint64_t STATX_ATTR_IMMUTABLE = 0x10;
#endif
#ifndef STATX_ATTR_APPEND
constexpr std::uint64_t STATX_ATTR_APPEND = 0x20;
#endif

// A file system without extended attributes, or one that keeps only some
// kinds, is no failure of the copy.
bool no_attributes_here(int error) { return error == ENOTSUP || error == EOPNOTSUPP || error == ENODATA; }

// Interrupted calls are repeated, unless the signal asks the run to end:
// then the caller sees EINTR and the run ends as interrupted.
template <typename Call>
auto retry(Call call) -> decltype(call()) {
  for (;;) {
    auto result = call();
    if (result >= 0) return result;
    if (errno != EINTR || pending_signal() != 0) return -errno;
  }
}

// A name for the replacement while it has none of its own: hidden, and
// different for each process and try.
void hidden_name(char* out, std::size_t size, const char* name, pid_t process, int attempt) {
  std::snprintf(out, size, ".%.24s.%ld.%d.tmp", name, static_cast<long>(process), attempt);
}

}  // namespace

ssize_t FileSystem::write_two(int fd, std::string_view first, std::string_view second) {
  if (first.empty()) return write(fd, second.data(), second.size());
  const ssize_t moved = write(fd, first.data(), first.size());
  if (moved < 0 || static_cast<std::size_t>(moved) < first.size() || second.empty()) return moved;
  const ssize_t more = write(fd, second.data(), second.size());
  return more < 0 ? more : moved + more;
}

RealFileSystem::RealFileSystem(int directory) : directory_(directory), process_(::getpid()) {}

void RealFileSystem::mark_own(int fd, bool own) {
  if (fd >= 0 && fd < kKnownFiles) own_[static_cast<std::size_t>(fd)] = own;
}

int RealFileSystem::open(int directory, const char* name, int flags, mode_t mode) {
  // A FIFO opened for reading would wait in the open for a writer, where no
  // signal is let in: it is opened at once instead, and the wait is the
  // first read's.
  // A caller that asks for O_NONBLOCK itself keeps it.
  const bool reading = (flags & O_ACCMODE) == O_RDONLY && (flags & (O_DIRECTORY | O_NONBLOCK)) == 0;
  const int extra = reading ? O_NONBLOCK : 0;
  int fd = retry([&] { return ::openat(at(directory), name, flags | extra | O_CLOEXEC, mode); });
  if (fd >= 0 && reading) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (fd >= 0) mark_own(fd, (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL));
  return fd;
}

ssize_t RealFileSystem::read(int fd, void* buffer, std::size_t size) {
  if (int rc = wait_for_descriptor(fd, POLLIN)) return rc;
  return retry([&] { return ::read(fd, buffer, size); });
}

ssize_t RealFileSystem::write(int fd, const void* buffer, std::size_t size) {
  if (!is_own(fd)) {
    if (int rc = wait_for_descriptor(fd, POLLOUT)) return rc;
    // A pipe ready for writing takes this much without waiting again.
    size = std::min<std::size_t>(size, PIPE_BUF);
  }
  return retry([&] { return ::write(fd, buffer, size); });
}

ssize_t RealFileSystem::write_two(int fd, std::string_view first, std::string_view second) {
  if (!is_own(fd)) return FileSystem::write_two(fd, first, second);
  const iovec pieces[] = {{const_cast<char*>(first.data()), first.size()},
                          {const_cast<char*>(second.data()), second.size()}};
  return retry([&] { return ::writev(fd, pieces, 2); });
}

int RealFileSystem::close(int fd) {
  mark_own(fd, false);
  // A hidden replacement that was never committed goes with its descriptor.
  if (Hidden* h = hidden(fd)) {
    remove_temporary(at(h->directory), h->name);
    h->fd = -1;
  }
  // A close interrupted by a signal has still released the descriptor on
  // Linux; calling it again could close a descriptor opened meanwhile. What
  // it was writing out may be lost, so it is told as a failure all the same.
  if (::close(fd) == 0) return 0;
  return -errno;
}

int RealFileSystem::fstat(int fd, struct stat* st) {
  return retry([&] { return ::fstat(fd, st); });
}

int RealFileSystem::stat(int directory, const char* name, struct stat* st, bool follow) {
  return retry([&] { return ::fstatat(at(directory), name, st, follow ? 0 : AT_SYMLINK_NOFOLLOW); });
}

// One statx gives what a stat does and the two attributes that make a name
// more than an ordinary file: both must be known, and clear.
int RealFileSystem::look(int directory, const char* name, NameFacts* facts) {
  struct statx x {};
  const int rc = retry([&] { return ::statx(at(directory), name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &x); });
  if (rc < 0) return rc;
  struct stat& st = facts->st;
  st = {};
  st.st_dev = ::makedev(x.stx_dev_major, x.stx_dev_minor);
  st.st_ino = x.stx_ino;
  st.st_mode = x.stx_mode;
  st.st_nlink = x.stx_nlink;
  st.st_uid = x.stx_uid;
  st.st_gid = x.stx_gid;
  st.st_rdev = ::makedev(x.stx_rdev_major, x.stx_rdev_minor);
  st.st_size = static_cast<off_t>(x.stx_size);
  constexpr std::uint64_t kMarks = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND | STATX_ATTR_MOUNT_ROOT;
  facts->ordinary = (x.stx_attributes_mask & kMarks) == kMarks && (x.stx_attributes & kMarks) == 0;
  facts->marked = (x.stx_attributes_mask & x.stx_attributes & kMarks) != 0;
  return 0;
}

int RealFileSystem::access(int directory, const char* name, int mode) {
  return retry([&] { return ::faccessat(at(directory), name, mode, AT_EACCESS); });
}

int RealFileSystem::is_mount_point(int directory, const char* name) {
  struct statx here {};
  int rc = retry([&] { return ::statx(at(directory), name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &here); });
  if (rc < 0) return rc;
  if ((here.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
    return (here.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0 ? 1 : 0;
  }
  // An older kernel does not tell: a mount of another file system shows as
  // another device.
  struct stat dir {};
  rc = retry([&] { return ::fstatat(at(directory), ".", &dir, 0); });
  if (rc < 0) return rc;
  return ::makedev(here.stx_dev_major, here.stx_dev_minor) != dir.st_dev ? 1 : 0;
}

int RealFileSystem::sync(int fd) {
  return retry([&] { return ::fdatasync(fd); });
}

int RealFileSystem::sync_directory(int directory) {
  const int fd = retry([&] { return ::openat(at(directory), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return fd;
  const int rc = retry([&] { return ::fsync(fd); });
  ::close(fd);
  return rc < 0 ? rc : 0;
}

int RealFileSystem::set_mode(int fd, mode_t mode) {
  return retry([&] { return ::fchmod(fd, mode); });
}

int RealFileSystem::set_owner(int fd, uid_t owner, gid_t group) {
  return retry([&] { return ::fchown(fd, owner, group); });
}

// The list of names, then each value in turn, through the descriptors: no
// name is looked up again, so no other file can be read or changed. What
// the new file got from its directory (a default access list) and the old
// one has not is taken away again. An attribute this user may not set (a
// security label, say) stays as the system made it.
int RealFileSystem::copy_attributes(int from, int to) {
  char names[16 * 1024];
  const ssize_t listed = retry([&] { return ::flistxattr(from, names, sizeof names); });
  if (listed < 0) return no_attributes_here(static_cast<int>(-listed)) ? 0 : static_cast<int>(listed);
  char value[64 * 1024];
  for (const char* name = names; name < names + listed; name += std::strlen(name) + 1) {
    const ssize_t size = retry([&] { return ::fgetxattr(from, name, value, sizeof value); });
    if (size < 0) {
      if (no_attributes_here(static_cast<int>(-size))) continue;
      return static_cast<int>(size);
    }
    const int rc = retry([&] { return ::fsetxattr(to, name, value, static_cast<std::size_t>(size), 0); });
    if (rc < 0 && !no_attributes_here(-rc) && rc != -EPERM && rc != -EACCES) return rc;
  }
  char own[16 * 1024];
  const ssize_t has = retry([&] { return ::flistxattr(to, own, sizeof own); });
  for (const char* name = own; has > 0 && name < own + has; name += std::strlen(name) + 1) {
    bool kept = false;
    for (const char* old = names; old < names + listed && !kept; old += std::strlen(old) + 1) {
      kept = std::strcmp(old, name) == 0;
    }
    if (!kept) ::fremovexattr(to, name);
  }
  return 0;
}

int RealFileSystem::remove(int directory, const char* name) {
  return retry([&] { return ::unlinkat(at(directory), name, 0); });
}

int RealFileSystem::open_replacement(int directory, const char* name, Temporary temporary) {
  if (unnamed_files_ && temporary == Temporary::Unnamed) {
    int fd = retry([&] { return ::openat(at(directory), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode); });
    // Only a file system without unnamed files takes the other road.
    if (fd != -EOPNOTSUPP && fd != -EISDIR && fd != -EINVAL) {
      mark_own(fd, true);
      return fd;
    }
  }
  return open_hidden(directory, name);
}

void RealFileSystem::remove_temporary(int dir, const char* temporary) {
  if (::unlinkat(dir, temporary, 0) == 0 || errno == ENOENT) return;
  left_behind_error_ = errno;
  std::snprintf(left_behind_, sizeof left_behind_, "%s", temporary);
}

int RealFileSystem::take_left_behind(char (&name)[64]) {
  std::memcpy(name, left_behind_, sizeof name);
  const int error = left_behind_error_;
  left_behind_[0] = '\0';
  left_behind_error_ = 0;
  return error;
}

RealFileSystem::Hidden* RealFileSystem::hidden(int fd) {
  for (Hidden& h : hidden_) {
    if (fd >= 0 && h.fd == fd) return &h;
  }
  return nullptr;
}

int RealFileSystem::open_hidden(int directory, const char* name) {
  Hidden* slot = nullptr;
  for (Hidden& h : hidden_) {
    if (h.fd < 0 && slot == nullptr) slot = &h;
  }
  if (slot == nullptr) return -EMFILE;
  for (int attempt = 0;; ++attempt) {
    hidden_name(slot->name, sizeof slot->name, name, process_, attempt);
    int fd = open(directory, slot->name, O_WRONLY | O_CREAT | O_EXCL, kNewFileMode);
    if (fd == -EEXIST && attempt < 100) continue;
    if (fd >= 0) {
      slot->fd = fd;
      slot->directory = directory;
    }
    return fd;
  }
}

// The unnamed file's descriptor names it directly where the user may do so
// (a privileged user); else its name under /proc does, at the cost of a
// walk through /proc for every file: the first refusal makes that the road
// from then on.
int RealFileSystem::link_unnamed(int fd, int dir, const char* name) {
  if (link_directly_) {
    const int rc = retry([&] { return ::linkat(fd, "", dir, name, AT_EMPTY_PATH); });
    if (rc != -ENOENT) return rc;
    link_directly_ = false;
  }
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  return retry([&] { return ::linkat(AT_FDCWD, self, dir, name, AT_SYMLINK_FOLLOW); });
}

int RealFileSystem::hidden_name_for_commit(int fd, int dir, const char* name, char (&temporary)[64]) {
  if (Hidden* h = hidden(fd)) {
    h->fd = -1;
    std::memcpy(temporary, h->name, sizeof temporary);
    return 0;
  }
  // An unnamed file gets a hidden name first, which the rename then moves
  // over the old name in one step.
  for (int attempt = 0;; ++attempt) {
    hidden_name(temporary, sizeof temporary, name, process_, attempt);
    const int rc = link_unnamed(fd, dir, temporary);
    if (rc == -EEXIST && attempt < 100) continue;
    return rc;
  }
}

int RealFileSystem::commit_replacement(int fd, int directory, const char* name) {
  const int dir = at(directory);
  char temporary[64];
  if (const int rc = hidden_name_for_commit(fd, dir, name, temporary)) return rc;
  const int rc = retry([&] { return ::renameat(dir, temporary, dir, name); });
  if (rc < 0) remove_temporary(dir, temporary);
  return rc;
}

int RealFileSystem::close_and_commit_replacement(int fd, int directory, const char* name) {
  const int dir = at(directory);
  char temporary[64];
  if (const int rc = hidden_name_for_commit(fd, dir, name, temporary)) {
    close(fd);
    return rc;
  }
  mark_own(fd, false);
  // As in close(): the descriptor is gone even when the close fails.
  if (::close(fd) != 0) {
    const int error = errno;
    remove_temporary(dir, temporary);
    return -error;
  }
  const int rc = retry([&] { return ::renameat(dir, temporary, dir, name); });
  if (rc < 0) remove_temporary(dir, temporary);
  return rc;
}

int RealFileSystem::open_scratch(int directory) {
  if (unnamed_files_) {
    int fd = retry([&] { return ::openat(at(directory), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); });
    if (fd != -EOPNOTSUPP && fd != -EISDIR && fd != -EINVAL) {
      mark_own(fd, true);
      return fd;
    }
  }
  // Without unnamed files: a hidden name, removed at once.
  char name[64];
  for (int attempt = 0;; ++attempt) {
    hidden_name(name, sizeof name, "scratch", process_, attempt);
    int fd = open(directory, name, O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd == -EEXIST && attempt < 100) continue;
    if (fd >= 0) ::unlinkat(at(directory), name, 0);
    return fd;
  }
}

ssize_t RealFileSystem::pread(int fd, void* buffer, std::size_t size, off_t offset) {
  return retry([&] { return ::pread(fd, buffer, size, offset); });
}

ssize_t RealFileSystem::pwrite(int fd, const void* buffer, std::size_t size, off_t offset) {
  return retry([&] { return ::pwrite(fd, buffer, size, offset); });
}

bool RealFileSystem::is_terminal(int fd) { return ::isatty(fd) == 1; }

}  // namespace unitsplit
