#include "vector/line_ends.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "testing/vector_forms.h"

namespace unitsplit {
namespace {

TEST(LineEnds, EveryFormGivesTheMasksOfThePlainOne) {
  constexpr std::string_view kBytes = "\n\r \tA\x8d\x8a";  // with bytes 128 above CR and LF
  std::mt19937 random(3);
  std::vector<std::string> chunks = {std::string(kChunkSize, '\n'), std::string(kChunkSize, '\r')};
  for (int i = 0; i < 2000; ++i) {
    std::string chunk(kChunkSize, ' ');
    for (char& c : chunk) c = kBytes[random() % kBytes.size()];
    chunks.push_back(chunk);
  }
  for_each_baseline_form([&]<class Form>(const char* name) {
    for (const std::string& chunk : chunks) {
      const ChunkMasks want = LineEndForm<PlainForm>::masks(chunk.data());
      const ChunkMasks got = LineEndForm<Form>::masks(chunk.data());
      ASSERT_EQ(got.lf, want.lf) << name;
      ASSERT_EQ(got.cr, want.cr) << name;
    }
  });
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
