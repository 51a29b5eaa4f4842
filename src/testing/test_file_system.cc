/*
 * Wraps a real file system so that tests can watch its calls and make them go wrong. A call is
 * first logged and checked against the configured faults; if one applies, its errno value comes
 * back negated, as a rule without the real call being made. Otherwise the call goes through, and
 * its result may be shortened or altered on the way. Calls on a descriptor are matched by name, so
 * the opens record one and later calls look it up.
 */
#include "testing/test_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace unitsplit {

namespace {

const char* call_name(Call call) {
  switch (call) {
    case Call::Open: return "open";
    case Call::Read: return "read";
    case Call::Write: return "write";
    case Call::Close: return "close";
    case Call::Fstat: return "fstat";
    case Call::Lstat: return "lstat";
    case Call::Stat: return "stat";
    case Call::Access: return "access";
    case Call::Mount: return "mount";
    case Call::Sync: return "sync";
    case Call::SyncDirectory: return "syncdir";
    case Call::Chmod: return "chmod";
    case Call::Chown: return "chown";
    case Call::Attributes: return "xattr";
    case Call::Remove: return "remove";
    case Call::Replace: return "replace";
    case Call::Commit: return "commit";
  }
  return "?";
}

bool is_console_stream(const std::string& name) { return name == "stdin" || name == "stdout" || name == "stderr"; }

}  // namespace

TestFileSystem::TestFileSystem(int directory) : real_(directory) {}

void TestFileSystem::name_descriptor(int fd, const std::string& name) { descriptors_.emplace_back(fd, name); }

// Rules are kept in the order they were added, and fault_for takes the first one that is due, so
// an earlier rule hides a later one for the same call.
void TestFileSystem::fail(Call call, const std::string& name, int error, int skip) {
  faults_.push_back(Fault{call, name, error, skip});
}

void TestFileSystem::limit_space(const std::string& name, std::size_t room) { spaces_.push_back(Space{name, room}); }

// The reference points into descriptors_, so it holds only until the next name_descriptor, which
// may move the entries.
const std::string& TestFileSystem::name_of(int fd) const {
  static const std::string unknown = "?";
  // Newest first: entries are never removed, while the system hands out closed numbers again. If 5
  // was opened as A, closed and reopened as B, the search must give B.
  for (auto it = descriptors_.rbegin(); it != descriptors_.rend(); ++it) {
    if (it->first == fd) return it->second;
  }
  return unknown;
}

int TestFileSystem::fault_for(Call call, const std::string& name) {
  // Taken before the push, so the first call is number 0 and a call that fails is in the log as
  // well.
  const std::size_t index = log_.size();
  log_.push_back(std::string(call_name(call)) + " " + name);
  if (index == failing_call_) return failing_error_;
  if (index >= disk_full_from_ && call == Call::Write && !is_console_stream(name)) return ENOSPC;
  for (Fault& fault : faults_) {
    if (fault.call != call || (!fault.name.empty() && fault.name != name)) continue;
    // With skip 2, two matching calls pass and the third and later ones fail. A rule still
    // counting down does not end the search: a later rule may fail this same call.
    if (fault.skip > 0) {
      --fault.skip;
      continue;
    }
    return fault.error;
  }
  return 0;
}

int TestFileSystem::open(int directory, const char* name, int flags, mode_t mode) {
  if (int error = fault_for(Call::Open, name)) return -error;
  int fd = real_.open(directory, name, flags, mode);
  // An old file opened to be compared with its replacement is only read.
  const bool old = (flags & O_ACCMODE) == O_RDONLY && (flags & O_NOFOLLOW) != 0;
  // The open itself was logged and matched under the plain name; only later calls on the
  // descriptor see the suffix.
  if (fd >= 0) name_descriptor(fd, old ? std::string(name) + " (old)" : std::string(name));
  return fd;
}

ssize_t TestFileSystem::read(int fd, void* buffer, std::size_t size) {
  const std::string& name = name_of(fd);
  if (int error = fault_for(Call::Read, name)) return -error;
  for (const Space& limit : read_limits_) {
    if (limit.name == name) size = std::min(size, limit.room);
  }
  return real_.read(fd, buffer, size);
}

ssize_t TestFileSystem::write(int fd, const void* buffer, std::size_t size) {
  const std::string& name = name_of(fd);
  if (int error = fault_for(Call::Write, name)) return -error;
  // With room 10, a write of 8 leaves 2, the next write of 8 stores only 2, and the one after
  // fails with ENOSPC. The first entry for a name decides; later ones are not reached.
  for (Space& space : spaces_) {
    if (space.name != name) continue;
    if (space.room == 0) return -ENOSPC;
    size = std::min(size, space.room);
    ssize_t n = real_.write(fd, buffer, size);
    // Only what was really stored is charged. As size was cut to the room, the subtraction cannot
    // wrap below 0.
    if (n > 0) space.room -= static_cast<std::size_t>(n);
    return n;
  }
  return real_.write(fd, buffer, size);
}

int TestFileSystem::close(int fd) {
  // No early return here: the real close must run even for an injected error, or the descriptor
  // would leak. The injected error then wins over the real result.
  int error = fault_for(Call::Close, name_of(fd));
  int rc = real_.close(fd);  // the descriptor is gone even when close fails
  return error != 0 ? -error : rc;
}

