// For each unit name found taken, the lowest file number not yet known to be
// taken, so that the tenth unit of one name starts at NAME.010 instead of
// trying NAME.FOR and the nine before it again. Numbers below the remembered
// one stay taken for the run: they are files that existed or that this run
// made, and a unit file is never removed.
//
// A fixed table, set up once: memory does not grow with the source, however
// many names collide. A name that finds no room pushes out an older one, which
// then starts from the plain name again the next time: slower, never another
// answer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/whole_name.h"

namespace unitsplit {

class TakenNumbers {
 public:
  // The number to try first for the unit name: 0 (the plain name) when none
  // is known.
  int first_unknown(std::string_view name) const;
  // Every number below `number` is taken for the name.
  void remember(std::string_view name, int number);

 private:
  static constexpr std::size_t kSlots = 1024;  // a power of two
  static constexpr std::size_t kProbes = 8;    // slots a name may use

  struct Slot {
    WholeName name;
    std::uint16_t number = 0;  // 0: a free slot
  };

  static std::size_t home_of(std::string_view name);

  std::array<Slot, kSlots> slots_{};
};

}  // namespace unitsplit
