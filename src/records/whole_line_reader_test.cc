/*
 * Feeds byte strings to WholeLineReader through sources that give only so many bytes a read, and
 * checks the lines, how the reading ended and where the blocks were cut. read_all joins source,
 * block and reader and collects lines until a result other than Line. Small blocks and chunks push
 * lines through the reader's own buffer, while lines that lie whole in a block are taken from
 * there. The last test drives the reader itself, since it has to limit the next read between two
 * lines.
 */
#include "records/whole_line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace unitsplit {
namespace {

using namespace std::string_literals;

// Hands out a fixed byte string at most `chunk` bytes a read, as a pipe may.
class ChunkedBytes : public ByteSource {
 public:
  ChunkedBytes(const std::string& bytes, std::size_t chunk) : bytes_(bytes), chunk_(chunk) {}
  ssize_t read_bytes(void* buffer, std::size_t size) override {
    // Once all bytes are given n is 0, which the reader takes as the end of input; a chunk of 0
    // would therefore end the source at once.
    const std::size_t n = std::min({size, chunk_, bytes_.size() - pos_});
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return static_cast<ssize_t>(n);
  }

 private:
  // Held by reference, so the string must outlive the source.
  const std::string& bytes_;
  std::size_t chunk_;
  std::size_t pos_ = 0;
};

struct Reading {
  std::vector<std::string> lines;
  WholeLineReader::Result end = WholeLineReader::Result::EndOfInput;
};

// Each line is copied into a string, because the view is valid only until the next read. TooLong
// stops the loop as the end of input does, so lines before it are kept and nothing after it is
// read.
template <std::size_t BlockSize>
Reading read_all(const std::string& bytes, std::size_t chunk) {
  ChunkedBytes source(bytes, chunk);
  auto block = std::make_unique<OwnedBlockInput<BlockSize>>();
  WholeLineReader reader(*block);
  reader.attach(&source);
  Reading reading;
  std::string_view line;
  while ((reading.end = reader.read(line)) == WholeLineReader::Result::Line) reading.lines.emplace_back(line);
  return reading;
}

TEST(WholeLineReader, LinesComeWithTheirOwnLineEnds) {
  // The s suffix keeps NUL bytes in the strings; a plain literal would be cut at the first one.
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"LF, CR LF and none", "a\nb\r\nc", {"a\n", "b\r\n", "c"}},
      {"blanks and TABs are kept", "a  \t\r\n  \n", {"a  \t\r\n", "  \n"}},
      {"a lone CR stays in the line", "a\rb\nc\r", {"a\rb\n", "c\r"}},
      {"final padding after LF is no line", "x\n\x1a\0\x1a"s, {"x\n"}},
      {"final padding after text is no text", "x\0\x1a"s, {"x"}},
      {"padding followed by text is text", "\x1a\0x\n\0\n"s, {"\x1a\0x\n"s, "\0\n"s}},
      {"a source of padding has no lines", "\0\0\x1a"s, {}},
      {"an empty source has no lines", "", {}},
  };
  for (const Case& c : cases) {
    // With chunks of 1 a line of several bytes is put together across reads. With 1000 the 16-byte
    // block is the limit, and each of these sources fits in it.
    for (std::size_t chunk : {1U, 3U, 1000U}) {
      SCOPED_TRACE(std::string(c.what) + ", chunk " + std::to_string(chunk));
      const Reading reading = read_all<16>(c.bytes, chunk);
      EXPECT_EQ(reading.lines, c.lines);
      EXPECT_EQ(reading.end, WholeLineReader::Result::EndOfInput);
    }
  }
}

TEST(WholeLineReader, TheTextIsTheLineLessItsLineEnd) {
  EXPECT_EQ(without_line_end("a \r\n"), "a ");
  EXPECT_EQ(without_line_end("a\n"), "a");
  EXPECT_EQ(without_line_end("a\r"), "a");
  // Only one CR goes with the LF; the one before it is text.
  EXPECT_EQ(without_line_end("a\r\r\n"), "a\r");
  EXPECT_EQ(without_line_end("a"), "a");
}

