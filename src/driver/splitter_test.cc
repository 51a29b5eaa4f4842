#include "driver/splitter.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "testing/test_run.h"

namespace unitsplit {
namespace {

// A splitter over a fresh directory, fed one line at a time.
class SplitterTest : public ::testing::Test {
 protected:
  SplitterTest() { response.open(); }

  std::optional<RunEnd> feed(const std::string& text) {
    if (auto end = splitter.check_room()) return end;
    assign(splitter.next_slot(), text);
    return splitter.take_line();
  }

  TestConsole test;
  TestRun run{test};
  UnitFiles units{run.files};
  ResponseFile response{run.files};
  Splitter splitter{run.console, units, response};
};

TEST_F(SplitterTest, TheRoadOfSevenLines) {
  struct Turn {
    std::string text;
    SplitState state;
    std::int64_t held_count;
    std::int64_t unit_lines;
  } turns[] = {
      {"C     A COMMENT", SplitState::Collecting, 1, 0},
      {"      PROGRAM P", SplitState::UnitOpen, 0, 2},
      {"      END", SplitState::Collecting, 0, 0},
      {"C     A COMMENT", SplitState::Collecting, 1, 0},
      {"      SUBROUTINE S(X)", SplitState::UnitOpen, 0, 2},
      {"      END", SplitState::Collecting, 0, 0},
      {"C     A COMMENT", SplitState::Collecting, 1, 0},
  };
  for (const Turn& turn : turns) {
    SCOPED_TRACE(turn.text);
    EXPECT_EQ(feed(turn.text), std::nullopt);
    EXPECT_EQ(splitter.state(), turn.state);
    EXPECT_EQ(splitter.held_count(), turn.held_count);
    EXPECT_EQ(splitter.counters().unit_lines, turn.unit_lines);
  }
  EXPECT_EQ(splitter.finish(), RunEnd::EndOfInput);
  EXPECT_EQ(splitter.counters().lines_read, 7);
  EXPECT_EQ(splitter.counters().units_written, 2);
  EXPECT_EQ(test.work.read_file("P.FOR"), "C     A COMMENT\r\n      PROGRAM P\r\n      END\r\n");
  EXPECT_EQ(test.work.read_file("S.FOR"), "C     A COMMENT\r\n      SUBROUTINE S(X)\r\n      END\r\n");
}

TEST_F(SplitterTest, TheRoomCheckComesBeforeTheRead) {
  for (int i = 1; i < kLineBufferSlots; ++i) ASSERT_EQ(feed("C"), std::nullopt);
  // The 2000th line may still start a unit.
  EXPECT_EQ(feed("      CALL X"), std::nullopt);
  EXPECT_EQ(splitter.state(), SplitState::UnitOpen);
  EXPECT_EQ(splitter.counters().unit_lines, kLineBufferSlots);
  EXPECT_EQ(feed("      END"), std::nullopt);
  for (int i = 0; i < kLineBufferSlots; ++i) ASSERT_EQ(feed("C"), std::nullopt);
  EXPECT_EQ(splitter.check_room(), RunEnd::TooManyLeading);
}

TEST_F(SplitterTest, AUnitWithoutAFreeNameStopsTheRun) {
  EXPECT_EQ(feed("      SUBROUTINE LINE"), RunEnd::TooManyConflicts);
  EXPECT_EQ(splitter.counters().units_written, 0);
}

// What a whole split leaves behind.
struct SplitOutcome {
  std::map<std::string, std::string> files;  // every file of the directory
  std::string console;
  std::optional<RunEnd> end;
  std::int64_t lines_cut = 0;
  std::int64_t first_line_cut = 0;
  bool operator==(const SplitOutcome&) const = default;
};

void PrintTo(const SplitOutcome& o, std::ostream* out) {
  *out << o.files.size() << " files, console:\n" << o.console << "lines cut " << o.lines_cut;
}

// The loop of a run over SRC.FOR, each read moving at most `read_size`
// bytes: with the turns of lines in place while a unit is open, or with
// every line read into a slot.
SplitOutcome split_source(const std::string& source, std::size_t read_size, bool in_place) {
  TestConsole test;
  test.work.write_file("SRC.FOR", source);
  test.fs.limit_reads("SRC.FOR", read_size);
  SplitOutcome outcome;
  {
    TestRun run{test};
    UnitFiles units{run.files};
    ResponseFile response{run.files};
    Splitter splitter{run.console, units, response};
    run.files.open_source("SRC.FOR");
    response.open();
    response.begin(make_field<kLibraryNameWidth>("SRC.LIB"));
    for (;;) {
      if (in_place) splitter.take_lines_in_place(run.files);
      if ((outcome.end = splitter.check_room())) break;
      if (!run.files.read_source_line(splitter.next_slot())) {
        outcome.end = splitter.finish();
        break;
      }
      if ((outcome.end = splitter.take_line())) break;
    }
    outcome.lines_cut = run.files.source().lines_cut();
    outcome.first_line_cut = run.files.source().first_line_cut();
    run.files.close_all();
    run.console.flush();
  }
  for (const std::string& name : test.work.names()) outcome.files[name] = test.work.read_file(name);
  outcome.console = test.output();
  return outcome;
}

// Fixed-form lines of every kind the split tells apart, and of the kinds the
// reading rule changes: lengths up to 200, CRs, TABs, trailing blanks, END
// in its many spellings and places, LF or CR LF, padding at the end.
std::string random_source(std::mt19937& random, int lines) {
  const std::string_view kLines[] = {
      "C     A COMMENT",   "      X = Y + 1",      "     1  + Z",           "      END",
      "      END   ",      "      E N D",          "      end",             "\tEND",
      "10\tEND",          "       END",           "     1END",             "      ENDIF",
      "      END X",       "*     END",            "      SUBROUTINE SOLVE", "      FUNCTION F(X)",
      "      PROGRAM P",   "\tX = 1",              "",                     "          ",
      "   !  END",         "      CALL X(1,\r2)", "      ENDDO",           "      BLOCK DATA",
      "     0END",         "      SUBROUTINE LINE"};
  std::string source;
  for (int i = 0; i < lines; ++i) {
    std::string line(kLines[random() % std::size(kLines)]);
    // Take out the unit that stops the run now and then only.
    if (line.find("LINE") != std::string::npos && random() % 50 != 0) line = "      Y = 2";
    switch (random() % 8) {
      case 0: line.append(random() % 8, ' '); break;                 // trailing blanks
      case 1: line.append(random() % 150, 'A' + random() % 26); break;  // long, sometimes past 128
      case 2: line.insert(random() % (line.size() + 1), "\r"); break;  // a CR inside
      case 3: line.insert(random() % (line.size() + 1), "\t"); break;
      default: break;
    }
    source += line;
    if (i + 1 < lines || random() % 2) source += random() % 4 ? "\r\n" : "\n";
  }
  if (random() % 4 == 0) source.append(random() % 20, random() % 2 ? '\x1a' : '\0');
  return source;
}

TEST(SplitInPlace, WritesWhatTheSlotsWrite) {
  std::mt19937 random(5);
  for (int i = 0; i < 60; ++i) {
    const std::string source = random_source(random, 1 + static_cast<int>(random() % 400));
    for (std::size_t read_size : {std::size_t{1}, std::size_t{37}, std::size_t{4096}, std::size_t{1} << 20}) {
      if (read_size == 1 && source.size() > 4000) continue;
      const SplitOutcome expected = split_source(source, read_size, false);
      ASSERT_EQ(split_source(source, read_size, true), expected) << "source " << i << ", reads of " << read_size;
    }
  }
}

TEST(SplitInPlace, AcrossTheBlocksOfALargeSource) {
  // Units that run over the end of the reader's block, and a unit as large
  // as several blocks.
  std::mt19937 random(9);
  std::string source = random_source(random, 30000);
  source += "      SUBROUTINE BIG\r\n";
  for (int i = 0; i < 40000; ++i) source += i % 7 ? "      X = X + 1   \r\n" : "C     NO END YET\r\n";
  source += random_source(random, 5000);
  ASSERT_GT(source.size(), std::size_t{1} << 20);
  EXPECT_EQ(split_source(source, std::size_t{1} << 20, true), split_source(source, std::size_t{1} << 20, false));
  EXPECT_EQ(split_source(source, 100000, true), split_source(source, 100000, false));
}

}  // namespace
}  // namespace unitsplit
