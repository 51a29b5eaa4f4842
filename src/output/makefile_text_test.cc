#include "output/makefile_text.h"

#include <gtest/gtest.h>

#include <string>

namespace unitsplit {
namespace {

// The names a hint shows: all of them while they fit, then "..." once, and
// the count of all.
TEST(NameList, NamesWhileTheyFitThenDots) {
  NameList few;
  for (const char* name : {"PYPLOT_MODULE", "TESTDRIVE"}) few.add(name);
  EXPECT_EQ(few.view(), "PYPLOT_MODULE, TESTDRIVE");
  EXPECT_EQ(few.count, 2);

  NameList many;
  const std::string name(50, 'M');
  for (int i = 0; i < 100; ++i) many.add(name);
  EXPECT_EQ(many.count, 100);
  EXPECT_LE(many.view().size(), many.chars.size());
  EXPECT_TRUE(many.view().ends_with(name + ", ...")) << many.view();

  NameList one_too_long;
  one_too_long.add(std::string(2000, 'X'));
  EXPECT_EQ(one_too_long.view(), "...");
}

}  // namespace
}  // namespace unitsplit
