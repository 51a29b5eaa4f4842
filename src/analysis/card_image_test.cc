#include "analysis/card_image.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace unitsplit {
namespace {

using namespace std::string_view_literals;

std::string card_of(std::string_view source) {
  return std::string(view(make_card_image(make_field<kSourceLineWidth>(source))));
}

std::string card(std::string_view text) { return std::string(view(make_field<kCardWidth>(text))); }

struct TabCase {
  std::string_view source;
  std::string_view card;
};

TEST(CardImage, FirstTabInLabelFieldMovesTextToColumn7) {
  const TabCase cases[] = {
      {"      X = 1", "      X = 1"},
      {"\tX = 1", "      X = 1"},
      {"10\tCONTINUE", "10    CONTINUE"},
      {"C\tNOTE", "C     NOTE"},
      // A TAB in column 6 stands where the continuation mark would be and
      // must read as no mark at all.
      {"12345\tX", "12345 X"},
      // Only the first TAB ends the label field; later ones are text.
      {"\t\tEND", "      \tEND"},
      {"1\t2\tX", "1     2\tX"},
      {"      \tEND", "      \tEND"},
  };
  for (const TabCase& c : cases) {
    SCOPED_TRACE(std::string(c.source));
    EXPECT_EQ(card_of(c.source), card(c.card));
  }
}

TEST(CardImage, KeepsSixtySixStatementCharactersWhateverTheTab) {
  const std::string text70(70, 'A');
  EXPECT_EQ(card_of("\t" + text70), card("      " + std::string(66, 'A')));
  EXPECT_EQ(card_of("      END     " + std::string(59, ' ') + "12345678"), card("      END"));
  // After a TAB in column 3 source columns 4 to 69 fill the card.
  EXPECT_EQ(card_of("12\t" + text70), card("12    " + std::string(66, 'A')));
}

TEST(CardImage, NulAndHighBytesAreOrdinaryCharacters) {
  const auto source =
      "\0\xff"
      "34"
      "\x80"
      "6X\0Y"sv;
  EXPECT_EQ(card_of(source), card(source));
}

}  // namespace
}  // namespace unitsplit
