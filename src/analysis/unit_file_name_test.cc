/*
 * Checks the names both as text and as recorded parts, mostly from tables of cases that call the
 * public functions directly. The card rules, where a number replaces the extension, and the modern
 * rules, where it stands before it, have separate tables. Object names and device names follow,
 * with the longest and out-of-range inputs tested for the exact text that results. The expected
 * strings are written out or joined from literals, so they do not depend on the code that builds
 * the names.
 */
#include "analysis/unit_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace unitsplit {
namespace {

TEST(UnitFileName, CardNamesTakeTheNumberAsExtension) {
  // The numbers 7, 10 and 999 put a nonzero digit in each of the three places, so a lost leading
  // zero or a swapped digit shows. The empty name still gets its ending, since nothing here
  // refuses it.
  struct Case {
    const char* unit;
    int number;
    const char* file;
  } cases[] = {
      {"SOLVE", 0, "SOLVE.FOR"},
      {"SOLVE", 1, "SOLVE.001"},
      {"SOLVE", 7, "SOLVE.007"},
      {"SOLVE", 10, "SOLVE.010"},
      {"SOLVE", 999, "SOLVE.999"},
      {"ABCDEFGH", 0, "ABCDEFGH.FOR"},
      {"ABCDEFGH", 1, "ABCDEFGH.001"},
      {"", 0, ".FOR"},
      {"", 2, ".002"},
      {"A\tB\t", 0, "A\tB\t.FOR"},  // a TAB is no blank: it stays in the name
  };
  for (const Case& c : cases) {
    EXPECT_EQ(card_unit_file_name(c.unit, c.number).view(), c.file) << c.unit << c.number;
  }
}

TEST(UnitFileName, ModernNamesKeepTheFormExtension) {
  // The form matters only for the extension: SOLVE with number 7 in free form gives SOLVE, then
  // .007, then .F90. The 24-character name shows that the 8-character limit of card names is not
  // applied here.
  struct Case {
    std::string_view name;
    int number;
    SourceForm form;
    std::string_view file;
  };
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
    // A string_view cannot be joined to a literal with +, so the name is copied into a string
    // first.
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.number));
    EXPECT_EQ(modern_unit_file_name(c.name, c.number, c.form).view(), c.file);
  }
}

// Each name is made from its parts and tells them as they were given, also
// where the text alone would mislead: a card name may hold points.
TEST(UnitFileName, PartsAreKeptAsMade) {
  // In the A.FOR row the file is called A.FOR.FOR: the base keeps its own .FOR and only the last
  // four characters count as the extension. For A.B with number 12 the extension is empty and the
  // stem is all of A.B.012.
  struct Case {
    UnitFileName file;
    std::string_view base;
    int number;
    std::string_view extension;
    std::string_view stem;
  } cases[] = {
      {card_unit_file_name("SOLVE", 0), "SOLVE", 0, ".FOR", "SOLVE"},
      {card_unit_file_name("SOLVE", 7), "SOLVE", 7, "", "SOLVE.007"},
      {card_unit_file_name("A.FOR", 0), "A.FOR", 0, ".FOR", "A.FOR"},
      {card_unit_file_name("A.B", 12), "A.B", 12, "", "A.B.012"},
      {card_unit_file_name("", 0), "", 0, ".FOR", ""},
      {modern_unit_file_name("IMPL", 0, SourceForm::Free), "IMPL", 0, ".F90", "IMPL"},
      {modern_unit_file_name("IMPL", 999, SourceForm::Fixed), "IMPL", 999, ".FOR", "IMPL.999"},
      {object_file_name("SOLVE"), "SOLVE", 0, ".OBJ", "SOLVE"},
      {modern_object_file_name(modern_unit_file_name("IMPL", 3, SourceForm::Free)), "IMPL", 3, ".OBJ", "IMPL.003"},
  };
  // Taken by reference, so that the views from base(), extension() and stem() point into the case
  // itself, which outlives the checks.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file.view()));
    EXPECT_EQ(c.file.base(), c.base);
    EXPECT_EQ(c.file.number, c.number);
    EXPECT_EQ(c.file.extension(), c.extension);
    EXPECT_EQ(c.file.stem(), c.stem);
  }
  // A unit file's base alone says whether it names a device.
  EXPECT_TRUE(is_device_name(card_unit_file_name("LPT1", 5)));
  // The base is CON.X as a whole, and that is not in the device table; the point inside it does
  // not cut it down to CON.
  EXPECT_FALSE(is_device_name(card_unit_file_name("CON.X", 0)));
}

