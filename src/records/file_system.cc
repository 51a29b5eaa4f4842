#include "records/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace unitsplit {

namespace {

// Interrupted calls are repeated: a signal is no failure of the file.
template <typename Call>
auto retry(Call call) -> decltype(call()) {
  for (;;) {
    auto result = call();
    if (result >= 0) return result;
    if (errno != EINTR) return -errno;
  }
}

}  // namespace

RealFileSystem::RealFileSystem(int directory) : directory_(directory) {}

int RealFileSystem::open(const char* name, int flags, mode_t mode) {
  return retry([&] { return ::openat(directory_, name, flags | O_CLOEXEC, mode); });
}

ssize_t RealFileSystem::read(int fd, void* buffer, std::size_t size) {
  return retry([&] { return ::read(fd, buffer, size); });
}

ssize_t RealFileSystem::write(int fd, const void* buffer, std::size_t size) {
  return retry([&] { return ::write(fd, buffer, size); });
}

int RealFileSystem::close(int fd) {
  // A close interrupted by a signal has still released the descriptor on
  // Linux; calling it again could close a descriptor opened meanwhile.
  if (::close(fd) == 0 || errno == EINTR) return 0;
  return -errno;
}

int RealFileSystem::truncate(int fd) {
  return retry([&] { return ::ftruncate(fd, 0); });
}

int RealFileSystem::fstat(int fd, struct stat* st) {
  return retry([&] { return ::fstat(fd, st); });
}

int RealFileSystem::lstat(const char* name, struct stat* st) {
  return retry([&] { return ::fstatat(directory_, name, st, AT_SYMLINK_NOFOLLOW); });
}

bool RealFileSystem::is_terminal(int fd) { return ::isatty(fd) == 1; }

}  // namespace unitsplit
