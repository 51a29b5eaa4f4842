// The looks at a line's first bytes: their answer on a statement's first
// word against plain_body_statement's, and the lines each look is there to pass. That a
// passed line is one the scanner's quiet test takes, changing nothing, the
// scanner's equivalence test shows on random lines.
#include "analysis/line_glance.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace unitsplit {
namespace {

// Statements of every first word, near misses and spellings (blanks inside
// words, lower case, a line end right after one letter), and what may
// follow them: what a look at a few bytes passes, plain_body_statement must
// pass.
TEST(LineGlance, AStatementPassedByItsFirstBytesIsPlain) {
  const std::vector<std::string> kWords = {
      "END",   "END IF", "ENDIF",   "END DO",       "END  DO", "END\tIF", "END I F", "E N D",  "EN D",  "END INTERFACE",
      "ENDTY", "END T",  "E",       "EN",           "ENDX",    "ENDP",    "TYPE",    "TYPES",  "TY",    "T(1)",
      "TYPE ", "CO",     "COM",     "CONTINUE",     "CONTAIN", "CONT",    "C",       "CALL",   "C ALL", "IN",
      "INTE",  "INTER",  "INTEGER", "INTERF",       "IF",      "I",       "AB",      "ABSTRA", "A",     "A(I)",
      "U",     "USE",    "US",      "U SE",         "B",       "X",       "ELSE",    "ENTRY",  "1X",    "end do",
      "e n d", "cont",   "use m",   "endsubroutine"};
  const std::vector<std::string> kAfter = {"", " ", "  ", "\t", "(", "=1", " X", "  IF", "1", "'A'", "!", ";"};
  for (const bool listen : {false, true}) {
    const FirstWords& words = first_words(listen);
    for (const std::string& word : kWords) {
      for (const std::string& after : kAfter) {
        for (const std::string& end : {std::string("\r\n"), std::string("\n")}) {
          const std::string text = word + after;
          // The text, its line end, and more bytes to read.
          const std::string line = text + end + "      X = 1" + std::string(kGlanceReach, ' ');
          const GlanceMasks masks = glance_masks(line.data());
          const bool plain_fixed = plain_body_statement(text, SourceForm::Fixed, listen) != kMayMatter;
          const bool plain_free = plain_body_statement(text, SourceForm::Free, listen) != kMayMatter;
          const bool plain = plain_fixed && plain_free;
          const std::string shown = '"' + text + "\" listening " + std::to_string(listen);
          const bool pair = words.plain_pair(line[0], line[1]);
          const bool eight = first_word_passed(load_word(line.data()), masks.letter, masks.blank, words);
          const bool statement = line_glance::statement_passed_in_masks(line.data(), masks, 0, words);
          EXPECT_TRUE(plain || !pair) << "pair " << shown;
          EXPECT_TRUE(plain || !eight) << "eight bytes " << shown;
          EXPECT_TRUE(plain || !statement) << "statement " << shown;
        }
      }
    }
  }
}

// The lines of the kinds the looks are for, each passed by the looks named.
// The first two, f and w, are made for lines with no state byte, and only
// such lines are shown to them, as the rules do.
TEST(LineGlance, EachLookPassesTheLinesItIsFor) {
  const struct {
    const char* line;   // with its line end
    const char* looks;  // f: first look, w: second and widest, c: with state bytes
    SourceForm form;
  } cases[] = {
      {"C     A COMMENT\r\n", "fwc", SourceForm::Fixed},
      {"*     A COMMENT\n", "fwc", SourceForm::Fixed},
      {"\r\n", "fw", SourceForm::Fixed},
      {"     1           IERR)\r\n", "fwc", SourceForm::Fixed},
      {"      B(I, J) = B(I, J) - A(I)\r\n", "fwc", SourceForm::Fixed},
      {"      CALL SOLVE(A, B)\r\n", "fwc", SourceForm::Fixed},
      {"      IF (A .GT. B) THEN\r\n", "fwc", SourceForm::Fixed},
      {"      COMMON /W/ X\r\n", "wc", SourceForm::Fixed},
      {"      INTEGER I, J\r\n", "wc", SourceForm::Fixed},
      {"  170 CONTINUE\r\n", "wc", SourceForm::Fixed},
      {"      END IF\r\n", "w", SourceForm::Fixed},
      {"      END DO      \r\n", "w", SourceForm::Fixed},
      {"      END\r\n", "", SourceForm::Fixed},
      {"      END   \r\n", "", SourceForm::Fixed},
      {"      END INTERFACE\r\n", "", SourceForm::Fixed},
      {"      CONTAINS\r\n", "", SourceForm::Fixed},
      {"\tX = X + Y\r\n", "wc", SourceForm::Fixed},
      {"            X = 1\r\n", "wc", SourceForm::Fixed},
      {"  191 FORMAT (1X, 'ROW ', I5)\r\n", "c", SourceForm::Fixed},
      {"     +        ' CHECK ', E14.6)\r\n", "c", SourceForm::Fixed},
      {"    b(i, j) = b(i, j) - a(i)\n", "fwc", SourceForm::Free},
      {"\n", "fwc", SourceForm::Free},
      {"10  continue\n", "w", SourceForm::Free},
      {"10\n", "", SourceForm::Free},
      {"   10  \n", "", SourceForm::Free},
      {"    end do\n", "w", SourceForm::Free},
      {"    end\n", "", SourceForm::Free},
      // END at the edge of what the masks hold, the word after it past it.
      {"                       END PROCEDURE\n", "", SourceForm::Free},
      {"                   END  IF\n", "w", SourceForm::Free},
      {"                    END  IF\n", "", SourceForm::Free},
      {"    integer :: k\n", "wc", SourceForm::Free},
      {"                  x = 1\n", "wc", SourceForm::Free},
      {"    ! a comment\n", "c", SourceForm::Free},
      {"    write (*, '(a, \"; \")') 'row ! ', i\n", "c", SourceForm::Free},
      // A form feed, a blank no look reads, sends its line the ordinary
      // way; in column 6 it is a continuation mark, and the statement after
      // it is looked at.
      {"      CALL\fSOLVE(A)\r\n", "", SourceForm::Fixed},
      {"      X = 'A\fB'\r\n", "", SourceForm::Fixed},
      {"\f\r\n", "", SourceForm::Fixed},
      {"     \fX = 1\r\n", "c", SourceForm::Fixed},
      {"     \fEND = 1 ; END\r\n", "", SourceForm::Fixed},
      {"    x = 1\f\n", "", SourceForm::Free},
      {"\f    x = 1\n", "", SourceForm::Free},
  };
  const FirstWords& words = first_words(false);
  for (const auto& c : cases) {
    const std::string text = c.line;
    const std::string line = text + std::string(kGlanceReach + kSearchBlock, 'X');
    const std::size_t size = text.find_first_of("\r\n");
    bool may_hold = false;
    for (const char b : text) may_hold |= may_be_state_byte(b);
    std::string passing;
    if (c.form == SourceForm::Fixed) {
      if (!may_hold && fixed_line_passes_at_first_look(line.data(), words)) passing += 'f';
      if (!may_hold && fixed_line_passes_at_a_glance(line.data(), words)) passing += 'w';
      if (fixed_line_passes_with_state_bytes(line.data(), size, words)) passing += 'c';
    } else {
      if (!may_hold && free_line_passes_at_first_look(line.data(), words)) passing += 'f';
      if (!may_hold && free_line_passes_at_a_glance(line.data(), words)) passing += 'w';
      if (free_line_passes_with_state_bytes(line.data(), size, words)) passing += 'c';
    }
    EXPECT_EQ(passing, c.looks) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace unitsplit
