/*
 * Ends runs through stop_run and through injected failures, then checks the exit status, the
 * console text, the error output and the files left in the working directory. A TestConsole takes
 * the faults (fs) and holds the files (work); the steps of the run are a lambda given to
 * TestRun::status_of, which returns the status. Text written to a file can stay buffered until the
 * file is closed, so a write fault may show up as late as stop_run. Output files are declared
 * outside the lambda, because a failure leaves the lambda before the report closes them.
 */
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
  OwnedOutputFile<> file;
  EXPECT_EQ(run.status_of([&] {
    run.files.replace(file, "LIB.CMD");
    file.write_text("Y ");
    run.console.record(" 7 lines", false);
    stop_run(run.console, run.files, stop_end_of_file);
  }),
            0);
  // The record's first blank is not shown. Its line is still pending, so stop_run writes one CR LF
  // before the stop text, one after it, and a last one once the files are closed.
  EXPECT_EQ(test.output(), "7 lines\r\n  End of file\r\n\r\n");
  EXPECT_EQ(test.work.read_file("LIB.CMD"), "Y ");  // closed with its line open
}

// With no line pending, both extra CR LF fall away and only the one that ends the stop text
// remains.
TEST(StopRoutine, WithNothingPending) {
  TestConsole test;
  TestRun run(test);
  EXPECT_EQ(run.status_of([&] { stop_run(run.console, run.files, stop_blank_name); }), 0);
  EXPECT_EQ(test.output(), " Blank file name\r\n");
}

// Every failure of a file or the console ends the run with status 1 and a
// report. A unit file is left whole or not at all; LIB.CMD is replaced only
// by a whole new file, and is otherwise left as it was.
TEST(Failures, EveryOperationThatFailsEndsTheRunWithStatusOne) {
  // Differs from the new text "Y ", so what LIB.CMD holds tells whether the new file took its
  // place.
  const std::string old_lib = "OLD\r\n";
  const std::string removed = "unitsplit: removed A.FOR, which could not be finished\n";
  const std::string kept = "unitsplit: LIB.CMD left as it was\n";
  struct Case {
    const char* what;
    Call call;
    // The file whose call fails; the console goes by "stdout" here, while its report says
    // "standard output".
    const char* name;
    int error;
    // Lacks the "unitsplit: " in front and the newline behind, which the check adds.
    std::string report;
    std::string undone;  // what the report adds about the files
    std::string lib;     // what LIB.CMD holds afterwards
    const char* unit;    // what A.FOR holds afterwards; null: there is none
  } cases[] = {
      {"open the source", Call::Open, "SRC.FOR", EACCES, "cannot open SRC.FOR: Permission denied", "", old_lib,
       nullptr},
      {"read the source", Call::Read, "SRC.FOR", EIO, "cannot read SRC.FOR: Input/output error", "", "Y ", nullptr},
      {"open LIB.CMD", Call::Replace, "LIB.CMD", EROFS, "cannot open LIB.CMD: Read-only file system", "", old_lib,
       nullptr},
      {"give LIB.CMD its mode", Call::Chmod, "LIB.CMD", EPERM, "cannot open LIB.CMD: Operation not permitted", "",
       old_lib, nullptr},
      {"write LIB.CMD", Call::Write, "LIB.CMD", EFBIG, "cannot write LIB.CMD: File too large", kept, old_lib, "AB\r\n"},
      {"sync LIB.CMD", Call::Sync, "LIB.CMD", EIO, "cannot write LIB.CMD: Input/output error", kept, old_lib, "AB\r\n"},
      {"rename LIB.CMD", Call::Commit, "LIB.CMD", EBUSY, "cannot rename LIB.CMD: Device or resource busy", kept,
       old_lib, "AB\r\n"},
      // In place and on the disk already: only the close failed.
      {"close LIB.CMD", Call::Close, "LIB.CMD", EIO, "cannot close LIB.CMD: Input/output error", "", "Y ", "AB\r\n"},
      {"create a unit", Call::Open, "A.FOR", ENOSPC, "cannot open A.FOR: No space left on device", "", "Y ", nullptr},
      {"write a unit", Call::Write, "A.FOR", EIO, "cannot write A.FOR: Input/output error", removed, "Y ", nullptr},
      {"close a unit", Call::Close, "A.FOR", EDQUOT, "cannot close A.FOR: Disk quota exceeded", removed, "Y ", nullptr},
      {"close a unit, interrupted", Call::Close, "A.FOR", EINTR, "cannot close A.FOR: Interrupted system call", removed,
       "Y ", nullptr},
      {"write the console", Call::Write, "stdout", EPIPE, "cannot write standard output: Broken pipe", "", "Y ",
       "AB\r\n"},
  };
  // A fault before the new LIB.CMD is in place leaves "OLD". A fault elsewhere, such as in
  // creating A.FOR, still lets the report's quiet closing complete LIB.CMD, which then holds "Y ".
  for (const Case& c : cases) {
    TestConsole test;
    test.work.write_file("SRC.FOR", "AB\n");
    test.work.write_file("LIB.CMD", old_lib);
    test.fs.fail(c.call, c.name, c.error);
    TestRun run(test);
    OwnedOutputFile<> lib, unit;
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
      // Closed before stop_run, the unit is out of reach of later faults: when LIB.CMD fails while
      // stop_run closes it, A.FOR already holds "AB" and its CR LF.
      run.files.close(unit);
      stop_run(run.console, run.files, std::nullopt);
    });
    EXPECT_EQ(status, 1) << c.what;
    EXPECT_EQ(test.error_output(), "unitsplit: " + c.report + "\n" + c.undone) << c.what;
    EXPECT_EQ(test.work.read_file("LIB.CMD"), c.lib) << c.what;
    // An assertion, since the content check below needs to know whether the file is there; a
    // mismatch ends the test with its remaining cases.
    ASSERT_EQ(test.work.exists("A.FOR"), c.unit != nullptr) << c.what;
    if (c.unit != nullptr) {
      EXPECT_EQ(test.work.read_file("A.FOR"), c.unit) << c.what;
    }
    // The full listing is compared, so a temporary file left behind would fail the case too.
    EXPECT_EQ(test.work.names(), c.unit ? (std::vector<std::string>{"A.FOR", "LIB.CMD", "SRC.FOR"})
                                        : (std::vector<std::string>{"LIB.CMD", "SRC.FOR"}))
        << c.what;
  }
}

