#include "analysis/include_line.h"

#include <gtest/gtest.h>

#include <string>

namespace unitsplit {
namespace {

// The card reader gives a line its 16 bytes of look-ahead: past its end they
// are blank.
std::string_view card(const std::string& text) {
  static std::string held;
  held = text + std::string(16, ' ');
  return std::string_view(held).substr(0, text.size());
}

TEST(IncludeLine, TheCardRulesReadTheSqueezedStatementAndKeepTheNameAsWritten) {
  struct Case {
    const char* line;
    const char* name;
  } cases[] = {
      {"      INCLUDE 'COMMON.INC'", "COMMON.INC"},
      {"      include \"params.h\"", "params.h"},
      {"      I N C L U D E   'sub/My File.inc'", "sub/My File.inc"},
      {"\tINCLUDE 'TAB.INC'", "TAB.INC"},
      {"   10 INCLUDE 'LABEL.INC'", "LABEL.INC"},
      {"C     INCLUDE 'COMMENT.INC'", ""},  // a comment
      {"     &INCLUDE 'CONT.INC'", ""},     // a continuation
      {"       INCLUDE 'COL8.INC'", ""},    // column 7 blank: no statement starts
      {"      INCLUDE = 'X'", ""},          // an assignment
      {"      INCLUDEX 'X'", ""},           // no quote right after INCLUDE
      {"      INCLUDE 'OPEN", ""},          // not closed
      {"      INCLUDE 'DON''T'", ""},       // a doubled quote
      {"      INCLUDE ''", ""},             // no name
      {"      INTEGER INC", ""},
  };
  for (const Case& c : cases) {
    const std::string_view text = card(c.line);
    EXPECT_EQ(card_included_name(text), c.name) << c.line;
    // The first look never rules out a line that names a file.
    EXPECT_TRUE(*c.name == '\0' || may_be_card_include(text)) << c.line;
  }
  // Closed in column 73, past the statement field.
  EXPECT_EQ(card_included_name(card("      INCLUDE 'CUT" + std::string(54, ' ') + "'")), "");
  EXPECT_EQ(card_included_name(card("      INCLUDE 'CUT" + std::string(53, ' ') + "'")), "CUT" + std::string(53, ' '));
  EXPECT_FALSE(may_be_card_include(card("      END")));
  EXPECT_FALSE(may_be_card_include(card("")));
}

TEST(IncludeLine, TheModernRulesReadTheStatementAndThePreprocessorLine) {
  struct Case {
    const char* line;
    SourceForm form;
    const char* name;
  } cases[] = {
      {"include 'mpif.h'", SourceForm::Free, "mpif.h"},
      {"   INCLUDE \"defs.inc\" ! the kinds", SourceForm::Free, "defs.inc"},
      {"#include \"config.h\"", SourceForm::Free, "config.h"},
      {"#  include \"config.h\"", SourceForm::Fixed, "config.h"},
      {"#include <stdio.h>", SourceForm::Free, ""},  // a system header
      {"#define INCLUDE 'X'", SourceForm::Free, ""},
      {"include_all = 'x'", SourceForm::Free, ""},
      {"print *, 'include'", SourceForm::Free, ""},
      {"      include 'fixed.inc'", SourceForm::Fixed, "fixed.inc"},
      {"\tinclude 'tab.inc'", SourceForm::Fixed, "tab.inc"},
      {"c     include 'comment.inc'", SourceForm::Fixed, ""},
      {"     &include 'cont.inc'", SourceForm::Fixed, ""},
      {"! include 'x.inc'", SourceForm::Free, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(modern_included_name(c.line, c.form), c.name) << c.line;
}

}  // namespace
}  // namespace unitsplit
