/*
 * Answers file calls for a run that must leave the disk alone. Calls that only look go to the real
 * file system, while an open that could change something is checked against it and then given a
 * pretend descriptor. Later calls tell the two kinds apart by the descriptor's number, and names
 * in created_ are answered as existing files before the real file system is asked.
 */
#include "records/dry_run_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace unitsplit {

namespace {

// Reading only has no flag bit of its own, so it is recognised by the absence of all these;
// O_CREAT or O_TRUNC alone is enough to count as a change.
bool changes_anything(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0; }

}  // namespace

int DryRunFileSystem::check_directory(int directory) {
  // Making an entry in a directory takes both write and search permission on it.
  int rc = real_.access(directory, ".", W_OK | X_OK);
  return rc < 0 ? rc : 0;
}

int DryRunFileSystem::open(int directory, const char* name, int flags, mode_t mode) {
  if (!changes_anything(flags)) return real_.open(directory, name, flags, mode);
  const bool made = created_.contains(directory, name);
  struct stat st {};
  // st is filled only when the name was not made by this run, so the checks below may use it only
  // under !made.
  const bool exists = made || real_.stat(directory, name, &st, false) == 0;
  if (exists && (flags & O_EXCL) != 0) return -EEXIST;
  if (exists && !made) {
    if (S_ISDIR(st.st_mode)) return -EISDIR;
    int rc = real_.access(directory, name, W_OK);
    if (rc < 0) return rc;
  }
  if (!exists) {
    if ((flags & O_CREAT) == 0) return -ENOENT;
    if (int rc = check_directory(directory)) return rc;
    // From here on the name is taken: a second open of it with O_CREAT and O_EXCL gets -EEXIST, as
    // on a real disk.
    created_.add(directory, name);
  }
  return pretend_descriptor();
}

ssize_t DryRunFileSystem::read(int fd, void* buffer, std::size_t size) {
  // Nothing written to a pretend file is kept, so reading one is at its end at once.
  return is_pretend(fd) ? 0 : real_.read(fd, buffer, size);
}

ssize_t DryRunFileSystem::write(int fd, const void* buffer, std::size_t size) {
  return is_pretend(fd) ? static_cast<ssize_t>(size) : real_.write(fd, buffer, size);
}

int DryRunFileSystem::close(int fd) { return is_pretend(fd) ? 0 : real_.close(fd); }

int DryRunFileSystem::fstat(int fd, struct stat* st) {
  if (!is_pretend(fd)) return real_.fstat(fd, st);
  *st = {};
  st->st_mode = S_IFREG | 0644;
  // Like no file that is there, and the same for every pretend file, so
  // that the name of one it made still is that file.
  st->st_ino = static_cast<ino_t>(kFirstPretend);
  st->st_dev = static_cast<dev_t>(-1);
  return 0;
}

int DryRunFileSystem::stat(int directory, const char* name, struct stat* st, bool follow) {
  // Any pretend descriptor would do here, since fstat() answers alike for all of them.
  if (created_.contains(directory, name)) return fstat(kFirstPretend, st);
  return real_.stat(directory, name, st, follow);
}

// A file it made is an ordinary one, as the real run's would be.
int DryRunFileSystem::look(int directory, const char* name, NameFacts* facts) {
  if (!created_.contains(directory, name)) return real_.look(directory, name, facts);
  facts->ordinary = true;
  return fstat(kFirstPretend, &facts->st);
}

int DryRunFileSystem::access(int directory, const char* name, int mode) {
  if (created_.contains(directory, name)) return 0;
  return real_.access(directory, name, mode);
}

// A forgotten name can be created again; for other names the caller is told -EPERM.
int DryRunFileSystem::remove(int directory, const char* name) { return created_.remove(directory, name) ? 0 : -EPERM; }

int DryRunFileSystem::open_replacement(int directory, const char*, Temporary) {
  if (int rc = check_directory(directory)) return rc;
  return pretend_descriptor();
}

int DryRunFileSystem::commit_replacement(int, int, const char*) { return 0; }

int DryRunFileSystem::open_scratch(int directory) {
  if (int rc = check_directory(directory)) return rc;
  return pretend_descriptor();
}

ssize_t DryRunFileSystem::pread(int fd, void* buffer, std::size_t size, off_t offset) {
  if (!is_pretend(fd)) return real_.pread(fd, buffer, size, offset);
  std::memset(buffer, ' ', size);
  // The full size is reported at any offset, so a pretend file never shows a short read here.
  return static_cast<ssize_t>(size);
}

ssize_t DryRunFileSystem::pwrite(int fd, const void* buffer, std::size_t size, off_t offset) {
  return is_pretend(fd) ? static_cast<ssize_t>(size) : real_.pwrite(fd, buffer, size, offset);
}

}  // namespace unitsplit
