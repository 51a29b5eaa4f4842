#include "records/files.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "records/failure.h"

namespace unitsplit {

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the user's umask

constexpr std::string_view kDeviceNames[] = {"CON",  "USER", "PRN",  "AUX",  "NUL",  "ERR",
                                             "LINE", "COM1", "LPT1", "LPT2", "LPT3", "LPT4"};

}  // namespace

bool is_device_name(std::string_view name) {
  std::size_t point = name.rfind('.');
  std::string_view base = point == std::string_view::npos ? name : name.substr(0, point);
  return std::find(std::begin(kDeviceNames), std::end(kDeviceNames), base) != std::end(kDeviceNames);
}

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

int Files::missing(int directory, std::string_view field) {
  FileName name(field);
  // A name that cannot reach the file system cannot exist.
  if (name.too_long()) return ENAMETOOLONG;
  if (name.empty() || name.has_nul()) return ENOENT;
  if (name_held(name.view())) return 0;
  struct stat st {};
  const int rc = fs_.stat(directory, name.c_str(), &st, false);
  return rc < 0 ? -rc : 0;
}

bool Files::name_held(std::string_view name) const { return is_device_name(name) || is_open_name(name); }

void Files::check_replaceable(const FileName& name) {
  struct stat st {};
  int rc = fs_.stat(output_directory_, name.c_str(), &st, false);
  if (rc == -ENOENT) return;
  if (rc < 0) fail(Operation::Open, name.view(), -rc);
  if (S_ISDIR(st.st_mode)) fail(Operation::Open, name.view(), EISDIR);
  // A file the user protected from writing is not replaced either.
  if (S_ISREG(st.st_mode)) {
    rc = fs_.access(output_directory_, name.c_str(), W_OK);
    if (rc < 0) fail(Operation::Open, name.view(), -rc);
  }
  if (is_source(name)) fail(Operation::Open, name.view(), "it is the source file");
}

void Files::replace(OutputFile& file, std::string_view field) {
  FileName name(field);
  if (name.has_nul()) fail(Operation::Open, name.view(), "invalid file name");
  check_replaceable(name);
  if (is_open_name(name.view())) fail(Operation::Open, name.view(), "this run writes it already");
  int fd = fs_.open_replacement(output_directory_, name.c_str());
  if (fd < 0) fail(Operation::Open, name.view(), -fd);
  file.attach(&fs_, fd, name, true);
  track(file);
}

bool Files::may_replace_unit(std::string_view field) {
  FileName name(field);
  if (!name.is_plain() || name_held(name.view())) return false;
  struct stat st {};
  if (fs_.stat(output_directory_, name.c_str(), &st, false) < 0 || S_ISDIR(st.st_mode)) return false;
  if (S_ISREG(st.st_mode) && fs_.access(output_directory_, name.c_str(), W_OK) < 0) return false;
  return !is_source(name);
}

void Files::replace_unit(OutputFile& file, std::string_view field) {
  FileName name(field);
  if (!name.is_plain()) fail(Operation::Open, name.view(), "invalid file name");
  int fd = fs_.open_replacement(output_directory_, name.c_str());
  if (fd < 0) fail(Operation::Open, name.view(), -fd);
  file.attach(&fs_, fd, name, true);
  file.replace_only_when_whole();
  track(file);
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
  if (file.may_take_its_place() || !file.is_replacement()) file.flush();
  untrack(file);
  int committed =
      file.may_take_its_place() ? fs_.commit_replacement(file.fd(), output_directory_, file.name().c_str()) : 0;
  int rc = fs_.close(file.detach());
  if (committed < 0) fail(Operation::Close, file.name().view(), -committed);
  if (rc < 0) fail(Operation::Close, file.name().view(), -rc);
}

void Files::close_all() {
  for (OutputFile* file : open_files_) {
    if (file != nullptr) close(*file);
  }
  source_.close();
  close_output_directory();
}

void Files::close_all_quietly() {
  for (OutputFile* file : open_files_) {
    if (file == nullptr) continue;
    const bool written = file->try_flush() == 0;
    untrack(*file);
    // What was written takes its place all the same, however the run ends;
    // but a file that counts only whole takes it only when it is.
    const bool in_place = file->may_take_its_place() && (written || !file->is_whole_only());
    if (in_place) fs_.commit_replacement(file->fd(), output_directory_, file->name().c_str());
    fs_.close(file->detach());
  }
  source_.close();
  close_output_directory();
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

// The name, links followed, is the source file itself.
bool Files::is_source(const FileName& name) {
  if (!source_.is_open()) return false;
  struct stat a {
  }, b{};
  if (fs_.stat(output_directory_, name.c_str(), &a, true) < 0 || fs_.fstat(source_.fd(), &b) < 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace unitsplit
