// Files: the source file, output files, and the existence test.
#include "records/text_records.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace unitsplit {

namespace {

// The mode passed to open for both replaced and newly created files.
constexpr mode_t kNewFileMode = 0666;  // narrowed by the user's umask

constexpr std::string_view kDeviceNames[] = {"CON",  "USER", "PRN",  "AUX",  "NUL",  "ERR",
                                             "LINE", "COM1", "LPT1", "LPT2", "LPT3", "LPT4"};

// The base ends at the last point: "CON.FOR" gives "CON" and is a device, "CON.X.FOR" gives
// "CON.X" and is not. The comparison is exact, so "con" is no device.
bool is_device_name(std::string_view name) {
  std::size_t point = name.rfind('.');
  std::string_view base = point == std::string_view::npos ? name : name.substr(0, point);
  return std::find(std::begin(kDeviceNames), std::end(kDeviceNames), base) != std::end(kDeviceNames);
}

}  // namespace

TextRecords::TextRecords(FileSystem& fs, ConsoleDescriptors console) : fs_(fs), console_(console) {
  console_output_.fd = console.output;
  console_output_.name = FileName("standard output");
  console_is_terminal_ = fs_.is_terminal(console.output);
  console_reader_.attach(&fs_, console.input);
}

void TextRecords::open_for_reading(std::string_view field) {
  source_name_ = FileName(field);
  // A NUL would end the C string early, so "A\0B" would open "A". Such a name is reported as not
  // found instead.
  if (source_name_.has_nul()) fail(Operation::Open, source_name_.view(), ENOENT);
  int fd = fs_.open(source_name_.c_str(), O_RDONLY, 0);
  // Calls on fs_ give a negative errno on failure, so the sign is turned before it is reported.
  if (fd < 0) fail(Operation::Open, source_name_.view(), -fd);
  // From here on is_open_name and is_source take this file into account.
  source_fd_ = fd;
  struct stat st {};
  int rc = fs_.fstat(fd, &st);
  if (rc < 0) fail(Operation::Open, source_name_.view(), -rc);
  // Refuse a directory at the open, before anything is written.
  if (S_ISDIR(st.st_mode)) fail(Operation::Open, source_name_.view(), EISDIR);
  source_reader_.attach(&fs_, fd);
}

// A failure leaves the switch and reaches fail, which does not return, so the function needs no
// value at its end.
bool TextRecords::read_source_line(SourceLine& line) {
  switch (source_reader_.read(line.data(), line.size())) {
    case ReadResult::Line:
      return true;
    case ReadResult::EndOfInput:
      return false;
    case ReadResult::Failure:
      break;
  }
  fail(Operation::Read, source_name_.view(), source_reader_.error());
}

bool TextRecords::file_exists(std::string_view field) {
  FileName name(field);
  // A name that cannot reach the file system cannot exist.
  if (name.empty() || name.has_nul()) return false;
  // Answered without the file system: a file open in this run counts as existing even when its
  // directory entry is gone.
  if (is_device_name(name.view()) || is_open_name(name.view())) return true;
  struct stat st {};
  // lstat does not follow links, so a dangling link exists here, just as create_new_file finds its
  // name taken.
  return fs_.lstat(name.c_str(), &st) == 0;
}

void TextRecords::open_for_writing(OutputFile& file, std::string_view field) {
  file.name = FileName(field);
  if (file.name.has_nul()) fail(Operation::Open, file.name.view(), "invalid file name");
  // There is no O_TRUNC: the name may lead to the source through a link, and its text must survive
  // until is_source has compared the two.
  int fd = fs_.open(file.name.c_str(), O_WRONLY | O_CREAT, kNewFileMode);
  if (fd < 0) fail(Operation::Open, file.name.view(), -fd);
  if (is_source(fd)) {
    // The descriptor is not yet stored in `file`, so it has to be closed here, before fail leaves
    // the function.
    fs_.close(fd);
    fail(Operation::Open, file.name.view(), "it is the source file");
  }
  file.fd = fd;
  file.cut_pending = true;
  file.open_line = false;
  file.used = 0;
  register_open(file);
}

bool TextRecords::create_new_file(OutputFile& file, std::string_view field) {
  file.name = FileName(field);
  if (!file.name.is_plain()) fail(Operation::Open, file.name.view(), "invalid file name");
  // O_EXCL also refuses a symbolic link, dangling or not: no link is ever
  // followed into a file that would be written.
  int fd = fs_.open(file.name.c_str(), O_WRONLY | O_CREAT | O_EXCL, kNewFileMode);
  // Only a taken name is an answer for the caller. `file` then carries the new name, but its
  // descriptor is untouched.
  if (fd == -EEXIST) return false;
  if (fd < 0) fail(Operation::Open, file.name.view(), -fd);
  file.fd = fd;
  // A file just created is empty, so the first write has nothing to cut.
  file.cut_pending = false;
  file.open_line = false;
  file.used = 0;
  register_open(file);
  return true;
}

