/*
 * Runs TextRecords against a TestConsole, which supplies the working directory, the file system
 * and the standard streams, and compares the exact bytes left in files, on the console and on the
 * error output. A run ends by throwing RunEnd, so tests catch it, through status_of or a try block
 * of their own, and then look at what was written. Failures are set on console.fs ahead of the
 * call that is to meet them. Console text that does not go to a terminal stays buffered, so its
 * bytes are compared after a read or the end of the run.
 */
#include "records/text_records.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "records/test_console.h"

namespace unitsplit {
namespace {

using namespace std::string_literals;

// Gives a test one console and one TextRecords on it. A derived fixture passes the typed input to
// the constructor.
class TextRecordsTest : public ::testing::Test {
 protected:
  explicit TextRecordsTest(const std::string& typed = "") : console(typed) {}

  TextRecords& records() {
    // Made on first use, because the constructor asks whether the output is a terminal: a test
    // must be able to call make_terminal before that.
    if (!records_) records_ = std::make_unique<TextRecords>(console.fs, console.descriptors);
    return *records_;
  }
  // Runs `body`, which must end the run, and gives the exit status.
  template <typename Body>
  int status_of(Body body) {
    try {
      body();
    } catch (const RunEnd& end) {
      return end.status;
    }
    // Reached only when `body` returned normally. The -1 below matches neither status a run can
    // end with here, 0 or 1.
    ADD_FAILURE() << "the run did not end";
    return -1;
  }

  // Declared before records_, so it is destroyed after it: TextRecords keeps a reference to
  // console.fs.
  TestConsole console;

