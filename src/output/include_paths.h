// Where the compile of a unit file finds the files its unit includes: in
// the unit file's own directory, the output directory, and then in the
// source's directory, which the compile is told with -I when it is another.
// Paths are as make and the compile in the output directory reach them.
#pragma once

#include <string>
#include <string_view>

#include "records/files.h"

namespace unitsplit {

// The path by which `to` is reached from `from`, both directories as the
// command line gives them (relative to the working directory `cwd`, or
// absolute): relative when it can be, empty when they are the same.
std::string directory_from(std::string_view from, std::string_view to, std::string_view cwd);

class IncludePaths {
 public:
  // `output_directory` empty: the working directory. The working
  // directory's own path is asked for only when the two paths need it.
  IncludePaths(FileSystem& fs, const Files& files, std::string_view source_name, std::string_view output_directory);

  // The source's directory as the compile reaches it; empty when it is the
  // output directory.
  const std::string& source_directory() const { return source_from_output_; }
  // The file an INCLUDE of `name` reads, as make reaches it; empty when no
  // file of that name is in either place. A name that cannot be looked at
  // ends the run.
  std::string find(std::string_view name);

 private:
  // Whether `path` (links followed) is there, looked for from `directory`.
  bool is_there(int directory, const std::string& path, std::string_view name);

  FileSystem& fs_;
  const Files& files_;
  std::string source_directory_;    // as the command line gives it; empty: here
  std::string source_from_output_;  // as the output directory reaches it
};

}  // namespace unitsplit
