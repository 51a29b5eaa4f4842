/*
 * Builds the texts of the console and of standard error as values of fixed capacity, without
 * printing them. Each msg_ function chains pieces onto a Builder and ends with done() or open(),
 * which return a copy of the finished message. Names that may hold blanks or control characters
 * pass through quote_name first, and numbers are either set in fixed columns by put_integer or
 * written at their natural width by decimal. The hints share one opening, from hint(), and many
 * choose their wording by whether a count is one.
 */
#include "catalogue/messages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "catalogue/int_field.h"

namespace unitsplit {

namespace {

// A unit's file name takes at least these columns of its console line, so
// that the line counts of the card rules' names stand one under another.
constexpr std::size_t kFileNameColumns = 12;

// Holds the message it fills, for either message type. The length never passes kCapacity, so the
// room left, a difference of unsigned numbers, cannot wrap round. Each step returns the builder
// itself for chaining.
template <typename Built>
class Builder {
 public:
  // Copies what fits and drops the rest. The characters are copied at once, so `s` need not
  // outlive the call.
  Builder& text(std::string_view s) {
    s = s.substr(0, Built::kCapacity - message_.length);
    std::memcpy(message_.text + message_.length, s.data(), s.size());
    message_.length += s.size();
    return *this;
  }
  Builder& integer(std::size_t width, std::int64_t value) {
    // A number goes in whole or not at all: with its last digits cut off it would read as another
    // number.
    if (width > Built::kCapacity - message_.length) return *this;
    put_integer(message_.text + message_.length, width, value);
    message_.length += width;
    return *this;
  }
  // A name the user gave, as GNU tools show it (quote_name).
  Builder& name(std::string_view s) {
    // The quoted form can be longer than the name, so it is made in a buffer of its own, as large
    // as a whole message, and then cut again to the room left.
    char quoted[Built::kCapacity];
    return text(std::string_view(quoted, quote_name(s, quoted, sizeof quoted)));
  }
  Builder& blanks(std::size_t count) {
    for (; count > 0 && message_.length < Built::kCapacity; --count) message_.text[message_.length++] = ' ';
    return *this;
  }
  // For a console line that a later message continues, as msg_unit_lines does after msg_writing.
  Built open() {
    message_.leave_open = true;
    return message_;
  }
  Built done() { return message_; }

 private:
  Built message_;
};

using MessageBuilder = Builder<Message>;
using ErrorBuilder = Builder<ErrorMessage>;

// The number in decimal, as many digits as it takes.
std::string_view decimal(std::int64_t value, char (&digits)[24]) {
  // The longest value, the lowest int64, takes 20 characters and a terminator, so 24 are enough.
  // The result points into the caller's array, which must live until text() has copied it.
  const int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
  return std::string_view(digits, static_cast<std::size_t>(n));
}

// The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would be negative
// there and count as control characters.
bool is_control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

bool needs_quotes(std::string_view name) {
  // Without quotes an empty name would leave no trace in the message.
  if (name.empty()) return true;
  for (char c : name)
    if (c == ' ' || is_control(c)) return true;
  return false;
}

// A shell keeps these special between double quotes.
bool double_quotes_take(std::string_view name) {
  // Double quotes are worth using only for a name with a single quote in it, which they show
  // unescaped: it's new becomes "it's new". Names without one take single quotes.
  if (name.find('\'') == std::string_view::npos) return false;
  for (char c : name)
    if (is_control(c) || c == '"' || c == '$' || c == '`' || c == '\\' || c == '!') return false;
  return true;
}

// The escape of a control character inside $'...'.
std::string_view control_escape(char c, char (&octal)[5]) {
  // The characters with a letter escape get it; the others become a backslash and three octal
  // digits, two or three bits to a digit. Escape, 0x1b, gives \033 and delete, 0x7f, gives \177.
  // In the octal case the result points into `octal`, so the caller must use it while that array
  // lives.
  switch (c) {
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\v': return "\\v";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: break;
  }
  const auto u = static_cast<unsigned char>(c);
  octal[0] = '\\';
  octal[1] = static_cast<char>('0' + (u >> 6));
  octal[2] = static_cast<char>('0' + ((u >> 3) & 7));
  octal[3] = static_cast<char>('0' + (u & 7));
  return std::string_view(octal, 4);
}

// Appends to a buffer, cutting what does not fit.
class Appender {
 public:
  Appender(char* out, std::size_t capacity) : out_(out), capacity_(capacity) {}
  void add(std::string_view s) {
    // length_ never exceeds capacity_, so once the buffer is full this leaves an empty piece and
    // further calls add nothing.
    s = s.substr(0, capacity_ - length_);
    std::memcpy(out_ + length_, s.data(), s.size());
    length_ += s.size();
  }
  void add(char c) { add(std::string_view(&c, 1)); }
  std::size_t length() const { return length_; }

