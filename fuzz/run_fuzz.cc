// Fuzz target for a whole run: the input is the source file SRC.FOR in a
// fresh work directory, split with `unitsplit SRC.FOR` through the test file
// system. The run is then held against the source itself:
//
// - it ends normally, at the 2000 held lines, at a unit whose every file name
//   is taken (a device name), or, with status 1, at a unit whose name holds
//   "/" or NUL, which is refused; nothing else, and only then with status 1;
// - the console is CR LF records: one progress line per unit, numbered from
//   1, then the ending's own lines;
// - every unit file the console names exists, its records are CR LF lines,
//   as many as the console counts; together, in console order, they are the
//   source's records in order (line_model.h reads them independently), and
//   what follows them is the lines held at the end: never an initial line,
//   and all the lines read when the run reached the end of the input;
// - each unit file runs from the lines held before its first initial line to
//   its first END statement, is named after that line by the header table,
//   under the first free name, and only the last unit may lack its END;
// - LIB.CMD holds the header and one entry per unit started, in order, and
//   its end only when the run reached the end of the input;
// - nothing else is written and the source is unchanged.
//
// Most inputs are read back in small pieces (a read may always give fewer
// bytes than asked, as a pipe does), so that records, CRs and the Ctrl-Z and
// NUL tail fall across read boundaries; the outcome must not change.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "driver/held_lines.h"
#include "driver/run.h"
#include "finding.h"
#include "line_model.h"
#include "testing/console_transcript.h"
#include "testing/test_console.h"

namespace unitsplit::fuzz {
namespace {

// Keeps every count within its console field (a unit takes at least 5
// bytes, a line 1): the unit number never reaches the control column.
constexpr std::size_t kMaxInput = 1 << 16;
constexpr auto kHeldLines = static_cast<std::size_t>(kMaxHeldLines);

constexpr std::string_view kDevices[] = {"CON",  "USER", "PRN",  "AUX",  "NUL",  "ERR",
                                         "LINE", "COM1", "LPT1", "LPT2", "LPT3", "LPT4"};

// What the console shows when the held lines reach their limit.
std::string held_stop_text() { return "More than " + std::to_string(kMaxHeldLines) + " leading comments"; }

bool is_device(std::string_view base) {
  for (std::string_view d : kDevices) {
    if (d == base) return true;
  }
  return false;
}

// CR LF ended records; any byte after the last CR LF is a finding.
std::vector<std::string> crlf_records(std::string_view bytes, const char* what) {
  std::optional<std::vector<std::string>> records = unitsplit::crlf_records(bytes);
  if (!records) finding(what, bytes, "text ended by CR LF");
  return *records;
}

std::string pad_right(std::string_view text, std::size_t width) {
  std::string s(text);
  if (s.size() < width) s.resize(width, ' ');
  return s;
}

// The test file system, with every read of the source cut to `chunk` bytes
// (0: as asked).
class ChunkedReads : public FileSystem {
 public:
  ChunkedReads(FileSystem& inner, std::size_t chunk) : inner_(inner), chunk_(chunk) {}

