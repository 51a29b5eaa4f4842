// Reads records whole, however long, for the modern rules: a line's text is
// every byte before its LF, less a CR right before the LF. The padding of
// Ctrl-Z and NUL bytes that ends a file is no text, as for every source.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "records/byte_source.h"
#include "records/record_reader.h"

namespace unitsplit {

class WholeLineReader {
 public:
  // The longest line taken: lines are held whole in one buffer, set up once.
  static constexpr std::size_t kLongestLine = 1 << 20;

  WholeLineReader();

  void attach(ByteSource* source) { source_ = source; }

  enum class Result { Line, EndOfInput, Failure, TooLong };
  // The next line, valid until the next read.
  Result read(std::string_view& line);
  int error() const { return error_; }

 private:
  static constexpr std::size_t kBlockSize = 256 * 1024;

  bool refill();
  bool append(const char* bytes, std::size_t size);

  ByteSource* source_ = nullptr;
  std::unique_ptr<char[]> block_;
  std::unique_ptr<char[]> line_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  std::size_t used_ = 0;
  bool at_eof_ = false;
  int error_ = 0;
};

}  // namespace unitsplit
