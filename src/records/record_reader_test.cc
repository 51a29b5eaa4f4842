#include "records/record_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "records/field.h"

namespace unitsplit {
namespace {

using namespace std::string_literals;

// Hands out a fixed byte string a few bytes a read, as a pipe may.
class ChunkedInput : public ByteSource {
 public:
  ChunkedInput(std::string bytes, std::size_t chunk) : bytes_(std::move(bytes)), chunk_(chunk) {}

  ssize_t read_bytes(void* buffer, std::size_t size) override {
    std::size_t n = std::min({size, chunk_, bytes_.size() - pos_});
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    ++reads;
    return static_cast<ssize_t>(n);
  }
  int reads = 0;

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t pos_ = 0;
};

// The trimmed texts of every record, read into fields of `width`.
std::vector<std::string> records(const std::string& bytes, std::size_t chunk, std::size_t width = 8,
                                 ReaderRules rules = kSourceRules) {
  ChunkedInput input(bytes, chunk);
  BlockRecordReader<16> reader(rules);
  reader.attach(&input);
  std::vector<std::string> result;
  std::string field(width, '#');
  while (reader.read(field.data(), width) == ReadResult::Line) {
    result.push_back(field.substr(0, field.find_last_not_of(' ') + 1));
  }
  return result;
}

struct Case {
  const char* what;
  std::string bytes;
  std::vector<std::string> expected;
};

TEST(RecordReader, ReadingRule) {
  const Case cases[] = {
      {"LF, CR LF and no line end are alike", "AB\nCD\r\nEF", {"AB", "CD", "EF"}},
      {"an empty line is a blank field", "\n\nX\n", {"", "", "X"}},
      {"text after a CR is dropped", "AB\rCD\nEF\n", {"AB", "EF"}},
      {"a long line is cut to the width", "0123456789AB\nX\n", {"01234567", "X"}},
      {"TAB, NUL and high bytes are text", "\tA\0\xff\n"s, {"\tA\0\xff"s}},
      {"an empty file has no record", "", {}},
      {"a Ctrl-Z after the last line end is no text", "A\n\x1a", {"A"}},
      {"padding of Ctrl-Z and NUL at the end is no text", "A\n\x1a\0\x1a\0"s, {"A"}},
      {"padding ends a last line without line end", "AB\x1a\x1a", {"AB"}},
      {"a file of padding only is empty", "\x1a\0\x1a"s, {}},
      {"Ctrl-Z followed by text is text",
       "A\x1a"
       "B\n",
       {"A\x1a"
        "B"}},
      {"padding before a line end is text", "A\x1a\n", {"A\x1a"}},
      {"padding in a record of its own before text", "\x1a\nB", {"\x1a", "B"}},
      {"padding after a CR ends nothing early", "AB\r\x1a", {"AB"}},
      {"a padded last record beyond the width", "0123456789\x1a\x1a", {"01234567"}},
  };
  // Every chunk size moves the block and read boundaries across the cases.
  for (std::size_t chunk = 1; chunk <= 17; ++chunk) {
    for (const Case& c : cases) {
      EXPECT_EQ(records(c.bytes, chunk), c.expected) << c.what << ", chunks of " << chunk;
    }
  }
}

// Which records lost text to a field of 8: past the width, or after a CR
// that does not end the record.
std::vector<bool> lost(const std::string& bytes, std::size_t chunk) {
  ChunkedInput input(bytes, chunk);
  BlockRecordReader<16> reader(kSourceRules);
  reader.attach(&input);
  std::vector<bool> result;
  std::string field(8, ' ');
  while (reader.read(field.data(), 8) == ReadResult::Line) result.push_back(reader.lost_text());
  return result;
}

TEST(RecordReader, TellsWhichRecordsLostText) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<bool> expected;
  } cases[] = {
      {"short records lose nothing", "AB\nCD\r\n\nEF", {false, false, false, false}},
      {"a full field and a CR LF", "01234567\r\n01234567", {false, false}},
      {"one byte past the width", "012345678\n0123456789\r\nX", {true, true, false}},
      {"CRs before the line end drop nothing", "AB\r\r\r\nC\r", {false, false}},
      {"text after a CR", "AB\rC\nD\r\rE\n", {true, true}},
      {"CR-only line ends make one record", "A\rB\rC\r", {true}},
      {"a CR past the width", "0123456789\rX\n", {true}},
  };
  for (std::size_t chunk = 1; chunk <= 17; ++chunk) {
    for (const auto& c : cases) EXPECT_EQ(lost(c.bytes, chunk), c.expected) << c.what << ", chunks of " << chunk;
  }
}

