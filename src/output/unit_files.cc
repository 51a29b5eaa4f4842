#include "output/unit_files.h"

#include "records/file_name.h"

namespace unitsplit {

// A name that would lead out of the working directory is never looked up:
// its creation is refused instead.
bool UnitFiles::name_taken(std::string_view file_name) {
  return FileName(file_name).is_plain() && files_.name_taken(file_name);
}

// Another process may take the name between the test and the creation: then
// it is taken, and the next number is tried.
bool UnitFiles::try_name(std::string_view file_name) {
  return !name_taken(file_name) && files_.create(file_, file_name);
}

std::optional<UnitFileName> UnitFiles::open(const UnitName& name) {
  for (int number = 0; number <= kMaxFileNumber; ++number) {
    UnitFileName chosen = unit_file_name(name, number);
    if (try_name(view(chosen))) return chosen;
  }
  return std::nullopt;
}

std::optional<ModernFileName> UnitFiles::open_modern(std::string_view name, SourceForm form) {
  for (int number = 0; number <= kMaxFileNumber; ++number) {
    ModernFileName chosen = modern_unit_file_name(name, number, form);
    if (try_name(chosen.view())) return chosen;
  }
  return std::nullopt;
}

}  // namespace unitsplit
