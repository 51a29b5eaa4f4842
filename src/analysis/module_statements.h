// What the statements of a modern source say about modules, read from the
// statements the modern scanner forms: the MODULE or SUBMODULE a header
// opens and the module a USE statement names. A build needs them to compile
// a module before the units that use it.
#pragma once

#include <optional>
#include <string_view>

#include "analysis/modern_statement.h"
#include "analysis/source_form.h"
#include "analysis/split_rules.h"
#include "analysis/whole_name.h"

namespace unitsplit {

// The module a USE statement names, or nothing when the statement is no USE
// or names an intrinsic module (USE, INTRINSIC :: name).
std::optional<WholeName> used_module(std::string_view statement, SourceForm form);

struct SubmoduleHeader {
  WholeName ancestor;
  WholeName parent;  // empty when the parent is the ancestor module itself
};

// The parentheses of "SUBMODULE (ancestor[:parent]) name", or nothing when
// the statement does not begin so.
std::optional<SubmoduleHeader> submodule_header(std::string_view statement);

// What the unit a statement opens is to a build.
BuildRole build_role_of(const Statement& statement);

class ModuleStatements {
 public:
  explicit ModuleStatements(SourceForm form) : form_(form) {}

  // Statements taken from now on are told to `facts`; null: to nobody.
  void tell(ModuleFacts* facts) { facts_ = facts; }
  // Someone listens: a USE statement must be recognised wherever it stands.
  bool listening() const { return facts_ != nullptr; }

  // One statement as the scanner recognised it. Cheap when nobody listens.
  void take(const StatementText& text, const Statement& statement) {
    if (facts_ != nullptr) tell_facts(text.text(), statement);
  }

 private:
  void tell_facts(std::string_view text, const Statement& statement);

  SourceForm form_;
  ModuleFacts* facts_ = nullptr;
};

}  // namespace unitsplit
