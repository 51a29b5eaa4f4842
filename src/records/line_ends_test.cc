#include "records/line_ends.h"

#include <gtest/gtest.h>

#include <string>

namespace unitsplit {
namespace {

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
