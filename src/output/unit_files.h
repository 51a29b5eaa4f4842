// The unit files: each program unit goes to a file of its own, created under
// the first of its names that is free. At most one is open at a time.
#pragma once

#include <optional>
#include <string_view>

#include "analysis/modern_file_name.h"
#include "analysis/source_form.h"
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
  // For the modern rules: the whole name, NAME.FOR or NAME.F90 by the form,
  // or the lowest free NAME.001.FOR to NAME.999.F90.
  std::optional<ModernFileName> open_modern(std::string_view name, SourceForm form);

  // One record of the open unit file: the line without its trailing blanks.
  void write_line(const SourceLine& line) { file_.write_line(trimmed_view(line)); }
  // The same for a line's text in place (RecordInPlace): no blank fill,
  // and 128 bytes can be read from its start.
  void write_line_in_place(std::string_view text) { file_.write_line_from(text.data(), trimmed_length(text)); }
  // A line of any length, its trailing blanks cut already.
  void write_line(std::string_view text) { file_.write_line(text); }
  // Held lines that are records already.
  OutputFile& file() { return file_; }
  void close() { files_.close(file_); }

 private:
  bool name_held(std::string_view file_name) const;
  bool create(std::string_view file_name);

  Files& files_;
  OutputFile file_;
  TakenNumbers taken_;
};

}  // namespace unitsplit
