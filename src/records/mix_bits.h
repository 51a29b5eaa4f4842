// One mixing step for the open-addressing tables of names: spreads every bit
// of a key over the whole word, so that keys that differ in a few bits (names
// that differ in one letter) fall into slots far apart.
#pragma once

#include <cstdint>

namespace unitsplit {

// The finalizer of a well-tried 64-bit hash: a bijection, so no two keys mix
// to one value.
inline std::uint64_t mix_bits(std::uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ull;
  return x ^ (x >> 33);
}

}  // namespace unitsplit
