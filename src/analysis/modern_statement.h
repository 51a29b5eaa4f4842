// One Fortran 90-2018 statement reduced to what deciding unit boundaries
// needs, and what it says about them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/source_form.h"
#include "analysis/split_rules.h"
#include "analysis/whole_name.h"

namespace unitsplit {

// Longer statements keep their first characters only: every header keyword
// and name stands long before this, and the rest is summed up by flags.
constexpr std::size_t kStatementTextWidth = 512;

// The upper-cased text of a statement: a character constant becomes one
// apostrophe, leading label digits are dropped and, in free form, each run of
// blanks between characters becomes one blank (fixed form drops them all,
// since blanks mean nothing there).
class StatementText {
 public:
  void clear();
  void add(char c);
  void add_blank();
  void add_string();

  bool empty() const { return length_ == 0; }
  std::string_view text() const;
  // More characters came than the buffer holds; text() is a beginning only.
  bool overflowed() const { return overflowed_; }
  // "=" outside parentheses: an assignment, never a header or END.
  bool top_level_equals() const { return top_level_equals_; }
  // "," or ":" outside parentheses: a list or declaration, never a header.
  bool top_level_list() const { return top_level_list_; }

 private:
  void put(char c);

  std::array<char, kStatementTextWidth> chars_{};
  std::size_t length_ = 0;
  bool overflowed_ = false;
  int paren_depth_ = 0;
  bool top_level_equals_ = false;
  bool top_level_list_ = false;
};

enum class StatementRole {
  Other,
  Header,     // opens a unit or a procedure: see unit_kind and name
  End,        // END, END SUBROUTINE [name], END PROCEDURE, ...
  Interface,  // INTERFACE [generic], ABSTRACT INTERFACE
  EndInterface,
  TypeDefinition,  // TYPE t, TYPE :: t, TYPE, EXTENDS(b) :: t
  EndType,
  Contains,
};

struct Statement {
  StatementRole role = StatementRole::Other;
  UnitKind unit_kind = UnitKind::MainProgram;
  WholeName name;
};

// `at_top_level` is true when no unit is open: only there PROGRAM, MODULE,
// SUBMODULE and BLOCK DATA headers count, and "MODULEPROCEDUREX" in fixed
// form is the module PROCEDUREX rather than a separate module procedure X.
Statement recognise_statement(const StatementText& statement, SourceForm form, bool at_top_level);

}  // namespace unitsplit
