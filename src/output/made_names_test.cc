#include "output/made_names.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace unitsplit {
namespace {

// Short and long names, one unit or many, in any order: the record answers
// exactly as a plain map of every name would.
TEST(MadeNames, AnswersAsAMapOfEveryName) {
  const std::string names[] = {"A",
                               "SOLVE",
                               "ABCDEFGH",
                               "ABCDEFGHI",
                               "X$Y",
                               "\xC4QUAL",
                               "SOLVE_LINEAR_SYSTEM_BY_LU",
                               "ABCDEFG",
                               std::string(63, 'L'),
                               "LIN_ALG_2",
                               "AB"};
  MadeNames made;
  std::map<std::string, int> expected;
  unsigned seed = 7;
  for (int step = 0; step < 4000; ++step) {
    seed = seed * 1103515245u + 12345u;
    const std::string& name = names[(seed >> 16) % std::size(names)];
    // A name's next unit uses its first unused number or one above it (the
    // numbers between were taken by files that are not this run's).
    const int number = expected[name] + 1 + static_cast<int>((seed >> 8) % 3 == 0 ? (seed >> 4) % 3 : 0);
    if (number > 1000) continue;
    made.remember(name, number);
    expected[name] = number;
    for (const auto& [known, first] : expected) ASSERT_EQ(made.first_unused(known), first) << known;
  }
  EXPECT_EQ(made.first_unused("NEVER"), 0);
  EXPECT_EQ(made.first_unused("ABCDEFGHIJ"), 0);
  EXPECT_EQ(made.first_unused(""), 0);
  EXPECT_TRUE(made.may_replace("NEVER"));
}

// Full, it keeps every name it holds, and their numbers as they grow, but
// takes no new one: a name it does not hold may be this run's, and is never
// replaced.
TEST(MadeNames, FullItHoldsWhatItHasAndReplacesNothingElse) {
  MadeNames made;
  auto name_of = [](std::size_t i) { return (i % 2 == 0 ? "N" : "A_LONGER_NAME_") + std::to_string(i); };
  for (std::size_t i = 0; i < MadeNames::kMostNames; ++i) made.remember(name_of(i), 1);
  EXPECT_TRUE(made.may_replace("NEW"));
  made.remember("NEW", 1);
  EXPECT_EQ(made.first_unused("NEW"), 0);
  EXPECT_FALSE(made.may_replace("NEW"));
  for (std::size_t i = 0; i < MadeNames::kMostNames; i += 997) {
    EXPECT_EQ(made.first_unused(name_of(i)), 1) << name_of(i);
    EXPECT_TRUE(made.may_replace(name_of(i)));
    made.remember(name_of(i), 4);
    EXPECT_EQ(made.first_unused(name_of(i)), 4) << name_of(i);
  }
}

}  // namespace
}  // namespace unitsplit
