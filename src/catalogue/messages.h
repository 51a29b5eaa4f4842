// The catalogue of everything unitsplit shows on the console and writes to
// the error output. Each console message is a record built from its fields;
// its first character is the control column, which the console rule consumes
// and never shows. Each error message is written as it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace unitsplit {

// A console record of the catalogue, control column first.
struct Message {
  static constexpr std::size_t kCapacity = 160;  // room for the longest file name
  char text[kCapacity];
  std::size_t length = 0;
  bool leave_open = false;

  std::string_view view() const { return std::string_view(text, length); }
};

Message msg_prompt();
Message msg_too_many_leading(std::int64_t limit);
// A file name shorter than 12 characters is blank-filled to 12; a longer
// one is shown whole.
Message msg_writing(std::int64_t units_written, std::string_view unit_file_name);
Message msg_unit_lines(std::int64_t unit_lines);
// NAME.* for the unit's name.
Message msg_too_many_conflicts(std::string_view unit_name);
Message msg_summary(std::int64_t lines_read, std::int64_t units_written);
// Units nested deeper than `limit` levels on line `line` of the source.
Message msg_nesting_too_deep(std::int64_t limit, std::int64_t line);

// Reports on the error output, GNU style: each is one line, "unitsplit: "
// first and LF last, whatever the console's line ends are.
struct ErrorMessage {
  static constexpr std::size_t kCapacity = 8192;  // room for a long path
  char text[kCapacity];
  std::size_t length = 0;

  std::string_view view() const { return std::string_view(text, length); }
};

// A name the user gave (a file, a unit asked for), as an error line shows
// it, GNU style: as it stands, unless it is empty or holds a blank or a
// control character; then quoted so that a shell reads it back ('', 'A B',
// "IT'S A", 'A'$'\t''B'). Writes at most `capacity` bytes to `out` and
// answers how many.
std::size_t quote_name(std::string_view name, char* out, std::size_t capacity);

// What a failure names when it concerns no file of the user's: these are
// shown as they stand, never quoted.
constexpr std::string_view kStandardInputName = "standard input";
constexpr std::string_view kStandardOutputName = "standard output";
constexpr std::string_view kScratchFileName = "a scratch file";

// An input or output failure: what was done to which file, and why; with no
// name, the reason alone.
ErrorMessage msg_io_failure(std::string_view verb, std::string_view name, std::string_view reason);
// The source named is not there, and why; the name is asked for again.
ErrorMessage msg_no_source(std::string_view name, std::string_view reason);
// A typed line's first word ran past the characters a line may have.
ErrorMessage msg_typed_name_too_long(std::size_t width);
// A signal ended the run.
ErrorMessage msg_interrupted(std::string_view signal_name);
// After a failure: a unit file that could not be finished was removed, or
// could not be; the file to be replaced (LIB.CMD) was left as it was.
ErrorMessage msg_removed_unfinished(std::string_view name);
ErrorMessage msg_cannot_remove_unfinished(std::string_view name, std::string_view reason);
ErrorMessage msg_left_as_it_was(std::string_view name);
// Lines the reading rule cut, and the number of the first of them.
ErrorMessage msg_lines_cut(std::int64_t lines, std::int64_t first_line);
// An --only name that no unit had.
ErrorMessage msg_no_unit_named(std::string_view name);
// Hints at the end of a run: what was probably not meant, and what to do.
ErrorMessage msg_hint_no_unit(std::string_view source_name);
ErrorMessage msg_hint_no_end(std::string_view unit_name, std::string_view file_name);
// With `remedy`, how to split afresh.
ErrorMessage msg_hint_numbered(std::int64_t units, std::string_view first_file, bool remedy);
ErrorMessage msg_hint_free_form(std::string_view source_name);
ErrorMessage msg_hint_device_name(std::string_view unit_name);
// --modern: conditionals that the split leaves across unit files.
ErrorMessage msg_hint_conditional_wraps(std::int64_t conditionals, std::int64_t first_line);
// --replace: objects the old LIB.CMD listed that this split did not make;
// `names` lists them (or the first of them), ", " between.
ErrorMessage msg_hint_gone_units(std::int64_t units, std::string_view names);
// A hidden temporary that could not be removed, and why.
ErrorMessage msg_temporary_left(std::string_view name, std::string_view reason);
// Hints of a source read by the wrong rules or in the wrong form, each
// naming the first line that shows it.
// The card rules: line `line` (`text`) ends a unit in later Fortran, and so
// `units` units went to `file`.
ErrorMessage msg_hint_later_end(std::int64_t line, std::string_view text, std::int64_t units, std::string_view file);
// Lines only free form holds, the first of them `line` (`text`); `modern`:
// the modern rules read fixed form.
ErrorMessage msg_hint_reads_like_free_form(std::string_view source_name, std::int64_t line, std::string_view text,
                                           bool modern);
// --modern: the #define or #undef at `line` (`text`) before the first unit.
ErrorMessage msg_hint_define_before_units(std::int64_t line, std::string_view text);

// A unit file the makefile leaves out, and why.
ErrorMessage msg_left_out_of_makefile(std::string_view makefile, std::string_view unit_file, std::string_view why);
// --modern: lines that end one unit and begin the next, and the first.
ErrorMessage msg_hint_shared_lines(std::int64_t lines, std::int64_t first_line);
// The makefile's hints: modules no unit defines, their names joined by ", ".
ErrorMessage msg_hint_outside_modules(std::int64_t modules, std::string_view names);
// Included files in no place the compile looks, their names joined by ", ".
ErrorMessage msg_hint_missing_includes(std::int64_t files, std::string_view names);
// --only: the makefile is a whole split's, and stays as it was.
// "left as it was" when it is there, else "not written".
ErrorMessage msg_makefile_left_for_only(std::string_view makefile, bool there);
// --help or --version could not be written.
ErrorMessage msg_cannot_write_standard_output(std::string_view reason);

enum class UsageProblem {
  UnknownOption,    // subject: the option; detail: the argument it is in
  AmbiguousOption,  // subject: the argument as given; detail: the options it fits
  TakesNoValue,     // subject: the option's name
  NeedsValue,       // subject: the option's name
  NoUnitName,       // --only= with nothing after it
  NoDirectory,      // --directory= with nothing after it
  NeedsModern,      // subject: the option's name
  ExtraOperand,     // subject: the second operand
  GivenTwice,       // subject: the option's name
  Contradict,       // subject and detail: the names of the two options
  NoMakefileName,   // --makefile= with nothing after it
  ListForm,         // subject: the value of --list= that names no form
  ListNeedsFile,    // --list without FILE
  // The makefile's options.
  ExtraAfterMakefile,  // subject: the second operand; detail: the one after a bare --makefile
  MakefileNotAName,    // subject: the value of --makefile= that holds a "/"
};
ErrorMessage msg_usage_error(UsageProblem problem, std::string_view subject, std::string_view detail = {});

// Why a file to be replaced is refused at the start of the run: the rename
// that puts the new one in its place at the end would fail.
constexpr std::string_view reason_mount_point = "it is a mount point, which cannot be replaced";
constexpr std::string_view reason_sticky_directory =
    "it is another user's, in a directory where only its owner may replace it";

// Stop texts: shown as they stand, with no control column.
constexpr std::string_view stop_end_of_file = "  End of file";
constexpr std::string_view stop_blank_name = " Blank file name";
// What the stop routine shows when it is given no text of its own.
constexpr std::string_view kPlainStopText = "Stop - Program terminated.";

}  // namespace unitsplit
