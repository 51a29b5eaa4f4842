#include "output/unit_files.h"

#include "records/file_name.h"

namespace unitsplit {

// A name that would lead out of the working directory is never looked up:
// its creation is refused instead.
bool UnitFiles::name_taken(const UnitFileName& file_name) {
  return FileName(view(file_name)).is_plain() && files_.name_taken(view(file_name));
}

std::optional<UnitFileName> UnitFiles::open(const UnitName& name) {
  for (int number = 0; number <= kMaxFileNumber; ++number) {
    UnitFileName chosen = unit_file_name(name, number);
    if (name_taken(chosen)) continue;
    // Another process may take the name between the test and the creation:
    // then it is taken, and the next number is tried.
    if (files_.create(file_, view(chosen))) return chosen;
  }
  return std::nullopt;
}

}  // namespace unitsplit
