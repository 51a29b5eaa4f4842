#include "records/stop.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "testing/test_run.h"

namespace unitsplit {
namespace {

TEST(StopRoutine, EndsThePendingLineTwice) {
  TestConsole test;
  TestRun run(test);
  OutputFile file;
  EXPECT_EQ(run.status_of([&] {
    run.files.replace(file, "LIB.CMD");
    file.write_text("Y ");
    run.console.record(" 7 lines", false);
    stop_run(run.console, run.files, stop_end_of_file);
  }),
            0);
  EXPECT_EQ(test.output(), "7 lines\r\n  End of file\r\n\r\n");
  EXPECT_EQ(test.work.read_file("LIB.CMD"), "Y ");  // closed with its line open
}

TEST(StopRoutine, WithNothingPending) {
  TestConsole test;
  TestRun run(test);
  EXPECT_EQ(run.status_of([&] { stop_run(run.console, run.files, stop_blank_name); }), 0);
  EXPECT_EQ(test.output(), " Blank file name\r\n");
}

// Every failure of a file or the console ends the run with status 1, a
// report on the error output, and every other file written out and closed.
TEST(Failures, EveryOperationThatFailsEndsTheRunWithStatusOne) {
  struct Case {
    const char* what;
    Call call;
    const char* name;
    int error;
    const char* report;
    const char* lib;   // what LIB.CMD holds afterwards; null: it was never made
    const char* unit;  // what A.FOR holds afterwards
  } cases[] = {
      {"open the source", Call::Open, "SRC.FOR", EACCES, "cannot open SRC.FOR: Permission denied", nullptr, nullptr},
      {"read the source", Call::Read, "SRC.FOR", EIO, "cannot read SRC.FOR: Input/output error", "Y ", nullptr},
      {"open LIB.CMD", Call::Replace, "LIB.CMD", EROFS, "cannot open LIB.CMD: Read-only file system", nullptr, nullptr},
      {"write LIB.CMD", Call::Write, "LIB.CMD", EFBIG, "cannot write LIB.CMD: File too large", "", "AB\r\n"},
      {"close LIB.CMD", Call::Close, "LIB.CMD", EIO, "cannot close LIB.CMD: Input/output error", "Y ", "AB\r\n"},
      {"create a unit", Call::Open, "A.FOR", ENOSPC, "cannot open A.FOR: No space left on device", "Y ", nullptr},
      {"write a unit", Call::Write, "A.FOR", EIO, "cannot write A.FOR: Input/output error", "Y ", ""},
      {"close a unit", Call::Close, "A.FOR", EDQUOT, "cannot close A.FOR: Disk quota exceeded", "Y ", "AB\r\n"},
      {"write the console", Call::Write, "stdout", EPIPE, "cannot write standard output: Broken pipe", "Y ", "AB\r\n"},
  };
  for (const Case& c : cases) {
    TestConsole test;
    test.work.write_file("SRC.FOR", "AB\n");
    test.fs.fail(c.call, c.name, c.error);
    TestRun run(test);
    OutputFile lib, unit;
    int status = run.status_of([&] {
      std::string_view line;
      run.files.open_source("SRC.FOR", LineRule::Cards);
      run.files.replace(lib, "LIB.CMD");
      lib.write_text("Y ");
      run.console.record(" 1. Writing A.FOR", true);
      run.files.read_source_line(line);
      run.files.create(unit, "A.FOR");
      unit.write_text("AB");
      unit.end_line();
      run.files.close(unit);
      stop_run(run.console, run.files, std::nullopt);
    });
    EXPECT_EQ(status, 1) << c.what;
    EXPECT_EQ(test.error_output(), "unitsplit: " + std::string(c.report) + "\n") << c.what;
    // Whatever was written before the failure is in the files.
    ASSERT_EQ(test.work.exists("LIB.CMD"), c.lib != nullptr) << c.what;
    if (c.lib != nullptr) {
      EXPECT_EQ(test.work.read_file("LIB.CMD"), c.lib) << c.what;
    }
    ASSERT_EQ(test.work.exists("A.FOR"), c.unit != nullptr) << c.what;
    if (c.unit != nullptr) {
      EXPECT_EQ(test.work.read_file("A.FOR"), c.unit) << c.what;
    }
  }
}

TEST(Failures, AFullDiskAfterAShortWriteLosesNothingWritten) {
  TestConsole test;
  test.fs.limit_space("A.FOR", 5);
  TestRun run(test);
  OutputFile unit;
  int status = run.status_of([&] {
    ASSERT_TRUE(run.files.create(unit, "A.FOR"));
    unit.write_text("ABCDEFGH");
    unit.end_line();
    stop_run(run.console, run.files, std::nullopt);
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(test.work.read_file("A.FOR"), "ABCDE");
  EXPECT_EQ(test.output(), "Stop - Program terminated.\r\n");
  EXPECT_NE(test.error_output().find("No space left on device"), std::string::npos);
}

TEST(Failures, APendingConsoleLineIsEndedAfterTheReport) {
  TestConsole test;
  test.fs.fail(Call::Open, "A.FOR", EACCES);
  TestRun run(test);
  OutputFile unit;
  EXPECT_EQ(run.status_of([&] {
    run.console.record("     1. Writing A.FOR       ", true);
    run.files.create(unit, "A.FOR");
  }),
            1);
  EXPECT_EQ(test.output(), "    1. Writing A.FOR       \r\n");
}

}  // namespace
}  // namespace unitsplit
