// For tests: what a split told its listener, kept as values: each unit with
// its facts, and every event in order as text ("start 1 P.FOR", "module M",
// "ended", "close 3", "passed over", "split whole"), so that a test reads
// the split's account without parsing the console.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "output/unit_listener.h"

namespace unitsplit {

struct RecordedUnit {
  std::int64_t number = 0;
  UnitKind kind = UnitKind::MainProgram;
  BuildRole role = BuildRole::LibraryMember;
  std::string name;
  std::string file;
  std::string object;
  std::int64_t first_line = 0;
  std::int64_t last_line = -1;  // -1 until the file is closed
  std::int64_t lines = -1;
  bool operator==(const RecordedUnit&) const = default;
};

class RecordedUnits final : public UnitListener {
 public:
  explicit RecordedUnits(bool wants_facts = false) : wants_facts_(wants_facts) {}

  bool wants_module_facts() const override { return wants_facts_; }
  void unit_started(const UnitStart& unit) override {
    units.push_back({unit.number, unit.kind, unit.role, std::string(unit.name), std::string(unit.file.view()),
                     std::string(unit.object.view()), unit.first_line});
    note("start " + std::to_string(unit.number) + " " + std::string(unit.file.view()));
  }
  void unit_passed_over() override { note("passed over"); }
  void statements_ended() override { note("ended"); }
  void unit_closed(const UnitClose& unit) override {
    units.back().last_line = unit.last_line;
    units.back().lines = unit.lines;
    note("close " + std::to_string(unit.lines));
  }
  void split_ended(const SplitSummary& summary) override {
    static constexpr const char* kEnds[] = {"whole", "too many leading", "too many conflicts", "too deep"};
    note(std::string("split ") + kEnds[static_cast<int>(summary.end)] + " " + std::to_string(summary.lines_read) + " " +
         std::to_string(summary.units_written));
  }
  void defines_module(std::string_view name) override { note("module " + std::string(name)); }
  void defines_submodule(std::string_view ancestor, std::string_view parent, std::string_view name) override {
    note("submodule " + std::string(ancestor) + ":" + std::string(parent) + " " + std::string(name));
  }
  void uses_module(std::string_view name) override { note("use " + std::string(name)); }

  // The unit files in the order they were begun.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const RecordedUnit& unit : units) names.push_back(unit.file);
    return names;
  }

  std::vector<RecordedUnit> units;
  std::vector<std::string> events;

 private:
  void note(std::string event) { events.push_back(std::move(event)); }

  bool wants_facts_;
};

}  // namespace unitsplit
