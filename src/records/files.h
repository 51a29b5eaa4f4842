// The files of a run: the source file, the files being written and the
// existence test. Creating, replacing and closing files goes through here,
// so that the run knows which names are open and can close everything at
// its end, however it ends.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "records/field.h"
#include "records/file_system.h"
#include "records/output_file.h"
#include "records/source_file.h"

namespace unitsplit {

class Files {
 public:
  explicit Files(FileSystem& fs) : fs_(fs), source_(fs) {}
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  void open_source(std::string_view name) { source_.open(name); }
  // False at the end of input; `line` is then left exactly as it was.
  bool read_source_line(SourceLine& line) { return source_.read_line(line); }

  // Existence of a name: a file, directory or link; a file open in this run;
  // or a device name (CON, PRN, LPT1, ... before the last point). Never fails.
  bool file_exists(std::string_view name);

  // Opens or creates a file to be replaced: its old text is cut away at the
  // first write. The source file itself is never opened so.
  void replace(OutputFile& file, std::string_view name);
  // Creates a file that did not exist. False when the name is taken, by a
  // file or a link that may have appeared since the existence test. A name
  // that would leave the working directory is refused.
  bool create(OutputFile& file, std::string_view name);
  // Everything written is in the file, or the run ends.
  void close(OutputFile& file);

  // The end of a run: every open file closed with all its text written. The
  // first failure ends the run.
  void close_all();
  // The same after a failure: what can be written is, nothing is reported.
  void close_all_quietly();

 private:
  static constexpr std::size_t kMaxOpenFiles = 4;

  void track(OutputFile& file);
  void untrack(OutputFile& file);
  bool is_open_name(std::string_view name) const;
  bool is_source(int fd);

  FileSystem& fs_;
  SourceFile source_;
  std::array<OutputFile*, kMaxOpenFiles> open_files_{};
};

}  // namespace unitsplit
