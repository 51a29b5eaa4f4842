/*
 * Checks the console's output bytes, its typed input and how a failure ends the run, all against a
 * test file system. The rule tests show records on a fresh console, stop the run and compare
 * everything written. The fixture tests look at the output while the run is still going, which
 * tells a terminal from a buffered file. Failures are set on the file system beforehand and seen
 * as an exit status and one line of error output.
 */
#include "records/console.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testing/test_run.h"

namespace unitsplit {
namespace {

using namespace std::string_literals;

class ConsoleTest : public ::testing::Test {
 protected:
  explicit ConsoleTest(const std::string& typed = "") : test(typed) {}

  TestRun& run() {
    // Built on first use, because the Console constructor asks once whether its output is a
    // terminal: a test must call make_terminal() before it first calls run() or console().
    if (!run_) run_ = std::make_unique<TestRun>(test);
    return *run_;
  }
  Console& console() { return run().console; }

  // Declared before run_, so it is destroyed after the run that was built on it.
  TestConsole test;

 private:
  std::unique_ptr<TestRun> run_;
};

// Shows `records` on a fresh console, then stops, and gives all it wrote.
std::string console_bytes(const std::vector<std::pair<std::string, bool>>& shown) {
  TestConsole test;
  TestRun run(test);
  run.status_of([&] {
    for (const auto& [record, leave_open] : shown) run.console.record(record, leave_open);
    stop_run(run.console, run.files, std::nullopt);
  });
  // Read only after the stop, since without a terminal the records may still be in the console's
  // buffer.
  return test.output();
}

const std::string kStop = "\r\nStop - Program terminated.\r\n\r\n";

TEST(ConsoleRule, ControlColumnDecidesHowARecordBegins) {
  struct Case {
    const char* record;
    const char* fresh;    // on a console with no line pending
    const char* pending;  // after a line that is pending
  } cases[] = {
      {" AB", "AB", "\r\nAB"}, {"1AB", "\r\n\f\b \rAB", "\r\n\f\b \rAB"},
      {"+AB", "\rAB", "\rAB"}, {"0AB", "\r\nAB", "\r\n\r\nAB"},
      {"*AB", "AB", "\r\nAB"}, {"7AB", "AB", "\r\nAB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(console_bytes({{c.record, false}}), c.fresh + kStop) << c.record;
    // After " X" the line is pending, so "0AB" gives "X", then two line ends, then "AB"; on a
    // fresh console it gives only one line end.
    EXPECT_EQ(console_bytes({{" X", false}, {c.record, false}}), std::string("X").append(c.pending).append(kStop))
        << c.record;
  }
}

TEST(ConsoleRule, AnOpenRecordIsContinuedControlColumnAndAll) {
  // The first record loses its control column, so five leading blanks become four. The second
  // continues the open line and keeps all five. It leaves the record closed, so " NEXT" starts
  // with a line end.
  EXPECT_EQ(console_bytes({{"     1. Writing A.FOR       ", true}, {"     10 lines", false}, {" NEXT", false}}),
            "    1. Writing A.FOR            10 lines\r\nNEXT" + kStop);
}

// On a terminal each record is shown as soon as it is made, an open one too;
// elsewhere the console waits in its buffer for a read or the end of the run.
TEST_F(ConsoleTest, ATerminalSeesEachRecordAtOnce) {
  test.fs.make_terminal("stdout");
  console().record("     1. Writing A.FOR       ", true);
  EXPECT_EQ(test.output(), "    1. Writing A.FOR       ");
  console().record("     10 lines", false);
  EXPECT_EQ(test.output(), "    1. Writing A.FOR            10 lines");
}

TEST_F(ConsoleTest, AFileOrPipeGetsTheConsoleInBlocks) {
  console().record("     1. Writing A.FOR       ", true);
  console().record("     10 lines", false);
  EXPECT_EQ(test.output(), "");
}

TEST_F(ConsoleTest, AFullTerminalEndsTheRunAtTheRecord) {
  test.fs.make_terminal("stdout");
  test.fs.fail(Call::Write, "stdout", EIO);
  // The flush after the record fails, and flush() marks the console broken before it throws, so
  // later writes to it are skipped and the error is reported once.
  EXPECT_EQ(run().status_of([&] { console().record(" 1. Writing A.FOR", true); }), 1);
  EXPECT_EQ(test.error_output(), "unitsplit: cannot write standard output: "s + std::strerror(EIO) + "\n");
}

TEST_F(ConsoleTest, AConsoleThatFillsItsBufferAndFailsIsReportedOnce) {
  test.fs.fail(Call::Write, "stdout", ENOSPC);
  int status = run().status_of([&] {
    // Each pass adds 25 bytes, a line end and 23 characters, so about 250,000 in all; write_raw()
    // flushes whenever the next piece does not fit in the buffer.
    for (int i = 0; i < 10000; ++i) console().record(" a record of some length", false);
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(test.error_output(), "unitsplit: cannot write standard output: "s + std::strerror(ENOSPC) + "\n");
}

class ConsoleReadTest : public ConsoleTest {
 protected:
  // The last line is one character longer than a ConsoleLine and has no line end.
  ConsoleReadTest()
      : ConsoleTest("  PROG.FOR  X\r\nsecond line that is longer than forty characters\n" + std::string(4097, 'L')) {}
};

TEST_F(ConsoleReadTest, ATypedLineEndsThePendingLineFirst) {
  ConsoleLine line{};
  console().record(" Name? ", false);
  ASSERT_TRUE(console().read_line(line));
  EXPECT_EQ(trimmed_view(line), "  PROG.FOR  X");
  EXPECT_FALSE(console().line_pending());
  ASSERT_TRUE(console().read_line(line));  // nothing pending: no line end first
  EXPECT_EQ(trimmed_view(line), "second line that is longer than forty characters");
  EXPECT_FALSE(console().line_cut());
  // A line takes 4096 characters; the rest is dropped, and that is known.
  ASSERT_TRUE(console().read_line(line));
  EXPECT_EQ(view(line), std::string(4096, 'L'));
  EXPECT_TRUE(console().line_cut());
  EXPECT_FALSE(console().read_line(line));
  // Only the first read wrote a line end; it cleared the pending flag, so the later reads added
  // nothing.
  EXPECT_EQ(test.output(), "Name? \r\n");
}

TEST(ConsoleRead, ALineEndingInCtrlZIsTheEndOfInput) {
  // Text before the Ctrl-Z does not save the line: read_line() returns false for PROG.FOR too.
  for (const char* typed : {"PROG.FOR\x1a\n", "\x1a", "PROG.FOR\x1a\r\n", ""}) {
    TestConsole test(typed);
    TestRun run(test);
    ConsoleLine line{};
    EXPECT_FALSE(run.console.read_line(line)) << typed;
  }
}

TEST(ConsoleRead, AFailingInputEndsTheRun) {
  TestConsole test("PROG.FOR\n");
  test.fs.fail(Call::Read, "stdin", EIO);
  TestRun run(test);
  ConsoleLine line{};
  EXPECT_EQ(run.status_of([&] { run.console.read_line(line); }), 1);
  EXPECT_EQ(test.error_output(), "unitsplit: cannot read standard input: "s + std::strerror(EIO) + "\n");
}

}  // namespace
}  // namespace unitsplit
