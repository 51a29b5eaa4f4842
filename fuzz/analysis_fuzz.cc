// Fuzz target for the card rules' reading of a line: the input up to its
// first LF or CR, at most 128 bytes, is one source line as read, and the
// bytes after it are what follows it in the read block. Its card image,
// line class, statement image, END test and unit name must be exactly what
// the rules give (line_model.h): the END test as the run asks it, with the
// block's bytes past the line in reach, and only of lines that the look of
// the bulk copy (kEndLineLook) lets through. The card reference that the
// unit tests hold the rules to must give the model's answers too.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/card_image.h"
#include "analysis/line_class.h"
#include "analysis/line_text.h"
#include "analysis/statement_image.h"
#include "analysis/unit_name.h"
#include "finding.h"
#include "line_model.h"
#include "testing/card_line_reference.h"

namespace unitsplit::fuzz {
namespace {

const char* class_name(ModelClass c) {
  switch (c) {
    case ModelClass::Comment: return "Comment";
    case ModelClass::BlankColumn7: return "BlankColumn7";
    case ModelClass::Continuation: return "Continuation";
    case ModelClass::Initial: return "Initial";
  }
  return "?";
}

ModelClass as_model(LineClass c) {
  switch (c) {
    case LineClass::Comment: return ModelClass::Comment;
    case LineClass::BlankColumn7: return ModelClass::BlankColumn7;
    case LineClass::Continuation: return ModelClass::Continuation;
    case LineClass::Initial: return ModelClass::Initial;
  }
  finding("a line class outside LineClass");
}

const char* end_name(bool end) { return end ? "END" : "not END"; }

// What the look of a pass over many lines lets through, read from its
// terms: the letter (either case) in its column, or the other byte in a
// column before it.
bool passes_look(std::string_view text, StopLook look) {
  const std::size_t column = look.column - 1;
  if (text.size() > column && (text[column] | 0x20) == look.letter) return true;
  return text.substr(0, column).find(look.other) != std::string_view::npos;
}

// `block` holds the line and the bytes after it, 16 of which the END test
// may read.
void check_line(std::string_view text, const char* block) {
  std::string blank_filled = padded(text);
  SourceLine line{};
  for (std::size_t i = 0; i < line.size(); ++i) line[i] = blank_filled[i];

  CardImage card = make_card_image(line);
  std::string expected_card = model_card(blank_filled);
  if (view(card) != expected_card) finding("card image follows the TAB rule", view(card), expected_card);

  ModelClass expected_class = model_class(expected_card);
  ModelClass got_class = as_model(classify_text(text));
  if (got_class != expected_class) finding("line class", class_name(got_class), class_name(expected_class));
  ModelClass reference_class = as_model(classify_line(card));
  if (reference_class != expected_class) {
    finding("line class of the card reference", class_name(reference_class), class_name(expected_class));
  }

  // The image is defined for every card; the run asks for it on initial
  // lines only, where column 7 is never blank.
  StatementImage statement = make_statement_image(card);
  std::string squeezed = model_statement(expected_card);
  std::string expected_image = std::string(kLabel, ' ') + squeezed;
  expected_image.resize(kCard, ' ');
  if (view(statement.text) != expected_image) {
    finding("statement image: blanks squeezed out, a-z upper-cased", view(statement.text), expected_image);
  }
  int expected_end = static_cast<int>(kLabel + squeezed.size());
  if (statement.statement_end != expected_end) {
    finding("statement_end is the column of the last character placed", std::to_string(statement.statement_end),
            std::to_string(expected_end));
  }
  const int label = static_cast<int>(kLabel);
  if (statement.statement_end < label || statement.statement_end > static_cast<int>(kCard)) {
    finding("statement_end lies in 6..72");
  }
  if (expected_class == ModelClass::Initial && statement.statement_end <= label) {
    finding("an initial line has a statement_end of at least 7");
  }

  const bool expected_end_line = expected_class == ModelClass::Initial && model_is_end(squeezed);
  const std::string_view in_block(block, text.size());
  const bool end_line = ends_unit(in_block);
  if (end_line != expected_end_line) {
    finding("ends_unit: an initial line whose squeezed statement is END", end_name(end_line),
            end_name(expected_end_line));
  }
  if (expected_end_line && !passes_look(text, kEndLineLook)) {
    finding("the bulk copy's look lets every END line through to the END test");
  }
  const bool reference_end = card_ends_unit(text);
  if (reference_end != expected_end_line) {
    finding("END line by the card reference", end_name(reference_end), end_name(expected_end_line));
  }

  UnitName name = name_unit(statement);
  std::string expected_name = model_name(squeezed);
  std::string_view got_name = trimmed_view(name);
  if (got_name != expected_name) finding("unit name from the header table", got_name, expected_name);
  if (got_name.size() > kMaxNameLength) finding("a unit name has at most 8 characters");
  for (char c : got_name) {
    if (c == ' ') finding("a unit name holds no blank", got_name, expected_name);
    if (c >= 'a' && c <= 'z') finding("a unit name holds no lower-case letter", got_name, expected_name);
  }
}

}  // namespace
}  // namespace unitsplit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kReach = 16;  // bytes past a line the END test reads
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string_view text = bytes.substr(0, std::min(bytes.find_first_of("\r\n"), unitsplit::fuzz::kLineWidth));
  // The line and what follows it in the input, as in a read block; blanks
  // past the input.
  std::array<char, unitsplit::fuzz::kLineWidth + kReach> block;
  block.fill(' ');
  std::copy_n(bytes.begin(), std::min(bytes.size(), block.size()), block.begin());
  unitsplit::fuzz::check_line(text, block.data());
  return 0;
}
