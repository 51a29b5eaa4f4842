#include "driver/splitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/card_rules.h"
#include "analysis/modern_rules.h"
#include "driver/split_lines.h"
#include "driver/unit_selection.h"
#include "output/console_transcript.h"
#include "output/response_file.h"
#include "records/line_buffer.h"
#include "testing/recorded_units.h"
#include "testing/test_run.h"

namespace unitsplit {
namespace {

// The two rule sets, for the tests that hold under both.
enum class Rules { Cards, Modern };

std::unique_ptr<SplitRules> make_rules(Rules rules) {
  if (rules == Rules::Cards) return std::make_unique<CardRules>();
  return std::make_unique<ModernRules>(SourceForm::Fixed);
}

LineRule line_rule(Rules rules) { return rules == Rules::Cards ? LineRule::Cards : LineRule::Whole; }

std::string rules_name(const ::testing::TestParamInfo<Rules>& info) {
  return info.param == Rules::Cards ? "Cards" : "Modern";
}

// The listeners of a run without options, and one that records what they
// are told.
struct TestListeners {
  explicit TestListeners(Console& console, ResponseFile& response) : transcript(console) {
    all.attach(transcript);
    all.attach(response);
    all.attach(recorded);
  }

  ConsoleTranscript transcript;
  RecordedUnits recorded;
  UnitListeners all;
};

// A splitter over a fresh directory, fed one line at a time, under either
// rule set.
class SplitterTest : public ::testing::TestWithParam<Rules> {
 protected:
  SplitterTest() { response.open(); }

  // A line as the source gives it: 128 bytes readable from its start; the
  // whole-line rule gives it with its line end.
  std::optional<RunEnd> feed(const std::string& text) {
    if (auto end = splitter.check_room()) return end;
    line = GetParam() == Rules::Cards ? text : text + "\r\n";
    const std::size_t size = line.size();
    line.resize(std::max<std::size_t>(size, kSourceLineWidth), ' ');
    return splitter.take_line(std::string_view(line).substr(0, size));
  }

