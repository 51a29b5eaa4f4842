#include "output/taken_numbers.h"

#include <cstring>

namespace unitsplit {

std::size_t TakenNumbers::home_of(const UnitName& name) {
  std::uint64_t key;
  static_assert(sizeof key == sizeof(UnitName));
  std::memcpy(&key, name.data(), sizeof key);
  // Multiplying mixes every character into the top bits, which pick the slot.
  key *= 0x9E3779B97F4A7C15u;
  return static_cast<std::size_t>(key >> 52) & (kSlots - 1);
}

int TakenNumbers::first_unknown(const UnitName& name) const {
  const std::size_t home = home_of(name);
  for (std::size_t i = 0; i < kProbes; ++i) {
    const Slot& slot = slots_[(home + i) & (kSlots - 1)];
    if (slot.number == 0) return 0;
    if (slot.name == name) return slot.number;
  }
  return 0;
}

void TakenNumbers::remember(const UnitName& name, int number) {
  const std::size_t home = home_of(name);
  Slot* chosen = &slots_[home];  // when every slot of the name is in use
  for (std::size_t i = 0; i < kProbes; ++i) {
    Slot& slot = slots_[(home + i) & (kSlots - 1)];
    if (slot.number == 0 || slot.name == name) {
      chosen = &slot;
      break;
    }
  }
  chosen->name = name;
  chosen->number = static_cast<std::uint16_t>(number);
}

}  // namespace unitsplit
