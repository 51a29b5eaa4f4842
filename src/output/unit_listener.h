// What the split tells as it goes: each unit as it starts and as its file is
// closed, the facts the rules find in its statements, and how the split
// ended. The console transcript, LIB.CMD, the makefile and the listing are
// told so; they are told per unit and per statement with a fact, never per
// line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/split_rules.h"
#include "analysis/unit_file_name.h"

namespace unitsplit {

// A unit whose file was just created; the lines held before it, which lead
// it, go to the file next.
struct UnitStart {
  std::int64_t number = 0;  // of the units written, from 1
  UnitKind kind = UnitKind::MainProgram;
  BuildRole role = BuildRole::LibraryMember;
  std::string_view name;        // upper case, as the rules name it
  UnitFileName file;            // the unit file's name, in its parts
  UnitFileName object;          // its object file, as LIB.CMD lists it
  std::int64_t first_line = 0;  // the source line its file begins with
};

// A unit whose file is whole and closed.
struct UnitClose {
  std::int64_t last_line = 0;  // the source line its file ends with
  std::int64_t lines = 0;
};

enum class SplitEnd {
  Whole,             // the source ended
  TooManyLeading,    // the lines that waited for a unit filled the room
  TooManyConflicts,  // every file name of a unit was taken
  TooDeep,           // units nested deeper than the rules follow
};

// How the split ended, with what the end's message needs.
struct SplitSummary {
  SplitEnd end = SplitEnd::Whole;
  std::int64_t lines_read = 0;
  std::int64_t units_written = 0;
  std::int64_t limit = 0;        // TooManyLeading, TooDeep: the limit reached
  std::string_view conflicting;  // TooManyConflicts: the unit's name
  std::int64_t line = 0;         // TooDeep: the line the split stopped before
};

// Every event does nothing unless a listener wants it. The facts come while
// a line is taken: those of the line that starts a unit come before its
// unit_started, those of the line that ends it before its statements_ended.
class UnitListener : public ModuleFacts {
 public:
  // Asked once as each unit starts, before its file is made: a listener in
  // front of others says false for a unit none of them is to hear of. The
  // unit's lines then go nowhere, and unit_passed_over follows.
  virtual bool admits(std::string_view unit_name) {
    (void)unit_name;
    return true;
  }
  // Module facts cost the rules a closer look at each line: they are told
  // only when a listener asks for them.
  virtual bool wants_module_facts() const { return false; }
  virtual void unit_started(const UnitStart& unit) { (void)unit; }
  // The unit the held lines lead is not written: they go nowhere, and the
  // facts told since the last unit ended are no unit's.
  virtual void unit_passed_over() {}
  // The rules found the open (or passed over) unit's end; lines are held
  // again, although with rules that write lines exactly some of them may
  // still go to its file before unit_closed.
  virtual void statements_ended() {}
  virtual void unit_closed(const UnitClose& unit) { (void)unit; }
  // A limit stopped the split with the unit open: its file was removed (or
  // with --replace, its old file left as it was), so no list names it; a
  // listener that shows what was read tells it as it would a closed one.
  virtual void unit_abandoned(const UnitClose& unit) { (void)unit; }
  // Once, unless a failure or a signal ends the run first.
  virtual void split_ended(const SplitSummary& summary) { (void)summary; }

  void defines_module(std::string_view name) override { (void)name; }
  void defines_submodule(std::string_view ancestor, std::string_view parent, std::string_view name) override {
    (void)ancestor;
    (void)parent;
    (void)name;
  }
  void uses_module(std::string_view name) override { (void)name; }
  void includes_file(std::string_view name) override { (void)name; }
};

// The listeners of a run, told in the order they were attached: the one
// place where a run's consumers of the split are put together.
class UnitListeners final : public UnitListener {
 public:
  static constexpr std::size_t kCapacity = 8;

  // Up to kCapacity listeners; `listener` outlives the split.
  void attach(UnitListener& listener) { listeners_.at(count_++) = &listener; }

  bool wants_module_facts() const override;
  void unit_started(const UnitStart& unit) override;
  void unit_passed_over() override;
  void statements_ended() override;
  void unit_closed(const UnitClose& unit) override;
  void unit_abandoned(const UnitClose& unit) override;
  void split_ended(const SplitSummary& summary) override;
  void defines_module(std::string_view name) override;
  void defines_submodule(std::string_view ancestor, std::string_view parent, std::string_view name) override;
  void uses_module(std::string_view name) override;
  void includes_file(std::string_view name) override;

 private:
  template <typename Event>
  void tell(Event event) {
    for (std::size_t i = 0; i < count_; ++i) event(*listeners_[i]);
  }

  std::array<UnitListener*, kCapacity> listeners_{};
  std::size_t count_ = 0;
};

}  // namespace unitsplit
