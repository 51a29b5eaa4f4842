#include "records/whole_line_reader.h"

#include <algorithm>
#include <cstring>

namespace unitsplit {

namespace {

constexpr bool too_long(std::string_view line) { return without_line_end(line).size() > WholeLineReader::kLongestLine; }

}  // namespace

void WholeLineReader::attach(ByteSource* source) {
  input_.attach(source);
  used_ = 0;
  padding_dropped_ = 0;
}

WholeLineReader::Result WholeLineReader::read(std::string_view& line) {
  const char* begin = input_.next();
  const char* lf = static_cast<const char*>(std::memchr(begin, kLf, input_.left()));
  if (lf == nullptr) [[unlikely]]
    return read_across_blocks(line);
  // Padding at the very end never precedes an LF: this line is all text.
  const std::string_view found(begin, static_cast<std::size_t>(lf - begin) + 1);
  if (too_long(found)) return Result::TooLong;
  line = found;
  input_.take(found.size());
  return Result::Line;
}

// A run of padding may be the last bytes of the source, which are no text:
// past the buffer's room it is counted rather than kept, so that padding of
// any length takes no more memory than a line. Text after such a run makes
// the line too long.
bool WholeLineReader::append(const char* bytes, std::size_t size) {
  const std::size_t text = size - final_run_length(bytes, size);
  if (text > 0 && padding_dropped_ > 0) return false;
  const std::size_t room = kLineRoom - used_;
  if (text > room) return false;
  // Not filled in advance: only the pages a long line reaches are touched.
  if (!line_) line_.reset(new char[kLineRoom + kBlockSpare]);
  const std::size_t kept = std::min(size, room);
  std::memcpy(line_.get() + used_, bytes, kept);
  used_ += kept;
  padding_dropped_ += size - kept;
  return true;
}

WholeLineReader::Result WholeLineReader::read_across_blocks(std::string_view& line) {
  used_ = 0;
  padding_dropped_ = 0;
  bool started = false;
  for (;;) {
    if (input_.left() == 0) {
      if (!input_.at_end() && !input_.refill()) return Result::Failure;
      if (input_.at_end()) return started ? last_line(line) : Result::EndOfInput;
    }
    started = true;
    const char* begin = input_.next();
    const std::size_t size = input_.left();
    const char* lf = static_cast<const char*>(std::memchr(begin, kLf, size));
    const std::size_t take = lf != nullptr ? static_cast<std::size_t>(lf - begin) + 1 : size;
    if (!append(begin, take)) return Result::TooLong;
    input_.take(take);
    if (lf != nullptr) break;
  }
  line = std::string_view(line_.get(), used_);
  return too_long(line) ? Result::TooLong : Result::Line;
}

// The last line has no LF: its padding at the very end is no text, and a
// line of padding alone is no line.
WholeLineReader::Result WholeLineReader::last_line(std::string_view& line) {
  used_ -= final_run_length(line_.get(), used_);
  padding_dropped_ = 0;
  if (used_ == 0) return Result::EndOfInput;
  line = std::string_view(line_.get(), used_);
  return too_long(line) ? Result::TooLong : Result::Line;
}

}  // namespace unitsplit
