/*
 * Runs form_for_name over a table of file names and checks that only the newer Fortran extensions,
 * in either case, give free form.
 */
#include "analysis/source_form.h"

#include <gtest/gtest.h>

#include <string>

namespace unitsplit {
namespace {

TEST(SourceForm, FreeOnlyForTheNewerExtensions) {
  struct Case {
    std::string_view name;
    SourceForm form;
  };
  // "f90" has no point and stays fixed, while ".f90" is free although nothing stands before its
  // point. "x.f9" and "x.f900" show that the extension must match in length too.
  const Case cases[] = {
      {"solver.f90", SourceForm::Free},    {"SOLVER.F90", SourceForm::Free}, {"a.f95", SourceForm::Free},
      {"a.F03", SourceForm::Free},         {"a.f08", SourceForm::Free},      {"a.F18", SourceForm::Free},
      {"a.b.f90", SourceForm::Free},       {"dir/x.F90", SourceForm::Free},  {"PROG.FOR", SourceForm::Fixed},
      {"prog.f", SourceForm::Fixed},       {"prog.F", SourceForm::Fixed},    {"prog.f77", SourceForm::Fixed},
      {"prog", SourceForm::Fixed},         {"", SourceForm::Fixed},          {"f90", SourceForm::Fixed},
      {"x.f900", SourceForm::Fixed},       {"x.f9", SourceForm::Fixed},      {"x.f90.bak", SourceForm::Fixed},
      {"x.f90/prog.f", SourceForm::Fixed}, {".f90", SourceForm::Free},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(form_for_name(c.name), c.form);
  }
}

}  // namespace
}  // namespace unitsplit
