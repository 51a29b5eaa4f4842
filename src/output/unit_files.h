// The unit files: each program unit goes to a file of its own, created under
// the first of its names that is free. At most one is open at a time.
#pragma once

#include <optional>
#include <string_view>

#include "analysis/unit_name.h"
#include "output/taken_numbers.h"
#include "output/unit_file_name.h"
#include "records/files.h"
#include "records/output_file.h"

namespace unitsplit {

class UnitFiles {
 public:
  explicit UnitFiles(Files& files) : files_(files) {}
  UnitFiles(const UnitFiles&) = delete;
  UnitFiles& operator=(const UnitFiles&) = delete;

  // Creates the unit's file under NAME.FOR or the lowest free NAME.001 to
  // NAME.999, and gives the name chosen; nothing when all 1000 are taken.
  // Numbers an earlier unit of the name found taken are not tried again.
  std::optional<UnitFileName> open(const UnitName& name);
  // One record of the open unit file: the line without its trailing blanks.
  void write_line(const SourceLine& line) { file_.write_line(trimmed_view(line)); }
  // The same for a line's text in place (RecordInPlace): no blank fill,
  // and 128 bytes can be read from its start.
  void write_line_in_place(std::string_view text) { file_.write_line_from(text.data(), trimmed_length(text)); }
  void close() { files_.close(file_); }

 private:
  bool name_held(const UnitFileName& file_name) const;

  Files& files_;
  OutputFile file_;
  TakenNumbers taken_;
};

}  // namespace unitsplit
