#include "driver/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "driver/run_end.h"
#include "driver/splitter.h"
#include "driver/start_run.h"
#include "output/response_file.h"
#include "output/unit_files.h"
#include "records/failure.h"
#include "records/files.h"
#include "records/interrupt.h"
#include "records/stop.h"

namespace unitsplit {

namespace {

constexpr std::string_view kUsage =
    "Usage: unitsplit [FILE]\n"
    "Split a fixed-form Fortran source FILE into one file per program unit.\n"
    "\n"
    "Each main program, subroutine, function and block data goes to a file in\n"
    "the current directory named after the unit: NAME.FOR, or NAME.001 to\n"
    "NAME.999 when that name is taken. Comment lines before a unit go with it.\n"
    "Existing files are never overwritten, except LIB.CMD, which is written\n"
    "anew: a response file for the object-library manager that lists every\n"
    "unit's object file (NAME.OBJ) for a library named after FILE (BASE.LIB).\n"
    "\n"
    "Without FILE, or when FILE does not exist, the name is asked for; a blank\n"
    "name ends the run.\n"
    "\n"
    "      --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when the run ends normally or stops at one of its limits,\n"
    "1 when reading or writing a file or the console fails.\n";

// --help and --version answer on standard output and touch no file.
int answer_option(std::string_view text, FileSystem& fs, const ConsoleDescriptors& console) {
  while (!text.empty()) {
    ssize_t n = fs.write(console.output, text.data(), text.size());
    if (n <= 0) {
      std::string report = "unitsplit: cannot write standard output: ";
      report += std::strerror(n < 0 ? static_cast<int>(-n) : EIO);
      report += '\n';
      fs.write(console.error, report.data(), report.size());
      return 1;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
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
};

RunEnd split(RunParts& run, int argc, const char* const* argv) {
  if (!start_run(argc, argv, run.console, run.files, run.response)) return RunEnd::BlankName;
  for (;;) {
    run.splitter.take_lines_in_place(run.files);
    if (pending_signal() != 0) fail(Operation::Read, "the source", EINTR);
    if (auto end = run.splitter.check_room()) return *end;
    if (!run.files.read_source_line(run.splitter.next_slot())) {
      // A signal that came with the end of a slow source still ends the run.
      if (pending_signal() != 0) fail(Operation::Read, "the source", EINTR);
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
constexpr int kIncompleteStatus = 3;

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

}  // namespace

int run_unitsplit(int argc, const char* const* argv, FileSystem& fs, ConsoleDescriptors console) {
  if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) return answer_option(kUsage, fs, console);
  if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
    return answer_option("unitsplit " UNITSPLIT_VERSION "\n", fs, console);
  }
  auto run = std::make_unique<RunParts>(fs, console);
  return guarded(run->console, run->files, [&] {
    const RunEnd end = split(*run, argc, argv);
    stop_run(run->console, run->files, stop_text(end));
    if (end == RunEnd::EndOfInput) warn_of_lines_cut(run->console, run->files.source());
    return exit_status(end);
  });
}

}  // namespace unitsplit
