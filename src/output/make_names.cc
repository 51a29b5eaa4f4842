/*
 * Derives the names of objects, programs and the library, decides whether make can take a unit
 * file's name, and writes names so that make and the shell read them back unchanged. The names are
 * put together in fixed arrays and returned by value. The two word writers double or quote "$" but
 * escape nothing else, so a name has to get through why_not_buildable or is_make_path before it
 * reaches them.
 */
#include "output/make_names.h"

#include <algorithm>

namespace unitsplit {

namespace {

// Plain ranges decide, not the locale, so a byte above 127 is no letter whether char is signed or
// not.
bool is_alnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The characters every make takes in a file name as they stand, and "$",
// which it takes doubled.
bool make_takes(char c) { return is_alnum(c) || std::string_view("._+,@-$").find(c) != std::string_view::npos; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool ends_with_letters(std::string_view name, std::string_view ending) {
  // Without this the subtraction below would wrap round and substr would throw.
  if (name.size() < ending.size()) return false;
  const std::string_view tail = name.substr(name.size() - ending.size());
  return std::equal(tail.begin(), tail.end(), ending.begin(), [](char a, char b) { return lower(a) == lower(b); });
}

BuildName build_name(std::string_view text, std::string_view suffix) {
  BuildName name;
  // The text is cut, never the suffix, so the object of an overlong stem still ends in ".o". The
  // suffix must fit the array, or this subtraction wraps.
  const std::size_t n = std::min(text.size(), name.chars.size() - suffix.size());
  std::copy_n(text.begin(), n, name.chars.begin());
  std::copy(suffix.begin(), suffix.end(), name.chars.begin() + n);
  name.length = static_cast<std::uint8_t>(n + suffix.size());
  return name;
}

// The targets the makefile has of its own.
constexpr std::string_view kOwnTargets[] = {"all", "objects", "programs", "clean"};

// Equal sizes make the compared tail the whole name, so ".F" matches ".f" but not ".fpp".
bool same_letters(std::string_view a, std::string_view b) { return a.size() == b.size() && ends_with_letters(a, b); }

// The form gfortran reads a file in by its extension.
enum class NamedForm { Fixed, Free, None };

NamedForm named_form(std::string_view extension) {
  for (std::string_view e : {".f", ".for", ".ftn", ".fpp"})
    if (same_letters(extension, e)) return NamedForm::Fixed;
  for (std::string_view e : {".f90", ".f95", ".f03", ".f08"})
    if (same_letters(extension, e)) return NamedForm::Free;
  // An empty extension ends here too, which makes form_options name the language outright.
  return NamedForm::None;
}

}  // namespace

BuildName object_name(std::string_view unit_file_stem) { return build_name(unit_file_stem, ".o"); }

BuildName program_name(std::string_view unit_file_stem) {
  BuildName name = build_name(unit_file_stem, "");
  for (std::size_t i = 0; i < name.length; ++i) name.chars[i] = lower(name.chars[i]);
  return name;
}

std::string_view why_not_buildable(const UnitFileName& unit_file, BuildRole role) {
  const std::string_view file = unit_file.view();
  const bool plain =
      !file.empty() && file[0] != '-' && file[0] != '.' && std::all_of(file.begin(), file.end(), make_takes);
  if (!plain) return "make cannot take its name";
  // Only a program can meet the makefile's own targets, since an object's name ends in ".o".
  if (role != BuildRole::MainProgram) return {};
  // The targets are listed in lower case, as program_name gives its result: CLEAN becomes "clean"
  // and is refused, PROGRAMS.001 becomes "programs.001" and passes.
  const BuildName program = program_name(unit_file.stem());
  for (std::string_view own : kOwnTargets)
    if (program.view() == own) return "its program would be named like a target of the makefile";
  return {};
}

bool is_make_path(std::string_view path) {
  // A point may come first here, unlike in a unit file name, so "../inc/A.INC" passes; "$" is
  // refused although make_takes accepts it.
  return !path.empty() && path[0] != '-' &&
         std::all_of(path.begin(), path.end(), [](char c) { return c == '/' || (c != '$' && make_takes(c)); });
}

std::string_view form_options(std::string_view unit_file_extension, UnitForms forms) {
  const bool free = forms.form == SourceForm::Free;
  const NamedForm named = named_form(unit_file_extension);
  if (named == NamedForm::None) {
    if (!forms.preprocessed) return free ? "-x f95" : "-x f77";
    return free ? "-x f95-cpp-input" : "-x f77-cpp-input";
  }
  // The extension tells a form, so only a differing one needs an option: ".FOR" read as free form
  // gives "-ffree-form". Preprocessing has no say here.
  if ((named == NamedForm::Free) == free) return {};
  return free ? "-ffree-form" : "-ffixed-form";
}

BuildName library_file_name(std::string_view library_name) {
  if (ends_with_letters(library_name, ".LIB")) library_name.remove_suffix(4);
  const std::size_t slash = library_name.rfind('/');
  if (slash != std::string_view::npos) library_name.remove_prefix(slash + 1);
  char base[kUnitFileNameCapacity];
  const std::size_t n = std::min(library_name.size(), sizeof base);
  for (std::size_t i = 0; i < n; ++i) {
    const char c = lower(library_name[i]);
    // "$" becomes "_" as well, because the makefile's LIBRARY line writes this name without
    // doubling.
    base[i] = make_takes(c) && c != '$' ? c : '_';
  }
  BuildName name = build_name("lib", "");
  const BuildName rest = build_name(std::string_view(base, n), ".a");
  // The 3 is the length of "lib"; the copy and the length are both held to the array.
  std::copy_n(rest.chars.begin(), std::min<std::size_t>(rest.length, name.chars.size() - 3), name.chars.begin() + 3);
  name.length = static_cast<std::uint8_t>(std::min<std::size_t>(rest.length + 3, name.chars.size()));
  return name;
}

void write_make_word(OutputFile& file, std::string_view name) {
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t dollar = name.find('$', at);
    // When no "$" is left, dollar is npos and substr takes the rest: "A$B" goes out as "A", "$$"
    // and "B".
    file.write_bytes(name.substr(at, dollar - at));
    if (dollar == std::string_view::npos) return;
    file.write_bytes("$$");
    at = dollar + 1;
  }
}

void write_shell_word(OutputFile& file, std::string_view name) {
  // Make turns "$$" back into "$", and the single quotes then keep the shell from expanding it:
  // A$B is written 'A$$B'.
  const bool quoted = name.find('$') != std::string_view::npos;
  if (quoted) file.write_bytes("'");
  write_make_word(file, name);
  if (quoted) file.write_bytes("'");
}

// Module names hold letters, digits, "_" and maybe "$", which no macro name
// may: it becomes "-", which no Fortran name holds. The point parts the
// kind, the ancestor and the name.
void write_module_macro(OutputFile& file, std::string_view kind, std::string_view ancestor, std::string_view name) {
  auto put = [&file](std::string_view part) {
    for (char c : part) file.write_bytes(c == '$' ? std::string_view("-") : std::string_view(&c, 1));
  };
  put(kind);
  file.write_bytes(".");
  // A module has no ancestor and gives "module.GEOM"; submodule AREA of GEOM gives
  // "submodule.GEOM.AREA".
  if (!ancestor.empty()) {
    put(ancestor);
    file.write_bytes(".");
  }
  put(name);
}

}  // namespace unitsplit
