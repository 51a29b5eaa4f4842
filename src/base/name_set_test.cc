#include "base/name_set.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>

namespace unitsplit {
namespace {

// Names from a small alphabet, so that near neighbours of every added name
// (one character changed, one added or taken away) are asked for too; some
// are too long or hold a character a packed key cannot, and are kept whole.
TEST(NameSetTest, AnswersExactlyAsAPlainSetOverManyNames) {
  std::mt19937 random(7);
  const std::string alphabet = "AZaz09_.$@";
  auto make_name = [&] {
    std::string name(1 + random() % 24, 'A');
    for (char& c : name) c = alphabet[random() % (random() % 4 == 0 ? alphabet.size() : 8)];
    return name;
  };
  NameSet names;
  std::set<std::pair<int, std::string>> expected;
  for (int i = 0; i < 60000; ++i) {
    const int directory = random() % 8 == 0 ? 5 : -100;
    std::string name = make_name();
    if (random() % 2 == 0) {
      names.add(directory, name);
      expected.insert({directory, name});
    } else if (random() % 4 == 0) {
      EXPECT_EQ(names.remove(directory, name), expected.erase({directory, name}) != 0) << name;
    }
    std::string near = name;
    near[random() % near.size()] = alphabet[random() % alphabet.size()];
    for (const std::string& ask : {name, near, name + "A", name.substr(1)}) {
      for (int d : {-100, 5}) {
        ASSERT_EQ(names.contains(d, ask), expected.count({d, ask}) != 0) << d << " " << ask;
      }
    }
  }
}

// Names that differ only at the ends of the packed form, or across the
// boundary of its two words, or in length alone.
TEST(NameSetTest, TellsApartNamesThatDifferInOnePlace) {
  const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
  NameSet names;
  names.add(-100, twenty);
  names.add(-100, "SOLVE.FOR");
  names.add(-100, twenty + "U");
  for (std::size_t at = 0; at < twenty.size(); ++at) {
    std::string other = twenty;
    other[at] = '.';
    EXPECT_FALSE(names.contains(-100, other)) << at;
  }
  EXPECT_TRUE(names.contains(-100, twenty));
  EXPECT_TRUE(names.contains(-100, twenty + "U"));
  EXPECT_FALSE(names.contains(-100, twenty + "V"));
  EXPECT_FALSE(names.contains(-100, twenty.substr(0, 19)));
  EXPECT_TRUE(names.contains(-100, "SOLVE.FOR"));
  EXPECT_FALSE(names.contains(-100, "SOLVE.FO"));
  EXPECT_FALSE(names.contains(-100, "SOLVE.FOR "));
  EXPECT_FALSE(names.contains(-100, "solve.FOR"));
  EXPECT_FALSE(names.contains(3, "SOLVE.FOR"));
}

}  // namespace
}  // namespace unitsplit
