#include "driver/run.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <memory>
#include <string_view>

#include "driver/main_loop.h"
#include "driver/start_run.h"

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

}  // namespace

int run_unitsplit(int argc, const char* const* argv, FileSystem& fs, ConsoleDescriptors console) {
  if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) return answer_option(kUsage, fs, console);
  if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
    return answer_option("unitsplit " UNITSPLIT_VERSION "\n", fs, console);
  }
  // Set up once for the whole run: no storage is taken per line.
  auto records = std::make_unique<TextRecords>(fs, console);
  auto run = std::make_unique<RunState>(*records);
  try {
    start_run(*run, argc, argv);
    run_main_loop(*run);
  } catch (const RunEnd& end) {
    return end.status;
  }
}

}  // namespace unitsplit