// Empty text still cuts the old contents, but does not open a line.
void TextRecords::write_text(OutputFile& file, std::string_view text) {
  cut_if_pending(file);
  append(file, text);
  if (!text.empty()) file.open_line = true;
}

void TextRecords::end_line(OutputFile& file) {
  cut_if_pending(file);
  append(file, "\r\n");
  file.open_line = false;
}

void TextRecords::write_record(OutputFile& file, std::string_view text) {
  cut_if_pending(file);
  // The line end must fit as well: with 10 bytes of room, 8 characters take this path and 9 go
  // through append.
  if (text.size() + 2 <= file.buffer.size() - file.used) {
    char* end = file.buffer.data() + file.used;
    std::memcpy(end, text.data(), text.size());
    end[text.size()] = '\r';
    end[text.size() + 1] = '\n';
    file.used += text.size() + 2;
  } else {
    append(file, text);
    append(file, "\r\n");
  }
  file.open_line = false;
}

// The buffer is written while the file is still open. The descriptor is then cleared and the file
// unregistered before the close, so that a failing close leaves nothing that would be closed
// again. A file that is not open is passed over.
void TextRecords::close_file(OutputFile& file) {
  if (!file.is_open()) return;
  flush_or_fail(file);
  int fd = file.fd;
  file.fd = -1;
  unregister(file);
  int rc = fs_.close(fd);
  if (rc < 0) fail(Operation::Close, file.name.view(), -rc);
}

void TextRecords::cut_if_pending(OutputFile& file) {
  if (!file.cut_pending) return;
  // Cleared before the call, so that a failing cut is tried once only.
  file.cut_pending = false;
  int rc = fs_.truncate(file.fd);
  if (rc < 0) fail(Operation::Write, file.name.view(), -rc);
}

void TextRecords::append(OutputFile& file, std::string_view text) {
  if (text.size() <= file.buffer.size() - file.used) {  // the usual case
    std::memcpy(file.buffer.data() + file.used, text.data(), text.size());
    file.used += text.size();
    return;
  }
  while (!text.empty()) {
    // A full buffer is written only when another byte needs room. With 3 bytes of room and 5 of
    // text, 3 are copied, the buffer is flushed, and the other 2 start it afresh.
    if (file.used == file.buffer.size()) flush_or_fail(file);
    std::size_t take = std::min(text.size(), file.buffer.size() - file.used);
    std::memcpy(file.buffer.data() + file.used, text.data(), take);
    file.used += take;
    text.remove_prefix(take);
  }
}

bool TextRecords::flush(OutputFile& file, int& error) {
  std::size_t done = 0;
  while (done < file.used) {
    ssize_t n = fs_.write(file.fd, file.buffer.data() + done, file.used - done);
    // A write that takes nothing counts as EIO; otherwise the loop would never end.
    if (n <= 0) {
      error = n < 0 ? static_cast<int>(-n) : EIO;
      // Keep what was not written, so that nothing is written twice.
      std::memmove(file.buffer.data(), file.buffer.data() + done, file.used - done);
      // With 10 bytes buffered and 4 written, the other 6 now lie at the front and `used` becomes
      // 6.
      file.used -= done;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  file.used = 0;
  return true;
}

void TextRecords::flush_or_fail(OutputFile& file) {
  int error = 0;
  if (flush(file, error)) return;
  // Has to be set before fail, which does not return.
  if (&file == &console_output_) console_broken_ = true;
  fail(Operation::Write, file.name.view(), error);
}

// Keeps the address, not a copy, so the OutputFile must stay where it is until close_file.
void TextRecords::register_open(OutputFile& file) {
  for (OutputFile*& slot : open_files_) {
    if (slot == nullptr) {
      slot = &file;
      return;
    }
  }
}

void TextRecords::unregister(OutputFile& file) {
  for (OutputFile*& slot : open_files_) {
    if (slot == &file) slot = nullptr;
  }
}

// Compares names as text; two spellings of one path are different names here.
bool TextRecords::is_open_name(std::string_view name) const {
  if (source_fd_ >= 0 && source_name_.view() == name) return true;
  for (const OutputFile* file : open_files_) {
    if (file != nullptr && file->name.view() == name) return true;
  }
  return false;
}

// Device and inode together identify a file, so the source is recognised under another name or
// through a link. With no source open the answer needs no system call.
bool TextRecords::is_source(int fd) {
  if (source_fd_ < 0) return false;
  struct stat a {}, b {};
  if (fs_.fstat(fd, &a) < 0 || fs_.fstat(source_fd_, &b) < 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace unitsplit
