#include "analysis/source_form.h"

namespace unitsplit {

namespace {

constexpr std::string_view kFreeExtensions[] = {"F90", "F95", "F03", "F08", "F18"};

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

}  // namespace

// Only the part after the last point of the last path component counts, so
// "run.f90/x.f" is fixed and "a.b.f08" is free.
SourceForm form_for_name(std::string_view file_name) {
  const std::size_t slash = file_name.find_last_of('/');
  if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
  const std::size_t point = file_name.find_last_of('.');
  if (point == std::string_view::npos) return SourceForm::Fixed;
  const std::string_view extension = file_name.substr(point + 1);
  for (std::string_view free : kFreeExtensions)
    if (same_letters(extension, free)) return SourceForm::Free;
  return SourceForm::Fixed;
}

}  // namespace unitsplit
