// The one vector pass over a source's bytes that the bulk copy of a unit's
// records rests on: for each 64 bytes, a mask of their LFs and one of the
// bytes at which the copy has something to do, so that a line needing
// nothing of its own is passed over without a look at its bytes. Each form
// (vector/form_choice.h) gives todo() and stray() by comparing the chunk
// with the same bytes loaded one, two and `column` bytes earlier and one
// byte later, lf() and kept() from the chunk alone; and move() copies a
// chunk.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vector/form_choice.h"
#include "vector/lanes.h"

namespace unitsplit {

constexpr std::size_t kScanChunk = 64;
// The pass reads this many bytes before the first it scans, and this many
// after the last.
constexpr std::size_t kScanBack = 8;
constexpr std::size_t kScanAhead = 2;

// What a stop test looks at first, so that a pass over many lines asks it
// of few: it takes no line unless `letter` (a lower-case ASCII letter, in
// either case) stands in column `column`, or `other` (no LF) in a column
// before it, or the line may begin a word there: `also`, then `second`,
// then `third`, where a blank in place of `second` or `third` may be
// followed by anything (blanks may stand between a word's letters, and the
// look reads no further). `also`, `second` and `third` are lower-case
// letters too; an `also` of 0 stands nowhere. (So a statement that begins
// with INCLUDE, whose letters may stand apart, is told from the many words
// that begin with its I or its IN: IF, INTEGER.)
struct StopLook {
  char letter;
  char other;
  unsigned column;  // 2 to kScanBack
  char also = 0;
  char second = 0;
  char third = 0;
};

struct LineMasks {
  std::uint64_t lf;  // bit i: byte i of the chunk is LF
  // Bit i: byte i is an LF that ends a line needing a change (no CR before
  // it, or a blank before its CR); or is no LF and follows a CR, or is
  // StopLook::letter (either case) with an LF `column` bytes before it, or
  // is StopLook::also so placed and begins its word (a NUL counts as a
  // blank there), or is StopLook::other, wherever it stands (in a source
  // nearly always before the column: a line marked needlessly is only
  // looked at).
  // The bytes of the second kind are the line's marks.
  std::uint64_t todo;
  // Bit i: byte i is neither blank nor CR, so that a line's text without
  // its trailing blanks ends after the last such byte before its LF.
  std::uint64_t kept;
};

constexpr char kCaseBit = 0x20;  // set in a lower-case ASCII letter, clear in its upper case

// The pass in each form: the masks of the 64 bytes at `bytes` (kScanBack
// bytes before them and kScanAhead after them read too), and the move of
// 64 bytes. todo<false> leaves out StopLook::also, for a look without it.
template <class Form>
struct LineMaskForm;

template <>
struct LineMaskForm<PlainForm> {
  static std::uint64_t lf(const char* bytes) {
    return plain_mask<kScanChunk>(bytes, [](const char* b) { return *b == '\n'; });
  }
  // The meaning of LineMasks::todo, a byte at a time.
  static bool todo_at(const char* b, StopLook look) {
    const bool lf = b[0] == '\n';
    const bool after_cr = b[-1] == '\r';
    const bool unchanged_end = after_cr && b[-2] != ' ';
    const bool in_column = b[-static_cast<int>(look.column)] == '\n';
    const auto folded = [b](int at) { return static_cast<char>(b[at] | kCaseBit); };
    const bool letter = in_column && folded(0) == look.letter;
    const bool word = in_column && folded(0) == look.also &&
                      (folded(1) == ' ' || (folded(1) == look.second && (folded(2) == look.third || folded(2) == ' ')));
    return lf ? !unchanged_end : after_cr || letter || word || b[0] == look.other;
  }
  template <bool Also = true>
  static std::uint64_t todo(const char* bytes, StopLook look) {
    return plain_mask<kScanChunk>(bytes, [look](const char* b) { return todo_at(b, look); });
  }
  // Bit i: byte i is no LF and follows a CR.
  static std::uint64_t stray(const char* bytes) {
    return plain_mask<kScanChunk>(bytes, [](const char* b) { return b[0] != '\n' && b[-1] == '\r'; });
  }
  static void move(char* to, const char* bytes) { std::memcpy(to, bytes, kScanChunk); }
  static std::uint64_t kept(const char* bytes) {
    return plain_mask<kScanChunk>(bytes, [](const char* b) { return *b != ' ' && *b != '\r'; });
  }
};

#if defined(UNITSPLIT_X86)

template <>
struct LineMaskForm<Sse2Form> : Sse2Lanes {
  static __m128i same(__m128i v, char byte) { return equal(v, byte); }
  static std::uint64_t bits(__m128i v, unsigned at) { return std::uint64_t{mask(v)} << at; }
  static std::uint64_t lf(const char* bytes) {
    std::uint64_t lf = 0;
    for (unsigned i = 0; i < kScanChunk; i += 16) lf |= bits(same(load(bytes + i), '\n'), i);
    return lf;
  }
  static __m128i folded(const char* at) { return _mm_or_si128(load(at), _mm_set1_epi8(kCaseBit)); }
  // The bytes at `at` that begin the word of `look`, wherever they stand.
  static __m128i word(const char* at, __m128i folded_here, StopLook look) {
    const __m128i next = folded(at + 1);
    const __m128i after = folded(at + 2);
    const __m128i third = _mm_or_si128(same(after, look.third), same(after, ' '));
    const __m128i second = _mm_or_si128(same(next, ' '), _mm_and_si128(same(next, look.second), third));
    return _mm_and_si128(same(folded_here, look.also), second);
  }
  template <bool Also = true>
  static std::uint64_t todo(const char* bytes, StopLook look) {
    std::uint64_t todo = 0;
    for (unsigned i = 0; i < kScanChunk; i += 16) {
      const char* const at = bytes + i;
      const __m128i v = load(at);
      const __m128i lf = same(v, '\n');
      const __m128i after_cr = same(load(at - 1), '\r');
      const __m128i unchanged_end = _mm_andnot_si128(same(load(at - 2), ' '), after_cr);
      const __m128i folded_here = _mm_or_si128(v, _mm_set1_epi8(kCaseBit));
      __m128i letters = same(folded_here, look.letter);
      if constexpr (Also) letters = _mm_or_si128(letters, word(at, folded_here, look));
      const __m128i letter = _mm_and_si128(same(load(at - look.column), '\n'), letters);
      const __m128i marks = _mm_andnot_si128(lf, _mm_or_si128(after_cr, _mm_or_si128(letter, same(v, look.other))));
      todo |= bits(_mm_or_si128(_mm_andnot_si128(unchanged_end, lf), marks), i);
    }
    return todo;
  }
  static std::uint64_t stray(const char* bytes) {
    std::uint64_t stray = 0;
    for (unsigned i = 0; i < kScanChunk; i += 16) {
      const char* const at = bytes + i;
      stray |= bits(_mm_andnot_si128(same(load(at), '\n'), same(load(at - 1), '\r')), i);
    }
    return stray;
  }
  static void move(char* to, const char* bytes) {
    for (unsigned i = 0; i < kScanChunk; i += 16) store(to + i, load(bytes + i));
  }
  static std::uint64_t kept(const char* bytes) {
    std::uint64_t dropped = 0;
    for (unsigned i = 0; i < kScanChunk; i += 16) {
      const __m128i v = load(bytes + i);
      dropped |= bits(_mm_or_si128(same(v, ' '), same(v, '\r')), i);
    }
    return ~dropped;
  }
};

template <>
struct LineMaskForm<Avx2Form> : Avx2Lanes {
  [[gnu::target("avx2")]] static __m256i same(__m256i v, char byte) { return equal(v, byte); }
  [[gnu::target("avx2")]] static std::uint64_t bits(__m256i low, __m256i high) {
    return std::uint64_t{mask(low)} | std::uint64_t{mask(high)} << 32;
  }
  [[gnu::target("avx2")]] static std::uint64_t lf(const char* bytes) {
    return bits(same(load(bytes), '\n'), same(load(bytes + 32), '\n'));
  }
  [[gnu::target("avx2")]] static __m256i folded(const char* at) {
    return _mm256_or_si256(load(at), _mm256_set1_epi8(kCaseBit));
  }
  // The bytes at `at` that begin the word of `look`, wherever they stand.
  [[gnu::target("avx2")]] static __m256i word(const char* at, __m256i folded_here, StopLook look) {
    const __m256i next = folded(at + 1);
    const __m256i after = folded(at + 2);
    const __m256i third = _mm256_or_si256(same(after, look.third), same(after, ' '));
    const __m256i second = _mm256_or_si256(same(next, ' '), _mm256_and_si256(same(next, look.second), third));
    return _mm256_and_si256(same(folded_here, look.also), second);
  }
  template <bool Also>
  [[gnu::target("avx2")]] static __m256i todo32(const char* at, StopLook look) {
    const __m256i v = load(at);
    const __m256i lf = same(v, '\n');
    const __m256i after_cr = same(load(at - 1), '\r');
    const __m256i unchanged_end = _mm256_andnot_si256(same(load(at - 2), ' '), after_cr);
    const __m256i folded_here = _mm256_or_si256(v, _mm256_set1_epi8(kCaseBit));
    __m256i letters = same(folded_here, look.letter);
    if constexpr (Also) letters = _mm256_or_si256(letters, word(at, folded_here, look));
    const __m256i letter = _mm256_and_si256(same(load(at - look.column), '\n'), letters);
    const __m256i marks =
        _mm256_andnot_si256(lf, _mm256_or_si256(after_cr, _mm256_or_si256(letter, same(v, look.other))));
    return _mm256_or_si256(_mm256_andnot_si256(unchanged_end, lf), marks);
  }
  template <bool Also = true>
  [[gnu::target("avx2")]] static std::uint64_t todo(const char* bytes, StopLook look) {
    return bits(todo32<Also>(bytes, look), todo32<Also>(bytes + 32, look));
  }
  [[gnu::target("avx2")]] static __m256i dropped32(const char* at) {
    const __m256i v = load(at);
    return _mm256_or_si256(same(v, ' '), same(v, '\r'));
  }
  [[gnu::target("avx2")]] static __m256i stray32(const char* at) {
    return _mm256_andnot_si256(same(load(at), '\n'), same(load(at - 1), '\r'));
  }
  [[gnu::target("avx2")]] static std::uint64_t stray(const char* bytes) {
    return bits(stray32(bytes), stray32(bytes + 32));
  }
  [[gnu::target("avx2")]] static void move(char* to, const char* bytes) {
    store(to, load(bytes));
    store(to + 32, load(bytes + 32));
  }
  [[gnu::target("avx2")]] static std::uint64_t kept(const char* bytes) {
    return ~bits(dropped32(bytes), dropped32(bytes + 32));
  }
};

#endif

// The masks of the 64 bytes at `bytes`, by `Form`; with `Also` false, for a
// look whose `also` is 0 only.
template <class Form, bool Also = true>
LineMasks line_masks(const char* bytes, StopLook look) {
  using Pass = LineMaskForm<Form>;
  return {Pass::lf(bytes), Pass::template todo<Also>(bytes, look), Pass::kept(bytes)};
}

// The pass over `chunks` chunks: fills masks[0, chunks) from
// bytes[0, 64 * chunks), reading from bytes - kScanBack to kScanAhead bytes
// past them, and answers how many LF bytes are scanned. (The copy takes the
// masks a chunk at a time; this is the pass whole, for its equivalence
// test; it leaves out `also` where the copy does.)
template <class Form>
struct LineMaskScan {
  static std::size_t run(const char* bytes, std::size_t chunks, StopLook look, LineMasks* masks) {
    std::size_t lfs = 0;
    for (std::size_t c = 0; c < chunks; ++c, bytes += kScanChunk) {
      masks[c] = look.also != 0 ? line_masks<Form, true>(bytes, look) : line_masks<Form, false>(bytes, look);
      lfs += static_cast<std::size_t>(std::popcount(masks[c].lf));
    }
    return lfs;
  }
};

}  // namespace unitsplit
