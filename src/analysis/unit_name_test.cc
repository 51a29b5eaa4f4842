#include "analysis/unit_name.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace unitsplit {
namespace {

// The name of the unit opened by `statement` written from column 7.
std::string name_of(std::string_view statement) {
  SourceLine line = blank_field<kSourceLineWidth>();
  statement.copy(line.data() + 6, line.size() - 6);
  const CardImage card = make_card_image(line);
  return std::string(view(name_unit(make_statement_image(card))));
}

std::string unit_name(std::string_view name) { return std::string(view(make_field<kMaxNameLength>(name))); }

struct NameCase {
  std::string statement;
  std::string_view name;
};

template <std::size_t N>
void expect_names(const NameCase (&cases)[N]) {
  for (const NameCase& c : cases) {
    SCOPED_TRACE("statement '" + c.statement + "'");
    EXPECT_EQ(name_of(c.statement), unit_name(c.name));
  }
}

TEST(NameUnit, Examples) {
  expect_names({
      {"PROGRAM SPLIT", "SPLIT"},
      {"PROGRAM", "MAIN"},
      {"SUBROUTINE SOLVE(A, N)", "SOLVE"},
      {"subroutine solve", "SOLVE"},
      {"SUBROUTINE INTERPOLATE(X, Y)", "INTERPOL"},
      {"BLOCK DATA", "BLOCKDAT"},
      {"BLOCK DATA PARAMS", "PARAMS"},
      {"FUNCTION F(X)", "F"},
      {"REAL*8 FUNCTION DIST(P, Q)", "DIST"},
      {"DOUBLE PRECISION FUNCTION BESSEL(X)", "BESSEL"},
      {"DOUBLE COMPLEX FUNCTION ZROOT(Z)", "ZROOT"},
      {"CHARACTER FUNCTION CH(I)", "CH"},
      {"CHARACTER*(*) FUNCTION UPPER(S)", "UPPER"},
      {"CHARACTER*(MAXLEN) FUNCTION UPPER(S)", "MAIN"},
      {"COMPLEX*8 FUNCTION CF(Z)", "MAIN"},
      {"DIMENSION A(100)", "MAIN"},
      {"X = 1", "MAIN"},
      {"END", "MAIN"},
  });
}

struct HeaderCase {
  std::string_view header;
  std::string_view when_alone;
};

// Every header form finds its name in its own window: a long name shows
// where the window starts and that it is 8 columns wide.
TEST(NameUnit, EveryHeaderFormHasItsWindowAndDefault) {
  const HeaderCase cases[] = {
      {"PROGRAM", "MAIN"},
      {"SUBROUTINE", ""},
      {"BLOCK DATA", "BLOCKDAT"},
      {"FUNCTION", ""},
      {"BYTE FUNCTION", ""},
      {"INTEGER FUNCTION", ""},
      {"INTEGER*1 FUNCTION", ""},
      {"INTEGER*2 FUNCTION", ""},
      {"INTEGER*4 FUNCTION", ""},
      {"LOGICAL FUNCTION", ""},
      {"LOGICAL*1 FUNCTION", ""},
      {"LOGICAL*2 FUNCTION", ""},
      {"LOGICAL*4 FUNCTION", ""},
      {"REAL FUNCTION", ""},
      {"REAL*4 FUNCTION", ""},
      {"REAL*8 FUNCTION", ""},
      {"DOUBLE PRECISION FUNCTION", ""},
      {"COMPLEX FUNCTION", ""},
      {"DOUBLE COMPLEX FUNCTION", ""},
      {"COMPLEX*16 FUNCTION", ""},
      {"CHARACTER FUNCTION", ""},
      {"CHARACTER*8 FUNCTION", ""},
  };
  for (const HeaderCase& c : cases) {
    const std::string header(c.header);
    SCOPED_TRACE("header '" + header + "'");
    EXPECT_EQ(name_of(header + " ABCDEFGHIJ(X)"), unit_name("ABCDEFGH"));
    EXPECT_EQ(name_of(header), unit_name(c.when_alone));
  }
}

TEST(NameUnit, NameEndsAtParenthesisInsideTheWindowOnly) {
  expect_names({
      {"SUBROUTINE (A)", ""},
      {"FUNCTION (A)", ""},
      {"PROGRAM (A)", "MAIN"},
      {"FUNCTION CUMULATIVE(X)", "CUMULATI"},
      {"SUBROUTINE ABCDEFGH(X)", "ABCDEFGH"},
      {"SUBROUTINE ABCDEFG(X)", "ABCDEFG"},
      // Nothing but "(" ends a name.
      {"PROGRAM TEST ! main", "TEST!MAI"},
      {"subroutine \xe9t\xe9", "\xe9T\xe9"},
      {"REAL FUNCTIONS(10)", "S"},
  });
}

// A control byte in a name would reach the console, LIB.CMD and the file
// name: it is dropped, and a name of control bytes only is a blank name.
TEST(NameUnit, ControlBytesAreNoPartOfAName) {
  using namespace std::string_literals;
  expect_names({
      {"SUBROUTINE\tFOO", "FOO"},
      {"SUBROUTINE A\tB", "AB"},
      {"SUBROUTINE A\0B"s, "AB"},
      {"SUBROUTINE \x1b[31mRED", "[31MRED"},
      {"FUNCTION F\x7f(X)", "F"},
      {"SUBROUTINE\t\t", ""},
      {"PROGRAM\t\x01\x02", "MAIN"},
      {"BLOCK DATA\t\t", "BLOCKDAT"},
  });
}

// A name never begins with a point, which would hide its file.
TEST(NameUnit, PointsThatWouldBeginANameAreDropped) {
  expect_names({
      {"SUBROUTINE. A", "A"},
      {"PROGRAM ..X.Y", "X.Y"},
      {"FUNCTION .", ""},
      {"PROGRAM .", "MAIN"},
      {"BLOCK DATA ...", "BLOCKDAT"},
      {"SUBROUTINE \t.B", "B"},
  });
}

TEST(NameUnit, BlockDataTakesTheWholeWindow) {
  expect_names({
      {"BLOCK DATA INITIALIZE", "INITIALI"},
      {"BLOCK DATA AB(C)", "AB(C)"},
      {"BLOCK DATA (X)", "(X)"},
  });
}

// Statements of 7 characters or fewer are never headers; from 8 on they are.
TEST(NameUnit, ShortStatementBoundary) {
  expect_names({
      {"PROGRAM", "MAIN"},
      {"PROGRAMX", "X"},
      {"FUNCTION", ""},
  });
}

TEST(NameUnit, EqualsSignFromColumn14MakesAMainProgram) {
  const std::string filler(53, 'A');  // fills the statement to column 71
  expect_names({
      {"PROGRAM=X", "MAIN"},  // "=" in column 14
      {"FUNCTION VALUE = 1.0", "MAIN"},
      {"SUBROUTINE S(A) ! A = input", "MAIN"},
      {"SUBROUTINES(" + filler + "=", "MAIN"},  // "=" in column 72
      {"SUBROUTINES(" + filler + "A", "S"},
      {"PROGRA=XYZ", "MAIN"},  // "=" in column 13: no header either
  });
}

// "FUNCTION" must lie within columns 17 to 29, which leaves 0 to 5
// characters of length after "CHARACTER*".
TEST(NameUnit, CharacterLengthBeforeFunction) {
  expect_names({
      {"CHARACTER* FUNCTION F", "F"},
      {"CHARACTER*8 FUNCTION F(X)", "F"},
      {"CHARACTER*(ABC) FUNCTION F(X)", "F"},
      {"CHARACTER*12345 FUNCTION F", "F"},
      {"CHARACTER*(ABCD) FUNCTION F(X)", "MAIN"},
      {"CHARACTER*(100) FUNCTION ABCDEFGHIJ", "ABCDEFGH"},
      {"CHARACTER*(100) FUNCTION FUNCTION(X)", "FUNCTION"},
      {"CHARACTER*80 X, Y", "MAIN"},
  });
}

TEST(NameUnit, TypesAndKeywordsOutsideTheTableGiveMain) {
  expect_names({
      {"INTEGER*8 FUNCTION K(X)", "MAIN"},
      {"REAL*16 FUNCTION Q(X)", "MAIN"},
      {"LOGICAL*8 FUNCTION L(X)", "MAIN"},
      {"DOUBLE PRECISION X, Y", "MAIN"},
      {"RECURSIVE SUBROUTINE R(N)", "MAIN"},
      {"CALL SUBROUTINE", "MAIN"},
  });
}

}  // namespace
}  // namespace unitsplit