TEST(Failures, AFullDiskInAUnitRemovesItAndTellsSo) {
  TestConsole test;
  // The record takes 10 bytes, 8 of text and CR LF, so it cannot fit in 5.
  test.fs.limit_space("A.FOR", 5);
  TestRun run(test);
  OwnedOutputFile<> unit;
  int status = run.status_of([&] {
    // A failed assertion returns from the lambda only; the checks after status_of still run.
    ASSERT_TRUE(run.files.create(unit, "A.FOR"));
    unit.write_text("ABCDEFGH");
    unit.end_line();
    stop_run(run.console, run.files, std::nullopt);
  });
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(test.work.exists("A.FOR"));
  // The stop text comes out although the run fails: stop_run writes it before close_all, where the
  // buffered unit text meets the full disk.
  EXPECT_EQ(test.output(), "Stop - Program terminated.\r\n");
  EXPECT_EQ(test.error_output(),
            "unitsplit: cannot write A.FOR: No space left on device\n"
            "unitsplit: removed A.FOR, which could not be finished\n");
}

// The name of an unfinished file is removed only while it still is the
// file this run made.
TEST(Failures, AnUnfinishedFileIsRemovedOnlyUnderItsOwnName) {
  TestConsole test;
  test.fs.fail(Call::Write, "A.FOR", EIO);
  TestRun run(test);
  OwnedOutputFile<> unit;
  int status = run.status_of([&] {
    ASSERT_TRUE(run.files.create(unit, "A.FOR"));
    // Renaming through the system call itself keeps the run unaware that A.FOR now names a
    // different file, the one written next.
    ASSERT_EQ(::renameat(test.work.fd(), "A.FOR", test.work.fd(), "MOVED"), 0);
    test.work.write_file("A.FOR", "another's");
    unit.write_text("AB");
    run.files.close(unit);
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(test.work.read_file("A.FOR"), "another's");
  // No second line: nothing was removed, so report_undone has no name to tell.
  EXPECT_EQ(test.error_output(), "unitsplit: cannot write A.FOR: Input/output error\n");
}

TEST(Failures, AnUnfinishedFileThatCannotBeRemovedIsNamed) {
  TestConsole test;
  test.fs.fail(Call::Write, "A.FOR", EIO);
  // The second fault strikes while the first is being cleaned up. Its own reason, EACCES, goes
  // into the second line of the report, and the status stays 1.
  test.fs.fail(Call::Remove, "A.FOR", EACCES);
  TestRun run(test);
  OwnedOutputFile<> unit;
  EXPECT_EQ(run.status_of([&] {
    ASSERT_TRUE(run.files.create(unit, "A.FOR"));
    unit.write_text("AB");
    run.files.close(unit);
  }),
            1);
  EXPECT_TRUE(test.work.exists("A.FOR"));
  EXPECT_EQ(test.error_output(),
            "unitsplit: cannot write A.FOR: Input/output error\n"
            "unitsplit: A.FOR could not be finished, nor removed: Permission denied\n");
}

TEST(Failures, APendingConsoleLineIsEndedAfterTheReport) {
  TestConsole test;
  test.fs.fail(Call::Open, "A.FOR", EACCES);
  TestRun run(test);
  OwnedOutputFile<> unit;
  EXPECT_EQ(run.status_of([&] {
    run.console.record("     1. Writing A.FOR       ", true);
    run.files.create(unit, "A.FOR");
  }),
            1);
  // One leading blank fewer than in the record. The CR LF comes from the report, which finds the
  // line pending when the creation of A.FOR fails.
  EXPECT_EQ(test.output(), "    1. Writing A.FOR       \r\n");
}

}  // namespace
}  // namespace unitsplit
