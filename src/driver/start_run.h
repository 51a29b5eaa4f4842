// The start of a run: the source name from the first argument or the
// prompt, until a file of that name exists, and the library LIB.CMD names
// after it.
#pragma once

#include <optional>
#include <string_view>

#include "driver/run_end.h"
#include "output/response_file.h"
#include "records/console.h"
#include "records/field.h"
#include "records/files.h"

namespace unitsplit {

// A typed line takes this many characters, and its first word is the name.
constexpr std::size_t kSourceNameWidth = kConsoleLineWidth;

// The source name: the argument, whole, or the first word of a typed line.
struct SourceName {
  // The argument, or columns first to last of the typed field.
  std::string_view view() const {
    return typed ? unitsplit::view(field).substr(static_cast<std::size_t>(first - 1),
                                                 static_cast<std::size_t>(last - first + 1))
                 : argument;
  }

  std::string_view argument;
  bool typed = false;
  Field<kSourceNameWidth> field;
  int first = 1;
  int last = 0;
};

// The source name, or no name and how the run stops: a blank name was
// typed (BlankName), or FILE is not there and standard input is no terminal
// (NoSource, told on the error output: a script's input holds no names).
struct SourceLookup {
  std::optional<SourceName> name;
  RunEnd end = RunEnd::EndOfInput;
};

// `argument` is FILE from the command line, or null when there was none.
// Unless `may_ask`, a FILE that is not there fails the run instead of the
// prompt asking for another.
SourceLookup find_source_name(const char* argument, bool may_ask, Console& console, Files& files);

// The base of a file name (all before the first point of its last part)
// followed by ".LIB", whole.
LibraryName make_library_name(std::string_view file_name);

}  // namespace unitsplit
