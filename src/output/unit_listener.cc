/*
 * Passes each event of the split on to the attached listeners, one call after another on the
 * caller's thread. The events share one path: each wraps its arguments in a lambda that tell runs
 * on each filled slot. The lambdas capture by reference, which holds because tell has finished
 * with them before the event returns.
 */
#include "output/unit_listener.h"

#include <algorithm>

namespace unitsplit {

// One listener that asks is enough, and the facts then go to the others too. The search ends at
// count_, since the slots past it are null; with none attached the answer is false.
bool UnitListeners::wants_module_facts() const {
  const auto end = listeners_.begin() + static_cast<std::ptrdiff_t>(count_);
  return std::any_of(listeners_.begin(), end, [](const UnitListener* l) { return l->wants_module_facts(); });
}

void UnitListeners::unit_started(const UnitStart& unit) {
  tell([&](UnitListener& l) { l.unit_started(unit); });
}

void UnitListeners::unit_passed_over() {
  tell([](UnitListener& l) { l.unit_passed_over(); });
}

void UnitListeners::statements_ended() {
  tell([](UnitListener& l) { l.statements_ended(); });
}

void UnitListeners::unit_closed(const UnitClose& unit) {
  tell([&](UnitListener& l) { l.unit_closed(unit); });
}

void UnitListeners::unit_abandoned(const UnitClose& unit) {
  tell([&](UnitListener& l) { l.unit_abandoned(unit); });
}

void UnitListeners::split_ended(const SplitSummary& summary) {
  tell([&](UnitListener& l) { l.split_ended(summary); });
}

void UnitListeners::defines_module(std::string_view name) {
  tell([&](UnitListener& l) { l.defines_module(name); });
}

void UnitListeners::defines_submodule(std::string_view ancestor, std::string_view parent, std::string_view name) {
  tell([&](UnitListener& l) { l.defines_submodule(ancestor, parent, name); });
}

void UnitListeners::uses_module(std::string_view name) {
  tell([&](UnitListener& l) { l.uses_module(name); });
}

void UnitListeners::includes_file(std::string_view name) {
  tell([&](UnitListener& l) { l.includes_file(name); });
}

}  // namespace unitsplit
