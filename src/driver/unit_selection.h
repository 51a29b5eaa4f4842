// The units a run is asked to split (--only): by name, without regard to
// case, each name remembered when it matched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "output/unit_listener.h"

namespace unitsplit {

class UnitSelection {
 public:
  // `names` in upper case; none selects every unit.
  explicit UnitSelection(const std::vector<std::string>& names);

  // Whether the unit of this name (as the split forms it: upper case, cut as
  // the naming rules cut it) is to be split.
  bool wants(std::string_view unit_name);

  // The names asked for that no unit had, in the order given.
  std::vector<std::string> unmatched() const;

 private:
  struct Wanted {
    std::string name;
    bool matched = false;
  };
  std::vector<Wanted> wanted_;
};

// The selection in front of the listeners: a unit it does not want is passed
// over, and the listeners behind it hear of that (unit_passed_over) and of
// its end, and of none of its facts.
class SelectedUnits final : public UnitListener {
 public:
  // Both outlive the split.
  SelectedUnits(UnitSelection& selection, UnitListener& next) : selection_(selection), next_(next) {}

  bool admits(std::string_view unit_name) override {
    passing_over_ = !selection_.wants(unit_name);
    return !passing_over_;
  }
  bool wants_module_facts() const override { return next_.wants_module_facts(); }
  void unit_started(const UnitStart& unit) override { next_.unit_started(unit); }
  void unit_passed_over() override { next_.unit_passed_over(); }
  void statements_ended() override {
    passing_over_ = false;
    next_.statements_ended();
  }
  void unit_closed(const UnitClose& unit) override { next_.unit_closed(unit); }
  void unit_abandoned(const UnitClose& unit) override { next_.unit_abandoned(unit); }
  void split_ended(const SplitSummary& summary) override { next_.split_ended(summary); }
  void defines_module(std::string_view name) override {
    if (!passing_over_) next_.defines_module(name);
  }
  void defines_submodule(std::string_view ancestor, std::string_view parent, std::string_view name) override {
    if (!passing_over_) next_.defines_submodule(ancestor, parent, name);
  }
  void uses_module(std::string_view name) override {
    if (!passing_over_) next_.uses_module(name);
  }
  void includes_file(std::string_view name) override {
    if (!passing_over_) next_.includes_file(name);
  }

 private:
  UnitSelection& selection_;
  UnitListener& next_;
  bool passing_over_ = false;  // a unit passed over is being read
};

}  // namespace unitsplit
