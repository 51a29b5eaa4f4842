#include "records/source_file.h"

#include <fcntl.h>

#include <cerrno>

#include "records/failure.h"

namespace unitsplit {

void SourceFile::open(std::string_view field) {
  name_ = FileName(field);
  if (name_.has_nul()) fail(Operation::Open, name_.view(), ENOENT);
  int fd = fs_.open(name_.c_str(), O_RDONLY, 0);
  if (fd < 0) fail(Operation::Open, name_.view(), -fd);
  fd_ = fd;
  struct stat st {};
  int rc = fs_.fstat(fd, &st);
  if (rc < 0) fail(Operation::Open, name_.view(), -rc);
  if (S_ISDIR(st.st_mode)) fail(Operation::Open, name_.view(), EISDIR);
  bytes_ = DescriptorSource(&fs_, fd);
  reader_.attach(&bytes_);
}

bool SourceFile::read_line(SourceLine& line) {
  switch (reader_.read(line.data(), line.size())) {
    case ReadResult::Line:
      count_line(reader_.lost_text());
      return true;
    case ReadResult::EndOfInput:
      return false;
    case ReadResult::Failure:
      break;
  }
  fail(Operation::Read, name_.view(), reader_.error());
}

void SourceFile::close() {
  if (fd_ < 0) return;
  fs_.close(fd_);
  fd_ = -1;
}

}  // namespace unitsplit
