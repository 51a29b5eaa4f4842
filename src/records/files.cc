#include "records/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "catalogue/messages.h"
#include "records/failure.h"

namespace unitsplit {

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the user's umask

}  // namespace

Files::Files(FileSystem& fs) : fs_(fs), user_(::geteuid()), source_(fs) {}

void Files::open_output_directory(std::string_view path) {
  char name[4096];
  if (path.size() >= sizeof name || path.find('\0') != std::string_view::npos) {
    fail(Operation::Open, path, "invalid file name");
  }
  path.copy(name, path.size());
  name[path.size()] = '\0';
  int fd = fs_.open(kWorkingDirectory, name, O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) fail(Operation::Open, path, -fd);
  output_directory_ = fd;
}

void Files::close_output_directory() {
  if (output_directory_ == kWorkingDirectory) return;
  fs_.close(output_directory_);
  output_directory_ = kWorkingDirectory;
}

int Files::missing(int directory, std::string_view field, bool reserved) {
  FileName name(field);
  // A name that cannot reach the file system cannot exist.
  if (name.too_long()) return ENAMETOOLONG;
  if (name.empty() || name.has_nul()) return ENOENT;
  if (reserved || is_open_name(name.view())) return 0;
  struct stat st {};
  const int rc = fs_.stat(directory, name.c_str(), &st, false);
  return rc < 0 ? -rc : 0;
}

std::optional<mode_t> Files::check_replaceable(const FileName& name) {
  struct stat st {};
  int rc = fs_.stat(output_directory_, name.c_str(), &st, false);
  if (rc == -ENOENT) return std::nullopt;
  if (rc < 0) fail(Operation::Open, name.view(), -rc);
  if (S_ISDIR(st.st_mode)) fail(Operation::Open, name.view(), EISDIR);
  // A file the user protected from writing is not replaced either.
  if (S_ISREG(st.st_mode)) {
    rc = fs_.access(output_directory_, name.c_str(), W_OK);
    if (rc < 0) fail(Operation::Open, name.view(), -rc);
  }
  if (is_source(name, st)) fail(Operation::Open, name.view(), "it is the source file");
  // What the rename at the end needs is known now: a run that would fail
  // there must not write every unit first.
  rc = fs_.is_mount_point(output_directory_, name.c_str());
  if (rc < 0) fail(Operation::Open, name.view(), -rc);
  if (rc == 1) fail(Operation::Open, name.view(), reason_mount_point);
  if (!may_rename_over(name, st)) fail(Operation::Open, name.view(), reason_sticky_directory);
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  return st.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
}

// In a sticky directory only the owner of a file, the owner of the
// directory or a privileged user may rename over it.
bool Files::may_rename_over(const FileName& name, const struct stat& old) {
  struct stat dir {};
  const int rc = fs_.stat(output_directory_, ".", &dir, true);
  if (rc < 0) fail(Operation::Open, name.view(), -rc);
  if ((dir.st_mode & S_ISVTX) == 0) return true;
  const uid_t user = ::geteuid();
  return user == 0 || user == old.st_uid || user == dir.st_uid;
}

void Files::replace(OutputFile& file, std::string_view field) {
  FileName name(field);
  if (name.has_nul()) fail(Operation::Open, name.view(), "invalid file name");
  const std::optional<mode_t> old_mode = check_replaceable(name);
  if (is_open_name(name.view())) fail(Operation::Open, name.view(), "this run writes it already");
  int fd = fs_.open_replacement(output_directory_, name.c_str(), Temporary::Unnamed);
  if (fd < 0) fail(Operation::Open, name.view(), -fd);
  // It is the user's file: the new one keeps the old one's permissions.
  if (old_mode) {
    int rc = fs_.set_mode(fd, *old_mode);
    if (rc < 0) {
      fs_.close(fd);
      fail(Operation::Open, name.view(), -rc);
    }
  }
  file.attach(&fs_, fd, name, true);
  track(file);
}

void Files::refuse_unless_replaceable(std::string_view field) {
  FileName name(field);
  if (name.has_nul()) fail(Operation::Open, name.view(), "invalid file name");
  check_replaceable(name);
  if (is_open_name(name.view())) fail(Operation::Open, name.view(), "this run writes it already");
}

