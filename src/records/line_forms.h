// The three forms of the vector pass (line_scan.h), for the code that runs
// it: each gives the masks of a chunk of 64 bytes, todo() and stray() by
// comparing the chunk with the same bytes loaded one, two and `column`
// bytes earlier, lf() and kept() from the chunk alone; and move() copies a
// chunk. A form's code may only be called from code compiled for its
// instructions (Avx2Form from a function of target "avx2").
#pragma once

#include <cstdint>
#include <cstring>

#include "records/line_scan.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Besides the two vector forms below, line_scan.cc tests this for the code that calls them, so
// both are built or left out together.
#define UNITSPLIT_X86 1
#endif

namespace unitsplit {

constexpr char kCaseBit = 0x20;  // set in a lower-case ASCII letter, clear in its upper case

// Needs no special instructions, so it runs on any CPU. The vector forms must give the same bits:
// a change to a mask's meaning belongs in all three, or results would depend on the machine.
struct BytewiseForm {
  static std::uint64_t lf(const char* bytes) {
    std::uint64_t bits = 0;
    // The comparison is widened before the shift, since an int cannot carry it to bits 32 to 63.
    for (unsigned i = 0; i < kScanChunk; ++i) bits |= static_cast<std::uint64_t>(bytes[i] == '\n') << i;
    return bits;
  }
  // The meaning of LineMasks::todo, a byte at a time.
  static bool todo_at(const char* b, StopLook look) {
    // AB followed by CR LF gets no bit. With a blank before the CR, or with no CR, the LF gets
    // one. With CR CR LF the LF gets none, but the second CR does, because it follows a CR.
    const bool lf = b[0] == '\n';
    const bool after_cr = b[-1] == '\r';
    const bool unchanged_end = after_cr && b[-2] != ' ';
    // With column 7, an LF seven bytes back puts this byte in column 7. Setting the case bit turns
    // S (0x53) into s (0x73), and no byte but these two can match a lower-case s.
    const bool letter = b[-static_cast<int>(look.column)] == '\n' && static_cast<char>(b[0] | kCaseBit) == look.letter;
    return lf ? !unchanged_end : after_cr || letter || b[0] == look.other;
  }
  static std::uint64_t todo(const char* bytes, StopLook look) {
    std::uint64_t bits = 0;
    for (unsigned i = 0; i < kScanChunk; ++i) bits |= static_cast<std::uint64_t>(todo_at(bytes + i, look)) << i;
    return bits;
  }
  // Bit i: byte i is no LF and follows a CR.
  static std::uint64_t stray(const char* bytes) {
    // The bit stands on the byte after the CR, so a CR in a chunk's last byte shows in bit 0 of
    // the next chunk's mask. In A CR B CR LF only B is marked.
    std::uint64_t bits = 0;
    for (unsigned i = 0; i < kScanChunk; ++i) {
      const char* const b = bytes + i;
      bits |= static_cast<std::uint64_t>(b[0] != '\n' && b[-1] == '\r') << i;
    }
    return bits;
  }
  // Copies all 64 bytes however short the text is, so `to` needs room for a whole chunk and must
  // not overlap `bytes`.
  static void move(char* to, const char* bytes) { std::memcpy(to, bytes, kScanChunk); }
  // An LF counts as kept too, so a search for the end of a line's text has to start below its LF.
  static std::uint64_t kept(const char* bytes) {
    std::uint64_t bits = 0;
    for (unsigned i = 0; i < kScanChunk; ++i)
      bits |= static_cast<std::uint64_t>(bytes[i] != ' ' && bytes[i] != '\r') << i;
    return bits;
  }
};

#if defined(UNITSPLIT_X86)

struct Sse2Form {
  __attribute__((target("sse2"))) static __m128i load(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  }
  __attribute__((target("sse2"))) static __m128i same(__m128i v, char byte) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(byte));
  }
  // Puts the 16 answers of one step in their place in the chunk's mask: the step at byte 32 fills
  // bits 32 to 47.
  __attribute__((target("sse2"))) static std::uint64_t bits(__m128i v, unsigned at) {
    return static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(v))) << at;
  }
  __attribute__((target("sse2"))) static std::uint64_t lf(const char* bytes) {
    std::uint64_t lf = 0;
    for (unsigned i = 0; i < kScanChunk; i += 16) lf |= bits(same(load(bytes + i), '\n'), i);
    return lf;
  }
  __attribute__((target("sse2"))) static std::uint64_t todo(const char* bytes, StopLook look) {
    std::uint64_t todo = 0;
    for (unsigned i = 0; i < kScanChunk; i += 16) {
      const char* const at = bytes + i;
      const __m128i v = load(at);
      const __m128i lf = same(v, '\n');
      const __m128i after_cr = same(load(at - 1), '\r');
      // andnot inverts its first operand: this is a byte after a CR that has no blank before it.
      const __m128i unchanged_end = _mm_andnot_si128(same(load(at - 2), ' '), after_cr);
      const __m128i letter = _mm_and_si128(same(load(at - look.column), '\n'),
                                           same(_mm_or_si128(v, _mm_set1_epi8(kCaseBit)), look.letter));
      // LFs are masked out because the LF of a CR LF follows a CR and would be marked; the next
      // step adds back just those whose line end needs a change.
      const __m128i marks = _mm_andnot_si128(lf, _mm_or_si128(after_cr, _mm_or_si128(letter, same(v, look.other))));
      todo |= bits(_mm_or_si128(_mm_andnot_si128(unchanged_end, lf), marks), i);
    }
    return todo;
  }
  __attribute__((target("sse2"))) static std::uint64_t stray(const char* bytes) {
    std::uint64_t stray = 0;
    for (unsigned i = 0; i < kScanChunk; i += 16) {
      const char* const at = bytes + i;
      stray |= bits(_mm_andnot_si128(same(load(at), '\n'), same(load(at - 1), '\r')), i);
    }
    return stray;
  }
  __attribute__((target("sse2"))) static void move(char* to, const char* bytes) {
    for (unsigned i = 0; i < kScanChunk; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), load(bytes + i));
  }
  __attribute__((target("sse2"))) static std::uint64_t kept(const char* bytes) {
    // Gathers what is not kept and inverts it at the end, which is right only because the four
    // steps fill all 64 bits.
    std::uint64_t dropped = 0;
    for (unsigned i = 0; i < kScanChunk; i += 16) {
      const __m128i v = load(bytes + i);
      dropped |= bits(_mm_or_si128(same(v, ' '), same(v, '\r')), i);
    }
    return ~dropped;
  }
};

