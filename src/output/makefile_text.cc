#include "output/makefile_text.h"

#include <string>

#include "base/name_set.h"
#include "output/unit_entries.h"

namespace unitsplit {

namespace {

constexpr std::size_t kLineWidth = 78;

struct UnitView {
  BuildRole role;
  std::string_view file;
  std::size_t stem_length;

  std::string_view stem() const { return file.substr(0, stem_length); }
};

// The role's letter, the stem's length and a blank come before the name.
UnitView unit_of(const Entry& entry) {
  const std::string_view b = entry.bytes;
  if (b.size() <= 3) return {role_of_letter(b.empty() ? 'L' : b[0]), {}, 0};
  return {role_of_letter(b[0]), b.substr(3), static_cast<unsigned char>(b[1])};
}

struct SubmoduleView {
  std::string_view ancestor, parent, name;
};

// The bytes are split at the first two blanks: "M P S" gives ancestor M, parent P and name S. Two
// blanks in a row, as in "M  S", leave the parent empty.
SubmoduleView submodule_of(const Entry& entry) {
  std::string_view b = entry.bytes;
  SubmoduleView v;
  const std::size_t first = b.find(' ');
  v.ancestor = b.substr(0, first);
  b = first == std::string_view::npos ? std::string_view() : b.substr(first + 1);
  const std::size_t second = b.find(' ');
  v.parent = b.substr(0, second);
  v.name = second == std::string_view::npos ? std::string_view() : b.substr(second + 1);
  return v;
}

// The modules every compiler has of its own, which a USE without INTRINSIC
// names all the same: no unit of a source builds them.
constexpr std::string_view kCompilerModules[] = {
    "ISO_FORTRAN_ENV", "ISO_C_BINDING", "IEEE_ARITHMETIC", "IEEE_EXCEPTIONS",
    "IEEE_FEATURES",   "OMP_LIB",       "OMP_LIB_KINDS",   "OPENACC",
};

bool is_compiler_module(std::string_view name) {
  for (std::string_view m : kCompilerModules)
    if (m == name) return true;
  return false;
}

// The sets of names the text is checked against, each a directory of its
// own in one NameSet.
enum NameKind : int { kModule, kSubmodule, kOwnModule, kOutside, kMissingInclude, kUnitInclude };

class Writer {
 public:
  Writer(OutputFile& file, SpillStore& units, const MakefileHeader& header, MakefileFindings& found)
      : f_(file), units_(units), h_(header), found_(found) {}

  void header(std::string_view name);
  // Reads what the units define, before anything needs it.
  void gather_modules();
  void module_macros();
  void outside_modules();
  void unit_rules();
  void lists();
  void library_and_clean();

 private:
  void put(std::string_view text) { f_.write_bytes(text); }
  // A module or submodule the unit's rule depends on, when a unit of the
  // source other than this one defines it.
  void put_module_edge(std::string_view kind, std::string_view ancestor, std::string_view name);
  bool defined(std::string_view kind, std::string_view ancestor, std::string_view name) const;
  // The key of a module this unit defines, for the set of kOwnModule.
  std::string own_key(std::string_view name) const { return std::to_string(unit_ordinal_) + "." + std::string(name); }
  void note_outside(std::string_view name);
  // An included file: a prerequisite where it is found, else named once.
  void put_include(std::string_view name);
  // Text of outside origin in a comment: nothing in it may end the comment
  // or run it on into the next line.
  void put_comment_text(std::string_view text);
  void begin_unit(const UnitView& unit);
  void end_unit();
  void list(std::string_view macro, bool (*wanted)(BuildRole), bool programs, bool in_parts);
  // The macro of the k-th part (from 1) of a list: OBJECTS, OBJECTS_2, ...
  void put_part(std::string_view macro, std::int64_t part);
  std::int64_t parts(std::int64_t count) const {
    return count == 0 ? 1 : (count + kNamesPerCommand - 1) / kNamesPerCommand;
  }

