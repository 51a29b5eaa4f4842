// --replace: splitting again in place. A unit's file takes the place of an
// old file of its name as a whole; what this run wrote, directories and the
// source are never replaced.
#include <gtest/gtest.h>

#include "cli_harness.h"

namespace cli {
namespace {

using Files = std::map<std::string, std::string>;

const std::vector<std::string> kSolve = {"C     NEW", "      SUBROUTINE SOLVE(X)", "      END"};
const std::vector<std::string> kF = {"      FUNCTION F(X)", "      END"};

std::string source() {
  std::vector<std::string> all = kSolve;
  all.insert(all.end(), kF.begin(), kF.end());
  return dos(all);
}

TEST(Replace, ANewSplitTakesThePlaceOfTheOld) {
  Sandbox box;
  box.write("PROG.FOR", source());
  box.write("SOLVE.FOR", "old solve");
  box.write("KEEP.TXT", "a file the link points to");
  box.symlink("KEEP.TXT", "F.FOR");
  RunResult r = box.run({"--replace", "PROG.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, transcript({{"SOLVE.FOR", 3}, {"F.FOR", 2}}, 5));
  // The link is replaced by the file; what it pointed to is untouched.
  EXPECT_EQ(box.files(), (Files{{"PROG.FOR", source()},
                                {"SOLVE.FOR", dos(kSolve)},
                                {"F.FOR", dos(kF)},
                                {"KEEP.TXT", "a file the link points to"},
                                {"LIB.CMD", lib_cmd("PROG.LIB", {"SOLVE.OBJ", "F.OBJ"})}}));
}

TEST(Replace, WhatIsNeverReplaced) {
  Sandbox box;
  // The source, named SOLVE.FOR and, by a hard link, F.FOR; a directory
  // named SOLVE.001.
  box.write("SOLVE.FOR", source());
  box.hardlink("SOLVE.FOR", "F.FOR");
  box.make_dir("SOLVE.001");
  RunResult r = box.run({"--replace", "SOLVE.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, transcript({{"SOLVE.002", 3}, {"F.001", 2}}, 5));
  EXPECT_EQ(r.err, hint_numbered(2, "SOLVE.002", false));
  EXPECT_EQ(read_file(box.path("SOLVE.FOR")), source());
  EXPECT_EQ(read_file(box.path("F.FOR")), source());
  EXPECT_EQ(box.files().at("SOLVE.001/"), "<dir>");
}

// Two units of one name still get two files, in a first split and again.
TEST(Replace, TwoUnitsOfOneNameKeepTwoFiles) {
  Sandbox box;
  const std::string twice = dos(kSolve) + dos({"      SUBROUTINE SOLVE(Y)", "      END"});
  box.write("PROG.FOR", twice);
  for (int run = 0; run < 2; ++run) {
    RunResult r = box.run({"--replace", "PROG.FOR"});
    EXPECT_EQ(r.out, transcript({{"SOLVE.FOR", 3}, {"SOLVE.001", 2}}, 5)) << run;
    EXPECT_EQ(r.err, "") << run;
    EXPECT_EQ(read_file(box.path("SOLVE.FOR")), dos(kSolve));
    EXPECT_EQ(read_file(box.path("SOLVE.001")), dos({"      SUBROUTINE SOLVE(Y)", "      END"}));
    EXPECT_EQ(box.files().size(), 4u);
  }
}

TEST(Replace, WithDryRunDirectoryAndModern) {
  Sandbox box;
  box.write("PROG.FOR", source());
  box.write("out/SOLVE.FOR", "old solve");
  const Files before = box.files();
  RunResult dry = box.run({"--replace", "-n", "--directory=out", "PROG.FOR"});
  EXPECT_EQ(dry.exit_status, 0);
  EXPECT_EQ(dry.out, transcript({{"SOLVE.FOR", 3}, {"F.FOR", 2}}, 5));
  EXPECT_EQ(box.files(), before);
  RunResult real = box.run({"--replace", "--directory=out", "PROG.FOR"});
  EXPECT_EQ(real.out, dry.out);
  EXPECT_EQ(read_file(box.path("out/SOLVE.FOR")), dos(kSolve));

  box.write("mod.f90", "module m\nend module m\n");
  box.write("M.F90", "old module");
  RunResult modern = box.run({"--modern", "--replace", "mod.f90"});
  EXPECT_EQ(modern.exit_status, 0);
  EXPECT_EQ(read_file(box.path("M.F90")), "module m\nend module m\n");  // as the source has it
}

}  // namespace
}  // namespace cli
