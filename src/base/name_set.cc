/*
 * Splits the names between two stores: pack decides from the name alone whether it becomes a
 * fixed-size key in its directory's hash tables or stays whole in a std::set, so add, contains and
 * remove of one name meet in the same store. New keys go into the newest table, while lookups and
 * removals go through the older ones as well.
 */
#include "base/name_set.h"

#include "base/name_hash.h"

namespace unitsplit {

namespace {

// A power of two, kept so by doubling, since `& mask` wraps a probe only when the mask is all
// ones.
constexpr std::size_t kFirstTableSlots = 4096;

// 0 to 63 for the 64 characters a packed name may hold, or -1.
int symbol(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return 26 + (c - 'a');
  if (c >= '0' && c <= '9') return 52 + (c - '0');
  if (c == '_') return 62;
  if (c == '.') return 63;
  return -1;
}

}  // namespace

// The length in the low 5 bits, then 6 bits a character: no name is empty,
// so no key is all zero, which marks a free slot.
bool NameSet::pack(std::string_view name, Key& key) {
  if (name.empty() || name.size() > kPackedLength) return false;
  key = {name.size(), 0};
  unsigned bit = 5;
  for (char c : name) {
    const int s = symbol(c);
    if (s < 0) return false;
    // Six bits at `bit`, those past bit 63 of the low word in the high one.
    const auto bits = static_cast<std::uint64_t>(s);
    if (bit < 64) {
      key.low |= bits << bit;
      // The tenth character starts at bit 59: five of its bits end the low word and the sixth
      // becomes bit 0 of the high one.
      if (bit > 58) key.high |= bits >> (64 - bit);
    } else {
      key.high |= bits << (bit - 64);
    }
    bit += 6;
  }
  return true;
}

// Probes one slot at a time, past removed ones, up to the key or a free slot. It ends because
// add_packed leaves free slots in each table. On false `slot` is the free slot, which add_packed
// fills.
bool NameSet::find(const Table& table, const Key& key, std::size_t& slot) {
  slot = mix_bits(key.low ^ mix_bits(key.high)) & table.mask;
  for (;; slot = (slot + 1) & table.mask) {
    const Key& here = table.slots[slot];
    if (here == key) return true;
    if (here == Key{}) return false;
  }
}

const NameSet::Directory* NameSet::directory(int descriptor) const {
  for (const Directory& d : directories_) {
    if (d.descriptor == descriptor) return &d;
  }
  return nullptr;
}

NameSet::Directory& NameSet::directory_for(int descriptor) {
  for (Directory& d : directories_) {
    if (d.descriptor == descriptor) return d;
  }
  directories_.push_back({descriptor, {}});
  return directories_.back();
}

bool NameSet::contains(int descriptor, std::string_view name) const {
  Key key;
  if (!pack(name, key)) return whole_.count({descriptor, std::string(name)}) != 0;
  const Directory* d = directory(descriptor);
  if (d == nullptr) return false;
  std::size_t slot;
  for (const Table& table : d->tables) {
    if (find(table, key, slot)) return true;
  }
  return false;
}

void NameSet::add(int descriptor, std::string_view name) {
  Key key;
  if (!pack(name, key)) {
    whole_.insert({descriptor, std::string(name)});
    return;
  }
  // Older tables are searched too: a second copy there would outlive remove, which stops at its
  // first match.
  if (!contains(descriptor, name)) add_packed(descriptor, key);
}

bool NameSet::remove(int descriptor, std::string_view name) {
  Key key;
  if (!pack(name, key)) return whole_.erase({descriptor, std::string(name)}) != 0;
  for (Directory& d : directories_) {
    if (d.descriptor != descriptor) continue;
    std::size_t slot;
    for (Table& table : d.tables) {
      if (find(table, key, slot)) {
        table.slots[slot] = kRemoved;
        return true;
      }
    }
  }
  return false;
}

void NameSet::add_packed(int descriptor, const Key& key) {
  Directory& d = directory_for(descriptor);
  // Removed slots stay counted, as they lengthen probes like filled ones. The first table takes
  // 3584 keys, then one of 8192 slots follows.
  if (d.tables.empty() || d.tables.back().count >= (d.tables.back().mask + 1) / 8 * 7) {
    const std::size_t slots = d.tables.empty() ? kFirstTableSlots : 2 * (d.tables.back().mask + 1);
    d.tables.push_back({std::make_unique<Key[]>(slots), slots - 1, 0});
  }
  Table& table = d.tables.back();
  std::size_t slot;
  find(table, key, slot);
  table.slots[slot] = key;
  ++table.count;
}

}  // namespace unitsplit
