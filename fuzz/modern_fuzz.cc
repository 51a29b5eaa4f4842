// Fuzz target for a whole run by the modern rules: the input is split with
// `unitsplit --modern SRC.F90` (free form) or `... SRC.FOR` (fixed form, when
// the input's size is odd) through the test file system, and held against
// the source:
//
// - it ends normally, at the 2000 held lines, or at a unit whose every file
//   name is taken, with its exit status; nothing on the error output but for
//   a refused name;
// - every unit file the console names exists, holds as many CR LF records as
//   the console counts, and together, in console order, they are the
//   source's lines in order, each whole but for its trailing blanks; the
//   lines after them are fewer than 2000 when the input was read to its end;
// - each file is named NAME.F90 or NAME.FOR by the form, or numbered before
//   the extension, and LIB.CMD lists NAME.OBJ for each unit, in order;
// - nothing else is written, no scratch file is left, the source is unchanged.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run.h"
#include "finding.h"
#include "testing/test_console.h"

namespace unitsplit::fuzz {
namespace {

constexpr std::size_t kMaxInput = 1 << 16;
constexpr std::size_t kHeldLines = 2000;

// The source's lines as --modern writes them: all before each LF, less a CR
// right before it and the trailing blanks; the Ctrl-Z and NUL bytes that end
// the file are no text.
std::vector<std::string> whole_records(std::string_view file) {
  std::size_t end = file.size();
  while (end > 0 && (file[end - 1] == '\0' || file[end - 1] == '\x1a')) --end;
  std::vector<std::string> records;
  for (std::size_t pos = 0; pos < end;) {
    std::size_t lf = file.find('\n', pos);
    std::size_t stop = lf == std::string_view::npos || lf >= end ? end : lf;
    std::string_view text = file.substr(pos, stop - pos);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    records.emplace_back(text);
    pos = stop + 1;
  }
  return records;
}

std::vector<std::string> crlf_records(std::string_view bytes, const char* what) {
  std::vector<std::string> records;
  for (std::size_t pos = 0; pos < bytes.size();) {
    std::size_t end = bytes.find("\r\n", pos);
    if (end == std::string_view::npos) finding(what, bytes.substr(pos), "text ended by CR LF");
    records.emplace_back(bytes.substr(pos, end - pos));
    pos = end + 2;
  }
  return records;
}

struct Unit {
  std::string file;
  long lines = -1;
};

long number_in(std::string_view field) {
  std::size_t i = field.find_first_not_of(' ');
  if (i == std::string_view::npos) return -1;
  long value = 0;
  for (; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return -1;
    value = value * 10 + (field[i] - '0');
  }
  return value;
}

// '    1. Writing NAME.F90         4 lines', the name blank-filled to 12 or
// longer.
bool parse_progress(std::string_view line, Unit& unit) {
  if (line.size() < 40 || line.substr(5, 10) != ". Writing " || !line.ends_with(" lines")) return false;
  unit.lines = number_in(line.substr(line.size() - 13, 7));
  std::string_view name = line.substr(15, line.size() - 13 - 15);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  unit.file = name;
  return unit.lines >= 0 && !unit.file.empty();
}

// NAME from NAME.F90, NAME.001.F90 and the like.
std::string base_name(const std::string& file, std::string_view extension) {
  if (!file.ends_with(extension)) finding("a unit file has its form's extension", file, extension);
  std::string base = file.substr(0, file.size() - extension.size());
  if (base.size() > 4 && base[base.size() - 4] == '.' &&
      number_in(std::string_view(base).substr(base.size() - 3)) > 0) {
    base.resize(base.size() - 4);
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
  std::vector<Unit> units;
  std::size_t at = 0;
  for (Unit unit; at < shown.size() && parse_progress(shown[at], unit); ++at) units.push_back(unit);
  const std::vector<std::string> rest(shown.begin() + static_cast<std::ptrdiff_t>(at), shown.end());
  const bool ended = rest.size() == 3 && rest[0].ends_with(" routines") && rest[1] == "  End of file";
  const bool held_stop = rest.size() == 3 && rest[0] == "More than 2000 leading comments";
  const bool conflict_stop = rest.size() == 3 && rest[0].starts_with(" Too many conflicting filenames: ");
  if (status == 1) {
    if (err.find("invalid file name") == std::string::npos) finding("status 1 only for a refused name", err, "");
  } else if (ended) {
    if (status != 0) finding("a whole split exits 0", std::to_string(status), "0");
    if (!err.empty()) finding("nothing on the error output of a whole split", err, "");
  } else if (held_stop || conflict_stop) {
    if (status != 3) finding("a stop at a limit exits 3", std::to_string(status), "3");
  } else {
    finding("the console ends with End of file or a stop", out, "");
  }

  std::set<std::string> expected_names = {name, "LIB.CMD"};
  std::string lib_entries;
  for (const Unit& unit : units) {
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

  const std::vector<std::string> records = whole_records(source);
  std::size_t next = 0;
  for (const Unit& unit : units) {
    std::vector<std::string> lines = crlf_records(console.work.read_file(unit.file), "a unit file is CR LF records");
    if (static_cast<long>(lines.size()) != unit.lines) {
      finding("the console counts a unit's records", std::to_string(unit.lines), std::to_string(lines.size()));
    }
    for (const std::string& line : lines) {
      if (next >= records.size()) finding("unit files hold no more lines than the source", line, "");
      if (line != records[next]) finding("unit files hold the source's lines whole, in order", line, records[next]);
      ++next;
    }
  }
  if (ended && records.size() - next >= kHeldLines) finding("fewer than 2000 lines are left at the end");
  std::string lib = console.work.read_file("LIB.CMD");
  const std::string header = "SRC.LIB" + std::string(33, ' ') + "\r\nY ";
  const std::string expected_lib = header + lib_entries + (ended ? "\r\n\r\n\r\n" : "");
  if (status != 1 && lib != expected_lib) finding("LIB.CMD lists each unit's NAME.OBJ", lib, expected_lib);
}

}  // namespace
}  // namespace unitsplit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > unitsplit::fuzz::kMaxInput) return -1;
  unitsplit::fuzz::check_run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