// A run of padding longer than any field is kept only as far as a field
// reaches; the rest is text lost all the same.
TEST(RecordReader, APaddingRunPastTheWidestFieldLosesText) {
  for (std::size_t chunk : {1U, 5U, 16U}) {
    // 128 bytes of padding fill the field exactly; one more is lost.
    ChunkedInput input(std::string(128, '\0') + "\n" + std::string(129, '\0') + "\nX", chunk);
    BlockRecordReader<16> reader(kSourceRules);
    reader.attach(&input);
    std::string field(128, ' ');
    for (bool lost : {false, true, false}) {
      ASSERT_EQ(reader.read(field.data(), 128), ReadResult::Line);
      EXPECT_EQ(reader.lost_text(), lost) << chunk;
    }
  }
}

TEST(RecordReader, LongRunsOfPaddingBetweenTextAndEnd) {
  std::string run(1000, '\0');
  EXPECT_EQ(records("AB" + run + "C\nD\n", 7), (std::vector<std::string>{"AB" + std::string(6, '\0'), "D"}));
  EXPECT_EQ(records("AB" + run, 7), (std::vector<std::string>{"AB"}));
  EXPECT_EQ(records("AB\n" + run, 7), (std::vector<std::string>{"AB"}));
}

TEST(RecordReader, PaddingIsTextWhenNotAskedToDrop) {
  EXPECT_EQ(records("A\n\x1a", 3, 8, kConsoleRules), (std::vector<std::string>{"A", "\x1a"}));
}

TEST(RecordReader, EndOfInputLeavesTheFieldAsItWas) {
  ChunkedInput input("X\n\x1a", 64);
  BlockRecordReader<64> reader(kSourceRules);
  reader.attach(&input);
  std::string field(4, '#');
  ASSERT_EQ(reader.read(field.data(), 4), ReadResult::Line);
  EXPECT_EQ(field, "X   ");
  field = "keep";
  EXPECT_EQ(reader.read(field.data(), 4), ReadResult::EndOfInput);
  EXPECT_EQ(field, "keep");
  EXPECT_EQ(reader.read(field.data(), 4), ReadResult::EndOfInput);
  EXPECT_EQ(field, "keep");
}

TEST(RecordReader, ReadsInBlocksNotLines) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += "      X = 1\n";
  ChunkedInput input(bytes, 1 << 20);
  BlockRecordReader<64 * 1024> reader(kSourceRules);
  reader.attach(&input);
  std::string field(128, ' ');
  int lines = 0;
  while (reader.read(field.data(), field.size()) == ReadResult::Line) ++lines;
  EXPECT_EQ(lines, 1000);
  EXPECT_EQ(input.reads, 2);  // one block of all the data, then the end
}

TEST(RecordReader, LastTextByteSeesPastTheWidth) {
  ChunkedInput input("ABCDEFGHIJ\x1a\r\nAB\n\n", 5);
  BlockRecordReader<16> reader(kConsoleRules);
  reader.attach(&input);
  std::string field(4, ' ');
  ASSERT_EQ(reader.read(field.data(), 4), ReadResult::Line);
  EXPECT_EQ(reader.last_text_byte(), 26);
  ASSERT_EQ(reader.read(field.data(), 4), ReadResult::Line);
  EXPECT_EQ(reader.last_text_byte(), 'B');
  ASSERT_EQ(reader.read(field.data(), 4), ReadResult::Line);
  EXPECT_EQ(reader.last_text_byte(), -1);
}

class FailingInput : public ChunkedInput {
 public:
  FailingInput() : ChunkedInput("AB\nC", 3) {}
  ssize_t read_bytes(void* buffer, std::size_t size) override {
    if (reads == 1) return -EIO;
    return ChunkedInput::read_bytes(buffer, size);
  }
};

