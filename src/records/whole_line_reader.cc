#include "records/whole_line_reader.h"

#include <cstring>

namespace unitsplit {

namespace {

std::string_view without_final_cr(const char* text, std::size_t size) {
  if (size > 0 && text[size - 1] == kCr) --size;
  return std::string_view(text, size);
}

}  // namespace

void WholeLineReader::attach(ByteSource* source) {
  input_.attach(source);
  used_ = 0;
}

WholeLineReader::Result WholeLineReader::read(std::string_view& line) {
  const char* begin = input_.next();
  const char* lf = static_cast<const char*>(std::memchr(begin, kLf, input_.left()));
  if (lf == nullptr) [[unlikely]]
    return read_across_blocks(line);
  // Padding at the very end never precedes an LF: this line is all text.
  const std::size_t size = static_cast<std::size_t>(lf - begin);
  if (size > kLongestLine) return Result::TooLong;
  line = without_final_cr(begin, size);
  input_.take(size + 1);
  return Result::Line;
}

bool WholeLineReader::append(const char* bytes, std::size_t size) {
  if (size > kLongestLine - used_) return false;
  // Not filled in advance: only the pages a long line reaches are touched.
  if (!line_) line_.reset(new char[kLongestLine + kBlockSpare]);
  std::memcpy(line_.get() + used_, bytes, size);
  used_ += size;
  return true;
}

WholeLineReader::Result WholeLineReader::read_across_blocks(std::string_view& line) {
  used_ = 0;
  bool started = false;
  for (;;) {
    if (input_.left() == 0) {
      if (!input_.at_end() && !input_.refill()) return Result::Failure;
      if (input_.at_end()) {
        if (!started) return Result::EndOfInput;
        // The last line has no LF: its padding at the very end is no text,
        // and a line of padding alone is none.
        std::size_t text = used_;
        while (text > 0 && is_padding(line_[text - 1])) --text;
        if (text == 0) return Result::EndOfInput;
        used_ = text;
        break;
      }
    }
    started = true;
    const char* begin = input_.next();
    const std::size_t size = input_.left();
    const char* lf = static_cast<const char*>(std::memchr(begin, kLf, size));
    const std::size_t take = lf != nullptr ? static_cast<std::size_t>(lf - begin) : size;
    if (!append(begin, take)) return Result::TooLong;
    input_.take(take);
    if (lf != nullptr) {
      input_.take(1);
      break;
    }
  }
  line = without_final_cr(line_.get(), used_);
  return Result::Line;
}

}  // namespace unitsplit
