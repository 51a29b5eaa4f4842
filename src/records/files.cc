#include "records/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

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

int Files::open_to_read(std::string_view field) {
  FileName name(field);
  if (!name.is_plain()) return -1;
  const int fd = fs_.open(output_directory_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0);
  return fd < 0 ? -1 : fd;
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

std::optional<struct stat> Files::check_replaceable(const FileName& name) {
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
  return st;
}

// In a sticky directory only the owner of a file, the owner of the
// directory or a privileged user may rename over it. The directory is
// asked about once.
bool Files::may_rename_over(const FileName& name, const struct stat& old) {
  if (!directory_stat_) {
    struct stat dir {};
    const int rc = fs_.stat(output_directory_, ".", &dir, true);
    if (rc < 0) fail(Operation::Open, name.view(), -rc);
    directory_stat_ = dir;
  }
  if ((directory_stat_->st_mode & S_ISVTX) == 0) return true;
  return user_ == 0 || user_ == old.st_uid || user_ == directory_stat_->st_uid;
}

void Files::replace(OutputFile& file, std::string_view field) {
  FileName name(field);
  if (name.has_nul()) fail(Operation::Open, name.view(), "invalid file name");
  const std::optional<struct stat> old = check_replaceable(name);
  if (is_open_name(name.view())) fail(Operation::Open, name.view(), "this run writes it already");
  begin_replacement(file, name, old ? &*old : nullptr, Temporary::Unnamed);
}

// Read without changing its access time where this user may ask so (the
// owner, a privileged user): a re-split that changes nothing leaves every
// time of the file as it was.
int Files::open_old(const FileName& name, const struct stat& old) {
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK;
  const bool own = old.st_uid == user_ || user_ == 0;
  int fd = fs_.open(output_directory_, name.c_str(), kFlags | (own ? O_NOATIME : 0), 0);
  if (fd == -EPERM && own) fd = fs_.open(output_directory_, name.c_str(), kFlags, 0);
  // A file this user may write but not read is replaced unread; one that
  // is no longer there or is a link now is the rename's to replace.
  if (fd == -EACCES || fd == -EPERM || fd == -ENOENT || fd == -ELOOP) return fd;
  if (fd < 0) fail(Operation::Open, name.view(), -fd);
  // What was looked at may have been put aside since: the comparison is
  // with the regular file that has the name now.
  struct stat now {};
  const int rc = fs_.fstat(fd, &now);
  if (rc < 0) {
    fs_.close(fd);
    fail(Operation::Open, name.view(), -rc);
  }
  if (!S_ISREG(now.st_mode) || now.st_ino != old.st_ino || now.st_dev != old.st_dev) {
    fs_.close(fd);
    return -ESTALE;
  }
  return fd;
}

void Files::begin_replacement(OutputFile& file, const FileName& name, const struct stat* old, Temporary temporary) {
  const bool regular = old != nullptr && S_ISREG(old->st_mode);
  const int old_fd = regular ? open_old(name, *old) : -1;
  // An unnamed replacement is opened at once, so that a directory where it
  // cannot be is known before any unit is written; when the new text
  // equals the old, it goes unused. A hidden one waits for a difference.
  int fd = -1;
  if (temporary == Temporary::Unnamed || old_fd < 0) {
    fd = fs_.open_replacement(output_directory_, name.c_str(), temporary);
    if (fd < 0) {
      if (old_fd >= 0) fs_.close(old_fd);
      fail(Operation::Open, name.view(), -fd);
    }
  }
  // The old file's attributes go over now to a replacement that is open;
  // to one made once the text differs, then (Files::put_in_place). A file
  // that cannot be read is replaced without a comparison, and keeps what
  // its stat tells.
  if (regular && fd >= 0) {
    const int error = keep_attributes(old_fd, fd, *old);
    if (error != 0) {
      fs_.close(fd);
      if (old_fd >= 0) fs_.close(old_fd);
      fail(Operation::Open, name.view(), error);
    }
  }
  if (old_fd >= 0) {
    file.attach_comparing(&fs_, old_fd, static_cast<std::uint64_t>(old->st_size), fd, output_directory_, name,
                          Temporary::Hidden);
    track(file);
    return;
  }
  file.attach(&fs_, fd, name, true);
  if (old != nullptr) file.mark_replacing_old();
  track(file);
}

void Files::refuse_unless_replaceable(std::string_view field) {
  FileName name(field);
  if (name.has_nul()) fail(Operation::Open, name.view(), "invalid file name");
  check_replaceable(name);
  if (is_open_name(name.view())) fail(Operation::Open, name.view(), "this run writes it already");
}

// It is the user's file: the new one keeps the old one's owner and group
// as far as this user may set them, then its permission bits, then its
// extended attributes, of which an access list sets the bits it covers.
int Files::keep_attributes(int old, int fd, const struct stat& st) {
  if (st.st_uid != user_ || st.st_gid != ::getegid()) {
    const int rc = fs_.set_owner(fd, st.st_uid, st.st_gid);
    if (rc < 0 && rc != -EPERM) return -rc;
  }
  int rc = fs_.set_mode(fd, st.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO));
  if (rc < 0) return -rc;
  if (old < 0) return 0;
  rc = fs_.copy_attributes(old, fd);
  return rc < 0 ? -rc : 0;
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
  if (S_ISDIR(st.st_mode) || facts.marked) return false;
  const bool regular = S_ISREG(st.st_mode);
  // Its owner goes over to the new file, which only a privileged user may
  // give another user.
  if (regular && st.st_uid != user_ && user_ != 0) return false;
  const bool surely_writable = facts.ordinary && st.st_uid == user_ && (st.st_mode & S_IWUSR) != 0;
  if (regular && !surely_writable && fs_.access(output_directory_, name.c_str(), W_OK) < 0) return false;
  // Where the system did not say, a mount point is asked about.
  if (!facts.ordinary && fs_.is_mount_point(output_directory_, name.c_str()) != 0) return false;
  return may_rename_over(name, st) && !is_source(name, st);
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
  // A hidden name, once the text differs: cheaper than an unnamed file by
  // the link that one needs.
  begin_replacement(file, name, &facts.st, Temporary::Hidden);
  file.replace_only_when_whole();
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
// whether the new text has its name's place all the same (one equal to the
// old file, which stays; one written out to the disk and renamed, whose
// close failed after). Dropped before its commit, the new file leaves
// nothing behind.
int Files::put_in_place(OutputFile& file, Operation& step, bool& in_place) {
  in_place = false;
  // Known to differ by its length, it is not compared first.
  int error = file.longer_or_shorter() ? file.diverge() : 0;
  if (error == 0) error = file.try_flush();
  if (error == 0 && file.same_as_old()) {
    drop(file);
    in_place = true;
    return 0;
  }
  if (error == 0) error = file.diverge();
  step = file.failed_step();
  const int old = file.old_fd();
  if (error == 0 && file.opened_on_difference()) {
    struct stat st {};
    const int rc = fs_.fstat(old, &st);
    error = rc < 0 ? -rc : keep_attributes(old, file.fd(), st);
    step = Operation::Write;
  }
  const bool synced = file.replaces_old();
  if (error == 0 && synced) {
    const int rc = fs_.sync(file.fd());
    if (rc < 0) error = -rc;
  }
  if (error != 0) {
    drop(file);
    return error;
  }
  if (const int kept = file.detach_old(); kept >= 0) fs_.close(kept);
  const int fd = file.detach();
  const char* name = file.name().c_str();
  // A new file that replaces nothing is not on the disk, and may lose text
  // in its close: that comes first.
  if (!synced) {
    step = Operation::Close;
    const int rc = fs_.close_and_commit_replacement(fd, output_directory_, name);
    in_place = rc == 0;
    return rc < 0 ? -rc : 0;
  }
  step = Operation::Rename;
  const int rc = fs_.commit_replacement(fd, output_directory_, name);
  in_place = rc == 0;
  renamed_over_ = renamed_over_ || in_place;
  const int closed = fs_.close(fd);
  if (rc < 0) return -rc;
  step = Operation::Close;
  return closed < 0 ? -closed : 0;
}

void Files::drop(OutputFile& file) {
  const int fd = file.detach();
  if (fd >= 0) fs_.close(fd);
  const int old = file.detach_old();
  if (old >= 0) fs_.close(old);
}

void Files::note_left_behind() {
  char name[64];
  const int error = fs_.take_left_behind(name);
  if (error == 0) return;
  std::memcpy(undone_.left_behind.data(), name, sizeof name);
  undone_.left_behind_error = error;
}

void Files::commit(OutputFile& file) {
  untrack(file);
  // One that counts only whole and was not marked so is dropped unwritten.
  if (!file.may_take_its_place()) {
    const int fd = file.detach();
    const int old = file.detach_old();
    if (old >= 0) fs_.close(old);
    const int rc = fd >= 0 ? fs_.close(fd) : 0;
    note_left_behind();
    if (rc < 0) fail(Operation::Close, file.name().view(), -rc);
    return;
  }
  Operation step = Operation::Write;
  bool in_place = false;
  const int error = put_in_place(file, step, in_place);
  if (error == 0) return;
  if (!in_place && file.replaces_old()) note_left_alone(file.name());
  note_left_behind();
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
  // The renames are on the disk before the run says it is done.
  if (renamed_over_) {
    renamed_over_ = false;
    const int rc = fs_.sync_directory(output_directory_);
    if (rc < 0) fail(Operation::Close, ".", -rc);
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
      drop(*file);
    } else {
      put_in_place(*file, step, in_place);
    }
    if (!in_place && file->replaces_old()) note_left_alone(file->name());
  }
  if (renamed_over_) fs_.sync_directory(output_directory_);
  renamed_over_ = false;
  note_left_behind();
  source_.close();
  close_output_directory();
}

void Files::abandon_open(OutputFile& file) {
  if (!file.is_open()) return;
  if (!file.is_replacement()) return abandon(file);
  untrack(file);
  drop(file);
  if (file.replaces_old()) note_left_alone(file.name());
  note_left_behind();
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
