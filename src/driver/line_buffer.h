// The held lines: lines read while no unit is open, waiting for the unit
// they lead. One fixed store, set up once for the run.
#pragma once

#include <array>
#include <cstdint>

#include "records/field.h"

namespace unitsplit {

constexpr std::int64_t kLineBufferSlots = 2000;

struct LineBuffer {
  // Slots are numbered from 1, in reading order.
  SourceLine& slot(std::int64_t number) { return slots[static_cast<std::size_t>(number - 1)]; }
  bool full() const { return held_count == kLineBufferSlots; }

  std::array<SourceLine, kLineBufferSlots> slots;
  std::int64_t held_count = 0;
};

}  // namespace unitsplit
