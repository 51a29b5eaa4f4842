#include "output/include_paths.h"

#include <gtest/gtest.h>

namespace unitsplit {
namespace {

// The source's directory as a compile in the output directory reaches it.
TEST(IncludePaths, TheSourcesDirectoryFromTheOutputDirectory) {
  struct Case {
    const char* from;  // the output directory
    const char* to;    // the source's directory
    const char* path;
  } cases[] = {
      {"", "", ""},
      {"", "src", "src"},
      {"out", "", ".."},
      {"out", "src", "../src"},
      {"./out/", "src/", "../src"},
      {"build/units", "src/lib", "../../src/lib"},
      {"src/units", "src", ".."},
      {"src", "src", ""},
      {"out", "../src", "../../src"},
      {"", "../src", "../src"},
      {"/abs/out", "/abs/src", "../src"},
      {"/abs/out", "/other", "../../other"},
      // Relative and absolute meet through the working directory.
      {"/work/out", "src", "../src"},
      {"out", "/work/src", "../src"},
      {"../out", "src", "../work/src"},
      {"/elsewhere", "src", "../work/src"},
      {"a/../../b/..", "src", "work/src"},  // the root
      {"/..", "/src", "src"},
  };
  for (const Case& c : cases) EXPECT_EQ(directory_from(c.from, c.to, "/work"), c.path) << c.from << " -> " << c.to;
}

}  // namespace
}  // namespace unitsplit
