#include "records/file_system.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "records/interrupt.h"

namespace unitsplit {

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the user's umask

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
void hidden_name(char* out, std::size_t size, const char* name, int attempt) {
  std::snprintf(out, size, ".%.24s.%ld.%d.tmp", name, static_cast<long>(::getpid()), attempt);
}

}  // namespace

RealFileSystem::RealFileSystem(int directory) : directory_(directory) {}

int RealFileSystem::open(int directory, const char* name, int flags, mode_t mode) {
  return retry([&] { return ::openat(at(directory), name, flags | O_CLOEXEC, mode); });
}

ssize_t RealFileSystem::read(int fd, void* buffer, std::size_t size) {
  return retry([&] { return ::read(fd, buffer, size); });
}

ssize_t RealFileSystem::write(int fd, const void* buffer, std::size_t size) {
  return retry([&] { return ::write(fd, buffer, size); });
}

int RealFileSystem::close(int fd) {
  // A hidden replacement that was never committed goes with its descriptor.
  if (Hidden* h = hidden(fd)) {
    ::unlinkat(at(h->directory), h->name, 0);
    h->fd = -1;
  }
  // A close interrupted by a signal has still released the descriptor on
  // Linux; calling it again could close a descriptor opened meanwhile.
  if (::close(fd) == 0 || errno == EINTR) return 0;
  return -errno;
}

int RealFileSystem::fstat(int fd, struct stat* st) {
  return retry([&] { return ::fstat(fd, st); });
}

int RealFileSystem::stat(int directory, const char* name, struct stat* st, bool follow) {
  return retry([&] { return ::fstatat(at(directory), name, st, follow ? 0 : AT_SYMLINK_NOFOLLOW); });
}

int RealFileSystem::access(int directory, const char* name, int mode) {
  return retry([&] { return ::faccessat(at(directory), name, mode, AT_EACCESS); });
}

int RealFileSystem::open_replacement(int directory, const char* name) {
  if (unnamed_files_) {
    int fd = retry([&] { return ::openat(at(directory), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode); });
    // Only a file system without unnamed files takes the other road.
    if (fd != -EOPNOTSUPP && fd != -EISDIR && fd != -EINVAL) return fd;
  }
  return open_hidden(directory, name);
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
    hidden_name(slot->name, sizeof slot->name, name, attempt);
    int fd = open(directory, slot->name, O_WRONLY | O_CREAT | O_EXCL, kNewFileMode);
    if (fd == -EEXIST && attempt < 100) continue;
    if (fd >= 0) {
      slot->fd = fd;
      slot->directory = directory;
    }
    return fd;
  }
}

int RealFileSystem::commit_replacement(int fd, int directory, const char* name) {
  const int dir = at(directory);
  if (Hidden* h = hidden(fd)) {
    h->fd = -1;
    int rc = retry([&] { return ::renameat(dir, h->name, dir, name); });
    if (rc < 0) ::unlinkat(dir, h->name, 0);
    return rc;
  }
  // An unnamed file gets a hidden name first, which the rename then moves
  // over the old name in one step.
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  char temporary[64];
  for (int attempt = 0;; ++attempt) {
    hidden_name(temporary, sizeof temporary, name, attempt);
    int rc = retry([&] { return ::linkat(AT_FDCWD, self, dir, temporary, AT_SYMLINK_FOLLOW); });
    if (rc == -ENOENT) rc = retry([&] { return ::linkat(fd, "", dir, temporary, AT_EMPTY_PATH); });
    if (rc == -EEXIST && attempt < 100) continue;
    if (rc < 0) return rc;
    break;
  }
  int rc = retry([&] { return ::renameat(dir, temporary, dir, name); });
  if (rc < 0) ::unlinkat(dir, temporary, 0);
  return rc;
}

int RealFileSystem::open_scratch(int directory) {
  if (unnamed_files_) {
    int fd = retry([&] { return ::openat(at(directory), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); });
    if (fd != -EOPNOTSUPP && fd != -EISDIR && fd != -EINVAL) return fd;
  }
  // Without unnamed files: a hidden name, removed at once.
  char name[64];
  for (int attempt = 0;; ++attempt) {
    hidden_name(name, sizeof name, "scratch", attempt);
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
