// The start of a run: the source name from the first argument or the
// prompt, until a file of that name exists; then the source file and
// LIB.CMD are opened and LIB.CMD's header is written.
#pragma once

#include <optional>
#include <string_view>

#include "output/response_file.h"
#include "records/console.h"
#include "records/field.h"
#include "records/files.h"

namespace unitsplit {

// The source name as given or typed: only its first 40 characters count.
constexpr std::size_t kSourceNameWidth = kConsoleLineWidth;

struct SourceName {
  // Columns first to last of the field.
  std::string_view view() const { return unitsplit::view(field).substr(first - 1, last - first + 1); }

  Field<kSourceNameWidth> field = blank_field<kSourceNameWidth>();
  int first = 1;
  int last = 0;
};

// The source name of a run that has begun, or nothing when a blank name was
// typed and the run must stop. `argument` is FILE from the command line, or
// null when there was none; the source is read by `rule`.
std::optional<SourceName> start_run(const char* argument, LineRule rule, Console& console, Files& files,
                                    ResponseFile& response);

// The base of a file name (all before its first point) followed by ".LIB".
LibraryName make_library_name(std::string_view file_name);

}  // namespace unitsplit
