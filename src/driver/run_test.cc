// Whole runs in-process, through the fault-injecting file system: every way
// a run can end, and what it leaves behind.
#include "driver/run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "driver/start_run.h"
#include "testing/run_command.h"
#include "testing/test_console.h"
#include "testing/test_file_system.h"

namespace unitsplit {
namespace {

const std::string kSource =
    "C     FIRST\n"
    "      PROGRAM P\n"
    "      END\n"
    "      SUBROUTINE S(X)\n"
    "      END\n";

TEST(Run, SplitsASourceGivenOnTheCommandLine) {
  TestConsole console;
  console.work.write_file("PROG.FOR", kSource);
  EXPECT_EQ(run_with(console, {"PROG.FOR"}), 0);
  EXPECT_EQ(console.output(),
            "    1. Writing P.FOR             3 lines\r\n"
            "    2. Writing S.FOR             2 lines\r\n"
            "      5 lines read     2 routines\r\n"
            "  End of file\r\n\r\n");
  EXPECT_EQ(console.work.read_file("P.FOR"), "C     FIRST\r\n      PROGRAM P\r\n      END\r\n");
  EXPECT_EQ(console.work.read_file("S.FOR"), "      SUBROUTINE S(X)\r\n      END\r\n");
  EXPECT_EQ(console.work.read_file("LIB.CMD"),
            "PROG.LIB" + std::string(32, ' ') + "\r\nY  &\r\n+P.OBJ        &\r\n+S.OBJ       \r\n\r\n\r\n");
  EXPECT_EQ(console.error_output(), "");
}

TEST(Run, ANameTakenAtCreationIsTakenLikeOneThatExisted) {
  // Another process creates P.FOR between the existence test and ours.
  TestConsole console;
  console.work.write_file("PROG.FOR", kSource);
  console.fs.fail(Call::Open, "P.FOR", EEXIST);
  EXPECT_EQ(run_with(console, {"PROG.FOR"}), 0);
  EXPECT_TRUE(console.work.exists("P.001"));
  EXPECT_FALSE(console.work.exists("P.FOR"));
  EXPECT_NE(console.output().find("1. Writing P.001"), std::string::npos);
}

// The disk fills up in the second unit: the first stays whole, the second
// cannot be finished and is removed, and LIB.CMD lists only the first.
TEST(Run, AFullDiskEndsTheRunAndLeavesOnlyWholeFiles) {
  TestConsole console;
  console.work.write_file("PROG.FOR", kSource);
  console.fs.limit_space("S.FOR", 10);
  EXPECT_EQ(run_with(console, {"PROG.FOR"}), 1);
  EXPECT_EQ(console.work.read_file("P.FOR"), "C     FIRST\r\n      PROGRAM P\r\n      END\r\n");
  EXPECT_FALSE(console.work.exists("S.FOR"));
  EXPECT_EQ(console.error_output(),
            "unitsplit: cannot write S.FOR: No space left on device\n"
            "unitsplit: removed S.FOR, which could not be finished\n");
  // The unit's line was open on the console: the failure ends it.
  EXPECT_EQ(console.output(), "    1. Writing P.FOR             3 lines\r\n    2. Writing S.FOR       \r\n");
  EXPECT_EQ(console.work.read_file("LIB.CMD"), "PROG.LIB" + std::string(32, ' ') + "\r\nY  &\r\n+P.OBJ       ");
}

// A large unit's lines go to its file in bulk: by the default rules through
// the file's buffer, written out whole each time it fills, by the modern
// rules a read block at a time, past the file's buffer. A full disk in the
// middle of one such write ends the run as any other, and the unit's file is
// removed.
TEST(Run, AFullDiskInALargeUnitLeavesOnlyWholeFiles) {
  std::string source = "      PROGRAM P\r\n      END\r\n      SUBROUTINE S\r\n";
  for (int i = 0; i < 20000; ++i) source += "      X = X + 1\r\n";
  source += "      END\r\n";
  for (const std::vector<const char*>& args : {std::vector<const char*>{"PROG.FOR"}, {"--modern", "PROG.FOR"}}) {
    TestConsole console;
    console.work.write_file("PROG.FOR", source);
    console.fs.limit_space("S.FOR", 100000);
    EXPECT_EQ(run_with(console, args), 1) << args[0];
    EXPECT_EQ(console.work.read_file("P.FOR"), "      PROGRAM P\r\n      END\r\n");
    EXPECT_FALSE(console.work.exists("S.FOR"));
    EXPECT_EQ(console.error_output(),
              "unitsplit: cannot write S.FOR: No space left on device\n"
              "unitsplit: removed S.FOR, which could not be finished\n");
  }
}

// A full disk while LIB.CMD is written: the old one stays exactly as it was,
// with its permission bits, and the run says so.
TEST(Run, AFullDiskInLibCmdLeavesTheOldOne) {
  TestConsole console;
  console.work.write_file("PROG.FOR", kSource);
  console.work.write_file("LIB.CMD", "OLD\r\n");
  ASSERT_EQ(::fchmodat(console.work.fd(), "LIB.CMD", 0600, 0), 0);
  console.fs.limit_space("LIB.CMD", 20);
  EXPECT_EQ(run_with(console, {"PROG.FOR"}), 1);
  EXPECT_EQ(console.work.read_file("LIB.CMD"), "OLD\r\n");
  EXPECT_EQ(console.error_output(),
            "unitsplit: cannot write LIB.CMD: No space left on device\n"
            "unitsplit: LIB.CMD left as it was\n");
  EXPECT_EQ(console.work.names(), (std::vector<std::string>{"LIB.CMD", "P.FOR", "PROG.FOR", "S.FOR"}));
}

// The new LIB.CMD is the user's file as the old one was.
TEST(Run, TheNewLibCmdKeepsTheOldOnesPermissions) {
  for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0666}}) {
    TestConsole console;
    console.work.write_file("PROG.FOR", kSource);
    console.work.write_file("LIB.CMD", "OLD\r\n");
    ASSERT_EQ(::fchmodat(console.work.fd(), "LIB.CMD", mode, 0), 0);
    EXPECT_EQ(run_with(console, {"PROG.FOR"}), 0);
    struct stat st {};
    ASSERT_EQ(::fstatat(console.work.fd(), "LIB.CMD", &st, 0), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
  }
}

