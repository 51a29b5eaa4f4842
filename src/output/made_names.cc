#include "output/made_names.h"

#include <sys/mman.h>

#include <cstring>
#include <new>

#include "base/name_hash.h"

namespace unitsplit {

namespace {

// Room for `count` objects of T, zeroed: anonymous pages, which the system
// makes (zeroed) only when they are first touched, so that memory grows
// with the names held, up to the tables' size. The types kept there are
// integers and aggregates of them, which zero bytes make whole.
template <class T>
T* zeroed_pages(std::size_t count) {
  void* pages = ::mmap(nullptr, count * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) throw std::bad_alloc();
  return static_cast<T*>(pages);
}

template <class T>
void release(T* pages, std::size_t count) {
  if (pages != nullptr) ::munmap(pages, count * sizeof(T));
}

}  // namespace

MadeNames::MadeNames() : short_(zeroed_pages<std::uint64_t>(kSlots)) {}

MadeNames::~MadeNames() {
  release(short_, kSlots);
  release(index_, kSlots);
  release(entries_, kMostNames);
}

// The bytes as they are, the rest of the key zero: distinct names of up to
// 8 bytes without a NUL give distinct keys, none of them 0.
bool MadeNames::pack(std::string_view name, std::uint64_t& key) {
  if (name.empty() || name.size() > sizeof key || name.find('\0') != std::string_view::npos) return false;
  key = 0;
  std::memcpy(&key, name.data(), name.size());
  return true;
}

// Open addressing without removal: a key lies between its home and the
// first free slot after it.
std::size_t MadeNames::short_slot(std::uint64_t key) const {
  for (std::size_t i = mix_bits(key) & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
    if (short_[i] == key || short_[i] == 0) return i;
  }
}

std::size_t MadeNames::entry_slot(std::string_view name) const {
  for (std::size_t i = name_hash(name) & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
    if (index_[i] == 0 || entries_[index_[i] - 1].name.view() == name) return i;
  }
}

int MadeNames::first_unused(std::string_view name) const {
  if (index_ != nullptr) {
    const std::uint32_t at = index_[entry_slot(name)];
    if (at != 0) return entries_[at - 1].number;
  }
  std::uint64_t key = 0;
  return pack(name, key) && short_[short_slot(key)] == key ? 1 : 0;
}

void MadeNames::remember(std::string_view name, int number) {
  const int now = first_unused(name);
  if (now == number) return;
  if (now == 0) {
    if (names_ == kMostNames) {
      full_ = true;
      return;
    }
    ++names_;
    // The usual name: short, and its plain file the first it used.
    std::uint64_t key = 0;
    if (number == 1 && pack(name, key)) {
      short_[short_slot(key)] = key;
      return;
    }
  }
  set_entry(name, number);
}

// An entry found first is the one that counts: a short name whose entry
// holds a later number keeps its key too, which then says nothing.
void MadeNames::set_entry(std::string_view name, int number) {
  if (index_ == nullptr) {
    index_ = zeroed_pages<std::uint32_t>(kSlots);
    entries_ = zeroed_pages<Entry>(kMostNames);
  }
  std::uint32_t& at = index_[entry_slot(name)];
  if (at == 0) {
    entries_[entry_count_].name = make_whole_name(name);
    at = static_cast<std::uint32_t>(++entry_count_);
  }
  entries_[at - 1].number = static_cast<std::uint16_t>(number);
}

}  // namespace unitsplit
