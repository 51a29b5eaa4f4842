// A unit's name as either rule set forms it: upper case and whole, at most
// 63 characters (the longest name the language allows); the card rules'
// names have at most 8.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace unitsplit {

constexpr std::size_t kWholeNameLength = 63;

struct WholeName {
  std::array<char, kWholeNameLength> chars{};
  std::uint8_t length = 0;

  std::string_view view() const { return {chars.data(), length}; }
};

// The first 63 characters of `text`.
inline WholeName make_whole_name(std::string_view text) {
  WholeName name;
  name.length = static_cast<std::uint8_t>(std::min(text.size(), kWholeNameLength));
  std::copy_n(text.begin(), name.length, name.chars.begin());
  return name;
}

}  // namespace unitsplit
