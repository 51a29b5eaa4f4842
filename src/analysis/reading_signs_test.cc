#include "analysis/reading_signs.h"

#include <gtest/gtest.h>

#include <string>

namespace unitsplit {
namespace {

// The tests read 16 bytes past a short line, as the card reader allows.
bool later_end(const std::string& line) {
  const std::string padded = line + std::string(32, ' ');
  return is_later_end_line(std::string_view(padded).substr(0, line.size()));
}

TEST(ReadingSigns, EndsOfLaterFortranThatFortran77DoesNotTake) {
  for (const char* line : {"      END SUBROUTINE A2", "      end function", "      ENDPROGRAM P",
                           "      END BLOCK DATA", "      END BLOCKDATA B", "      END ! done", "      END; X = 1",
                           "\tEND SUBROUTINE", "  100 E N D S U B R O U T I N E"}) {
    EXPECT_TRUE(later_end(line)) << line;
  }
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

TEST(ReadingSigns, DefineAndUndef) {
  for (const char* line : {"#define RK 8", "#undef RK", "  #  define X", "#define"})
    EXPECT_TRUE(is_define_line(line)) << line;
  for (const char* line : {"#if RK", "#defined", "#include \"a.h\"", "! #define X", "define X"})
    EXPECT_FALSE(is_define_line(line)) << line;
}

}  // namespace
}  // namespace unitsplit
