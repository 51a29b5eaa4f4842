/*
 * Opens the source through the file system and hands its descriptor to one of two readers, picked
 * by the rule given to open(). read_line_by_rule then takes each line from that reader and counts
 * it. Whatever goes wrong leaves through fail, so a caller sees only a line or the end of input.
 */
#include "records/source_file.h"

#include <fcntl.h>

#include <cerrno>

#include "records/failure.h"

namespace unitsplit {

void SourceFile::open(std::string_view field, LineRule rule) {
  name_ = FileName(field);
  if (name_.too_long()) fail(Operation::Open, field, ENAMETOOLONG);
  if (name_.has_nul()) fail(Operation::Open, name_.view(), ENOENT);
  int fd = fs_.open(name_.c_str(), O_RDONLY, 0);
  if (fd < 0) fail(Operation::Open, name_.view(), -fd);
  // Kept before the checks below, so that when one of them fails close() still has the descriptor
  // to close.
  fd_ = fd;
  struct stat st {};
  int rc = fs_.fstat(fd, &st);
  if (rc < 0) fail(Operation::Open, name_.view(), -rc);
  if (S_ISDIR(st.st_mode)) fail(Operation::Open, name_.view(), EISDIR);
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  bytes_ = DescriptorSource(&fs_, fd);
  rule_ = rule;
  if (rule == LineRule::Cards)
    cards_.attach(&bytes_);
  else
    whole_.attach(&bytes_);
}

bool SourceFile::read_line_by_rule(std::string_view& text) {
  if (rule_ == LineRule::Whole) {
    switch (whole_.read(text)) {
      case WholeLineReader::Result::Line: count_line(false); return true;
      case WholeLineReader::Result::EndOfInput: return false;
      case WholeLineReader::Result::Failure: fail(Operation::Read, name_.view(), whole_.error());
      case WholeLineReader::Result::TooLong: fail(Operation::Read, name_.view(), "a line is longer than 1048576 bytes");
    }
  }
  switch (cards_.read(line_.data(), line_.size())) {
    case ReadResult::Line:
      count_line(cards_.lost_text());
      text = view(line_);
      return true;
    case ReadResult::EndOfInput: return false;
    case ReadResult::Failure: break;
  }
  fail(Operation::Read, name_.view(), cards_.error());
}

void SourceFile::close() {
  // Closing twice, or before any open, does nothing, as fd_ is then -1.
  if (fd_ < 0) return;
  fs_.close(fd_);
  fd_ = -1;
}

}  // namespace unitsplit
