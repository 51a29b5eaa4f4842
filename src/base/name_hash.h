// The one hash of the open-addressing tables of names: a mixing step that
// spreads every bit of a key over the whole word, so that keys that differ
// in a few bits (names that differ in one letter) fall into slots far apart,
// and a name's bytes folded into one key and mixed.
#pragma once

#include <cstdint>
#include <string_view>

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

// A name of any length and bytes: each byte folded in (FNV-1a), then mixed,
// so that the low bits a table takes for its slot depend on every byte.
inline std::uint64_t name_hash(std::string_view name) {
  std::uint64_t key = 0xCBF29CE484222325u;
  for (const char c : name) key = (key ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
  return mix_bits(key);
}

}  // namespace unitsplit
