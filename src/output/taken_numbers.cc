/*
 * Hashes a unit name to a home slot and probes up to eight slots from there, wrapping at the
 * table's end; both methods walk the same order, so a lookup finds what remember() stored.
 */
#include "output/taken_numbers.h"

#include "base/name_hash.h"

namespace unitsplit {

std::size_t TakenNumbers::home_of(std::string_view name) {
  return static_cast<std::size_t>(name_hash(name)) & (kSlots - 1);
}

int TakenNumbers::first_unknown(std::string_view name) const {
  const std::size_t home = home_of(name);
  for (std::size_t i = 0; i < kProbes; ++i) {
    const Slot& slot = slots_[(home + i) & (kSlots - 1)];
    // No slot is ever freed, so the name cannot lie beyond a free one.
    if (slot.number == 0) return 0;
    if (slot.name.view() == name) return slot.number;
  }
  return 0;
}

void TakenNumbers::remember(std::string_view name, int number) {
  const std::size_t home = home_of(name);
  Slot* chosen = &slots_[home];  // when every slot of the name is in use
  for (std::size_t i = 0; i < kProbes; ++i) {
    Slot& slot = slots_[(home + i) & (kSlots - 1)];
    if (slot.number == 0 || slot.name.view() == name) {
      chosen = &slot;
      break;
    }
  }
  chosen->name = make_whole_name(name);
  chosen->number = static_cast<std::uint16_t>(number);
}

}  // namespace unitsplit
