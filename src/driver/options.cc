#include "driver/options.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "catalogue/messages.h"
#include "output/makefile.h"

namespace unitsplit {

namespace {

enum class Option { Help, Version, Only, DryRun, Replace, Directory, Modern, FreeForm, FixedForm, Makefile, List };

struct OptionName {
  std::string_view name;
  Option option;
  bool takes_value;
  char letter;                  // the short form, or 0
  bool value_optional = false;  // --name or --name=VALUE, never --name VALUE
};

constexpr std::array<OptionName, 11> kOptions = {{
    {"help", Option::Help, false, 'h'},
    {"version", Option::Version, false, 'V'},
    {"only", Option::Only, true, 0},
    {"dry-run", Option::DryRun, false, 'n'},
    {"replace", Option::Replace, false, 0},
    {"directory", Option::Directory, true, 0},
    {"modern", Option::Modern, false, 0},
    {"free-form", Option::FreeForm, false, 0},
    {"fixed-form", Option::FixedForm, false, 0},
    {"makefile", Option::Makefile, false, 0, true},
    {"list", Option::List, false, 0, true},
}};

std::string upper_case(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// The long options a prefix fits, each as '--name', for the report of an
// ambiguous one.
std::string candidates(std::string_view prefix) {
  // For the prefix "f" this gives '--free-form' '--fixed-form', in table order.
  std::string list;
  for (const OptionName& o : kOptions) {
    if (!o.name.starts_with(prefix)) continue;
    if (!list.empty()) list += ' ';
    list.append("'--").append(o.name).append("'");
  }
  return list;
}

class Parser {
 public:
  Parser(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}

  CommandLine parse() {
    for (next_ = 1; next_ < argc_ && !stopped(); ++next_) take_argument(argv_[next_]);
    // Help goes before version, and both before an error. With --help --bad the help is given;
    // with --bad --help the reading stops at the first word, and the usage error is reported.
    if (help_) line_.request = Request::Help;
    if (version_ && !help_) line_.request = Request::Version;
    if (line_.request != Request::Run) return line_;
    if (!line_.error.empty()) {
      line_.request = Request::UsageError;
      return line_;
    }
    check_form();
    return line_;
  }

 private:
  // An error ends the reading; so does one after --help or --version, which
  // answer all the same.
  bool stopped() const { return !line_.error.empty(); }

  void error(UsageProblem problem, std::string_view subject = {}, std::string_view detail = {}) {
    // The first error is kept, so callers may report another without losing it.
    if (line_.error.empty()) line_.error = msg_usage_error(problem, subject, detail).view();
  }

  void take_argument(std::string_view arg) {
    // A lone - is an operand. After --, every word is one, even a second -- or a word such as -n.
    if (options_ended_ || arg == "-" || !arg.starts_with('-')) return take_operand(arg);
    if (arg == "--") {
      options_ended_ = true;
    } else if (arg.starts_with("--")) {
      take_long(arg);
    } else {
      take_letters(arg);
    }
  }

  // An operand right after a bare --makefile was most likely meant as its
  // value: the report of the extra one says how to give it.
  void take_operand(std::string_view arg) {
    const bool after_makefile = bare_makefile_at_ > 0 && next_ == bare_makefile_at_ + 1;
    if (line_.options.file == nullptr) {
      line_.options.file = argv_[next_];
      file_after_makefile_ = after_makefile;
      return;
    }
    if (file_after_makefile_) return error(UsageProblem::ExtraAfterMakefile, arg, line_.options.file);
    if (after_makefile) return error(UsageProblem::ExtraAfterMakefile, arg, arg);
    error(UsageProblem::ExtraOperand, arg);
  }

  void take_long(std::string_view arg) {
    const std::string_view word = arg.substr(2);
    const std::size_t equals = word.find('=');
    // Without an equals sign the position is npos and substr takes the whole word. For --only=S
    // the name is "only" and the value "S".
    const std::string_view name = word.substr(0, equals);
    const OptionName* option = find_long(name);
    if (option == nullptr) {
      // An empty name, as in --=x, is a prefix of every option, so it is kept out here and
      // reported as unknown. For other names, candidates after a failed search mean that at least
      // two fit.
      if (!name.empty() && !candidates(name).empty()) {
        return error(UsageProblem::AmbiguousOption, arg, candidates(name));
      }
      return error(UsageProblem::UnknownOption, arg, arg);
    }
    if (equals != std::string_view::npos) {
      if (!option->takes_value && !option->value_optional) return error(UsageProblem::TakesNoValue, option->name);
      return take(*option, word.substr(equals + 1));
    }
    // An option with an optional value also comes here and gets a view with null data; take()
    // tells --makefile from --makefile= by that.
    if (!option->takes_value) return take(*option, {});
    if (next_ + 1 >= argc_) return error(UsageProblem::NeedsValue, option->name);
    // The next word is the value whatever it looks like: --only --modern asks for a unit named
    // --MODERN. Moving next_ keeps the loop in parse() from reading that word again.
    take(*option, argv_[++next_]);
  }

  // Short options, one letter each, none of them with a value.
  void take_letters(std::string_view arg) {
    for (char letter : arg.substr(1)) {
      const OptionName* option = find_letter(letter);
      // Letters before the unknown one have taken effect, so -hx still answers with the help.
      if (option == nullptr) return error(UsageProblem::UnknownOption, std::string{'-', letter}, arg);
      take(*option, {});
    }
  }

  // The option a word names, whole or by a prefix that fits only one.
  static const OptionName* find_long(std::string_view word) {
    const OptionName* found = nullptr;
    if (word.empty()) return nullptr;
    for (const OptionName& o : kOptions) {
      // A whole name wins at once, even over a prefix match found earlier in the table.
      if (o.name == word) return &o;
      if (!o.name.starts_with(word)) continue;
      if (found != nullptr) return nullptr;
      found = &o;
    }
    return found;
  }

  static const OptionName* find_letter(char letter) {
    for (const OptionName& o : kOptions) {
      if (o.letter != 0 && o.letter == letter) return &o;
    }
    return nullptr;
  }

  void take(const OptionName& option, std::string_view value) {
    Options& o = line_.options;
    switch (option.option) {
      case Option::Help: help_ = true; break;
      case Option::Version: version_ = true; break;
      case Option::Only:
        if (value.empty()) return error(UsageProblem::NoUnitName);
        o.only.push_back(upper_case(value));
        break;
      case Option::Directory:
        if (value.empty()) return error(UsageProblem::NoDirectory);
        // Two places to write to: which one was meant cannot be known.
        if (o.directory != nullptr) return error(UsageProblem::GivenTwice, option.name);
        o.directory = value.data();
        break;
      case Option::DryRun: o.dry_run = true; break;
      case Option::Replace: o.replace = true; break;
      case Option::Modern: o.modern = true; break;
      case Option::FreeForm: o.free_form = true; break;
      case Option::FixedForm: o.fixed_form = true; break;
      case Option::Makefile:
        // --makefile= names no file; --makefile alone is the default name.
        if (value.data() != nullptr && value.empty()) return error(UsageProblem::NoMakefileName);
        // The makefile goes beside the unit files, never elsewhere.
        if (value.find('/') != std::string_view::npos) return error(UsageProblem::MakefileNotAName, value);
        if (value.data() == nullptr) bare_makefile_at_ = next_;
        o.makefile = value.data() != nullptr ? value.data() : kDefaultMakefileName;
        break;
      case Option::List:
        if (value.data() != nullptr && value != "json") return error(UsageProblem::ListForm, value);
        o.list = value.data() != nullptr ? ListForm::Json : ListForm::Columns;
        break;
    }
  }

  void check_form() {
    const Options& o = line_.options;
    if (o.free_form && o.fixed_form) error(UsageProblem::Contradict, "free-form", "fixed-form");
    if ((o.free_form || o.fixed_form) && !o.modern) {
      error(UsageProblem::NeedsModern, o.free_form ? "free-form" : "fixed-form");
    }
    // The listing is for programs to read: no prompt may come before it.
    if (o.list != ListForm::None && o.file == nullptr) error(UsageProblem::ListNeedsFile);
    if (!line_.error.empty()) line_.request = Request::UsageError;
  }

  int argc_;
  const char* const* argv_;
  int next_ = 1;
  bool options_ended_ = false;
  bool help_ = false;
  bool version_ = false;
  int bare_makefile_at_ = 0;          // the argument of the last --makefile without a value
  bool file_after_makefile_ = false;  // FILE came right after it
  CommandLine line_;
};

}  // namespace

// The result points into argv for the source file, the directory and a named makefile, so those
// strings must outlive it.
CommandLine parse_command_line(int argc, const char* const* argv) { return Parser(argc, argv).parse(); }

}  // namespace unitsplit
