#include "analysis/unit_name.h"

#include <algorithm>
#include <string_view>

namespace unitsplit {

namespace {

enum class NameRule {
  CutAtParen,   // the name ends before the first "(" in its window
  WholeWindow,  // the window's 8 columns as they stand
};

enum class NameStart {
  AfterPrefix,           // the name follows the keywords at once
  AfterFunctionKeyword,  // a length specification sits between them
};

struct HeaderPattern {
  std::string_view prefix;  // keywords without blanks, compared from column 7
  NameRule rule;
  std::string_view blank_name_becomes;
  NameStart start = NameStart::AfterPrefix;
};

constexpr std::string_view kMain = "MAIN";
constexpr std::string_view kStaysBlank = "";
constexpr auto kCut = NameRule::CutAtParen;

// No prefix begins another, so at most one row can match.
constexpr HeaderPattern kHeaderTable[] = {
    {"PROGRAM", kCut, kMain},
    {"SUBROUTINE", kCut, kStaysBlank},
    {"BLOCKDATA", NameRule::WholeWindow, "BLOCKDAT"},
    {"FUNCTION", kCut, kStaysBlank},
    {"BYTEFUNCTION", kCut, kStaysBlank},
    {"INTEGERFUNCTION", kCut, kStaysBlank},
    {"INTEGER*1FUNCTION", kCut, kStaysBlank},
    {"INTEGER*2FUNCTION", kCut, kStaysBlank},
    {"INTEGER*4FUNCTION", kCut, kStaysBlank},
    {"LOGICALFUNCTION", kCut, kStaysBlank},
    {"LOGICAL*1FUNCTION", kCut, kStaysBlank},
    {"LOGICAL*2FUNCTION", kCut, kStaysBlank},
    {"LOGICAL*4FUNCTION", kCut, kStaysBlank},
    {"REALFUNCTION", kCut, kStaysBlank},
    {"REAL*4FUNCTION", kCut, kStaysBlank},
    {"REAL*8FUNCTION", kCut, kStaysBlank},
    {"DOUBLEPRECISIONFUNCTION", kCut, kStaysBlank},
    {"COMPLEXFUNCTION", kCut, kStaysBlank},
    {"DOUBLECOMPLEXFUNCTION", kCut, kStaysBlank},
    {"COMPLEX*16FUNCTION", kCut, kStaysBlank},
    {"CHARACTERFUNCTION", kCut, kStaysBlank},
    {"CHARACTER*", kCut, kStaysBlank, NameStart::AfterFunctionKeyword},
};

constexpr int kStatementStart = static_cast<int>(card_columns::kLabelWidth) + 1;
// Seven characters or fewer cannot be a header with a name; "=" is looked for
// only from the column right after them, so "PROGRAM=" is still seen.
constexpr int kShortestNamed = 14;
// After "CHARACTER*" at most five characters of length may stand before
// "FUNCTION", which must then lie wholly within these columns.
constexpr int kFunctionFirst = 17;
constexpr int kFunctionLast = 29;
constexpr std::string_view kFunction = "FUNCTION";

// Columns first to last of the statement, clipped to the image.
std::string_view columns(const StatementImage& s, int first, int last) {
  last = std::min(last, static_cast<int>(kCardWidth));
  if (last < first) return {};
  return view(s.text).substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

bool is_assignment(const StatementImage& s) {
  return columns(s, kShortestNamed, s.statement_end).find('=') != std::string_view::npos;
}

bool matches(const StatementImage& s, const HeaderPattern& row) {
  const int last = kStatementStart + static_cast<int>(row.prefix.size()) - 1;
  return columns(s, kStatementStart, last) == row.prefix;
}

// The column where the name begins, or 0 when the row cannot give one.
int name_column(const StatementImage& s, const HeaderPattern& row) {
  if (row.start == NameStart::AfterPrefix) return kStatementStart + static_cast<int>(row.prefix.size());
  const auto at = columns(s, kFunctionFirst, kFunctionLast).find(kFunction);
  if (at == std::string_view::npos) return 0;
  return kFunctionFirst + static_cast<int>(at) + static_cast<int>(kFunction.size());
}

std::string_view name_in_window(const StatementImage& s, int column, NameRule rule) {
  const int last = column + static_cast<int>(kMaxNameLength) - 1;
  const std::string_view window = columns(s, column, last);
  if (rule == NameRule::WholeWindow) return window;
  return window.substr(0, window.find('('));
}

UnitName named(std::string_view text) { return make_field<kMaxNameLength>(text); }

bool is_control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// A control byte (TAB and NUL among them) would reach the console, LIB.CMD
// and the file's name: it is no part of the name.
UnitName without_controls(std::string_view name) {
  char kept[kMaxNameLength];
  std::size_t n = 0;
  for (char c : name.substr(0, kMaxNameLength)) {
    if (!is_control(c)) kept[n++] = c;
  }
  return named(std::string_view(kept, n));
}

// A file name that starts with a point is hidden from ls and *.FOR: the
// points that would begin the name are no part of it.
UnitName as_name(std::string_view window) {
  const UnitName kept = without_controls(window);
  const std::string_view text = view(kept);
  return named(text.substr(std::min(text.find_first_not_of('.'), text.size())));
}

UnitName name_by_row(const StatementImage& s, const HeaderPattern& row) {
  const int column = name_column(s, row);
  if (column == 0) return named(kMain);
  const UnitName name = as_name(name_in_window(s, column, row.rule));
  if (is_blank_name(name)) return named(row.blank_name_becomes);
  return name;
}

}  // namespace

// Anything that is not recognised as a header opens a main program that has
// no PROGRAM statement of its own.
UnitName name_unit(const StatementImage& statement) {
  if (statement.statement_end < kShortestNamed || is_assignment(statement)) return named(kMain);
  for (const HeaderPattern& row : kHeaderTable)
    if (matches(statement, row)) return name_by_row(statement, row);
  return named(kMain);
}

bool is_blank_name(const UnitName& name) { return view(name).find_first_not_of(kBlank) == std::string_view::npos; }

ContinuedName::ContinuedName(const StatementImage& header) {
  for (const HeaderPattern& row : kHeaderTable) {
    if (!matches(header, row)) continue;
    const int column = name_column(header, row);
    if (column != 0) add_text(columns(header, column, header.statement_end));
    return;
  }
}

void ContinuedName::add(const StatementImage& continuation) {
  add_text(columns(continuation, kStatementStart, continuation.statement_end));
}

void ContinuedName::add_text(std::string_view text) {
  for (char c : text) {
    if (cut_ || length_ == kMaxNameLength) return;
    if (c == '(') {
      cut_ = true;
      return;
    }
    window_[length_++] = c;
  }
}

UnitName ContinuedName::name() const {
  const UnitName name = as_name(std::string_view(window_, length_));
  return is_blank_name(name) ? named(kMain) : name;
}

UnitKind unit_kind(const StatementImage& statement) {
  if (statement.statement_end < kShortestNamed || is_assignment(statement)) return UnitKind::MainProgram;
  for (const HeaderPattern& row : kHeaderTable) {
    if (!matches(statement, row)) continue;
    if (name_column(statement, row) == 0) return UnitKind::MainProgram;
    if (row.prefix == "PROGRAM") return UnitKind::Program;
    if (row.prefix == "SUBROUTINE") return UnitKind::Subroutine;
    return row.prefix == "BLOCKDATA" ? UnitKind::BlockData : UnitKind::Function;
  }
  return UnitKind::MainProgram;
}

}  // namespace unitsplit
