// The bulk copy of a unit's lines against the reader's own records, through
// each form of the vector pass this CPU runs.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "records/file_system.h"
#include "records/line_scan.h"
#include "records/output_file.h"
#include "records/record_reader.h"
#include "testing/temp_directory.h"

namespace unitsplit {
namespace {

struct Scan {
  const char* name;
  LineScan scan;
};

// The forms this CPU runs; the bytewise one always.
std::vector<Scan> scans() {
  std::vector<Scan> result{{"bytewise", scan_bytewise}};
  if (LineScan s = sse2_scan()) result.push_back({"sse2", s});
  if (LineScan s = avx2_scan()) result.push_back({"avx2", s});
  return result;
}

// Bytes that the pass looks for, often, among others.
std::string random_bytes(std::mt19937& random, std::size_t size) {
  constexpr std::string_view kBytes = "\n\r \tAE\x1a";
  std::string bytes(size, ' ');
  for (char& c : bytes) c = random() % 2 ? kBytes[random() % kBytes.size()] : static_cast<char>(random());
  return bytes;
}

TEST(LineScan, EveryFormGivesTheMasksOfTheBytewiseOne) {
  std::mt19937 random(11);
  const std::string bytes = random_bytes(random, 64 * 1024 + 64);
  for (const Scan& scan : scans()) {
    for (std::size_t offset : {0, 1, 31, 33}) {  // unaligned starts too
      constexpr std::size_t kChunks = 1024;
      std::vector<LineMasks> expected(kChunks), got(kChunks);
      scan_bytewise(bytes.data() + offset, kChunks, expected.data());
      scan.scan(bytes.data() + offset, kChunks, got.data());
      for (std::size_t c = 0; c < kChunks; ++c) {
        ASSERT_EQ(got[c].lf, expected[c].lf) << scan.name << " chunk " << c;
        ASSERT_EQ(got[c].cr, expected[c].cr) << scan.name << " chunk " << c;
      }
    }
  }
}

// Hands out the bytes in reads of random sizes, so that lines cross blocks.
class PieceInput : public ByteSource {
 public:
  PieceInput(const std::string& bytes, unsigned seed) : bytes_(bytes), random_(seed) {}
  ssize_t read_bytes(void* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, bytes_.size() - pos_, std::size_t{1} + random_() % 3000});
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return static_cast<ssize_t>(n);
  }

 private:
  const std::string& bytes_;
  std::mt19937 random_;
  std::size_t pos_ = 0;
};

// Lines of the kinds a source holds and of the kinds the copy must leave to
// the reader: CR LF and LF ends, trailing blanks, blank lines, stray CRs,
// text past column 128, and lines the stop test takes.
std::string random_source(std::mt19937& random, int lines) {
  std::string source;
  for (int i = 0; i < lines; ++i) {
    std::string text(random() % 8 == 0 ? random() % 200 : random() % 90, 'X');
    for (char& c : text) c = "ABC  E\t"[random() % 7];
    if (random() % 4 == 0) text.append(random() % 12, ' ');
    if (random() % 50 == 0) text.insert(random() % (text.size() + 1), 1, '\r');
    if (random() % 20 == 0) text = "STOP";
    source += text;
    source += random() % 3 == 0 ? "\n" : "\r\n";
  }
  return source + "TAIL WITHOUT LINE END  ";
}

// Every record as the splitter writes a unit line: its text without
// trailing blanks, and CR LF.
void write_record(OutputFile& out, std::string_view text) { out.write_line(text.substr(0, trimmed_length(text))); }

std::string copy_through(const std::string& source, unsigned seed, LineScan scan, bool bulk) {
  TempDirectory directory;
  RealFileSystem fs(directory.fd());
  OutputFile out;
  out.attach(&fs, fs.open("UNIT.FOR", O_WRONLY | O_CREAT | O_EXCL, 0644), FileName("UNIT.FOR"), false);
  PieceInput input(source, seed);
  BlockRecordReader<4096> reader(kSourceRules);
  reader.attach(&input);
  auto stop = [](std::string_view text) { return text == "STOP"; };
  for (;;) {
    if (bulk) reader.copy_records(out, stop, scan);
    RecordInPlace record;
    if (reader.read_in_place(record)) {
      write_record(out, record.text);
      continue;
    }
    char field[128];
    if (reader.read(field, sizeof field) != ReadResult::Line) break;
    write_record(out, std::string_view(field, sizeof field));
  }
  out.flush();
  fs.close(out.detach());
  return directory.read_file("UNIT.FOR");
}

TEST(LineCopy, EveryFormWritesWhatTheReaderReadsLineByLine) {
  std::mt19937 random(5);
  for (unsigned seed = 0; seed < 6; ++seed) {
    const std::string source = random_source(random, 20000);
    const std::string expected = copy_through(source, seed, scan_bytewise, false);
    for (const Scan& scan : scans()) {
      EXPECT_EQ(copy_through(source, seed, scan.scan, true), expected) << scan.name << " seed " << seed;
    }
  }
}

}  // namespace
}  // namespace unitsplit
