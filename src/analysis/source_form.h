// Fixed or free source form, as a compiler picks it from a file's name.
#pragma once

#include <string_view>

namespace unitsplit {

enum class SourceForm { Fixed, Free };

// Free form for the Fortran 90 and later extensions (.f90 .f95 .f03 .f08
// .f18, either case); fixed form for every other name.
SourceForm form_for_name(std::string_view file_name);

}  // namespace unitsplit
