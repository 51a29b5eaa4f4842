#include "records/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "records/failure.h"
#include "testing/temp_directory.h"
#include "testing/test_file_system.h"

namespace unitsplit {
namespace {

// Every write's size, in order, two pieces written together as one.
class WriteSizes final : public TestFileSystem {
 public:
  using TestFileSystem::TestFileSystem;
  ssize_t write(int fd, const void* buffer, std::size_t size) override {
    sizes.push_back(size);
    return TestFileSystem::write(fd, buffer, size);
  }
  ssize_t write_two(int fd, std::string_view first, std::string_view second) override {
    sizes.push_back(first.size() + second.size());
    return real().write_two(fd, first, second);
  }
  std::vector<std::size_t> sizes;
};

// Spans of every size, some below kSpanPiece and most above, between lines
// written as they come, into buffers of the unit files' size and of the
// default one: the file holds every byte in order, and every write but the
// last ends at a multiple of kSpanPiece, where the system keeps the file in
// large pieces of memory.
TEST(OutputFile, SpansAreWrittenInPiecesThatEndAtMultiplesOfTheirSize) {
  std::mt19937 random(3);
  for (int round = 0; round < 20; ++round) {
    TempDirectory directory;
    WriteSizes fs(directory.fd());
    OwnedOutputFile<256 * 1024> big;
    OwnedOutputFile<> small;
    OutputFile& out = round % 2 ? static_cast<OutputFile&>(big) : small;
    out.attach(&fs, fs.open("UNIT.FOR", O_WRONLY | O_CREAT | O_EXCL, 0644), FileName("UNIT.FOR"), false);
    std::string expected;
    std::string bytes(300 * 1024, ' ');
    for (char& c : bytes) c = static_cast<char>('A' + random() % 26);
    for (int piece = 0; piece < 40; ++piece) {
      const std::size_t size = random() % 3 == 0 ? random() % 200 : random() % bytes.size();
      const std::string_view span(bytes.data() + random() % (bytes.size() - size + 1), size);
      if (random() % 2)
        out.write_span(span);
      else
        out.write_bytes(span);
      expected += span;
    }
    out.flush();
    fs.close(out.detach());
    EXPECT_EQ(directory.read_file("UNIT.FOR"), expected) << "round " << round;
    std::size_t offset = 0;
    for (std::size_t i = 0; i + 1 < fs.sizes.size(); ++i) {
      offset += fs.sizes[i];
      EXPECT_EQ(offset % OutputFile::kSpanPiece, 0U) << "round " << round << ", write " << i;
    }
  }
}

// A span that reaches a multiple of the buffer's size with a little after
// it goes to the file with what the buffer holds in one write of whole
// buffers; the little after it waits in the buffer.
TEST(OutputFile, ASpanThatReachesAWholeBufferIsWrittenWithTheBufferAtOnce) {
  constexpr std::size_t kSize = 256 * 1024;
  TempDirectory directory;
  WriteSizes fs(directory.fd());
  OwnedOutputFile<kSize> out;
  out.attach(&fs, fs.open("UNIT.FOR", O_WRONLY | O_CREAT | O_EXCL, 0644), FileName("UNIT.FOR"), false);
  const std::string line(100, 'L');
  const std::string span(2 * kSize - line.size() + 50, 'S');
  out.write_bytes(line);
  out.write_span(span);
  EXPECT_EQ(fs.sizes, std::vector<std::size_t>{2 * kSize});
  EXPECT_EQ(out.position(), line.size() + span.size());
  out.flush();
  fs.close(out.detach());
  EXPECT_EQ(directory.read_file("UNIT.FOR"), line + span);
  EXPECT_EQ(fs.sizes, (std::vector<std::size_t>{2 * kSize, 50}));
}

// The test file system's two writes fail as a write does.
TEST(OutputFile, AFailingWriteOfTwoPiecesEndsTheRun) {
  TempDirectory directory;
  TestFileSystem fs(directory.fd());
  OwnedOutputFile<256 * 1024> out;
  out.attach(&fs, fs.open("UNIT.FOR", O_WRONLY | O_CREAT | O_EXCL, 0644), FileName("UNIT.FOR"), false);
  fs.limit_space("UNIT.FOR", 1000);
  out.write_bytes(std::string(100, 'L'));
  EXPECT_THROW(out.write_span(std::string(256 * 1024, 'S')), IoFailure);
  EXPECT_TRUE(out.failed());
  fs.close(out.detach());
}

}  // namespace
}  // namespace unitsplit
