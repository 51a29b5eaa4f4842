/*
 * Tells which vector forms can run here, asking the processor only about Avx2, and keeps the
 * widest one for later calls.
 */
#include "vector/form_choice.h"

namespace unitsplit {

bool form_runs(VectorForm form) {
#if defined(UNITSPLIT_X86)
  if (form == VectorForm::Avx2) {
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("popcnt");
  }
  // Plain and Sse2 need no question, as UNITSPLIT_X86 is defined only where __SSE2__ is.
  return true;
#else
  return form == VectorForm::Plain;
#endif
}

VectorForm fastest_form() {
  static const VectorForm fastest = form_runs(VectorForm::Avx2)   ? VectorForm::Avx2
                                    : form_runs(VectorForm::Sse2) ? VectorForm::Sse2
                                                                  : VectorForm::Plain;
  return fastest;
}

}  // namespace unitsplit
