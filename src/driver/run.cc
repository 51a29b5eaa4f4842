#include "driver/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/source_form.h"
#include "driver/modern_splitter.h"
#include "driver/options.h"
#include "driver/run_end.h"
#include "driver/splitter.h"
#include "driver/start_run.h"
#include "driver/unit_selection.h"
#include "output/response_file.h"
#include "output/unit_files.h"
#include "records/dry_run_file_system.h"
#include "records/failure.h"
#include "records/files.h"
#include "records/held_lines.h"
#include "records/interrupt.h"
#include "records/whole_line_reader.h"
#include "records/stop.h"

namespace unitsplit {

namespace {

constexpr std::string_view kUsage =
    "Usage: unitsplit [OPTION]... [FILE]\n"
    "Split a fixed-form Fortran source FILE into one file per program unit.\n"
    "\n"
    "Each main program, subroutine, function and block data goes to a file in\n"
    "the current directory named after the unit: NAME.FOR, or NAME.001 to\n"
    "NAME.999 when that name is taken. Comment lines before a unit go with it.\n"
    "Existing files are never overwritten. LIB.CMD, a response file for the\n"
    "object-library manager that lists every unit's object file (NAME.OBJ) for\n"
    "a library named after FILE (BASE.LIB), is replaced as a whole when the run\n"
    "ends, however it ends; a link or FIFO of that name is never written through.\n"
    "\n"
    "Without FILE, or when FILE does not exist, the name is asked for; a blank\n"
    "name ends the run. Columns past 128 and text after a CR inside a line are\n"
    "dropped; a warning on standard error counts such lines.\n"
    "\n"
    "Options come before FILE; '--' ends them (a file named --X is also ./--X).\n"
    "      --only=NAME      split only the unit NAME (any case); repeatable;\n"
    "                       other units are read and written nowhere\n"
    "      --dry-run        show what the run would do; create, change and\n"
    "                       replace no file\n"
    "      --directory=DIR  write the unit files and LIB.CMD into DIR, which\n"
    "                       must exist\n"
    "      --modern         split Fortran 90 to 2018 as today's compilers read\n"
    "                       it: modules, submodules, CONTAINS, END SUBROUTINE\n"
    "                       and the like; names whole, lines whole; free form\n"
    "                       for *.f90 and the like, fixed form otherwise;\n"
    "                       files NAME.F90 or NAME.FOR, then NAME.001.F90 ...\n"
    "      --free-form, --fixed-form\n"
    "                       with --modern: the form, whatever FILE's name says\n"
    "      --help           show this help and exit\n"
    "      --version        show the version and exit\n"
    "\n"
    "Examples:\n"
    "  unitsplit PROG.FOR                   split PROG.FOR here\n"
    "  unitsplit --only=SOLVE PROG.FOR      write SOLVE.FOR only\n"
    "  unitsplit --dry-run PROG.FOR         see the names it would choose\n"
    "  unitsplit --directory=units PROG.FOR split into units/\n"
    "  unitsplit --modern solver.f90        split a modern free-form source\n"
    "\n"
    "SIGINT, SIGTERM and SIGHUP end the run with every file closed and LIB.CMD\n"
    "in place, then the signal ends the program.\n"
    "\n"
    "Exit status: 0 the whole source was split (or a blank name was typed);\n"
    "1 reading or writing a file or the console failed; 2 a usage error;\n"
    "3 the split is incomplete (a limit stopped it, or an --only NAME matched\n"
    "no unit).\n"
    "\n"
    "See 'man unitsplit' for the details.\n";

constexpr int kUsageStatus = 2;
constexpr int kIncompleteStatus = 3;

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
int answer_option(std::string_view text, FileSystem& fs, const ConsoleDescriptors& console) {
  const int error = write_all(fs, console.output, text);
  if (error == 0) return 0;
  std::string report = "unitsplit: cannot write standard output: ";
  report += std::strerror(error);
  report += '\n';
  write_all(fs, console.error, report);
  return 1;
}

// Everything a run works with, set up once: no storage is taken per line.
struct RunParts {
  RunParts(FileSystem& fs, ConsoleDescriptors descriptors)
      : console(fs, descriptors), files(fs), units(files), response(files), splitter(console, units, response) {}