TEST(RecordReader, AReadFailureIsReportedWithItsError) {
  FailingInput input;
  BlockRecordReader<16> reader(kSourceRules);
  reader.attach(&input);
  std::string field(4, ' ');
  ASSERT_EQ(reader.read(field.data(), 4), ReadResult::Line);
  EXPECT_EQ(reader.read(field.data(), 4), ReadResult::Failure);
  EXPECT_EQ(reader.error(), EIO);
}

// Random records of what the reading rule cares about: lengths from 0 to
// 200, CRs inside and at the end, TABs, blanks, padding bytes inside a line
// and at the very end, a last line with or without its LF.
std::string random_records(std::mt19937& random) {
  constexpr std::string_view kBytes = "      AEND\t\r\x1a";
  std::string bytes;
  const int lines = static_cast<int>(random() % 60);
  for (int i = 0; i < lines; ++i) {
    std::string line(random() % 201, ' ');
    for (char& c : line) c = random() % 4 ? kBytes[random() % 7] : kBytes[random() % kBytes.size()];
    if (random() % 3 == 0) line += '\r';
    bytes += line;
    if (i + 1 < lines || random() % 2) bytes += '\n';
  }
  if (random() % 4 == 0) bytes.append(random() % 300, random() % 2 ? '\x1a' : '\0');
  return bytes;
}

// One record as read() leaves it in a field of 128, with whether it lost text.
struct Record {
  std::string field;
  bool lost;
  bool operator==(const Record&) const = default;
};

void PrintTo(const Record& r, std::ostream* out) { *out << (r.lost ? "lost " : "") << '"' << r.field << '"'; }

// Every record of the bytes, read in place wherever the reader can and by
// read() where it cannot; now and then by read() where it could, as the
// split does when a unit ends.
template <std::size_t BlockSize>
std::vector<Record> read_mixed(const std::string& bytes, std::size_t chunk, std::mt19937& random, bool in_place) {
  ChunkedInput input(bytes, chunk);
  BlockRecordReader<BlockSize> reader(kSourceRules);
  reader.attach(&input);
  std::vector<Record> result;
  std::string field(kSourceLineWidth, '#');
  for (;;) {
    RecordInPlace record;
    if (in_place && random() % 8 != 0 && reader.read_in_place(record)) {
      EXPECT_EQ(record.bytes.data(), record.text.data());
      EXPECT_EQ(record.bytes.back(), '\n');
      std::string text(record.text);
      text.resize(kSourceLineWidth, ' ');
      result.push_back(Record{text, record.lost});
      EXPECT_EQ(reader.lost_text(), record.lost);
      continue;
    }
    if (reader.read(field.data(), field.size()) != ReadResult::Line) return result;
    result.push_back(Record{field, reader.lost_text()});
  }
}

template <std::size_t BlockSize>
void expect_in_place_as_read(std::mt19937& random, int sources) {
  for (int i = 0; i < sources; ++i) {
    const std::string bytes = random_records(random);
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{65}, BlockSize}) {
      const std::vector<Record> expected = read_mixed<BlockSize>(bytes, chunk, random, false);
      ASSERT_EQ(read_mixed<BlockSize>(bytes, chunk, random, true), expected)
          << "block " << BlockSize << ", chunks of " << chunk << ", source " << i;
    }
  }
}

TEST(RecordReader, RecordsInPlaceAreTheRecordsRead) {
  std::mt19937 random(11);
  expect_in_place_as_read<16>(random, 100);
  expect_in_place_as_read<63>(random, 100);
  expect_in_place_as_read<200>(random, 200);
  expect_in_place_as_read<4096>(random, 300);
}

TEST(RecordReader, ARecordInPlaceNeedsItsLineEndInTheBlock) {
  ChunkedInput input("AB\r\nCD", 64);
  BlockRecordReader<64> reader(kSourceRules);
  reader.attach(&input);
  RecordInPlace record;
  EXPECT_FALSE(reader.read_in_place(record));  // nothing read yet
  std::string field(4, ' ');
  ASSERT_EQ(reader.read(field.data(), 4), ReadResult::Line);
  EXPECT_FALSE(reader.read_in_place(record));  // CD has no LF
  ASSERT_EQ(reader.read(field.data(), 4), ReadResult::Line);
  EXPECT_EQ(field, "CD  ");
}

}  // namespace
}  // namespace unitsplit
