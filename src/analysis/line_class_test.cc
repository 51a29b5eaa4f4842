/*
 * Checks classify_line on short cards, grouped by the column that decides: the comment marks
 * first, then column 7, then column 6.
 */
#include "analysis/line_class.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "analysis/line_class_printer.h"

namespace unitsplit {
namespace {

struct ClassCase {
  std::string_view card;
  LineClass expected;
};

// N is deduced from the braced list, so a case can be added without a count. The trace names the
// card that failed.
template <std::size_t N>
void expect_classes(const ClassCase (&cases)[N]) {
  for (const ClassCase& c : cases) {
    SCOPED_TRACE("card '" + std::string(c.card) + "'");
    EXPECT_EQ(classify_line(make_field<kCardWidth>(c.card)), c.expected);
  }
}

TEST(ClassifyLine, CommentMarks) {
  expect_classes({
      {"CALL X", LineClass::Comment},
      {"c     X = 1", LineClass::Comment},
      {"*", LineClass::Comment},
      {"$     X = 1", LineClass::Comment},
      {"   !", LineClass::Comment},
      {"!     X = 1", LineClass::Comment},
      // "!" in column 6 is a comment, not a continuation mark.
      {"     !X = 1", LineClass::Comment},
      // A comment mark wins even when column 7 holds text or is blank.
      {"C", LineClass::Comment},
      {"C    1X", LineClass::Comment},
  });
}

// A "!" makes a comment only in columns 1 to 6; in column 7 it counts as text, so the last card is
// an initial line.
TEST(ClassifyLine, OtherMarksInColumn1AreNotComments) {
  expect_classes({
      {"D     X = 1", LineClass::Initial},
      {"d     X = 1", LineClass::Initial},
      {"      X = 1 ! note", LineClass::Initial},
      {"      !", LineClass::Initial},
  });
}

// Column 7 is looked at before column 6: "     1 X = 1" has a mark in column 6, yet its blank
// column 7 decides.
TEST(ClassifyLine, BlankColumn7IsNeverAnInitialLine) {
  expect_classes({
      {"", LineClass::BlankColumn7},
      {"   10", LineClass::BlankColumn7},
      {"        END", LineClass::BlankColumn7},
      {"     1 X = 1", LineClass::BlankColumn7},
      {"     0  X", LineClass::BlankColumn7},
  });
}

// Only a blank or the digit 0 in column 6 starts a statement; a TAB there is neither, so it
// continues one.
TEST(ClassifyLine, Column6DecidesBetweenInitialAndContinuation) {
  expect_classes({
      {"      X", LineClass::Initial},
      {"     0X", LineClass::Initial},
      {"   10 END", LineClass::Initial},
      {"     1X", LineClass::Continuation},
      {"     OX", LineClass::Continuation},  // letter O, not zero
      {"     \tX", LineClass::Continuation},
      // A TAB in column 7 is not a blank.
      {"      \tEND", LineClass::Initial},
  });
}

}  // namespace
}  // namespace unitsplit
