/*
 * Compares the catalogue's texts with exact expected strings, calling the builders directly with
 * fixed arguments. Console records are compared with their control column included, so one blank
 * more or less fails. Quoting is checked first through quote_name alone, then inside finished
 * error lines. The tests share no state.
 */
#include "catalogue/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace unitsplit {
namespace {

// Copies the bytes, so the result outlives the temporary record it is usually given.
std::string text(const Message& message) { return std::string(message.view()); }

TEST(Messages, FieldByField) {
  EXPECT_EQ(text(msg_prompt()), " Name of Fortran file to be split? ");
  EXPECT_EQ(text(msg_too_many_leading(2000)), " More than 2000 leading comments");
  // The number is right-aligned in six columns, the first being the control column; MAIN.FOR gets
  // four blanks to reach 12.
  EXPECT_EQ(text(msg_writing(1, "MAIN.FOR")), "     1. Writing MAIN.FOR    ");
  EXPECT_EQ(text(msg_writing(2, "ABCDEFGH.001")), "     2. Writing ABCDEFGH.001");
  EXPECT_EQ(text(msg_writing(3, "LINEAR_ALGEBRA.F90")), "     3. Writing LINEAR_ALGEBRA.F90");
  EXPECT_EQ(text(msg_unit_lines(10)), "     10 lines");
  EXPECT_EQ(text(msg_too_many_conflicts("SOLVE")), "  Too many conflicting filenames: SOLVE.*");
  EXPECT_EQ(text(msg_too_many_conflicts("")), "  Too many conflicting filenames: .*");
  EXPECT_EQ(text(msg_summary(1234, 5)), "    1234 lines read     5 routines");
  EXPECT_EQ(text(msg_nesting_too_deep(256, 1234567)), " More than 256 levels of nesting at line 1234567");
}

TEST(Messages, OnlyTheWritingRecordIsLeftOpen) {
  EXPECT_TRUE(msg_writing(1, "A.FOR       ").leave_open);
  EXPECT_FALSE(msg_unit_lines(1).leave_open);
  EXPECT_FALSE(msg_summary(1, 1).leave_open);
  EXPECT_FALSE(msg_prompt().leave_open);
}

TEST(Messages, CountsThatFillOrOverflowTheirFields) {
  const std::string name = "A.FOR";
  // A six-digit unit number fills the control column with its first digit.
  EXPECT_EQ(text(msg_writing(123456, name)), "123456. Writing A.FOR       ");
  // Seven digits do not fit the six columns, so asterisks fill the field and no digit is shown.
  EXPECT_EQ(text(msg_writing(1234567, name)), "******. Writing A.FOR       ");
  EXPECT_EQ(text(msg_unit_lines(12345678)), "******* lines");
  EXPECT_EQ(text(msg_summary(12345678, 1)), "12345678 lines read     1 routines");
  // The line count has eight columns and the unit count six, with no blank between text and field,
  // so the asterisks touch "read".
  EXPECT_EQ(text(msg_summary(123456789, 1234567)), "******** lines read****** routines");
}

// Names a shell reads back as they were: quoted only when empty or holding
// a blank or a control character, as GNU tools show them.
TEST(Messages, NamesAreQuotedOnlyWhenTheyMustBe) {
  // A quote beside a blank brings double quotes, but not with a $, which a shell would expand
  // there. Neighbouring control characters share one $'...' piece.
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"PROG.FOR", "PROG.FOR"},
      {"src/it's.f", "src/it's.f"},  // a quote alone stays bare
      {"a$b*", "a$b*"},
      {"", "''"},
      {"MY PROG.FOR", "'MY PROG.FOR'"},
      {"it's mine", "\"it's mine\""},
      {"a\"b c", "'a\"b c'"},
      {"$x 'y'", R"('$x '\''y'\''')"},
      {"a\tb", R"('a'$'\t''b')"},
      {"\tab", R"(''$'\t''ab')"},
      {"ab\n", R"('ab'$'\n')"},
      {"a\t\x01z", R"('a'$'\t\001''z')"},
      {"a\x7f", R"('a'$'\177')"},
  };
  for (const auto& c : cases) {
    char out[64];
    EXPECT_EQ(std::string(out, quote_name(c.name, out, sizeof out)), c.shown) << c.name;
  }
  // What does not fit is cut, never written past the end.
  char small[4];
  // The whole form is nine bytes; the four kept lack the closing quote.
  EXPECT_EQ(std::string(small, quote_name("A B C D", small, sizeof small)), "'A B");
}

TEST(Messages, ErrorLinesQuoteTheUsersNamesOnly) {
  EXPECT_EQ(msg_no_source("", "no such file").view(), "unitsplit: '': no such file\n");
  EXPECT_EQ(msg_io_failure("open", "A B", "Permission denied").view(),
            "unitsplit: cannot open 'A B': Permission denied\n");
  // This name holds a blank too, yet stays bare.
  EXPECT_EQ(msg_io_failure("read", kStandardInputName, "Input/output error").view(),
            "unitsplit: cannot read standard input: Input/output error\n");
}

}  // namespace
}  // namespace unitsplit
