// The command line: GNU long options before FILE. Parsing stops at the first
// argument that is not an option, and "--" ends the options, so that any file
// name can be given. Only the first argument after them, FILE, is used.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace unitsplit {

struct Options {
  std::vector<std::string> only;  // unit names to split, upper case; none: all
  bool dry_run = false;
  const char* directory = nullptr;  // where files are written; null: here
  bool modern = false;
  bool free_form = false;  // with --modern: the form asked for, if any
  bool fixed_form = false;
  const char* makefile = nullptr;  // the build file to write; null: none
  const char* file = nullptr;      // FILE; null: asked for at the prompt
};

enum class Request { Run, Help, Version, UsageError };

struct CommandLine {
  Request request = Request::Run;
  Options options;
  std::string error;  // for a usage error: the report, with its line end
};

CommandLine parse_command_line(int argc, const char* const* argv);

}  // namespace unitsplit
