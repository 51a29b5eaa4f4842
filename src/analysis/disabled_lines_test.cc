/*
 * Checks which lines DisabledLines leaves to be read as source, with directives themselves never
 * among them.
 */
#include "analysis/disabled_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace unitsplit {
namespace {

// The lines of `source` that are read as source, joined by "|".
std::string read_as_source(const std::vector<std::string>& source) {
  // One object takes the whole source in order, since its depth carries over between lines.
  DisabledLines d;
  std::string kept;
  for (const std::string& line : source)
    if (!d.skips(line)) kept += (kept.empty() ? "" : "|") + line;
  return kept;
}

TEST(DisabledLines, DirectivesAndIfZeroBlocksArePassedOver) {
  EXPECT_EQ(read_as_source({"#define N 3", "a", "#ifdef X", "b", "#else", "c", "#endif"}), "a|b|c");
  // The inner #endif only lowers the depth from 2 to 1, so the "end" after it is still skipped.
  EXPECT_EQ(read_as_source({"#if 0", "end", "#ifdef X", "end", "#endif", "end", "#endif", "a"}), "a");
  EXPECT_EQ(read_as_source({"# if 0 ", "x", "#else", "b", "#endif", "c"}), "b|c");
  EXPECT_EQ(read_as_source({"#if 0", "x", "#elif defined(Y)", "b", "#endif"}), "b");
  EXPECT_EQ(read_as_source({"#if 00", "b", "#endif", "#if 0x", "c", "#endif"}), "b|c");
  // Only column 1 holds a directive.
  EXPECT_EQ(read_as_source({" #if 0", "b"}), " #if 0|b");
}

}  // namespace
}  // namespace unitsplit
