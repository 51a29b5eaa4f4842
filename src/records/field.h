// Fixed-length, blank-filled character fields: the one shape every piece of
// text takes in unitsplit. Columns are counted from 1, as on a card.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace unitsplit {

constexpr char kBlank = ' ';  // only the space is a blank; a TAB is not

template <std::size_t N>
using Field = std::array<char, N>;

// One record of the source file, cut or blank-filled to 128 characters.
constexpr std::size_t kSourceLineWidth = 128;
using SourceLine = Field<kSourceLineWidth>;

template <std::size_t N>
constexpr Field<N> blank_field() {
  Field<N> f{};
  f.fill(kBlank);
  return f;
}

// Copies `text` into the field from column 1, cuts what does not fit and
// fills the rest with blanks.
template <std::size_t N>
constexpr void assign(Field<N>& f, std::string_view text) {
  std::size_t i = 0;
  for (; i < N && i < text.size(); ++i) f[i] = text[i];
  for (; i < N; ++i) f[i] = kBlank;
}

template <std::size_t N>
constexpr Field<N> make_field(std::string_view text) {
  Field<N> f{};
  assign(f, text);
  return f;
}

// The length of text without its trailing blanks.
constexpr std::size_t trimmed_length(std::string_view text) {
  std::size_t n = text.size();
  if (!std::is_constant_evaluated()) {
    // Eight characters at a time from the end: in the last word that is not
    // all blank, the blanks after its last other character are counted at
    // once.
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020;
    while (n >= 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + n - 8, 8);
      word ^= kEightBlanks;  // a blank becomes a zero byte
      if (word != 0) {
        const int blank_bits =
            std::endian::native == std::endian::little ? std::countl_zero(word) : std::countr_zero(word);
        return n - static_cast<std::size_t>(blank_bits / 8);
      }
      n -= 8;
    }
  }
  while (n > 0 && text[n - 1] == kBlank) --n;
  return n;
}

// The length of the field without its trailing blanks.
template <std::size_t N>
constexpr std::size_t trimmed_length(const Field<N>& f) {
  return trimmed_length(std::string_view(f.data(), N));
}

template <std::size_t N>
constexpr std::string_view view(const Field<N>& f) {
  return std::string_view(f.data(), N);
}

template <std::size_t N>
constexpr std::string_view trimmed_view(const Field<N>& f) {
  return std::string_view(f.data(), trimmed_length(f));
}

}  // namespace unitsplit
