// The files of a run: the source file, the files being written and the
// existence test. Creating, replacing and closing files goes through here,
// so that the run knows which names are open and can close everything at
// its end, however it ends.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "records/failure.h"
#include "records/field.h"
#include "records/file_system.h"
#include "records/output_file.h"
#include "records/source_file.h"

namespace unitsplit {

class Files {
 public:
  explicit Files(FileSystem& fs);
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  void open_source(std::string_view name, LineRule rule) { source_.open(name, rule); }
  // The next line of the source (SourceFile::read_line); false at the end
  // of input.
  bool read_source_line(std::string_view& text) { return source_.read_line(text); }
  const SourceFile& source() const { return source_; }
  SourceFile& source() { return source_; }

  FileSystem& file_system() { return fs_; }
  // An existing file of the output directory opened to be read (a link
  // not followed): its descriptor, or -1 when it cannot be. Never fails.
  int open_to_read(std::string_view name);

  // Files are written to the working directory, or to this one, which must
  // exist: it is opened once, and every name written is looked up in it.
  void open_output_directory(std::string_view path);
  int output_directory() const { return output_directory_; }

  // Existence of a name to be written, looked for in the output directory:
  // a file, directory or link; or a file open in this run. Never fails.
  bool name_taken(std::string_view name) { return missing(output_directory_, name) == 0; }
  // Why the source is not there, as an errno (ENOENT, ENAMETOOLONG, ...);
  // 0 when it exists. A `reserved` name (one the caller's rules take for
  // a device) is there whenever it can name a file at all.
  int source_missing(std::string_view name, bool reserved) { return missing(kWorkingDirectory, name, reserved); }
  // The part of the existence test that needs no file system: a file open
  // in this run. For a file about to be created, create() answers the rest
  // in the same call that makes it.
  bool is_open_name(std::string_view name) const;

  // Begins a file that replaces the file of its name as a whole when it is
  // closed: until then the old file is untouched, and a link, FIFO or device
  // of that name is replaced, never written through. A regular file's
  // permission bits, owner and group (as far as this user may set them) and
  // extended attributes go over to the new one; and when the new text
  // equals the old file's, the old file is kept as it is and nothing is
  // written (OutputFile::attach_comparing). A replacement of a file that
  // exists is on the disk before it takes its place. Refused: a directory,
  // a file this user may not write, the source itself, a name this run
  // writes already, and a name the final rename could not replace (a mount
  // point; another user's file in a sticky directory that is not this
  // user's either).
  void replace(OutputFile& file, std::string_view name);
  // Refuses, as replace() would, a name whose file this run may not
  // replace, and opens nothing: for a file that is opened later and whose
  // refusal must come before anything is written.
  void refuse_unless_replaceable(std::string_view name);
  // Whether a unit file may take the place of what has this name in the
  // output directory: a file, a link (never followed), a FIFO; not a
  // directory, a file this user may not write or whose owner this user
  // cannot keep, the source by any of its names, nor a name the rename
  // could not replace (a mount point, an append-only or immutable file,
  // another user's file in a sticky directory). Never fails.
  bool may_replace_unit(std::string_view name);
  // --replace: creates the unit file, as create() does, when nothing has the
  // name; when something does that a unit file may take the place of
  // (may_replace_unit) and `may_replace` allows it, begins a unit file that
  // replaces it when it is closed whole, as replace() does, under the hidden
  // name .NAME.PID.N.tmp (Temporary::Hidden) once its text differs from the
  // old file's; after a failure the old file stays. False, with nothing
  // opened, when the name is taken otherwise. A name that cannot be looked
  // at ends the run.
  bool create_or_replace_unit(OutputFile& file, std::string_view name, bool may_replace);
  // The same for a file whose text only counts whole: it takes the place of
  // the old one only when it was marked whole (OutputFile::mark_whole) and
  // all of it was written; else the old file stays as it was.
  void replace_whole(OutputFile& file, std::string_view name) {
    replace(file, name);
    file.replace_only_when_whole();
  }
  // Creates a file that did not exist. False when the name is taken, by a
  // file or a link that may have appeared since the existence test. A name
  // that would leave the output directory is refused.
  bool create(OutputFile& file, std::string_view name);
  // Everything written is in the file, or the run ends. A replacement takes
  // its name's place only whole (all written, and on the disk when it
  // replaces a file that exists); when it cannot, or was not marked whole
  // when it had to be, the old file is left as it was. A created file that
  // cannot be finished (its close fails) is removed.
  void close(OutputFile& file);
  // A limit stopped the run with `file` open: a created file is removed, a
  // replacement dropped and its old file left as it was, both told in
  // undone().
  void abandon_open(OutputFile& file);

  // The end of a run: every open file closed with all its text written, and
  // the output directory's names on the disk once any file was renamed
  // over an old one. The first failure ends the run.
  void close_all();
  // The end of a run that failed: a created file still open is unfinished
  // and removed, provided its name still is that file; a replacement takes
  // its name's place with what was written to it, if all of that can be
  // written (and, for one that counts only whole, it was marked whole); if
  // not, the old file is left as it was. Nothing is reported.
  void close_all_quietly();

  // What the end of a failed run undid, for its report. Empty names where
  // nothing was.
  struct Undone {
    FileName removed;                    // a created file that could not be finished
    FileName not_removed;                // one that could not be removed either,
    int remove_error = 0;                // for this reason
    std::array<FileName, 2> left_alone;  // files to be replaced, left as they were
    std::array<char, 64> left_behind{};  // a hidden temporary that could not be removed,
    int left_behind_error = 0;           // for this reason
  };
  const Undone& undone() const { return undone_; }

 private:
  // The output directory's descriptor, when it is not the working one.
  void close_output_directory();

  static constexpr std::size_t kMaxOpenFiles = 4;

  int missing(int directory, std::string_view name, bool reserved = false);
  bool may_replace_unit(const FileName& name, const NameFacts& facts);
  // The old file, when there is one.
  std::optional<struct stat> check_replaceable(const FileName& name);
  bool may_rename_over(const FileName& name, const struct stat& old);
  // Starts `file` as a replacement of `name`, which `old` says what it is
  // (nothing when there is none): compared with a regular file that can be
  // read, and opened as `temporary` says.
  void begin_replacement(OutputFile& file, const FileName& name, const struct stat* old, Temporary temporary);
  // The old regular file open for reading, or -errno.
  int open_old(const FileName& name, const struct stat& old);
  // The old file's owner, group, mode and extended attributes given to the
  // replacement: 0 or an errno.
  int keep_attributes(int old, int fd, const struct stat& st);
  void commit(OutputFile& file);
  int put_in_place(OutputFile& file, Operation& step, bool& in_place);
  // Closes whatever the file holds open, committing nothing.
  void drop(OutputFile& file);
  void note_left_behind();
  void abandon(OutputFile& file);
  void remove_unfinished(const FileName& name, const struct stat& ours);
  void note_left_alone(const FileName& name);
  void track(OutputFile& file);
  void untrack(OutputFile& file);
  bool is_source(const FileName& name, const struct stat& here);

  FileSystem& fs_;
  // Whose files a look can tell are writable without asking the system.
  const uid_t user_;
  SourceFile source_;
  int output_directory_ = kWorkingDirectory;
  // The output directory's stat, asked once for the sticky test of units.
  std::optional<struct stat> directory_stat_;
  // A file was renamed over an old one: the directory is synced at the end.
  bool renamed_over_ = false;
  std::array<OutputFile*, kMaxOpenFiles> open_files_{};
  Undone undone_;
};

}  // namespace unitsplit
