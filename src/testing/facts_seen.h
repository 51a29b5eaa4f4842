// For tests: module facts told to a listener, kept as text ("module m; ",
// "submodule a:p s; ", "use m; ", "include x.inc; ") in the order told.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "analysis/split_rules.h"

namespace unitsplit {

class FactsSeen final : public ModuleFacts {
 public:
  void defines_module(std::string_view name) override { seen_ += "module " + std::string(name) + "; "; }
  void defines_submodule(std::string_view ancestor, std::string_view parent, std::string_view name) override {
    seen_ += "submodule " + std::string(ancestor) + ":" + std::string(parent) + " " + std::string(name) + "; ";
  }
  void uses_module(std::string_view name) override { seen_ += "use " + std::string(name) + "; "; }
  void includes_file(std::string_view name) override { seen_ += "include " + std::string(name) + "; "; }

  // All told so far.
  const std::string& seen() const { return seen_; }
  // The same, forgotten: what is told from here on starts afresh.
  std::string take() { return std::exchange(seen_, std::string()); }

 private:
  std::string seen_;
};

}  // namespace unitsplit
