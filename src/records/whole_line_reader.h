// Reads lines whole, however long, for the modern rules: a line is every
// byte up to and with its LF, or up to the end of input for a last line
// without one; its text is that less the LF and a CR right before it. The
// padding that ends a source is no text (is_padding) and is no line.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "records/block_input.h"
#include "records/byte_source.h"

namespace unitsplit {

// The text of a line read whole: without its LF, and without a CR right
// before it or, on a last line without LF, at its very end.
constexpr std::string_view without_line_end(std::string_view line) {
  if (!line.empty() && line.back() == kLf) line.remove_suffix(1);
  if (!line.empty() && line.back() == kCr) line.remove_suffix(1);
  return line;
}

class WholeLineReader {
 public:
  // The longest text of a line taken; its line end comes on top.
  static constexpr std::size_t kLongestLine = 1 << 20;

  // Reads its bytes through `input`, which it shares with no other reader
  // while it reads.
  explicit WholeLineReader(BlockInput& input) : input_(input) {}
  WholeLineReader(const WholeLineReader&) = delete;
  WholeLineReader& operator=(const WholeLineReader&) = delete;

  // Starts reading `source` from its beginning.
  void attach(ByteSource* source);

  enum class Result { Line, EndOfInput, Failure, TooLong };
  // The next line with its line end, as the source holds it, valid until
  // the next read; 128 bytes can be read from its start. A line that lies
  // whole in the block is looked at where it lies; one that runs past the
  // block is put together in a buffer of its own, set up the first time it
  // is needed. Padding at the end of input, of any length, is passed over
  // in that same buffer.
  Result read(std::string_view& line);
  int error() const { return input_.error(); }

 private:
  // The longest text, a CR and the LF.
  static constexpr std::size_t kLineRoom = kLongestLine + 2;

  Result read_across_blocks(std::string_view& line);
  Result last_line(std::string_view& line);
  bool append(const char* bytes, std::size_t size);

  BlockInput& input_;
  std::unique_ptr<char[]> line_;
  std::size_t used_ = 0;
  // Padding bytes read past the buffer's room and not kept: the line's end
  // so far, and no text as long as nothing but padding follows them.
  std::size_t padding_dropped_ = 0;
};

}  // namespace unitsplit