TEST(Run, AClosedConsoleIsAFailureNotASuccess) {
  TestConsole console;
  console.work.write_file("PROG.FOR", kSource);
  console.fs.fail(Call::Write, "stdout", EPIPE);
  EXPECT_EQ(run_with(console, {"PROG.FOR"}), 1);
  EXPECT_EQ(console.error_output(), "unitsplit: cannot write standard output: Broken pipe\n");
  EXPECT_TRUE(console.work.exists("S.FOR"));
}

TEST(Run, EndOfTypedInputAtThePromptFails) {
  TestConsole console("MISSING.FOR\n");
  EXPECT_EQ(run_with(console, {}), 1);
  EXPECT_EQ(console.output(),
            "Name of Fortran file to be split? \r\n"
            "Name of Fortran file to be split? \r\n\r\n");
  EXPECT_EQ(console.error_output(),
            "unitsplit: MISSING.FOR: no such file\n"
            "unitsplit: end of input; no file named MISSING.FOR\n");
  EXPECT_FALSE(console.work.exists("LIB.CMD"));
}

TEST(Run, EndOfTypedInputNamesTheLastNameMissing) {
  struct Case {
    std::vector<const char*> args;
    const char* typed;
    const char* reason;
  } cases[] = {
      {{}, "", "end of input; no file name was typed"},
      {{"NOPE.FOR"}, "", "NOPE.FOR: no such file\nunitsplit: end of input; no file named NOPE.FOR"},
      {{"NOPE.FOR"},
       "  OTHER.FOR  X\n",
       "NOPE.FOR: no such file\nunitsplit: OTHER.FOR: no such file\n"
       "unitsplit: end of input; no file named OTHER.FOR"},
      // A name longer than 40 characters is looked for whole.
      {{"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQR.FOR"},
       "",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQR.FOR: no such file\n"
       "unitsplit: end of input; no file named ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQR.FOR"},
  };
  for (const Case& c : cases) {
    TestConsole console(c.typed);
    // A user at a terminal is asked again for a FILE that is not there.
    console.fs.make_terminal("stdin");
    EXPECT_EQ(run_with(console, c.args), 1) << c.reason;
    EXPECT_EQ(console.error_output(), std::string("unitsplit: ") + c.reason + "\n");
  }
}

