#include "analysis/modern_statement.h"

#include <algorithm>

namespace unitsplit {

namespace {

constexpr char kWordBreak = ' ';
constexpr char kStringMark = '\'';

bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_char(char c) { return is_letter(c) || is_digit(c) || c == '_' || c == '$'; }

}  // namespace

// The characters past the length are never read: only the count and the
// flags need resetting, not the whole buffer.
void StatementText::clear() {
  length_ = 0;
  overflowed_ = false;
  paren_depth_ = 0;
  top_level_equals_ = false;
  top_level_list_ = false;
}

void StatementText::put(char c) {
  if (length_ < chars_.size())
    chars_[length_++] = c;
  else
    overflowed_ = true;
}

// The flags see every character, also those past the buffer, so a long
// argument list followed by ", X" still reads as a declaration.
void StatementText::add(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  if (empty() && !overflowed_ && is_digit(c)) return;  // a statement label
  if (c == '(') ++paren_depth_;
  if (c == ')' && paren_depth_ > 0) --paren_depth_;
  if (paren_depth_ == 0) {
    if (c == '=') top_level_equals_ = true;
    if (c == ',' || c == ':') top_level_list_ = true;
  }
  put(c);
}

void StatementText::add_blank() {
  if (!empty() && chars_[length_ - 1] != kWordBreak) put(kWordBreak);
}

void StatementText::add_string() {
  if (empty() || chars_[length_ - 1] != kStringMark) put(kStringMark);
}

std::string_view StatementText::text() const {
  std::string_view t(chars_.data(), length_);
  if (!t.empty() && t.back() == kWordBreak) t.remove_suffix(1);
  return t;
}

namespace {

// Reads a statement text from left to right. In free form a keyword must not
// run on into a name ("INTEGER FUNCTIONAL" declares a variable); the blanks
// the language lets one leave out (ENDDO, BLOCKDATA, DOUBLEPRECISION) are
// matched with `joined`, which skips that test.
class Cursor {
 public:
  Cursor(const StatementText& s, SourceForm form)
      : text_(s.text()), overflowed_(s.overflowed()), free_(form == SourceForm::Free) {}

