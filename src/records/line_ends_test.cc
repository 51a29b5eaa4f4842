#include "records/line_ends.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace unitsplit {
namespace {

// Chunks of LF, CR, their neighbours and the same 128 above, and a chunk of
// each alone: the masks taken a word at a time are those of each byte.
TEST(LineEnds, TheMasksAreThoseOfEachByte) {
  constexpr std::string_view kBytes = "\n\r \tA\x8d\x8a\x0b\x0c\x09\x0e\xff";
  std::mt19937 random(3);
  std::vector<std::string> chunks;
  for (const char c : kBytes) chunks.emplace_back(kChunkSize, c);
  for (int i = 0; i < 2000; ++i) {
    std::string chunk(kChunkSize, ' ');
    for (char& c : chunk) c = kBytes[random() % kBytes.size()];
    chunks.push_back(chunk);
  }
  for (const std::string& chunk : chunks) {
    ChunkMasks want{0, 0};
    for (std::size_t i = 0; i < kChunkSize; ++i) {
      want.lf |= std::uint64_t{chunk[i] == '\n'} << i;
      want.cr |= std::uint64_t{chunk[i] == '\r'} << i;
    }
    const ChunkMasks got = line_end_masks(chunk.data());
    ASSERT_EQ(got.lf, want.lf);
    ASSERT_EQ(got.cr, want.cr);
  }
}

TEST(LineEnds, TellsWhichLinesHoldAStrayCr) {
  // The lines end at every place of a chunk and across chunks; a CR right
  // before an LF in the next chunk is no stray one.
  std::string bytes = std::string(63, 'A') + "\r\nB\rC\n" + std::string(100, 'D') + "\r\r\n\n" + "E\r";
  LineEnds ends;
  ends.start(bytes.data(), bytes.data() + bytes.size());
  struct End {
    std::size_t at;
    bool stray;
  } expected[] = {{64, false}, {68, true}, {171, true}, {172, false}};
  for (const End& e : expected) {
    bool stray = false;
    const char* lf = ends.next(stray);
    ASSERT_NE(lf, nullptr);
    EXPECT_EQ(static_cast<std::size_t>(lf - bytes.data()), e.at);
    EXPECT_EQ(stray, e.stray) << "line ending at " << e.at;
  }
  bool stray = false;
  EXPECT_EQ(ends.next(stray), nullptr);  // "E\r" has no LF
}

}  // namespace
}  // namespace unitsplit
