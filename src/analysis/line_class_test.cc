// The class the card rules give a line as read, a table for each rule.
#include "analysis/line_class.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "analysis/line_text.h"
#include "testing/card_line_reference.h"  // PrintTo

namespace unitsplit {
namespace {

struct ClassCase {
  std::string_view line;
  LineClass expected;
};

template <std::size_t N>
void expect_classes(const ClassCase (&cases)[N]) {
  for (const ClassCase& c : cases) {
    SCOPED_TRACE("line '" + std::string(c.line) + "'");
    EXPECT_EQ(classify_text(c.line), c.expected);
  }
}

TEST(LineClass, CommentMarks) {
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
      {"C\tX", LineClass::Comment},
      // A "!" after a TAB in the label field is in the statement.
      {"\t!X", LineClass::Initial},
  });
}

TEST(LineClass, OtherMarksInColumn1AreNotComments) {
  expect_classes({
      {"D     X = 1", LineClass::Initial},
      {"d     X = 1", LineClass::Initial},
      {"      X = 1 ! note", LineClass::Initial},
      {"      !", LineClass::Initial},
  });
}

TEST(LineClass, BlankColumn7IsNeverAnInitialLine) {
  expect_classes({
      {"", LineClass::BlankColumn7},
      {"   10", LineClass::BlankColumn7},
      {"        END", LineClass::BlankColumn7},
      {"     1 X = 1", LineClass::BlankColumn7},
      {"     0  X", LineClass::BlankColumn7},
      {"\t", LineClass::BlankColumn7},
      {"\t X", LineClass::BlankColumn7},
  });
}

TEST(LineClass, Column6DecidesBetweenInitialAndContinuation) {
  expect_classes({
      {"      X", LineClass::Initial},
      {"     0X", LineClass::Initial},
      {"   10 END", LineClass::Initial},
      {"     1X", LineClass::Continuation},
      {"     OX", LineClass::Continuation},  // letter O, not zero
      // A TAB in the label field ends it: column 6 is blank then.
      {"     \tX", LineClass::Initial},
      {"12345\tX", LineClass::Initial},
      // A TAB in column 7 is not a blank.
      {"      \tEND", LineClass::Initial},
      {"\t\tX", LineClass::Initial},
  });
}

}  // namespace
}  // namespace unitsplit