  OutputFile& f_;
  SpillStore& units_;
  const MakefileHeader& h_;
  MakefileFindings& found_;
  NameSet names_;
  std::int64_t unit_ordinal_ = 0;  // of the unit whose entries are read, from 1
  bool unit_open_ = false;
  bool includes_ = false;  // the open unit includes a file
  // An included file in the output directory that clean's wild card for
  // module files would remove: the wild card is left out.
  bool included_mod_ = false;
  bool included_smod_ = false;
  BuildRole role_ = BuildRole::LibraryMember;
  BuildName file_{};             // the unit file's name, kept past the entry it came in
  std::size_t stem_length_ = 0;  // and where its extension begins
  BuildName object_{};
};

void Writer::put_comment_text(std::string_view text) {
  for (char c : text) put(c >= ' ' && c <= '~' && c != '\\' ? std::string_view(&c, 1) : std::string_view("?"));
}

void Writer::header(std::string_view name) {
  put("# Made by unitsplit from ");
  put_comment_text(h_.source);
  put(": the rules that build its units,\n# their library and their programs. Run \"make -f ");
  put_comment_text(name);
  put("\", with -j to\n# build in parallel; FC, FFLAGS, AR and LIBRARY may be set there too,\n");
  put("# and LDFLAGS (before the objects) and LDLIBS (after the library) link\n");
  put("# the programs with outside libraries: LDFLAGS=-L/opt/lib LDLIBS=-lext.\n");
  put(".POSIX:\n.SUFFIXES:\n\nFC = gfortran\nFFLAGS = -O2\nLDFLAGS =\nLDLIBS =\nAR = ar\nLIBRARY = ");
  put(h_.library.view());
  put("\n\nall: objects $(LIBRARY) programs\n");
}

void Writer::gather_modules() {
  EntryReader reader(units_);
  std::int64_t ordinal = 0;
  for (Entry e; reader.next(e);) {
    if (e.tag == EntryTag::Unit) ordinal += 1;
    if (e.tag == EntryTag::Module) {
      names_.add(kModule, e.bytes);
      unit_ordinal_ = ordinal;
      names_.add(kOwnModule, own_key(e.bytes));
    }
    if (e.tag == EntryTag::Submodule) {
      const SubmoduleView s = submodule_of(e);
      names_.add(kSubmodule, std::string(s.ancestor) + "." + std::string(s.name));
    }
  }
  unit_ordinal_ = 0;
}

bool Writer::defined(std::string_view kind, std::string_view ancestor, std::string_view name) const {
  if (kind == "module") return names_.contains(kModule, name);
  return names_.contains(kSubmodule, std::string(ancestor) + "." + std::string(name));
}

// Defined before any rule, since make reads a rule's prerequisites at once.
void Writer::module_macros() {
  EntryReader reader(units_);
  BuildName object;
  bool any = false;
  for (Entry e; reader.next(e);) {
    if (e.tag == EntryTag::Unit) object = object_name(unit_of(e).stem());
    if (e.tag != EntryTag::Module && e.tag != EntryTag::Submodule) continue;
    if (!any) {
      put("\n# The object of each module and submodule: its compile writes the\n");
      put("# module's files, which the units that use it read.\n");
      any = true;
    }
    if (e.tag == EntryTag::Module) {
      write_module_macro(f_, "module", {}, e.bytes);
    } else {
      const SubmoduleView s = submodule_of(e);
      write_module_macro(f_, "submodule", s.ancestor, s.name);
    }
    put(" = ");
    write_make_word(f_, object.view());
    put("\n");
  }
}

void Writer::note_outside(std::string_view name) {
  if (names_.contains(kOutside, name)) return;
  names_.add(kOutside, name);
  if (found_.outside_modules.count == 0) put("\n# From outside the source, their .mod files found through FFLAGS:");
  put(" ");
  put_comment_text(name);
  found_.outside_modules.add(name);
}

// Each module a unit uses that no unit defines, once: listed in one comment
// line, with no edge; the compilers' own modules are not listed.
void Writer::outside_modules() {
  EntryReader reader(units_);
  for (Entry e; reader.next(e);) {
    std::string_view module;
    if (e.tag == EntryTag::Uses) module = e.bytes;
    if (e.tag == EntryTag::Submodule) module = submodule_of(e).ancestor;
    if (module.empty() || names_.contains(kModule, module) || is_compiler_module(module)) continue;
    note_outside(module);
  }
  if (found_.outside_modules.count > 0) put("\n");
}

void Writer::put_module_edge(std::string_view kind, std::string_view ancestor, std::string_view name) {
  if (!defined(kind, ancestor, name)) return;
  // A unit that holds the module it uses, as when one line ends a unit and
  // starts the next, needs no other object first.
  if (kind == "module" && names_.contains(kOwnModule, own_key(name))) return;
  put(" $(");
  write_module_macro(f_, kind, ancestor, name);
  put(")");
}

void Writer::put_include(std::string_view name) {
  includes_ = true;
  const std::string path = h_.includes != nullptr ? h_.includes->find(name) : std::string();
  if (!path.empty() && is_make_path(path)) {
    // Included in each procedure of a unit, a file is its prerequisite once.
    const std::string key = own_key(path);
    if (names_.contains(kUnitInclude, key)) return;
    names_.add(kUnitInclude, key);
    if (path.find('/') == std::string::npos) {
      included_mod_ = included_mod_ || path.ends_with(".mod");
      included_smod_ = included_smod_ || path.ends_with(".smod");
    }
    put(" ");
    write_make_word(f_, path);
    return;
  }
  if (names_.contains(kMissingInclude, name)) return;
  names_.add(kMissingInclude, name);
  found_.missing_includes.add(name);
}

void Writer::begin_unit(const UnitView& unit) {
  unit_open_ = true;
  includes_ = false;
  unit_ordinal_ += 1;
  role_ = unit.role;
  file_.length = static_cast<std::uint8_t>(unit.file.copy(file_.chars.data(), file_.chars.size()));
  stem_length_ = unit.stem_length;
  object_ = object_name(unit.stem());
  put("\n");
  write_make_word(f_, object_.view());
  put(": ");
  write_make_word(f_, unit.file);
}

// The rule's prerequisites are all written; its command and the lines that
// add the object to the targets that need it follow.
void Writer::end_unit() {
  if (!unit_open_) return;
  unit_open_ = false;
  const std::string_view file = file_.view();
  put("\n\t$(FC) $(FFLAGS) ");
  const std::string_view options = form_options(file.substr(stem_length_), h_.forms);
  if (!options.empty()) {
    put(options);
    put(" ");
  }
  // The compile runs where the unit file is: the source's directory is
  // where the rest of its INCLUDE files are.
  if (includes_ && h_.includes != nullptr) {
    const std::string& directory = h_.includes->source_directory();
    if (!directory.empty() && is_make_path(directory)) {
      put("-I");
      write_shell_word(f_, directory);
      put(" ");
    }
  }
  put("-c ");
  write_shell_word(f_, file);
  put(" -o ");
  write_shell_word(f_, object_.view());
  put(role_ == BuildRole::MainProgram ? "\nobjects: " : "\nobjects $(LIBRARY): ");
  write_make_word(f_, object_.view());
  put("\n");
  if (role_ != BuildRole::MainProgram) return;
  const BuildName program = program_name(file.substr(0, stem_length_));
  put("programs: ");
  write_make_word(f_, program.view());
  put("\n");
  write_make_word(f_, program.view());
  put(": ");
  write_make_word(f_, object_.view());
  put(" $(LIBRARY)\n\t$(FC) $(FFLAGS) $(LDFLAGS) -o ");
  write_shell_word(f_, program.view());
  put(" ");
  write_shell_word(f_, object_.view());
  put(" $(BLOCK_DATA) $(LIBRARY) $(LDLIBS)\n");
}

// A unit that uses a module of this source, or a submodule, is compiled
// after the object whose compile writes the module's files; a module from
// elsewhere has no macro here and adds nothing.
void Writer::unit_rules() {
  EntryReader reader(units_);
  for (Entry e; reader.next(e);) {
    if (e.tag == EntryTag::Unit) {
      end_unit();
      begin_unit(unit_of(e));
    }
    if (!unit_open_) continue;
    if (e.tag == EntryTag::Uses) put_module_edge("module", {}, e.bytes);
    if (e.tag == EntryTag::Include) put_include(e.bytes);
    if (e.tag == EntryTag::Submodule) {
      const SubmoduleView s = submodule_of(e);
      if (s.parent.empty())
        put_module_edge("module", {}, s.ancestor);
      else
        put_module_edge("submodule", s.ancestor, s.parent);
    }
  }
  end_unit();
}

void Writer::put_part(std::string_view macro, std::int64_t part) {
  put(macro);
  if (part == 1) return;
  char digits[24];
  int n = 0;
  // The digits come out last first and are written backwards: part 12 is stored as 2, 1 and gives
  // "_12".
  for (std::int64_t v = part; v > 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
  put("_");
  while (n > 0) put(std::string_view(&digits[--n], 1));
}

// A macro of shell words, for commands only: rules name each file in lines
// of their own, where make reads words otherwise.
void Writer::list(std::string_view macro, bool (*wanted)(BuildRole), bool programs, bool in_parts) {
  std::int64_t done = 0;
  std::size_t column = macro.size() + 2;
  put("\n");
  put_part(macro, 1);
  put(" =");
  EntryReader reader(units_);
  for (Entry e; reader.next(e);) {
    if (e.tag != EntryTag::Unit || !wanted(unit_of(e).role)) continue;
    const UnitView unit = unit_of(e);
    const BuildName name = programs ? program_name(unit.stem()) : object_name(unit.stem());
    if (in_parts && done > 0 && done % kNamesPerCommand == 0) {
      put("\n");
      put_part(macro, done / kNamesPerCommand + 1);
      put(" =");
      column = macro.size() + 4;
    } else if (column + name.length + 3 > kLineWidth) {
      put(" \\\n ");
      column = 1;
    }
    put(" ");
    write_shell_word(f_, name.view());
    column += name.length + 1;
    done += 1;
  }
}

bool every_role(BuildRole) { return true; }
// Must choose the same units that Makefile::unit_started counts as members; otherwise the archive
// commands would name too few or too many parts.
bool library_role(BuildRole r) { return r != BuildRole::MainProgram; }
bool block_data_role(BuildRole r) { return r == BuildRole::BlockData; }
bool program_role(BuildRole r) { return r == BuildRole::MainProgram; }

void Writer::lists() {
  list("OBJECTS", every_role, false, true);
  list("LIBRARY_OBJECTS", library_role, false, true);
  // Linked whole into every program, in one command.
  list("BLOCK_DATA", block_data_role, false, false);
  list("PROGRAMS", program_role, true, true);
  put("\n");
}

void Writer::library_and_clean() {
  put("\n$(LIBRARY):\n\trm -f $(LIBRARY)\n");
  for (std::int64_t k = 1; k <= parts(h_.members); ++k) {
    put("\t$(AR) rcs $(LIBRARY) $(");
    put_part("LIBRARY_OBJECTS", k);
    put(")\n");
  }
  put("\nclean:\n");
  for (std::int64_t k = 1; k <= parts(h_.objects); ++k) {
    put("\trm -f $(");
    put_part("OBJECTS", k);
    put(")\n");
  }
  for (std::int64_t k = 1; k <= parts(h_.programs); ++k) {
    put("\trm -f $(");
    put_part("PROGRAMS", k);
    if (k > 1) {
      put(")\n");
      continue;
    }
    put(") $(LIBRARY)");
    if (!included_mod_) put(" *.mod");
    if (!included_smod_) put(" *.smod");
    put("\n");
  }
  put("\n.PHONY: all objects programs clean\n");
}

}  // namespace

void NameList::add(std::string_view name) {
  count += 1;
  if (full) return;
  const std::string_view comma = count == 1 ? std::string_view() : std::string_view(", ");
  const std::string_view more = count == 1 ? std::string_view("...") : std::string_view(", ...");
  if (length + comma.size() + name.size() + more.size() > chars.size()) {
    length += more.copy(chars.data() + length, more.size());
    full = true;
    return;
  }
  length += comma.copy(chars.data() + length, comma.size());
  length += name.copy(chars.data() + length, name.size());
}

void write_makefile_text(OutputFile& file, std::string_view name, SpillStore& units, const MakefileHeader& header,
                         MakefileFindings& found) {
  Writer w(file, units, header, found);
  w.header(name);
  w.gather_modules();
  w.module_macros();
  w.outside_modules();
  w.unit_rules();
  w.lists();
  w.library_and_clean();
}

}  // namespace unitsplit
