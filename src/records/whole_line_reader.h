// Reads lines whole, however long, for the modern rules: a line's text is
// every byte before its LF, less a CR right before the LF. The padding that
// ends a source is no text (is_padding).
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "records/block_input.h"
#include "records/byte_source.h"

namespace unitsplit {

class WholeLineReader {
 public:
  // The longest line taken.
  static constexpr std::size_t kLongestLine = 1 << 20;

  // Reads its bytes through `input`, which it shares with no other reader
  // while it reads.
  explicit WholeLineReader(BlockInput& input) : input_(input) {}
  WholeLineReader(const WholeLineReader&) = delete;
  WholeLineReader& operator=(const WholeLineReader&) = delete;

  // Starts reading `source` from its beginning.
  void attach(ByteSource* source);

  enum class Result { Line, EndOfInput, Failure, TooLong };
  // The next line, valid until the next read; 128 bytes can be read from its
  // start. A line that lies whole in the block is looked at where it lies;
  // one that runs past the block is put together in a buffer of its own,
  // set up the first time it is needed.
  Result read(std::string_view& line);
  int error() const { return input_.error(); }

 private:
  Result read_across_blocks(std::string_view& line);
  bool append(const char* bytes, std::size_t size);

  BlockInput& input_;
  std::unique_ptr<char[]> line_;
  std::size_t used_ = 0;
};

}  // namespace unitsplit
