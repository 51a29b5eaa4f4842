#include "analysis/module_statements.h"

namespace unitsplit {

namespace {

bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }
bool is_name_char(char c) { return is_letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$'; }

// Walks a statement text as the scanner forms it: upper case, one blank
// where free form had blanks, none at all in fixed form.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  char peek() {
    skip_blank();
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  bool take(char c) {
    if (peek() != c) return false;
    ++at_;
    return true;
  }
  bool take(std::string_view word) {
    skip_blank();
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  // The next character as it stands, blank or not.
  char next_raw() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  std::optional<WholeName> name() {
    if (!is_letter(peek())) return std::nullopt;
    const std::size_t start = at_;
    while (at_ < text_.size() && is_name_char(text_[at_])) ++at_;
    return make_whole_name(text_.substr(start, at_ - start));
  }
  bool at_end() { return peek() == '\0'; }

 private:
  void skip_blank() {
    if (at_ < text_.size() && text_[at_] == ' ') ++at_;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

// USE name, USE :: name, USE, NON_INTRINSIC :: name, each maybe followed by
// ", ONLY: ..." or renames. In fixed form, where blanks mean nothing,
// "USEX = 1" is an assignment: a USE's name is followed by nothing or ",".
std::optional<WholeName> used_module(std::string_view statement, SourceForm form) {
  Reader r(statement);
  if (!r.take(std::string_view("USE"))) return std::nullopt;
  if (form == SourceForm::Free && is_name_char(r.next_raw())) return std::nullopt;
  if (r.take(',')) {
    const std::optional<WholeName> nature = r.name();
    if (!nature || nature->view() != "NON_INTRINSIC" || !r.take(std::string_view("::"))) return std::nullopt;
  } else if (r.peek() == ':' && !r.take(std::string_view("::"))) {
    return std::nullopt;
  }
  std::optional<WholeName> name = r.name();
  if (!name || !(r.at_end() || r.peek() == ',')) return std::nullopt;
  return name;
}

std::optional<SubmoduleHeader> submodule_header(std::string_view statement) {
  Reader r(statement);
  if (!r.take(std::string_view("SUBMODULE")) || !r.take('(')) return std::nullopt;
  SubmoduleHeader header;
  const std::optional<WholeName> ancestor = r.name();
  if (!ancestor) return std::nullopt;
  header.ancestor = *ancestor;
  if (r.take(':')) {
    const std::optional<WholeName> parent = r.name();
    if (!parent) return std::nullopt;
    header.parent = *parent;
  }
  if (!r.take(')')) return std::nullopt;
  return header;
}

BuildRole build_role_of(const Statement& statement) {
  if (statement.role != StatementRole::Header) return BuildRole::MainProgram;
  return build_role_of_kind(statement.unit_kind);
}

// Module and submodule headers are recognised at the top level only, where
// they open their unit; a USE may stand anywhere in it.
void ModuleStatements::tell_facts(std::string_view text, const Statement& statement) {
  if (statement.role == StatementRole::Header && statement.unit_kind == UnitKind::Module) {
    facts_->defines_module(statement.name.view());
    return;
  }
  if (statement.role == StatementRole::Header && statement.unit_kind == UnitKind::Submodule) {
    if (const std::optional<SubmoduleHeader> h = submodule_header(text)) {
      facts_->defines_submodule(h->ancestor.view(), h->parent.view(), statement.name.view());
    }
    return;
  }
  if (text.empty() || text[0] != 'U') return;
  if (const std::optional<WholeName> name = used_module(text, form_)) facts_->uses_module(name->view());
}

}  // namespace unitsplit
