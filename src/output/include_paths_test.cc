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
      {"/home/ann/out", "src", "../src"},
      {"out", "/home/ann/src", "../src"},
      {"../out", "src", "../ann/src"},
      {"/elsewhere", "src", "../home/ann/src"},
      {"a/../../b/..", "src", "ann/src"},  // /home
      {"/..", "/src", "src"},
  };
  for (const Case& c : cases) EXPECT_EQ(directory_from(c.from, c.to, "/home/ann"), c.path) << c.from << " -> " << c.to;
}

}  // namespace
}  // namespace unitsplit