  TestConsole test;
  TestRun run{test};
  UnitFiles units{run.files};
  ResponseFile response{run.files};
  LineBuffer held{test.fs, run.files, kMaxHeldLines};
  std::unique_ptr<SplitRules> rules = make_rules(GetParam());
  TestListeners listeners{run.console, response};
  Splitter splitter{units, held, *rules, listeners.all};
  std::string line;
};

INSTANTIATE_TEST_SUITE_P(BothRuleSets, SplitterTest, ::testing::Values(Rules::Cards, Rules::Modern), rules_name);

// The card rules close a unit at its END; the modern rules keep it open, and
// its count running, until the lines after it are known to be its own or
// the next unit's, and give it the lines after the last END. They judge a
// fixed-form header on the next initial line, when no continuation line
// can follow: the header is held until then.
TEST_P(SplitterTest, TheRoadOfSevenLines) {
  struct Turn {
    std::string text;
    SplitState state;
    std::int64_t held_count;
    std::int64_t unit_lines;
    std::int64_t modern_held_count;
    std::int64_t modern_unit_lines;
  } turns[] = {
      {"C     A COMMENT", SplitState::Collecting, 1, 0, 1, 0},
      {"      PROGRAM P", SplitState::UnitOpen, 0, 2, 2, 0},
      {"      END", SplitState::Collecting, 0, 0, 0, 3},
      {"C     A COMMENT", SplitState::Collecting, 1, 0, 1, 3},
      {"      SUBROUTINE S(X)", SplitState::UnitOpen, 0, 2, 2, 3},
      {"      END", SplitState::Collecting, 0, 0, 0, 3},
      {"C     A COMMENT", SplitState::Collecting, 1, 0, 1, 3},
  };
  const bool modern = GetParam() == Rules::Modern;
  for (const Turn& turn : turns) {
    SCOPED_TRACE(turn.text);
    EXPECT_EQ(feed(turn.text), std::nullopt);
    EXPECT_EQ(splitter.state(), modern ? SplitState::Collecting : turn.state);
    EXPECT_EQ(splitter.held_count(), modern ? turn.modern_held_count : turn.held_count);
    EXPECT_EQ(splitter.counters().unit_lines, modern ? turn.modern_unit_lines : turn.unit_lines);
  }
  EXPECT_EQ(splitter.finish(), RunEnd::EndOfInput);
  EXPECT_EQ(splitter.counters().lines_read, 7);
  EXPECT_EQ(splitter.counters().units_written, 2);
  run.console.flush();
  const std::string p = "C     A COMMENT\r\n      PROGRAM P\r\n      END\r\n";
  const std::string s = "C     A COMMENT\r\n      SUBROUTINE S(X)\r\n      END\r\n";
  EXPECT_EQ(test.work.read_file("P.FOR"), p);
  EXPECT_EQ(test.work.read_file("S.FOR"), modern ? s + "C     A COMMENT\r\n" : s);
  EXPECT_EQ(test.output(),
            "    1. Writing P.FOR             3 lines\r\n"
            "    2. Writing S.FOR             " +
                std::string(modern ? "4" : "3") + " lines\r\n      7 lines read     2 routines");
}

// The modern rules close a unit's file once the next unit starts, or the
// source ends, with the lines after its END that are its own; the card
// rules at its END.
TEST_P(SplitterTest, TheListenerHearsEachUnitFromItsFirstLineToItsLast) {
  for (const char* text : {"C     A COMMENT", "      PROGRAM P", "      END", "C     A COMMENT",
                           "      SUBROUTINE S(X)", "      END", "C     A COMMENT"})
    ASSERT_EQ(feed(text), std::nullopt);
  splitter.finish();
  const bool modern = GetParam() == Rules::Modern;
  const std::int64_t s_lines = modern ? 4 : 3;
  const std::vector<RecordedUnit> expected = {
      {1, UnitKind::Program, BuildRole::MainProgram, "P", "P.FOR", "P.OBJ", 1, 3, 3},
      {2, UnitKind::Subroutine, BuildRole::LibraryMember, "S", "S.FOR", "S.OBJ", 4, 3 + s_lines, s_lines},
  };
  EXPECT_EQ(listeners.recorded.units, expected);
  // The card rules close the file at the END, before they tell of it.
  const std::vector<std::string> events =
      modern ? std::vector<std::string>{"start 1 P.FOR", "ended",   "close 3",        "start 2 S.FOR",
                                        "ended",         "close 4", "split whole 7 2"}
             : std::vector<std::string>{"start 1 P.FOR", "close 3", "ended",          "start 2 S.FOR",
                                        "close 3",       "ended",   "split whole 7 2"};
  EXPECT_EQ(listeners.recorded.events, events);
}

TEST_P(SplitterTest, ALimitEndsTheSplitWithItsOwnEnd) {
  test.work.write_file("S.FOR", "mine");
  for (int i = 1; i <= kMaxFileNumber; ++i) test.work.write_file(std::string(card_unit_file_name("S", i).view()), "");
  for (int i = 1; i <= kMaxFileNumber; ++i)
    test.work.write_file(std::string(modern_unit_file_name("S", i, SourceForm::Fixed).view()), "");
  // The modern rules judge the header on the line after it.
  if (GetParam() == Rules::Modern) {
    EXPECT_EQ(feed("      SUBROUTINE S"), std::nullopt);
    EXPECT_EQ(feed("      X = 1"), RunEnd::TooManyConflicts);
    EXPECT_EQ(listeners.recorded.events, std::vector<std::string>{"split too many conflicts 2 0"});
    return;
  }
  EXPECT_EQ(feed("      SUBROUTINE S"), RunEnd::TooManyConflicts);
  EXPECT_EQ(listeners.recorded.events, std::vector<std::string>{"split too many conflicts 1 0"});
}

TEST_P(SplitterTest, TheRoomCheckComesBeforeTheRead) {
  for (int i = 1; i < kMaxHeldLines; ++i) ASSERT_EQ(feed("C"), std::nullopt);
  // The 2000th line may still start a unit; under the modern rules in
  // fixed form its statement is judged on the next line, which the room
  // check lets in.
  EXPECT_EQ(feed("      CALL X"), std::nullopt);
  if (GetParam() == Rules::Modern) {
    EXPECT_EQ(splitter.check_room(), std::nullopt);
    EXPECT_EQ(feed("      END"), std::nullopt);
    EXPECT_EQ(splitter.counters().units_written, 1);
    return;
  }
  EXPECT_EQ(splitter.state(), SplitState::UnitOpen);
  EXPECT_EQ(splitter.counters().unit_lines, kMaxHeldLines);
  EXPECT_EQ(feed("      END"), std::nullopt);
  for (int i = 0; i < kMaxHeldLines; ++i) ASSERT_EQ(feed("C"), std::nullopt);
  EXPECT_EQ(splitter.check_room(), RunEnd::TooManyLeading);
}

TEST_P(SplitterTest, AUnitWithoutAFreeNameStopsTheRun) {
  // Under the card rules a device name is taken under every extension; the
  // modern rules reserve no device names.
  if (GetParam() == Rules::Cards) {
    EXPECT_EQ(feed("      SUBROUTINE LINE"), RunEnd::TooManyConflicts);
    EXPECT_EQ(splitter.counters().units_written, 0);
    run.console.flush();
    EXPECT_EQ(test.output(), " Too many conflicting filenames: LINE.*");
  } else {
    EXPECT_EQ(feed("      SUBROUTINE LINE"), std::nullopt);
    EXPECT_EQ(feed("      X = 1"), std::nullopt);
    EXPECT_EQ(splitter.counters().units_written, 1);
    run.console.flush();
    EXPECT_EQ(test.output(), "    1. Writing LINE.FOR    ");
  }
}

TEST_P(SplitterTest, NamesTakenAreNumberedInTurn) {
  test.work.write_file("S.FOR", "mine");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(feed("      SUBROUTINE S"), std::nullopt);
    EXPECT_EQ(feed("      END"), std::nullopt);
  }
  splitter.finish();
  for (const char* expected : {"S.001", "S.002"}) {
    // The modern rules keep the extension after the number.
    const std::string name = std::string(expected) + (GetParam() == Rules::Modern ? ".FOR" : "");
    EXPECT_EQ(test.work.read_file(name), "      SUBROUTINE S\r\n      END\r\n") << name;
  }
  EXPECT_EQ(test.work.read_file("S.FOR"), "mine");
}

// --only in front of the listeners: a unit passed over is heard of as such
// and by its end, and none of its facts reach the listeners but those of
// its first line, which come before the choice and are dropped with it.
TEST(SelectedUnitsTest, AUnitPassedOverTellsNoFacts) {
  TestConsole test;
  TestRun run{test};
  UnitFiles units{run.files};
  LineBuffer held{test.fs, run.files, kMaxHeldLines};
  ModernRules rules(SourceForm::Free);
  RecordedUnits recorded(true);
  UnitSelection selection({"N"});
  SelectedUnits selected(selection, recorded);
  ASSERT_TRUE(selected.wants_module_facts());
  rules.tell_modules(&selected);
  Splitter splitter{units, held, rules, selected};
  std::string line;
  for (const char* text : {"module m", "use x", "end module", "module n", "use m", "end module"}) {
    line = std::string(text) + "\n";
    const std::size_t size = line.size();
    line.resize(std::max<std::size_t>(size, kSourceLineWidth), ' ');
    ASSERT_EQ(splitter.take_line(std::string_view(line).substr(0, size)), std::nullopt) << text;
  }
  splitter.finish();
  const std::vector<std::string> events = {"module M", "passed over", "ended",   "module N",       "start 1 N.F90",
                                           "use M",    "ended",       "close 3", "split whole 6 1"};
  EXPECT_EQ(recorded.events, events);
  EXPECT_EQ(recorded.units.at(0).first_line, 4);
  EXPECT_EQ(recorded.units.at(0).kind, UnitKind::Module);
  EXPECT_TRUE(selection.unmatched().empty());
  run.files.close_all();
  EXPECT_EQ(test.work.read_file("N.F90"), "module n\nuse m\nend module\n");
  EXPECT_FALSE(test.work.exists("M.F90"));
}

// What a whole split leaves behind.
struct SplitOutcome {
  std::map<std::string, std::string> files;  // every file of the directory
  std::string console;
  std::optional<RunEnd> end;
  std::int64_t lines_cut = 0;
  std::int64_t first_line_cut = 0;
  std::vector<RecordedUnit> units;  // as the listener was told of them
  std::vector<std::string> events;
  bool operator==(const SplitOutcome&) const = default;
};

void PrintTo(const SplitOutcome& o, std::ostream* out) {
  *out << o.files.size() << " files, console:\n" << o.console << "lines cut " << o.lines_cut;
}

// A split of SRC.FOR, each read moving at most `read_size` bytes, so that
// lines fall whole in the reader's block or across its end: by the run's own
// loop (split_lines), which takes the lines of an open unit in bulk, or,
// with `line_by_line`, by the plain loop that gives the splitter one line a
// turn, which the bulk paths must match.
SplitOutcome split_source(const std::string& source, std::size_t read_size, Rules chosen, bool line_by_line = false) {
  TestConsole test;
  test.work.write_file("SRC.FOR", source);
  test.fs.limit_reads("SRC.FOR", read_size);
  SplitOutcome outcome;
  {
    TestRun run{test};
    UnitFiles units{run.files};
    ResponseFile response{run.files};
    LineBuffer held{test.fs, run.files, kMaxHeldLines};
    std::unique_ptr<SplitRules> rules = make_rules(chosen);
    TestListeners listeners{run.console, response};
    Splitter splitter{units, held, *rules, listeners.all};
    run.files.open_source("SRC.FOR", line_rule(chosen));
    response.open();
    response.begin(LibraryName("SRC.LIB"));
    if (!line_by_line) {
      outcome.end = split_lines(run.files, splitter);
    } else {
      for (;;) {
        if ((outcome.end = splitter.check_room())) break;
        std::string_view text;
        if (!run.files.read_source_line(text)) {
          outcome.end = splitter.finish();
          break;
        }
        if ((outcome.end = splitter.take_line(text))) break;
      }
    }
    outcome.lines_cut = run.files.source().lines_cut();
    outcome.first_line_cut = run.files.source().first_line_cut();
    outcome.units = listeners.recorded.units;
    outcome.events = listeners.recorded.events;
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
  const std::string_view kLines[] = {"C     A COMMENT",
                                     "      X = Y + 1",
                                     "     1  + Z",
                                     "      END",
                                     "      END   ",
                                     "      E N D",
                                     "      end",
                                     "\tEND",
                                     "10\tEND",
                                     "       END",
                                     "     1END",
                                     "      ENDIF",
                                     "      END X",
                                     "*     END",
                                     "      SUBROUTINE SOLVE",
                                     "      FUNCTION F(X)",
                                     "      PROGRAM P",
                                     "\tX = 1",
                                     "",
                                     "          ",
                                     "   !  END",
                                     "      CALL X(1,\r2)",
                                     "      ENDDO",
                                     "      BLOCK DATA",
                                     "     0END",
                                     "#ifdef X",
                                     "#else",
                                     "#endif",
                                     "      SUBROUTINE LINE"};
  std::string source;
  for (int i = 0; i < lines; ++i) {
    std::string line(kLines[random() % std::size(kLines)]);
    // Take out the unit that stops the run now and then only.
    if (line.find("LINE") != std::string::npos && random() % 50 != 0) line = "      Y = 2";
    switch (random() % 8) {
      case 0: line.append(random() % 8, ' '); break;                                       // trailing blanks
      case 1: line.append(random() % 150, static_cast<char>('A' + random() % 26)); break;  // long, sometimes past 128
      case 2: line.insert(random() % (line.size() + 1), "\r"); break;                      // a CR inside
      case 3: line.insert(random() % (line.size() + 1), "\t"); break;
      default: break;
    }
    source += line;
    if (i + 1 < lines || random() % 2) source += random() % 4 ? "\r\n" : "\n";
  }
  if (random() % 4 == 0) source.append(random() % 20, random() % 2 ? '\x1a' : '\0');
  return source;
}

// The unit files in the order they were begun.
std::string units_joined(const SplitOutcome& outcome) {
  std::string joined;
  for (const RecordedUnit& unit : outcome.units) {
    const auto file = outcome.files.find(unit.file);
    if (file != outcome.files.end()) joined += file->second;
  }
  return joined;
}

std::string without_padding(std::string source) {
  while (!source.empty() && (source.back() == '\0' || source.back() == '\x1a')) source.pop_back();
  return source;
}

class SplitAcrossReads : public ::testing::TestWithParam<Rules> {};

INSTANTIATE_TEST_SUITE_P(BothRuleSets, SplitAcrossReads, ::testing::Values(Rules::Cards, Rules::Modern), rules_name);

TEST_P(SplitAcrossReads, TheSizeOfTheReadsChangesNothing) {
  // Reads of one byte put every line across the end of the block; reads of
  // 1 MiB put nearly every line whole in it, taken in place.
  std::mt19937 random(5);
  for (int i = 0; i < 60; ++i) {
    const std::string source = random_source(random, 1 + static_cast<int>(random() % 400));
    const SplitOutcome expected = split_source(source, std::size_t{1} << 20, GetParam(), true);
    // The modern rules write the source again, unit file by unit file.
    if (GetParam() == Rules::Modern && expected.end == RunEnd::EndOfInput && expected.files.size() > 2) {
      ASSERT_EQ(units_joined(expected), without_padding(source)) << "source " << i;
    }
    for (std::size_t read_size : {std::size_t{1}, std::size_t{37}, std::size_t{4096}}) {
      if (read_size == 1 && source.size() > 4000) continue;
      ASSERT_EQ(split_source(source, read_size, GetParam(), true), expected)
          << "source " << i << ", reads of " << read_size << ", line by line";
      ASSERT_EQ(split_source(source, read_size, GetParam()), expected) << "source " << i << ", reads of " << read_size;
    }
  }
}

TEST_P(SplitAcrossReads, AcrossTheBlocksOfALargeSource) {
  // Units that run over the end of the reader's block, and a unit as large
  // as several blocks, whose blocks the modern rules have read to end where
  // its file wants them (Splitter::align_blocks). Few enough units before it
  // that no name runs out of numbers first.
  std::mt19937 random(9);
  std::string source = random_source(random, 3000);
  source += "      SUBROUTINE BIG\r\n";
  for (int i = 0; i < 60000; ++i) source += i % 7 ? "      X = X + 1   \r\n" : "C     NO END YET\r\n";
  source += random_source(random, 5000);
  ASSERT_GT(source.size(), std::size_t{1} << 20);
  const SplitOutcome expected = split_source(source, std::size_t{1} << 20, GetParam(), true);
  // The run goes as far as the large unit and past it, whose file is
  // several read blocks.
  std::size_t largest = 0;
  for (const auto& [name, bytes] : expected.files)
    if (name != "SRC.FOR") largest = std::max(largest, bytes.size());
  EXPECT_GT(largest, 3 * SourceFile::block_size());
  EXPECT_EQ(split_source(source, 100000, GetParam(), true), expected);
  EXPECT_EQ(split_source(source, 4093, GetParam(), true), expected);
  EXPECT_EQ(split_source(source, std::size_t{1} << 20, GetParam()), expected);
  EXPECT_EQ(split_source(source, 4093, GetParam()), expected);
}

}  // namespace
}  // namespace unitsplit
