#include "analysis/line_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <string_view>

#include "analysis/card_image.h"
#include "analysis/line_class_printer.h"
#include "analysis/statement_image.h"

namespace unitsplit {
namespace {

// The answers of the card image of the line blank-filled to 128 columns.
LineClass card_class(std::string_view text) {
  return classify_line(make_card_image(make_field<kSourceLineWidth>(text)));
}
bool card_end(std::string_view text) { return is_end_card(make_card_image(make_field<kSourceLineWidth>(text))); }

void expect_as_card(std::string_view text) {
  SCOPED_TRACE("text '" + std::string(text) + "'");
  EXPECT_EQ(classify_text(text), card_class(text));
  const bool end = card_class(text) == LineClass::Initial && card_end(text);
  EXPECT_EQ(is_end_text(text), card_end(text));
  // The first look reads 16 bytes whatever the length: what follows a short
  // line in the block is no part of it, here TABs and E's that would be
  // taken for its label or column 7 if they were.
  std::array<char, kSourceLineWidth + 16> block;
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = i % 2 ? 'E' : '\t';
  std::copy(text.begin(), text.end(), block.begin());
  const std::string_view in_block(block.data(), text.size());
  if (end) {
    EXPECT_TRUE(may_be_end_line(in_block));
  }
  EXPECT_EQ(ends_unit(in_block), end);
  EXPECT_EQ(is_end_line(text), end);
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

}  // namespace
}  // namespace unitsplit
