// The modern rules (--modern): Fortran 90 to 2018 units in fixed or free
// form, found by the modern scanner and named whole; files NAME.FOR or
// NAME.F90 by the form, then NAME.001.FOR to NAME.999.F90.
#pragma once

#include <string_view>

#include "analysis/modern_scanner.h"
#include "analysis/source_form.h"
#include "analysis/split_rules.h"

namespace unitsplit {

class ModernRules final : public SplitRules {
 public:
  explicit ModernRules(SourceForm form) : scanner_(form), form_(form) {}

  // `text` is a whole line, of any length.
  LineVerdict take_line(std::string_view text) override { return scanner_.take_line(text); }
  UnitFileName file_name(std::string_view unit_name, int number) const override {
    return modern_unit_file_name(unit_name, number, form_);
  }
  void tell_modules(ModuleFacts* facts) override { scanner_.tell_modules(facts); }

 private:
  ModernScanner scanner_;
  SourceForm form_;
};

}  // namespace unitsplit
