#include "output/unit_files.h"

#include "records/file_name.h"

namespace unitsplit {

// Names open in this run and device names are answered in memory; a name
// that would lead out of the output directory is never looked up: its
// creation is refused instead.
bool UnitFiles::name_held(const UnitFileName& file_name, bool devices_reserved) const {
  if (!FileName(file_name.view()).is_plain()) return false;
  return (devices_reserved && is_device_name(file_name)) || files_.is_open_name(file_name.view());
}

// The exclusive creation is the existence test: a file, a directory or a link
// of that name, dangling or not, refuses it, as does a name that another
// process took a moment ago. Then the next number is tried.
bool UnitFiles::create(const UnitFileName& file_name, bool devices_reserved) {
  return !name_held(file_name, devices_reserved) && files_.create(file_, file_name.view());
}

// A numbered file counts as displaced when its plain name is not this
// run's own file and no earlier unit of the name has a file of this run:
// the memo knows most of those, the exact set the rest.
void UnitFiles::note_made(const SplitRules& rules, std::string_view unit_name, const UnitFileName& chosen, int number,
                          int first) {
  made_.add(kMadeIn, chosen.view());
  taken_.remember(unit_name, number + 1);
  displaced_ = false;
  if (number == 0 || first > 0) return;
  for (int earlier = 0; earlier < number; ++earlier) {
    if (made_.contains(kMadeIn, rules.file_name(unit_name, earlier).view())) return;
  }
  displaced_ = true;
}

std::optional<UnitFileName> UnitFiles::open(const SplitRules& rules, std::string_view unit_name) {
  if (replacing_) return open_replacing(rules, unit_name);
  const int first = taken_.first_unknown(unit_name);
  for (int number = first; number <= kMaxFileNumber; ++number) {
    const UnitFileName chosen = rules.file_name(unit_name, number);
    if (!create(chosen, rules.reserves_device_names())) continue;
    // The plain name is remembered too: a later unit of the name is no unit
    // that found its name taken by someone else's file.
    note_made(rules, unit_name, chosen, number, first);
    return chosen;
  }
  taken_.remember(unit_name, kMaxFileNumber + 1);
  return std::nullopt;
}

// A name this run made is never replaced: the set is exact, however many
// names the source has.
std::optional<UnitFileName> UnitFiles::open_replacing(const SplitRules& rules, std::string_view unit_name) {
  const int first = taken_.first_unknown(unit_name);
  for (int number = first; number <= kMaxFileNumber; ++number) {
    const UnitFileName chosen = rules.file_name(unit_name, number);
    if (name_held(chosen, rules.reserves_device_names()) || made_.contains(kMadeIn, chosen.view())) continue;
    if (!files_.create_or_replace_unit(file_, chosen.view(), true)) continue;
    note_made(rules, unit_name, chosen, number, first);
    return chosen;
  }
  taken_.remember(unit_name, kMaxFileNumber + 1);
  return std::nullopt;
}

}  // namespace unitsplit
