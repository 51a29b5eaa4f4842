// The forms of the vector passes, for the tests that hold each form to the
// plain one on the same bytes.
#pragma once

#include <vector>

#include "vector/form_choice.h"

namespace unitsplit {

struct NamedForm {
  const char* name;
  VectorForm form;
};

// The forms this build holds and this processor runs, the plain one first.
inline std::vector<NamedForm> forms_that_run() {
  std::vector<NamedForm> forms;
  for (const NamedForm& form : {NamedForm{"plain", VectorForm::Plain}, NamedForm{"sse2", VectorForm::Sse2},
                                NamedForm{"avx2", VectorForm::Avx2}}) {
    if (form_runs(form.form)) forms.push_back(form);
  }
  return forms;
}

// Calls check.template operator()<Form>(name) for the plain form and for
// the form that code of this build may call anywhere (BaselineForm), the
// two that the passes called line by line come in.
template <class Check>
void for_each_baseline_form(Check&& check) {
  check.template operator()<PlainForm>("plain");
#if defined(UNITSPLIT_X86)
  check.template operator()<Sse2Form>("sse2");
#endif
}

}  // namespace unitsplit
