#include "driver/start_run.h"

#include <cstring>

#include "records/failure.h"
#include "records/messages.h"

namespace unitsplit {

namespace {

constexpr int kWidth = static_cast<int>(kSourceNameWidth);

SourceName take_argument(const char* argument) {
  std::string_view text(argument, strnlen(argument, kSourceNameWidth));
  SourceName name;
  assign(name.field, text);
  name.first = 1;
  name.last = static_cast<int>(text.size());
  return name;
}

// The end of the console input while a name is awaited is a failure; the
// report names the last name that was looked for in vain, if any.
void fail_at_end_of_input(const std::optional<SourceName>& missing) {
  constexpr std::string_view kEnd = "end of input; ";
  constexpr std::string_view kNoFile = "no file named ";
  constexpr std::string_view kNoName = "no file name was typed";
  char reason[kEnd.size() + kNoFile.size() + kSourceNameWidth];
  std::size_t length = kEnd.copy(reason, kEnd.size());
  if (missing) {
    length += kNoFile.copy(reason + length, kNoFile.size());
    length += missing->view().copy(reason + length, kSourceNameWidth);
  } else {
    length += kNoName.copy(reason + length, kNoName.size());
  }
  fail(Operation::Read, {}, std::string_view(reason, length));
}

// The name is the first blank-delimited word of the typed line; nothing when
// the line is blank.
std::optional<SourceName> take_typed_name(Console& console, const std::optional<SourceName>& missing) {
  SourceName name;
  console.show(msg_prompt());
  if (!console.read_line(name.field)) fail_at_end_of_input(missing);
  int first = 1;
  while (first <= kWidth && name.field[first - 1] == kBlank) ++first;
  if (first > kWidth) return std::nullopt;
  int last = first;
  while (last < kWidth && name.field[last] != kBlank) ++last;
  name.first = first;
  name.last = last;
  return name;
}

}  // namespace

LibraryName make_library_name(std::string_view file_name) {
  // The point is looked for in the last part of a path only: the library of
  // ../src/HEAT.FOR is ../src/HEAT.LIB.
  const std::size_t slash = file_name.rfind('/');
  const std::size_t from = slash == std::string_view::npos ? 0 : slash + 1;
  std::string_view base = file_name.substr(0, file_name.find('.', from));
  LibraryName library = blank_field<kLibraryNameWidth>();
  // The base and ".LIB", cut together at the field's end; a base longer
  // than a source name is cut first, so that it fits the buffer.
  constexpr std::string_view kLib = ".LIB";
  char joined[kSourceNameWidth + kLib.size()];
  std::size_t length = base.copy(joined, kSourceNameWidth);
  length += kLib.copy(joined + length, kLib.size());
  assign(library, std::string_view(joined, length));
  return library;
}

std::optional<SourceName> start_run(const char* argument, LineRule rule, Console& console, Files& files,
                                    ResponseFile& response) {
  std::optional<SourceName> name =
      argument != nullptr ? take_argument(argument) : take_typed_name(console, std::nullopt);
  // A missing file is asked for again, without a word, until one exists.
  while (name && !files.source_exists(name->view())) name = take_typed_name(console, name);
  if (!name) return std::nullopt;

  files.open_source(name->view(), rule);
  response.open();
  response.begin(make_library_name(name->view()));
  return name;
}

}  // namespace unitsplit
