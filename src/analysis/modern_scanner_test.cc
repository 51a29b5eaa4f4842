#include "analysis/modern_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/modern_units.h"

namespace unitsplit {
namespace {

using Lines = std::vector<std::string>;
using Units = std::vector<std::string>;

Units free_units(const Lines& lines) { return split_units(lines, SourceForm::Free); }
Units fixed_units(const Lines& lines) { return split_units(lines, SourceForm::Fixed); }

TEST(ModernScanner, HostKeepsItsContainedProceduresAndInterfaceBodies) {
  EXPECT_EQ(free_units({
                "! leading comment",          // 1
                "module shapes",              // 2
                "  type :: box",              // 3
                "    real :: w",              // 4
                "  contains",                 // 5  type-bound part
                "    procedure :: area",      // 6
                "  end type box",             // 7
                "  interface",                // 8
                "    real function ext(x)",   // 9
                "      real :: x",            // 10
                "    end function ext",       // 11
                "    subroutine old(y)",      // 12
                "    end",                    // 13
                "  end interface",            // 14
                "  real function notyet(3)",  // 15 no CONTAINS yet: a declaration
                "contains",                   // 16
                "  real function area(b)",    // 17
                "    class(box) :: b",        // 18
                "    area = b%w",             // 19
                "  contains",                 // 20
                "    subroutine inner",       // 21
                "    end",                    // 22 plain END of an internal procedure
                "  end function",             // 23
                "end module shapes",          // 24
                "",                           // 25
                "subroutine after",           // 26
                "end subroutine after",       // 27
            }),
            (Units{"SHAPES 1-24", "AFTER 25-27"}));
}

// A unit that starts without a header statement is a main program called MAIN, even when END is
// its sole statement. A bare PROGRAM gets the same name from its header, and an unnamed BLOCK DATA
// becomes BLOCKDAT.
TEST(ModernScanner, MainProgramsAndTheirNames) {
  EXPECT_EQ(free_units({"x = 1", "end"}), (Units{"MAIN 1-2"}));
  EXPECT_EQ(free_units({"end"}), (Units{"MAIN 1-1"}));
  EXPECT_EQ(free_units({"program"}), (Units{"MAIN 1-1 open"}));
  // The semicolon puts header and END on one line, which gives P the range 1-1.
  EXPECT_EQ(free_units({"program p; end program p", "block data", "end block data"}), (Units{"P 1-1", "BLOCKDAT 2-3"}));
  EXPECT_EQ(free_units({"print *, 'no end'"}), (Units{"MAIN 1-1 open"}));
}

// A word split over a line end goes on after the next line's "&", whatever
// blanks or comment follow the "&" that ends the line; without a leading
// "&" the next line's blanks part the words.
TEST(ModernScanner, FreeFormWordsSplitOverALineEnd) {
  EXPECT_EQ(free_units({"module &", " rk& \t", "&4", "contains", "end module rk4"}), (Units{"RK4 1-5"}));
  EXPECT_EQ(
      free_units({"subroutine s", "  x = 1", "  end subro&   ! split", "! between", "  &utine s", "x = 1", "end"}),
      (Units{"S 1-5", "MAIN 6-7"}));
  EXPECT_EQ(free_units({"module&  ", "  m", "end module m"}), (Units{"M 1-3"}));
  EXPECT_EQ(free_units({"subroutine&", "&\ts", "end subroutine"}), (Units{"S 1-3"}));
}

// A UTF-8 byte-order mark before the first line is no part of it, in
// either form; elsewhere it is text.
TEST(ModernScanner, AByteOrderMarkBeforeTheFirstLine) {
  EXPECT_EQ(free_units({"\xEF\xBB\xBFmodule m", "end module m"}), (Units{"M 1-2"}));
  EXPECT_EQ(fixed_units({"\xEF\xBB\xBF      BLOCK DATA B", "      END"}), (Units{"B 1-2"}));
  EXPECT_EQ(free_units({"x = 1", "\xEF\xBB\xBFmodule m", "end"}), (Units{"MAIN 1-3"}));
}

// A form feed is a blank to the statement in either form: between words,
// inside a fixed-form word, at a line's start and after an "&"; in a
// constant it is a character of it. In column 6, no part of the statement,
// it marks a continuation line as any other character does.
TEST(ModernScanner, AFormFeedIsABlank) {
  EXPECT_EQ(free_units({"subroutine s", "end\fsubroutine", "\fsubroutine\ft", "\fend", "module &\f", "\f& m",
                        "  x = '\fend' ; end\f"}),
            (Units{"S 1-2", "T 3-4", "M 5-7"}));
  EXPECT_EQ(fixed_units({"      SUBROUTINE S", "      E\fND", "      SUBROUTINE", "     \fT", "      END",
                         "      FUNCTION", "     &\fF", "\f", "      X = 'A\f", "     &END'", "      END\fFUNCTION F"}),
            (Units{"S 1-2", "T 3-5", "F 6-11"}));
}

TEST(ModernScanner, FreeFormContinuationStringsAndSemicolons) {
  EXPECT_EQ(free_units({
                "subroutine a(x, &",               // 1 header completes on line 3
                "! between",                       // 2
                "    & y)",                        // 3
                "  print *, 'it''s; not ! the &",  // 4 string continued
                "    &end'; x = 1 ! end",          // 5
                "  s = \"end\" // 'end' &",        // 6
                "  ; end",                         // 7 ends on the continuation
                "subroutine b",                    // 8
                "  c = 'a&",                       // 9 continued string, no leading &
                "end'",                            // 10 still inside the string
                "end subroutine b",                // 11
                "100 end",                         // 12 a labelled END of a main program
            }),
            (Units{"A 1-7", "B 8-11", "MAIN 12-12"}));
}

TEST(ModernScanner, EndAndHeaderOnOneLineStartTheNextUnitOnTheNextLine) {
  // The shared line goes with the first unit; the second is reported open
  // on the line after it, which is where its file begins.
  EXPECT_EQ(free_units({"subroutine a", "end subroutine a; subroutine b", "  x = 1", "end"}),
            (Units{"A 1-2", "B 3-4"}));
  EXPECT_EQ(free_units({"subroutine a", "end; subroutine b", "! note", "end"}), (Units{"A 1-2", "B 3-4"}));
  // One that also ends on that line leaves no unit of its own.
  EXPECT_EQ(free_units({"subroutine a", "end; subroutine b; end", "subroutine c", "end"}), (Units{"A 1-2", "C 3-4"}));
  // The header of B stands on the last line, so no line remains for it and A is the sole result.
  EXPECT_EQ(free_units({"subroutine a", "end; subroutine b"}), (Units{"A 1-2"}));
}

TEST(ModernScanner, PreprocessorLinesAreNoStatements) {
  EXPECT_EQ(free_units({
                "#include \"defs.h\"",  // 1 with the unit that follows
                "subroutine p(x, &",    // 2
                "#ifdef WIDE",          // 3 inside a continued statement
                "   y)",                // 4
                "#endif",               // 5
                "end",                  // 6
                "#define end",          // 7 never an END
                "#if 0",                // 8
            }),
            (Units{"P 1-6"}));
  // In fixed form the directive is likewise skipped as a statement but counted as a line, which
  // makes MAIN start at 1.
  EXPECT_EQ(fixed_units({"#define X 1", "      END"}), (Units{"MAIN 1-2"}));
}

TEST(ModernScanner, SeparateModuleProceduresInSubmodules) {
  EXPECT_EQ(free_units({
                "module m",                            // 1
                "  interface",                         // 2
                "    module subroutine s(x)",          // 3
                "    end subroutine",                  // 4
                "    module function f(x) result(y)",  // 5
                "    end function",                    // 6
                "  end interface",                     // 7
                "  interface gen",                     // 8
                "    module procedure s2",             // 9 a name, no body
                "  end interface",                     // 10
                "end module",                          // 11
                "submodule (m) impl",                  // 12
                "contains",                            // 13
                "  module procedure s",                // 14
                "  end procedure s",                   // 15
                "  module function f(x) result(y)",    // 16
                "    y = x",                           // 17
                "  end function f",                    // 18
                "end submodule impl",                  // 19
            }),
            (Units{"M 1-11", "IMPL 12-19"}));
}

TEST(ModernScanner, FixedFormColumns) {
  EXPECT_EQ(fixed_units({
                "C     COMMENT",                                                          // 1
                "*     COMMENT",                                                          // 2
                "!     COMMENT",                                                          // 3
                "      SUBROUTINE S(A,",                                                  // 4
                "     !  B)",                                                             // 5 "!" in column 6: a mark
                "   ! END",                                                               // 6 "!" in the label field
                "         E N D   I F",                                                   // 7 blanks mean nothing
                "      PRINT *, 'A STRING THAT RUNS ON",                                  // 8
                "     & END'",                                                            // 9 inside the constant
                "      X = 1                                                       END",  // 10 past 72
                "\tX = 2",                                                                // 11 TAB rule
                "\t ENDSUBROUTINE S",                                                     // 12
                "      END",                                                              // 13 next unit: MAIN
            }),
            (Units{"S 1-12", "MAIN 13-13"}));
}

TEST(ModernScanner, FixedFormHeadersAndEndsInAnySpacing) {
  EXPECT_EQ(fixed_units({
                "      RECURSIVE INTEGER*8 FUNCTION",  // 1
                "     &  FACT(N) RESULT(F)",           // 2 the name, on the continuation
                "      F = 1",                         // 3
                "      END FUNCTION FACT",             // 4
                "      MODULE M",                      // 5
                "      CONTAINS",                      // 6
                "      PURE SUBROUTINE I(X)",          // 7
                "      END",                           // 8 ends I, not M
                "      ENDMODULE",                     // 9
                "      BLOCKDATA B1",                  // 10
                "      END BLOCK DATA B1",             // 11
                "      DOUBLEPRECISIONFUNCTIONDP(X)",  // 12
                "      e n d f u n c t i o n",         // 13
            }),
            (Units{"FACT 1-4", "M 5-9", "B1 10-11", "DP 12-13"}));
}

// A fixed-form statement is its initial line and continuation lines joined
// (column 6, or a TAB and a digit), comment lines between skipped, blanks
// no part of it, text past column 72 none either.
TEST(ModernScanner, FixedFormStatementsAreJoinedOverContinuationLines) {
  const std::string seq(72 - 6 - 10, ' ');
  EXPECT_EQ(fixed_units(
                {"      block data" + seq + "SEQ11311", "     *model66 !END PROGRAM x", "      endblock datamodel66"}),
            (Units{"MODEL66 1-3"}));
  EXPECT_EQ(fixed_units({"      MODULE MESH", "      END", "      SUBMODULE (MESH) No", "C     BETWEEN", "     3Rm",
                         "     &_x", "      END SUBMODULE NORM_X"}),
            (Units{"MESH 1-2", "NORM_X 3-7"}));
  EXPECT_EQ(fixed_units(
                {"      SUBROUTINE", "     &  SOLVE(A)", "      A = 1", "      END", "\tFUNCTION", "\t1F(X)", "\tEND"}),
            (Units{"SOLVE 1-4", "F 5-7"}));
  // A "; END" in the card sequence field is no statement.
  EXPECT_EQ(fixed_units({"      SUBROUTINE S", "      X = 1" + std::string(61, ' ') + "; END", "      END"}),
            (Units{"S 1-3"}));
  // The continuation of an END is the ended unit's, and a header at the
  // source's end is judged there.
  EXPECT_EQ(fixed_units({"      SUBROUTINE S", "      END SUBROUTINE", "C     NOTE", "     &  S", "      FUNCTION F"}),
            (Units{"S 1-4", "F 5-5 open"}));
}

// Lines far longer than the 512 characters a statement keeps must still be scanned to their end.
// In LONG, the closing apostrophe comes after 100,000 characters, and losing it would leave the
// constant open. In the fixed-form case, 11 characters plus 61 blanks fill columns 1 to 72, so the
// stray apostrophe falls in column 73 and opens no constant.
TEST(ModernScanner, LongLinesAreReadWhole) {
  const std::string tail(100'000, 'x');
  EXPECT_EQ(free_units({"subroutine long", "  s = '" + tail + "; end' ! " + tail, "end"}), (Units{"LONG 1-3"}));
  // A header longer than the statement buffer: its name is at the start.
  std::string args;
  // The arguments come to 12,890 characters, so the closing parenthesis never reaches the buffer;
  // a name followed by "(" is enough for a header.
  for (int i = 0; i < 2'000; ++i) args.append("a").append(std::to_string(i)).append(", ");
  EXPECT_EQ(free_units({"subroutine wide(" + args + "z)", "end subroutine wide"}), (Units{"WIDE 1-2"}));
  // Fixed form reads columns 7 to 72 only: nothing past them counts.
  EXPECT_EQ(fixed_units({"      X = 1" + std::string(61, ' ') + "'" + tail, "      END"}), (Units{"MAIN 1-2"}));
}

// The shorter name is the first 31 characters of the longer one, so cutting names at 31 would give
// both units the same name.
TEST(ModernScanner, NamesUpTo63Characters) {
  const std::string n31 = "A234567890123456789012345678901";
  const std::string n63 = n31 + "B2345678901234567890123456789012";
  EXPECT_EQ(free_units({"module " + n63, "end module " + n63, "subroutine " + n31 + "(x)", "end"}),
            (Units{n63 + " 1-2", n31 + " 3-4"}));
}

}  // namespace
}  // namespace unitsplit
