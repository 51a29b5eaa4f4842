// Whole runs in-process, once per call the run makes on the file system,
// with that call failed, and once more with the disk full from that call
// on: whatever fails, what the run leaves is sound.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run.h"
#include "testing/console_transcript.h"
#include "testing/run_command.h"
#include "testing/test_console.h"

namespace unitsplit {
namespace {

using Tree = std::map<std::string, std::string>;  // relative path: bytes

const std::string kOldLib = "OLD LIBRARY RESPONSE\r\n";

// Every file below the work directory, by relative path.
Tree files_below(const TempDirectory& work) {
  Tree tree;
  const std::filesystem::path root(work.path());
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_directory()) continue;
    const std::string name = std::filesystem::relative(entry.path(), root).string();
    tree[name] = work.read_file(name);
  }
  return tree;
}

std::string padded(std::string text, std::size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

// LIB.CMD as a run that stopped after these objects leaves it.
std::string lib_cmd_so_far(const std::string& library, const std::vector<std::string>& objects) {
  std::string text = padded(library, 40) + "\r\nY ";
  for (const std::string& object : objects) text += " &\r\n+" + padded(object, 12);
  return text;
}

// The unit files of a run in the order it wrote them, from its console.
std::vector<std::string> files_written(const std::string& console) {
  std::vector<std::string> names;
  for (const ShownUnit& unit : units_shown(console)) names.push_back(unit.file);
  return names;
}

// The objects a whole LIB.CMD lists, in order, as the rules named them.
std::vector<std::string> objects_listed(const std::string& lib_cmd) {
  constexpr std::string_view kNext = " &\r\n+";
  std::vector<std::string> objects;
  for (std::size_t at = lib_cmd.find(kNext); at != std::string::npos;) {
    at += kNext.size();
    const std::size_t end = std::min(lib_cmd.find(kNext, at), lib_cmd.find("\r\n", at));
    const std::string entry = lib_cmd.substr(at, end - at);
    objects.push_back(entry.substr(0, entry.find_last_not_of(' ') + 1));
    at = lib_cmd.find(kNext, at);
  }
  return objects;
}

struct Source {
  const char* what;
  std::vector<const char*> args;
  std::function<void(const TempDirectory&)> setup;
  std::string output;  // where the unit files and LIB.CMD go: "" or "out/"
  std::string library;
  bool hidden_replacement = false;  // a file system without unnamed files
  std::string makefile = "";        // one it writes as well, whole or not at all
  bool replaces = false;            // unit files there before may be replaced, whole
};

struct Outcome {
  int status = -1;
  std::string console;
  std::string errors;
  Tree files;
  std::size_t calls = 0;
};

Outcome run_once(const Source& source, const std::function<void(TestFileSystem&)>& fault) {
  TestConsole console;
  source.setup(console.work);
  if (source.hidden_replacement) console.fs.real().refuse_unnamed_files();
  fault(console.fs);
  Outcome outcome;
  outcome.status = run_with(console, source.args);
  outcome.console = console.output();
  outcome.errors = console.error_output();
  outcome.files = files_below(console.work);
  outcome.calls = console.fs.log().size();
  return outcome;
}

bool mentions(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// What any run, failed or not, must leave: the files there before as they
// were (LIB.CMD aside, and with --replace the old unit files, each of them
// as it was or the clean run's); unit files that are the clean run's, byte
// for byte, and the first ones of it; LIB.CMD the old one or a whole new one
// that lists exactly the unit files there; no hidden file.
void expect_sound(const Source& source, const Outcome& clean, const Tree& before, const Outcome& run) {
  const std::string lib = source.output + "LIB.CMD";
  const std::vector<std::string> order = files_written(clean.console);
  const std::vector<std::string> clean_objects = objects_listed(clean.files.at(lib));
  ASSERT_EQ(clean_objects.size(), order.size()) << clean.files.at(lib);
  std::set<std::string> present;
  std::string makefile = "<none>";
  for (const auto& [name, bytes] : run.files) {
    EXPECT_NE(std::filesystem::path(name).filename().string()[0], '.') << "hidden file " << name;
    if (name == lib) continue;
    if (!source.makefile.empty() && name == source.output + source.makefile) {
      makefile = bytes;
      continue;
    }
    if (before.count(name) != 0 && bytes == before.at(name)) {
      // An old unit file equal to the new text was kept as it was.
      const std::string unit = name.substr(source.output.size());
      const bool is_unit = std::find(order.begin(), order.end(), unit) != order.end();
      if (source.replaces && is_unit && clean.files.at(name) == bytes) present.insert(unit);
      continue;
    }
    EXPECT_TRUE(before.count(name) == 0 || source.replaces) << name << " was changed";
    ASSERT_EQ(clean.files.count(name), 1u) << name << " is no file of the clean run";
    EXPECT_EQ(bytes, clean.files.at(name)) << name << " is not whole";
    present.insert(name.substr(source.output.size()));
  }
  std::vector<std::string> objects;
  // Files are written in order; with --replace some were there already,
  // and LIB.CMD is checked below.
  for (std::size_t k = 0; k < present.size(); ++k) {
    ASSERT_LT(k, order.size());
    if (!source.replaces) {
      EXPECT_EQ(present.count(order[k]), 1u) << order[k] << " is missing, a later unit is there";
    }
    objects.push_back(clean_objects[k]);
  }
  const auto found = run.files.find(lib);
  const std::string now = found == run.files.end() ? "<none>" : found->second;
  const std::string old = before.count(lib) != 0 ? before.at(lib) : "<none>";
  const bool whole_new =
      now == lib_cmd_so_far(source.library, objects) || (present.size() == order.size() && now == clean.files.at(lib));
  EXPECT_TRUE(now == old || whole_new) << "LIB.CMD: " << testing::PrintToString(now);
  // With --replace the old list names files that are all there still: a
  // run that fails keeps it, unless it failed after the whole new one took
  // its place (its close, the directory's sync).
  if (source.replaces && run.status != 0) {
    const bool whole_split = present.size() == order.size() && now == clean.files.at(lib);
    EXPECT_TRUE(now == old || whole_split) << "LIB.CMD after a failed --replace: " << testing::PrintToString(now);
  }
  // The makefile, likewise, is the old one or a whole one that compiles
  // exactly the unit files there.
  if (!source.makefile.empty()) {
    const std::string path = source.output + source.makefile;
    const std::string old_makefile = before.count(path) != 0 ? before.at(path) : "<none>";
    if (source.replaces && run.status != 0 && makefile != old_makefile) {
      EXPECT_EQ(present.size(), order.size()) << "a makefile after a failed --replace: " << makefile;
    }
    if (makefile != old_makefile) {
      EXPECT_TRUE(makefile.ends_with(".PHONY: all objects programs clean\n")) << makefile;
      for (const std::string& unit : order) {
        EXPECT_EQ(mentions(makefile, " -c " + unit + " "), present.count(unit) != 0) << unit << " in " << makefile;
      }
    }
    // A failed re-split leaves the old one, whose lists name files that
    // are all still there, unless it failed after LIB.CMD and the makefile
    // had both taken their places.
    const bool all_new = now == clean.files.at(lib) && makefile == clean.files.at(path);
    EXPECT_TRUE(!source.replaces || run.status == 0 || makefile == old_makefile || all_new) << run.errors << makefile;
  }
  if (mentions(run.errors, "LIB.CMD left as it was")) {
    EXPECT_EQ(now, old);
  }
  for (const std::string& name : order) {
    if (mentions(run.errors, "removed " + name + ",")) {
      EXPECT_EQ(present.count(name), 0u) << name;
    }
  }
}

// Failing these changes nothing the run relies on: closing what was only
// read, looking whether LIB.CMD, the makefile or a link a unit file is to
// replace leads to the source (the link is replaced, never followed: the
// source is safe either way), and a hint on the error output, which
// nothing reads back.
bool may_fail_unnoticed(const std::string& call, const std::string& source) {
  const std::string harmless_calls[] = {"close " + source, "close out",  "close scratch",   "stat LIB.CMD",
                                        "stat units.mk",   "stat F.FOR", "fstat " + source, "write stderr"};
  for (const std::string& harmless : harmless_calls) {
    if (call == harmless) return true;
  }
  // An old file that was only read, to be compared with its replacement;
  // the last split's LIB.CMD, read for the hint of the units gone since.
  if (call == "open LIB.CMD" || call == "read LIB.CMD (old)") return true;
  return call.starts_with("close ") && call.ends_with(" (old)");
}

void sweep(const Source& source) {
  SCOPED_TRACE(source.what);
  const Outcome clean = run_once(source, [&](TestFileSystem&) {});
  ASSERT_EQ(clean.status, 0) << clean.errors;
  TestConsole probe;  // the calls of the clean run, by number
  source.setup(probe.work);
  Tree before = files_below(probe.work);
  if (source.hidden_replacement) probe.fs.real().refuse_unnamed_files();
  run_with(probe, source.args);
  const std::vector<std::string> log = probe.fs.log();
  EXPECT_GT(log.size(), 20u);
  for (std::size_t call = 0; call < log.size(); ++call) {
    for (bool full_disk : {false, true}) {
      SCOPED_TRACE((full_disk ? "disk full from call " : "failed call ") + std::to_string(call) + ", " + log[call]);
      const Outcome run = run_once(source, [&](TestFileSystem& fs) {
        if (full_disk) {
          fs.fill_disk_at(call);
        } else {
          fs.fail_call_number(call, EIO);
        }
      });
      if (run.status == 0) {
        // Nothing failed: a later call was never reached, or the failure
        // changes nothing.
        EXPECT_TRUE(full_disk || may_fail_unnoticed(log[call], source.args.back()));
        EXPECT_EQ(run.files, clean.files);
        EXPECT_EQ(run.console, clean.console);
      } else {
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.errors.starts_with("unitsplit: ")) << run.errors;
      }
      expect_sound(source, clean, before, run);
    }
  }
}

const std::string kCards =
    "C     THE DRIVER\n"
    "      PROGRAM P\n"
    "      CALL S\n"
    "      END\n"
    "C     THE SOLVER\n"
    "      SUBROUTINE S\n"
    "      END\n"
    "      REAL FUNCTION F(X)\n"
    "      F = X\n";  // the last unit has no END: the source ends it

void with_old_lib(const TempDirectory& work, const std::string& directory = "") {
  work.write_file(directory + "LIB.CMD", kOldLib);
  ::fchmodat(work.fd(), (directory + "LIB.CMD").c_str(), 0600, 0);
}

TEST(FaultSweep, CardRules) {
  sweep({"card rules",
         {"PROG.FOR"},
         [](const TempDirectory& work) {
           work.write_file("PROG.FOR", kCards);
           with_old_lib(work);
         },
         "",
         "PROG.LIB"});
}

TEST(FaultSweep, CardRulesWithoutUnnamedFiles) {
  sweep({"card rules, hidden replacement",
         {"PROG.FOR"},
         [](const TempDirectory& work) {
           work.write_file("PROG.FOR", kCards);
           with_old_lib(work);
         },
         "",
         "PROG.LIB",
         true});
}

TEST(FaultSweep, ATakenName) {
  sweep({"a taken name",
         {"PROG.FOR"},
         [](const TempDirectory& work) {
           work.write_file("PROG.FOR", kCards);
           work.write_file("S.FOR", "mine\r\n");
         },
         "",
         "PROG.LIB"});
}

// Held lines past the arena go to the scratch file and back.
TEST(FaultSweep, ModernRulesWithHeldLinesPastTheArena) {
  std::string source;
  for (int i = 0; i < 1500; ++i) source += "! " + std::string(200, 'c') + "\n";
  source += "module m\ncontains\nsubroutine s\nend subroutine s\nend module m\nprogram p\nuse m\nend program p\n";
  sweep({"modern rules",
         {"--modern", "prog.f90"},
         [source](const TempDirectory& work) {
           work.write_file("prog.f90", source);
           with_old_lib(work);
         },
         "",
         "prog.LIB"});
}

TEST(FaultSweep, AMakefileBesides) {
  sweep({"--makefile",
         {"--makefile", "PROG.FOR"},
         [](const TempDirectory& work) {
           work.write_file("PROG.FOR", kCards);
           work.write_file("units.mk", "old\n");
           with_old_lib(work);
         },
         "",
         "PROG.LIB",
         false,
         "units.mk"});
}

// A split over an earlier one: two old unit files and a link in the place
// of the third, which is replaced, never written through.
TEST(FaultSweep, ReplacingAnEarlierSplit) {
  sweep({"--replace",
         {"--replace", "PROG.FOR"},
         [](const TempDirectory& work) {
           work.write_file("PROG.FOR", kCards);
           work.write_file("P.FOR", "old p\r\n");
           work.write_file("S.FOR", "old s\r\n");
           work.write_file("KEEP.TXT", "not a unit\r\n");
           ASSERT_EQ(::symlinkat("KEEP.TXT", work.fd(), "F.FOR"), 0);
           with_old_lib(work);
         },
         "",
         "PROG.LIB",
         false,
         "",
         true});
}

// The modern rules write a unit's lines when it closes, after its END; the
// makefile must never list a unit whose file a failure removed.
TEST(FaultSweep, ModernRulesWithAMakefile) {
  sweep({"--modern --makefile",
         {"--modern", "--makefile", "prog.f90"},
         [](const TempDirectory& work) {
           work.write_file("prog.f90",
                           "module m\ninclude 'kinds.inc'\nend module m\nprogram p\nuse m\nend program p\n"
                           "subroutine s\nend subroutine s\n");
           work.write_file("kinds.inc", "integer, parameter :: rk = 8\n");
           work.write_file("units.mk", "old\n");
           with_old_lib(work);
         },
         "",
         "prog.LIB",
         false,
         "units.mk"});
}

TEST(FaultSweep, ReplacingAnEarlierSplitWithAMakefile) {
  sweep({"--replace --makefile",
         {"--replace", "--makefile", "PROG.FOR"},
         [](const TempDirectory& work) {
           work.write_file("PROG.FOR", kCards);
           work.write_file("P.FOR", "old p\r\n");
           work.write_file("S.FOR", "old s\r\n");
           work.write_file("units.mk", "programs: p\n");
           work.write_file("p", "built\n");
           with_old_lib(work);
         },
         "",
         "PROG.LIB",
         false,
         "units.mk",
         true});
}

// Over the files of a split made before, of which one unit has changed
// since: the units that are the same are compared and kept, the changed one
// is replaced, and a failure anywhere keeps the old LIB.CMD.
TEST(FaultSweep, ReplacingAnExistingSplit) {
  sweep({"--replace over an existing split",
         {"--replace", "PROG.FOR"},
         [](const TempDirectory& work) {
           work.write_file("PROG.FOR", kCards);
           work.write_file("P.FOR", "C     THE DRIVER\r\n      PROGRAM P\r\n      CALL S\r\n      END\r\n");
           work.write_file("S.FOR", "C     THE SOLVER\r\n      SUBROUTINE T\r\n      END\r\n");
           work.write_file("F.FOR", "      REAL FUNCTION F(X)\r\n      F = X\r\n");
           with_old_lib(work);
         },
         "",
         "PROG.LIB",
         false,
         "",
         true});
}

// The modern rules, over an earlier split of which one unit changed: the
// equal one is kept, and LIB.CMD and the makefile are the old ones after a failure.
TEST(FaultSweep, ReplacingAModernSplit) {
  sweep({"--replace --modern --makefile",
         {"--replace", "--modern", "--makefile", "prog.f90"},
         [](const TempDirectory& work) {
           work.write_file("prog.f90", "module m\nend module m\nprogram p\nuse m\nend program p\n");
           work.write_file("M.F90", "module m\nend module m\n");
           work.write_file("P.F90", "program p\nend program p\n");
           work.write_file("units.mk", "old\n");
           with_old_lib(work);
         },
         "",
         "prog.LIB",
         false,
         "units.mk",
         true});
}

TEST(FaultSweep, AnOutputDirectory) {
  sweep({"--directory",
         {"--directory=out", "PROG.FOR"},
         [](const TempDirectory& work) {
           std::filesystem::create_directory(work.path() + "/out");
           work.write_file("PROG.FOR", kCards);
           with_old_lib(work, "out/");
         },
         "out/",
         "PROG.LIB"});
}

}  // namespace
}  // namespace unitsplit