// A megabyte of text takes its line end on top; padding of any length at the
// end is passed over in the same bounded buffer.
TEST(WholeLineReader, LongestLinesAndLongPadding) {
  constexpr std::size_t kLongest = WholeLineReader::kLongestLine;
  const std::string longest(kLongest, 'x');
  // Three times the longest text, so it cannot be kept whole in the buffer and most of it is only
  // counted.
  const std::string padding(3 << 20, '\x1a');
  struct Case {
    const char* what;
    std::string bytes;
    // Sizes count the line ends: the longest text with CR LF gives 1048576 + 2 and fills the
    // buffer exactly, and one byte more is refused.
    std::vector<std::size_t> sizes;
    WholeLineReader::Result end;
  } cases[] = {
      {"1 MiB and CR LF", longest + "\r\nend\n", {kLongest + 2, 4}, WholeLineReader::Result::EndOfInput},
      {"1 MiB and LF", longest + "\n", {kLongest + 1}, WholeLineReader::Result::EndOfInput},
      {"1 MiB and no line end", longest, {kLongest}, WholeLineReader::Result::EndOfInput},
      {"1 MiB and a CR at the end", longest + "\r", {kLongest + 1}, WholeLineReader::Result::EndOfInput},
      {"one byte more", longest + "x\r\n", {}, WholeLineReader::Result::TooLong},
      {"3 MiB padding after LF", "end\n" + padding, {4}, WholeLineReader::Result::EndOfInput},
      {"3 MiB padding after text", "end" + padding, {3}, WholeLineReader::Result::EndOfInput},
      {"3 MiB padding after 1 MiB", longest + padding, {kLongest}, WholeLineReader::Result::EndOfInput},
      {"3 MiB padding alone", padding, {}, WholeLineReader::Result::EndOfInput},
      {"3 MiB padding that is text", "end\n" + padding + "x", {4}, WholeLineReader::Result::TooLong},
  };
  for (const Case& c : cases) {
    // Chunks of 1000 cut the input below the block size of 4096; those of 4 MiB fill whatever the
    // block asks for.
    for (std::size_t chunk : {std::size_t{1000}, std::size_t{1} << 22}) {
      SCOPED_TRACE(std::string(c.what) + ", chunk " + std::to_string(chunk));
      const Reading reading = read_all<4096>(c.bytes, chunk);
      std::vector<std::size_t> sizes;
      for (const std::string& line : reading.lines) sizes.push_back(line.size());
      EXPECT_EQ(sizes, c.sizes);
      EXPECT_EQ(reading.end, c.end);
    }
  }
}

// A reader that wants its blocks to end elsewhere limits the next read:
// that read asks for no more, the ones after it for the whole block again,
// the lines stay the same, and whether the source gave all it was asked for
// is known.
TEST(WholeLineReader, ALimitedReadMovesWhereTheBlocksEnd) {
  class Asked : public ByteSource {
   public:
    Asked(const std::string& bytes, std::size_t chunk) : bytes_(bytes, chunk) {}
    ssize_t read_bytes(void* buffer, std::size_t size) override {
      // Entry i of asked and of given belong to the same read, so comparing their last entries
      // tells whether the latest read came up short.
      asked.push_back(size);
      const ssize_t n = bytes_.read_bytes(buffer, size);
      given.push_back(static_cast<std::size_t>(n));
      return n;
    }
    std::vector<std::size_t> asked;
    std::vector<std::size_t> given;

   private:
    ChunkedBytes bytes_;
  };
  std::string bytes;
  // The longest line is 69 characters and CR LF, 71 bytes. That is below the smallest limit of
  // 100, so reading one line never takes two limited blocks.
  for (std::size_t i = 0; bytes.size() < 20000; ++i) bytes += std::string(i % 70, 'x') + (i % 2 ? "\r\n" : "\n");
  const Reading expected = read_all<4096>(bytes, 1 << 20);
  for (const std::size_t chunk : {std::size_t{1} << 20, std::size_t{1000}}) {
    Asked source(bytes, chunk);
    auto block = std::make_unique<OwnedBlockInput<4096>>();
    WholeLineReader reader(*block);
    reader.attach(&source);
    std::vector<std::string> lines;
    std::vector<std::size_t> limits;
    std::string_view line;
    while (reader.read(line) == WholeLineReader::Result::Line) {
      lines.emplace_back(line);
      // There is one limit for each read seen so far, so a longer asked means that this line
      // brought in a new block.
      if (source.asked.size() > limits.size()) {
        // A block was just read: the next read is limited to a size of its own.
        EXPECT_EQ(block->last_read_whole(), source.given.back() == source.asked.back());
        // The product is reduced first: 100, 137, 174 and so on, never above 3099 and thus below
        // the block size. In chunks of 1000, limits up to 1000 can be met in full and larger ones
        // come up short.
        limits.push_back(100 + 37 * limits.size() % 3000);
        block->limit_next_read(limits.back());
      }
    }
    EXPECT_EQ(lines, expected.lines) << "reads of " << chunk;
    // Starts at 1 because read 0 came before any limit was set; read i must ask for the limit set
    // after read i - 1.
    for (std::size_t i = 1; i < source.asked.size(); ++i)
      EXPECT_EQ(source.asked[i], limits[i - 1]) << "read " << i << ", reads of " << chunk;
  }
}

}  // namespace
}  // namespace unitsplit
