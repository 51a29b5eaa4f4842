#include "output/taken_numbers.h"

namespace unitsplit {

std::size_t TakenNumbers::home_of(std::string_view name) {
  std::uint64_t key = 0xCBF29CE484222325u;
  for (const char c : name) key = (key ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
  // Multiplying mixes every character into the top bits, which pick the slot.
  key *= 0x9E3779B97F4A7C15u;
  return static_cast<std::size_t>(key >> 54) & (kSlots - 1);
}

int TakenNumbers::first_unknown(std::string_view name) const {
  const std::size_t home = home_of(name);
  for (std::size_t i = 0; i < kProbes; ++i) {
    const Slot& slot = slots_[(home + i) & (kSlots - 1)];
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
