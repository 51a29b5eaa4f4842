// What the makefile keeps of each unit until the run ends: a stream of
// entries, each a tag, a length byte and that many bytes. A unit entry comes
// first, then the module entries of that unit's lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/split_rules.h"
#include "records/spill_store.h"

namespace unitsplit {

enum class EntryTag : char {
  Unit = 'U',       // the build role's letter and the length of the file
                    // name's stem, then the unit file name
  Module = 'M',     // the module it defines
  Submodule = 'S',  // "ancestor parent name" of the submodule it defines
  Uses = 'D',       // a module it uses
  Include = 'I',    // a file it includes, named as in the source
};

constexpr char role_letter(BuildRole role) {
  return role == BuildRole::MainProgram ? 'P' : role == BuildRole::BlockData ? 'B' : 'L';
}
constexpr BuildRole role_of_letter(char letter) {
  return letter == 'P' ? BuildRole::MainProgram : letter == 'B' ? BuildRole::BlockData : BuildRole::LibraryMember;
}

// The longest entry: three whole names and two blanks.
constexpr std::size_t kMaxEntryBytes = 255;

struct Entry {
  EntryTag tag = EntryTag::Unit;
  std::string_view bytes;
};

// Reads the entries of a store from its beginning, a block at a time.
class EntryReader {
 public:
  explicit EntryReader(SpillStore& store) : store_(store) {}
  EntryReader(const EntryReader&) = delete;
  EntryReader& operator=(const EntryReader&) = delete;

  // The next entry, valid until the next call; false at the end.
  bool next(Entry& entry);

 private:
  static constexpr std::size_t kBlockSize = 64 * 1024;

  void refill();

  SpillStore& store_;
  std::uint64_t offset_ = 0;  // of the block's end in the store
  std::array<char, kBlockSize> block_;
  std::size_t at_ = 0;
  std::size_t end_ = 0;
};

}  // namespace unitsplit
