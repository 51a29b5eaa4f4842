#include "output/make_names.h"

#include <gtest/gtest.h>

#include <string>

namespace unitsplit {
namespace {

TEST(MakeNames, ObjectsAndProgramsAreNamedAfterTheUnitFile) {
  struct Case {
    const char* file;
    const char* object;
    const char* program;
  } cases[] = {
      {"SOLVE.FOR", "SOLVE.o", "solve"},
      {"SOLVE.001", "SOLVE.001.o", "solve.001"},
      {"IMPL.F90", "IMPL.o", "impl"},
      {"IMPL.001.F90", "IMPL.001.o", "impl.001"},
      {"MAIN.999.FOR", "MAIN.999.o", "main.999"},
      {"A$B.FOR", "A$B.o", "a$b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(object_name(c.file).view(), c.object);
    EXPECT_EQ(program_name(c.file).view(), c.program);
  }
}

TEST(MakeNames, NamesMakeCannotTake) {
  struct Case {
    const char* file;
    BuildRole role;
    bool buildable;
  } cases[] = {
      {"SOLVE.FOR", BuildRole::LibraryMember, true},
      {"A$B.FOR", BuildRole::LibraryMember, true},
      {"A+B,C@D-E_F.FOR", BuildRole::MainProgram, true},
      {"A B.FOR", BuildRole::LibraryMember, false},
      {"A#B.FOR", BuildRole::LibraryMember, false},
      {"A:B.FOR", BuildRole::LibraryMember, false},
      {"A=B.FOR", BuildRole::LibraryMember, false},
      {"A%B.FOR", BuildRole::LibraryMember, false},
      {"A*B.FOR", BuildRole::LibraryMember, false},
      {"A'B.FOR", BuildRole::LibraryMember, false},
      {"A(B).FOR", BuildRole::LibraryMember, false},
      {"-X.FOR", BuildRole::LibraryMember, false},
      {".FOR", BuildRole::BlockData, false},
      {"CLEAN.FOR", BuildRole::LibraryMember, true},
      {"CLEAN.FOR", BuildRole::MainProgram, false},
      {"ALL.F90", BuildRole::MainProgram, false},
      {"PROGRAMS.001", BuildRole::MainProgram, true},
  };
  for (const Case& c : cases) EXPECT_EQ(why_not_buildable(c.file, c.role).empty(), c.buildable) << c.file;
}

TEST(MakeNames, FormOptionsWhereTheNameDoesNotTellTheForm) {
  constexpr UnitForms kCards{false, SourceForm::Fixed};
  constexpr UnitForms kFixed{true, SourceForm::Fixed};
  constexpr UnitForms kFree{true, SourceForm::Free};
  EXPECT_EQ(form_options("SOLVE.FOR", kCards), "");
  EXPECT_EQ(form_options("SOLVE.001", kCards), "-x f77");
  EXPECT_EQ(form_options("SOLVE.F90", kFree), "");
  EXPECT_EQ(form_options("SOLVE.001.FOR", kFixed), "");
  EXPECT_EQ(form_options("SOLVE.F90", kFixed), "-ffixed-form");
  EXPECT_EQ(form_options("SOLVE.FOR", kFree), "-ffree-form");
  EXPECT_EQ(form_options("SOLVE.001", kFree), "-x f95-cpp-input");
}

TEST(MakeNames, TheLibraryIsNamedAfterLibCmdsLibrary) {
  EXPECT_EQ(library_file_name("SURVEY.LIB").view(), "libsurvey.a");
  EXPECT_EQ(library_file_name("../src/HEAT.LIB").view(), "libheat.a");
  EXPECT_EQ(library_file_name("my prog#1.LIB").view(), "libmy_prog_1.a");
  EXPECT_EQ(library_file_name("A$B.LIB").view(), "liba_b.a");
  EXPECT_EQ(library_file_name(std::string(40, 'X')).view(), "lib" + std::string(40, 'x') + ".a");  // cut: no .LIB
}

}  // namespace
}  // namespace unitsplit
