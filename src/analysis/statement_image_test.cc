#include "analysis/statement_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/line_class.h"
#include "analysis/line_class_printer.h"

namespace unitsplit {
namespace {

StatementImage image_of(std::string_view card) { return make_statement_image(make_field<kCardWidth>(card)); }

struct SqueezeCase {
  std::string card;
  std::string text;  // from column 7
  int statement_end;
};

TEST(StatementImage, SqueezesBlanksAndUpperCasesOnlyLetters) {
  const std::string long_text(66, 'a');
  const SqueezeCase cases[] = {
      {"      X = 1 ! note", "X=1!NOTE", 14},
      {"      subroutine solve", "SUBROUTINESOLVE", 21},
      {"      E N D", "END", 9},
      {"   10 END", "END", 9},  // the label never reaches the image
      {"", "", 6},
      // TAB is not a blank, and only a to z change case: the neighbours
      // of the letter ranges and bytes above 127 stay as they are.
      {"      \tEND", "\tEND", 10},
      {"      `az{ @AZ[ \xe9\xff", "`AZ{@AZ[\xe9\xff", 16},
      {"      " + long_text, std::string(66, 'A'), 72},
  };
  for (const SqueezeCase& c : cases) {
    SCOPED_TRACE("card '" + c.card + "'");
    const StatementImage image = image_of(c.card);
    EXPECT_EQ(std::string(view(image.text)), std::string(view(make_field<kCardWidth>("      " + c.text))));
    EXPECT_EQ(image.statement_end, c.statement_end);
  }
}

struct EndCase {
  std::string_view field;  // statement field from column 7
  bool is_end;
};

TEST(StatementImage, EndStatementIsExactlyEndOnceSqueezed) {
  const EndCase cases[] = {
      {"END", true},        {"end", true},      {"End", true},         {"E N D", true},
      {"END IF", false},    {"ENDIF", false},   {"END DO", false},     {"END SUBROUTINE SOLVE", false},
      {"ENDFILE 1", false}, {"END = 1", false}, {"END ! last", false}, {"EN", false},
      {"END\t", false},     {"\tEND", false},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE("field '" + std::string(c.field) + "'");
    EXPECT_EQ(is_end_statement(image_of("      " + std::string(c.field))), c.is_end);
  }
}

struct LineCase {
  std::string_view source;
  LineClass line_class;
  bool is_end;
};

// Whether a source line as read ends a unit: it must be an initial line
// and its statement exactly END.
TEST(StatementImage, SourceLinesThatEndAUnit) {
  const std::string digits_past_72 = "      END" + std::string(63, ' ') + "12345678";
  const LineCase cases[] = {
      {"   10 END", LineClass::Initial, true},         {"\tEND", LineClass::Initial, true},
      {digits_past_72, LineClass::Initial, true},      {"\t\tEND", LineClass::Initial, false},
      {"      \tEND", LineClass::Initial, false},      {"\t! note", LineClass::Initial, false},
      {"        END", LineClass::BlankColumn7, false},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE("line '" + std::string(c.source) + "'");
    const CardImage card = make_card_image(make_field<kSourceLineWidth>(c.source));
    const LineClass line_class = classify_line(card);
    EXPECT_EQ(line_class, c.line_class);
    EXPECT_EQ(line_class == LineClass::Initial && is_end_statement(make_statement_image(card)), c.is_end);
  }
}

// The quick END test on the card must agree with the END test on the image
// for every card; cards drawn from a few letters hit the near misses often.
TEST(StatementImage, EndTestOnTheCardAgreesWithTheImage) {
  const char alphabet[] = {' ', ' ', ' ', 'E', 'e', 'N', 'n', 'D', 'd', '\t', 'X', '!'};
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  int ends = 0;
  for (int round = 0; round < 200000; ++round) {
    CardImage card = blank_field<kCardWidth>();
    std::size_t length = 7 + next() % 10;  // short statements, near "END"
    for (std::size_t i = 6; i < length; ++i) card[i] = alphabet[next() % sizeof alphabet];
    bool expected = is_end_statement(make_statement_image(card));
    ends += expected ? 1 : 0;
    ASSERT_EQ(is_end_card(card), expected) << std::string(card.data(), card.size());
  }
  EXPECT_GT(ends, 100);  // the draw did reach END statements
}

}  // namespace
}  // namespace unitsplit
