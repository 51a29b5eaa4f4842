/*
 * Checks the naming rules through tables of unit files and the results expected of them. The unit
 * files are built by card_unit_file_name and modern_unit_file_name, and their stem, extension or
 * whole name is handed on as the makefile code does it, so a change in how a name is split shows
 * up here too. Each table check prints the file name, which tells the failing row.
 */
#include "output/make_names.h"

#include <gtest/gtest.h>

#include <string>

namespace unitsplit {
namespace {

// The number belongs to the stem, so SOLVE.001 keeps it in both names, and only the program's name
// is put in lower case. With a card name X.F90 the ".F90" stays, since it is part of the stem.
TEST(MakeNames, ObjectsAndProgramsAreNamedAfterTheUnitFile) {
  struct Case {
    UnitFileName file;
    const char* object;
    const char* program;
  } cases[] = {
      {card_unit_file_name("SOLVE", 0), "SOLVE.o", "solve"},
      {card_unit_file_name("SOLVE", 1), "SOLVE.001.o", "solve.001"},
      {modern_unit_file_name("IMPL", 0, SourceForm::Free), "IMPL.o", "impl"},
      {modern_unit_file_name("IMPL", 1, SourceForm::Free), "IMPL.001.o", "impl.001"},
      {modern_unit_file_name("MAIN", 999, SourceForm::Fixed), "MAIN.999.o", "main.999"},
      {card_unit_file_name("A$B", 0), "A$B.o", "a$b"},
      // A card name may hold what looks like an extension: it is the name's.
      {card_unit_file_name("X.F90", 0), "X.F90.o", "x.f90"},
  };
  for (const Case& c : cases) {
    // The BuildName is a temporary that holds its own characters, so its view may be used only
    // within this expression.
    EXPECT_EQ(object_name(c.file.stem()).view(), c.object) << c.file.view();
    EXPECT_EQ(program_name(c.file.stem()).view(), c.program) << c.file.view();
  }
}

// Most refused rows hold one bad character each, so a failure points at that character. "-" is
// refused only at the start, as "-X" and "A+B,C@D-E_F" show. CLEAN stands twice because the role
// decides: its object is CLEAN.o, but its program would be "clean", a target of the makefile.
TEST(MakeNames, NamesMakeCannotTake) {
  struct Case {
    UnitFileName file;
    BuildRole role;
    bool buildable;
  } cases[] = {
      {card_unit_file_name("SOLVE", 0), BuildRole::LibraryMember, true},
      {card_unit_file_name("A$B", 0), BuildRole::LibraryMember, true},
      {card_unit_file_name("A+B,C@D-E_F", 0), BuildRole::MainProgram, true},
      {card_unit_file_name("A B", 0), BuildRole::LibraryMember, false},
      {card_unit_file_name("A#B", 0), BuildRole::LibraryMember, false},
      {card_unit_file_name("A:B", 0), BuildRole::LibraryMember, false},
      {card_unit_file_name("A=B", 0), BuildRole::LibraryMember, false},
      {card_unit_file_name("A%B", 0), BuildRole::LibraryMember, false},
      {card_unit_file_name("A*B", 0), BuildRole::LibraryMember, false},
      {card_unit_file_name("A'B", 0), BuildRole::LibraryMember, false},
      {card_unit_file_name("A(B)", 0), BuildRole::LibraryMember, false},
      {card_unit_file_name("-X", 0), BuildRole::LibraryMember, false},
      {card_unit_file_name("", 0), BuildRole::BlockData, false},
      {card_unit_file_name("CLEAN", 0), BuildRole::LibraryMember, true},
      {card_unit_file_name("CLEAN", 0), BuildRole::MainProgram, false},
      {modern_unit_file_name("ALL", 0, SourceForm::Free), BuildRole::MainProgram, false},
      {card_unit_file_name("PROGRAMS", 1), BuildRole::MainProgram, true},
  };
  for (const Case& c : cases) {
    // Only whether a reason is given is compared, so its wording may change freely.
    EXPECT_EQ(why_not_buildable(c.file, c.role).empty(), c.buildable) << c.file.view();
  }
}

TEST(MakeNames, FormOptionsWhereTheNameDoesNotTellTheForm) {
  // The first member says whether the files go through the preprocessor, the second gives their
  // form.
  constexpr UnitForms kCards{false, SourceForm::Fixed};
  constexpr UnitForms kFixed{true, SourceForm::Fixed};
  constexpr UnitForms kFree{true, SourceForm::Free};
  struct Case {
    UnitFileName file;
    UnitForms forms;
    std::string_view options;
  } cases[] = {
      {card_unit_file_name("SOLVE", 0), kCards, ""},
      {card_unit_file_name("SOLVE", 1), kCards, "-x f77"},
      // The name's own points tell nothing: only the extension does.
      {card_unit_file_name("X.F", 1), kCards, "-x f77"},
      {modern_unit_file_name("SOLVE", 0, SourceForm::Free), kFree, ""},
      {modern_unit_file_name("SOLVE", 1, SourceForm::Fixed), kFixed, ""},
      {modern_unit_file_name("SOLVE", 0, SourceForm::Free), kFixed, "-ffixed-form"},
      {modern_unit_file_name("SOLVE", 0, SourceForm::Fixed), kFree, "-ffree-form"},
      {card_unit_file_name("SOLVE", 1), kFree, "-x f95-cpp-input"},
  };
  for (const Case& c : cases) {
    // A row expects no option when the extension already tells the right form, even with
    // preprocessing on, as kFixed with a fixed form name shows.
    EXPECT_EQ(form_options(c.file.extension(), c.forms), c.options) << c.file.view();
  }
}

// The ending ".LIB" and the directories go first, then what is left is put in lower case and
// mended.
TEST(MakeNames, TheLibraryIsNamedAfterLibCmdsLibrary) {
  EXPECT_EQ(library_file_name("SURVEY.LIB").view(), "libsurvey.a");
  EXPECT_EQ(library_file_name("../src/HEAT.LIB").view(), "libheat.a");
  // The blank and the "#" each become one "_", so the length of the name stays the same.
  EXPECT_EQ(library_file_name("my prog#1.LIB").view(), "libmy_prog_1.a");
  // In a unit file name "$" is kept, but in the library's name it is replaced.
  EXPECT_EQ(library_file_name("A$B.LIB").view(), "liba_b.a");
  EXPECT_EQ(library_file_name(std::string(40, 'X')).view(), "lib" + std::string(40, 'x') + ".a");  // cut: no .LIB
}

}  // namespace
}  // namespace unitsplit
