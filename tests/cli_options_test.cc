// The options: --only, --dry-run, --directory, "--", and usage errors.
#include <gtest/gtest.h>

#include "cli_harness.h"

namespace cli {
namespace {

using Files = std::map<std::string, std::string>;

// Four units: a main program, SOLVE twice, and a function, with comments
// that lead each of them.
const std::vector<std::string> kMain = {"C     THE DRIVER", "      CALL SOLVE(2.0)", "      END"};
const std::vector<std::string> kSolve1 = {"C     FIRST SOLVER", "      SUBROUTINE SOLVE(X)", "      END"};
// The lower-case solve is the same unit name as SOLVE in kSolve1, so the two compete for one file
// name.
const std::vector<std::string> kSolve2 = {"      SUBROUTINE solve(Y)", "      END"};
const std::vector<std::string> kFunc = {"C     A FUNCTION", "      REAL FUNCTION F(X)", "      F = X", "      END"};

// Joins the units in source order, 3 + 3 + 2 + 4 = 12 lines; that 12 is the line total the
// transcripts expect.
std::string source() {
  std::vector<std::string> all;
  for (const auto* unit : {&kMain, &kSolve1, &kSolve2, &kFunc}) all.insert(all.end(), unit->begin(), unit->end());
  return dos(all);
}

// The option's case does not matter: Solve selects both SOLVE and solve. Just 5 lines are written,
// yet the total stays 12 because the skipped units are read too.
TEST(Only, WritesTheNamedUnitsAndReadsTheRest) {
  Sandbox box;
  box.write("PROG.FOR", source());
  RunResult r = box.run({"--only=Solve", "PROG.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");  // a second unit of a name is no mistake to tell
  EXPECT_EQ(r.out, transcript({{"SOLVE.FOR", 3}, {"SOLVE.001", 2}}, 12));
  // LIB.CMD lists the units of a whole split: a partial one leaves it be.
  EXPECT_EQ(box.files(), (Files{{"PROG.FOR", source()}, {"SOLVE.FOR", dos(kSolve1)}, {"SOLVE.001", dos(kSolve2)}}));
}

TEST(Only, LeavesAnOldLibraryListExactlyAsItWas) {
  // One name that matches a unit and one that matches none; the list must survive both.
  for (const char* only : {"--only=F", "--only=typo"}) {
    Sandbox box;
    box.write("PROG.FOR", source());
    const std::string old_list = lib_cmd("PROG.LIB", {"MAIN.OBJ", "SOLVE.OBJ", "SOLVE.OBJ", "F.OBJ"});
    box.write("LIB.CMD", old_list);
    box.run({only, "PROG.FOR"});
    EXPECT_EQ(read_file(box.path("LIB.CMD")), old_list) << only;
  }
}

// Each --only adds a name. Here f finds F and its file is written, but the two names without a
// match still turn the status to 3 and get a line each, in the order given.
TEST(Only, ANameThatMatchedNothingLeavesTheSplitIncomplete) {
  Sandbox box;
  box.write("PROG.FOR", source());
  // Names are compared as the split forms them: cut to eight characters, a
  // longer name never matches.
  RunResult r = box.run({"--only=f", "--only=NOPE", "--only=MAINPROGRAM", "PROG.FOR"});
  EXPECT_EQ(r.exit_status, 3);
  EXPECT_EQ(r.out, transcript({{"F.FOR", 4}}, 12));
  EXPECT_EQ(r.err, "unitsplit: no unit named NOPE\nunitsplit: no unit named MAINPROGRAM\n");
  EXPECT_EQ(read_file(box.path("F.FOR")), dos(kFunc));
}

// A dry run shows exactly what the real run would, and leaves the directory
// as it was.
TEST(DryRun, ShowsWhatTheRunWouldDoAndChangesNothing) {
  // --dry-run must come first in each list, because the real run's arguments are made by erasing
  // the first element.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--dry-run"}, std::vector<std::string>{"--dry-run", "--only=SOLVE"}}) {
    Sandbox dry, real;
    for (const Sandbox* box : {&dry, &real}) {
      box->write("PROG.FOR", source());
      box->write("SOLVE.FOR", "mine");
      box->write("LIB.CMD", "old list");
      // A dangling link occupies F.FOR, so the full dry run has to pass it over just as the real
      // one does.
      box->symlink("NOWHERE", "F.FOR");
    }
    const Files before = dry.files();
    std::vector<std::string> args = options;
    args.push_back("PROG.FOR");
    RunResult shown = dry.run(args);
    args.erase(args.begin());
    RunResult done = real.run(args);
    EXPECT_EQ(shown.exit_status, done.exit_status);
    EXPECT_EQ(shown.out, done.out);
    EXPECT_EQ(shown.err, done.err);
    EXPECT_EQ(dry.files(), before);
    // Guards the comparison: two runs that both did nothing would also agree.
    EXPECT_NE(real.files(), before);
  }
  // The loop shows just that the two runs agree; this part pins the dry run's names to fixed
  // values.
  Sandbox box;
  box.write("PROG.FOR", source());
  box.write("SOLVE.FOR", "mine");
  // SOLVE.FOR is taken, so the first SOLVE would get .001 and the second .002.
  EXPECT_EQ(box.run({"--dry-run", "PROG.FOR"}).out,
            transcript({{"MAIN.FOR", 3}, {"SOLVE.001", 3}, {"SOLVE.002", 2}, {"F.FOR", 4}}, 12));
}

// The split runs from the sandbox root and writes to out. MAIN.FOR in the root does not count as
// taken, while out/SOLVE.FOR does and pushes the two SOLVE units to .001 and .002. LIB.CMD goes to
// out as well, but the library name in it keeps the source's path, src/PROG.LIB.
TEST(Directory, WritesIntoTheDirectoryAndLooksForNamesThere) {
  for (const char* form : {"--directory=out", "--directory"}) {
    Sandbox box;
    box.write("src/PROG.FOR", source());
    box.write("out/SOLVE.FOR", "mine");
    box.write("MAIN.FOR", "taken here, not there");
    std::vector<std::string> args = {form};
    if (std::string(form) == "--directory") args.push_back("out");
    args.push_back("src/PROG.FOR");
    RunResult r = box.run(args);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, transcript({{"MAIN.FOR", 3}, {"SOLVE.001", 3}, {"SOLVE.002", 2}, {"F.FOR", 4}}, 12));
    EXPECT_EQ(box.files(),
              (Files{{"src/", "<dir>"},
                     {"src/PROG.FOR", source()},
                     {"MAIN.FOR", "taken here, not there"},
                     {"out/", "<dir>"},
                     {"out/SOLVE.FOR", "mine"},
                     {"out/MAIN.FOR", dos(kMain)},
                     {"out/SOLVE.001", dos(kSolve1)},
                     {"out/SOLVE.002", dos(kSolve2)},
                     {"out/F.FOR", dos(kFunc)},
                     {"out/LIB.CMD", lib_cmd("src/PROG.LIB", {"MAIN.OBJ", "SOLVE.OBJ", "SOLVE.OBJ", "F.OBJ"})}}));
  }
}

TEST(Directory, AMissingDirectoryIsAFailureBeforeAnything) {
  Sandbox box;
  box.write("PROG.FOR", source());
  // A regular file where a directory is wanted, to bring out the second error text.
  box.write("FILE", "");
  for (const char* dir : {"nope", "FILE"}) {
    RunResult r = box.run({std::string("--directory=") + dir, "PROG.FOR"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("unitsplit: cannot open ") + dir + ": " +
                         (dir == std::string("nope") ? "No such file or directory" : "Not a directory") + "\n");
  }
  // One sandbox serves both runs, so this check after the loop covers the two.
  EXPECT_EQ(box.files(), (Files{{"PROG.FOR", source()}, {"FILE", ""}}));
}

// The taken name is looked up in out, the dry run writes neither there nor here, and the total
// counts the skipped units: 3 + 2 lines are shown, 12 were read.
TEST(Options, CombineAllThree) {
  Sandbox box;
  box.write("PROG.FOR", source());
  box.make_dir("out");
  box.write("out/SOLVE.FOR", "mine");
  const Files before = box.files();
  RunResult r = box.run({"--dry-run", "--only=SOLVE", "--directory=out", "PROG.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, transcript({{"SOLVE.001", 3}, {"SOLVE.002", 2}}, 12));
  EXPECT_EQ(box.files(), before);
}

// After "--" the argument is a file name even with its dashes. It holds no point, so the library
// name is the whole of it with .LIB added.
TEST(Options, DoubleDashEndsThem) {
  Sandbox box;
  box.write("--only=X", dos(kSolve1));
  RunResult r = box.run({"--", "--only=X"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, transcript({{"SOLVE.FOR", 3}}, 3));
  EXPECT_EQ(read_file(box.path("LIB.CMD")), lib_cmd("--only=X.LIB", {"SOLVE.OBJ"}));
}

TEST(Options, AnUnknownOptionIsAUsageErrorThatTouchesNothing) {
  Sandbox box;
  box.write("PROG.FOR", source());
  // The input holds a valid name, so a run that went on to the prompt would split the file and be
  // noticed.
  RunResult r = box.run({"--nope", "PROG.FOR"}, "PROG.FOR\n");
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(
      r.err,
      "unitsplit: unknown option '--nope' (a file of that name is reached as ./--nope); see 'unitsplit --help'\n");
  EXPECT_EQ(box.files(), (Files{{"PROG.FOR", source()}}));
}

// Options are read anywhere before "--"; what a command line leads to is
// told by its status and its one line on standard error. A usage error
// reads and writes nothing: the prompt's input is never taken.
TEST(Options, CommandLines) {
  const std::string help = "; see 'unitsplit --help'\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
    bool split;  // PROG.FOR was split into this directory
  } cases[] = {
      {{"PROG.FOR", "--dry-run"}, 0, "", false},
      {{"PROG.FOR", "-n"}, 0, "", false},
      {{"--only=F", "PROG.FOR"}, 0, "", true},
      {{"PROG.FOR", "--only=F"}, 0, "", true},
      {{"PROG.FOR", "OTHER.FOR"}, 2, "unitsplit: extra operand 'OTHER.FOR': one FILE is split a run" + help, false},
      {{"-x", "PROG.FOR"}, 2, "unitsplit: unknown option '-x' (a file of that name is reached as ./-x)" + help, false},
      {{"PROG.FOR", "--d=out"},
       2,
       "unitsplit: option '--d=out' is ambiguous; possibilities: '--dry-run' '--directory'" + help,
       false},
      {{"--directory=.", "PROG.FOR", "--directory=."},
       2,
       "unitsplit: option '--directory' is given twice" + help,
       false},
      {{"--modern", "--fixed-form", "PROG.FOR", "--free-form"},
       2,
       "unitsplit: options '--free-form' and '--fixed-form' contradict each other" + help,
       false},
      {{"--", "-x"}, 0, "", true},
      {{"./-x"}, 0, "", true},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.write("PROG.FOR", source());
    // The last two rows name this file: -x needs either "--" or "./" before it to be read as an
    // operand.
    box.write("-x", source());
    const Files before = box.files();
    RunResult r = box.run(c.args, "PROG.FOR\n");
    std::string line;
    for (const std::string& arg : c.args) line += arg + " ";
    EXPECT_EQ(r.exit_status, c.status) << line;
    EXPECT_EQ(r.err, c.err) << line;
    // Tests just whether files were added; their names and contents are checked in other tests.
    EXPECT_EQ(box.files().size() > before.size(), c.split) << line;
    // An equal file count would miss a file changed in place, so usage errors are compared by
    // contents too.
    if (c.status == 2) {
      EXPECT_EQ(r.out, "") << line;
      EXPECT_EQ(box.files(), before) << line;
    }
  }
}

TEST(Options, ShortHelpAndVersionTouchNothing) {
  Sandbox box;
  for (const char* option : {"-h", "-V"}) {
    RunResult r = box.run({option});
    EXPECT_EQ(r.exit_status, 0);
    // The second character of the option picks the long form, so each short option must print just
    // what its long one prints.
    EXPECT_EQ(r.out, box.run({option[1] == 'h' ? "--help" : "--version"}).out);
    EXPECT_EQ(r.err, "");
  }
  EXPECT_TRUE(box.files().empty());
}

}  // namespace
}  // namespace cli