  bool at_end() {
    skip_break();
    return at_ == text_.size();
  }
  // Text may follow that the buffer did not keep, or (fixed form, where
  // lines are judged alone) that a continuation line brings.
  bool may_go_on() const { return overflowed_ || !free_; }
  char peek() {
    skip_break();
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  bool take(char c) {
    if (peek() != c) return false;
    ++at_;
    return true;
  }
  bool keyword(std::string_view word) { return match(word, free_); }
  bool joined(std::string_view word) { return match(word, false); }

  // A name: a letter, then letters, digits, "_" or "$".
  bool name(WholeName& out) {
    if (!is_letter(peek())) return false;
    const std::size_t start = at_;
    while (at_ < text_.size() && is_name_char(text_[at_])) ++at_;
    out = make_whole_name(text_.substr(start, at_ - start));
    return true;
  }
  // A parenthesised group; one cut off by the buffer's end counts.
  bool group() {
    if (!take('(')) return false;
    int depth = 1;
    while (at_ < text_.size() && depth > 0) {
      if (text_[at_] == '(') ++depth;
      if (text_[at_] == ')') --depth;
      ++at_;
    }
    return depth == 0 || overflowed_;
  }
  void digits() {
    skip_break();
    while (at_ < text_.size() && is_digit(text_[at_])) ++at_;
  }
  std::size_t mark() const { return at_; }
  void back_to(std::size_t mark) { at_ = mark; }

 private:
  void skip_break() {
    if (at_ < text_.size() && text_[at_] == kWordBreak) ++at_;
  }
  bool match(std::string_view word, bool need_boundary) {
    skip_break();
    if (text_.substr(at_, word.size()) != word) return false;
    const std::size_t after = at_ + word.size();
    if (need_boundary && after < text_.size() && is_name_char(text_[after])) return false;
    at_ = after;
    return true;
  }

  std::string_view text_;
  bool overflowed_;
  bool free_;
  std::size_t at_ = 0;
};

constexpr std::string_view kPlainPrefixes[] = {
    "RECURSIVE", "NON_RECURSIVE", "PURE", "IMPURE", "ELEMENTAL", "MODULE",
};
// Types that may carry "*n" or "(kind or length)" after them.
constexpr std::string_view kSizedTypes[] = {
    "INTEGER", "REAL", "COMPLEX", "LOGICAL", "CHARACTER", "BYTE",
};

bool plain_prefix(Cursor& c) {
  for (std::string_view word : kPlainPrefixes)
    if (c.keyword(word)) return true;
  return false;
}

// INTEGER, REAL*8, CHARACTER*(*), CHARACTER(LEN=10, KIND=4), COMPLEX(KIND=dp),
// DOUBLE PRECISION, DOUBLE COMPLEX, TYPE(t), CLASS(t).
bool type_prefix(Cursor& c) {
  if (c.joined("DOUBLE")) return c.keyword("PRECISION") || c.keyword("COMPLEX");
  if (c.keyword("TYPE") || c.keyword("CLASS")) return c.group();
  for (std::string_view word : kSizedTypes) {
    if (!c.keyword(word)) continue;
    if (c.take('*')) {
      if (c.peek() == '(') return c.group();
      c.digits();
      return true;
    }
    if (c.peek() == '(') return c.group();
    return true;
  }
  return false;
}

// [prefix...] SUBROUTINE name [(args)] [BIND(...)]
// [prefix...] FUNCTION name (args) [RESULT(r)] [BIND(...)]
bool procedure_header(Cursor& c, Statement& s) {
  bool typed = false;
  for (;;) {
    if (plain_prefix(c)) continue;
    const std::size_t before = c.mark();
    if (!typed && type_prefix(c)) {
      typed = true;
      continue;
    }
    c.back_to(before);
    break;
  }
  const bool subroutine = !typed && c.keyword("SUBROUTINE");
  if (!subroutine && !c.keyword("FUNCTION")) return false;
  if (!c.name(s.name)) return false;
  const bool good =
      c.peek() == '(' || (c.at_end() && (subroutine || c.may_go_on())) || (subroutine && c.keyword("BIND"));
  if (!good) return false;
  s.role = StatementRole::Header;
  s.unit_kind = subroutine ? UnitKind::Subroutine : UnitKind::Function;
  return true;
}

Statement header(UnitKind kind, std::string_view name) {
  Statement s;
  s.role = StatementRole::Header;
  s.unit_kind = kind;
  s.name = make_whole_name(name);
  return s;
}

// PROGRAM [name], MODULE name, SUBMODULE (parent) name, BLOCK DATA [name].
bool top_level_header(Cursor& c, Statement& s) {
  WholeName name;
  if (c.keyword("PROGRAM")) {
    const bool named = c.name(name);
    if (!c.at_end()) return false;
    s = header(UnitKind::Program, named ? name.view() : "MAIN");
    return true;
  }
  if (c.keyword("MODULE")) {
    if (!c.name(name) || !c.at_end()) return false;
    s = header(UnitKind::Module, name.view());
    return true;
  }
  if (c.keyword("SUBMODULE")) {
    if (!c.group() || !c.name(name) || !c.at_end()) return false;
    s = header(UnitKind::Submodule, name.view());
    return true;
  }
  if (c.joined("BLOCK") && c.keyword("DATA")) {
    const bool named = c.name(name);
    if (!c.at_end()) return false;
    // The name the default mode gives a block data without one.
    s = header(UnitKind::BlockData, named ? name.view() : "BLOCKDAT");
    return true;
  }
  return false;
}

// MODULE PROCEDURE name, the body of a procedure declared in an interface.
bool separate_procedure(Cursor& c, Statement& s) {
  WholeName name;
  if (!c.keyword("MODULE") || !c.keyword("PROCEDURE")) return false;
  if (!c.name(name) || !c.at_end()) return false;
  s = header(UnitKind::SeparateProcedure, name.view());
  return true;
}

constexpr std::string_view kUnitEndWords[] = {
    "PROGRAM", "MODULE", "SUBMODULE", "SUBROUTINE", "FUNCTION", "PROCEDURE",
};

// After "END": nothing, or a unit keyword with an optional name.
StatementRole end_role(Cursor& c) {
  if (c.at_end()) return StatementRole::End;
  if (c.keyword("INTERFACE")) return StatementRole::EndInterface;
  WholeName name;
  if (c.keyword("TYPE")) {
    c.name(name);
    return c.at_end() ? StatementRole::EndType : StatementRole::Other;
  }
  bool unit_word = false;
  for (std::string_view word : kUnitEndWords)
    if (c.keyword(word)) {
      unit_word = true;
      break;
    }
  if (!unit_word) unit_word = c.joined("BLOCK") && c.keyword("DATA");
  if (!unit_word) return StatementRole::Other;
  c.name(name);
  return c.at_end() ? StatementRole::End : StatementRole::Other;
}

// TYPE t, TYPE :: t, TYPE, attributes :: t, TYPE t(k) for a parameterised
// type; but not TYPE(t) declarations nor TYPE IS (...) in SELECT TYPE.
bool type_definition(Cursor& c) {
  if (!c.keyword("TYPE")) return false;
  const char next = c.peek();
  if (next == ',' || next == ':') return true;
  const std::size_t before = c.mark();
  if (c.keyword("IS") && c.peek() == '(') return false;
  c.back_to(before);
  WholeName name;
  if (!c.name(name)) return false;
  return c.at_end() || c.peek() == '(';
}

}  // namespace

Statement recognise_statement(const StatementText& statement, SourceForm form, bool at_top_level) {
  Statement s;
  if (statement.top_level_equals()) return s;
  Cursor c(statement, form);
  if (type_definition(c)) {
    s.role = StatementRole::TypeDefinition;
    return s;
  }
  if (statement.top_level_list()) return s;
  c.back_to(0);
  if (c.joined("END")) {
    s.role = end_role(c);
    return s;
  }
  c.back_to(0);
  if (c.keyword("CONTAINS") && c.at_end()) {
    s.role = StatementRole::Contains;
    return s;
  }
  c.back_to(0);
  c.keyword("ABSTRACT");
  if (c.keyword("INTERFACE")) {
    s.role = StatementRole::Interface;
    return s;
  }
  c.back_to(0);
  if (procedure_header(c, s)) return s;
  c.back_to(0);
  if (at_top_level ? top_level_header(c, s) : separate_procedure(c, s)) return s;
  return Statement();
}

}  // namespace unitsplit
