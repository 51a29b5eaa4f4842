#include "analysis/line_text.h"

#include <gtest/gtest.h>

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
  if (end) {
    EXPECT_TRUE(may_be_end_line(text));
  }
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
