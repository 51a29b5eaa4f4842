#include "analysis/line_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <string_view>

#include "analysis/card_image.h"
#include "testing/card_line_reference.h"

namespace unitsplit {
namespace {

// A line in a read block, with the 16 bytes past it that the first look
// reads whatever the line's length: what follows a short line in the block
// is no part of it, here TABs and E's that would be taken for its label or
// column 7 if they were.
class InBlock {
 public:
  explicit InBlock(std::string_view text) : size_(text.size()) {
    for (std::size_t i = 0; i < block_.size(); ++i) block_[i] = i % 2 ? 'E' : '\t';
    std::copy(text.begin(), text.end(), block_.begin());
  }
  std::string_view line() const { return {block_.data(), size_}; }

 private:
  std::array<char, kSourceLineWidth + 16> block_;
  std::size_t size_;
};

// The answers of the card image of the line blank-filled to 128 columns.
void expect_as_card(std::string_view text) {
  SCOPED_TRACE("text '" + std::string(text) + "'");
  EXPECT_EQ(classify_text(text), classify_line(card_of_text(text)));
  const bool end = card_ends_unit(text);
  const InBlock in_block(text);
  if (end) {
    EXPECT_TRUE(may_be_end_line(in_block.line()));
  }
  EXPECT_EQ(ends_unit(in_block.line()), end);
  EXPECT_EQ(is_end_line(in_block.line()), end);
}

TEST(LineText, AnswersAsTheCardImage) {
  const std::string_view cases[] = {
      "",
      "C",
      "c",
      "*",
      "$",
      "!",
      "     !X",
      "      !",
      "     ",
      "      ",
      "      X",
      "     1X",
      "     0X",
      "\t",
      "\tX",
      "\t X",
      "1\tX",
      "12345\tX",
      "123456\tX",
      "\t\tX",
      "C\tX",
      "!\tX",
      "\t!X",
      "    \t",
      "      END",
      "      END ",
      "      E N D",
      "      end",
      "\tEND",
      "10\tEND",
      "       END",
      "     1END",
      "      ENDIF",
      "      EN",
      "      END X",
      "C     END",
      "\t  e n d  ",
      // The statement field ends at column 72: text past it is no part of it.
      "      END                                                               X",
      "      END                                                              X",
      "      E                                                                 ND",
  };
  for (std::string_view text : cases) expect_as_card(text);
}

// The first look rules out short lines too, whatever follows them in the
// block, and leaves open only lines with a TAB in the label or an E in
// column 7.
TEST(LineText, FirstLookRulesOutLinesOfAnyLength) {
  const std::string_view block = "C     X\tEEEEEEEE";
  for (std::size_t size = 0; size <= 7; ++size) {
    EXPECT_FALSE(may_be_end_line(block.substr(0, size))) << size;
  }
  // 16 bytes readable from the start, as in a block.
  EXPECT_TRUE(may_be_end_line(std::string_view("C    \tX         ").substr(0, 6)));
  EXPECT_FALSE(may_be_end_line(std::string_view("C     \tX        ").substr(0, 7)));
  EXPECT_TRUE(may_be_end_line(std::string_view("      e          ").substr(0, 7)));
}

// What kEndLineLook lets through: the letter in its column, or the other
// byte before it.
bool passes_look(std::string_view text) {
  const StopLook look = kEndLineLook;
  const std::size_t column = look.column - 1;
  if (text.size() > column && (text[column] | 0x20) == look.letter) return true;
  return text.substr(0, column).find(look.other) != std::string_view::npos;
}

// A pass over many lines asks the END test only of the lines the look lets
// through: every line it rules out must be ruled out by the first look too.
TEST(LineText, TheLookOfAPassRulesOutNoLineTheFirstLookLeavesOpen) {
  constexpr std::string_view kAlphabet = " \t!Cc*0159EeNnDdX";
  std::mt19937 random(3);
  for (int i = 0; i < 100000; ++i) {
    std::string text(random() % 20, ' ');
    for (char& c : text) c = kAlphabet[random() % kAlphabet.size()];
    if (random() % 2 == 0) text.insert(std::min<std::size_t>(random() % 8, text.size()), "END");
    // 16 bytes readable, as in a block: E's and TABs past the text.
    const std::string block = text + "E\tE\tE\tE\tE\tE\tE\tE\t";
    const std::string_view line(block.data(), text.size());
    if (!passes_look(text)) {
      ASSERT_FALSE(may_be_end_line(line)) << "'" << text << "'";
    }
  }
}

TEST(LineText, AnswersAsTheCardImageOnRandomLines) {
  // Lines of every length from the few characters that matter to the rules.
  constexpr std::string_view kAlphabet = " \t!Cc*$0159EeNnDdX";
  std::mt19937 random(7);
  for (int i = 0; i < 200000; ++i) {
    std::string text(random() % 129, ' ');
    for (char& c : text) c = kAlphabet[random() % kAlphabet.size()];
    // Often an END from a few columns on, spaced out.
    if (random() % 3 == 0) text.insert(std::min<std::size_t>(random() % 8, text.size()), random() % 2 ? "END" : "E ND");
    text.resize(std::min<std::size_t>(text.size(), kSourceLineWidth));
    expect_as_card(text);
    if (HasFailure()) return;
  }
}

struct EndCase {
  std::string source;
  bool ends;
};

// An END statement is exactly END once the statement field is squeezed of
// blanks and raised to upper case, on an initial line.
TEST(LineText, EndsAUnitOnExactlyEndOnAnInitialLine) {
  const EndCase cases[] = {
      {"      END", true},
      {"      end", true},
      {"      End", true},
      {"      E N D", true},
      {"   10 END", true},  // the label takes no part
      {"\tEND", true},
      {"10\tEND", true},
      {"      END" + std::string(63, ' ') + "12345678", true},  // columns 73 on are no part
      {"      END IF", false},
      {"      ENDIF", false},
      {"      END DO", false},
      {"      END SUBROUTINE SOLVE", false},
      {"      ENDFILE 1", false},
      {"      END = 1", false},
      {"      END ! last", false},
      {"      EN", false},
      // A TAB is no blank, in the statement or after a TAB that ends the
      // label field.
      {"      END\t", false},
      {"      \tEND", false},
      {"\t\tEND", false},
      // Not an initial line.
      {"        END", false},
      {"     1END", false},
      {"C     END", false},
      {"!     END", false},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE("line '" + c.source + "'");
    EXPECT_EQ(ends_unit(InBlock(c.source).line()), c.ends);
  }
}

// Short statements drawn from a few letters, after a label field of
// blanks, digits or a TAB, hit the near misses of END often.
TEST(LineText, EndTestAgreesWithTheCardOnNearMisses) {
  constexpr std::string_view kLabel = "      \t1";
  constexpr std::string_view kStatement = "   EeNnDd\tX!";
  std::mt19937 random(12345);
  int ends = 0;
  for (int round = 0; round < 200000; ++round) {
    std::string text(6, ' ');
    for (char& c : text) c = kLabel[random() % kLabel.size()];
    text.resize(9 + random() % 6, ' ');
    for (std::size_t i = 6; i < text.size(); ++i) text[i] = kStatement[random() % kStatement.size()];
    const bool expected = card_ends_unit(text);
    ends += expected ? 1 : 0;
    ASSERT_EQ(ends_unit(InBlock(text).line()), expected) << "'" << text << "'";
  }
  EXPECT_GT(ends, 100);  // the draw did reach END statements
}

}  // namespace
}  // namespace unitsplit
