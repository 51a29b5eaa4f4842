// --replace: splitting again in place. A unit's file takes the place of an
// old file of its name as a whole; what this run wrote, directories and the
// source are never replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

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

// Each file's inode and modification time: what a file kept as it was keeps.
std::map<std::string, std::pair<ino_t, long long>> identities(const Sandbox& box) {
  std::map<std::string, std::pair<ino_t, long long>> ids;
  for (const auto& [name, bytes] : box.files()) {
    struct stat st {};
    if (::lstat(box.path(name).c_str(), &st) != 0) continue;
    ids[name] = {st.st_ino, static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
  }
  return ids;
}

// A re-split touches only what changed: over an unchanged split every file
// stays as it was, inode and times; after an edit of one unit only its file
// is new; standard output is what a first split shows.
TEST(Replace, OnlyWhatChangedIsReplaced) {
  Sandbox box;
  box.write("PROG.FOR", source());
  const RunResult first = box.run({"PROG.FOR"});
  ASSERT_EQ(first.exit_status, 0);
  const auto before = identities(box);
  const RunResult same = box.run({"--replace", "PROG.FOR"});
  EXPECT_EQ(same.exit_status, 0);
  EXPECT_EQ(same.out, first.out);
  EXPECT_EQ(same.err, "");
  EXPECT_EQ(identities(box), before);

  const std::vector<std::string> edited = {"      FUNCTION F(X)", "      F = X", "      END"};
  std::vector<std::string> all = kSolve;
  all.insert(all.end(), edited.begin(), edited.end());
  box.write("PROG.FOR", dos(all));
  const RunResult again = box.run({"--replace", "PROG.FOR"});
  EXPECT_EQ(again.exit_status, 0);
  EXPECT_EQ(again.out, transcript({{"SOLVE.FOR", 3}, {"F.FOR", 3}}, 6));
  auto after = identities(box);
  EXPECT_NE(after.at("F.FOR"), before.at("F.FOR"));
  EXPECT_EQ(read_file(box.path("F.FOR")), dos(edited));
  for (const char* kept : {"SOLVE.FOR", "LIB.CMD"}) EXPECT_EQ(after.at(kept), before.at(kept)) << kept;
}

// A unit of many megabytes goes to its file in large spans, which are
// compared with the old file's bytes as they go: unchanged, the file is
// kept; changed at its end, it is replaced, whole and exact.
TEST(Replace, ABigUnitIsComparedAsItIsWritten) {
  std::vector<std::string> lines = {"      SUBROUTINE BIG"};
  for (int i = 0; i < 60000; ++i) lines.push_back("      X = X + " + std::to_string(i));
  lines.push_back("      END");
  Sandbox box;
  box.write("PROG.FOR", dos(lines));
  ASSERT_EQ(box.run({"PROG.FOR"}).exit_status, 0);
  const auto before = identities(box);
  ASSERT_EQ(box.run({"--replace", "PROG.FOR"}).exit_status, 0);
  EXPECT_EQ(identities(box).at("BIG.FOR"), before.at("BIG.FOR"));
  lines[lines.size() - 2] = "      X = X - 1";
  box.write("PROG.FOR", dos(lines));
  ASSERT_EQ(box.run({"--replace", "PROG.FOR"}).exit_status, 0);
  EXPECT_NE(identities(box).at("BIG.FOR"), before.at("BIG.FOR"));
  EXPECT_EQ(read_file(box.path("BIG.FOR")), dos(lines));
}

// The exit status of a command run by sh in `dir`, its output in `output`.
int shell(const std::string& dir, const std::string& command, std::string* output = nullptr) {
  FILE* pipe = ::popen(("cd '" + dir + "' && { " + command + "; } 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string text;
  char block[4096];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;) text.append(block, n);
  const int status = ::pclose(pipe);
  if (output != nullptr) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The edit-build loop: after --replace of an unchanged source make has
// nothing to do; after an edit of one unit it compiles that unit only.
TEST(Replace, MakeRebuildsOnlyWhatChanged) {
  if (shell("/", "command -v make && command -v gfortran && command -v ar") != 0) {
    GTEST_SKIP() << "make, gfortran or ar is not installed";
  }
  const std::string module =
      "module shapes\ncontains\nfunction area(r)\nreal :: area, r\narea = 3.0 * r * r\n"
      "end function area\nend module shapes\n";
  const std::string program = "program main\nuse shapes\nprint *, area(2.0)\nend program main\n";
  const std::string helper = "subroutine helper(x)\nreal :: x\nx = x + 1.0\nend subroutine helper\n";
  Sandbox box;
  box.write("prog.f90", module + program + helper);
  ASSERT_EQ(box.run({"--modern", "--makefile", "prog.f90"}).exit_status, 0);
  std::string made;
  ASSERT_EQ(shell(box.dir(), "make -f units.mk", &made), 0) << made;
  ASSERT_EQ(box.run({"--modern", "--makefile", "--replace", "prog.f90"}).exit_status, 0);
  EXPECT_EQ(shell(box.dir(), "make -q -f units.mk", &made), 0) << made;
  box.write("prog.f90", module + program + "subroutine helper(x)\nreal :: x\nx = x + 2.0\nend subroutine helper\n");
  ASSERT_EQ(box.run({"--modern", "--makefile", "--replace", "prog.f90"}).exit_status, 0);
  std::string planned;
  EXPECT_EQ(shell(box.dir(), "make -n -f units.mk", &planned), 0);
  EXPECT_NE(planned.find("HELPER.F90"), std::string::npos) << planned;
  EXPECT_EQ(planned.find("SHAPES.F90"), std::string::npos) << planned;
  EXPECT_EQ(planned.find("MAIN.F90"), std::string::npos) << planned;
}

// Units the old LIB.CMD lists that the source no longer has are named;
// their files stay.
TEST(Replace, GoneUnitsAreNamed) {
  Sandbox box;
  box.write("PROG.FOR", source() + dos({"      SUBROUTINE OLD", "      END", "      SUBROUTINE OLDER", "      END"}));
  ASSERT_EQ(box.run({"PROG.FOR"}).exit_status, 0);
  box.write("PROG.FOR", source() + dos({"      SUBROUTINE OLDER", "      END"}));
  RunResult r = box.run({"--replace", "PROG.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err,
            "unitsplit: hint: 1 unit of the last split is gone from the source: OLD.OBJ; its file was left as "
            "it was\n");
  EXPECT_TRUE(box.files().count("OLD.FOR"));
  box.write("PROG.FOR", dos(kF));
  r = box.run({"--replace", "PROG.FOR"});
  EXPECT_EQ(r.err,
            "unitsplit: hint: 2 units of the last split are gone from the source: SOLVE.OBJ, OLDER.OBJ; their files "
            "were left as they were\n");
  // Nothing is told where the old list is a whole split of this one.
  r = box.run({"--replace", "PROG.FOR"});
  EXPECT_EQ(r.err, "");
}

// The names this run made are remembered exactly however many there are:
// past 49,152 names a re-split still replaces every old file, and none goes
// to a number.
TEST(Replace, ExactInAnyNumberOfNames) {
  std::string many;
  constexpr int kUnits = 50000;
  for (int i = 1; i <= kUnits; ++i) many += "      SUBROUTINE S" + std::to_string(i) + "\r\n      END\r\n";
  Sandbox box;
  box.write("MANY.FOR", many);
  ASSERT_EQ(box.run({"MANY.FOR"}).exit_status, 0);
  box.write("S50000.FOR", "an edit");
  const RunResult r = box.run({"--replace", "MANY.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  const auto files = box.files();
  EXPECT_EQ(files.size(), kUnits + 2u);
  EXPECT_EQ(files.at("S50000.FOR"), "      SUBROUTINE S50000\r\n      END\r\n");
  EXPECT_EQ(files.count("S49999.001"), 0u);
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
