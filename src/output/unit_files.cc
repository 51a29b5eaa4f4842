#include "output/unit_files.h"

#include "records/file_name.h"

namespace unitsplit {

// Names open in this run and device names are answered in memory; a name
// that would lead out of the output directory is never looked up: its
// creation is refused instead.
bool UnitFiles::name_held(std::string_view file_name, bool devices_reserved) const {
  if (!FileName(file_name).is_plain()) return false;
  return devices_reserved ? files_.name_held(file_name) : files_.is_open_name(file_name);
}

// The exclusive creation is the existence test: a file, a directory or a link
// of that name, dangling or not, refuses it, as does a name that another
// process took a moment ago. Then the next number is tried.
bool UnitFiles::create(std::string_view file_name, bool devices_reserved) {
  return !name_held(file_name, devices_reserved) && files_.create(file_, file_name);
}

std::optional<UnitFileName> UnitFiles::open(const SplitRules& rules, std::string_view unit_name) {
  for (int number = taken_.first_unknown(unit_name); number <= kMaxFileNumber; ++number) {
    const UnitFileName chosen = rules.file_name(unit_name, number);
    if (!create(chosen.view(), rules.reserves_device_names())) continue;
    if (number > 0) taken_.remember(unit_name, number + 1);
    return chosen;
  }
  taken_.remember(unit_name, kMaxFileNumber + 1);
  return std::nullopt;
}

}  // namespace unitsplit