// A device name is there as a source, as it is taken as a unit file: it is
// opened, not asked for again, and a missing file fails the opening.
TEST(Run, ADeviceNamedSourceIsLookedForNoFurther) {
  TestConsole console("PROG.FOR\n");
  console.work.write_file("PROG.FOR", "      END\n");
  EXPECT_EQ(run_with(console, {"CON.FOR"}), 1);
  EXPECT_EQ(console.error_output(), "unitsplit: cannot open CON.FOR: No such file or directory\n");
}

TEST(Run, StopsAtALimitAreAnIncompleteSplit) {
  TestConsole console;
  console.work.write_file("PROG.FOR", "      SUBROUTINE A\n      END\n      FUNCTION ERR(X)\n      END\n");
  EXPECT_EQ(run_with(console, {"PROG.FOR"}), 3);
  EXPECT_EQ(console.output(),
            "    1. Writing A.FOR             2 lines\r\n"
            " Too many conflicting filenames: ERR.*\r\nStop - Program terminated.\r\n\r\n");
}

TEST(Run, HelpAndVersionTouchNoFile) {
  for (const char* option : {"--help", "--version"}) {
    TestConsole console;
    EXPECT_EQ(run_with(console, {option, "IGNORED"}), 0);
    EXPECT_TRUE(console.work.names().empty()) << option;
    EXPECT_EQ(console.output().back(), '\n') << option;
    EXPECT_EQ(console.output().find('\r'), std::string::npos) << option;
  }
  TestConsole console;
  EXPECT_EQ(run_with(console, {"--version"}), 0);
  EXPECT_EQ(console.output(), "unitsplit " UNITSPLIT_VERSION "\n");
}

TEST(Run, HelpOnAClosedConsoleFails) {
  TestConsole console;
  console.fs.fail(Call::Write, "stdout", ENOSPC);
  EXPECT_EQ(run_with(console, {"--help"}), 1);
  EXPECT_EQ(console.error_output(),
            std::string("unitsplit: cannot write standard output: ") + std::strerror(ENOSPC) + "\n");
}

TEST(LibraryName, BaseBeforeTheFirstPointAndLib) {
  struct Case {
    const char* name;
    const char* library;
  } cases[] = {
      {"PROG.FOR", "PROG.LIB"},
      {"PROG", "PROG.LIB"},
      {"A.B.C", "A.LIB"},
      {"..\\SRC\\A.FOR", ".LIB"},
      {"./PROG.FOR", "./PROG.LIB"},
      {"../src/HEAT.FOR", "../src/HEAT.LIB"},
      {"sub/PROG", "sub/PROG.LIB"},
      {"a.b/c.d/E.F", "a.b/c.d/E.LIB"},
      // Whole, however long.
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789A", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789A.LIB"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD.FOR", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD.LIB"},
  };
  for (const Case& c : cases) EXPECT_EQ(make_library_name(c.name).view(), c.library) << c.name;
  // Longer than any path: cut to one, never past the buffer.
  EXPECT_EQ(make_library_name(std::string(5000, 'A')).view(), std::string(4096, 'A') + ".LIB");
}

}  // namespace
}  // namespace unitsplit
