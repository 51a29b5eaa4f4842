// The rules a split follows, as the splitter sees them: for each line of the
// source, whether a unit starts there and its name, and whether it ends
// there; how the lines are written; and the names of a unit's files. The
// card rules (FORTRAN 77 card decks, the default) and the modern rules
// (--modern) are the two sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/reading_signs.h"
#include "analysis/source_form.h"
#include "analysis/unit_file_name.h"
#include "analysis/whole_name.h"
#include "records/output_file.h"
#include "records/source_file.h"

namespace unitsplit {

// What a unit is to a build: a main program is linked into a program of its
// own; a block data is linked into every program, since no call ever pulls it
// out of a library; every other unit is a library member.
enum class BuildRole : std::uint8_t { LibraryMember, MainProgram, BlockData };

// What a unit's first statement makes it; a procedure's header inside a unit
// is read with the same kinds.
enum class UnitKind : std::uint8_t {
  MainProgram,  // no PROGRAM statement: named "MAIN"
  Program,
  Module,
  Submodule,
  BlockData,
  Subroutine,
  Function,
  SeparateProcedure,  // MODULE PROCEDURE name: only ever nested
};

// A main program, with its PROGRAM statement or without, is a program.
constexpr BuildRole build_role_of_kind(UnitKind kind) {
  switch (kind) {
    case UnitKind::MainProgram:
    case UnitKind::Program: return BuildRole::MainProgram;
    case UnitKind::BlockData: return BuildRole::BlockData;
    default: return BuildRole::LibraryMember;
  }
}

// What the statements of a unit say about modules, as the rules find them:
// the module or submodule it defines and the modules it uses. Names are upper
// case.
class ModuleFacts {
 public:
  virtual ~ModuleFacts() = default;
  virtual void defines_module(std::string_view name) = 0;
  // SUBMODULE (ancestor:parent) name; `parent` is empty when the parent is
  // the ancestor module itself.
  virtual void defines_submodule(std::string_view ancestor, std::string_view parent, std::string_view name) = 0;
  // USE name, not USE, INTRINSIC.
  virtual void uses_module(std::string_view name) = 0;
  // INCLUDE 'name', or with --modern #include "name": the name as written.
  virtual void includes_file(std::string_view name) { (void)name; }
};

// A line that tells of a wrong reading, for the hints at the end of a run;
// it changes nothing in the split. The rules note only the few lines a
// hint needs.
enum class LineNote : std::uint8_t {
  None,
  // Later Fortran ends the open unit here (END SUBROUTINE, END followed by
  // "!" or ";"); these rules do not.
  LaterEnd,
  // Only free form holds a line like this: read as fixed form, the source
  // splits into nonsense.
  FreeFormOnly,
  // Only free form holds a line before this one, which this one shows (a
  // line ending in "&" that this one does not continue), and maybe this
  // one too: the rules tell which (SplitRules::see_noted_lines).
  FreeFormOnlyBefore,
  // A #define or #undef before the first unit, which only the first unit's
  // file will hold.
  DefineBeforeUnits,
};

// A source read as fixed form is told to read like free form when this
// many of its lines only free form holds: one such line can be a typo.
constexpr int kFreeFormLinesForHint = 4;

struct LineVerdict {
  // The lines taken since the last unit ended, this one included, begin a
  // unit of this name (upper case; "MAIN" for a main program without a
  // PROGRAM statement).
  bool starts_unit = false;
  WholeName name;
  UnitKind kind = UnitKind::MainProgram;
  BuildRole role = BuildRole::LibraryMember;
  // This line is the last of the open unit. Both flags on one line mean a
  // unit that starts and ends there.
  bool ends_unit = false;
  // Taken after a unit ended and before the next starts, the line closes or
  // continues a conditional that unit is inside: it and the lines taken
  // since that unit's end belong to that unit. Never on a line that starts a
  // unit.
  bool joins_ended_unit = false;
  // Units and procedures nest deeper here than the rules can follow: the
  // split must stop before this line.
  bool too_deep = false;
  LineNote note = LineNote::None;
};

// What the rules took of a run of an open unit's lines at once
// (SplitRules::take_unit_lines).
struct UnitLines {
  // The first `bytes` bytes were `lines` whole lines, each of which the
  // rules took and found to change nothing the splitter sees: they belong
  // to the open unit as they stand.
  std::size_t bytes = 0;
  std::int64_t lines = 0;
  // The line right after them, taken too, whose verdict says something;
  // empty when the rules stopped before a line instead.
  std::string_view decided;
  LineVerdict verdict;
};

// What a rule set is to the rest of the run, fixed when it is chosen: how
// the source is read, how the unit files are written and named, and how a
// compiler is to read them.
struct RuleSet {
  LineRule line_rule = LineRule::Cards;
  // The unit files hold the lines as they were read, line ends and blanks
  // included, so that together they are the source; otherwise each line is
  // written as a record: its text without trailing blanks, and CR LF.
  bool exact_lines = false;
  // The device names (CON, PRN, LINE, ...) count as taken file names.
  bool reserves_device_names = true;
  // Every source is read as a card deck, one in free form too, which then
  // splits into nonsense.
  bool card_decks_only = true;
  // The form of the unit files, and whether a compiler reads them through
  // the preprocessor when their names do not say.
  SourceForm form = SourceForm::Fixed;
  bool preprocessed = false;
  // The rules tell the modules units define and use (tell_modules).
  bool tells_modules = false;
};

// What the rules saw that the hints at the end of a run may be about.
struct RuleFindings {
  // Preprocessor conditionals around several units, and the line of the
  // first.
  std::int64_t conditionals_wrapping = 0;
  std::int64_t first_wrapping_line = 0;
  // Lines that end one unit and begin the next, whose files then do not
  // compile alone: the split cannot cut a line. The first of them.
  std::int64_t shared_lines = 0;
  std::int64_t first_shared_line = 0;
  // Lines that only free form holds, where the rules look for them without
  // noting them in the verdicts.
  FirstLine free_form;
};

class SplitRules {
 public:
  virtual ~SplitRules() = default;

