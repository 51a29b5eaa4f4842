#include "records/whole_line_reader.h"

#include <cstring>

namespace unitsplit {

namespace {

constexpr char kLf = 10;
constexpr char kCr = 13;

bool is_padding(char c) { return c == 26 || c == 0; }

}  // namespace

WholeLineReader::WholeLineReader()
    : block_(std::make_unique<char[]>(kBlockSize)), line_(std::make_unique<char[]>(kLongestLine)) {}

bool WholeLineReader::refill() {
  ssize_t n = source_->read_bytes(block_.get(), kBlockSize);
  if (n < 0) {
    error_ = static_cast<int>(-n);
    return false;
  }
  pos_ = 0;
  len_ = static_cast<std::size_t>(n);
  if (n == 0) at_eof_ = true;
  return true;
}

bool WholeLineReader::append(const char* bytes, std::size_t size) {
  if (size > kLongestLine - used_) return false;
  std::memcpy(line_.get() + used_, bytes, size);
  used_ += size;
  return true;
}

WholeLineReader::Result WholeLineReader::read(std::string_view& line) {
  used_ = 0;
  bool started = false;
  for (;;) {
    if (pos_ == len_) {
      if (!at_eof_ && !refill()) return Result::Failure;
      if (at_eof_) {
        if (!started) return Result::EndOfInput;
        // The last record has no LF: its padding at the very end is no
        // text, and a record of padding alone is none.
        std::size_t text = used_;
        while (text > 0 && is_padding(line_[text - 1])) --text;
        if (text == 0) return Result::EndOfInput;
        used_ = text;
        break;
      }
    }
    started = true;
    const char* begin = block_.get() + pos_;
    const std::size_t size = len_ - pos_;
    const char* lf = static_cast<const char*>(std::memchr(begin, kLf, size));
    const std::size_t take = lf != nullptr ? static_cast<std::size_t>(lf - begin) : size;
    if (!append(begin, take)) return Result::TooLong;
    pos_ += take;
    if (lf != nullptr) {
      ++pos_;
      break;
    }
  }
  if (used_ > 0 && line_[used_ - 1] == kCr) --used_;
  line = std::string_view(line_.get(), used_);
  return Result::Line;
}

}  // namespace unitsplit
