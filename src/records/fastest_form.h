// The run-time choice among the forms of a vector pass: the AVX2 one, else
// the SSE2 one, each asked whether this processor runs it (nullptr when it
// does not), else the portable one. Callers keep the answer in a static, so
// that the processor is asked once a run.
#pragma once

namespace unitsplit {

template <class Pass>
Pass fastest_form(Pass (*avx2)(), Pass (*sse2)(), Pass portable) {
  if (Pass pass = avx2()) return pass;
  if (Pass pass = sse2()) return pass;
  return portable;
}

}  // namespace unitsplit
