// The makefile (--makefile): how to build the units this run writes, their
// library and their programs, with every make, also in parallel. What it
// needs of each unit is kept while the run goes on, in the same memory
// however many units there are; the text is written when the run ends,
// however it ends, and replaces the old makefile only when it is whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/source_form.h"
#include "analysis/split_rules.h"
#include "analysis/whole_name.h"
#include "output/include_paths.h"
#include "output/make_names.h"
#include "output/makefile_text.h"
#include "output/old_programs.h"
#include "output/response_file.h"
#include "output/unit_listener.h"
#include "records/console.h"
#include "records/files.h"
#include "records/output_file.h"
#include "records/spill_store.h"

namespace unitsplit {

inline constexpr const char* kDefaultMakefileName = "units.mk";

class Makefile final : public UnitListener {
 public:
  Makefile(FileSystem& fs, Files& files, Console& console);
  Makefile(const Makefile&) = delete;
  Makefile& operator=(const Makefile&) = delete;

  // Refuses, before anything is written, a makefile name that open() would
  // refuse: as Files::replace refuses, and LIB.CMD's. The source is open.
  void refuse_unless_replaceable(std::string_view name);
  // Opens the makefile to be replaced (refused as Files::replace refuses),
  // for the units of a source read so and its library.
  // `output_directory` as --directory gives it; empty: the working one.
  void open(std::string_view name, std::string_view source_name, std::string_view output_directory,
            const LibraryName& library, UnitForms forms);
  // A failed run leaves the old makefile exactly as it was (--replace,
  // whose old lists name files that all still exist).
  void keep_old_after_failure() { keep_old_after_failure_ = true; }

  // What the split does with the lines, so that the module statements told
  // while a line is taken go with the unit file that gets the line: the
  // facts of held lines wait for the unit they lead. An opened makefile
  // wants the module facts.
  bool wants_module_facts() const override { return file_.is_open(); }
  void unit_started(const UnitStart& unit) override;
  void unit_passed_over() override;
  void statements_ended() override;
  void unit_closed(const UnitClose& unit) override;

  void defines_module(std::string_view name) override;
  void defines_submodule(std::string_view ancestor, std::string_view parent, std::string_view name) override;
  void uses_module(std::string_view name) override;
  void includes_file(std::string_view name) override;

  // Writes the makefile for the units begun so far and puts it in place
  // (kept old after a failure: when the run's files are closed, after
  // LIB.CMD); a failure ends the run as any failure does, with the old one
  // kept.
  void finish();
  // The same on the way out after a failure: the makefile is put in place
  // when it can be written whole and no unit's file is unfinished (the way
  // out removes it), unless it is kept old after a failure; nothing is
  // reported.
  void finish_quietly();

  // What the written text found that the user is to hear of.
  const MakefileFindings& findings() const { return findings_; }

 private:
  enum class State { Held, Open, Dropped };
  static constexpr std::size_t kPendingSize = 4096;
  static constexpr std::size_t kRememberedUses = 16;

  void keep(char tag, std::string_view a, std::string_view b = {}, std::string_view c = {});
  bool used_already(std::string_view name);
  // Why a main program's program cannot be a target: a file of its name
  // is there or is written that the rules do not make; empty when it can.
  std::string_view why_no_program(const UnitStart& unit);
  // A file of this name is in the output directory; a name that cannot be
  // looked at ends the run.
  bool is_there(std::string_view name);
  void write_text();

  Files& files_;
  Console& console_;
  OwnedOutputFile<> file_;
  SpillStore units_;
  State state_ = State::Held;
  // Facts of held lines, for the unit they lead.
  std::array<char, kPendingSize> pending_{};
  std::size_t pending_used_ = 0;
  // The modules the open unit uses, the first few, so each is kept once.
  std::array<WholeName, kRememberedUses> uses_{};
  std::size_t uses_count_ = 0;
  bool finished_ = false;  // written once: a second try could only repeat text
  // A unit begun whose file is not yet whole: a failure removes its file.
  bool unit_unclosed_ = false;
  bool keep_old_after_failure_ = false;
  MakefileHeader header_;
  MakefileFindings findings_;
  std::optional<IncludePaths> includes_;
  FileSystem& fs_;
  OldPrograms old_programs_;
  std::string source_base_;        // the source's name without its directory
  std::array<char, 64> source_{};  // what header_.source views
};

}  // namespace unitsplit
