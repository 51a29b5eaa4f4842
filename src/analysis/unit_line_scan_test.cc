#include "analysis/unit_line_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "vector/state_bytes.h"

namespace unitsplit {
namespace {

// Random bytes rich in LFs, CRs and the state bytes and their neighbours.
std::string random_bytes(std::mt19937& random, std::size_t size) {
  constexpr std::string_view kBytes = "\n\n\r !\"#$%&'();:<A a\t\x80\xff";
  std::string bytes(size, ' ');
  for (char& c : bytes) c = kBytes[random() % kBytes.size()];
  return bytes;
}

// The walk offers the lines in order, each with its LF, as far as the last
// whole chunk, says of each whether it may hold a state byte, and stops
// where it is told to.
TEST(UnitLineScan, TheWalkOffersEachLineWithItsStateBytes) {
  std::mt19937 random(8);
  for (int round = 0; round < 300; ++round) {
    std::string bytes = random_bytes(random, random() % 600);
    // Lines longer than a chunk or two, with a state byte now and then.
    if (round % 3 == 0) bytes.insert(random() % (bytes.size() + 1), std::string(random() % 200, 'x'));
    const std::size_t stop_after = random() % 40;
    std::vector<std::string> taken;
    std::vector<bool> flags;
    const char* const end = walk_unit_lines(bytes.data(), bytes.size(), [&](std::string_view line, bool may_hold) {
      if (taken.size() == stop_after) return false;
      taken.emplace_back(line);
      flags.push_back(may_hold);
      return true;
    });
    // The same by hand.
    const std::size_t scanned = bytes.size() / 64 * 64;
    std::size_t at = 0;
    std::size_t line = 0;
    for (; line < stop_after; ++line) {
      const std::size_t lf = bytes.find('\n', at);
      if (lf == std::string::npos || lf >= scanned) break;
      const std::string want = bytes.substr(at, lf + 1 - at);
      ASSERT_LT(line, taken.size()) << "round " << round;
      EXPECT_EQ(taken[line], want) << "round " << round << ", line " << line;
      bool any = false;
      for (const char c : want) any |= may_be_state_byte(c);
      EXPECT_EQ(flags[line], any) << "round " << round << ", line " << line;
      at = lf + 1;
    }
    EXPECT_EQ(taken.size(), line) << "round " << round;
    EXPECT_EQ(static_cast<std::size_t>(end - bytes.data()), at) << "round " << round;
  }
}

}  // namespace
}  // namespace unitsplit
