/*
 * Checks which preprocessor lines after a unit's end are given to that unit, and how a conditional
 * around several units is reported. The first two tests run whole sources through joined_lines,
 * which feeds the modern rules one line at a time and gathers the joining lines and the wrapping
 * totals. The last drives ConditionalNesting directly, with unit_ended called between the opening
 * lines and the closing ones.
 */
#include "analysis/conditional_nesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/modern_rules.h"

namespace unitsplit {
namespace {

struct Joined {
  std::vector<int> lines;  // the lines, from 1, that join the unit ended before them
  std::int64_t wrapping_count = 0;
  std::int64_t first_wrapping_line = 0;
};

// The source through the modern rules in free form, as a run takes it.
Joined joined_lines(const std::vector<std::string>& source) {
  ModernRules rules(SourceForm::Free);
  Joined joined;
  int number = 0;
  for (const std::string& line : source) {
    ++number;
    if (rules.take_line(line + "\n").joins_ended_unit) joined.lines.push_back(number);
  }
  joined.wrapping_count = rules.conditionals().wrapping_count();
  joined.first_wrapping_line = rules.conditionals().first_wrapping_line();
  return joined;
}

TEST(ConditionalNesting, TheEndOfAConditionalAUnitIsInsideJoinsIt) {
  struct Case {
    const char* what;
    std::vector<std::string> source;
    std::vector<int> joined;
  } cases[] = {
      {"a program in #ifndef after a module",
       {"module m", "end module m", "#ifndef TESTS", "program p", "end program p", "! its end:", "", "#endif",
        "module n", "end module n"},
       {8}},
      {"#else and #elif continue it, #  endif with blanks closes it",
       {"#if A", "subroutine s", "end subroutine s", "#elif B", "#else", "# endif", "subroutine t", "end"},
       {4, 5, 6}},
      {"two around it close; one opened after the end is the next unit's",
       {"#ifdef A", "#ifdef B", "subroutine s", "end", "#endif", "#ifdef C", "#endif", "#endif", "#ifdef D",
        "subroutine t", "end", "#endif"},
       {5, 8, 12}},
      {"one that is closed inside the unit is not followed out of it",
       {"subroutine s", "#ifdef A", "call a", "#endif", "end", "#endif", "subroutine t", "end"},
       {}},
      {"lines before the first unit join nothing", {"#endif", "#ifdef A", "#else", "subroutine s", "end"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(joined_lines(c.source).lines, c.joined);
  }
}

TEST(ConditionalNesting, AConditionalAroundUnitsIsTold) {
  const Joined one = joined_lines({"module m", "end module m", "#ifdef EXTRA", "subroutine a", "end subroutine a",
                                   "subroutine b", "end subroutine b", "subroutine c", "end", "#endif"});
  EXPECT_EQ(one.lines, std::vector<int>{10});
  EXPECT_EQ(one.wrapping_count, 1);
  EXPECT_EQ(one.first_wrapping_line, 3);
  // #ifdef X ... #else ... #endif, a unit in each branch: the #ifdef wraps both.
  const Joined branches = joined_lines({"#ifdef X", "subroutine a", "end", "#else", "subroutine a", "end", "#endif",
                                        "#if Y", "module z", "end", "#endif"});
  EXPECT_EQ(branches.lines, (std::vector<int>{4, 7, 11}));
  EXPECT_EQ(branches.wrapping_count, 1);
  EXPECT_EQ(branches.first_wrapping_line, 1);
  // With one unit in each conditional nothing wraps, and the first line stays 0.
  const Joined none = joined_lines({"#ifdef A", "module m", "end", "#endif", "#ifdef B", "module n", "end", "#endif"});
  EXPECT_EQ(none.wrapping_count, 0);
  EXPECT_EQ(none.first_wrapping_line, 0);
}

TEST(ConditionalNesting, DepthIsFollowedPastTheLinesItKeeps) {
  ConditionalNesting nesting;
  for (std::size_t i = 0; i < kConditionalLines + 10; ++i) nesting.take_line("#if DEEP");
  EXPECT_EQ(nesting.depth(), static_cast<int>(kConditionalLines) + 10);
  // From here the open levels surround an ended unit, so each #endif joins it, also for the ten
  // levels beyond kConditionalLines.
  nesting.unit_ended();
  for (std::size_t i = 0; i < kConditionalLines + 10; ++i) EXPECT_TRUE(nesting.take_line("#endif"));
  EXPECT_EQ(nesting.depth(), 0);
  // At depth 0 an #endif has nothing to close and joins nothing.
  EXPECT_FALSE(nesting.take_line("#endif"));
  EXPECT_FALSE(nesting.take_line("#define X"));
}

}  // namespace
}  // namespace unitsplit
