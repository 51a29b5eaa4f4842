// The command line, as GNU programs read it: options and the operand FILE in
// any order, "--" ends the options, so that any file name can be given; "-"
// is a file name. Long options may be cut to a prefix that fits only one;
// -h, -V and -n stand for --help, --version and --dry-run and may be joined
// (-nV).
#pragma once

#include <string>
#include <vector>

#include "output/unit_listing.h"

namespace unitsplit {

struct Options {
  std::vector<std::string> only;  // unit names to split, upper case; none: all
  bool dry_run = false;
  bool replace = false;             // a unit file takes the place of an old one
  const char* directory = nullptr;  // where files are written; null: here
  bool modern = false;
  bool free_form = false;  // with --modern: the form asked for, if any
  bool fixed_form = false;
  const char* makefile = nullptr;  // the build file to write; null: none
  ListForm list = ListForm::None;  // --list: the units listed, as a dry run finds them
  const char* file = nullptr;      // FILE; null: asked for at the prompt
};

enum class Request { Run, Help, Version, UsageError };

struct CommandLine {
  Request request = Request::Run;
  Options options;
  std::string error;  // for a usage error: the report, with its line end
};

// Reads the arguments in order. The first usage error decides, unless --help
// or --version came before it: they answer whatever follows them, --help
// before --version.
CommandLine parse_command_line(int argc, const char* const* argv);

}  // namespace unitsplit
