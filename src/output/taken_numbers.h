// For each unit name found taken, the lowest file number not yet known to be
// taken, so that the tenth unit of one name starts at NAME.010 instead of
// trying NAME.FOR and the nine before it again. Numbers below the remembered
// one stay taken for the run: they are files that existed or that this run
// made, and a unit file is never removed.
//
// A fixed table, set up once: memory does not grow with the source, however
// many names collide. A name that finds no room pushes out an older one, which
// then starts from NAME.FOR again the next time: slower, never another answer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "analysis/unit_name.h"

namespace unitsplit {

class TakenNumbers {
 public:
  // The number to try first for the name: 0 (NAME.FOR) when none is known.
  int first_unknown(const UnitName& name) const;
  // Every number below `number` is taken for the name.
  void remember(const UnitName& name, int number);

 private:
  static constexpr std::size_t kSlots = 4096;  // a power of two
  static constexpr std::size_t kProbes = 8;    // slots a name may use

  struct Slot {
    UnitName name;
    std::uint16_t number = 0;  // 0: a free slot
  };

  static std::size_t home_of(const UnitName& name);

  std::array<Slot, kSlots> slots_{};
};

}  // namespace unitsplit
