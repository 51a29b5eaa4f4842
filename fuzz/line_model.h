// A second, deliberately plain reading of the line rules, written from the
// rules themselves and not from the code under test: the fuzz targets hold
// the real analysis and the real run against it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/card_columns.h"

namespace unitsplit::fuzz {

constexpr std::size_t kLineWidth = card_columns::kRecordWidth;
constexpr std::size_t kCard = card_columns::kStatementEnd;
constexpr std::size_t kLabel = card_columns::kLabelWidth;  // columns 1-6
constexpr std::size_t kMark = card_columns::kContinuationColumn;

// The records of a source file as a unit file holds them: each line's text
// before its first CR, cut to 128 columns, without trailing blanks. Ctrl-Z
// and NUL bytes that run up to the very end of the file are no text.
inline std::vector<std::string> model_records(std::string_view file) {
  std::size_t end = file.size();
  while (end > 0 && (file[end - 1] == '\0' || file[end - 1] == '\x1a')) --end;
  std::vector<std::string> records;
  std::size_t pos = 0;
  while (pos < end) {
    std::size_t lf = file.find('\n', pos);
    std::size_t stop = lf == std::string_view::npos || lf >= end ? end : lf;
    std::string_view text = file.substr(pos, stop - pos);
    text = text.substr(0, text.find('\r'));
    text = text.substr(0, kLineWidth);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    records.emplace_back(text);
    pos = stop + 1;
  }
  return records;
}

// How many records lost text to the reading rule (past column 128, or after
// a CR with anything but CRs after it), and the number of the first.
struct LinesCut {
  long count = 0;
  long first = 0;
};

inline LinesCut model_lines_cut(std::string_view file) {
  std::size_t end = file.size();
  while (end > 0 && (file[end - 1] == '\0' || file[end - 1] == '\x1a')) --end;
  LinesCut cut;
  long number = 0;
  std::size_t pos = 0;
  while (pos < end) {
    std::size_t lf = file.find('\n', pos);
    std::size_t stop = lf == std::string_view::npos || lf >= end ? end : lf;
    std::string_view record = file.substr(pos, stop - pos);
    ++number;
    std::size_t cr = record.find('\r');
    bool lost = (cr == std::string_view::npos ? record.size() : cr) > kLineWidth;
    if (cr != std::string_view::npos && record.find_first_not_of('\r', cr) != std::string_view::npos) lost = true;
    if (lost && cut.count++ == 0) cut.first = number;
    pos = stop + 1;
  }
  return cut;
}

// A record blank-filled to the 128 columns of a source line.
inline std::string padded(std::string_view text, std::size_t width = kLineWidth) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

// Columns 1-6 up to the first TAB there, blanks from it to column 6, and the
// 66 characters after the TAB (or after column 6) as columns 7-72.
inline std::string model_card(std::string_view line128) {
  std::string card(kCard, ' ');
  std::size_t t = kLabel;  // 1-based column of the first TAB in 1-6, or 6
  for (std::size_t col = 1; col <= kLabel; ++col) {
    if (line128[col - 1] == '\t') {
      t = col;
      break;
    }
    card[col - 1] = line128[col - 1];
  }
  for (std::size_t k = 0; k < kCard - kLabel; ++k) card[kLabel + k] = line128[t + k];
  return card;
}

enum class ModelClass { Comment, BlankColumn7, Continuation, Initial };

inline ModelClass model_class(std::string_view card) {
  char c1 = card[0];
  if (c1 == 'C' || c1 == 'c' || c1 == '*' || c1 == '$') return ModelClass::Comment;
  if (card.substr(0, kLabel).find('!') != std::string_view::npos) return ModelClass::Comment;
  if (card[kLabel] == ' ') return ModelClass::BlankColumn7;
  if (card[kMark - 1] == ' ' || card[kMark - 1] == '0') return ModelClass::Initial;
  return ModelClass::Continuation;
}

// The statement text: the non-blank characters of card columns 7-72, with
// only a-z raised to upper case. Its image column is 7 + its index.
inline std::string model_statement(std::string_view card) {
  std::string text;
  for (std::size_t i = kLabel; i < kCard; ++i) {
    char c = card[i];
    if (c == ' ') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    text += c;
  }
  return text;
}

inline bool model_is_end(std::string_view statement) { return statement == "END"; }

// The unit name an initial line gives, without its trailing blanks.
inline std::string model_name(std::string_view statement) {
  // Column c of the statement image, 1-based; blank outside the text.
  auto at = [&](std::size_t c) {
    return c > kLabel && c - kLabel - 1 < statement.size() ? statement[c - kLabel - 1] : ' ';
  };
  std::size_t statement_end = kLabel + statement.size();
  if (statement_end < 14) return "MAIN";
  for (std::size_t c = 14; c <= statement_end; ++c) {
    if (at(c) == '=') return "MAIN";
  }
  auto window = [&](std::size_t first, bool cut_at_paren) {
    std::string name;
    for (std::size_t c = first; c < first + 8; ++c) {
      if (cut_at_paren && at(c) == '(') break;
      name += at(c);
    }
    // Control bytes (NUL and TAB among them) are no part of a name.
    std::erase_if(name, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    // Nor are the points that would begin it (a hidden file).
    name.erase(0, std::min(name.find_first_not_of('.'), name.size()));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
  };
  struct Row {
    std::string_view prefix;
    bool cut_at_paren;
    std::string_view blank_becomes;
  };
  static constexpr Row kRows[] = {
      {"PROGRAM", true, "MAIN"},
      {"SUBROUTINE", true, ""},
      {"BLOCKDATA", false, "BLOCKDAT"},
      {"FUNCTION", true, ""},
      {"BYTEFUNCTION", true, ""},
      {"INTEGERFUNCTION", true, ""},
      {"INTEGER*1FUNCTION", true, ""},
      {"INTEGER*2FUNCTION", true, ""},
      {"INTEGER*4FUNCTION", true, ""},
      {"LOGICALFUNCTION", true, ""},
      {"LOGICAL*1FUNCTION", true, ""},
      {"LOGICAL*2FUNCTION", true, ""},
      {"LOGICAL*4FUNCTION", true, ""},
      {"REALFUNCTION", true, ""},
      {"REAL*4FUNCTION", true, ""},
      {"REAL*8FUNCTION", true, ""},
      {"DOUBLEPRECISIONFUNCTION", true, ""},
      {"COMPLEXFUNCTION", true, ""},
      {"DOUBLECOMPLEXFUNCTION", true, ""},
      {"COMPLEX*16FUNCTION", true, ""},
      {"CHARACTERFUNCTION", true, ""},
  };
  for (const Row& row : kRows) {
    if (!statement.starts_with(row.prefix)) continue;
    std::string name = window(7 + row.prefix.size(), row.cut_at_paren);
    return name.empty() ? std::string(row.blank_becomes) : name;
  }
  if (statement.starts_with("CHARACTER*")) {
    // A length of 0 to 5 characters, then FUNCTION wholly within 17-29.
    for (std::size_t f = 17; f + 7 <= 29; ++f) {
      bool found = true;
      for (std::size_t k = 0; k < 8; ++k) found = found && at(f + k) == "FUNCTION"[k];
      if (found) return window(f + 8, true);
    }
    return "MAIN";
  }
  return "MAIN";
}

// A header that names nothing on its initial line (model_name gives "") is
// named by the statement read on over its continuation lines: `continued`
// is their statement texts (model_statement), joined. Only the window is
// read past the initial line; the length before CHARACTER's FUNCTION and
// the "=" of an assignment are the initial line's.
inline std::string model_continued_name(std::string_view statement, std::string_view continued) {
  const std::string joined = std::string(statement) + std::string(continued);
  auto at = [&](const std::string& text, std::size_t c) {
    return c - kLabel - 1 < text.size() ? text[c - kLabel - 1] : ' ';
  };
  std::size_t first = 0;
  for (std::string_view prefix :
       {"SUBROUTINE", "FUNCTION", "BYTEFUNCTION", "INTEGERFUNCTION", "INTEGER*1FUNCTION", "INTEGER*2FUNCTION",
        "INTEGER*4FUNCTION", "LOGICALFUNCTION", "LOGICAL*1FUNCTION", "LOGICAL*2FUNCTION", "LOGICAL*4FUNCTION",
        "REALFUNCTION", "REAL*4FUNCTION", "REAL*8FUNCTION", "DOUBLEPRECISIONFUNCTION", "COMPLEXFUNCTION",
        "DOUBLECOMPLEXFUNCTION", "COMPLEX*16FUNCTION", "CHARACTERFUNCTION"}) {
    if (statement.starts_with(prefix)) first = 7 + prefix.size();
  }
  if (first == 0) {
    const std::string line(statement);
    for (std::size_t f = 17; f + 7 <= 29 && first == 0; ++f) {
      bool found = true;
      for (std::size_t k = 0; k < 8; ++k) found = found && at(line, f + k) == "FUNCTION"[k];
      if (found) first = f + 8;
    }
  }
  std::string name;
  for (std::size_t c = first; c < first + 8 && at(joined, c) != '('; ++c) name += at(joined, c);
  std::erase_if(name, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
  name.erase(0, std::min(name.find_first_not_of('.'), name.size()));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name.empty() ? "MAIN" : name;
}

// Passed over while a header's name is read on: a comment line or one blank
// through column 72.
inline bool model_skipped_while_naming(std::string_view card) {
  return model_class(card) == ModelClass::Comment || card.find_first_not_of(' ') == std::string_view::npos;
}

// A continuation line of the card: not a comment, column 6 neither blank
// nor zero, whatever column 7 holds.
inline bool model_continues(std::string_view card) {
  return model_class(card) != ModelClass::Comment && card[kMark - 1] != ' ' && card[kMark - 1] != '0';
}

}  // namespace unitsplit::fuzz