// The part before the last point decides, exactly and in upper case.
TEST(UnitFileName, DeviceNames) {
  // USER. is a device because the empty part after the point is dropped, while CON.X.FOR leaves
  // CON.X, which is not one. A name without a point is compared whole.
  struct Case {
    std::string_view name;
    bool device;
  } cases[] = {
      {"CON.FOR", true},    {"PRN.001", true},    {"LPT1.FOR", true}, {"LINE", true},       {"USER.", true},
      {"COM1.OBJ", true},   {"AUX", true},        {"NUL", true},      {"ERR.FOR", true},    {"LPT4.999", true},
      {"ERR.X.FOR", false}, {"CON.X.FOR", false}, {"NUL.A.B", false}, {"con.for", false},   {"LPT5.FOR", false},
      {"CONS.FOR", false},  {"", false},          {".FOR", false},    {"SOLVE.FOR", false},
  };
  // The quotes make the empty name visible in a failure message.
  for (const Case& c : cases) EXPECT_EQ(is_device_name(c.name), c.device) << '"' << c.name << '"';
}

TEST(UnitFileName, LongestNameFitsWithNumberAndExtension) {
  const std::string name63(63, 'N');
  // 63 characters, 4 for the number and 4 for the extension fill the 71 of kUnitFileNameCapacity
  // exactly.
  EXPECT_EQ(modern_unit_file_name(name63, 999, SourceForm::Free).view(), name63 + ".999.F90");
  EXPECT_EQ(object_file_name(name63).view(), name63 + ".OBJ");
  // Nothing longer is ever formed: the name is cut, the number bounded.
  EXPECT_EQ(modern_unit_file_name(name63 + "XYZ", 5000, SourceForm::Fixed).view(), name63 + ".999.FOR");
  // The 66 characters are cut to 63 and 5000 becomes 999, so the text is 67 long.
  EXPECT_EQ(card_unit_file_name(name63 + "XYZ", 5000).view(), name63 + ".999");
}

TEST(UnitFileName, ModernObjectNamesFollowTheFileName) {
  const std::string name63(63, 'N');
  struct Case {
    UnitFileName file;
    // Owns its text: the last row joins it from a temporary string, which a view would outlive.
    std::string object;
  } cases[] = {
      {modern_unit_file_name("IMPL", 0, SourceForm::Free), "IMPL.OBJ"},
      {modern_unit_file_name("IMPL", 1, SourceForm::Free), "IMPL.001.OBJ"},
      {modern_unit_file_name("SOLVE", 999, SourceForm::Fixed), "SOLVE.999.OBJ"},
      {modern_unit_file_name(name63, 999, SourceForm::Free), name63 + ".999.OBJ"},
  };
  for (const Case& c : cases) EXPECT_EQ(modern_object_file_name(c.file).view(), c.object);
}

// The function takes no number, so SUB1.FOR and SUB1.001 share the entry SUB1.OBJ. The 1 there
// belongs to the unit's name.
TEST(UnitFileName, CardObjectNamesNeverCarryANumber) {
  EXPECT_EQ(object_file_name("SUB1").view(), "SUB1.OBJ");
  EXPECT_EQ(object_file_name("ABCDEFGH").view(), "ABCDEFGH.OBJ");
  EXPECT_EQ(object_file_name("").view(), ".OBJ");
}

}  // namespace
}  // namespace unitsplit
