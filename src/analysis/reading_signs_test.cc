/*
 * Checks the line signs against tables of lines that must and must not show them. The single-line
 * checks loop over two such tables; the check that spans lines takes a fresh FreeFormSigns for
 * each case and numbers its lines from 1. A mismatch prints the line, or the first line of the
 * case.
 */
#include "analysis/reading_signs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace unitsplit {
namespace {

// The tests read 16 bytes past a short line, as the card reader allows.
bool later_end(const std::string& line) {
  const std::string padded = line + std::string(32, ' ');
  // The view covers the line alone, so the padding can be read past its end but is no part of the
  // text.
  return is_later_end_line(std::string_view(padded).substr(0, line.size()));
}

TEST(ReadingSigns, EndsOfLaterFortranThatFortran77DoesNotTake) {
  for (const char* line : {"      END SUBROUTINE A2", "      end function", "      ENDPROGRAM P",
                           "      END BLOCK DATA", "      END BLOCKDATA B", "      END ! done", "      END; X = 1",
                           "\tEND SUBROUTINE", "  100 E N D S U B R O U T I N E"}) {
    EXPECT_TRUE(later_end(line)) << line;
  }
  // END alone ends a unit in FORTRAN 77 as well. The comment and continuation lines do hold END
  // SUBROUTINE in their statement columns, but they are no initial lines.
  for (const char* line : {"      END", "      E N D", "      END IF", "      ENDDO", "      END MODULE M",
                           "C     END SUBROUTINE", "     &END SUBROUTINE", "      ELSE", "      ENDFILE 1", ""}) {
    EXPECT_FALSE(later_end(line)) << line;
  }
}

TEST(ReadingSigns, LinesOnlyFreeFormHolds) {
  for (const char* line : {"  implicit none", "module m", "program app", "    x = 1", "end", "X=1"}) {
    EXPECT_TRUE(holds_free_form_only(line)) << line;
  }
  for (const char* line :
       {"      PROGRAM P", "  100 CONTINUE", "C     COMMENT TEXT", "cOMMENT", "DEBUG LINE", "*     NOTE", "! note",
        "  ! note", "#define X 1", "\tPROGRAM P", "     &  A", "X", "", "     1"}) {
    EXPECT_FALSE(holds_free_form_only(line)) << line;
  }
}

// Taken in order: a line ending in "&" that nothing continues counts too,
// as the first line when it comes first.
TEST(ReadingSigns, FreeFormSignsOverLines) {
  const struct {
    std::vector<std::string> lines;
    std::int64_t count;
    std::int64_t first;
  } cases[] = {
      {{"      X = A +&", "C     NOTE", "", "      Y = 1"}, 1, 1},
      {{"      X = A +&", "     &    B"}, 0, 0},
      {{"      X = A +&", "\t1   B"}, 0, 0},
      {{"      X = 1 ! A & B &", "      Y = 1"}, 0, 0},
      {{"      X = A +&", "  y = b", "  z = 1"}, 3, 1},
      {{"      PROGRAM P", "      END"}, 0, 0},
  };
  for (const auto& c : cases) {
    FreeFormSigns signs;
    std::int64_t number = 0;
    for (const std::string& line : c.lines) signs.take(++number, line);
    EXPECT_EQ(signs.seen().count, c.count) << c.lines[0];
    EXPECT_EQ(signs.seen().number, c.first) << c.lines[0];
  }
}

TEST(ReadingSigns, DefineAndUndef) {
  for (const char* line : {"#define RK 8", "#undef RK", "  #  define X", "#define"})
    EXPECT_TRUE(is_define_line(line)) << line;
  for (const char* line : {"#if RK", "#defined", "#include \"a.h\"", "! #define X", "define X"})
    EXPECT_FALSE(is_define_line(line)) << line;
}

}  // namespace
}  // namespace unitsplit
