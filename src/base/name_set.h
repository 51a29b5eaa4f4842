// An exact set of file names, each in one directory, in little memory: for a
// dry run, which must remember every file it pretends to make however many
// units the source holds, and answer for each name exactly as the directory
// would after the real run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace unitsplit {

class NameSet {
 public:
  // Whether `name` was added for `directory`.
  bool contains(int directory, std::string_view name) const;
  // Adds `name` for `directory`; adding a name twice keeps it once.
  void add(int directory, std::string_view name);
  // Takes `name` out again; false when it was not there.
  bool remove(int directory, std::string_view name);

  // A name of up to 20 letters, digits, '_' and '.' is packed into one
  // 16-byte key: every unit file name of the card rules, and all but long
  // ones of the modern rules. Any other name is kept whole.
  static constexpr std::size_t kPackedLength = 20;

 private:
  struct Key {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    bool operator==(const Key&) const = default;
  };
  // Open-addressed tables, each twice the size of the one before, each
  // filled to 7/8 and then left as it is: the set grows without ever
  // holding a table and its copy at once, which a rehash would.
  struct Table {
    std::unique_ptr<Key[]> slots;
    std::size_t mask = 0;
    std::size_t count = 0;
  };
  struct Directory {
    int descriptor;
    std::vector<Table> tables;
  };

  static bool pack(std::string_view name, Key& key);
  // A slot whose name was removed: it holds no name, but the names after it
  // in the probe were put there past it. No packed name has length 31.
  static constexpr Key kRemoved{31, 0};

  static bool find(const Table& table, const Key& key, std::size_t& slot);
  const Directory* directory(int descriptor) const;
  Directory& directory_for(int descriptor);
  void add_packed(int descriptor, const Key& key);

  std::vector<Directory> directories_;
  std::set<std::pair<int, std::string>> whole_;
};

}  // namespace unitsplit
