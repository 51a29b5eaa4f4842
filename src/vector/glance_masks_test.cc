#include "vector/glance_masks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "testing/vector_forms.h"

namespace unitsplit {
namespace {

// Random lines of the bytes at the edges of the letters ("@", "[", "`",
// "{"), blanks, TABs and the same 128 above: each form's masks are the
// plain form's.
TEST(GlanceMasks, EveryFormGivesTheMasksOfThePlainOne) {
  std::mt19937 random(12);
  constexpr std::string_view kBytes = " \t\t\naAzZ@[`{\r0!\x80\xc1\xe1\xff\xa0\x89";
  for_each_baseline_form([&]<class Form>(const char* name) {
    for (int round = 0; round < 2000; ++round) {
      std::string line(kGlanceReach, 'x');
      for (char& c : line) c = kBytes[random() % kBytes.size()];
      const GlanceMasks want = GlanceForm<PlainForm>::masks(line.data());
      const GlanceMasks got = GlanceForm<Form>::masks(line.data());
      ASSERT_EQ(got.blank, want.blank) << name << ' ' << round;
      ASSERT_EQ(got.tab, want.tab) << name << ' ' << round;
      ASSERT_EQ(got.letter, want.letter) << name << ' ' << round;
    }
  });
}

}  // namespace
}  // namespace unitsplit
