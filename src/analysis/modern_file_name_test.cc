/*
 * Compares whole file names, extension included, for ordinary names, an empty one and ones at or
 * past the length limit, both for unit files and for object files.
 */
#include "analysis/modern_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace unitsplit {
namespace {

TEST(ModernFileName, NameNumberAndFormExtension) {
  struct Case {
    std::string_view name;
    int number;
    SourceForm form;
    std::string_view file;
  };
  const std::string name63(63, 'N');
  // The numbers 7, 10 and 999 put digits in different places, so lost zero padding or a swapped
  // place shows up; 0 must leave out the number and its dot.
  const Case cases[] = {
      {"SOLVE", 0, SourceForm::Fixed, "SOLVE.FOR"},
      {"SOLVE", 0, SourceForm::Free, "SOLVE.F90"},
      {"SOLVE", 1, SourceForm::Fixed, "SOLVE.001.FOR"},
      {"SOLVE", 7, SourceForm::Free, "SOLVE.007.F90"},
      {"SOLVE", 10, SourceForm::Free, "SOLVE.010.F90"},
      {"SOLVE", 999, SourceForm::Fixed, "SOLVE.999.FOR"},
      {"A_LONGER_NAME_THAN_EIGHT", 0, SourceForm::Fixed, "A_LONGER_NAME_THAN_EIGHT.FOR"},
      {"", 0, SourceForm::Fixed, ".FOR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.number));
    EXPECT_EQ(modern_unit_file_name(c.name, c.number, c.form).view(), c.file);
  }
}

TEST(ModernFileName, LongestNameFitsWithNumberAndExtension) {
  const std::string name63(63, 'N');
  // 63 + 4 + 4 characters fill the 71 of the array exactly, so with one place less the extension
  // would lose its last character.
  EXPECT_EQ(modern_unit_file_name(name63, 999, SourceForm::Free).view(), name63 + ".999.F90");
  EXPECT_EQ(modern_object_file_name(name63).view(), name63 + ".OBJ");
  // Nothing longer is ever formed: the name is cut, the number bounded.
  EXPECT_EQ(modern_unit_file_name(name63 + "XYZ", 5000, SourceForm::Fixed).view(), name63 + ".999.FOR");
}

TEST(ModernFileName, ObjectNameNeverCarriesANumber) {
  EXPECT_EQ(modern_object_file_name("SOLVE").view(), "SOLVE.OBJ");
  EXPECT_EQ(modern_object_file_name("MAIN").view(), "MAIN.OBJ");
}

}  // namespace
}  // namespace unitsplit
