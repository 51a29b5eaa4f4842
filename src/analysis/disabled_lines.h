// Preprocessor lines, and the lines an "#if 0" keeps from the compiler.
#pragma once

#include <string_view>

namespace unitsplit {

// Fed every line; says which ones the scanner must pass over. Only the
// literal "#if 0" is known to be off: other conditions are not evaluated,
// so both branches of "#ifdef X ... #else" are read as source.
class DisabledLines {
 public:
  // Every line comes here, so a line that is no directive is answered
  // without a call.
  bool skips(std::string_view line) {
    if (line.empty() || line[0] != '#') return depth_ > 0;
    return skips_directive(line);
  }
  // Inside an "#if 0" block: every line that is no directive is skipped.
  bool disabling() const { return depth_ > 0; }

 private:
  bool skips_directive(std::string_view line);

  int depth_ = 0;  // #if levels open inside the "#if 0" block; 0 when none
};

}  // namespace unitsplit
