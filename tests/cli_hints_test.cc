// Hints at the end of a run: results that are almost always a mistake are
// told on standard error, and the console and the exit status stay as they
// were.
#include <gtest/gtest.h>

#include "cli_harness.h"

namespace cli {
namespace {

const std::string kUnit = dos({"      SUBROUTINE SOLVE(X)", "      END"});
const std::string kUnended = dos({"      SUBROUTINE SOLVE(X)", "      X = 1"});

struct HintCase {
  std::string what;
  std::string file;  // the source's name
  std::string source;
  std::vector<std::string> options;
  std::string taken;  // a file of this name exists before the run
  std::string err;
  int status = 0;
};

TEST(Hints, EachOnWhenItAppliesAndOffOtherwise) {
  const std::string c_program = "#include <stdio.h>\nint main(void) { return 0; }\n";
  const std::string free_form = "program app\n  print *, 'hi'\nend program app\n";
  const HintCase cases[] = {
      {"a unit", "PROG.FOR", kUnit, {}, "", ""},
      {"no unit in a C file", "main.c", c_program, {}, "", hint_no_unit("main.c")},
      {"an empty file", "EMPTY.FOR", "", {}, "", hint_no_unit("EMPTY.FOR")},
      {"units passed over by --only", "PROG.FOR", kUnit, {"--only=X"}, "", "unitsplit: no unit named X\n", 3},
      {"no END", "PROG.FOR", kUnended, {}, "", hint_no_end("SOLVE", "SOLVE.FOR")},
      {"no END, no name", "PROG.FOR", dos({"      SUBROUTINE"}), {}, "", hint_no_end("MAIN", "MAIN.FOR")},
      {"name taken", "PROG.FOR", kUnit, {}, "SOLVE.FOR", hint_numbered(1, "SOLVE.001")},
      {"name taken, --replace", "PROG.FOR", kUnit, {"--replace"}, "SOLVE.FOR", ""},
      {"a name used twice", "PROG.FOR", kUnit + kUnit, {}, "", ""},
      {"free form", "app.f90", free_form, {}, "", hint_no_unit("app.f90") + hint_free_form("app.f90")},
      {"free form, capitals", "APP.F18", free_form, {}, "", hint_no_unit("APP.F18") + hint_free_form("APP.F18")},
      {"free form, --modern", "app.f90", free_form, {"--modern"}, "", ""},
      {"fixed form by name", "app.for", kUnit, {}, "", ""},
      {"a device name", "PROG.FOR", dos({"      SUBROUTINE LINE(X)", "      END"}), {}, "", hint_device("LINE"), 3},
  };
  for (const HintCase& c : cases) {
    Sandbox box;
    box.write(c.file, c.source);
    if (!c.taken.empty()) box.write(c.taken, "mine");
    std::vector<std::string> args = c.options;
    args.push_back(c.file);
    RunResult plain = box.run(args);
    EXPECT_EQ(plain.exit_status, c.status) << c.what;
    EXPECT_EQ(plain.err, c.err) << c.what;
    // The console is that of a run without hints.
    EXPECT_TRUE(plain.out.ends_with(c.status == 3 && c.options.empty() ? kStopPlain : kEndOfFile)) << c.what;
  }
}

const std::string kFreeForm =
    "module m\n  implicit none\n  integer :: i\ncontains\n  subroutine s(x)\n    real :: x\n    x = 1\n"
    "  end subroutine s\nend module m\n";
const std::string kFreeFormHint =
    "unitsplit: hint: PROG.FOR reads like free form (line 1: module m); use --modern (with --free-form when its name "
    "does not say the form)\n";
const std::string kAmpersandsBetweenUnits =
    dos({"      SUBROUTINE A", "      END", "     1X = Y +&", "C     NOTE", "      SUBROUTINE B", "      END",
         "     2X = Y +&", "      SUBROUTINE C", "      END", "     3X = Y +&", "      SUBROUTINE D", "      END",
         "     4X = Y +&", "      SUBROUTINE E", "      END"});
const std::string kAmpersandHint =
    "unitsplit: hint: PROG.FOR reads like free form (line 3: 1X = Y +&); use --modern (with --free-form when its name "
    "does not say the form)\n";
const std::string kDefines = "#define RK 8\nmodule a\nend module a\nmodule b\nend module b\n";

// The wrong rules or the wrong form: each hint once, naming the first line
// that shows it; the console and the status are those of the run without.
TEST(Hints, AWrongReadingIsTold) {
  const HintCase cases[] = {
      {"free form read as a card deck", "PROG.FOR", kFreeForm, {}, "", hint_no_end("MAIN", "MAIN.FOR") + kFreeFormHint},
      // Told by its name already.
      {"free form named so", "app.f90", kFreeForm, {}, "", hint_no_end("MAIN", "MAIN.FOR") + hint_free_form("app.f90")},
      {"free form, --modern in fixed form by name",
       "PROG.FOR",
       kFreeForm,
       {"--modern"},
       "",
       hint_no_end("MAIN", "MAIN.FOR") +
           "unitsplit: hint: PROG.FOR reads like free form (line 1: module m); use --free-form\n"},
      {"free form, --modern --free-form", "PROG.FOR", kFreeForm, {"--modern", "--free-form"}, "", ""},
      // A line ending in "&" that no continuation line follows.
      {"free-form continuations, --modern",
       "PROG.FOR",
       "      x = a +&\n      y = b +&\n      z = 1\n  w = 2\n  v = 3\n      end\n",
       {"--modern"},
       "",
       "unitsplit: hint: PROG.FOR reads like free form (line 1: x = a +&); use --free-form\n"},
      // The card rules read the lines between units one after the other,
      // whatever else they are asked for.
      {"free-form continuations between units", "PROG.FOR", kAmpersandsBetweenUnits, {}, "", kAmpersandHint},
      {"the same with a makefile", "PROG.FOR", kAmpersandsBetweenUnits, {"--makefile=Makefile"}, "", kAmpersandHint},
      {"card continuations ending in & between units",
       "PROG.FOR",
       dos({"      SUBROUTINE A", "      END", "     1X = Y +&", "     2  Z", "      SUBROUTINE B", "      END",
            "     1X = Y +&", "     2  Z", "      SUBROUTINE C", "      END", "     1X = Y +&", "     2  Z",
            "      SUBROUTINE D", "      END", "     1X = Y +&", "     2  Z", "      SUBROUTINE E", "      END"}),
       {},
       "",
       ""},
      // A few such lines may be typos.
      {"three free-form lines", "PROG.FOR", dos({"  x", "  y", "  z", "      SUBROUTINE S", "      END"}), {}, "", ""},
      {"a #define before two units",
       "lib.f90",
       kDefines,
       {"--modern"},
       "",
       "unitsplit: hint: the #define at line 1 goes to the first unit's file only; the later units that need it do "
       "not compile alone\n"},
      {"an #undef",
       "lib.f90",
       "#undef RK\n" + kDefines.substr(13),
       {"--modern"},
       "",
       "unitsplit: hint: the #undef at line 1 goes to the first unit's file only; the later units that need it do "
       "not compile alone\n"},
      {"a #define before one unit", "lib.f90", "#define RK 8\nmodule a\nend module a\n", {"--modern"}, "", ""},
      {"a #define inside a unit",
       "lib.f90",
       "module a\n#define RK 8\nend module a\nmodule b\nend module b\n",
       {"--modern"},
       "",
       ""},
  };
  for (const HintCase& c : cases) {
    Sandbox box;
    box.write(c.file, c.source);
    std::vector<std::string> args = c.options;
    args.push_back(c.file);
    RunResult r = box.run(args);
    EXPECT_EQ(r.exit_status, 0) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_TRUE(r.out.ends_with(kEndOfFile)) << c.what;
  }
}

// The card rules end a unit at END alone: later ends merge units into one
// file, which is told once, for the first such file.
TEST(Hints, LaterEndsThatMergeUnitsAreTold) {
  const std::vector<std::string> lines = {
      "      SUBROUTINE A1",  "      END",        "      SUBROUTINE A2", "      X = 1", "      END SUBROUTINE A2",
      "      SUBROUTINE A3",  "      END ! done", "      SUBROUTINE A4", "      E N D", "      FUNCTION F(X)",
      "      END FUNCTION F", "      END"};
  Sandbox box;
  box.write("PROG.FOR", dos(lines));
  RunResult r = box.run({"PROG.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, transcript({{"A1.FOR", 2}, {"A2.FOR", 7}, {"F.FOR", 3}}, 12));
  EXPECT_EQ(r.err,
            "unitsplit: hint: line 5 (END SUBROUTINE A2) ends a unit in Fortran 90 but not in FORTRAN 77, so 3 units "
            "went to A2.FOR; --modern splits them\n");
  // A unit whose later END is its last line merges nothing: it is its
  // file's only unit by either reading, and only its missing END is told.
  box.write("ONE.FOR", dos({"      SUBROUTINE A", "      END SUBROUTINE A"}));
  EXPECT_EQ(box.run({"ONE.FOR"}).err, hint_no_end("A", "A.FOR"));
}

// Splitting again after an edit: every unit goes to a numbered name, and
// that is told once, with how to split afresh.
TEST(Hints, ASecondSplitTellsOfTheNumberedNames) {
  Sandbox box;
  box.write("PROG.FOR", kUnit + dos({"      FUNCTION F(X)", "      END"}));
  EXPECT_EQ(box.run({"PROG.FOR"}).err, "");
  RunResult again = box.run({"PROG.FOR"});
  EXPECT_EQ(again.exit_status, 0);
  EXPECT_EQ(again.out, transcript({{"SOLVE.001", 2}, {"F.001", 2}}, 4));
  EXPECT_EQ(again.err, hint_numbered(2, "SOLVE.001"));
}

// In a source of many names, each of them twice: every second unit goes to
// a numbered name because of the file this run wrote for the first, which
// is no name taken, however many names came between; a name taken before
// the run still is told.
TEST(Hints, NumberedNamesAreToldOnlyForOtherFilesInAnySource) {
  std::string twice;
  for (int i = 1; i <= 3000; ++i) twice += "      SUBROUTINE S" + std::to_string(i) + "\r\n      END\r\n";
  Sandbox box;
  box.write("PROG.FOR", twice + twice);
  box.write("S2999.FOR", "someone else's");
  const RunResult r = box.run({"PROG.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, hint_numbered(1, "S2999.001"));
  EXPECT_EQ(read_file(box.path("S2999.002")), "      SUBROUTINE S2999\r\n      END\r\n");
}

}  // namespace
}  // namespace cli
