#include "output/unit_files.h"

#include "records/file_name.h"

namespace unitsplit {

// Names open in this run and device names are answered in memory; a name
// that would lead out of the output directory is never looked up: its
// creation is refused instead.
bool UnitFiles::name_held(std::string_view file_name) const {
  return FileName(file_name).is_plain() && files_.name_held(file_name);
}

// The exclusive creation is the existence test: a file, a directory or a link
// of that name, dangling or not, refuses it, as does a name that another
// process took a moment ago. Then the next number is tried.
bool UnitFiles::create(std::string_view file_name) {
  return !name_held(file_name) && files_.create(file_, file_name);
}

std::optional<UnitFileName> UnitFiles::open(const UnitName& name) {
  for (int number = taken_.first_unknown(name); number <= kMaxFileNumber; ++number) {
    UnitFileName chosen = unit_file_name(name, number);
    if (!create(view(chosen))) continue;
    if (number > 0) taken_.remember(name, number + 1);
    return chosen;
  }
  taken_.remember(name, kMaxFileNumber + 1);
  return std::nullopt;
}

// Whole names are not remembered: a modern source rarely has many units of
// one name.
std::optional<ModernFileName> UnitFiles::open_modern(std::string_view name, SourceForm form) {
  for (int number = 0; number <= kMaxFileNumber; ++number) {
    ModernFileName chosen = modern_unit_file_name(name, number, form);
    if (create(chosen.view())) return chosen;
  }
  return std::nullopt;
}

}  // namespace unitsplit