bool Files::may_replace_unit(std::string_view field) {
  FileName name(field);
  if (!name.is_plain() || is_open_name(name.view())) return false;
  NameFacts facts;
  return fs_.look(output_directory_, name.c_str(), &facts) == 0 && may_replace_unit(name, facts);
}

// The look tells the kind and the owner; whether this user may write a
// regular file it answers alone where the permission bits decide it for
// certain: the user owns an ordinary file whose owner may write it. Any
// other file (another owner's, access lists, a privileged user, a read-only
// file, an immutable one, a mount point) is asked about.
bool Files::may_replace_unit(const FileName& name, const NameFacts& facts) {
  const struct stat& st = facts.st;
  if (S_ISDIR(st.st_mode)) return false;
  const bool surely_writable = facts.ordinary && st.st_uid == user_ && (st.st_mode & S_IWUSR) != 0;
  if (S_ISREG(st.st_mode) && !surely_writable && fs_.access(output_directory_, name.c_str(), W_OK) < 0) return false;
  return !is_source(name, st);
}

// One look at the name tells whether it is free, and what has it when it is
// not: a name known to be taken is not tried by an exclusive creation first.
// A name that appears between the look and the creation is taken.
bool Files::create_or_replace_unit(OutputFile& file, std::string_view field, bool may_replace) {
  FileName name(field);
  if (!name.is_plain() || !may_replace) return create(file, field);
  NameFacts facts;
  const int rc = fs_.look(output_directory_, name.c_str(), &facts);
  if (rc == -ENOENT) return create(file, field);
  if (rc < 0) fail(Operation::Open, name.view(), -rc);
  if (!may_replace_unit(name, facts)) return false;
  // A hidden name from the start: cheaper than an unnamed file by the link
  // that one needs.
  const int fd = fs_.open_replacement(output_directory_, name.c_str(), Temporary::Hidden);
  if (fd < 0) fail(Operation::Open, name.view(), -fd);
  file.attach(&fs_, fd, name, true);
  file.replace_only_when_whole();
  file.take_place_unsynced();
  track(file);
  return true;
}

bool Files::create(OutputFile& file, std::string_view field) {
  FileName name(field);
  if (!name.is_plain()) fail(Operation::Open, name.view(), "invalid file name");
  // O_EXCL also refuses a symbolic link, dangling or not: no link is ever
  // followed into a file that would be written.
  int fd = fs_.open(output_directory_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL, kNewFileMode);
  if (fd == -EEXIST) return false;
  if (fd < 0) fail(Operation::Open, name.view(), -fd);
  file.attach(&fs_, fd, name, false);
  track(file);
  return true;
}

void Files::close(OutputFile& file) {
  if (!file.is_open()) return;
  if (file.is_replacement()) return commit(file);
  // A failure here leaves the file open, for the end of the run to remove.
  file.flush();
  struct stat ours {};
  int rc = fs_.fstat(file.fd(), &ours);
  if (rc < 0) fail(Operation::Close, file.name().view(), -rc);
  untrack(file);
  rc = fs_.close(file.detach());
  if (rc < 0) {
    remove_unfinished(file.name(), ours);
    fail(Operation::Close, file.name().view(), -rc);
  }
}

// All its text written, then on the disk where it must be, then in its
// name's place in one step, and closed whatever comes of it: the errno of
// the first step that failed, named by `step`, or 0. `in_place` tells
// whether the new file took its name's place all the same (one written out
// to the disk and renamed, whose close failed after). Dropped before its
// commit, the new file leaves nothing behind.
int Files::put_in_place(OutputFile& file, Operation& step, bool& in_place) {
  in_place = false;
  step = Operation::Write;
  int error = file.try_flush();
  const bool synced = file.syncs_before_taking_place();
  if (error == 0 && synced) {
    const int rc = fs_.sync(file.fd());
    if (rc < 0) error = -rc;
  }
  const int fd = file.detach();
  if (error != 0) {
    fs_.close(fd);
    return error;
  }
  step = Operation::Close;
  const char* name = file.name().c_str();
  // Not on the disk, it may lose text in its close: that comes first.
  if (!synced) {
    const int rc = fs_.close_and_commit_replacement(fd, output_directory_, name);
    in_place = rc == 0;
    return rc < 0 ? -rc : 0;
  }
  const int rc = fs_.commit_replacement(fd, output_directory_, name);
  in_place = rc == 0;
  const int closed = fs_.close(fd);
  if (rc < 0) return -rc;
  return closed < 0 ? -closed : 0;
}