  using FileSystem::open;
  int open(int directory, const char* name, int flags, mode_t mode) override {
    int fd = inner_.open(directory, name, flags, mode);
    if (fd >= 0 && std::strcmp(name, "SRC.FOR") == 0) source_ = fd;
    return fd;
  }
  ssize_t read(int fd, void* buffer, std::size_t size) override {
    if (fd == source_ && chunk_ != 0 && size > chunk_) size = chunk_;
    return inner_.read(fd, buffer, size);
  }
  ssize_t write(int fd, const void* buffer, std::size_t size) override { return inner_.write(fd, buffer, size); }
  int close(int fd) override {
    if (fd == source_) source_ = -1;
    return inner_.close(fd);
  }
  int fstat(int fd, struct stat* st) override { return inner_.fstat(fd, st); }
  int stat(int directory, const char* name, struct stat* st, bool follow) override {
    return inner_.stat(directory, name, st, follow);
  }
  int access(int directory, const char* name, int mode) override { return inner_.access(directory, name, mode); }
  int is_mount_point(int directory, const char* name) override { return inner_.is_mount_point(directory, name); }
  int sync(int fd) override { return inner_.sync(fd); }
  int sync_directory(int directory) override { return inner_.sync_directory(directory); }
  int set_mode(int fd, mode_t mode) override { return inner_.set_mode(fd, mode); }
  int set_owner(int fd, uid_t owner, gid_t group) override { return inner_.set_owner(fd, owner, group); }
  int copy_attributes(int from, int to) override { return inner_.copy_attributes(from, to); }
  int remove(int directory, const char* name) override { return inner_.remove(directory, name); }
  int look(int directory, const char* name, NameFacts* facts) override { return inner_.look(directory, name, facts); }
  int open_replacement(int directory, const char* name, Temporary temporary) override {
    return inner_.open_replacement(directory, name, temporary);
  }
  int commit_replacement(int fd, int directory, const char* name) override {
    return inner_.commit_replacement(fd, directory, name);
  }
  int close_and_commit_replacement(int fd, int directory, const char* name) override {
    return inner_.close_and_commit_replacement(fd, directory, name);
  }
  int open_scratch(int directory) override { return inner_.open_scratch(directory); }
  ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) override {
    return inner_.pread(fd, buffer, size, offset);
  }
  ssize_t pwrite(int fd, const void* buffer, std::size_t size, off_t offset) override {
    return inner_.pwrite(fd, buffer, size, offset);
  }
  bool is_terminal(int fd) override { return inner_.is_terminal(fd); }

