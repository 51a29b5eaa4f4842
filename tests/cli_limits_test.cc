// The 2000-line store for lines that wait for their unit.
#include <gtest/gtest.h>

#include "cli_harness.h"

namespace cli {
namespace {

using Files = std::map<std::string, std::string>;
using Lines = std::vector<std::string>;

Lines cat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

const std::string kTooMany = "More than 2000 leading comments";

struct LimitCase {
  std::string name;
  Lines source;
  std::string out;
  Files files;  // besides PROG.FOR
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class LimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(LimitTest, Run) {
  const LimitCase& c = GetParam();
  Sandbox box;
  box.write("PROG.FOR", dos(c.source));
  RunResult r = box.run({"PROG.FOR"});
  // A stop at the limit leaves the rest of the source unsplit.
  const bool stopped = c.out.ends_with(kStopPlain);
  EXPECT_EQ(r.exit_status, stopped ? 3 : 0);
  const bool no_unit = c.files.size() == 1 && !stopped;
  const bool last_open = c.name == "HeaderAfter1999IsTheLastLine";
  EXPECT_EQ(r.err, no_unit ? hint_no_unit("PROG.FOR") : last_open ? hint_no_end("S", "S.FOR") : "");
  EXPECT_EQ(r.out, c.out);
  Files expected = c.files;
  expected["PROG.FOR"] = dos(c.source);
  EXPECT_EQ(box.files(), expected);
}

std::vector<LimitCase> limit_cases() {
  const Lines c1999 = comment_lines(1999);
  const Lines c2000 = comment_lines(2000);
  const Lines unit = {"      PROGRAM P", "      END"};
  // Held lines of every class that is not an initial line.
  Lines mixed;
  for (int i = 0; i < 500; ++i) {
    mixed.push_back("C     COMMENT");
    mixed.push_back("");
    mixed.push_back("     1  CONTINUED");
    mixed.push_back("        END");
  }
  return {
      // 1999 held lines and the header make 2000 records at the unit's start;
      // 1999 lines after the last END still reach the end of the input.
      {"MostHeldLinesBothSides",
       cat({c1999, unit, c1999}),
       transcript({{"P.FOR", 2001}}, 4000),
       {{"P.FOR", dos(cat({c1999, unit}))}, {"LIB.CMD", lib_cmd("PROG.LIB", {"P.OBJ"})}}},
      {"HeaderAfter1999IsTheLastLine",
       cat({c1999, {"      SUBROUTINE S"}}),
       transcript({{"S.FOR", 2000}}, 2000),
       {{"S.FOR", dos(cat({c1999, {"      SUBROUTINE S"}}))}, {"LIB.CMD", lib_cmd("PROG.LIB", {"S.OBJ"})}}},
      {"OnlyComments1999", c1999, transcript({}, 1999), {{"LIB.CMD", lib_cmd("PROG.LIB", {})}}},
      // The store is full when the next turn begins, whatever comes next.
      {"HeaderAfter2000", cat({c2000, unit}), stopped({}, kTooMany), {{"LIB.CMD", lib_cmd("PROG.LIB", {}, false)}}},
      {"Exactly2000AndNothingMore", c2000, stopped({}, kTooMany), {{"LIB.CMD", lib_cmd("PROG.LIB", {}, false)}}},
      {"MixedHeldClasses", cat({mixed, unit}), stopped({}, kTooMany), {{"LIB.CMD", lib_cmd("PROG.LIB", {}, false)}}},
      {"After2000TrailingLines",
       cat({unit, c2000}),
       stopped({{"P.FOR", 2}}, kTooMany),
       {{"P.FOR", dos(unit)}, {"LIB.CMD", lib_cmd("PROG.LIB", {"P.OBJ"}, false)}}},
  };
}

INSTANTIATE_TEST_SUITE_P(Limits, LimitTest, testing::ValuesIn(limit_cases()),
                         [](const testing::TestParamInfo<LimitCase>& test_case) { return test_case.param.name; });

// A header whose start waits for the lines after it (the card rules' name on
// its continuation line; any statement of the modern rules' fixed form,
// judged on the next initial line) is the line that takes slot 2000: its
// unit starts as one whose header names it at once does. 2000 lines before
// it still stop the split.
TEST(Limits, AHeaderWhoseStartWaitsTakesTheLastSlot) {
  const Lines c1999 = comment_lines(1999);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    Lines source;
    int status;
    const char* file;
  } cases[] = {
      {"card rules, a name continued",
       {"PROG.FOR"},
       cat({c1999, {"      SUBROUTINE", "     &  SOLVE(A)", "      END"}}),
       0,
       "SOLVE.FOR"},
      {"modern fixed form", {"--modern", "PROG.FOR"}, cat({c1999, {"      SUBROUTINE S", "      END"}}), 0, "S.FOR"},
      {"modern fixed form, 2000 before it",
       {"--modern", "PROG.FOR"},
       cat({comment_lines(2000), {"      SUBROUTINE S", "      END"}}),
       3,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    box.write("PROG.FOR", dos(c.source));
    const RunResult r = box.run(c.args);
    EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
    if (c.file == nullptr) {
      EXPECT_NE(r.out.find(kTooMany), std::string::npos) << r.out;
      continue;
    }
    const std::string lines = std::to_string(c.source.size());
    EXPECT_NE(r.out.find(lines + " lines\r\n"), std::string::npos) << r.out;
    EXPECT_EQ(read_file(box.path(c.file)), dos(c.source));
  }
}

}  // namespace
}  // namespace cli