void Files::commit(OutputFile& file) {
  untrack(file);
  // One that counts only whole and was not marked so is dropped unwritten.
  if (!file.may_take_its_place()) {
    const int rc = fs_.close(file.detach());
    if (rc < 0) fail(Operation::Close, file.name().view(), -rc);
    return;
  }
  Operation step = Operation::Write;
  bool in_place = false;
  const int error = put_in_place(file, step, in_place);
  if (error == 0) return;
  if (!in_place) note_left_alone(file.name());
  fail(step, file.name().view(), error);
}

void Files::close_all() {
  // Unit files first: the replacement lists them only once they are whole.
  for (OutputFile* file : open_files_) {
    if (file != nullptr && !file->is_replacement()) close(*file);
  }
  for (OutputFile* file : open_files_) {
    if (file != nullptr) close(*file);
  }
  source_.close();
  close_output_directory();
}

void Files::close_all_quietly() {
  for (OutputFile* file : open_files_) {
    if (file != nullptr && !file->is_replacement()) abandon(*file);
  }
  for (OutputFile* file : open_files_) {
    if (file == nullptr) continue;
    // What was written takes its place, if all of it can be; a file that
    // lost some of its text never does, nor one that counts only whole and
    // is not.
    untrack(*file);
    Operation step = Operation::Write;
    bool in_place = false;
    if (file->failed() || !file->may_take_its_place()) {
      fs_.close(file->detach());
    } else {
      put_in_place(*file, step, in_place);
    }
    if (!in_place) note_left_alone(file->name());
  }
  source_.close();
  close_output_directory();
}

// A created file still open when the run fails is unfinished.
void Files::abandon(OutputFile& file) {
  struct stat ours {};
  const int rc = fs_.fstat(file.fd(), &ours);
  if (rc < 0) {
    undone_.not_removed = file.name();
    undone_.remove_error = -rc;
  } else {
    remove_unfinished(file.name(), ours);
  }
  untrack(file);
  fs_.close(file.detach());
}

void Files::note_left_alone(const FileName& name) {
  for (FileName& slot : undone_.left_alone) {
    if (slot.empty()) {
      slot = name;
      return;
    }
  }
}

// Only this run's own file is removed: a name that another file has taken
// since, or that is gone, is left alone.
void Files::remove_unfinished(const FileName& name, const struct stat& ours) {
  struct stat now {};
  int rc = fs_.stat(output_directory_, name.c_str(), &now, false);
  if (rc == -ENOENT) return;
  if (rc == 0 && (now.st_dev != ours.st_dev || now.st_ino != ours.st_ino)) return;
  if (rc == 0) rc = fs_.remove(output_directory_, name.c_str());
  if (rc < 0) {
    undone_.not_removed = name;
    undone_.remove_error = -rc;
    return;
  }
  undone_.removed = name;
}

void Files::track(OutputFile& file) {
  for (OutputFile*& slot : open_files_) {
    if (slot == nullptr) {
      slot = &file;
      return;
    }
  }
}

void Files::untrack(OutputFile& file) {
  for (OutputFile*& slot : open_files_) {
    if (slot == &file) slot = nullptr;
  }
}

bool Files::is_open_name(std::string_view name) const {
  // The source is open under its name in the working directory only.
  const bool source_here = output_directory_ == kWorkingDirectory && source_.is_open();
  if (source_here && source_.name().view() == name) return true;
  for (const OutputFile* file : open_files_) {
    if (file != nullptr && file->name().view() == name) return true;
  }
  return false;
}

// The name, links followed, is the source file itself. What it names was
// looked at already: only a link needs another look, at what it leads to.
bool Files::is_source(const FileName& name, const struct stat& here) {
  if (!source_.is_open()) return false;
  if (!S_ISLNK(here.st_mode)) return source_.is_this_file(here);
  struct stat there {};
  return fs_.stat(output_directory_, name.c_str(), &there, true) == 0 && source_.is_this_file(there);
}

}  // namespace unitsplit
