#include "driver/start_run.h"

#include <cerrno>
#include <cstring>

#include "analysis/unit_file_name.h"
#include "catalogue/messages.h"
#include "records/failure.h"

namespace unitsplit {

namespace {

constexpr int kWidth = static_cast<int>(kSourceNameWidth);

SourceName take_argument(const char* argument) {
  SourceName name;
  name.argument = argument;
  return name;
}

// The end of the console input while a name is awaited is a failure; the
// report names the last name that was looked for in vain, if any.
void fail_at_end_of_input(const std::optional<SourceName>& missing) {
  constexpr std::string_view kEnd = "end of input; ";
  constexpr std::string_view kNoFile = "no file named ";
  constexpr std::string_view kNoName = "no file name was typed";
  // Room for the name quoted; a longer one is cut, as the failure's reason
  // would cut it.
  char reason[kEnd.size() + kNoFile.size() + 2 * kSourceNameWidth];
  std::size_t length = kEnd.copy(reason, kEnd.size());
  if (missing) {
    length += kNoFile.copy(reason + length, kNoFile.size());
    length += quote_name(missing->view(), reason + length, sizeof reason - length);
  } else {
    length += kNoName.copy(reason + length, kNoName.size());
  }
  fail(Operation::Read, {}, std::string_view(reason, length));
}

// The name is the first blank-delimited word of the typed line, whole;
// nothing when the line is blank. A word the line's field could not hold
// whole names no file: it is told, and the name asked for again.
std::optional<SourceName> take_typed_name(Console& console, const std::optional<SourceName>& missing) {
  SourceName name;
  name.typed = true;
  for (;;) {
    console.show(msg_prompt());
    if (!console.read_line(name.field)) fail_at_end_of_input(missing);
    int first = 1;
    while (first <= kWidth && name.field[static_cast<std::size_t>(first - 1)] == kBlank) ++first;
    if (first > kWidth) return std::nullopt;
    int last = first;
    while (last < kWidth && name.field[static_cast<std::size_t>(last)] != kBlank) ++last;
    name.first = first;
    name.last = last;
    if (last < kWidth || !console.line_cut()) return name;
    console.write_error(msg_typed_name_too_long(kSourceNameWidth).view());
  }
}

// The source is looked for until it is found; each name that is not there
// is told before the prompt asks again. A FILE that is not there while
// standard input is a pipe or a file ends the run: what the input holds is
// a script's data, never the name meant.
SourceLookup find_source(std::optional<SourceName> name, bool may_ask, Console& console, Files& files) {
  while (name) {
    // A device name is there as it is for a unit file of the card rules.
    const int why = files.source_missing(name->view(), is_device_name(name->view()));
    if (why == 0) return {name};
    if (!may_ask) fail(Operation::Open, name->view(), why);
    const std::string_view reason = why == ENOENT ? std::string_view("no such file") : std::strerror(why);
    console.write_error(msg_no_source(name->view(), reason).view());
    if (!name->typed && !console.input_is_terminal()) return {std::nullopt, RunEnd::NoSource};
    name = take_typed_name(console, name);
  }
  return {std::nullopt, RunEnd::BlankName};
}

}  // namespace

LibraryName make_library_name(std::string_view file_name) {
  // The point is looked for in the last part of a path only: the library of
  // ../src/HEAT.FOR is ../src/HEAT.LIB.
  const std::size_t slash = file_name.rfind('/');
  const std::size_t from = slash == std::string_view::npos ? 0 : slash + 1;
  const std::string_view base = file_name.substr(0, file_name.find('.', from));
  LibraryName library;
  library.length = base.copy(library.chars.data(), LibraryName::kCapacity - 4);
  library.length += std::string_view(".LIB").copy(library.chars.data() + library.length, 4);
  return library;
}

SourceLookup find_source_name(const char* argument, bool may_ask, Console& console, Files& files) {
  return find_source(argument != nullptr ? take_argument(argument) : take_typed_name(console, std::nullopt), may_ask,
                     console, files);
}

}  // namespace unitsplit
