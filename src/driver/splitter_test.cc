#include "driver/splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/test_run.h"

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

}  // namespace
}  // namespace unitsplit
