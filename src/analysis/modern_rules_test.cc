// The modern rules take an open unit's lines a read block at a time
// (take_unit_lines), passing most of them at a glance; taken one by one
// (take_line), the same lines must get the same verdicts, and the rules
// must end in the same state, whatever the blocks are.
#include "analysis/modern_rules.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/facts_seen.h"
#include "testing/random_modern_lines.h"

namespace unitsplit {
namespace {

std::string describe(const LineVerdict& v) {
  std::string s;
  if (v.starts_unit) s += "starts " + std::string(v.name.view()) + "; ";
  if (v.ends_unit) s += "ends; ";
  if (v.joins_ended_unit) s += "joins; ";
  if (v.too_deep) s += "too deep; ";
  if (v.note != LineNote::None) s += "noted; ";
  return s;
}

// What the rules said of each line that said something, as "N: verdict",
// with the module facts told and the conditionals' findings at the end.
struct Outcome {
  std::vector<std::string> said;
  std::string facts;
  std::int64_t wrapping = 0;
  std::int64_t first_wrapping_line = 0;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out) {
  for (const std::string& s : o.said) *out << s << "\n";
  *out << o.facts << " wrapping " << o.wrapping << " at " << o.first_wrapping_line;
}

Outcome finish(Outcome outcome, const ModernRules& rules, const FactsSeen& facts) {
  outcome.facts = facts.seen();
  outcome.wrapping = rules.conditionals().wrapping_count();
  outcome.first_wrapping_line = rules.conditionals().first_wrapping_line();
  return outcome;
}

// `source` is whole lines, each with its line end.
Outcome one_by_one(std::string_view source, SourceForm form, bool listen) {
  ModernRules rules(form);
  FactsSeen facts;
  if (listen) rules.tell_modules(&facts);
  Outcome outcome;
  std::size_t number = 0;
  for (std::size_t at = 0; at < source.size();) {
    const std::size_t end = source.find('\n', at) + 1;
    const std::string said = describe(rules.take_line(source.substr(at, end - at)));
    ++number;
    if (!said.empty()) outcome.said.push_back(std::to_string(number) + ": " + said);
    at = end;
  }
  return finish(outcome, rules, facts);
}

// The same, each turn giving take_unit_lines the bytes that a read block of
// a size the random source picks would hold, and what lies past them ready
// to be read, as the block's spare bytes are; a line it leaves whole is
// taken by take_line, as the splitter takes the line across a block's end.
Outcome in_blocks(std::string_view source, SourceForm form, bool listen, std::mt19937& random) {
  ModernRules rules(form);
  FactsSeen facts;
  if (listen) rules.tell_modules(&facts);
  Outcome outcome;
  std::size_t number = 0;
  std::size_t at = 0;
  while (at < source.size()) {
    const std::size_t block = 1 + random() % (random() % 2 ? 200 : 3000);
    UnitLines taken;
    rules.take_unit_lines(source.substr(at, std::min(block, source.size() - at)), taken);
    number += static_cast<std::size_t>(taken.lines);
    at += taken.bytes;
    if (!taken.decided.empty()) {
      ++number;
      outcome.said.push_back(std::to_string(number) + ": " + describe(taken.verdict));
      at += taken.decided.size();
      continue;
    }
    if (at == source.size()) break;
    const std::size_t end = source.find('\n', at) + 1;
    const std::string said = describe(rules.take_line(source.substr(at, end - at)));
    ++number;
    if (!said.empty()) outcome.said.push_back(std::to_string(number) + ": " + said);
    at = end;
  }
  return finish(outcome, rules, facts);
}

// Random lines with LF and CR LF line ends; the bytes after the source are
// padding that take_unit_lines may read and must not take.
std::string joined(const Lines& lines, std::mt19937& random) {
  std::string source;
  for (const std::string& line : lines) source += line + (random() % 3 ? "\r\n" : "\n");
  return source;
}

TEST(ModernRules, TakingLinesInBulkGivesTheVerdictsOfOneByOne) {
  for (const SourceForm form : {SourceForm::Fixed, SourceForm::Free}) {
    RandomLines lines(form == SourceForm::Free ? 21 : 23);
    std::mt19937 random(form == SourceForm::Free ? 5 : 6);
    for (int round = 0; round < 1500; ++round) {
      std::string source = joined(lines.source(form, 200), random);
      const bool listen = round % 2 == 0;
      const Outcome expected = one_by_one(source, form, listen);
      std::string padded = source;
      padded.append(64, round % 3 == 0 ? ' ' : 'X');
      ASSERT_EQ(in_blocks(std::string_view(padded.data(), source.size()), form, listen, random), expected)
          << (form == SourceForm::Free ? "free" : "fixed") << " form, round " << round;
    }
  }
}

// Long runs of the plain lines most units are made of, so that nearly every
// line is passed at a glance, with now and then a line that changes what
// is open, across blocks of every size.
TEST(ModernRules, TakingPlainLinesInBulkAcrossBlocks) {
  const struct {
    SourceForm form;
    std::vector<std::string> plain;
    std::vector<std::string> rare;
  } cases[] = {
      {SourceForm::Fixed,
       {"      B(I, J) = B(I, J) - A(I) * C(J) / 7.0", "C     A COMMENT", "", "     1           IERR)",
        "   80 CONTINUE", "      END IF", "      END DO   ", "      INTEGER I, J", "\tX = X + 1.0",
        "  191 FORMAT (1X, 'ROW ', I5, ' VALUE ', F12.4,", "     +        ' CHECK ', E14.6)",
        "      CALL SOLVE(A, B, N, 7, WORK(1, 3),", "      IF (A(I) .GT. TOL) THEN          00000012",
        "            X = 'IT''S'", "      COMMON /WORK4/ XX(100), YY(100), NN"},
       {"      SUBROUTINE S", "      END", "      CONTAINS", "      INTERFACE", "      END INTERFACE", "      TYPE T",
        "      END TYPE", "#if 0", "#endif", "      X = 1; END", "      Y = 'OPEN", "     &CLOSED'", "      USE M"}},
      {SourceForm::Free,
       {"    b(i, j) = b(i, j) - a(i) * c(j) / 7.0", "    ! a comment", "", "    end do", "    end if", "10  continue",
        "    do j = 1, n", "\tsum = sum + a(i)*b(i, j)", "    integer :: k1, m1",
        "    write (*, '(a, i5, \"; \", f12.4)') 'row ! ', i, a(i)", "    call solve(a, b, n, 1, work(:, 1), &",
        "               ierr)", "    x = x + y * 2.0_dp; y = y - 1", "                  z = 1"},
       {"subroutine s", "end subroutine", "contains", "interface", "end interface", "type :: t", "end type t", "#if 0",
        "#endif", "x = 1; end", "msg = 'open &", "&closed'", "use m", "end"}},
  };
  std::mt19937 random(4);
  for (const auto& c : cases) {
    for (int round = 0; round < 200; ++round) {
      Lines lines;
      for (int i = 0; i < 400; ++i)
        lines.push_back(random() % 40 == 0 ? c.rare[random() % c.rare.size()] : c.plain[random() % c.plain.size()]);
      const std::string source = joined(lines, random);
      const bool listen = round % 2 == 0;
      const Outcome expected = one_by_one(source, c.form, listen);
      std::string padded = source + std::string(64, 'X');
      ASSERT_EQ(in_blocks(std::string_view(padded.data(), source.size()), c.form, listen, random), expected)
          << (c.form == SourceForm::Free ? "free" : "fixed") << " form, round " << round;
    }
  }
}

}  // namespace
}  // namespace unitsplit