  Console console;
  Files files;
  UnitFiles units;
  ResponseFile response;
  Splitter splitter;
  UnitSelection* selection = nullptr;
};

// A signal asks the run to end: it ends as a failure, which names the signal.
void end_if_interrupted(const Files& files) {
  if (pending_signal() != 0) fail(Operation::Read, files.source().name().view(), EINTR);
}

// The modern rules read whole lines, hold them in a scratch file past a
// fixed arena, and split by the modern scanner.
RunEnd split_modern(RunParts& run, FileSystem& fs, const Options& options, const SourceName& name) {
  const SourceForm form = options.free_form    ? SourceForm::Free
                          : options.fixed_form ? SourceForm::Fixed
                                               : form_for_name(name.view());
  auto reader = std::make_unique<WholeLineReader>();
  DescriptorSource bytes(&fs, run.files.source().fd());
  reader->attach(&bytes);
  HeldLines held(fs, run.files.output_directory());
  ModernSplitter splitter(run.console, run.units, run.response, held, form);
  splitter.select(run.selection);
  const std::string_view source = run.files.source().name().view();
  for (;;) {
    end_if_interrupted(run.files);
    if (auto end = splitter.check_room()) return *end;
    std::string_view line;
    switch (reader->read(line)) {
      case WholeLineReader::Result::Line:
        break;
      case WholeLineReader::Result::EndOfInput:
        end_if_interrupted(run.files);
        return splitter.finish();
      case WholeLineReader::Result::Failure:
        fail(Operation::Read, source, reader->error());
      case WholeLineReader::Result::TooLong:
        fail(Operation::Read, source, "a line is longer than 1048576 bytes");
    }
    if (auto end = splitter.take_line(line)) return *end;
  }
}

RunEnd split(RunParts& run, FileSystem& fs, const Options& options) {
  if (options.directory != nullptr) run.files.open_output_directory(options.directory);
  const std::optional<SourceName> name = start_run(options.file, run.console, run.files, run.response);
  if (!name) return RunEnd::BlankName;
  if (options.modern) return split_modern(run, fs, options, *name);
  for (;;) {
    run.splitter.take_lines_in_place(run.files);
    end_if_interrupted(run.files);
    if (auto end = run.splitter.check_room()) return *end;
    if (!run.files.read_source_line(run.splitter.next_slot())) {
      // A signal that came with the end of a slow source still ends the run.
      end_if_interrupted(run.files);
      return run.splitter.finish();
    }
    if (auto end = run.splitter.take_line()) return *end;
  }
}

std::optional<std::string_view> stop_text(RunEnd end) {
  switch (end) {
    case RunEnd::EndOfInput:
      return stop_end_of_file;
    case RunEnd::BlankName:
      return stop_blank_name;
    case RunEnd::TooManyLeading:
    case RunEnd::TooManyConflicts:
      break;
  }
  return std::nullopt;  // the limits have shown their message already
}

// A stop at a limit leaves the rest of the source unsplit: a script must be
// able to tell.
int exit_status(RunEnd end) {
  switch (end) {
    case RunEnd::EndOfInput:
    case RunEnd::BlankName:
      return 0;
    case RunEnd::TooManyLeading:
    case RunEnd::TooManyConflicts:
      break;
  }
  return kIncompleteStatus;
}

// Text the reading rule dropped is told, not lost without a word: the split
// itself stands as it is.
void warn_of_lines_cut(Console& console, const SourceFile& source) {
  if (source.lines_cut() == 0) return;
  char text[160];
  int n = std::snprintf(text, sizeof text,
                        "unitsplit: warning: %lld line%s lost text past column 128 or after a CR; the first is line %lld\r\n",
                        static_cast<long long>(source.lines_cut()), source.lines_cut() == 1 ? "" : "s",
                        static_cast<long long>(source.first_line_cut()));
  console.write_error(std::string_view(text, static_cast<std::size_t>(n)));
}

// A name asked for with --only that no unit had leaves the split incomplete.
bool report_unmatched(Console& console, const UnitSelection& selection) {
  const std::vector<std::string> missing = selection.unmatched();
  for (const std::string& name : missing) {
    console.write_error("unitsplit: no unit named ");
    console.write_error(name);
    console.write_error("\r\n");
  }
  return missing.empty();
}

int run_split(FileSystem& fs, ConsoleDescriptors descriptors, const Options& options) {
  auto run = std::make_unique<RunParts>(fs, descriptors);
  UnitSelection selection(options.only);
  run->selection = &selection;
  run->splitter.select(&selection);
  return guarded(run->console, run->files, [&] {
    const RunEnd end = split(*run, fs, options);
    stop_run(run->console, run->files, stop_text(end));
    if (end != RunEnd::EndOfInput) return exit_status(end);
    warn_of_lines_cut(run->console, run->files.source());
    return report_unmatched(run->console, selection) ? 0 : kIncompleteStatus;
  });
}

}  // namespace

int run_unitsplit(int argc, const char* const* argv, FileSystem& fs, ConsoleDescriptors console) {
  const CommandLine line = parse_command_line(argc, argv);
  switch (line.request) {
    case Request::Help:
      return answer_option(kUsage, fs, console);
    case Request::Version:
      return answer_option("unitsplit " UNITSPLIT_VERSION "\n", fs, console);
    case Request::UsageError:
      write_all(fs, console.error, line.error + "\n");
      return kUsageStatus;
    case Request::Run:
      break;
  }
  if (!line.options.dry_run) return run_split(fs, console, line.options);
  DryRunFileSystem dry(fs);
  return run_split(dry, console, line.options);
}

}  // namespace unitsplit
