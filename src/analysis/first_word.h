// Whether a statement's first word, seen in the few bytes where it begins,
// begins none of the statements that can change what is open in a unit's
// body: the answer of plain_body_statement, found with no branch for the
// words those bytes show whole. A false answer says nothing: the statement
// may still be passed.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/body_statement.h"
#include "analysis/byte_search.h"

namespace unitsplit {

// What a statement's first word is compared with.
struct FirstWords {
  // The starts of body_words and END, and USE when USE statements matter,
  // by the word's first letter, or after END by its fourth (the low five
  // bits of a letter). END stands under E, for the words of fewer than
  // three letters that begin it, and after END under no letter, for END
  // itself: a word is compared with one start only.
  std::array<body_words::PackedStart, 2 * body_words::kLetterKeys> starts;
  // For a look at a statement's first two bytes: by the first, the classes
  // of second byte (second_class) after which the statement may matter. A
  // letter that begins no start has none; a letter that begins one, the
  // blank and that start's second letter; a byte that is no letter, or U
  // when USE matters, all.
  std::array<std::uint8_t, 256> unsure_after;

  // True when plain_body_statement passes a statement that begins with the
  // bytes `first` and `second`: its first letter begins no start, or the
  // byte after it tells it from the one start that letter begins, being
  // neither that start's second letter nor a blank (after which more
  // letters may follow). The byte after a one-letter word at the end of the
  // text must be a line end. No branch.
  bool plain_pair(char first, char second) const {
    const unsigned unsure = unsure_after[static_cast<unsigned char>(first)];
    return ((unsure >> second_class[static_cast<unsigned char>(second)]) & 1) == 0;
  }

  // The class of a statement's second byte, as unsure_after counts it: the
  // blank, the second letters of the starts (either case), anything else.
  static constexpr std::uint8_t kBlankClass = 0;
  static constexpr std::string_view kSecondLetters = "BONY";
  static constexpr std::uint8_t kOtherClass = kSecondLetters.size() + 1;
  static constexpr std::array<std::uint8_t, 256> second_class = [] {
    std::array<std::uint8_t, 256> classes{};
    for (std::uint8_t& c : classes) c = kOtherClass;
    classes[' '] = kBlankClass;
    classes['\t'] = kBlankClass;
    for (std::size_t i = 0; i < kSecondLetters.size(); ++i) {
      classes[static_cast<unsigned char>(kSecondLetters[i])] = static_cast<std::uint8_t>(i + 1);
      classes[static_cast<unsigned char>(kSecondLetters[i] + 32)] = static_cast<std::uint8_t>(i + 1);
    }
    return classes;
  }();
};

// Every start's second letter has a class of its own.
static_assert([] {
  for (const std::string_view start : body_words::kWordStarts)
    if (FirstWords::kSecondLetters.find(start[1]) == std::string_view::npos) return false;
  return true;
}());

namespace first_word {

constexpr std::array<body_words::PackedStart, 2 * body_words::kLetterKeys> make_starts(bool uses_matter) {
  using namespace body_words;
  std::array<PackedStart, 2 * kLetterKeys> starts = kStartsByLetter;
  const PackedStart end{kPackedEnd, kEndBytes};
  starts['E' & 31] = end;
  starts[kLetterKeys] = end;
  if (uses_matter) starts['U' & 31] = {'U', 0xFF};
  // Whoever wants the USE statements wants the INCLUDE lines too: every
  // word that begins IN, INTERFACE among them, is looked at.
  if (uses_matter) starts['I' & 31] = {pack("IN"), first_bytes(2)};
  return starts;
}

constexpr std::array<std::uint8_t, 256> make_unsure_after(bool uses_matter) {
  std::array<std::uint8_t, 256> unsure{};
  for (std::uint8_t& u : unsure) u = 0xFF;
  for (char c = 'A'; c <= 'Z'; ++c) {
    std::uint8_t classes = 0;
    for (const std::string_view start : body_words::kWordStarts)
      if (start[0] == c)
        classes = static_cast<std::uint8_t>(1U << FirstWords::kBlankClass |
                                            1U << (FirstWords::kSecondLetters.find(start[1]) + 1));
    if (c == 'U' && uses_matter) classes = 0xFF;
    unsure[static_cast<unsigned char>(c)] = classes;
    unsure[static_cast<unsigned char>(c + 32)] = classes;
  }
  return unsure;
}

}  // namespace first_word

inline constexpr FirstWords kFirstWords{first_word::make_starts(false), first_word::make_unsure_after(false)};
inline constexpr FirstWords kFirstWordsWithUse{first_word::make_starts(true), first_word::make_unsure_after(true)};

inline const FirstWords& first_words(bool uses_matter) { return uses_matter ? kFirstWordsWithUse : kFirstWords; }

namespace first_word {

// Whether a word whose first `count` bytes (at most seven) are its letters,
// `blank_after` telling whether a blank follows them, begins no start: it
// is compared with the one start its letters may begin or be.
inline bool passed(std::uint64_t bytes, unsigned count, bool blank_after, const FirstWords& words) {
  using namespace body_words;
  // Clearing bit 5 makes a to z A to Z; other bytes change too, but only
  // letters are compared, and no other byte becomes one.
  const std::uint64_t upper = bytes & ~(kEveryByteOne * 0x20);
  const std::uint64_t letter_bytes = (std::uint64_t{1} << (8 * count)) - 1;
  const bool after_end = (upper & kEndBytes) == kPackedEnd;
  const std::size_t key = after_end ? kLetterKeys + (((upper & letter_bytes) >> 24) & 31) : (upper & 31);
  const PackedStart& start = words.starts[key];
  // The word is the start or longer, or a blank follows a beginning of it
  // (more letters may follow the blank). Six letters or more are never a
  // beginning only: no start is longer.
  const bool same_letters = ((upper ^ start.letters) & start.bytes & letter_bytes) == 0;
  const bool covers = (start.bytes & ~letter_bytes) == 0;
  return (count != 0) & !(same_letters & (covers | blank_after));
}

}  // namespace first_word

// Whether plain_body_statement passes a statement whose first eight bytes
// are `bytes` (as load_word reads them), which hold no "&", where `letters`
// and `blanks` are the letter and blank masks of its bytes from the first
// on (bit 0 for the first byte; eight bits at least). The first word, of
// letters, must stand whole in the eight bytes, no blank inside it; else
// the answer is false. Where the text ends inside the eight bytes, the byte
// after it must be no letter and no blank (a line end is none).
inline bool first_word_passed(std::uint64_t bytes, std::uint32_t letters, std::uint32_t blanks,
                              const FirstWords& words) {
  const auto count = static_cast<unsigned>(std::countr_zero(~letters | 0x80U));
  return first_word::passed(bytes, count, ((blanks >> count) & 1) != 0, words);
}

}  // namespace unitsplit
