/*
 * Checks the file names built from unit names at their edges: empty and full-length names, the
 * first and last numbers, and tabs in a name.
 */
#include "output/unit_file_name.h"

#include <gtest/gtest.h>

namespace unitsplit {
namespace {

TEST(UnitFileName, NameExtensionAndNumbers) {
  struct Case {
    const char* unit;
    int number;
    // The whole field of 12 characters, with the blanks after a short name.
    const char* file;
  } cases[] = {
      {"SOLVE", 0, "SOLVE.FOR   "}, {"SOLVE", 1, "SOLVE.001   "}, {"SOLVE", 7, "SOLVE.007   "},
      {"SOLVE", 10, "SOLVE.010   "}, {"SOLVE", 999, "SOLVE.999   "}, {"ABCDEFGH", 0, "ABCDEFGH.FOR"},
      {"ABCDEFGH", 1, "ABCDEFGH.001"}, {"", 0, ".FOR        "},       {"", 2, ".002        "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view(unit_file_name(make_field<kUnitNameWidth>(c.unit), c.number)), c.file) << c.unit << c.number;
  }
}

TEST(UnitFileName, ObjectNamesNeverCarryANumber) {
  EXPECT_EQ(view(object_file_name(make_field<kUnitNameWidth>("SUB1"))), "SUB1.OBJ    ");
  EXPECT_EQ(view(object_file_name(make_field<kUnitNameWidth>("ABCDEFGH"))), "ABCDEFGH.OBJ");
  // With an empty name the dot comes first and the extension follows it directly.
  EXPECT_EQ(view(object_file_name(make_field<kUnitNameWidth>(""))), ".OBJ        ");
}

// The names are blank-filled to the field's width, so these counts also show that the filling is
// left out.
TEST(UnitFileName, NameLengthCountsUpToTheLastNonBlank) {
  EXPECT_EQ(name_length(make_field<kUnitNameWidth>("")), 0u);
  EXPECT_EQ(name_length(make_field<kUnitNameWidth>("F")), 1u);
  EXPECT_EQ(name_length(make_field<kUnitNameWidth>("A\tB\t")), 4u);  // only blanks end a name
  EXPECT_EQ(name_length(make_field<kUnitNameWidth>("ABCDEFGH")), 8u);
}

}  // namespace
}  // namespace unitsplit
