#include "records/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "testing/temp_directory.h"
#include "testing/test_file_system.h"

namespace unitsplit {
namespace {

// Every write's size, in order.
class WriteSizes final : public TestFileSystem {
 public:
  using TestFileSystem::TestFileSystem;
  ssize_t write(int fd, const void* buffer, std::size_t size) override {
    sizes.push_back(size);
    return TestFileSystem::write(fd, buffer, size);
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

}  // namespace
}  // namespace unitsplit