 private:
  FileSystem& inner_;
  std::size_t chunk_;
  int source_ = -1;
};

enum class Ending { EndOfFile, HeldLines, Conflicts, Refused };

struct Line {
  std::string record;
  bool initial;
  bool end;
  std::string name;  // of an initial line
};

Line analyse(const std::string& record) {
  std::string card = model_card(padded(record));
  Line line{record, model_class(card) == ModelClass::Initial, false, ""};
  if (line.initial) {
    std::string statement = model_statement(card);
    line.end = model_is_end(statement);
    line.name = model_name(statement);
  }
  return line;
}

// The name of the unit whose header is records[at]: a header that names
// nothing on its line is read on over the continuation lines after it (and
// the comment lines between them), whose count goes to `naming`.
std::string unit_name_at(const std::vector<std::string>& records, std::size_t at, std::size_t& naming) {
  naming = 0;
  const Line header = analyse(records[at]);
  if (!header.name.empty()) return header.name;
  std::string continued;
  for (std::size_t k = at + 1; k < records.size(); ++k) {
    const std::string card = model_card(padded(records[k]));
    if (model_continues(card)) {
      continued += model_statement(card);
    } else if (!model_skipped_while_naming(card)) {
      break;
    }
    naming += 1;
  }
  return model_continued_name(model_statement(model_card(padded(records[at]))), continued);
}

bool refused_name(std::string_view name) {
  return name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos;
}

// The first name of a unit that the run has not taken, or "" when all are.
std::string first_free_name(const std::string& name, const std::set<std::string>& taken) {
  if (is_device(name)) return "";
  if (taken.count(name + ".FOR") == 0) return name + ".FOR";
  for (int k = 1; k <= 999; ++k) {
    char ext[8];
    std::snprintf(ext, sizeof ext, ".%03d", k);
    if (taken.count(name + ext) == 0) return name + ext;
  }
  return "";
}

void check_run(std::string_view source) {
  TestConsole console;
  console.work.write_file("SRC.FOR", std::string(source));
  const char* argv[] = {"unitsplit", "SRC.FOR", nullptr};
  // The piece size follows from the input, so that a saved input replays
  // the same way.
  constexpr std::size_t kChunks[] = {0, 1, 2, 3, 5, 8, 100, 129};
  ChunkedReads fs(console.fs, kChunks[source.size() % 8]);
  int status = run_unitsplit(2, argv, fs, console.descriptors);
  std::string out = console.output();
  std::string err = without_hints(console.error_output());

  // The console: progress lines, then the ending.
  std::vector<std::string> shown = crlf_records(out, "the console is CR LF records");
  std::vector<ShownUnit> units;
  std::size_t at = 0;
  for (; at < shown.size(); ++at) {
    const std::optional<ShownUnit> unit = progress_line(shown[at]);
    if (!unit) break;
    // A card rules' file name fits the 12 columns of its field.
    if (shown[at].size() != 40) finding("a progress line is 40 columns", shown[at], "");
    if (unit->number != static_cast<long>(units.size()) + 1)
      finding("units are numbered from 1 in order", shown[at], "");
    units.push_back(*unit);
  }
  std::vector<std::string> rest(shown.begin() + static_cast<std::ptrdiff_t>(at), shown.end());
  const std::string kStop = "Stop - Program terminated.";
  const std::string kConflicts = " Too many conflicting filenames: ";
  Ending ending{};
  long lines_read = -1;
  long routines = -1;
  std::string conflict_name;
  if (status == 1) {
    if (!rest.empty()) finding("a refused unit name ends the console after the last progress line", out, "");
    if (err.find("invalid file name") == std::string::npos)
      finding("exit status 1 only for a refused unit name", err, "");
    ending = Ending::Refused;
  } else if (status != 0 && status != 3) {
    finding("exit status is 0, 1 or 3", std::to_string(status), "0, 1 or 3");
  } else if (rest.size() == 3 && rest[0].size() == 33 && rest[0].substr(7, 11) == " lines read" &&
             rest[0].substr(24) == " routines" && rest[1] == "  End of file" && rest[2].empty()) {
    ending = Ending::EndOfFile;
    lines_read = count_in_field(rest[0].substr(0, 7));
    routines = count_in_field(rest[0].substr(18, 6));
  } else if (rest.size() == 3 && rest[0] == held_stop_text() && rest[1] == kStop && rest[2].empty()) {
    ending = Ending::HeldLines;
  } else if (rest.size() == 3 && rest[0].starts_with(kConflicts) && rest[0].ends_with(".*") && rest[1] == kStop &&
             rest[2].empty()) {
    ending = Ending::Conflicts;
    conflict_name = rest[0].substr(kConflicts.size(), rest[0].size() - kConflicts.size() - 2);
  } else {
    finding("the console ends with a summary and End of file, or with a stop", out, "");
  }
  // The whole split exits 0 and warns of lines that lost text; a stop at a
  // limit exits 3 and says nothing more.
  if (ending == Ending::EndOfFile) {
    if (status != 0) finding("a whole split exits with status 0", std::to_string(status), "0");
    const LinesCut cut = model_lines_cut(source);
    std::string warning;
    if (cut.count > 0) {
      warning = "unitsplit: warning: " + std::to_string(cut.count) + (cut.count == 1 ? " line" : " lines") +
                " lost text past column 128 or after a CR; the first is line " + std::to_string(cut.first) + "\n";
    }
    if (err != warning) finding("the error output holds the warning of lines cut, and nothing else", err, warning);
  } else if (ending == Ending::HeldLines || ending == Ending::Conflicts) {
    if (status != 3) finding("a stop at a limit exits with status 3", std::to_string(status), "3");
    if (!err.empty()) finding("nothing on the error output after a stop", err, "");
  }

  // The directory: the source, LIB.CMD and the unit files, nothing else.
  std::set<std::string> expected_names = {"SRC.FOR", "LIB.CMD"};
  for (const ShownUnit& unit : units) {
    if (!expected_names.insert(unit.file).second) finding("no unit file name is used twice", unit.file, "");
  }
  std::vector<std::string> names = console.work.names();
  if (std::set<std::string>(names.begin(), names.end()) != expected_names) {
    std::string listed;
    for (const std::string& n : names) listed += n + " ";
    finding("the work directory holds the source, LIB.CMD and the unit files the console names", listed, "");
  }
  if (console.work.read_file("SRC.FOR") != source) finding("the source file is never written");

  // The unit files against the source's records.
  std::vector<std::string> records = model_records(source);
  std::set<std::string> taken = {"SRC.FOR", "LIB.CMD"};
  std::size_t next = 0;  // the source record the next unit file begins with
  bool last_closed = true;
  std::string expected_lib = pad_right("SRC.LIB", 40) + "\r\nY ";
  for (std::size_t u = 0; u < units.size(); ++u) {
    const ShownUnit& unit = units[u];
    std::vector<std::string> lines = crlf_records(console.work.read_file(unit.file), "a unit file is CR LF records");
    if (static_cast<long>(lines.size()) != unit.lines) {
      finding("the console counts a unit's records", std::to_string(unit.lines), std::to_string(lines.size()));
    }
    if (!last_closed) finding("only the last unit may lack its END", unit.file, "");
    std::size_t first_initial = lines.size();
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (next + k >= records.size()) finding("unit files hold no more records than the source", lines[k], "");
      if (lines[k] != records[next + k]) {
        finding("unit file records are the source's lines, cut to 128 and trimmed, in order", lines[k],
                records[next + k]);
      }
      Line line = analyse(lines[k]);
      if (first_initial == lines.size()) {
        if (line.initial) first_initial = k;
        continue;
      }
      if (line.initial && line.end && k + 1 != lines.size()) {
        finding("a unit file ends at the first END statement after its first initial line", lines[k], "");
      }
    }
    if (first_initial == lines.size()) finding("a unit file holds an initial line", unit.file, "");
    std::size_t naming = 0;
    const std::string opener_name = unit_name_at(lines, first_initial, naming);
    Line last = analyse(lines.back());
    last_closed = lines.size() - 1 > first_initial && last.initial && last.end;
    std::string expected_file = first_free_name(opener_name, taken);
    if (unit.file != expected_file)
      finding("a unit goes to the first free name after its header", unit.file, expected_file);
    if (unit.file.starts_with('.')) finding("no unit file name starts with a point", unit.file, "");
    taken.insert(unit.file);
    expected_lib += " &\r\n+" + pad_right(opener_name + ".OBJ", 12);
    next += lines.size();
  }

