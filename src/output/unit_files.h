// The unit files: each program unit goes to a file of its own, created under
// the first of its names that is free. At most one is open at a time.
#pragma once

#include <optional>
#include <string_view>

#include "analysis/split_rules.h"
#include "analysis/unit_file_name.h"
#include "base/name_set.h"
#include "output/taken_numbers.h"
#include "records/field.h"
#include "records/files.h"
#include "records/output_file.h"

namespace unitsplit {

class UnitFiles {
 public:
  explicit UnitFiles(Files& files) : files_(files) {}
  UnitFiles(const UnitFiles&) = delete;
  UnitFiles& operator=(const UnitFiles&) = delete;

  // Creates the unit's file under the plain name the rules give it or the
  // lowest free number from 1 to 999, and gives the name chosen; nothing
  // when all 1000 are taken. Numbers an earlier unit of the name found taken
  // are not tried again. Device names are taken when the rules say so.
  std::optional<UnitFileName> open(const SplitRules& rules, std::string_view unit_name);

  // --replace: a unit's file takes the place of an old file of its name
  // (Files::create_or_replace_unit), as a whole when it is closed; a name
  // this run wrote is never replaced, so a second unit of a name still gets
  // a number.
  void replace_old_files() { replacing_ = true; }
  // The file open() chose has a number because its first name was taken by
  // a file this run did not write, and it is the first unit of its name.
  bool displaced() const { return displaced_; }

  // One record of the open unit file: the line without its trailing blanks.
  // 128 bytes can be read from the start of `text` (a line as the source
  // reads it), so a short line is copied in one move of fixed size.
  void write_line(std::string_view text) {
    const std::size_t size = trimmed_length(text);
    if (size <= kSourceLineWidth) [[likely]] {
      file_.write_line_from(text.data(), size);
    } else {
      file_.write_line(text.substr(0, size));
    }
  }
  // A line exactly as it was read, with its own line end or none; 128 bytes
  // can be read from its start.
  void write_exact(std::string_view line) { file_.write_bytes_from(line.data(), line.size()); }
  // The open unit file, for held lines that are records already.
  OutputFile& file() { return file_; }
  // The open unit file is whole: a replacement takes the old file's place
  // when it is closed, also by the end of the run.
  void mark_whole() { file_.mark_whole(); }
  void close() {
    file_.mark_whole();
    files_.close(file_);
  }
  // A limit stopped the split with the file open: it is unfinished, and
  // goes (Files::abandon_open).
  void abandon() { files_.abandon_open(file_); }

 private:
  bool name_held(const UnitFileName& file_name, bool devices_reserved) const;
  bool create(const UnitFileName& file_name, bool devices_reserved);
  std::optional<UnitFileName> open_replacing(const SplitRules& rules, std::string_view unit_name);
  // The unit file `chosen`, numbered `number`, was made for `unit_name`.
  void note_made(const SplitRules& rules, std::string_view unit_name, const UnitFileName& chosen, int number,
                 int first);

  // A unit file takes its text in pieces of 256 KiB: the millions of lines
  // of a large unit go in a quarter of the writes, each of them cheaper a
  // byte.
  static constexpr std::size_t kFileBufferSize = 256 * 1024;
  // The one directory the set's names are in.
  static constexpr int kMadeIn = 0;

  Files& files_;
  OwnedOutputFile<kFileBufferSize> file_;
  // Numbers known taken or used, to start from: a memo that may forget.
  TakenNumbers taken_;
  // Every file name this run made, exactly, in at most 16 bytes a name but
  // for long ones: a name of this run's is never replaced, and a unit whose
  // first name is this run's own file was not displaced.
  NameSet made_;
  bool replacing_ = false;
  bool displaced_ = false;
};

}  // namespace unitsplit
