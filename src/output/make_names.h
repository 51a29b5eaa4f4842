// How the makefile names what it builds from a unit file, and how it writes
// those names so that make and the shell take them literally.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/source_form.h"
#include "analysis/split_rules.h"
#include "analysis/unit_file_name.h"
#include "records/output_file.h"

namespace unitsplit {

// An object or program name: a unit file name and ".o" at most.
struct BuildName {
  std::array<char, kUnitFileNameCapacity + 2> chars{};
  std::uint8_t length = 0;

  std::string_view view() const { return {chars.data(), length}; }
};

// The object of a unit file, named after its stem (UnitFileName::stem, the
// name without the extension the rules gave it): SOLVE.FOR and SOLVE.F90
// give SOLVE.o, SOLVE.001 gives SOLVE.001.o, IMPL.001.F90 gives IMPL.001.o.
BuildName object_name(std::string_view unit_file_stem);
// A main program's program: its object's name without ".o", lower case.
BuildName program_name(std::string_view unit_file_stem);

// Why the makefile cannot name the unit's files (make gives no portable way
// to write blanks, "#", ":", "=", "%", wild cards, quotes and the like in a
// rule, and a name that begins with "-" or "." is taken for something else),
// or why its program cannot be a target of its own; empty when it can.
std::string_view why_not_buildable(const UnitFileName& unit_file, BuildRole role);

// Whether make and the shell take a path as it stands: the characters of a
// plain name and "/", and no "-" first.
bool is_make_path(std::string_view path);

// How a compiler is to read the unit files: their form, and whether through
// the preprocessor where their names do not say.
struct UnitForms {
  bool preprocessed = false;
  SourceForm form = SourceForm::Fixed;
};

// The compiler options that tell the form of a unit file whose extension
// (UnitFileName::extension) does not tell it, or tells another: "-x f77"
// for SOLVE.001 of the card rules, which has none.
std::string_view form_options(std::string_view unit_file_extension, UnitForms forms);

// The library file: lib, the library name without ".LIB" and without the
// directories before it, in lower case, and ".a"; characters make could not
// take become "_".
BuildName library_file_name(std::string_view library_name);

// A name in a rule line, as make reads a file name: "$" doubled.
void write_make_word(OutputFile& file, std::string_view name);
// A name in a command, which the shell reads after make: as in a rule, and
// in single quotes when it holds a "$".
void write_shell_word(OutputFile& file, std::string_view name);
// The name of the macro that holds the object of a module (kind "module") or of a
// submodule ("submodule", `ancestor` its ancestor module), in a form every
// make takes as a macro name.
void write_module_macro(OutputFile& file, std::string_view kind, std::string_view ancestor, std::string_view name);

}  // namespace unitsplit
