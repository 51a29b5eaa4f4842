#include "output/makefile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "catalogue/messages.h"
#include "output/unit_entries.h"
#include "records/failure.h"

namespace unitsplit {

namespace {

// The entries of a few thousand units fit; past that they spill.
constexpr std::size_t kArenaSize = 256 * 1024;

}  // namespace

Makefile::Makefile(FileSystem& fs, Files& files, Console& console)
    : files_(files), console_(console), units_(fs, files, kArenaSize), fs_(fs) {}

void Makefile::refuse_unless_replaceable(std::string_view name) {
  if (name == kResponseFileName) fail(Operation::Open, name, "this run writes it already");
  files_.refuse_unless_replaceable(name);
  // The programs the old makefile built are there, and are this makefile's
  // to build again.
  const FileName file(name);
  old_programs_.read(fs_, files_.output_directory(), file.c_str());
}

void Makefile::open(std::string_view name, std::string_view source_name, std::string_view output_directory,
                    const LibraryName& library, UnitForms forms) {
  files_.replace_whole(file_, name);
  includes_.emplace(fs_, files_, source_name, output_directory);
  source_base_ = source_name.substr(source_name.rfind('/') + 1);
  header_.includes = &*includes_;
  const std::size_t n = source_name.copy(source_.data(), source_.size());
  header_.source = std::string_view(source_.data(), n);
  header_.library = library_file_name(library.view());
  header_.forms = forms;
}

void Makefile::keep(char tag, std::string_view a, std::string_view b, std::string_view c) {
  if (!file_.is_open() || state_ == State::Dropped) return;
  char entry[2 + kMaxEntryBytes];
  std::size_t length = 0;
  for (std::string_view part : {a, b, c}) {
    if (part.data() == nullptr) continue;
    if (length > 0) entry[2 + length++] = ' ';
    length += part.copy(entry + 2 + length, kMaxEntryBytes - length);
  }
  entry[0] = tag;
  entry[1] = static_cast<char>(length);
  const std::string_view bytes(entry, 2 + length);
  if (state_ == State::Open) {
    units_.append(bytes);
    return;
  }
  // Held lines hardly ever hold statements: more than fit are not kept.
  if (bytes.size() > pending_.size() - pending_used_) return;
  pending_used_ += bytes.copy(pending_.data() + pending_used_, bytes.size());
}

void Makefile::unit_started(const UnitStart& unit) {
  if (!file_.is_open()) return;
  const UnitFileName& unit_file = unit.file;
  const BuildRole role = unit.role;
  std::string_view why = why_not_buildable(unit_file, role);
  if (why.empty() && role == BuildRole::MainProgram) why = why_no_program(unit);
  if (!why.empty()) {
    console_.write_error(msg_left_out_of_makefile(file_.name().view(), unit_file.view(), why).view());
    unit_passed_over();
    return;
  }
  const char head[] = {role_letter(role), static_cast<char>(unit_file.stem().size())};
  state_ = State::Open;
  unit_unclosed_ = true;
  keep(static_cast<char>(EntryTag::Unit), std::string_view(head, sizeof head), unit_file.view());
  units_.append(std::string_view(pending_.data(), pending_used_));
  pending_used_ = 0;
  header_.objects += 1;
  if (role == BuildRole::MainProgram) header_.programs += 1;
  if (role != BuildRole::MainProgram) header_.members += 1;
}

// A file of this name is in the output directory; a name that cannot be
// looked at ends the run.
bool Makefile::is_there(std::string_view name) {
  const FileName file(name);
  struct stat st {};
  const int rc = fs_.stat(files_.output_directory(), file.c_str(), &st, false);
  if (rc < 0 && rc != -ENOENT) fail(Operation::Open, name, -rc);
  return rc == 0;
}

// A program never takes the place of a file the rules do not make: the
// source, the makefile, LIB.CMD, a unit file, an included file, anything
// there before; the library is a target of its own.
std::string_view Makefile::why_no_program(const UnitStart& unit) {
  const BuildName program = program_name(unit.file.stem());
  if (program.view() == header_.library.view()) return "its program would be named like the library";
  const bool beside_source = includes_ && includes_->source_directory().empty();
  if (beside_source && program.view() == source_base_) return "its program would be named like the source";
  if (files_.is_open_name(program.view())) return "its program would be named like a file this run writes";
  if (!is_there(program.view()) || old_programs_.contains(program.view())) return {};
  return "its program would be named like a file that is there and that it does not build";
}

void Makefile::unit_passed_over() {
  state_ = State::Dropped;
  pending_used_ = 0;
  uses_count_ = 0;
}

void Makefile::statements_ended() {
  state_ = State::Held;
  pending_used_ = 0;
  uses_count_ = 0;
}

void Makefile::unit_closed(const UnitClose&) { unit_unclosed_ = false; }

void Makefile::defines_module(std::string_view name) { keep(static_cast<char>(EntryTag::Module), name); }

void Makefile::includes_file(std::string_view name) {
  // A name longer than an entry holds is a path no build names.
  if (name.size() > kMaxEntryBytes) return;
  keep(static_cast<char>(EntryTag::Include), name);
}

void Makefile::defines_submodule(std::string_view ancestor, std::string_view parent, std::string_view name) {
  keep(static_cast<char>(EntryTag::Submodule), ancestor, parent, name);
}

void Makefile::uses_module(std::string_view name) {
  if (used_already(name)) return;
  keep(static_cast<char>(EntryTag::Uses), name);
}

// The same module used again, as in each procedure of a unit, adds nothing.
bool Makefile::used_already(std::string_view name) {
  const auto end = uses_.begin() + static_cast<std::ptrdiff_t>(uses_count_);
  if (std::any_of(uses_.begin(), end, [name](const WholeName& n) { return n.view() == name; })) return true;
  if (uses_count_ < uses_.size()) uses_[uses_count_++] = make_whole_name(name);
  return false;
}

void Makefile::finish() {
  if (!file_.is_open() || finished_) return;
  finished_ = true;
  write_makefile_text(file_, file_.name().view(), units_, header_, findings_);
  file_.mark_whole();
  // Kept old after a failure, it takes its place only after LIB.CMD has
  // taken its own: the end of the run closes the files in the order they
  // were opened, LIB.CMD first.
  if (!keep_old_after_failure_) files_.close(file_);
}

void Makefile::finish_quietly() {
  // The old one stays after any failure of a re-split, even one after the
  // text was written and marked whole.
  if (keep_old_after_failure_) {
    if (file_.is_open()) file_.unmark_whole();
    return;
  }
  // A unit whose file is not whole when the run fails loses its file, also
  // after its END: a makefile that listed it would name a file that is not
  // there, so the old one stays.
  if (unit_unclosed_) return;
  try {
    finish();
  } catch (const IoFailure&) {
    // The old makefile stays: the way out closes this one without a word.
  }
}

}  // namespace unitsplit