struct Avx2Form {
  __attribute__((target("avx2"))) static __m256i load(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  }
  __attribute__((target("avx2"))) static __m256i same(__m256i v, char byte) {
    return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(byte));
  }
  __attribute__((target("avx2"))) static std::uint64_t bits(__m256i low, __m256i high) {
    // movemask answers an int, negative when byte 31 matches; without the unsigned cast, widening
    // it would carry the sign into the upper half.
    const auto lo = static_cast<std::uint32_t>(_mm256_movemask_epi8(low));
    const auto hi = static_cast<std::uint32_t>(_mm256_movemask_epi8(high));
    return std::uint64_t{lo} | std::uint64_t{hi} << 32;
  }
  __attribute__((target("avx2"))) static std::uint64_t lf(const char* bytes) {
    return bits(same(load(bytes), '\n'), same(load(bytes + 32), '\n'));
  }
  __attribute__((target("avx2"))) static __m256i todo32(const char* at, StopLook look) {
    const __m256i v = load(at);
    const __m256i lf = same(v, '\n');
    const __m256i after_cr = same(load(at - 1), '\r');
    const __m256i unchanged_end = _mm256_andnot_si256(same(load(at - 2), ' '), after_cr);
    const __m256i letter = _mm256_and_si256(same(load(at - look.column), '\n'),
                                            same(_mm256_or_si256(v, _mm256_set1_epi8(kCaseBit)), look.letter));
    const __m256i marks =
        _mm256_andnot_si256(lf, _mm256_or_si256(after_cr, _mm256_or_si256(letter, same(v, look.other))));
    return _mm256_or_si256(_mm256_andnot_si256(unchanged_end, lf), marks);
  }
  __attribute__((target("avx2"))) static std::uint64_t todo(const char* bytes, StopLook look) {
    return bits(todo32(bytes, look), todo32(bytes + 32, look));
  }
  __attribute__((target("avx2"))) static __m256i dropped32(const char* at) {
    const __m256i v = load(at);
    return _mm256_or_si256(same(v, ' '), same(v, '\r'));
  }
  __attribute__((target("avx2"))) static __m256i stray32(const char* at) {
    return _mm256_andnot_si256(same(load(at), '\n'), same(load(at - 1), '\r'));
  }
  __attribute__((target("avx2"))) static std::uint64_t stray(const char* bytes) {
    return bits(stray32(bytes), stray32(bytes + 32));
  }
  __attribute__((target("avx2"))) static void move(char* to, const char* bytes) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), load(bytes));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32), load(bytes + 32));
  }
  __attribute__((target("avx2"))) static std::uint64_t kept(const char* bytes) {
    return ~bits(dropped32(bytes), dropped32(bytes + 32));
  }
};

#endif

// The masks of the 64 bytes at `bytes`, by `Form`.
template <class Form>
LineMasks chunk_masks(const char* bytes, StopLook look) {
  // The order is that of the members of LineMasks: all three are 64-bit integers, so a swap would
  // compile unnoticed.
  return {Form::lf(bytes), Form::todo(bytes, look), Form::kept(bytes)};
}

}  // namespace unitsplit
