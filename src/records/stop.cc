// The two ways a run ends: the stop routine (status 0) and an input or output
// failure (status 1). Both leave every file closed with all its text written.
#include "records/text_records.h"

#include <cstring>

#include "records/messages.h"

namespace unitsplit {

namespace {

std::string_view operation_verb(Operation operation) {
  switch (operation) {
    case Operation::Open:
      return "open";
    case Operation::Read:
      return "read";
    case Operation::Write:
      return "write";
    case Operation::Close:
      return "close";
  }
  return "use";
}

}  // namespace

void TextRecords::stop_run(std::optional<std::string_view> text) {
  bool was_pending = line_pending_;
  if (was_pending) write_console("\r\n");
  write_console(text.value_or(kPlainStopText));
  write_console("\r\n");
  close_all_files();
  // The console ends with its line still pending, hence one empty line more.
  if (was_pending) write_console("\r\n");
  flush_or_fail(console_output_);
  throw RunEnd{0};
}

void TextRecords::fail(Operation operation, std::string_view name, int error) {
  fail(operation, name, std::strerror(error));
}

void TextRecords::fail(Operation operation, std::string_view name, std::string_view reason) {
  if (!failing_) {
    failing_ = true;
    // What the console has so far goes first, so the report follows it.
    int ignored = 0;
    if (!console_broken_ && !flush(console_output_, ignored)) console_broken_ = true;
    write_error_output("\r\nunitsplit: cannot ");
    write_error_output(operation_verb(operation));
    write_error_output(" ");
    write_error_output(name);
    write_error_output("\r\nunitsplit: ");
    write_error_output(reason);
    write_error_output("\r\n");
    close_all_files();
    if (line_pending_) write_console("\r\n");
    if (!console_broken_) flush(console_output_, ignored);
  }
  throw RunEnd{1};
}

void TextRecords::close_all_files() {
  for (OutputFile* file : open_files_) {
    if (file == nullptr) continue;
    if (failing_) {
      // Already failing: write out what can be, report nothing more.
      int ignored = 0;
      flush(*file, ignored);
      fs_.close(file->fd);
      file->fd = -1;
      unregister(*file);
    } else {
      close_file(*file);
    }
  }
  if (source_fd_ >= 0) {
    fs_.close(source_fd_);  // read only: nothing of ours can be lost here
    source_fd_ = -1;
  }
}

void TextRecords::write_error_output(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = fs_.write(console_.error, bytes.data(), bytes.size());
    if (n <= 0) return;  // nowhere left to report to
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace unitsplit
