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

}  // namespace
}  // namespace cli
