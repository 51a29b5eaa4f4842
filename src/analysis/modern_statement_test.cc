/*
 * Checks how single Fortran statements are classified, without running the scanner. A line passes
 * through text_of, which reduces it to a StatementText, then through recognise_statement, and
 * reading turns the outcome into words such as "header function F" that the tables can spell out.
 * Most tests hand such a table to expect_readings along with a source form and, where it matters,
 * whether a unit is already open. The closing tests also look at the reduced text itself: its
 * length limit, labels, constants and name length.
 */
#include "analysis/modern_statement.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace unitsplit {
namespace {

// The statement text as the scanner builds it from one line that holds no
// comment: constants collapse, blanks count only in free form.
StatementText text_of(std::string_view line, SourceForm form) {
  StatementText t;
  // Holds the character that opened the constant, or 0 outside one. Only the same character closes
  // it, so a double quote between apostrophes is plain content.
  char quote = 0;
  for (const char c : line) {
    if (quote != 0) {
      // A doubled quote closes the constant here and opens it again on the next character. No
      // second mark results, because add_string skips a mark that directly follows another.
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
      t.add_string();
    } else if (c == ' ') {
      // Dropping blanks in fixed form is what turns "E N D" into END before any keyword is
      // compared.
      if (form == SourceForm::Free) t.add_blank();
    } else {
      t.add(c);
    }
  }
  return t;
}

// Without a default label, compilers that check enum switches can point out a role added later but
// not named here.
std::string role_name(StatementRole role) {
  switch (role) {
    case StatementRole::Other: return "other";
    case StatementRole::Header: return "header";
    case StatementRole::End: return "end";
    case StatementRole::Interface: return "interface";
    case StatementRole::EndInterface: return "end interface";
    case StatementRole::TypeDefinition: return "type";
    case StatementRole::EndType: return "end type";
    case StatementRole::Contains: return "contains";
  }
  // Reached only by a value outside the enumerators; no expected reading contains it, so a
  // comparison would fail visibly.
  return "?";
}

// A header never reads as "main": that kind stands for a program without a header statement, while
// a bare PROGRAM reads as "program" with the name MAIN.
std::string kind_name(UnitKind kind) {
  switch (kind) {
    case UnitKind::MainProgram: return "main";
    case UnitKind::Program: return "program";
    case UnitKind::Module: return "module";
    case UnitKind::Submodule: return "submodule";
    case UnitKind::BlockData: return "block data";
    case UnitKind::Subroutine: return "subroutine";
    case UnitKind::Function: return "function";
    case UnitKind::SeparateProcedure: return "module procedure";
  }
  return "?";
}

// "header function F", "end", "other": the role, and for a header its kind
// and name.
std::string reading(std::string_view line, SourceForm form, bool top = true) {
  // The form is needed twice and must agree: text_of uses it to keep or drop blanks, and the
  // recogniser to decide whether a keyword must end at one.
  const Statement s = recognise_statement(text_of(line, form), form, top);
  std::string r = role_name(s.role);
  // For other roles the kind and name are just defaults, and printing them would add a meaningless
  // "main".
  if (s.role == StatementRole::Header) {
    r.append(" ").append(kind_name(s.unit_kind));
    r.append(" ").append(s.name.view());
  }
  return r;
}

// Both views refer to string literals, which outlive the tables, so nothing is copied.
struct Case {
  std::string_view line;
  std::string_view reading;
};

template <std::size_t N>
void expect_readings(const Case (&cases)[N], SourceForm form, bool top = true) {
  for (const Case& c : cases) {
    // Every case fails on the same EXPECT_EQ line, so the trace is what shows which statement was
    // misread.
    SCOPED_TRACE(std::string(c.line));
    EXPECT_EQ(reading(c.line, form, top), c.reading);
  }
}

// Prefixes are taken in a loop that allows one type among them, so "recursive integer" and
// "integer recursive" both work. Commas, colons and equals signs inside parentheses, as in (len=*,
// kind=4) or (geometry:impl), do not count as signs of a declaration. MODULE is tried as a prefix
// first and as a module header only when no procedure follows.
TEST(RecogniseStatement, HeadersWithPrefixesTypesAndSuffixes) {
  const Case cases[] = {
      {"program survey", "header program SURVEY"},
      {"program", "header program MAIN"},
      {"module geometry", "header module GEOMETRY"},
      {"submodule (geometry) geometry_impl", "header submodule GEOMETRY_IMPL"},
      {"submodule (geometry:impl) deeper", "header submodule DEEPER"},
      {"block data", "header block data BLOCKDAT"},
      {"blockdata params", "header block data PARAMS"},
      {"subroutine solve", "header subroutine SOLVE"},
      {"subroutine solve(a, n) bind(c, name='solve_c')", "header subroutine SOLVE"},
      {"recursive subroutine walk(node)", "header subroutine WALK"},
      {"non_recursive subroutine once()", "header subroutine ONCE"},
      {"pure elemental function sq(x)", "header function SQ"},
      {"impure elemental subroutine log_it(x)", "header subroutine LOG_IT"},
      {"module function area(s) result(a)", "header function AREA"},
      {"integer(kind=8) function big(n)", "header function BIG"},
      {"real(8) function r8(x)", "header function R8"},
      {"real*8 function dist(p, q)", "header function DIST"},
      {"double precision function bessel(x)", "header function BESSEL"},
      {"doubleprecision function bessel(x)", "header function BESSEL"},
      {"double complex function zroot(z)", "header function ZROOT"},
      {"complex(kind=dp) function cf(z)", "header function CF"},
      {"logical function ok()", "header function OK"},
      {"character*8 function tag(i)", "header function TAG"},
      {"character*(*) function upper(s)", "header function UPPER"},
      {"character(len=*, kind=4) function wide(s)", "header function WIDE"},
      {"type(point) function origin()", "header function ORIGIN"},
      {"class(shape) function copy(s)", "header function COPY"},
      {"recursive integer function fact(n) result(f)", "header function FACT"},
      {"integer recursive function fact(n)", "header function FACT"},
      {"function f(x) bind(c)", "header function F"},
  };
  expect_readings(cases, SourceForm::Free);
}

// With blanks gone, keywords are matched without looking at what follows them.
// "CHARACTER*8FUNCTIONTAG(I)" yields CHARACTER, then the digits 8, then FUNCTION, leaving TAG as
// the name. "REALFUNCTIONX = 1" would otherwise split the same way, but its equals sign settles it
// as an assignment first.
TEST(RecogniseStatement, FixedFormIgnoresBlanksInKeywordsAndNames) {
  const Case cases[] = {
      {"SUBROUTINE SOLVE", "header subroutine SOLVE"},
      {"SUB ROUTINE SO LVE(A)", "header subroutine SOLVE"},
      {"REALFUNCTIONF(X)", "header function F"},
      {"RECURSIVESUBROUTINEWALK", "header subroutine WALK"},
      {"CHARACTER*8FUNCTIONTAG(I)", "header function TAG"},
      {"MODULE PROCEDURES", "header module PROCEDURES"},
      {"BLOCK DATA", "header block data BLOCKDAT"},
      // The arguments may follow on a continuation line.
      {"INTEGER FUNCTION COUNT", "header function COUNT"},
      {"E N D", "end"},
      {"ENDSUBROUTINE", "end"},
      {"END SUBROUTINE SOLVE", "end"},
      {"END BLOCK DATA", "end"},
      {"ENDDO", "other"},
      {"END IF", "other"},
      {"ENDFILE 1", "other"},
      {"END = 1", "other"},
      {"REALFUNCTIONX = 1", "other"},
  };
  expect_readings(cases, SourceForm::Fixed);
}

// A keyword followed directly by a letter, digit, underscore or dollar sign is part of a longer
// name, so FUNCTION is not found in "functional" or "function_value". END and BLOCK are exempt,
// which lets "endsubroutine" and "endblockdata" through. "end block" lacks DATA and so closes no
// unit.
TEST(RecogniseStatement, FreeFormKeywordsNeedTheirBlanks) {
  const Case cases[] = {
      // Declarations of variables whose names begin with a keyword.
      {"integer functional", "other"},
      {"real functionvalue", "other"},
      {"real function_value(10)", "other"},
      {"real function f", "other"},  // no argument list: not a header
      {"end subroutinex", "other"},
      {"endsubroutine solve", "end"},
      {"end block data params", "end"},
      {"endblockdata", "end"},
      {"end block", "other"},
      {"module procedure x", "other"},  // at top level: no module of that name
  };
  expect_readings(cases, SourceForm::Free);
}

// Type definitions are tested before the list check, because "type :: point" has colons outside
// parentheses and would otherwise read as other. "type is (integer)" has the same shape as "type
// matrix(k, n)" and is told apart by the word IS before the parenthesis. The equals sign in
// "assignment(=)" is enclosed, so it does not make the statement an assignment.
TEST(RecogniseStatement, EndsAndBlockStatements) {
  const Case cases[] = {
      {"end", "end"},
      {"END PROGRAM survey", "end"},
      {"end module geometry", "end"},
      {"end submodule geometry_impl", "end"},
      {"end function f", "end"},
      {"end procedure area", "end"},
      {"end do", "other"},
      {"end select", "other"},
      {"end associate", "other"},
      {"end type", "end type"},
      {"end type point", "end type"},
      {"end interface", "end interface"},
      {"end interface operator(+)", "end interface"},
      {"interface", "interface"},
      {"abstract interface", "interface"},
      {"interface operator(==)", "interface"},
      {"interface assignment(=)", "interface"},
      {"contains", "contains"},
      {"type point", "type"},
      {"type :: point", "type"},
      {"type, extends(shape) :: circle", "type"},
      {"type matrix(k, n)", "type"},
      {"type(point) :: p", "other"},
      {"type is (integer)", "other"},
      {"typeis(integer)", "other"},
      {"procedure(area_f), deferred :: area", "other"},
      {"procedure :: area => circle_area", "other"},
      {"interface_count = 3", "other"},
      {"x = 'end'", "other"},
      {"call solve(a, 'subroutine x')", "other"},
  };
  expect_readings(cases, SourceForm::Free);
}

// Inside a unit, a separate module procedure is looked for in place of the top-level headers, so
// "program inner" opens nothing. The comma in "a, b" and the colons in ":: a" mark lists of names,
// which have no body.
TEST(RecogniseStatement, NestedContextReadsModuleProcedureAsABody) {
  const Case cases[] = {
      {"module procedure area", "header module procedure AREA"},
      {"module procedure a, b", "other"},
      {"module procedure :: a", "other"},
      {"module subroutine s(x)", "header subroutine S"},
      {"module geometry", "other"},
      {"program inner", "other"},
      {"subroutine inner(x)", "header subroutine INNER"},
  };
  expect_readings(cases, SourceForm::Free, /*top=*/false);
}

// The first two would pass as headers if the flags were not checked first, since the header reader
// looks no further than the parenthesis after the name.
TEST(RecogniseStatement, ListsAndAssignmentsAreNeverHeaders) {
  const Case cases[] = {
      {"real function f(x), g", "other"},
      {"function f(x) = 1", "other"},
      {"integer, intent(in) :: function", "other"},
  };
  expect_readings(cases, SourceForm::Free);
}

// The line has 13 + 200 * 9 + 2 = 1,815 characters, of which 512 are kept. Parentheses are counted
// past that point too, so the argument commas stay enclosed while the one before "w" does not.
// Cutting 10 characters removes the word "subroutine" and leaves " s(" to follow "real function".
TEST(StatementText, LongStatementKeepsItsBeginningAndItsFlags) {
  std::string line = "subroutine s(";
  for (int i = 0; i < 200; ++i) line += "argument,";
  line += "z)";
  const StatementText header = text_of(line, SourceForm::Free);
  EXPECT_TRUE(header.overflowed());
  EXPECT_EQ(header.text().size(), kStatementTextWidth);
  EXPECT_EQ(reading(line, SourceForm::Free), "header subroutine S");
  // A comma after the argument list far past the buffer still tells a
  // declaration from a header.
  EXPECT_EQ(reading("real function" + line.substr(10) + ", w", SourceForm::Free), "other");
}

// Label digits are dropped only while the text is empty, and the blank after them is then ignored
// as leading. Two constants with an operator between them keep separate marks, whereas the doubled
// apostrophe in the last case leaves one.
TEST(StatementText, LabelsAndStringsCollapse) {
  EXPECT_EQ(text_of("100 end", SourceForm::Free).text(), "END");
  EXPECT_EQ(text_of("x = 'a' // \"b\"", SourceForm::Free).text(), "X = ' // '");
  EXPECT_EQ(text_of("x = 'it''s'", SourceForm::Fixed).text(), "X='");
}

// The second name has 65 characters and the whole statement 76, well within the buffer, so it is
// the name itself that is cut to 63, and the statement still counts as a header.
TEST(StatementText, NamesAreCutAtTheLanguageLimit) {
  const std::string name63(63, 'A');
  EXPECT_EQ(reading("subroutine " + name63 + "(x)", SourceForm::Free), "header subroutine " + name63);
  EXPECT_EQ(reading("subroutine " + name63 + "BC", SourceForm::Free), "header subroutine " + name63);
}

}  // namespace
}  // namespace unitsplit
