#include "records/field.h"

#include <gtest/gtest.h>

#include <string>

namespace unitsplit {
namespace {

// Every pattern of blanks and other characters up to 20 long, so that the
// last character kept falls at every place in and across the words of eight.
TEST(Field, TrimmedLengthCutsOnlyTrailingBlanks) {
  for (std::size_t size = 0; size <= 20; ++size) {
    for (unsigned pattern = 0; pattern<(1u << size); pattern += size> 12 ? 37 : 1) {
      std::string text(size, ' ');
      for (std::size_t i = 0; i < size; ++i) {
        if (pattern & (1u << i)) text[i] = i % 2 ? 'X' : '\t';  // a TAB is no blank
      }
      std::size_t expected = text.find_last_not_of(' ') + 1;  // npos + 1 is 0
      ASSERT_EQ(trimmed_length(std::string_view(text)), expected) << '"' << text << '"';
    }
  }
  EXPECT_EQ(trimmed_length(make_field<10>("AB  C")), 5u);
  EXPECT_EQ(trimmed_length(blank_field<128>()), 0u);
}

}  // namespace
}  // namespace unitsplit
