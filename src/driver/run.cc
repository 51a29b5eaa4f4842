#include "driver/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "analysis/card_rules.h"
#include "analysis/modern_rules.h"
#include "analysis/source_form.h"
#include "driver/hints.h"
#include "driver/options.h"
#include "driver/run_end.h"
#include "driver/splitter.h"
#include "driver/start_run.h"
#include "driver/unit_selection.h"
#include "output/makefile.h"
#include "output/response_file.h"
#include "output/unit_files.h"
#include "records/dry_run_file_system.h"
#include "records/failure.h"
#include "records/files.h"
#include "records/interrupt.h"
#include "records/line_buffer.h"
#include "records/messages.h"
#include "records/stop.h"

namespace unitsplit {

namespace {

constexpr std::string_view kUsage =
    "Usage: unitsplit [OPTION]... [FILE]\n"
    "Split a Fortran source FILE into one file per program unit: fixed-form\n"
    "FORTRAN 77 by default, Fortran 90 to 2018 with --modern.\n"
    "\n"
    "Each main program, subroutine, function and block data goes to a file in\n"
    "the current directory (or DIR) named after the unit: NAME.FOR, or NAME.001\n"
    "to NAME.999 when that name is taken. Comment lines before a unit go with\n"
    "it. Existing files are never overwritten (but see --replace). LIB.CMD, a\n"
    "response file for the object-library manager that lists every unit's\n"
    "object file (NAME.OBJ) for a library named after FILE (BASE.LIB), is\n"
    "replaced as a whole when the run ends, by a whole file only; a link or\n"
    "FIFO of that name is never written through.\n"
    "\n"
    "Without FILE, or when FILE does not exist, the name is asked for; a blank\n"
    "name ends the run. Names are used whole. Columns past 128 and text after a\n"
    "CR inside a line are dropped; a warning on standard error counts such\n"
    "lines. Hints on standard error tell of results that are seldom meant.\n"
    "\n"
    "Options may come before or after FILE; '--' ends them (a file named -X is\n"
    "also ./-X). A long option may be cut to a prefix that fits only one.\n"
    "      --only=NAME      split only the unit NAME (any case); repeatable;\n"
    "                       other units are read and written nowhere, and\n"
    "                       LIB.CMD is left as it was\n"
    "  -n, --dry-run        show what the run would do; create, change and\n"
    "                       replace no file\n"
    "      --replace        split again in place: a unit file replaces an old\n"
    "                       file of its name as a whole (never a directory,\n"
    "                       the source, or a file this run wrote)\n"
    "      --directory=DIR  write the unit files and LIB.CMD into DIR, which\n"
    "                       must exist; given once\n"
    "      --modern         split Fortran 90 to 2018 as today's compilers read\n"
    "                       it: modules, submodules, CONTAINS, END SUBROUTINE\n"
    "                       and the like; names whole; free form for *.f90 and\n"
    "                       the like, fixed form otherwise; files NAME.F90 or\n"
    "                       NAME.FOR, then NAME.001.F90 ... (NAME.001.OBJ in\n"
    "                       LIB.CMD); the unit files together are the source\n"
    "                       byte for byte, and a unit keeps the #endif, #else\n"
    "                       or #elif after its END of a conditional it is in\n"
    "      --free-form, --fixed-form\n"
    "                       with --modern: the form, whatever FILE's name says\n"
    "      --makefile[=FILE]\n"
    "                       also write a makefile (units.mk) that builds every\n"
    "                       unit's object, in module order, the library\n"
    "                       libBASE.a and one program per main program\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n"
    "\n"
    "Examples:\n"
    "  unitsplit PROG.FOR                   split PROG.FOR here\n"
    "  unitsplit --only=SOLVE PROG.FOR      write SOLVE.FOR only\n"
    "  unitsplit -n PROG.FOR                see the names it would choose\n"
    "  unitsplit --replace PROG.FOR         split again after an edit\n"
    "  unitsplit --directory=units PROG.FOR split into units/\n"
    "  unitsplit --modern solver.f90        split a modern free-form source\n"
    "  unitsplit --makefile PROG.FOR && make -f units.mk -j8\n"
    "                                       split, then build it all\n"
    "\n"
    "A failure, or SIGINT, SIGTERM or SIGHUP, leaves whole files only: the unit\n"
    "being written is removed, and LIB.CMD lists the units finished or is left\n"
    "as it was; a signal then ends the program. A kill (SIGKILL) can leave the\n"
    "unit being written cut short, or, with --replace, a hidden .NAME.PID.N.tmp\n"
    "beside the old file NAME, which stays as it was: remove it by hand.\n"
    "\n"
    "Exit status: 0 the whole source was split (or a blank name was typed);\n"
    "1 reading or writing a file or the console failed; 2 a usage error (an\n"
    "unknown or ambiguous option, an extra operand, a repeated --directory,\n"
    "contradicting forms); 3 the split is incomplete (a limit stopped it, or\n"
    "an --only NAME matched no unit).\n"
    "\n"
    "See 'man unitsplit' for the details.\n";

// Writes all of `text` to a descriptor: 0, or the errno of the failure.
int write_all(FileSystem& fs, int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = fs.write(fd, text.data(), text.size());
    if (n <= 0) return n < 0 ? static_cast<int>(-n) : EIO;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// --help and --version answer on standard output and touch no file.
ExitStatus answer_option(std::string_view text, FileSystem& fs, const ConsoleDescriptors& console) {
  const int error = write_all(fs, console.output, text);
  if (error == 0) return ExitStatus::Split;
  write_all(fs, console.error, msg_cannot_write_standard_output(std::strerror(error)).view());
  return ExitStatus::Failure;
}

// Everything a run works with, set up once: no storage is taken per line.
struct RunParts {
  RunParts(FileSystem& fs, ConsoleDescriptors descriptors)
      : console(fs, descriptors),
        files(fs),
        units(files),
        response(files),
        held(fs, files),
        makefile(fs, files, console) {}

  Console console;
  Files files;
  UnitFiles units;
  ResponseFile response;
  LineBuffer held;
  Makefile makefile;
};

// The rules of the run and the reading rule they need: the card rules, or
// with --modern the modern rules in the form asked for or that the source's
// name tells.
struct ChosenRules {
  ChosenRules(const Options& options, std::string_view source_name) {
    if (!options.modern) {
      rules.emplace<CardRules>();
      return;
    }
    const SourceForm form = options.free_form    ? SourceForm::Free
                            : options.fixed_form ? SourceForm::Fixed
                                                 : form_for_name(source_name);
    rules.emplace<ModernRules>(form);
    line_rule = LineRule::Whole;
    forms = UnitForms{true, form};
  }
  SplitRules& get() {
    return std::visit([](auto& r) -> SplitRules& { return r; }, rules);
  }

  std::variant<CardRules, ModernRules> rules;
  LineRule line_rule = LineRule::Cards;
  UnitForms forms;
};

// One turn a line: the room check, the read, the line to the splitter; a
// turn first takes the lines of an open unit that follow in bulk, up to a
// block at a time: by the card rules those that do not end it, by the
// modern rules those whose verdicts say nothing and the one that stops
// them. A signal that asks the run to end is looked at every turn, and once
// more when a slow source ends.
RunEnd split_lines(Files& files, Splitter& splitter, LineRule rule) {
  for (;;) {
    if (pending_signal() != 0) return RunEnd::Interrupted;
    if (rule == LineRule::Cards) {
      splitter.copy_card_lines(files.source());
    } else if (auto end = splitter.take_unit_lines(files.source())) {
      return *end;
    }
    if (auto end = splitter.check_room()) return *end;
    std::string_view line;
    if (!files.read_source_line(line)) {
      take_held_signal();
      return pending_signal() != 0 ? RunEnd::Interrupted : splitter.finish();
    }
    if (auto end = splitter.take_line(line)) return *end;
  }
}

RunEnd split(RunParts& run, const Options& options, UnitSelection& selection, SplitFindings& findings) {
  if (options.directory != nullptr) run.files.open_output_directory(options.directory);
  if (!options.only.empty()) run.response.leave_alone();
  if (options.replace) run.units.replace_old_files();
  const bool modern = options.modern;
  const std::optional<SourceName> name =
      start_run(options.file, modern ? LineRule::Whole : LineRule::Cards, run.console, run.files, run.response);
  if (!name) return RunEnd::BlankName;
  ChosenRules rules(options, name->view());
  Splitter splitter(run.console, run.units, run.response, run.held, rules.get());
  splitter.select(&selection);
  if (options.makefile != nullptr) {
    run.makefile.open(options.makefile, name->view(), make_library_name(name->view()), rules.forms);
    rules.get().tell_modules(&run.makefile);
    splitter.build_with(&run.makefile);
  }
  const RunEnd end = split_lines(run.files, splitter, rules.line_rule);
  findings = splitter.findings();
  // The rule set's name shadows the option above; left until this function
  // is reworked.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
  if (const auto* modern = std::get_if<ModernRules>(&rules.rules)) {
    findings.conditionals_wrapping = modern->conditionals().wrapping_count();
    findings.first_wrapping_line = modern->conditionals().first_wrapping_line();
  }
#pragma GCC diagnostic pop
  return end;
}

// Text the reading rule dropped is told, not lost without a word: the split
// itself stands as it is.
void warn_of_lines_cut(Console& console, const SourceFile& source) {
  if (source.lines_cut() == 0) return;
  console.write_error(msg_lines_cut(source.lines_cut(), source.first_line_cut()).view());
}

// A name asked for with --only that no unit had leaves the split incomplete.
bool report_unmatched(Console& console, const UnitSelection& selection) {
  const std::vector<std::string> missing = selection.unmatched();
  for (const std::string& name : missing) console.write_error(msg_no_unit_named(name).view());
  return missing.empty();
}

// How the run ended, told on the console and the error output, with every
// file closed; and the exit status that says it.
ExitStatus end_run(RunParts& run, RunEnd end, const Options& options, const UnitSelection& selection,
                   const SplitFindings& findings) {
  if (end == RunEnd::Interrupted) {
    run.makefile.finish_quietly();
    report_interrupt(run.console, run.files, pending_signal());
    return exit_status(end);
  }
  run.makefile.finish();
  stop_run(run.console, run.files, stop_text(end));
  if (end == RunEnd::BlankName) return exit_status(end);
  const HintContext hints{run.files.source().name().view(), options.modern, options.replace, end};
  if (end != RunEnd::EndOfInput) {
    give_hints(run.console, hints, findings);
    return exit_status(end);
  }
  warn_of_lines_cut(run.console, run.files.source());
  const bool all_found = report_unmatched(run.console, selection);
  give_hints(run.console, hints, findings);
  return all_found ? ExitStatus::Split : ExitStatus::Incomplete;
}

ExitStatus run_split(FileSystem& fs, ConsoleDescriptors descriptors, const Options& options) {
  auto run = std::make_unique<RunParts>(fs, descriptors);
  UnitSelection selection(options.only);
  SplitFindings findings;
  return guarded(run->console, run->files, [&] {
    // The makefile lists the units begun so far on every way out.
    try {
      const RunEnd end = split(*run, options, selection, findings);
      return end_run(*run, end, options, selection, findings);
    } catch (const IoFailure&) {
      run->makefile.finish_quietly();
      throw;
    }
  });
}

ExitStatus run_with(FileSystem& fs, ConsoleDescriptors console, const CommandLine& line) {
  switch (line.request) {
    case Request::Help: return answer_option(kUsage, fs, console);
    case Request::Version: return answer_option("unitsplit " UNITSPLIT_VERSION "\n", fs, console);
    case Request::UsageError: write_all(fs, console.error, line.error); return ExitStatus::Usage;
    case Request::Run: break;
  }
  if (!line.options.dry_run) return run_split(fs, console, line.options);
  DryRunFileSystem dry(fs);
  return run_split(dry, console, line.options);
}

}  // namespace

int run_unitsplit(int argc, const char* const* argv, FileSystem& fs, ConsoleDescriptors console) {
  return exit_code(run_with(fs, console, parse_command_line(argc, argv)));
}

}  // namespace unitsplit
