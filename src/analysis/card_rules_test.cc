// The card rules as the splitter sees them: a verdict a line. A header that
// names nothing on its initial line is named from its continuation lines,
// and its unit's start is told on the first line after them.
#include "analysis/card_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace unitsplit {
namespace {

// What the rules said of each line that said something, as "N: verdict",
// then of the input's end.
std::vector<std::string> verdicts(const std::vector<std::string>& lines) {
  CardRules rules;
  std::vector<std::string> said;
  auto tell = [&](const std::string& where, const LineVerdict& v) {
    std::string s;
    if (v.starts_unit) s += " starts " + std::string(v.name.view());
    if (v.ends_unit) s += " ends";
    if (!s.empty()) said.push_back(where + ":" + s);
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The first look reads 16 bytes past a short line, as the reader allows.
    const std::string padded = lines[i] + std::string(32, ' ');
    tell(std::to_string(i + 1), rules.take_line(std::string_view(padded).substr(0, lines[i].size())));
  }
  tell("end", rules.take_end_of_input());
  return said;
}

using Said = std::vector<std::string>;

TEST(CardRules, AHeaderNamedOnItsLineStartsThere) {
  EXPECT_EQ(verdicts({"C     LEAD", "      SUBROUTINE SOLVE(A)", "     &  , B)", "      END"}),
            (Said{"2: starts SOLVE", "4: ends"}));
}

// Every header form that can name nothing on its line, continued: the name
// is read on as if the lines were one statement.
TEST(CardRules, EveryHeaderThatNamesNothingIsNamedByItsContinuation) {
  const char* headers[] = {"SUBROUTINE",
                           "FUNCTION",
                           "BYTE FUNCTION",
                           "INTEGER FUNCTION",
                           "INTEGER*1 FUNCTION",
                           "INTEGER*2 FUNCTION",
                           "INTEGER*4 FUNCTION",
                           "LOGICAL FUNCTION",
                           "LOGICAL*1 FUNCTION",
                           "LOGICAL*2 FUNCTION",
                           "LOGICAL*4 FUNCTION",
                           "REAL FUNCTION",
                           "REAL*4 FUNCTION",
                           "REAL*8 FUNCTION",
                           "double precision function",
                           "COMPLEX FUNCTION",
                           "DOUBLE COMPLEX FUNCTION",
                           "COMPLEX*16 FUNCTION",
                           "CHARACTER FUNCTION",
                           "CHARACTER*8 FUNCTION",
                           "CHARACTER*(*) FUNCTION"};
  for (const char* header : headers) {
    SCOPED_TRACE(header);
    EXPECT_EQ(verdicts({std::string("      ") + header, "     &   ddotx(N)", "      X = N", "      END"}),
              (Said{"3: starts DDOTX", "4: ends"}));
  }
}

TEST(CardRules, TheContinuedNameFollowsTheOneLineRule) {
  const struct {
    const char* name;
    std::vector<std::string> lines;  // after the header line, before END
    const char* unit;
  } cases[] = {
      {"comments and blank lines between", {"C     NOTE", "", "*", "     1  SOLVE(A)"}, "SOLVE"},
      {"over two lines", {"     &  SOL", "     &  VE  (A)"}, "SOLVE"},
      {"cut at 8", {"     +  INTERPOLATE(X)"}, "INTERPOL"},
      {"cut at the parenthesis only", {"     &  AB!C(X)"}, "AB!C"},
      {"blanks squeezed", {"     &  S O L V E"}, "SOLVE"},
      {"nothing but an argument list", {"     &  (A, B)"}, "MAIN"},
      {"no continuation at all", {}, "MAIN"},
      {"control bytes dropped", {"     &\tSO\x01LVE"}, "SOLVE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = {"      SUBROUTINE"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    lines.push_back("      END");
    const std::string end = std::to_string(lines.size());
    EXPECT_EQ(verdicts(lines), (Said{end + ": starts " + c.unit + " ends"}));
  }
}

// The line after the continuations is the unit's: a statement, or the next
// unit's lines only after its END; and a header at the end of the input
// still starts its unit there.
TEST(CardRules, TheStartIsToldOnTheLineAfterTheContinuations) {
  EXPECT_EQ(verdicts({"      SUBROUTINE", "     &  A", "      SUBROUTINE B", "      END", "      FUNCTION F(X)"}),
            (Said{"3: starts A", "4: ends", "5: starts F"}));
  EXPECT_EQ(verdicts({"      FUNCTION", "     &  F(X)"}), (Said{"end: starts F"}));
  EXPECT_EQ(verdicts({"      SUBROUTINE"}), (Said{"end: starts MAIN"}));
  // A zero in column 6 marks an initial line.
  EXPECT_EQ(verdicts({"      SUBROUTINE", "     0  SOLVE", "      END"}), (Said{"2: starts MAIN", "3: ends"}));
  // A header that names itself, or PROGRAM and BLOCK DATA alone, waits for
  // nothing.
  EXPECT_EQ(verdicts({"      PROGRAM", "     &  P", "      BLOCK DATA", "      END"}),
            (Said{"1: starts MAIN", "4: ends"}));
}

// The lines only free form holds, as the splitter sees them from the
// notes: how many, and the first by its number and text.
std::string free_form_seen(const std::vector<std::string>& lines) {
  CardRules rules;
  FirstLine seen;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string padded = lines[i] + std::string(32, ' ');
    const auto number = static_cast<std::int64_t>(i + 1);
    const LineVerdict v = rules.take_line(std::string_view(padded).substr(0, lines[i].size()));
    if (v.note == LineNote::FreeFormOnly) seen.see(number, lines[i]);
    if (v.note == LineNote::FreeFormOnlyBefore) rules.see_noted_lines(number, seen);
  }
  return std::to_string(seen.count) + " from " + std::to_string(seen.number) + ": " + std::string(seen.text.view());
}

// Between units, where the rules read every line, a line ending in "&"
// that no continuation line follows counts among the lines only free form
// holds; one that opens a unit does not, since the rules do not read the
// line after it.
TEST(CardRules, ALineEndingInAmpersandThatNothingContinues) {
  const struct {
    std::vector<std::string> lines;
    std::string seen;
  } cases[] = {
      {{"     1X = Y +&", "C     NOTE", "", "      SUBROUTINE B", "      END"}, "1 from 1: 1X = Y +&"},
      {{"     1X = Y +&", "     2  + Z &", "     3  + W", "      SUBROUTINE B", "      END"}, "0 from 0: "},
      {{"     1X = 1 ! A &", "      SUBROUTINE B", "      END"}, "0 from 0: "},
      // The line that shows the sign holds one of its own.
      {{"     1X = Y +&", "  y = 1", "      END"}, "2 from 1: 1X = Y +&"},
      {{"      SUBROUTINE A(X, &", "      Y = 1", "      END"}, "0 from 0: "},
      // A header's continuation lines are read too.
      {{"      SUBROUTINE", "     &  S &", "C", "      X = 1", "      END"}, "1 from 2: &  S &"},
      // After a unit's END.
      {{"      SUBROUTINE A", "      END", "     1X = Y +&", "      SUBROUTINE B", "      END"}, "1 from 3: 1X = Y +&"},
  };
  for (const auto& c : cases) EXPECT_EQ(free_form_seen(c.lines), c.seen) << c.lines[0];
}

}  // namespace
}  // namespace unitsplit