  // What follows the unit files in the source: lines held when the run ended.
  std::vector<Line> held;
  for (std::size_t k = next; k < records.size() && held.size() <= kHeldLines; ++k) held.push_back(analyse(records[k]));
  std::size_t held_before_initial = 0;
  while (held_before_initial < held.size() && !held[held_before_initial].initial) ++held_before_initial;
  // A held header whose name is still being read, with the lines read for
  // it, and the name it gives.
  std::size_t naming = 0;
  std::string held_name;
  if (held_before_initial < held.size()) held_name = unit_name_at(records, next + held_before_initial, naming);
  const bool naming_to_the_end = held_before_initial < held.size() && held_before_initial + 1 + naming >= held.size();
  switch (ending) {
    case Ending::EndOfFile:
      expected_lib += "\r\n\r\n\r\n";
      if (lines_read != static_cast<long>(records.size())) {
        finding("the summary counts every line read", std::to_string(lines_read), std::to_string(records.size()));
      }
      if (routines != static_cast<long>(units.size())) finding("the summary counts every unit started");
      if (!last_closed && next != records.size()) finding("a unit without END takes every line up to the end");
      if (held_before_initial != held.size()) finding("no initial line is left among the dropped lines");
      if (held.size() >= kHeldLines) finding("at most 1999 lines are dropped at the end");
      break;
    case Ending::HeldLines:
      if (!last_closed) finding("lines are held only while no unit is open");
      if (held_before_initial < kHeldLines && !naming_to_the_end)
        finding("the run stops only with 2000 lines held before any initial line or a header's name");
      break;
    case Ending::Conflicts:
    case Ending::Refused:
      if (!last_closed) finding("a unit is started only while no unit is open");
      if (held_before_initial == held.size()) finding("a stop at a unit's name comes with an initial line");
      if (held_before_initial >= kHeldLines) finding("a unit starts with at most 1999 lines held before it");
      if (ending == Ending::Conflicts) {
        if (conflict_name != held_name) finding("the conflict names the unit", conflict_name, held_name);
        if (!first_free_name(conflict_name, taken).empty()) finding("all names are taken only for a device name");
      } else if (!refused_name(held_name)) {
        finding("only a unit name holding / or NUL is refused", held_name, "");
      }
      break;
  }
  std::string lib = console.work.read_file("LIB.CMD");
  if (lib != expected_lib)
    finding("LIB.CMD: header, one entry per unit started, its end after a full run", lib, expected_lib);
}

}  // namespace
}  // namespace unitsplit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > unitsplit::fuzz::kMaxInput) return -1;  // not added to the corpus
  unitsplit::fuzz::check_run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
