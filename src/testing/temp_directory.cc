/*
 * Makes a scratch directory with a unique name, reads and writes files in it, and removes the
 * whole tree at the end. The file methods resolve names against fd_, so they do not depend on the
 * current directory. write_file and read_file throw when a file cannot be opened, so a broken
 * setup does not pass for a result.
 */
#include "testing/temp_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace unitsplit {

namespace {

void remove_tree(int parent, const char* name) {
  struct stat st {};
  // A directory a test made unwritable must become writable again, or its
  // entries cannot be removed.
  if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
    ::fchmodat(parent, name, S_IRWXU, 0);
  }
  // O_DIRECTORY with O_NOFOLLOW makes this fail for plain files and symbolic links, which then go
  // to the plain unlink below; a link is removed and its target left alone.
  int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    DIR* dir = ::fdopendir(fd);
    while (dirent* entry = ::readdir(dir)) {
      std::string child = entry->d_name;
      // Without this test the walk would recurse into the directory itself and its parent.
      if (child != "." && child != "..") remove_tree(::dirfd(dir), child.c_str());
    }
    ::closedir(dir);
    ::unlinkat(parent, name, AT_REMOVEDIR);
  } else {
    ::unlinkat(parent, name, 0);
  }
}

}  // namespace

TempDirectory::TempDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/unitsplit-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

TempDirectory::~TempDirectory() {
  ::close(fd_);
  remove_tree(AT_FDCWD, path_.c_str());
}

void TempDirectory::write_file(const std::string& name, const std::string& bytes) const {
  int fd = ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + name);
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("cannot write " + name);
  }
  ::close(fd);
}

std::string TempDirectory::read_file(const std::string& name) const {
  int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + name);
  std::string bytes;
  char block[65536];
  for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;) bytes.append(block, static_cast<std::size_t>(n));
  ::close(fd);
  return bytes;
}

bool TempDirectory::exists(const std::string& name) const {
  struct stat st {};
  // A symbolic link counts as existing even when its target does not.
  return ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

std::vector<std::string> TempDirectory::names() const {
  std::vector<std::string> result;
  // closedir also closes the descriptor given to fdopendir, so "." is opened anew and fd_ stays
  // usable.
  int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = ::fdopendir(fd);
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") result.push_back(name);
  }
  ::closedir(dir);
  std::sort(result.begin(), result.end());
  return result;
}

}  // namespace unitsplit
