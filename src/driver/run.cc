/*
 * Takes one command line to its exit status. run_unitsplit parses it and run_with either answers
 * at once (help, version, usage error) or picks the real or the dry-run file system for run_split.
 * run_split owns the RunParts and calls split, which finds the source, chooses the rules and feeds
 * the lines through a Splitter to the attached listeners, then end_run, which closes the files and
 * tells the outcome. The two share the findings, the rule set and the selection, which split fills
 * in and end_run reads. A normal end travels as a RunEnd, a failure as an IoFailure caught in
 * run_split.
 */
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
#include "catalogue/messages.h"
#include "driver/hints.h"
#include "driver/options.h"
#include "driver/run_end.h"
#include "driver/split_lines.h"
#include "driver/splitter.h"
#include "driver/start_run.h"
#include "driver/unit_selection.h"
#include "output/console_transcript.h"
#include "output/gone_units.h"
#include "output/makefile.h"
#include "output/response_file.h"
#include "output/unit_files.h"
#include "output/unit_listener.h"
#include "output/unit_listing.h"
#include "records/dry_run_file_system.h"
#include "records/failure.h"
#include "records/files.h"
#include "records/line_buffer.h"
#include "records/signals.h"
#include "records/stop.h"

namespace unitsplit {

namespace {

// Written as it stands by write_all, past the Console, so its lines end in LF alone where the
// transcript's end in CR LF. Options and exit statuses are set elsewhere: a change there needs one
// here too.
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
    "Without FILE, or when FILE does not exist and standard input is a\n"
    "terminal, the name is asked for; a blank name ends the run. In a script\n"
    "(standard input not a terminal) a FILE that does not exist fails the run.\n"
    "Names are used whole. Columns past 128 and text after a CR inside a line\n"
    "are dropped; a warning on standard error counts such lines. Hints on\n"
    "standard error tell of results that are seldom meant.\n"
    "\n"
    "Options may come before or after FILE; '--' ends them (a file named -X is\n"
    "also ./-X). A long option may be cut to a prefix that fits only one.\n"
    "      --only=NAME      split only the unit NAME (any case); repeatable;\n"
    "                       other units are read and written nowhere, and\n"
    "                       LIB.CMD and the makefile are left as they were\n"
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
    "                       also write a makefile (units.mk, or FILE in the\n"
    "                       output directory) that builds every unit's object\n"
    "                       after its modules and INCLUDE files, the library\n"
    "                       libBASE.a and one program per main program;\n"
    "                       LDLIBS=-lext on make's line links outside ones\n"
    "      --list, --list=json\n"
    "                       list the units a run would write (number, kind,\n"
    "                       name, file, first and last line, lines) as\n"
    "                       columns or JSON instead of the console lines;\n"
    "                       create and change no file, as --dry-run\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n"
    "\n"
    "Examples:\n"
    "  unitsplit PROG.FOR                   split PROG.FOR here\n"
    "  unitsplit --only=SOLVE PROG.FOR      write SOLVE.FOR only\n"
    "  unitsplit -n PROG.FOR                see the names it would choose\n"
    "  unitsplit --list=json PROG.FOR       the units, for a program to read\n"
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
  // One write may take only part of the text: if 4 of 10 bytes are taken, the next round offers
  // the other 6. Empty text writes nothing and succeeds.
  while (!text.empty()) {
    ssize_t n = fs.write(fd, text.data(), text.size());
    // The file system gives a failure as a negated errno. A write that takes nothing counts as
    // EIO, as trying again could loop for ever.
    if (n <= 0) return n < 0 ? static_cast<int>(-n) : EIO;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// --help and --version answer on standard output and touch no file.
ExitStatus answer_option(std::string_view text, FileSystem& fs, const ConsoleDescriptors& console) {
  const int error = write_all(fs, console.output, text);
  if (error == 0) return ExitStatus::Split;
  // The result is dropped on purpose: with standard output already failed, the status is Failure
  // whether or not this message gets out.
  write_all(fs, console.error, msg_cannot_write_standard_output(std::strerror(error)).view());
  return ExitStatus::Failure;
}

// Everything a run works with, set up once: no storage is taken per line.
struct RunParts {
  // Members are built in the order they are declared, not in the order of this list, so fs,
  // console and files must stay declared ahead of the parts whose constructors take them.
  RunParts(FileSystem& file_system, ConsoleDescriptors descriptors)
      : fs(file_system),
        console(fs, descriptors),
        files(fs),
        units(files),
        response(files),
        gone(files),
        held(fs, files, kMaxHeldLines),
        makefile(fs, files, console),
        transcript(console) {}

  // Borrowed: the caller's file system must outlive the run.
  FileSystem& fs;
  Console console;
  Files files;
  UnitFiles units;
  ResponseFile response;
  GoneUnits gone;  // --replace of a whole split
  LineBuffer held;
  Makefile makefile;
  ConsoleTranscript transcript;
  std::optional<UnitListing> listing;  // --list, in the console's place
  // Empty until attach_listeners, so a run that ends while looking for its source has none to
  // tell.
  UnitListeners listeners;
};

// The rules of the run, chosen once: the card rules, or with --modern the
// modern rules in the form asked for or that the source's name tells. The
// rest of the run knows them by their RuleSet.
struct ChosenRules {
  ChosenRules(const Options& options, std::string_view source_name) {
    if (!options.modern) {
      rules.emplace<CardRules>();
      return;
    }
    // A form asked for beats the name: --fixed-form with solver.f90 gives Fixed. form_for_name is
    // asked only when neither option is set.
    const SourceForm form = options.free_form    ? SourceForm::Free
                            : options.fixed_form ? SourceForm::Fixed
                                                 : form_for_name(source_name);
    rules.emplace<ModernRules>(form);
  }
  SplitRules& get() {
    // The return type is spelled out because std::visit needs one type from both alternatives, and
    // as a reference so that the rules are not copied. The reference lasts only as long as this
    // ChosenRules.
    return std::visit([](auto& r) -> SplitRules& { return r; }, rules);
  }

  std::variant<CardRules, ModernRules> rules;
};

// The makefile's compiles read the unit files as the rules wrote them.
UnitForms unit_forms(const RuleSet& rule_set) { return UnitForms{rule_set.preprocessed, rule_set.form}; }

// What hears of the units: the transcript or the listing, LIB.CMD, with a
// whole --replace the old list's units that are gone, and the makefile.
void attach_listeners(RunParts& run, const Options& options, std::string_view source_name, const LibraryName& library,
                      const RuleSet& rule_set, bool makefile, bool whole_replaced) {
  // Either the listing or the transcript is attached, not both, as both would write to the same
  // console.
  if (options.list != ListForm::None) {
    // Module facts go only into the JSON listing, and only when the rules can tell them; a column
    // listing goes without.
    const bool module_facts = options.list == ListForm::Json && rule_set.tells_modules;
    // emplace gives a reference to the listing inside RunParts, so the listener stays valid after
    // this function returns.
    run.listeners.attach(run.listing.emplace(run.fs, run.files, run.console, options.list, module_facts));
  } else {
    run.listeners.attach(run.transcript);
  }
  // Attached with --only as well: split has by then told the response file to leave LIB.CMD alone.
  run.listeners.attach(run.response);
  if (whole_replaced) run.listeners.attach(run.gone);
  if (makefile) {
    if (options.replace) run.makefile.keep_old_after_failure();
    // options.directory is null without --directory, and a string_view must not be made from a
    // null pointer.
    const std::string_view directory = options.directory != nullptr ? options.directory : "";
    run.makefile.open(options.makefile, source_name, directory, library, unit_forms(rule_set));
    run.listeners.attach(run.makefile);
  }
}

// Sets the run up and splits the source. On an early return findings and rule_set keep their
// default values, so end_run must not count on them for a run that found no source.
RunEnd split(RunParts& run, const Options& options, UnitSelection& selection, SplitFindings& findings,
             RuleSet& rule_set) {
  if (options.directory != nullptr) run.files.open_output_directory(options.directory);
  // Said before open() and begin() below, which are called for --only too.
  if (!options.only.empty()) run.response.leave_alone();
  if (options.replace) {
    run.units.replace_old_files();
    run.response.replace_only_when_whole();
  }
  const bool may_ask = options.list == ListForm::None;  // a prompt would mix into a listing
  const SourceLookup found = find_source_name(options.file, may_ask, run.console, run.files);
  // No source was named or found; found.end carries the reason, and no source or output file has
  // been opened yet.
  if (!found.name) return found.end;
  const std::optional<SourceName>& name = found.name;
  ChosenRules rules(options, name->view());
  // Copied out to the caller, because the rules themselves go when this function returns and
  // end_run still needs their facts.
  rule_set = rules.get().rule_set();
  // A whole split's file, like LIB.CMD: a split of some units leaves it be.
  const bool makefile = options.makefile != nullptr && options.only.empty();
  // --makefile together with --only writes no makefile. The user is told so, in words that depend
  // on whether a file of that name is there.
  if (options.makefile != nullptr && !makefile) {
    run.console.write_error(
        msg_makefile_left_for_only(options.makefile, run.files.name_taken(options.makefile)).view());
  }
  // The last split's list is read before this run replaces it.
  const bool whole_replaced = options.replace && options.only.empty();
  if (whole_replaced) run.gone.open();
  // Every refusal comes before the first write: a refused makefile leaves
  // LIB.CMD as it was.
  run.files.open_source(name->view(), rule_set.line_rule);
  if (makefile) run.makefile.refuse_unless_replaceable(options.makefile);
  // The directory part stays and the name is cut at its first point: ../src/HEAT.FOR gives
  // ../src/HEAT.LIB, and A.B.C gives A.LIB.
  const LibraryName library = make_library_name(name->view());
  run.response.open();
  // Comes before any listener hears of a unit, as the library's name is the first line of LIB.CMD,
  // ahead of the unit entries.
  run.response.begin(library);
  attach_listeners(run, options, name->view(), library, rule_set, makefile, whole_replaced);
  // Stands between the splitter and the listeners to apply --only. The selection itself belongs to
  // run_split, since end_run asks it later which names went unmatched.
  SelectedUnits selected(selection, run.listeners);
  // Asked once the listeners are attached, and before the first line is read, so that the rules
  // report modules from the start or not at all.
  if (selected.wants_module_facts()) rules.get().tell_modules(&selected);
  Splitter splitter(run.units, run.held, rules.get(), selected);
  const RunEnd end = split_lines(run.files, splitter);
  // Taken before the splitter goes out of scope. An IoFailure from split_lines skips this, and
  // end_run with it.
  findings = splitter.findings();
  findings.rules = rules.get().findings();
  // What the rules found of free form replaces the splitter's own finding, but only when they
  // counted some; at zero the splitter's stands.
  if (findings.rules.free_form.count > 0) findings.free_form = findings.rules.free_form;
  return end;
}

// Text the reading rule dropped is told, not lost without a word: the split
// itself stands as it is.
void warn_of_lines_cut(Console& console, const SourceFile& source) {
  // One warning covers the whole source, giving the count and the first such line, rather than one
  // per line.
  if (source.lines_cut() == 0) return;
  console.write_error(msg_lines_cut(source.lines_cut(), source.first_line_cut()).view());
}

// A name asked for with --only that no unit had leaves the split incomplete.
bool report_unmatched(Console& console, const UnitSelection& selection) {
  // Each missing name gets its own message: two unmatched names give two lines and false. An empty
  // list gives true.
  const std::vector<std::string> missing = selection.unmatched();
  for (const std::string& name : missing) console.write_error(msg_no_unit_named(name).view());
  return missing.empty();
}

// How the run ended, told on the console and the error output, with every
// file closed; and the exit status that says it.
ExitStatus end_run(RunParts& run, RunEnd end, const Options& options, const UnitSelection& selection,
                   const SplitFindings& findings, const RuleSet& rule_set) {
  // An interrupted run returns here, before the stop text, the warnings and the hints.
  if (end == RunEnd::Interrupted) {
    run.makefile.finish_quietly();
    report_interrupt(run.console, run.files, pending_signal());
    return exit_status(end);
  }
  if (end == RunEnd::NoSource) {
    // Told already; nothing was opened, and the console shows nothing.
    run.files.close_all();
    return exit_status(end);
  }
  // Must come before the files are closed and before the makefile's findings are read below. It is
  // also called when no makefile was opened, as after a blank name, so finish() has to accept
  // that.
  run.makefile.finish();
  if (options.list != ListForm::None) {
    // The listing says how the split ended; no stop text follows it.
    run.files.close_all();
    // stop_run is not called on this path, so the listing still held by the console is written out
    // here.
    run.console.flush();
  } else {
    stop_run(run.console, run.files, stop_text(end));
  }
  // A limit stop removed the unit it found open.
  report_undone(run.console, run.files.undone());
  // Has to stay above the hints: with a blank name no source was opened, and the next statement
  // asks for the source's name.
  if (end == RunEnd::BlankName) return exit_status(end);
  const HintContext hints{run.files.source().name().view(), rule_set.card_decks_only, rule_set.reserves_device_names,
                          options.replace, end};
  // A copy, so that what the makefile found can join the splitter's findings, which are const
  // here.
  SplitFindings told = findings;
  told.outside_modules = run.makefile.findings().outside_modules.count;
  told.outside_names = run.makefile.findings().outside_modules.view();
  told.missing_includes = run.makefile.findings().missing_includes.count;
  told.missing_include_names = run.makefile.findings().missing_includes.view();
  // What is left here is a stop at a limit. Unmatched --only names are not reported then, as their
  // units may lie in the part not reached.
  if (end != RunEnd::EndOfInput) {
    give_hints(run.console, hints, told);
    return exit_status(end);
  }
  warn_of_lines_cut(run.console, run.files.source());
  // Kept until the end so that the hints still appear; a missing name changes only the status.
  const bool all_found = report_unmatched(run.console, selection);
  give_hints(run.console, hints, told);
  // Told only when the whole source was split: after a limit, units not yet reached would seem
  // gone too.
  if (run.gone.gone() > 0) run.console.write_error(msg_hint_gone_units(run.gone.gone(), run.gone.names()).view());
  return all_found ? ExitStatus::Split : ExitStatus::Incomplete;
}

// Owns all that split and end_run share. It is declared outside the lambda so that guarded can
// still use the console and files when the body throws.
ExitStatus run_split(FileSystem& fs, ConsoleDescriptors descriptors, const Options& options) {
  auto run = std::make_unique<RunParts>(fs, descriptors);
  UnitSelection selection(options.only);
  SplitFindings findings;
  RuleSet rule_set;
  return guarded(run->console, run->files, [&] {
    // The makefile lists the units begun so far on every way out.
    try {
      const RunEnd end = split(*run, options, selection, findings, rule_set);
      // Inside the try as well, so a failure while ending the run can bring finish_quietly after
      // finish(); the makefile must allow both calls.
      return end_run(*run, end, options, selection, findings, rule_set);
    } catch (const IoFailure&) {
      run->makefile.finish_quietly();
      // Passed on to guarded, which gives the failure its messages and its status: a full disk
      // ends as exit code 1.
      throw;
    }
  });
}

ExitStatus run_with(FileSystem& fs, ConsoleDescriptors console, const CommandLine& line) {
  switch (line.request) {
    case Request::Help: return answer_option(kUsage, fs, console);
    // Adjacent literals are joined by the compiler, so UNITSPLIT_VERSION must be a string literal.
    case Request::Version: return answer_option("unitsplit " UNITSPLIT_VERSION "\n", fs, console);
    // The write's result is ignored: the status is Usage either way.
    case Request::UsageError: write_all(fs, console.error, line.error); return ExitStatus::Usage;
    case Request::Run: break;
  }
  // A listing is a dry run's.
  if (!line.options.dry_run && line.options.list == ListForm::None) return run_split(fs, console, line.options);
  // Lives until run_split returns, as RunParts keeps a reference to it. The console writes through
  // it as well, so it must let console output pass.
  DryRunFileSystem dry(fs);
  return run_split(dry, console, line.options);
}

}  // namespace

// The parsed command line is a temporary that lives until run_with has returned, so the run may
// refer to its options throughout.
int run_unitsplit(int argc, const char* const* argv, FileSystem& fs, ConsoleDescriptors console) {
  return exit_code(run_with(fs, console, parse_command_line(argc, argv)));
}

}  // namespace unitsplit