 private:
  char* out_;
  std::size_t capacity_;
  std::size_t length_ = 0;
};

}  // namespace

// Returns the number of characters written, at most `capacity`, and adds no terminator. A plain
// name is copied unchanged. When the buffer is too small the end is cut, which can take the
// closing quote with it.
std::size_t quote_name(std::string_view name, char* out, std::size_t capacity) {
  Appender a(out, capacity);
  if (!needs_quotes(name)) {
    a.add(name);
  } else if (double_quotes_take(name)) {
    a.add('"');
    a.add(name);
    a.add('"');
  } else {
    // Single quotes, a quote inside as '\'', and each run of control
    // characters as $'...' between them: the shell reads the name back.
    a.add('\'');
    // Tells whether the open quote is a $'...' one, so that a run of control characters shares one
    // pair. A name of a, newline, tab, b comes out as 'a'$'\n\t''b': the '$' piece switches to
    // escapes before the newline, and the '' piece switches back before the b.
    bool in_escapes = false;
    for (char c : name) {
      if (is_control(c)) {
        if (!in_escapes) a.add("'$'");
        in_escapes = true;
        char octal[5];
        a.add(control_escape(c, octal));
        continue;
      }
      if (in_escapes) a.add("''");
      in_escapes = false;
      if (c == '\'')
        a.add("'\\''");
      else
        a.add(c);
    }
    // One quote closes whichever kind is open, so a name that ends in a control character needs no
    // switch back.
    a.add('\'');
  }
  return a.length();
}

Message msg_prompt() { return MessageBuilder().text(" ").text("Name of Fortran file to be split? ").done(); }

// The number's field supplies the blank before it: a limit of 2000 fills five columns as " 2000".
// A limit of five digits would touch the word before it.
Message msg_too_many_leading(std::int64_t limit) {
  return MessageBuilder().text(" More than").integer(5, limit).text(" leading comments").done();
}

// The name is padded to 12 columns: SOLVE.FOR, with 9 characters, gets 3 blanks. The min keeps the
// subtraction from wrapping round for longer names, which get none.
Message msg_writing(std::int64_t units_written, std::string_view unit_file_name) {
  return MessageBuilder()
      .integer(6, units_written)
      .text(". Writing ")
      .text(unit_file_name)
      .blanks(kFileNameColumns - std::min(unit_file_name.size(), kFileNameColumns))
      .open();
}

// Continues the line msg_writing left open. Seven columns keep the counts right-aligned, with a
// blank before them up to six digits; a count of eight digits shows as asterisks.
Message msg_unit_lines(std::int64_t unit_lines) {
  return MessageBuilder().integer(7, unit_lines).text(" lines").done();
}

Message msg_too_many_conflicts(std::string_view unit_name) {
  // The name and its point, then a wild card for every extension tried.
  return MessageBuilder().text(" ").text(" Too many conflicting filenames: ").text(unit_name).text(".*").done();
}

// The second field's blanks part it from the words before it: 3 units give "read     3 routines".
Message msg_summary(std::int64_t lines_read, std::int64_t units_written) {
  return MessageBuilder().integer(8, lines_read).text(" lines read").integer(6, units_written).text(" routines").done();
}

Message msg_nesting_too_deep(std::int64_t limit, std::int64_t line) {
  char levels[24], number[24];
  return MessageBuilder()
      .text(" More than ")
      .text(decimal(limit, levels))
      .text(" levels of nesting at line ")
      .text(decimal(line, number))
      .done();
}

// With verb "open", name "a b" and reason "denied" the text is: unitsplit: cannot open 'a b':
// denied.
ErrorMessage msg_io_failure(std::string_view verb, std::string_view name, std::string_view reason) {
  ErrorBuilder b;
  b.text("unitsplit: ");
  // A failure that concerns no file, such as the end of the input at the
  // prompt, is told by its reason alone.
  if (!name.empty()) {
    b.text("cannot ").text(verb).text(" ");
    // The fixed names of standard input, standard output and the scratch file go in bare; other
    // names are quoted where they need it.
    if (name == kStandardInputName || name == kStandardOutputName || name == kScratchFileName)
      b.text(name);
    else
      b.name(name);
    b.text(": ");
  }
  return b.text(reason).text("\n").done();
}

ErrorMessage msg_no_source(std::string_view name, std::string_view reason) {
  return ErrorBuilder().text("unitsplit: ").name(name).text(": ").text(reason).text("\n").done();
}

ErrorMessage msg_typed_name_too_long(std::size_t width) {
  char digits[24];
  return ErrorBuilder()
      .text("unitsplit: a typed name longer than ")
      .text(decimal(static_cast<std::int64_t>(width), digits))
      .text(" characters names no file\n")
      .done();
}

ErrorMessage msg_interrupted(std::string_view signal_name) {
  return ErrorBuilder().text("unitsplit: interrupted by ").text(signal_name).text("\n").done();
}

ErrorMessage msg_removed_unfinished(std::string_view name) {
  return ErrorBuilder().text("unitsplit: removed ").name(name).text(", which could not be finished\n").done();
}

ErrorMessage msg_cannot_remove_unfinished(std::string_view name, std::string_view reason) {
  return ErrorBuilder()
      .text("unitsplit: ")
      .name(name)
      .text(" could not be finished, nor removed: ")
      .text(reason)
      .text("\n")
      .done();
}

ErrorMessage msg_left_as_it_was(std::string_view name) {
  return ErrorBuilder().text("unitsplit: ").name(name).text(" left as it was\n").done();
}

// `lines` is the number of lines affected and chooses the singular or plural; `first_line` is the
// position of the first of them in the source.
ErrorMessage msg_lines_cut(std::int64_t lines, std::int64_t first_line) {
  char count[24], first[24];
  return ErrorBuilder()
      .text("unitsplit: warning: ")
      .text(decimal(lines, count))
      .text(lines == 1 ? " line" : " lines")
      .text(" lost text past column 128 or after a CR; the first is line ")
      .text(decimal(first_line, first))
      .text("\n")
      .done();
}

ErrorMessage msg_no_unit_named(std::string_view name) {
  return ErrorBuilder().text("unitsplit: no unit named ").name(name).text("\n").done();
}

namespace {

// Returned by value, so a caller can chain onto the temporary in one expression or keep it in a
// variable when parts depend on conditions. In a chain, done() copies the message out before the
// temporary is destroyed.
ErrorBuilder hint() {
  ErrorBuilder b;
  b.text("unitsplit: hint: ");
  return b;
}

}  // namespace

ErrorMessage msg_hint_no_unit(std::string_view source_name) {
  return hint().text("no program unit found in ").name(source_name).text("\n").done();
}

ErrorMessage msg_hint_no_end(std::string_view unit_name, std::string_view file_name) {
  ErrorBuilder b = hint();
  b.text("the last unit");
  // A unit without a name leaves out the name and both commas, and the sentence still reads: "the
  // last unit has no END line".
  if (!unit_name.empty()) b.text(", ").text(unit_name).text(",");
  return b.text(" has no END line: ").text(file_name).text(" ends where the source ends\n").done();
}

ErrorMessage msg_hint_numbered(std::int64_t units, std::string_view first_file, bool remedy) {
  char count[24];
  ErrorBuilder b = hint();
  b.text(decimal(units, count));
  if (units == 1) {
    b.text(" unit went to a numbered name (").text(first_file).text(") because its first name was taken");
  } else {
    b.text(" units went to numbered names (the first: ").text(first_file).text(") because their first name was taken");
  }
  // The advice is the same for one unit or several, so it follows both wordings; the caller
  // decides whether it applies.
  if (remedy) b.text("; to split afresh, use --directory=NEW or --replace");
  return b.text("\n").done();
}

ErrorMessage msg_hint_gone_units(std::int64_t units, std::string_view names) {
  char count[24];
  ErrorBuilder b = hint();
  b.text(decimal(units, count));
  if (units == 1) {
    b.text(" unit of the last split is gone from the source: ").text(names).text("; its file was left as it was");
  } else {
    b.text(" units of the last split are gone from the source: ").text(names);
    char shown[24];
    // `names` may list fewer units than `units` counts. Commas plus one gives the number listed:
    // "A, B, C" with 5 units adds " and 2 more". This needs a list with at least one name, since
    // an empty one would count as one, and commas only between names.
    const auto listed = static_cast<std::int64_t>(std::count(names.begin(), names.end(), ',') + 1);
    if (listed < units) b.text(" and ").text(decimal(units - listed, shown)).text(" more");
    b.text("; their files were left as they were");
  }
  return b.text("\n").done();
}

ErrorMessage msg_temporary_left(std::string_view name, std::string_view reason) {
  return ErrorBuilder()
      .text("unitsplit: the temporary file ")
      .text(name)
      .text(" could not be removed: ")
      .text(reason)
      .text("\n")
      .done();
}

ErrorMessage msg_hint_free_form(std::string_view source_name) {
  return hint()
      .name(source_name)
      .text(" is named as free-form source, but the default rules read fixed form; use --modern\n")
      .done();
}

ErrorMessage msg_hint_conditional_wraps(std::int64_t conditionals, std::int64_t first_line) {
  char count[24];
  char line[24];
  ErrorBuilder b = hint();
  // `first_line` serves both wordings, as the line of the only #if or of the first of several.
  if (conditionals == 1) {
    b.text("a preprocessor conditional wraps several units (its #if at line ");
  } else {
    b.text(decimal(conditionals, count)).text(" preprocessor conditionals wrap several units (the first #if at line ");
  }
  return b.text(decimal(first_line, line))
      .text("): the first unit's file holds the #if and the last unit's the #endif, so they compile only together\n")
      .done();
}

ErrorMessage msg_hint_device_name(std::string_view unit_name) {
  return hint()
      .text(unit_name)
      .text(" is a reserved DOS device name, which the default rules never write; --modern writes it\n")
      .done();
}

// The hints of a wrong reading.

ErrorMessage msg_hint_later_end(std::int64_t line, std::string_view text, std::int64_t units, std::string_view file) {
  // `text` is the source line quoted as evidence. It stands before the advice, so a long one
  // leaves less room for what follows.
  char number[24], count[24];
  return hint()
      .text("line ")
      .text(decimal(line, number))
      .text(" (")
      .text(text)
      .text(") ends a unit in Fortran 90 but not in FORTRAN 77, so ")
      .text(decimal(units, count))
      .text(" units went to ")
      .text(file)
      .text("; --modern splits them\n")
      .done();
}

ErrorMessage msg_hint_reads_like_free_form(std::string_view source_name, std::int64_t line, std::string_view text,
                                           bool modern) {
  char number[24];
  ErrorBuilder b = hint();
  b.name(source_name).text(" reads like free form (line ").text(decimal(line, number)).text(": ").text(text);
  // A run already under the modern rules is told only the option it lacks; under the default rules
  // --modern has to come first.
  if (modern) return b.text("); use --free-form\n").done();
  return b.text("); use --modern (with --free-form when its name does not say the form)\n").done();
}

ErrorMessage msg_hint_define_before_units(std::int64_t line, std::string_view text) {
  char number[24];
  // Only the word is looked for, so blanks between # and undef make no difference: "#  undef N" is
  // reported as #undef.
  const std::string_view directive = text.find("undef") != std::string_view::npos ? "#undef" : "#define";
  return hint()
      .text("the ")
      .text(directive)
      .text(" at line ")
      .text(decimal(line, number))
      .text(" goes to the first unit's file only; the later units that need it do not compile alone\n")
      .done();
}

ErrorMessage msg_left_out_of_makefile(std::string_view makefile, std::string_view unit_file, std::string_view why) {
  return ErrorBuilder()
      .text("unitsplit: ")
      .name(makefile)
      .text(" leaves out ")
      .name(unit_file)
      .text(": ")
      .text(why)
      .text("\n")
      .done();
}

ErrorMessage msg_hint_shared_lines(std::int64_t lines, std::int64_t first_line) {
  char count[24];
  char line[24];
  ErrorBuilder b = hint();
  // A single line is named by its number alone; for several the count comes first and the number
  // of the first in parentheses. The explanation after it fits both.
  if (lines == 1) {
    b.text("line ").text(decimal(first_line, line)).text(" ends one unit and begins the next");
  } else {
    b.text(decimal(lines, count)).text(" lines end one unit and begin the next (the first is line ");
    b.text(decimal(first_line, line)).text(")");
  }
  return b
      .text(": a line is never cut, so the two files do not compile alone; begin the next unit on a line of its own\n")
      .done();
}

// The makefile's hints.
ErrorMessage msg_hint_outside_modules(std::int64_t modules, std::string_view names) {
  char count[24];
  ErrorBuilder b = hint();
  b.text(decimal(modules, count));
  // The count is tested before and after the list, so that verb and pronoun agree with it: "1
  // module comes ... its .mod file", "2 modules come ... their .mod files".
  b.text(modules == 1 ? " module comes from outside the source: " : " modules come from outside the source: ");
  b.text(names);
  b.text(modules == 1 ? ": its .mod file must be found through FFLAGS\n"
                      : ": their .mod files must be found through FFLAGS\n");
  return b.done();
}

ErrorMessage msg_hint_missing_includes(std::int64_t files, std::string_view names) {
  char count[24];
  ErrorBuilder b = hint();
  b.text(decimal(files, count));
  b.text(files == 1 ? " included file is" : " included files are");
  b.text(" neither in the output directory nor beside the source, and no object depends on ");
  b.text(files == 1 ? "it: " : "them: ").text(names).text("\n");
  return b.done();
}

// `there` tells whether the makefile already exists: if so it was left as it was, otherwise none
// was written. The reason given is the same.
ErrorMessage msg_makefile_left_for_only(std::string_view makefile, bool there) {
  return ErrorBuilder()
      .text("unitsplit: ")
      .text(makefile)
      .text(there ? " left as it was" : " not written")
      .text(": --only splits part of the source, and the makefile is a whole split's\n")
      .done();
}

ErrorMessage msg_cannot_write_standard_output(std::string_view reason) {
  return ErrorBuilder().text("unitsplit: cannot write standard output: ").text(reason).text("\n").done();
}

// `problem` decides how `subject` and `detail` are used, and several cases use neither. The switch
// has no default, so a compiler can warn when a new UsageProblem has no case here.
ErrorMessage msg_usage_error(UsageProblem problem, std::string_view subject, std::string_view detail) {
  ErrorBuilder b;
  b.text("unitsplit: ");
  switch (problem) {
    case UsageProblem::UnknownOption:
      // The subject is shown as it was typed, dashes included, here and for an ambiguous option.
      // The cases that print "--" themselves take the option's name without dashes.
      b.text("unknown option '").text(subject).text("' (a file of that name is reached as ./").text(detail).text(")");
      break;
    case UsageProblem::AmbiguousOption:
      b.text("option '").text(subject).text("' is ambiguous; possibilities: ").text(detail);
      break;
    case UsageProblem::TakesNoValue: b.text("option '--").text(subject).text("' takes no value"); break;
    case UsageProblem::NeedsValue: b.text("option '--").text(subject).text("' needs a value"); break;
    case UsageProblem::NoUnitName: b.text("--only needs a unit name"); break;
    case UsageProblem::NoDirectory: b.text("--directory needs a directory"); break;
    case UsageProblem::NoMakefileName: b.text("--makefile= needs a file name"); break;
    case UsageProblem::ListForm: b.text("--list= takes json, not '").text(subject).text("'"); break;
    case UsageProblem::ListNeedsFile: b.text("--list needs FILE: it asks for no name"); break;
    case UsageProblem::NeedsModern: b.text("--").text(subject).text(" goes with --modern"); break;
    case UsageProblem::ExtraOperand: b.text("extra operand '").text(subject).text("': one FILE is split a run"); break;
    case UsageProblem::GivenTwice: b.text("option '--").text(subject).text("' is given twice"); break;
    case UsageProblem::Contradict:
      // Both arguments are option names here, in the order they are to be shown.
      b.text("options '--").text(subject).text("' and '--").text(detail).text("' contradict each other");
      break;
    // The makefile's options.
    case UsageProblem::ExtraAfterMakefile:
      // `detail` completes the suggested option: with "x.mk" the advice reads --makefile=x.mk.
      b.text("extra operand '").text(subject).text("': one FILE is split a run (for the makefile's name write ");
      b.text("--makefile=").text(detail).text(")");
      break;
    case UsageProblem::MakefileNotAName:
      b.text("--makefile= takes a file name in the output directory, not the path '").text(subject).text("'");
      break;
  }
  // Each problem ends with this pointer to the help, so the cases above add no newline of their
  // own.
  return b.text("; see 'unitsplit --help'\n").done();
}

}  // namespace unitsplit
