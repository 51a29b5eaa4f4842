// The text of the makefile, from the entries kept of the units (see
// unit_entries.h): variables a user may set, a rule for each object, the
// library, a program for each main program, and clean.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/source_form.h"
#include "output/include_paths.h"
#include "output/make_names.h"
#include "records/output_file.h"
#include "records/spill_store.h"

namespace unitsplit {

struct MakefileHeader {
  std::string_view source;  // the source's name, for the first comment
  BuildName library;        // libBASE.a
  UnitForms forms;
  std::int64_t members = 0;  // units that go into the library
  std::int64_t programs = 0;
  std::int64_t objects = 0;
  IncludePaths* includes = nullptr;  // where the included files are found
};

// Names the user is to hear of: how many, and the first of them joined by
// ", ", and "..." when more did not fit.
struct NameList {
  std::int64_t count = 0;
  std::array<char, 1024> chars{};
  std::size_t length = 0;
  bool full = false;  // "..." ends the names

  void add(std::string_view name);
  std::string_view view() const { return {chars.data(), length}; }
};

// What the text says that the user is to hear of too.
struct MakefileFindings {
  // Modules the units use that no unit defines and no compiler supplies.
  NameList outside_modules;
  // Files the units include that are in no place the compile looks.
  NameList missing_includes;
};

// Lists longer than this go to commands of their own, so that no command
// passes the length a system allows one argument of the shell.
constexpr std::int64_t kNamesPerCommand = 1000;

// `name` is the makefile's own name, for its first comment.
void write_makefile_text(OutputFile& file, std::string_view name, SpillStore& units, const MakefileHeader& header,
                         MakefileFindings& found);

}  // namespace unitsplit