  virtual const RuleSet& rule_set() const = 0;

  // The next line of the source, as the source reads it for these rules
  // (card_rules.h, modern_rules.h); every line is taken, in order, whatever
  // becomes of it.
  virtual LineVerdict take_line(std::string_view line) = 0;

  // The input ended after the last line taken: a unit whose start waited
  // for the lines after its first (take_line told nothing yet) starts now,
  // with all the lines held. Rules that never wait tell nothing.
  virtual LineVerdict take_end_of_input() { return {}; }
  // The lines taken since the last unit ended already lead a unit whose
  // start waits for the lines after its first statement (its name, or the
  // statement itself, continues there): they are no leading lines that wait
  // for a unit, and the room for those does not stop the split.
  virtual bool start_waits() const { return false; }

  // The whole lines at the start of `bytes` (each with its line end, as
  // take_line would be given them; `bytes` may end inside a line), taken
  // one after the other as take_line takes them, for as long as their
  // verdicts say nothing, and the first line whose verdict does say
  // something. Meant for the lines of an open unit, by the thousand: rules
  // that take no lines this way leave `taken` empty.
  virtual void take_unit_lines(std::string_view bytes, UnitLines& taken) {
    (void)bytes;
    taken = UnitLines();
  }

  // While a unit is open, with rules that write records: the lines that
  // follow in `source` go to `out` as the unit's records, as take_line
  // would take them and the splitter write them, up to a line the rules
  // must look at closely, which is left for take_line. Answers how many
  // went; rules that copy none answer 0.
  virtual std::int64_t copy_unit_records(SourceFile& source, OutputFile& out) {
    (void)source;
    (void)out;
    return 0;
  }

  bool exact_lines() const { return rule_set().exact_lines; }

  // The unit's file: the plain name for number 0, then 1 to 999.
  virtual UnitFileName file_name(std::string_view unit_name, int number) const = 0;
  // The object file LIB.CMD lists for the unit written to `file`.
  virtual UnitFileName object_name(std::string_view unit_name, const UnitFileName& file) const = 0;
  bool reserves_device_names() const { return rule_set().reserves_device_names; }

  // From now on the module statements of each line taken are told to
  // `facts` (null: to nobody) while the line is taken. Rules that know no
  // modules tell nothing.
  virtual void tell_modules(ModuleFacts* facts) { (void)facts; }
  virtual RuleFindings findings() const { return {}; }
  // The lines that the verdict of line `number`, the last one taken, notes
  // as FreeFormOnlyBefore, each seen by `seen`. Rules that note none see
  // nothing.
  virtual void see_noted_lines(std::int64_t number, FirstLine& seen) const {
    (void)number;
    (void)seen;
  }
};

}  // namespace unitsplit
