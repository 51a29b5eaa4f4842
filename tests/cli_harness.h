// Running the unitsplit binary in a scratch directory and looking at what it
// left behind.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "testing/temp_directory.h"

namespace cli {

// Paths handed in by the build.
std::string binary_path();
std::string fixture_path(const std::string& name);
std::string example_path(const std::string& name);
std::string read_file(const std::string& path);

struct RunResult {
  int exit_status = -1;  // -1 when the process did not exit normally
  int term_signal = 0;   // the signal that ended it, if any
  bool timed_out = false;
  std::string out;
  std::string err;
};

struct RunOptions {
  std::vector<std::string> args;         // without the program name
  std::string input;                     // bytes fed to standard input, then EOF
  bool stdin_closed = false;             // start with file descriptor 0 closed
  bool stdout_closed = false;            // start with file descriptor 1 closed
  bool stderr_closed = false;            // start with file descriptor 2 closed
  std::string subdir;                    // run in this subdirectory of the sandbox
  std::string stdout_path;               // send standard output here instead of a pipe
  std::string stdin_path;                // read standard input from here (opened read-write, so a FIFO never ends)
  std::function<void(int pid)> started;  // called with the child's pid once it runs
  std::vector<std::string> run_under;    // a command (looked up in PATH) that runs the binary, with its arguments
};

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it
// when the sandbox goes away, to run the binary in.
class Sandbox {
 public:
  Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& rel) const { return dir_ + "/" + rel; }

  // Writes a file with exactly these bytes; parent directories are made.
  void write(const std::string& name, const std::string& bytes) const;
  void make_dir(const std::string& name) const;
  void symlink(const std::string& target, const std::string& name) const;
  void hardlink(const std::string& existing, const std::string& name) const;
  void set_mode(const std::string& name, unsigned mode) const;

  // Every entry below the sandbox, by relative path. A regular file maps to
  // its bytes, a directory "d" appears as "d/" mapped to "<dir>", a symbolic
  // link maps to "<link TARGET>".
  std::map<std::string, std::string> files() const;

  RunResult run(const RunOptions& options) const;
  RunResult run(std::vector<std::string> args, std::string input = "") const;

 private:
  unitsplit::TempDirectory temp_;
  std::string dir_;
};

// ---- Expected bytes -------------------------------------------------------

// Each line followed by CR LF.
std::string dos(std::initializer_list<std::string> lines);
std::string dos(const std::vector<std::string>& lines);
// Each line followed by LF.
std::string unix_text(std::initializer_list<std::string> lines);
std::string unix_text(const std::vector<std::string>& lines);

std::string pad_right(const std::string& s, std::size_t width);
// Decimal, right-aligned; asterisks when it does not fit.
std::string int_field(long long value, std::size_t width);

inline const std::string kPrompt = "Name of Fortran file to be split? \r\n";
inline const std::string kEndOfFile = "  End of file\r\n\r\n";
inline const std::string kStopPlain = "Stop - Program terminated.\r\n\r\n";

struct UnitReport {
  std::string file;  // e.g. "MAIN.FOR"
  long long lines;
};

// One progress line as shown: "    1. Writing MAIN.FOR         10 lines".
std::string progress(long long number, const std::string& file, long long lines);
// The shown summary line without its line end.
std::string summary(long long lines_read, long long units);

// The console output of a run that reaches the end of its input, after
// `prompts` prompts answered with a name that was used or retried.
std::string transcript(const std::vector<UnitReport>& units, long long lines_read, int prompts = 0);

// The console output of a run stopped by a limit after the given units were
// reported; `message` is the shown message text.
std::string stopped(const std::vector<UnitReport>& units, const std::string& message);

// LIB.CMD after a run: library line, the "Y" line, one entry per object file,
// and, when the run reached the end of its input, the three closing line ends.
std::string lib_cmd(const std::string& library, const std::vector<std::string>& objects, bool ended = true);

// The hints on standard error at the end of a run, each one line.
std::string hint_no_unit(const std::string& source);
std::string hint_no_end(const std::string& unit, const std::string& file);
std::string hint_numbered(int units, const std::string& first_file, bool remedy = true);
std::string hint_free_form(const std::string& source);
std::string hint_device(const std::string& unit);

// n lines of comment text "C     LINE <i>".
std::vector<std::string> comment_lines(int n);

}  // namespace cli
