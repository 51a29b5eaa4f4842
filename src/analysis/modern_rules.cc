#include "analysis/modern_rules.h"

#include "analysis/byte_search.h"
#include "analysis/line_glance.h"
#include "analysis/reading_signs.h"
#include "analysis/unit_line_scan.h"

namespace unitsplit {

namespace {

bool says_something(const LineVerdict& verdict) {
  return verdict.starts_unit || verdict.ends_unit || verdict.joins_ended_unit || verdict.too_deep ||
         verdict.note != LineNote::None;
}

template <SourceForm kForm>
bool passes_at_first_look(const char* line, const FirstWords& words) {
  if constexpr (kForm == SourceForm::Fixed)
    return fixed_line_passes_at_first_look(line, words);
  else
    return free_line_passes_at_first_look(line, words);
}

template <SourceForm kForm>
bool passes_at_a_glance(const char* line, const FirstWords& words) {
  if constexpr (kForm == SourceForm::Fixed)
    return fixed_line_passes_at_a_glance(line, words);
  else
    return free_line_passes_at_a_glance(line, words);
}

template <SourceForm kForm>
bool passes_with_state_bytes(const char* line, std::size_t text_size, const FirstWords& words) {
  if constexpr (kForm == SourceForm::Fixed)
    return fixed_line_passes_with_state_bytes(line, text_size, words);
  else
    return free_line_passes_with_state_bytes(line, text_size, words);
}

// A line's length without its line end: LF, or CR and LF.
std::size_t text_size_of(std::string_view line) {
  const std::size_t size = line.size() - 1;
  return size - static_cast<std::size_t>(size > 0 && line[size - 1] == kCr);
}

// What a line too near the end of the bytes to be read kGlanceReach far is
// glanced at instead, its answer then thrown away: reading it is safe.
constexpr char kNothingToRead[kGlanceReach] = {};

}  // namespace

void ModernRules::take_unit_lines(std::string_view bytes, UnitLines& taken) {
  if (form_ == SourceForm::Fixed)
    take_lines_in_form<SourceForm::Fixed>(bytes, taken);
  else
    take_lines_in_form<SourceForm::Free>(bytes, taken);
}

// A line passed at a glance changes nothing in the scanner, and so nothing
// it is ready for; the lines passed are counted at once for the
// conditionals, before any other line is taken.
template <SourceForm kForm>
void ModernRules::take_lines_in_form(std::string_view bytes, UnitLines& taken) {
  taken = UnitLines();
  if (kForm == SourceForm::Fixed && lines_looked_at_ < kLinesLookedAt) [[unlikely]]
    look_for_free_form_in(bytes);
  const char* const reach_end = bytes.data() + bytes.size();
  const FirstWords& words = first_words(scanner_.uses_matter());
  bool ready = scanner_.glance_ready();
  std::int64_t lines = 0;    // taken, the decided one left out
  std::int64_t glanced = 0;  // of them, passed at a glance since the last other one
  const char* const quiet_end = walk_unit_lines(bytes.data(), bytes.size(), [&](std::string_view line, bool may_hold) {
    const char* const at = line.data();
    const bool in_reach = at + kGlanceReach <= reach_end;
    const char* const look = in_reach ? at : kNothingToRead;
    if (!may_hold) [[likely]] {
      // One branch for all the tests: each is as likely to fail as the kind
      // of line it is about is to come. Most lines are of the kinds the
      // first look knows; the glance after it knows more.
      if (ready & in_reach & passes_at_first_look<kForm>(look, words)) [[likely]] {
        glanced += 1;
        return true;
      }
      if (ready & in_reach && passes_at_a_glance<kForm>(look, words)) {
        glanced += 1;
        return true;
      }
    } else if (ready && in_reach && at + line.size() + kSearchBlock <= reach_end &&
               passes_with_state_bytes<kForm>(at, text_size_of(line), words)) {
      glanced += 1;
      return true;
    }
    conditionals_.take_plain_lines(glanced);
    lines += glanced;
    glanced = 0;
    const bool quiet = take_line_closely(line, may_hold, taken);
    ready = scanner_.glance_ready();
    lines += quiet ? 1 : 0;
    return quiet;
  });
  conditionals_.take_plain_lines(glanced);
  taken.lines = lines + glanced;
  taken.bytes = static_cast<std::size_t>(quiet_end - bytes.data());
}

// Out of the loop above, whose every register it would take.
bool ModernRules::take_line_closely(std::string_view line, bool may_hold, UnitLines& taken) {
  const LineNote note = note_of(line);
  if (take_quiet_line(line, may_hold)) {
    if (note == LineNote::None) [[likely]]
      return true;
    taken.verdict = LineVerdict();
    taken.verdict.note = note;
    taken.decided = line;
    return false;
  }
  const LineVerdict verdict = take_noted_line(line, note);
  if (!says_something(verdict)) return true;
  taken.verdict = verdict;
  taken.decided = line;
  return false;
}

LineNote ModernRules::note_between_units(std::string_view text) {
  if (!units_seen_ && !define_noted_ && is_define_line(text)) [[unlikely]] {
    define_noted_ = true;
    return LineNote::DefineBeforeUnits;
  }
  return LineNote::None;
}

void ModernRules::look_for_free_form(std::string_view line) {
  const std::int64_t number = conditionals_.lines() + 1;
  if (number <= lines_looked_at_) return;
  lines_looked_at_ = number;
  const std::string_view text = without_line_end(line);
  free_form_.take(number, text);
}

void ModernRules::look_for_free_form_in(std::string_view bytes) {
  std::int64_t number = conditionals_.lines();
  for (std::size_t at = 0; at < bytes.size() && number < kLinesLookedAt;) {
    const std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) return;
    number += 1;
    if (number > lines_looked_at_) {
      lines_looked_at_ = number;
      const std::string_view text = without_line_end(bytes.substr(at, end + 1 - at));
      free_form_.take(number, text);
    }
    at = end + 1;
  }
}

}  // namespace unitsplit