 private:
  std::unique_ptr<TextRecords> records_;
};

TEST_F(TextRecordsTest, ExistenceTest) {
  console.work.write_file("PROG.FOR", "x");
  ASSERT_EQ(::mkdirat(console.work.fd(), "SUBDIR", 0755), 0);
  ASSERT_EQ(::symlinkat("NOWHERE", console.work.fd(), "DANGLING.FOR"), 0);
  // The device names turn on the last point: "USER." has the base "USER" and exists, "ERR.X.FOR"
  // has the base "ERR.X" and does not, and "LINE" has no point and is compared whole. Blanks
  // around a name do not count, but case does.
  struct Case {
    const char* name;
    bool exists;
  } cases[] = {
      {"PROG.FOR", true},       {"  PROG.FOR  ", true},  {"prog.for", false},   {"SUBDIR", true},
      {"DANGLING.FOR", true},   {"MISSING.FOR", false},  {"", false},           {"   ", false},
      {"CON.FOR", true},        {"PRN.001", true},       {"LPT1.FOR", true},    {"LINE", true},
      {"ERR.X.FOR", false},     {"CON.X.FOR", false},    {"con.for", false},    {"LPT5.FOR", false},
      {"USER.", true},          {"NUL.A.B", false},      {"COM1.OBJ", true},    {"AUX", true},
  };
  for (const Case& c : cases) EXPECT_EQ(records().file_exists(c.name), c.exists) << '"' << c.name << '"';
  // The s suffix keeps the NUL and what follows it; a plain C string would end after "P".
  EXPECT_FALSE(records().file_exists("P\0ROG.FOR"s));
}

TEST_F(TextRecordsTest, FilesOpenInThisRunExist) {
  console.work.write_file("SRC.FOR", "");
  OutputFile unit;
  ASSERT_TRUE(records().create_new_file(unit, "A.FOR"));
  // With the directory entry gone, lstat would find nothing, so the next answer can come only from
  // the list of open files.
  ASSERT_EQ(::unlinkat(console.work.fd(), "A.FOR", 0), 0);
  EXPECT_TRUE(records().file_exists("A.FOR"));
  records().close_file(unit);
  // Closing took the name off that list, and the file system now decides.
  EXPECT_FALSE(records().file_exists("A.FOR"));
}

TEST_F(TextRecordsTest, OpenForWritingCutsTheOldTextAtTheFirstWrite) {
  console.work.write_file("LIB.CMD", std::string(500, 'x'));
  OutputFile file;
  records().open_for_writing(file, "LIB.CMD");
  // Opening alone must not shorten the file.
  EXPECT_EQ(console.work.read_file("LIB.CMD").size(), 500u);
  records().write_text(file, "AB");
  records().end_line(file);
  // This line gets no line end, and closing must not add one.
  records().write_text(file, "open");
  records().close_file(file);
  EXPECT_EQ(console.work.read_file("LIB.CMD"), "AB\r\nopen");
}

TEST_F(TextRecordsTest, AFileThatCannotBeCutIsLeftAsItWas) {
  console.work.write_file("LIB.CMD", "old");
  console.fs.fail(Call::Truncate, "LIB.CMD", EACCES);
  OutputFile file;
  records().open_for_writing(file, "LIB.CMD");
  // The cut comes before the text is buffered, so when it fails no part of "new" is waiting to be
  // written at the end of the run.
  EXPECT_EQ(status_of([&] { records().write_text(file, "new"); }), 1);
  EXPECT_EQ(console.work.read_file("LIB.CMD"), "old");
  EXPECT_EQ(console.error_output(), "\r\nunitsplit: cannot write LIB.CMD\r\nunitsplit: Permission denied\r\n");
}

TEST_F(TextRecordsTest, CreateNewFileNeverTakesAnExistingName) {
  console.work.write_file("A.FOR", "mine");
  // The link's target does not exist, so only a refusal of the link itself makes the name taken.
  ASSERT_EQ(::symlinkat("TARGET", console.work.fd(), "B.FOR"), 0);
  OutputFile file;
  EXPECT_FALSE(records().create_new_file(file, "A.FOR"));
  EXPECT_FALSE(records().create_new_file(file, "B.FOR"));
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(console.work.read_file("A.FOR"), "mine");
  // TARGET would have been created if the link had been followed.
  EXPECT_FALSE(console.work.exists("TARGET"));
}

TEST_F(TextRecordsTest, CreateNewFileRefusesNamesThatLeaveTheDirectory) {
  OutputFile file;
  // The name is refused before the file system is asked to open anything.
  EXPECT_EQ(status_of([&] { records().create_new_file(file, "../X.FOR"); }), 1);
  EXPECT_EQ(console.error_output(), "\r\nunitsplit: cannot open ../X.FOR\r\nunitsplit: invalid file name\r\n");
}

TEST_F(TextRecordsTest, TheSourceIsNeverOpenedForWriting) {
  console.work.write_file("LIB.CMD", "source text");
  records().open_for_reading("LIB.CMD");
  OutputFile file;
  EXPECT_EQ(status_of([&] { records().open_for_writing(file, "LIB.CMD"); }), 1);
  // The text is intact because the file is recognised as the source before anything is cut.
  EXPECT_EQ(console.work.read_file("LIB.CMD"), "source text");
  EXPECT_NE(console.error_output().find("it is the source file"), std::string::npos);
}

TEST_F(TextRecordsTest, ADirectoryFailsAtTheOpen) {
  ASSERT_EQ(::mkdirat(console.work.fd(), "DIR.FOR", 0755), 0);
  // POSIX lets a directory be opened for reading, so the error has to come from the check of its
  // type after the open.
  EXPECT_EQ(status_of([&] { records().open_for_reading("DIR.FOR"); }), 1);
  EXPECT_EQ(console.error_output(), "\r\nunitsplit: cannot open DIR.FOR\r\nunitsplit: Is a directory\r\n");
}

// Shows `records` on a fresh console, then stops, and gives all it wrote.
std::string console_bytes(const std::vector<std::pair<std::string, bool>>& shown) {
  TestConsole console;
  TextRecords records(console.fs, console.descriptors);
  try {
    for (const auto& [record, leave_open] : shown) records.console_record(record, leave_open);
    // Stopping also writes out the buffered console; without it the output would still be empty.
    records.stop_run(std::nullopt);
  } catch (const RunEnd&) {
  }
  return console.output();
}

// What a stop adds after a pending line: a line end for that line, the text with its own, and one
// more. With nothing pending, only the text and one line end appear.
const std::string kStop = "\r\nStop - Program terminated.\r\n\r\n";

TEST(ConsoleRule, ControlColumnDecidesHowARecordBegins) {
  // The first column is taken off and chooses what comes before the rest. A blank ends a pending
  // line, and "0" adds one line end to what a blank gives. "1" and "+" give the same bytes in both
  // states, and the unknown "*" and "7" act as a blank.
  struct Case {
    const char* record;
    const char* fresh;    // on a console with no line pending
    const char* pending;  // after a line that is pending
  } cases[] = {
      {" AB", "AB", "\r\nAB"},
      {"1AB", "\r\n\f\b \rAB", "\r\n\f\b \rAB"},
      {"+AB", "\rAB", "\rAB"},
      {"0AB", "\r\nAB", "\r\n\r\nAB"},
      {"*AB", "AB", "\r\nAB"},
      {"7AB", "AB", "\r\nAB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(console_bytes({{c.record, false}}), c.fresh + kStop) << c.record;
    // " X" comes first and leaves its line pending, so the expected bytes are "X", the pending
    // form and the stop text.
    EXPECT_EQ(console_bytes({{" X", false}, {c.record, false}}), std::string("X").append(c.pending).append(kStop)) << c.record;
  }
}

// On a terminal each record is shown as soon as it is made, an open one too;
// elsewhere the console waits in its buffer for a read or the end of the run.
TEST_F(TextRecordsTest, ATerminalSeesEachRecordAtOnce) {
  console.fs.make_terminal("stdout");
  records().console_record("     1. Writing A.FOR       ", true);
  // One blank fewer than in the record: the control column is not shown.
  EXPECT_EQ(console.output(), "    1. Writing A.FOR       ");
  records().console_record("     10 lines", false);
  // The record before was left open, so this one follows on the same line with all five of its
  // leading blanks.
  EXPECT_EQ(console.output(), "    1. Writing A.FOR            10 lines");
}

TEST_F(TextRecordsTest, AFileOrPipeGetsTheConsoleInBlocks) {
  records().console_record("     1. Writing A.FOR       ", true);
  records().console_record("     10 lines", false);
  // Nothing has asked for the buffer to be written yet, and two short records do not fill it.
  EXPECT_EQ(console.output(), "");
}

TEST_F(TextRecordsTest, AFullTerminalEndsTheRunAtTheRecord) {
  console.fs.make_terminal("stdout");
  console.fs.fail(Call::Write, "stdout", EIO);
  // A terminal is written to at each record, so the failure shows in this very call and not at the
  // end of the run.
  EXPECT_EQ(status_of([&] { records().console_record(" 1. Writing A.FOR", true); }), 1);
  EXPECT_EQ(console.error_output(), "\r\nunitsplit: cannot write standard output\r\nunitsplit: "s +
                                        std::strerror(EIO) + "\r\n");
}

TEST(ConsoleRule, AnOpenRecordIsContinuedControlColumnAndAll) {
  // Only the second record keeps its first column. It closes the line, so " NEXT" is again read by
  // its control column and starts a new one.
  EXPECT_EQ(console_bytes({{"     1. Writing A.FOR       ", true}, {"     10 lines", false}, {" NEXT", false}}),
            "    1. Writing A.FOR            10 lines\r\nNEXT" + kStop);
}

class ConsoleReadTest : public TextRecordsTest {
 protected:
  // Two lines with different line ends, one shorter and one longer than the console width, and
  // then the end of input.
  ConsoleReadTest() : TextRecordsTest("  PROG.FOR  X\r\nsecond line that is longer than forty characters\n") {}
};

TEST_F(ConsoleReadTest, ATypedLineEndsThePendingLineFirst) {
  ConsoleLine line{};
  records().console_record(" Name? ", false);
  records().read_console_line(line);
  // The 13 typed characters are filled with 27 blanks to the width of 40. Leading blanks stay, and
  // the CR LF is not part of the line.
  EXPECT_EQ(view(line), "  PROG.FOR  X                           ");
  EXPECT_FALSE(records().line_pending());
  records().read_console_line(line);  // nothing pending: no line end first
  // Characters past the fortieth are dropped, not kept for the next read.
  EXPECT_EQ(view(line), "second line that is longer than forty ch");
  // The input is used up. At the console this ends the run, whereas read_source_line returns false
  // at the end of its input.
  EXPECT_EQ(status_of([&] { records().read_console_line(line); }), 1);
  // The one line end belongs to the prompt; the later reads and the failure add nothing.
  EXPECT_EQ(console.output(), "Name? \r\n");
  EXPECT_EQ(console.error_output(), "\r\nunitsplit: cannot read standard input\r\nunitsplit: end of input\r\n");
}

TEST(ConsoleRead, ALineEndingInCtrlZIsTheEndOfInput) {
  // Ctrl-Z before LF, at the very end, and before CR LF. Text typed ahead of it does not make a
  // line.
  for (const char* typed : {"PROG.FOR\x1a\n", "\x1a", "PROG.FOR\x1a\r\n"}) {
    TestConsole console(typed);
    TextRecords records(console.fs, console.descriptors);
    ConsoleLine line{};
    // Stays -1 if the read returns, which fails the check below.
    int status = -1;
    try {
      records.read_console_line(line);
    } catch (const RunEnd& end) {
      status = end.status;
    }
    EXPECT_EQ(status, 1) << typed;
  }
}

TEST_F(TextRecordsTest, StopRoutineEndsThePendingLineTwice) {
  OutputFile file;
  records().open_for_writing(file, "LIB.CMD");
  records().write_text(file, "Y ");
  records().console_record(" 7 lines", false);
  // The text is shown as it is given, with its leading blanks: it has no control column.
  EXPECT_EQ(status_of([&] { records().stop_run(std::string_view("  End of file")); }), 0);
  EXPECT_EQ(console.output(), "7 lines\r\n  End of file\r\n\r\n");
  EXPECT_EQ(console.work.read_file("LIB.CMD"), "Y ");  // closed with its line open
}

TEST_F(TextRecordsTest, StopWithNothingPending) {
  // No line is pending, so the text is not preceded by a line end and gets only one after it.
  EXPECT_EQ(status_of([&] { records().stop_run(std::string_view(" Blank file name")); }), 0);
  EXPECT_EQ(console.output(), " Blank file name\r\n");
}

// Every failure of a file or the console ends the run with status 1, a
// report on the error output, and every other file written out and closed.
TEST(Failures, EveryOperationThatFailsEndsTheRunWithStatusOne) {
  // Text is buffered, so a failing write shows when the buffer is flushed. For A.FOR that is its
  // close, and the file stays empty. For LIB.CMD it is the stop, after A.FOR is complete. A
  // failing close comes after the flush, so the text is already in the file.
  struct Case {
    const char* what;
    Call call;
    const char* name;
    int error;
    const char* report;
    const char* lib;   // what LIB.CMD holds afterwards; null: it was never made
    const char* unit;  // what A.FOR holds afterwards
  } cases[] = {
      {"open the source", Call::Open, "SRC.FOR", EACCES, "cannot open SRC.FOR\r\nunitsplit: Permission denied",
       nullptr, nullptr},
      {"read the source", Call::Read, "SRC.FOR", EIO, "cannot read SRC.FOR\r\nunitsplit: Input/output error", "Y ",
       nullptr},
      {"open LIB.CMD", Call::Open, "LIB.CMD", EROFS, "cannot open LIB.CMD\r\nunitsplit: Read-only file system",
       nullptr, nullptr},
      {"write LIB.CMD", Call::Write, "LIB.CMD", EFBIG, "cannot write LIB.CMD\r\nunitsplit: File too large", "",
       "AB\r\n"},
      {"close LIB.CMD", Call::Close, "LIB.CMD", EIO, "cannot close LIB.CMD\r\nunitsplit: Input/output error", "Y ",
       "AB\r\n"},
      {"create a unit", Call::Open, "A.FOR", ENOSPC, "cannot open A.FOR\r\nunitsplit: No space left on device", "Y ",
       nullptr},
      {"write a unit", Call::Write, "A.FOR", EIO, "cannot write A.FOR\r\nunitsplit: Input/output error", "Y ", ""},
      {"close a unit", Call::Close, "A.FOR", EDQUOT, "cannot close A.FOR\r\nunitsplit: Disk quota exceeded", "Y ",
       "AB\r\n"},
      {"write the console", Call::Write, "stdout", EPIPE, "cannot write standard output\r\nunitsplit: Broken pipe",
       "Y ", "AB\r\n"},
  };
  for (const Case& c : cases) {
    TestConsole console;
    console.work.write_file("SRC.FOR", "AB\n");
    // One failure is set for each case; the other calls work as usual.
    console.fs.fail(c.call, c.name, c.error);
    TextRecords records(console.fs, console.descriptors);
    OutputFile lib, unit;
    int status = -1;
    try {
      SourceLine line{};
      records.open_for_reading("SRC.FOR");
      records.open_for_writing(lib, "LIB.CMD");
      records.write_text(lib, "Y ");
      records.console_record(" 1. Writing A.FOR", true);
      // The result is not needed: this step is here for the failure it can meet.
      records.read_source_line(line);
      records.create_new_file(unit, "A.FOR");
      records.write_text(unit, "AB");
      records.end_line(unit);
      // LIB.CMD is not closed here, so its last write and its close are left to stop_run.
      records.close_file(unit);
      records.stop_run(std::nullopt);
    } catch (const RunEnd& end) {
      status = end.status;
    }
    EXPECT_EQ(status, 1) << c.what;
    // Comparing the whole output also shows that one failure gives one report, even when files are
    // still to be closed.
    EXPECT_EQ(console.error_output(), "\r\nunitsplit: " + std::string(c.report) + "\r\n") << c.what;
    // Whatever was written before the failure is in the files.
    ASSERT_EQ(console.work.exists("LIB.CMD"), c.lib != nullptr) << c.what;
    if (c.lib != nullptr) {
      EXPECT_EQ(console.work.read_file("LIB.CMD"), c.lib) << c.what;
    }
    ASSERT_EQ(console.work.exists("A.FOR"), c.unit != nullptr) << c.what;
    if (c.unit != nullptr) {
      EXPECT_EQ(console.work.read_file("A.FOR"), c.unit) << c.what;
    }
  }
}

TEST(Failures, AFullDiskAfterAShortWriteLosesNothingWritten) {
  TestConsole console;
  // The line needs 10 bytes with its CR LF, so 5 are written and the next write finds no space.
  console.fs.limit_space("A.FOR", 5);
  TextRecords records(console.fs, console.descriptors);
  OutputFile unit;
  int status = -1;
  try {
    ASSERT_TRUE(records.create_new_file(unit, "A.FOR"));
    records.write_text(unit, "ABCDEFGH");
    records.end_line(unit);
    // The unit is still open with its text in the buffer, so the disk fills during the stop.
    records.stop_run(std::nullopt);
  } catch (const RunEnd& end) {
    status = end.status;
  }
  EXPECT_EQ(status, 1);
  // The written half must not appear twice if the rest is tried again: flush keeps only "FGH" and
  // the CR LF.
  EXPECT_EQ(console.work.read_file("A.FOR"), "ABCDE");
  // The stop text stands although the run then ends with status 1.
  EXPECT_EQ(console.output(), "Stop - Program terminated.\r\n");
  EXPECT_NE(console.error_output().find("No space left on device"), std::string::npos);
}

TEST(Failures, APendingConsoleLineIsEndedAfterTheReport) {
  TestConsole console;
  console.fs.fail(Call::Open, "A.FOR", EACCES);
  TextRecords records(console.fs, console.descriptors);
  OutputFile unit;
  try {
    records.console_record("     1. Writing A.FOR       ", true);
    records.create_new_file(unit, "A.FOR");
  } catch (const RunEnd&) {
  }
  // The record was left open and buffered. The failure writes it out and gives it one line end.
  EXPECT_EQ(console.output(), "    1. Writing A.FOR       \r\n");
}

}  // namespace
}  // namespace unitsplit
