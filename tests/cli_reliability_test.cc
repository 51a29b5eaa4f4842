// LIB.CMD replaced as a whole name, runs that end by a signal, concurrent
// runs and a file-size limit, on the real binary.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <future>
#include <thread>

#include "cli_harness.h"

namespace cli {
namespace {

using namespace std::chrono_literals;
using Files = std::map<std::string, std::string>;

const std::string kOldLib = "OLD LIBRARY RESPONSE\r\n";

// Waits, up to a few seconds, for `done` to hold.
template <typename Done>
bool eventually(Done done) {
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return done();
}

// Starts `options` in the sandbox, sends `sig` `after` it has begun, and
// waits for its end.
RunResult signal_after(const Sandbox& box, RunOptions options, std::chrono::milliseconds after, int sig) {
  std::promise<int> pid;
  options.started = [&pid](int p) { pid.set_value(p); };
  std::future<RunResult> result = std::async(std::launch::async, [&] { return box.run(options); });
  const int child = pid.get_future().get();
  std::this_thread::sleep_for(after);
  ::kill(child, sig);
  return result.get();
}

// Runs `args` in the sandbox with the file-size limit (ulimit -f) at
// `bytes`, this process's limit restored after.
RunResult run_with_file_size_limit(const Sandbox& box, const std::vector<std::string>& args, rlim_t bytes) {
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = bytes;
  if (::setrlimit(RLIMIT_FSIZE, &small) != 0) throw std::runtime_error("setrlimit");
  RunResult r = box.run(args);
  ::setrlimit(RLIMIT_FSIZE, &old);
  return r;
}

// A run whose source is a FIFO that the test feeds as it likes, so that the
// run is certainly still going while the test looks at it or signals it.
class PipeFedRun {
 public:
  PipeFedRun(const Sandbox& box, const std::string& fifo, RunOptions options = {}) : box_(box) {
    if (::mkfifo(box.path(fifo).c_str(), 0644) != 0) throw std::runtime_error("mkfifo");
    if (options.args.empty()) options.args = {fifo};
    std::promise<int> pid;
    pid_future_ = pid.get_future();
    thread_ = std::thread([this, options, pid = std::move(pid)]() mutable {
      options.started = [&pid](int p) { pid.set_value(p); };
      result_ = box_.run(options);
    });
    pid_ = pid_future_.get();
    // The run opens the FIFO once it has found it; until then, no reader.
    eventually([&] { return (fd_ = ::open(box.path(fifo).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; });
    if (fd_ >= 0) ::fcntl(fd_, F_SETFL, 0);
  }
  ~PipeFedRun() {
    if (thread_.joinable()) finish();
  }

  bool connected() const { return fd_ >= 0; }
  int pid() const { return pid_; }
  void feed(const std::string& bytes) {
    ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Waits until the run has taken every byte fed and acted on them: it is
  // back in its read of the FIFO, waiting for more.
  void drain() {
    eventually([&] {
      int left = 0;
      return ::ioctl(fd_, FIONREAD, &left) == 0 && left == 0;
    });
    const std::string wchan = "/proc/" + std::to_string(pid_) + "/wchan";
    // It waits in a poll of the FIFO, before its read.
    if (!eventually([&] { return read_file(wchan).find("poll") != std::string::npos; })) {
      std::this_thread::sleep_for(200ms);  // no kernel to ask: give it time
    }
  }
  // Signals the run and waits for it to end, the FIFO still open: closing
  // it first could hand the run its end of input before the signal.
  RunResult signal_and_wait(int sig) {
    EXPECT_EQ(::kill(pid_, sig), 0);
    thread_.join();
    return finish();
  }
  RunResult finish() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (thread_.joinable()) thread_.join();
    return result_;
  }

 private:
  const Sandbox& box_;
  std::future<int> pid_future_;
  int pid_ = -1;
  int fd_ = -1;
  std::thread thread_;
  RunResult result_;
};

const std::string kUnitA = dos({"C     LEADS A", "      SUBROUTINE A", "      X = 1"});

TEST(ResponseFile, ANameInTheWayIsReplacedNeverWrittenThrough) {
  struct Case {
    std::string name;
    std::function<void(const Sandbox&)> setup;
    Files after;  // besides work/, PROG.FOR, LIB.CMD and the unit file
  } cases[] = {
      {"LinkOutside", [](const Sandbox& b) { b.symlink("../victim.txt", "work/LIB.CMD"); }, {{"victim.txt", "mine"}}},
      {"DanglingLink", [](const Sandbox& b) { b.symlink("../new.txt", "work/LIB.CMD"); }, {}},
      {"HardLink", [](const Sandbox& b) { b.hardlink("victim.txt", "work/LIB.CMD"); }, {{"victim.txt", "mine"}}},
      {"Fifo", [](const Sandbox& b) { ::mkfifo(b.path("work/LIB.CMD").c_str(), 0644); }, {}},
  };
  const std::string source = dos({"      SUBROUTINE S", "      END"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    box.write("work/PROG.FOR", source);
    if (c.after.count("victim.txt")) box.write("victim.txt", "mine");
    c.setup(box);
    RunOptions options;
    options.args = {"PROG.FOR"};
    options.subdir = "work";
    RunResult r = box.run(options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 0);
    Files expected = c.after;
    expected["work/"] = "<dir>";
    expected["work/PROG.FOR"] = source;
    expected["work/S.FOR"] = source;
    expected["work/LIB.CMD"] = lib_cmd("PROG.LIB", {"S.OBJ"});
    EXPECT_EQ(box.files(), expected);
  }
}

TEST(ResponseFile, TheOldOneStaysWholeUntilTheRunEnds) {
  Sandbox box;
  box.write("LIB.CMD", kOldLib);
  PipeFedRun run(box, "PIPE.FOR");
  ASSERT_TRUE(run.connected());
  run.feed(kUnitA);
  run.drain();
  EXPECT_EQ(read_file(box.path("LIB.CMD")), kOldLib);
  run.feed(dos({"      END"}));
  RunResult r = run.finish();
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(read_file(box.path("LIB.CMD")), lib_cmd("PIPE.LIB", {"A.OBJ"}));
}

TEST(ResponseFile, TwoConcurrentRunsLeaveOneRunsWholeFile) {
  Sandbox box;
  box.write("OTHER.FOR", dos({"      SUBROUTINE B", "      END", "      SUBROUTINE C", "      END"}));
  PipeFedRun slow(box, "PIPE.FOR");
  ASSERT_TRUE(slow.connected());
  slow.feed(kUnitA);
  slow.drain();
  RunResult fast = box.run({"OTHER.FOR"});
  EXPECT_EQ(fast.exit_status, 0);
  EXPECT_EQ(read_file(box.path("LIB.CMD")), lib_cmd("OTHER.LIB", {"B.OBJ", "C.OBJ"}));
  slow.feed(dos({"      END"}));
  EXPECT_EQ(slow.finish().exit_status, 0);
  EXPECT_EQ(read_file(box.path("LIB.CMD")), lib_cmd("PIPE.LIB", {"A.OBJ"}));
}

TEST(ResponseFile, AKilledRunLeavesTheOldOneAndNoStrayFile) {
  Sandbox box;
  box.write("LIB.CMD", kOldLib);
  PipeFedRun run(box, "PIPE.FOR");
  ASSERT_TRUE(run.connected());
  run.feed(kUnitA);
  run.drain();
  RunResult r = run.signal_and_wait(SIGKILL);
  EXPECT_EQ(r.term_signal, SIGKILL);
  Files files = box.files();
  files.erase("A.FOR");  // created, its text still in the killed run's buffer
  EXPECT_EQ(files, (Files{{"LIB.CMD", kOldLib}, {"PIPE.FOR", "<other>"}}));
}

// --replace: a signal ends a replacement like a failure, the old unit file
// left as it was, and LIB.CMD as it was (here: none); a kill cannot be
// answered, but the unit's text is still in the run's buffer, not yet
// found to differ from the old file's, so no hidden replacement was made
// either.
TEST(Signals, WithReplaceTheOldUnitFileStays) {
  for (int sig : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(sig);
    Sandbox box;
    box.write("A.FOR", "old a\r\n");
    RunOptions options;
    options.args = {"--replace", "PIPE.FOR"};
    PipeFedRun run(box, "PIPE.FOR", options);
    ASSERT_TRUE(run.connected());
    run.feed(kUnitA);
    run.drain();
    RunResult r = run.signal_and_wait(sig);
    EXPECT_EQ(r.term_signal, sig);
    Files files = box.files();
    std::vector<std::string> hidden;
    std::erase_if(files, [&](const auto& file) {
      if (file.first.starts_with(".")) hidden.push_back(file.first);
      return file.first.starts_with(".");
    });
    EXPECT_EQ(hidden, std::vector<std::string>{});
    EXPECT_EQ(files, (Files{{"A.FOR", "old a\r\n"}, {"PIPE.FOR", "<other>"}}));
    if (sig == SIGTERM) {
      EXPECT_EQ(r.err, "unitsplit: interrupted by SIGTERM\nunitsplit: A.FOR left as it was\n");
    }
  }
}

// SIGINT, SIGTERM and SIGHUP end the run like a failure: the units finished
// stay, the one still open is removed, LIB.CMD lists the finished ones, one
// report names the signal, and then the signal ends the process.
TEST(Signals, EndTheRunWithEverythingWrittenThenTheSignal) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    Sandbox box;
    box.write("LIB.CMD", kOldLib);
    PipeFedRun run(box, "PIPE.FOR");
    ASSERT_TRUE(run.connected());
    run.feed(dos({"      SUBROUTINE Z", "      END"}) + kUnitA);
    run.drain();
    RunResult r = run.signal_and_wait(sig);
    EXPECT_EQ(r.term_signal, sig);
    EXPECT_EQ(r.out, progress(1, "Z.FOR", 2) + "\r\n    2. Writing A.FOR       \r\n");
    EXPECT_EQ(r.err, "unitsplit: interrupted by " +
                         std::string(sig == SIGTERM  ? "SIGTERM"
                                     : sig == SIGINT ? "SIGINT"
                                                     : "SIGHUP") +
                         "\nunitsplit: removed A.FOR, which could not be finished\n");
    EXPECT_EQ(box.files(), (Files{{"Z.FOR", dos({"      SUBROUTINE Z", "      END"})},
                                  {"PIPE.FOR", "<other>"},
                                  {"LIB.CMD", lib_cmd("PIPE.LIB", {"Z.OBJ"}, false)}}));
  }
}

// Started with SIGHUP ignored (nohup, a background job), the run leaves it
// ignored: a hangup neither ends it nor costs it a unit.
TEST(Signals, OneIgnoredAtTheStartDoesNotEndTheRun) {
  Sandbox box;
  std::signal(SIGHUP, SIG_IGN);  // inherited by the run; this process is never sent it
  PipeFedRun run(box, "PIPE.FOR");
  std::signal(SIGHUP, SIG_DFL);
  ASSERT_TRUE(run.connected());
  run.feed(kUnitA);
  run.drain();
  EXPECT_EQ(::kill(run.pid(), SIGHUP), 0);
  run.feed(dos({"      END"}));
  RunResult r = run.finish();
  EXPECT_EQ(r.term_signal, 0);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_file(box.path("A.FOR")), kUnitA + dos({"      END"}));
}

// A source that is a regular file never keeps the run waiting, and the run
// never waits where a signal is let in: it still ends soon after one, not
// once the whole source is split.
TEST(Signals, OneThatComesWhileARegularSourceIsSplitEndsTheRun) {
  Sandbox box;
  constexpr int kUnits = 20000;
  std::vector<std::string> lines;
  const auto name = [](int i, const char* suffix) {
    std::string n = "S";
    n += std::to_string(i);
    n += suffix;
    return n;
  };
  for (int i = 0; i < kUnits; ++i) {
    lines.push_back("      SUBROUTINE " + name(i, ""));
    lines.push_back("      END");
  }
  box.write("PROG.FOR", dos(lines));
  RunOptions options;
  options.args = {"PROG.FOR"};
  RunResult r = signal_after(box, options, 50ms, SIGTERM);  // some units written, most not
  EXPECT_EQ(r.term_signal, SIGTERM);
  EXPECT_TRUE(r.err.starts_with("unitsplit: interrupted by SIGTERM\n")) << r.err;
  Files files = box.files();
  std::vector<std::string> objects;
  for (int i = 0; i < kUnits; ++i) {
    if (files.erase(name(i, ".FOR")) == 1) objects.push_back(name(i, ".OBJ"));
  }
  EXPECT_LT(objects.size(), static_cast<std::size_t>(kUnits));
  EXPECT_EQ(files, (Files{{"PROG.FOR", dos(lines)}, {"LIB.CMD", lib_cmd("PROG.LIB", objects, false)}}));
}

TEST(Signals, AtThePromptTheRunEndsAsWell) {
  Sandbox box;
  ::mkfifo(box.path("typed").c_str(), 0644);
  RunOptions options;
  options.stdin_path = box.path("typed");
  RunResult r = signal_after(box, options, 200ms, SIGINT);  // at the prompt, waiting for a name
  EXPECT_EQ(r.term_signal, SIGINT);
  EXPECT_EQ(r.out, kPrompt + "\r\n");
  EXPECT_EQ(r.err, "unitsplit: interrupted by SIGINT\n");
}

// A file-size limit is a write failure like a full disk, not a silent death.
// The unit that outgrows it is not left cut short under its name: it is
// removed, and LIB.CMD lists only the whole ones.
TEST(FileSizeLimit, IsAWriteFailure) {
  Sandbox box;
  std::vector<std::string> big = {"      SUBROUTINE B"};
  for (int i = 0; i < 2000; ++i) big.push_back("      X = X + 1");
  big.push_back("      END");
  box.write("PROG.FOR", dos({"      SUBROUTINE A", "      END"}) + dos(big));
  RunResult r = run_with_file_size_limit(box, {"PROG.FOR"}, 10000);
  EXPECT_EQ(r.term_signal, 0);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err,
            "unitsplit: cannot write B.FOR: File too large\n"
            "unitsplit: removed B.FOR, which could not be finished\n");
  EXPECT_EQ(box.files(), (Files{{"PROG.FOR", dos({"      SUBROUTINE A", "      END"}) + dos(big)},
                                {"A.FOR", dos({"      SUBROUTINE A", "      END"})},
                                {"LIB.CMD", lib_cmd("PROG.LIB", {"A.OBJ"}, false)}}));
}

// The same for a unit of many buffers, which goes out in whole buffers and
// spans written from the read block: the write that fails far into it is
// reported, by either rules, and the unit removed.
TEST(FileSizeLimit, IsAWriteFailureInTheMiddleOfALargeUnit) {
  for (const char* rules : {"", "--modern"}) {
    Sandbox box;
    std::vector<std::string> big = {"      SUBROUTINE B"};
    for (int i = 0; i < 100000; ++i) big.push_back("      X = X + 1");  // 1.7 MB
    big.push_back("      END");
    const std::string source = dos({"      SUBROUTINE A", "      END"}) + dos(big);
    box.write("PROG.FOR", source);
    std::vector<std::string> args = {"PROG.FOR"};
    if (*rules != '\0') args.insert(args.begin(), rules);
    RunResult r = run_with_file_size_limit(box, args, 1000000);
    EXPECT_EQ(r.exit_status, 1) << rules;
    EXPECT_EQ(r.err,
              "unitsplit: cannot write B.FOR: File too large\n"
              "unitsplit: removed B.FOR, which could not be finished\n")
        << rules;
    EXPECT_EQ(box.files(), (Files{{"PROG.FOR", source},
                                  {"A.FOR", dos({"      SUBROUTINE A", "      END"})},
                                  {"LIB.CMD", lib_cmd("PROG.LIB", {"A.OBJ"}, false)}}))
        << rules;
  }
}

// A LIB.CMD that cannot be written whole leaves the old one exactly as it
// was: the unit files fit the limit, LIB.CMD does not.
TEST(FileSizeLimit, LibCmdThatCannotBeWrittenWholeLeavesTheOldOne) {
  Sandbox box;
  std::vector<std::string> lines;
  for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
    lines.push_back(std::string("      SUBROUTINE ") + name);
    lines.push_back("      END");
  }
  box.write("PROG.FOR", dos(lines));
  box.write("LIB.CMD", kOldLib);
  RunResult r = run_with_file_size_limit(box, {"PROG.FOR"}, 100);  // a unit file is 31 bytes, LIB.CMD 152
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err,
            "unitsplit: cannot write LIB.CMD: File too large\n"
            "unitsplit: LIB.CMD left as it was\n");
  Files files = box.files();
  EXPECT_EQ(files.size(), 8u);  // the source, six units, LIB.CMD: no temporary
  EXPECT_EQ(files["LIB.CMD"], kOldLib);
  EXPECT_EQ(files["F.FOR"], dos({"      SUBROUTINE F", "      END"}));
}

}  // namespace
}  // namespace cli
