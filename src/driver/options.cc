#include "driver/options.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "output/makefile.h"
#include "records/messages.h"

namespace unitsplit {

namespace {

enum class Option { Help, Version, Only, DryRun, Directory, Modern, FreeForm, FixedForm, Makefile };

struct OptionName {
  std::string_view name;
  Option option;
  bool takes_value;
  bool value_optional = false;  // --name or --name=VALUE, never --name VALUE
};

constexpr std::array<OptionName, 9> kOptions = {{
    {"help", Option::Help, false},
    {"version", Option::Version, false},
    {"only", Option::Only, true},
    {"dry-run", Option::DryRun, false},
    {"directory", Option::Directory, true},
    {"modern", Option::Modern, false},
    {"free-form", Option::FreeForm, false},
    {"fixed-form", Option::FixedForm, false},
    {"makefile", Option::Makefile, false, true},
}};

// The option a word names, whole or by a prefix that fits only one, as
// GNU programs take them; null when none or more than one fit.
const OptionName* find_option(std::string_view word, bool& ambiguous) {
  const OptionName* found = nullptr;
  ambiguous = false;
  for (const OptionName& o : kOptions) {
    if (o.name == word) return &o;
    if (o.name.starts_with(word)) {
      ambiguous = found != nullptr;
      found = &o;
    }
  }
  return ambiguous ? nullptr : found;
}

std::string upper_case(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

CommandLine usage_error(UsageProblem problem, std::string_view subject = {}) {
  CommandLine line;
  line.request = Request::UsageError;
  line.error = msg_usage_error(problem, subject).view();
  return line;
}

// Takes the option's value into `options`; false when it is no good, with
// what is wrong in `why`.
bool take(Option option, std::string_view value, Options& options, UsageProblem& why) {
  switch (option) {
    case Option::Only:
      if (value.empty()) {
        why = UsageProblem::NoUnitName;
        return false;
      }
      options.only.push_back(upper_case(value));
      return true;
    case Option::Directory:
      if (value.empty()) {
        why = UsageProblem::NoDirectory;
        return false;
      }
      options.directory = value.data();
      return true;
    case Option::DryRun: options.dry_run = true; return true;
    case Option::Modern: options.modern = true; return true;
    case Option::FreeForm:
      options.free_form = true;
      options.fixed_form = false;
      return true;
    case Option::FixedForm:
      options.fixed_form = true;
      options.free_form = false;
      return true;
    case Option::Makefile:
      if (value.data() != nullptr && value.empty()) {
        why = UsageProblem::NoMakefileName;
        return false;
      }
      options.makefile = value.data() != nullptr ? value.data() : kDefaultMakefileName;
      return true;
    case Option::Help:
    case Option::Version: break;
  }
  return true;
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
  CommandLine line;
  int i = 1;
  for (; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (!arg.starts_with("--")) break;  // FILE: the options end here
    std::string_view word = arg.substr(2);
    const std::size_t equals = word.find('=');
    const bool has_value = equals != std::string_view::npos;
    const std::string_view name = word.substr(0, equals);
    bool ambiguous = false;
    const OptionName* option = name.empty() ? nullptr : find_option(name, ambiguous);
    if (option == nullptr) {
      return usage_error(ambiguous ? UsageProblem::AmbiguousOption : UsageProblem::UnknownOption, arg);
    }
    if (option->option == Option::Help) line.request = Request::Help;
    if (option->option == Option::Version && line.request != Request::Help) line.request = Request::Version;
    if (!option->takes_value && !option->value_optional && has_value) {
      return usage_error(UsageProblem::TakesNoValue, option->name);
    }
    std::string_view value;
    if (option->value_optional && has_value) value = word.substr(equals + 1);
    if (option->takes_value) {
      if (has_value) {
        value = word.substr(equals + 1);
      } else if (i + 1 < argc) {
        value = argv[++i];
      } else {
        return usage_error(UsageProblem::NeedsValue, option->name);
      }
    }
    UsageProblem why{};
    if (!take(option->option, value, line.options, why)) return usage_error(why);
  }
  if (i < argc) line.options.file = argv[i];
  if (line.request == Request::Run && (line.options.free_form || line.options.fixed_form) && !line.options.modern) {
    return usage_error(UsageProblem::NeedsModern, line.options.free_form ? "free-form" : "fixed-form");
  }
  return line;
}

}  // namespace unitsplit
