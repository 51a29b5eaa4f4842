// Fuzz target for the line analysis: the input's first 128 bytes are one
// source line (blank-filled when shorter). Its card image, line class,
// statement image, END test and unit name must be exactly what the rules
// give (line_model.h), and the quick END test on the card must agree with
// the END test on the statement image.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/card_image.h"
#include "analysis/line_class.h"
#include "analysis/statement_image.h"
#include "analysis/unit_name.h"
#include "finding.h"
#include "line_model.h"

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
  finding("classify_line gives a value outside LineClass");
}

void check_line(std::string_view bytes) {
  std::string text = padded(bytes);
  SourceLine line{};
  for (std::size_t i = 0; i < line.size(); ++i) line[i] = text[i];

  CardImage card = make_card_image(line);
  std::string expected_card = model_card(text);
  if (view(card) != expected_card) finding("card image follows the TAB rule", view(card), expected_card);

  ModelClass got_class = as_model(classify_line(card));
  ModelClass expected_class = model_class(expected_card);
  if (got_class != expected_class) finding("line class", class_name(got_class), class_name(expected_class));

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
  if (got_class == ModelClass::Initial && statement.statement_end <= label) {
    finding("an initial line has a statement_end of at least 7");
  }

  bool end_statement = is_end_statement(statement);
  if (end_statement != model_is_end(squeezed)) {
    finding("END statement exactly when the squeezed text is END", end_statement ? "END" : "not END",
            model_is_end(squeezed) ? "END" : "not END");
  }
  bool end_card = is_end_card(card);
  if (end_card != end_statement) {
    finding("is_end_card(card) == is_end_statement(make_statement_image(card))", end_card ? "END" : "not END",
            end_statement ? "END" : "not END");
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
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  unitsplit::fuzz::check_line(bytes.substr(0, unitsplit::fuzz::kLineWidth));
  return 0;
}
