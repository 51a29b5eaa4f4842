// With --replace, the unit names this run has written files for, each with
// the lowest number it has not used yet: a file of the name with a lower
// number is this run's own (or a name found unusable) and is never replaced.
// The record must be exact, or a later unit of a name would replace an
// earlier one's file: so nothing is ever pushed out. It holds a fixed number
// of names and is made only for --replace; once it is full, a name it does
// not hold may be this run's, and is never replaced, only created afresh.
//
// Most names of a source are short and have one unit: a name of up to 8
// bytes whose plain file is all it used is kept as those 8 bytes alone, in
// a table of its own; any other name is an entry with its number, in a
// second table made when the first such name comes. The tables take memory
// only as they fill (pages the system zeroes when first touched), so that
// a split over 40,000 card names costs half a megabyte, not four.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/whole_name.h"

namespace unitsplit {

class MadeNames {
 public:
  MadeNames();
  ~MadeNames();
  MadeNames(const MadeNames&) = delete;
  MadeNames& operator=(const MadeNames&) = delete;

  // The first number this run has not used for the name: 0 when none.
  int first_unused(std::string_view name) const;
  // Whether an existing file of the name that is not below first_unused()
  // may be replaced: it is surely not one this run wrote.
  bool may_replace(std::string_view name) const { return !full_ || first_unused(name) != 0; }
  // Numbers below `number` are used for the name.
  void remember(std::string_view name, int number);

  // The names the record holds at most.
  static constexpr std::size_t kMostNames = (std::size_t{1} << 16) / 4 * 3;

 private:
  // Both tables have a quarter more slots than names, so that a search
  // always ends soon.
  static constexpr std::size_t kSlots = std::size_t{1} << 16;  // a power of two

  struct Entry {
    WholeName name;
    std::uint16_t number;
  };

  // A name of 1 to 8 bytes, none of them NUL, as a key that is never 0.
  static bool pack(std::string_view name, std::uint64_t& key);
  // The slot that holds `key`, or the free one where it would go.
  std::size_t short_slot(std::uint64_t key) const;
  // The slot of the entries' index that leads to the name's entry, or the
  // free one where it would go; the index must exist.
  std::size_t entry_slot(std::string_view name) const;
  void set_entry(std::string_view name, int number);

  std::uint64_t* short_ = nullptr;  // kSlots keys, 0 where free
  std::uint32_t* index_ = nullptr;  // kSlots; 0 free, else 1 + an entry's place
  Entry* entries_ = nullptr;        // kMostNames, filled from the start
  std::size_t entry_count_ = 0;
  std::size_t names_ = 0;
  bool full_ = false;
};

}  // namespace unitsplit
