// Hints at the end of a run that ended normally: results that are almost
// always a mistake, told on the error output with what to do. They change
// neither the console nor the exit status.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/reading_signs.h"
#include "analysis/split_rules.h"
#include "analysis/unit_file_name.h"
#include "analysis/whole_name.h"
#include "driver/run_end.h"
#include "records/console.h"

namespace unitsplit {

// What the split saw that a hint may be about.
struct SplitFindings {
  std::int64_t units_found = 0;  // written or, with --only, passed over
  std::int64_t units_numbered = 0;
  UnitFileName first_numbered;  // the file of the first of them
  bool last_unit_unended = false;
  WholeName last_unit;  // the unit open when the input ended
  UnitFileName last_file;
  WholeName conflicting;  // the unit that found all its names taken
  // What the rules saw themselves (--modern: conditionals around several
  // units, lines that end one unit and begin the next).
  RuleFindings rules;
  // The makefile's: the modules from outside the source, and their names.
  std::int64_t outside_modules = 0;
  std::string_view outside_names;
  // The makefile's: the included files found nowhere, and their names.
  std::int64_t missing_includes = 0;
  std::string_view missing_include_names;
  // The first unit written that later Fortran ends early: its lines of
  // such an END, the first of them, and its file.
  FirstLine later_end;
  std::int64_t later_end_unit = 0;  // its number among the units found
  UnitFileName later_end_file;
  // Lines that only free form holds, as many as the rules note.
  FirstLine free_form;
  // --modern: a #define or #undef before the first unit.
  FirstLine define;
};

struct HintContext {
  std::string_view source_name;
  // Of the rule set (RuleSet).
  bool card_decks_only = true;
  bool reserves_device_names = true;
  bool replace = false;
  RunEnd end = RunEnd::EndOfInput;
};

void give_hints(Console& console, const HintContext& run, const SplitFindings& findings);

}  // namespace unitsplit