int TestFileSystem::fstat(int fd, struct stat* st) {
  if (int error = fault_for(Call::Fstat, name_of(fd))) return -error;
  return real_.fstat(fd, st);
}

int TestFileSystem::stat(int directory, const char* name, struct stat* st, bool follow) {
  if (int error = fault_for(follow ? Call::Stat : Call::Lstat, name)) return -error;
  return real_.stat(directory, name, st, follow);
}

int TestFileSystem::look(int directory, const char* name, NameFacts* facts) {
  if (int error = fault_for(Call::Lstat, name)) return -error;
  const int rc = real_.look(directory, name, facts);
  if (rc < 0) return rc;
  // Marks and owners alter only a look that succeeded, so the file must really exist.
  if (std::find(marked_.begin(), marked_.end(), name) != marked_.end()) {
    facts->marked = true;
    facts->ordinary = false;
  }
  // No break, so the owner shown last for a name wins.
  for (const auto& [shown, owner] : owners_) {
    if (shown == name) facts->st.st_uid = owner;
  }
  return 0;
}

int TestFileSystem::access(int directory, const char* name, int mode) {
  if (int error = fault_for(Call::Access, name)) return -error;
  return real_.access(directory, name, mode);
}

int TestFileSystem::is_mount_point(int directory, const char* name) {
  if (int error = fault_for(Call::Mount, name)) return -error;
  return real_.is_mount_point(directory, name);
}

int TestFileSystem::sync(int fd) {
  if (int error = fault_for(Call::Sync, name_of(fd))) return -error;
  return real_.sync(fd);
}

int TestFileSystem::sync_directory(int directory) {
  // The working directory is given as a constant, not as a descriptor that an open has named.
  const std::string name = directory == kWorkingDirectory ? std::string(".") : name_of(directory);
  if (int error = fault_for(Call::SyncDirectory, name)) return -error;
  return real_.sync_directory(directory);
}

int TestFileSystem::set_owner(int fd, uid_t owner, gid_t group) {
  if (int error = fault_for(Call::Chown, name_of(fd))) return -error;
  return real_.set_owner(fd, owner, group);
}

int TestFileSystem::copy_attributes(int from, int to) {
  if (int error = fault_for(Call::Attributes, name_of(to))) return -error;
  return real_.copy_attributes(from, to);
}

int TestFileSystem::set_mode(int fd, mode_t mode) {
  if (int error = fault_for(Call::Chmod, name_of(fd))) return -error;
  return real_.set_mode(fd, mode);
}

int TestFileSystem::remove(int directory, const char* name) {
  if (int error = fault_for(Call::Remove, name)) return -error;
  return real_.remove(directory, name);
}

int TestFileSystem::open_replacement(int directory, const char* name, Temporary temporary) {
  if (int error = fault_for(Call::Replace, name)) return -error;
  int fd = real_.open_replacement(directory, name, temporary);
  // Writes to the replacement thus meet the faults and space limits set for the final name.
  if (fd >= 0) name_descriptor(fd, name);
  return fd;
}

int TestFileSystem::open_scratch(int directory) {
  if (int error = fault_for(Call::Open, "scratch")) return -error;
  int fd = real_.open_scratch(directory);
  if (fd >= 0) name_descriptor(fd, "scratch");
  return fd;
}

ssize_t TestFileSystem::pread(int fd, void* buffer, std::size_t size, off_t offset) {
  if (int error = fault_for(Call::Read, name_of(fd))) return -error;
  return real_.pread(fd, buffer, size, offset);
}

ssize_t TestFileSystem::pwrite(int fd, const void* buffer, std::size_t size, off_t offset) {
  // Disk filling applies here as to write, since both count as Call::Write, but the room set by
  // limit_space is neither checked nor used up.
  if (int error = fault_for(Call::Write, name_of(fd))) return -error;
  return real_.pwrite(fd, buffer, size, offset);
}

int TestFileSystem::commit_replacement(int fd, int directory, const char* name) {
  if (int error = fault_for(Call::Commit, name)) return -error;
  return real_.commit_replacement(fd, directory, name);
}

int TestFileSystem::close_and_commit_replacement(int fd, int directory, const char* name) {
  // An error at the close ends the loop, so no commit is logged then. Either error closes the real
  // descriptor without committing it.
  for (const Call call : {Call::Close, Call::Commit}) {
    if (int error = fault_for(call, name)) {
      real_.close(fd);
      return -error;
    }
  }
  return real_.close_and_commit_replacement(fd, directory, name);
}

int TestFileSystem::take_left_behind(char (&name)[64]) {
  if (left_error_ == 0) return real_.take_left_behind(name);
  // At most 63 characters are copied, and copy adds no terminator, hence the next line.
  const std::size_t length = left_name_.copy(name, sizeof name - 1);
  name[length] = '\0';
  // Clearing the error makes the report a single one; later calls ask the real file system again.
  // The error is returned as it was given, not negated.
  return std::exchange(left_error_, 0);
}

bool TestFileSystem::is_terminal(int fd) {
  const std::string& name = name_of(fd);
  return std::find(terminals_.begin(), terminals_.end(), name) != terminals_.end();
}

}  // namespace unitsplit
