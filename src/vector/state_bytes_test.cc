#include "vector/state_bytes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "testing/vector_forms.h"

namespace unitsplit {
namespace {

// Texts of every length from 0 to 100 bytes, a few state bytes and near
// misses ("#", "$", "%", a form feed) among plain ones, each read from every position:
// the searches by blocks must find what a look at each byte finds, at the
// blocks' edges too and with nothing read past the text (the sanitizers
// watch a copy of exactly its size).
TEST(StateBytes, TheSearchesFindWhatEachByteShows) {
  std::mt19937 random(5);
  const std::string alphabet = "AB (=,\t\f'\"!;&#$%";
  for (std::size_t length = 0; length <= 100; ++length) {
    for (int sample = 0; sample < 20; ++sample) {
      std::string text(length, 'X');
      for (char& c : text)
        if (random() % 6 == 0) c = alphabet[random() % alphabet.size()];
      const std::string copy = text;  // a buffer of exactly this size
      const std::string_view view(copy.data(), copy.size());
      bool may = false;
      for (const char c : text) may |= may_be_state_byte(c);
      EXPECT_EQ(may_hold_state_byte(view), may) << '"' << text << '"';
      for (std::size_t from = 0; from <= length; ++from) {
        std::size_t want = std::string_view::npos;
        for (std::size_t at = from; at < length && want == std::string_view::npos; ++at)
          if (is_state_byte(text[at])) want = at;
        EXPECT_EQ(next_state_byte(view, from), want) << '"' << text << "\" from " << from;
      }
    }
  }
}

// Blocks of random bytes, the state bytes and their near misses often, and
// each block with 128 added to every byte: each form's masks are the plain
// form's.
TEST(StateBytes, EveryFormGivesTheMasksOfThePlainOne) {
  std::mt19937 random(9);
  constexpr std::string_view kNear = " '\"!;&#$%(:<\f\r";
  std::vector<std::string> blocks;
  for (int sample = 0; sample < 2000; ++sample) {
    std::string block(64, ' ');
    for (char& c : block) c = random() % 3 == 0 ? kNear[random() % kNear.size()] : static_cast<char>(random());
    blocks.push_back(block);
    for (char& c : block) c = static_cast<char>(c ^ 0x80);
    blocks.push_back(block);
  }
  for_each_baseline_form([&]<class Form>(const char* name) {
    for (const std::string& block : blocks) {
      const char* const at = block.data();
      ASSERT_EQ(StateByteForm<Form>::exact(at), StateByteForm<PlainForm>::exact(at)) << name;
      ASSERT_EQ(StateByteForm<Form>::stops(at), StateByteForm<PlainForm>::stops(at)) << name;
      ASSERT_EQ(StateByteForm<Form>::may(at), StateByteForm<PlainForm>::may(at)) << name;
      ASSERT_EQ(StateByteForm<Form>::may_in_five(at, at + 12, at + 24, at + 36, at + 48),
                StateByteForm<PlainForm>::may_in_five(at, at + 12, at + 24, at + 36, at + 48))
          << name;
      ASSERT_EQ(StateByteForm<Form>::may_in_chunk(at), StateByteForm<PlainForm>::may_in_chunk(at)) << name;
    }
  });
}

}  // namespace
}  // namespace unitsplit
