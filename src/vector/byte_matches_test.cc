#include "vector/byte_matches.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "testing/vector_forms.h"

namespace unitsplit {
namespace {

// Blocks of the bytes looked for, their other case and their neighbours,
// and the same 128 above: each form's masks are the plain form's, for
// letters and for bytes that are none.
TEST(ByteMatches, EveryFormGivesTheMasksOfThePlainOne) {
  std::mt19937 random(4);
  constexpr std::string_view kBytes = "eEdfDF\t\x09\x29 \xe5\xc5\x89\x80\xff";
  for_each_baseline_form([&]<class Form>(const char* name) {
    for (int round = 0; round < 2000; ++round) {
      std::string block(kMatchBlock, ' ');
      for (char& c : block) c = kBytes[random() % kBytes.size()];
      for (const char c : {'\t', 'e', '\xe5'}) {
        ASSERT_EQ(ByteMatchForm<Form>::equal(block.data(), c), ByteMatchForm<PlainForm>::equal(block.data(), c))
            << name;
      }
      for (const char lower : {'e', 'f'}) {
        ASSERT_EQ(ByteMatchForm<Form>::either_case(block.data(), lower),
                  ByteMatchForm<PlainForm>::either_case(block.data(), lower))
            << name;
      }
    }
  });
}

}  // namespace
}  // namespace unitsplit
