#include "analysis/statement_image.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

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

}  // namespace
}  // namespace unitsplit
