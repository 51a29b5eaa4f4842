// The scanner over the sample sources of tests/fixtures/modern: which lines
// each unit file would hold. The sources compile, so the tables can be
// checked against what the compiler makes of them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "analysis/source_form.h"
#include "testing/modern_units.h"

namespace unitsplit {
namespace {

using Units = std::vector<std::string>;

#ifdef MODERN_FIXTURE_DIR

std::vector<std::string> read_lines(const std::string& name) {
  std::ifstream in(std::string(MODERN_FIXTURE_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

struct Fixture {
  std::string name;
  Units units;
};

const std::string kName31 = "A_NAME_OF_THIRTY_ONE_CHARACTERS";
const std::string kName63 = "A_VERY_LONG_MODULE_NAME_THAT_USES_ALL_SIXTY_THREE_CHARACTERS_OK";

TEST(ModernFixtures, UnitsOfEachSampleSource) {
  const Fixture fixtures[] = {
      {"shapes.f90", {"SHAPES 1-67", "DRAW 68-81", "EXTERNAL_LOG 82-86"}},
      {"submodules.f90", {"GEOMETRY 1-14", "IMPL 15-29", "COUNTERS 30-38", "IMPL 39-46"}},
      {"prefixes.f90",
       {"KINDS 1-5", "FACTORIAL 6-14", "HALF 15-19", "SQ 20-24", "SHOW 25-29", "BIG 30-34", "DIST 35-41", "TAG 42-46",
        "UPPER 47-51", "DP_ONE 52-55", "ZROOT 56-60", "IS_ODD 61-66", "C_HELLO 67-70"}},
      {"ends.f90",
       {"ONE 1-3", "TWO 4-6", "THREE 7-9", "FOUR 10-27", "FIVE 28-31", "SIX 32-34", "SEVEN 35-37", "BLOCKDAT 38-42",
        "NINE 43-47", "TEN 48-50"}},
      {"strings.f90", {"SPEAK 1-12", "SPLIT_STMTS 13-14", "CONTINUED_HEADER 15-22"}},
      // The scanner ends SIZED at its END; a run gives it the line after.
      {"CPP.F90", {"CONFIG 1-9", "SIZED 10-21"}},
      {"jf_tests.F90", {"JF_TEST_1_MOD 1-16", "JF_TEST_1 17-26", "JF_TEST_2_MOD 27-40", "JF_TEST_2 41-50"}},
      {"long_names.f90", {kName63 + " 1-9", kName31 + "_X 10-14", "F_" + std::string(61, 'Z') + " 15-18"}},
      {"long_lines.f90", {"WIDE 1-7", "AFTER_WIDE 8-10"}},
      {"traverse.f", {"TRAVERSE 1-17", "ADJUST 18-28", "GRID 29-40", "BLOCKDAT 41-45", "DPOW 46-51"}},
      {"LEGACY.FOR", {"SOLVE 1-8", "INTERPOLATE 9-13", "COUNTER 14-17"}},
      // Form feeds are blanks.
      {"pages.f90", {"PAGES 1-10", "REPORT 11-16", "PAGED 17-20"}},
      {"pages.f", {"FIRST 1-6", "SECOND 7-11", "PAGED 12-18"}},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(split_units(read_lines(f.name), form_for_name(f.name)), f.units);
  }
}

#else

TEST(ModernFixtures, UnitsOfEachSampleSource) { GTEST_SKIP() << "the build passes no MODERN_FIXTURE_DIR"; }

#endif

}  // namespace
}  // namespace unitsplit
