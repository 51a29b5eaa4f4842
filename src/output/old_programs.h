// The programs an old makefile of this tool builds, read from its
// "programs: NAME" lines: files that a re-split's makefile may name again,
// although they are there and this split did not write them.
#pragma once

#include <string_view>

#include "base/name_set.h"
#include "records/file_system.h"

namespace unitsplit {

class OldPrograms {
 public:
  // Reads the regular file `name` in `directory`; one that is not there
  // or is no regular file names no program. A failure to look at it or
  // read it ends the run.
  void read(FileSystem& fs, int directory, const char* name);
  bool contains(std::string_view program) const { return names_.contains(0, program); }

 private:
  void take_line(std::string_view line);

  NameSet names_;
};

}  // namespace unitsplit
