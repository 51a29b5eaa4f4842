#include "analysis/body_statement.h"

#include <gtest/gtest.h>

#include <string>

namespace unitsplit {
namespace {

// Whether the statement may matter in a unit's body, in fixed and in free
// form, and with USE statements wanted: the first words that do, spelled
// as either form allows, words that only begin like them, and words cut by
// "&". Short and long texts take the two ways of looking at them.
TEST(BodyStatement, WhichFirstWordsMayMatter) {
  const struct {
    const char* text;
    bool fixed;  // may matter in fixed form
    bool free;   // in free form
  } cases[] = {
      {"END", true, true},
      {"end        ", true, true},
      {"END;X=1", true, true},
      {"END ! done", true, true},
      {"END SUBROUTINE S", true, true},
      {"endsubroutine s", true, true},
      {"E N D", true, true},
      {"END   TYPE T", true, true},
      {"END INTERFACE", true, true},
      {"ENDBLOCKDATA", true, true},
      {"CONTAINS", true, true},
      {"contains   ", true, true},
      {"INTERFACE OPERATOR(+)", true, true},
      {"ABSTRACT INTERFACE", true, true},
      {"TYPE T", true, true},
      {"TYPE(T) :: X", true, true},
      {"TYPEX Y", true, true},
      {"123 END", true, true},
      {"'END'", true, true},  // no letter first: not told
      {"END IF", false, false},
      {"ENDIF (X) = 1", false, false},
      {"END DO", false, false},
      {"ENDX = 1", false, false},
      {"ELSE IF (X) THEN", false, false},
      {"CALL END(1)", false, false},
      {"CONTINUE", false, false},
      {"CONT = 1", false, false},
      {"INTEGER FUNCTION F(X)", false, false},
      {"IF (X) END = 1", false, false},
      {"B(I, J) = B(I, J) - A(I) * C(J)", false, false},
      {"A", false, false},
      {"USE M", false, false},
      {"en&", false, true},
      {"en&!cut the line", false, true},
      {"ty&        ", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plain_body_statement(c.text, SourceForm::Fixed, false) == kMayMatter, c.fixed) << c.text;
    EXPECT_EQ(plain_body_statement(c.text, SourceForm::Free, false) == kMayMatter, c.free) << c.text;
  }
  for (const char* use : {"USE M", "use m, only: x", "  10 USE M", "USEX = 1"}) {
    EXPECT_EQ(plain_body_statement(use, SourceForm::Free, true), kMayMatter) << use;
    EXPECT_EQ(plain_body_statement(use, SourceForm::Fixed, true), kMayMatter) << use;
  }
}

// What was looked at holds no byte the scanner must still read.
TEST(BodyStatement, LooksAtLettersDigitsAndBlanksOnly) {
  for (const std::string text : {"IF (X) Y = 1", "CALL S(A, 'B')", "  10 X = 1", "WRITE(6,*) 'A'", "INTEGER;END"}) {
    const std::size_t looked_at = plain_body_statement(text, SourceForm::Free, false);
    ASSERT_NE(looked_at, kMayMatter) << text;
    for (std::size_t i = 0; i < looked_at; ++i) EXPECT_TRUE(std::isalnum(text[i]) || text[i] == ' ') << text;
  }
}

}  // namespace
}  // namespace unitsplit
