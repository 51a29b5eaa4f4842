// Whole runs with --makefile, in-process through the fault-injecting file
// system: the makefile is put in place whole on every way out, or the old
// one stays.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "driver/run.h"
#include "testing/run_command.h"
#include "testing/test_console.h"
#include "testing/test_file_system.h"

namespace unitsplit {
namespace {

const std::string kSource =
    "      PROGRAM P\n"
    "      END\n"
    "      SUBROUTINE S(X)\n"
    "      END\n";

bool lists(const std::string& makefile, const std::string& object) {
  return makefile.find("\nobjects $(LIBRARY): " + object + "\n") != std::string::npos ||
         makefile.find("\nobjects: " + object + "\n") != std::string::npos;
}

const std::string kModernSource =
    "program p\n"
    "end program p\n"
    "subroutine s(x)\n"
    "end subroutine s\n";

// A failure leaves a makefile that names only files that are there: the
// old one, or, without --replace, one of the units written whole.
TEST(MakefileRun, WrittenWholeOrTheOldOneStays) {
  struct Case {
    const char* what;
    Call call;
    const char* name;
    int error;
    const char* told;  // what standard error says of units.mk; null: it is the new one
    bool modern = false;
    bool replace = false;
  } cases[] = {
      {"the makefile's disk is full", Call::Write, "units.mk", ENOSPC, "cannot write units.mk"},
      {"it cannot take its place", Call::Commit, "units.mk", EIO, "cannot rename units.mk"},
      // The unit being written is removed, so a makefile would name a file
      // that is not there.
      {"a unit file cannot be written", Call::Write, "S.FOR", ENOSPC, "units.mk left as it was"},
      // The modern rules write a unit's lines at its close, after its END.
      {"a modern unit file cannot be written", Call::Write, "S.F90", EIO, "units.mk left as it was", true},
      {"LIB.CMD cannot be written", Call::Write, "LIB.CMD", EIO, nullptr},
      // The old lists of a re-split name files that all still exist.
      {"LIB.CMD cannot be written again", Call::Write, "LIB.CMD", EIO, "units.mk left as it was", false, true},
      {"a modern LIB.CMD cannot be written again", Call::Write, "LIB.CMD", EIO, "units.mk left as it was", true, true},
  };
  for (const Case& c : cases) {
    TestConsole console;
    const char* source = c.modern ? "prog.f90" : "PROG.FOR";
    console.work.write_file(source, c.modern ? kModernSource : kSource);
    console.work.write_file("units.mk", "old");
    console.fs.fail(c.call, c.name, c.error);
    std::vector<const char*> args = {"--makefile", source};
    if (c.modern) args.push_back("--modern");
    if (c.replace) args.push_back("--replace");
    EXPECT_EQ(run_with(console, args), 1) << c.what;
    const std::string makefile = console.work.read_file("units.mk");
    if (c.told != nullptr) {
      EXPECT_EQ(makefile, "old") << c.what;
      EXPECT_NE(console.error_output().find(c.told), std::string::npos) << c.what << console.error_output();
      continue;
    }
    // The units written before the failure are in it, whole.
    EXPECT_TRUE(lists(makefile, "P.o") && lists(makefile, "S.o")) << c.what << makefile;
    EXPECT_TRUE(makefile.ends_with(".PHONY: all objects programs clean\n")) << c.what;
  }
}

// Each refusal comes before anything is written, LIB.CMD included: a good
// split's files stay exactly as they were.
TEST(MakefileRun, WhatItRefusesAndEveryFileAsItWas) {
  struct Case {
    const char* option;
    const char* report;
    Call call = Call::Open;  // a call that fails on units.mk, with
    int error = 0;           // this error (0: none)
    bool hard_link = false;  // units.mk is another name of the source
  } cases[] = {
      {"--makefile=PROG.FOR", "unitsplit: cannot open PROG.FOR: it is the source file\n"},
      {"--makefile=LIB.CMD", "unitsplit: cannot open LIB.CMD: this run writes it already\n"},
      {"--makefile=DIR", "unitsplit: cannot open DIR: Is a directory\n"},
      {"--makefile", "unitsplit: cannot open units.mk: it is the source file\n", Call::Open, 0, true},
      {"--makefile", "unitsplit: cannot open units.mk: Permission denied\n", Call::Access, EACCES},
      {"--makefile", "unitsplit: cannot open units.mk: Input/output error\n", Call::Mount, EIO},
  };
  for (const Case& c : cases) {
    TestConsole console;
    console.work.write_file("PROG.FOR", kSource);
    ASSERT_EQ(::mkdirat(console.work.fd(), "DIR", 0755), 0);
    ASSERT_EQ(run_with(console, {"PROG.FOR"}), 0);
    const std::string list = console.work.read_file("LIB.CMD");
    ASSERT_EQ(::unlinkat(console.work.fd(), "P.FOR", 0), 0);
    if (c.hard_link) {
      ASSERT_EQ(::linkat(console.work.fd(), "PROG.FOR", console.work.fd(), "units.mk", 0), 0);
    } else {
      console.work.write_file("units.mk", "old");
    }
    if (c.error != 0) console.fs.fail(c.call, "units.mk", c.error);
    EXPECT_EQ(run_with(console, {c.option, "PROG.FOR"}), 1) << c.option;
    EXPECT_TRUE(console.error_output().ends_with(c.report)) << console.error_output();
    EXPECT_FALSE(console.work.exists("P.FOR")) << c.option;  // refused before anything is written
    EXPECT_EQ(console.work.read_file("LIB.CMD"), list) << c.option;
    EXPECT_EQ(console.work.read_file("PROG.FOR"), kSource);
    EXPECT_EQ(console.work.read_file("units.mk"), c.hard_link ? kSource : "old");
  }
}

// A makefile of some units could not build them: --only leaves it be, as
// it does LIB.CMD, and says so once.
TEST(MakefileRun, LeftAsItWasWithOnlyAndNothingInADryRun) {
  for (bool old : {false, true}) {
    TestConsole console;
    console.work.write_file("PROG.FOR", kSource);
    if (old) console.work.write_file("build.mk", "old");
    EXPECT_EQ(run_with(console, {"--makefile=build.mk", "--only=s", "--only=p", "PROG.FOR"}), 0);
    EXPECT_EQ(console.error_output(), std::string("unitsplit: build.mk ") + (old ? "left as it was" : "not written") +
                                          ": --only splits part of the source, and the makefile is a whole split's\n");
    EXPECT_EQ(console.work.exists("build.mk"), old);
    if (old) {
      EXPECT_EQ(console.work.read_file("build.mk"), "old");
    }
    EXPECT_TRUE(console.work.exists("S.FOR"));
  }

  TestConsole dry;
  dry.work.write_file("PROG.FOR", kSource);
  EXPECT_EQ(run_with(dry, {"--makefile", "--dry-run", "PROG.FOR"}), 0);
  EXPECT_EQ(dry.work.names(), (std::vector<std::string>{"PROG.FOR"}));
}

// Where the file system has no unnamed files, LIB.CMD and the makefile each
// have a hidden name of their own until they take their places, and a
// makefile that does not take its place leaves no hidden file behind.
TEST(MakefileRun, WithoutUnnamedFilesEachReplacementKeepsItsOwnHiddenName) {
  for (bool fails : {false, true}) {
    TestConsole console;
    console.fs.real().refuse_unnamed_files();
    console.work.write_file("PROG.FOR", kSource);
    if (fails) console.fs.limit_space("units.mk", 100);
    EXPECT_EQ(run_with(console, {"--makefile", "PROG.FOR"}), fails ? 1 : 0);
    std::vector<std::string> names = {"LIB.CMD", "P.FOR", "PROG.FOR", "S.FOR"};
    if (!fails) names.push_back("units.mk");
    EXPECT_EQ(console.work.names(), names);
    EXPECT_TRUE(console.work.read_file("LIB.CMD").starts_with("PROG.LIB"));
  }
}

}  // namespace
}  // namespace unitsplit
