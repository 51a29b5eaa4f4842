#include "output/unit_files.h"

#include "records/file_name.h"

namespace unitsplit {

// A name that would lead out of the working directory is never looked up:
// its creation is refused instead.
bool UnitFiles::name_held(const UnitFileName& file_name) const {
  return FileName(view(file_name)).is_plain() && files_.name_held(view(file_name));
}

std::optional<UnitFileName> UnitFiles::open(const UnitName& name) {
  for (int number = taken_.first_unknown(name); number <= kMaxFileNumber; ++number) {
    UnitFileName chosen = unit_file_name(name, number);
    if (name_held(chosen)) continue;
    // The exclusive creation is the existence test: a file, a directory or
    // a link of that name, dangling or not, refuses it, as does a name that
    // another process took a moment ago. Then the next number is tried.
    if (!files_.create(file_, view(chosen))) continue;
    if (number > 0) taken_.remember(name, number + 1);
    return chosen;
  }
  taken_.remember(name, kMaxFileNumber + 1);
  return std::nullopt;
}

}  // namespace unitsplit
