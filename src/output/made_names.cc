#include "output/made_names.h"

namespace unitsplit {

MadeNames::MadeNames() : slots_(std::make_unique<Slot[]>(kSlots)) {}

std::size_t MadeNames::home_of(std::string_view name) const {
  std::uint64_t key = 0xCBF29CE484222325u;
  for (const char c : name) key = (key ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 48) & (kSlots - 1);
}

// Open addressing without removal: a name lies between its home and the
// first free slot after it.
const MadeNames::Slot* MadeNames::find(std::string_view name) const {
  for (std::size_t i = home_of(name);; i = (i + 1) & (kSlots - 1)) {
    const Slot& slot = slots_[i];
    if (slot.number == 0) return nullptr;
    if (slot.name.view() == name) return &slot;
  }
}

int MadeNames::first_unused(std::string_view name) const {
  const Slot* slot = find(name);
  return slot == nullptr ? 0 : slot->number;
}

void MadeNames::remember(std::string_view name, int number) {
  for (std::size_t i = home_of(name);; i = (i + 1) & (kSlots - 1)) {
    Slot& slot = slots_[i];
    if (slot.number != 0 && slot.name.view() != name) continue;
    if (slot.number == 0) {
      // A quarter stays free, so that a search always ends soon.
      if (used_ == kMostUsed) {
        full_ = true;
        return;
      }
      used_ += 1;
      slot.name = make_whole_name(name);
    }
    slot.number = static_cast<std::uint16_t>(number);
    return;
  }
}

}  // namespace unitsplit
