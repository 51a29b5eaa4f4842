// Fuzz target for a whole run by the modern rules: the input is split with
// `unitsplit --modern SRC.F90` (free form) or `... SRC.FOR` (fixed form, when
// the input's size is odd) through the test file system, and held against
// the source. Every other input is first roughened: line ends LF and CR LF
// by turns, trailing blanks, no line end on the last line, padding after it.
//
// - it ends normally, at the 2000 held lines, at a unit whose every file
//   name is taken, or past the nesting the rules follow, with its exit
//   status; nothing on the error output but for a refused name;
// - every unit file the console names exists and holds as many lines as
//   the console counts, and together, in console order, they are the source
//   byte for byte but for its final padding when the run ended normally
//   with a unit, and the source's beginning when it stopped;
// - each file is named NAME.F90 or NAME.FOR by the form, or numbered before
//   the extension, and LIB.CMD lists each file's name with .OBJ for its
//   extension, in order;
// - nothing else is written, no scratch file is left, the source is unchanged.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "driver/held_lines.h"
#include "driver/run.h"
#include "finding.h"
#include "testing/console_transcript.h"
#include "testing/test_console.h"

namespace unitsplit::fuzz {
namespace {

constexpr std::size_t kMaxInput = 1 << 16;

// The Ctrl-Z and NUL bytes that end the file are no text.
std::string_view without_padding(std::string_view file) {
  while (!file.empty() && (file.back() == '\0' || file.back() == '\x1a')) file.remove_suffix(1);
  return file;
}

long lines_in(std::string_view bytes) {
  long lines = 0;
  for (char c : bytes) lines += c == '\n';
  return lines + (!bytes.empty() && bytes.back() != '\n');
}

// The line ends, blanks and padding the split must keep or pass over, put
// into any input: each line's own length chooses.
std::string roughened(std::string_view input) {
  std::string out;
  for (std::size_t pos = 0; pos < input.size();) {
    std::size_t lf = input.find('\n', pos);
    if (lf == std::string_view::npos) lf = input.size();
    const std::string_view line = input.substr(pos, lf - pos);
    out += line;
    if (line.size() % 3 == 0) out += "  ";
    out += line.size() % 2 ? "\r\n" : "\n";
    pos = lf + 1;
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out + std::string(input.size() % 5, input.size() % 2 ? '\x1a' : '\0');
}

std::vector<std::string> crlf_records(std::string_view bytes, const char* what) {
  std::optional<std::vector<std::string>> records = unitsplit::crlf_records(bytes);
  if (!records) finding(what, bytes, "text ended by CR LF");
  return *records;
}

// NAME or NAME.001 from NAME.F90, NAME.001.F90 and the like.
std::string base_name(const std::string& file, std::string_view extension) {
  if (!file.ends_with(extension)) finding("a unit file has its form's extension", file, extension);
  std::string base = file.substr(0, file.size() - extension.size());
  const std::size_t point = base.rfind('.');
  if (point != std::string::npos && point + 4 == base.size() && count_in_field(base.substr(point + 1)) <= 0) {
    finding("a unit file's number is 001 to 999", file, "");
  }
  return base;
}

void check_run(std::string_view source) {
  const bool free = source.size() % 2 == 0;
  const std::string name = free ? "SRC.F90" : "SRC.FOR";
  const std::string_view extension = free ? ".F90" : ".FOR";
  TestConsole console;
  console.work.write_file(name, std::string(source));
  const char* argv[] = {"unitsplit", "--modern", name.c_str(), nullptr};
  int status = run_unitsplit(3, argv, console.fs, console.descriptors);
  std::string out = console.output();
  std::string err = without_hints(console.error_output());

  std::vector<std::string> shown = crlf_records(out, "the console is CR LF records");
  std::vector<ShownUnit> units;
  std::size_t at = 0;
  for (; at < shown.size(); ++at) {
    const std::optional<ShownUnit> unit = progress_line(shown[at]);
    if (!unit) break;
    units.push_back(*unit);
  }
  const std::vector<std::string> rest(shown.begin() + static_cast<std::ptrdiff_t>(at), shown.end());
  const bool ended = rest.size() == 3 && rest[0].ends_with(" routines") && rest[1] == "  End of file";
  const bool held_stop =
      rest.size() == 3 && rest[0] == "More than " + std::to_string(kMaxHeldLines) + " leading comments";
  const bool conflict_stop = rest.size() == 3 && rest[0].starts_with(" Too many conflicting filenames: ");
  const bool deep_stop = rest.size() == 3 && rest[0].starts_with("More than 256 levels of nesting at line ");
  if (status == 1) {
    if (err.find("invalid file name") == std::string::npos) finding("status 1 only for a refused name", err, "");
  } else if (ended) {
    if (status != 0) finding("a whole split exits 0", std::to_string(status), "0");
    if (!err.empty()) finding("nothing on the error output of a whole split", err, "");
  } else if (held_stop || conflict_stop || deep_stop) {
    if (status != 3) finding("a stop at a limit exits 3", std::to_string(status), "3");
  } else {
    finding("the console ends with End of file or a stop", out, "");
  }

  std::set<std::string> expected_names = {name, "LIB.CMD"};
  std::string lib_entries;
  for (const ShownUnit& unit : units) {
    if (!expected_names.insert(unit.file).second) finding("no unit file name is used twice", unit.file, "");
    std::string object = base_name(unit.file, extension) + ".OBJ";
    if (object.size() < 12) object.resize(12, ' ');
    lib_entries += " &\r\n+" + object;
  }
  std::vector<std::string> names = console.work.names();
  if (std::set<std::string>(names.begin(), names.end()) != expected_names) {
    std::string listed;
    for (const std::string& n : names) listed += n + " ";
    finding("the work directory holds the source, LIB.CMD and the unit files", listed, "");
  }
  if (console.work.read_file(name) != source) finding("the source is never written");

  std::string joined;
  for (const ShownUnit& unit : units) {
    const std::string bytes = console.work.read_file(unit.file);
    if (lines_in(bytes) != unit.lines) {
      finding("the console counts a unit's lines", std::to_string(unit.lines), std::to_string(lines_in(bytes)));
    }
    joined += bytes;
  }
  const std::string_view text = without_padding(source);
  if (ended && !units.empty() && joined != text) finding("the unit files together are the source", joined, text);
  if (!text.starts_with(joined)) finding("the unit files together begin the source", joined, text);
  std::string lib = console.work.read_file("LIB.CMD");
  const std::string header = "SRC.LIB" + std::string(33, ' ') + "\r\nY ";
  const std::string expected_lib = header + lib_entries + (ended ? "\r\n\r\n\r\n" : "");
  if (status != 1 && lib != expected_lib) finding("LIB.CMD lists each unit's NAME.OBJ", lib, expected_lib);
}

}  // namespace
}  // namespace unitsplit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > unitsplit::fuzz::kMaxInput) return -1;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (size % 4 < 2)
    unitsplit::fuzz::check_run(input);
  else
    unitsplit::fuzz::check_run(unitsplit::fuzz::roughened(input));
  return 0;
}
