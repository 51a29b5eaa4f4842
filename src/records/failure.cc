/*
 * Turns a failed operation into an exception that carries its own copies of the name and reason,
 * so it stays valid once the caller's buffers are gone.
 */
#include "records/failure.h"

#include <algorithm>
#include <cstring>

namespace unitsplit {

namespace {

// Returns the length kept, with no NUL added: 5000 characters into 4096 give 4096.
template <std::size_t N>
std::size_t copy_cut(std::array<char, N>& to, std::string_view text) {
  std::size_t n = std::min(text.size(), N);
  if (n > 0) std::memcpy(to.data(), text.data(), n);  // an empty view may have no data
  return n;
}

}  // namespace

std::string_view operation_verb(Operation operation) {
  switch (operation) {
    case Operation::Open: return "open";
    case Operation::Read: return "read";
    case Operation::Write: return "write";
    case Operation::Close: return "close";
    case Operation::Rename: return "rename";
  }
  return "use";
}

// Each length's initializer also fills its array; bytes past that length stay unset.
IoFailure::IoFailure(Operation operation, std::string_view name, std::string_view reason)
    : operation_(operation), name_length_(copy_cut(name_, name)), reason_length_(copy_cut(reason_, reason)) {}

void fail(Operation operation, std::string_view name, std::string_view reason) {
  throw IoFailure(operation, name, reason);
}

// `error` is a positive errno, so a negated result must be turned back first.
void fail(Operation operation, std::string_view name, int error) {
  fail(operation, name, std::string_view(std::strerror(error)));
}

}  // namespace unitsplit
