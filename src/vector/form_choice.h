// The forms a vector pass comes in, and the one place that asks the
// processor which of them it runs. Each pass is written once for each form,
// as the specialisations of a template over the form tags below:
//
// - PlainForm: a byte (or a word) at a time, in every build; the meaning of
//   the others, which its equivalence test holds them to.
// - Sse2Form: 16 bytes a step, wherever the build is for x86 with SSE2
//   (every x86-64 processor has it, so it needs no question at run time and
//   may be called from any code of such a build: BaselineForm).
// - Avx2Form: 32 bytes a step, built for x86 and run only where the
//   processor has AVX2 (and BMI1, BMI2 and POPCNT, which every such
//   processor has): only from a function compiled for those instructions,
//   such as the ones PassForms makes.
//
// A build with UNITSPLIT_PORTABLE defined has the plain form alone.
#pragma once

#include <cstdint>

#if !defined(UNITSPLIT_PORTABLE) && (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
#define UNITSPLIT_X86 1
#include <immintrin.h>
#endif

namespace unitsplit {

enum class VectorForm : unsigned char { Plain, Sse2, Avx2 };

struct PlainForm {};

// How the plain forms make their masks: bit i set where `test(at + i)`
// holds, for the `Count` bytes from `at` on, one byte at a time.
template <unsigned Count, class Test>
std::uint64_t plain_mask(const char* at, Test test) {
  static_assert(Count <= 64);
  std::uint64_t mask = 0;
  for (unsigned i = 0; i < Count; ++i) mask |= static_cast<std::uint64_t>(test(at + i)) << i;
  return mask;
}

#if defined(UNITSPLIT_X86)
struct Sse2Form {};
struct Avx2Form {};
// The widest form that code of this build may call anywhere.
using BaselineForm = Sse2Form;
#else
using BaselineForm = PlainForm;
#endif

// Whether this build holds `form` and this processor runs it.
bool form_runs(VectorForm form);

// The widest form that runs here, asked of the processor once a run.
VectorForm fastest_form();

// The forms of a pass that works through a function: Pass<Form>::run,
// instantiated for each form this build holds, each compiled (and all it
// calls inlined) for its form's instructions.
template <template <class> class Pass, class Signature = decltype(Pass<PlainForm>::run)>
struct PassForms;

template <template <class> class Pass, class Result, class... Args>
struct PassForms<Pass, Result(Args...)> {
  using Function = Result (*)(Args...);

  // The pass in `form`; null where it does not run.
  static Function in(VectorForm form) {
    if (!form_runs(form)) return nullptr;
#if defined(UNITSPLIT_X86)
    if (form == VectorForm::Avx2) return avx2;
    if (form == VectorForm::Sse2) return sse2;
#endif
    return plain;
  }

  // The pass in the widest form that runs, chosen once.
  static Function fastest() {
    static const Function chosen = in(fastest_form());
    return chosen;
  }

 private:
  static Result plain(Args... args) { return Pass<PlainForm>::run(args...); }
#if defined(UNITSPLIT_X86)
  [[gnu::flatten]] static Result sse2(Args... args) { return Pass<Sse2Form>::run(args...); }
  [[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::flatten]] static Result avx2(Args... args) {
    return Pass<Avx2Form>::run(args...);
  }
#endif
};

}  // namespace unitsplit
