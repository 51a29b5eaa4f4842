/*
 * Starts the binary in a sandbox directory as a child process, feeds its standard input and
 * collects both outputs through pipes, then reaps it and reports how it ended. A test lays out
 * files through the sandbox, runs the child, and compares the output and a snapshot of the
 * directory with text built by the functions in the second half. Trouble in the harness itself
 * throws, while a failing, killed or timed-out child is an ordinary result. Signal settings made
 * here belong to the whole test process, so they also shape what each child inherits.
 */
#include "cli_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace fs = std::filesystem;

namespace cli {
namespace {

// A hung binary must not hang the test run; this is a safety net only.
constexpr auto kRunLimit = std::chrono::seconds(60);

// Reads errno, so call it directly after the failing call. A function that returns its error
// number instead needs that number stored in errno first.
void fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

// Keeps test files inside the sandbox. The test for ".." is on the text, so a harmless name such
// as "A..B" is refused too.
void check_relative(const std::string& name) {
  if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos)
    throw std::invalid_argument("sandbox names are relative: " + name);
}

// A child may exit without reading all its input. With SIGPIPE ignored, the write to it fails with
// an error that run() handles, instead of killing the test process.
struct IgnoreSigpipe {
  IgnoreSigpipe() { ::signal(SIGPIPE, SIG_IGN); }
};

// The runs start as from a shell in the foreground, whatever started the
// tests: under nohup, or as a background job, SIGHUP or SIGINT would be
// ignored from the start, and the run keeps a signal ignored so. A test
// that wants one ignored says so itself.
struct DefaultEndingSignals {
  DefaultEndingSignals() {
    for (int sig : {SIGHUP, SIGINT, SIGTERM}) ::signal(sig, SIG_DFL);
  }
};
// Constructed during static initialization, so a test that later ignores one of these signals is
// not overridden.
const DefaultEndingSignals kDefaultEndingSignals;

// Owns both ends of a pipe. -1 marks a closed end, which makes closing twice harmless and lets
// run() use the descriptors as its loop state.
struct Pipe {
  int r = -1, w = -1;
  Pipe() {
    int fds[2];
    // Close-on-exec leaves the child only the copies that dup2 puts on 0, 1 and 2. If it also
    // inherited the write end of its own input, it would never see end of file.
    if (::pipe2(fds, O_CLOEXEC) != 0) fail("pipe2");
    r = fds[0];
    w = fds[1];
  }
  ~Pipe() {
    close_r();
    close_w();
  }
  void close_r() {
    if (r >= 0) ::close(r);
    r = -1;
  }
  void close_w() {
    if (w >= 0) ::close(w);
    w = -1;
  }
};

// Fixes the locale so that message text can be compared exactly. LC_ALL overrides any other LC_
// variables that are passed through.
std::vector<std::string> child_environment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    if (entry.rfind("LC_ALL=", 0) == 0 || entry.rfind("LANG=", 0) == 0 || entry.rfind("LANGUAGE=", 0) == 0) continue;
    env.push_back(entry);
  }
  env.push_back("LC_ALL=C");
  return env;
}

}  // namespace

std::string binary_path() { return UNITSPLIT_BINARY; }
std::string fixture_path(const std::string& name) { return std::string(FIXTURE_DIR) + "/" + name; }
std::string example_path(const std::string& name) { return std::string(EXAMPLE_DIR) + "/" + name; }

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  // For an empty file this sets the failure bit on s, but str() still returns an empty string, so
  // an empty file is not an error.
  s << in.rdbuf();
  return s.str();
}

// dir_ is set from temp_, which therefore has to stay declared before it. The static makes the
// SIGPIPE change once, with the first sandbox.
Sandbox::Sandbox() : dir_(temp_.path()) { static IgnoreSigpipe ignore; }

void Sandbox::write(const std::string& name, const std::string& bytes) const {
  check_relative(name);
  fs::path p = path(name);
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

void Sandbox::make_dir(const std::string& name) const {
  check_relative(name);
  fs::create_directories(path(name));
}

// Only the link's own name is checked. The target is stored as text, so it may be missing or lie
// elsewhere.
void Sandbox::symlink(const std::string& target, const std::string& name) const {
  check_relative(name);
  if (::symlink(target.c_str(), path(name).c_str()) != 0) fail("symlink " + name);
}

void Sandbox::hardlink(const std::string& existing, const std::string& name) const {
  check_relative(existing);
  check_relative(name);
  if (::link(path(existing).c_str(), path(name).c_str()) != 0) fail("link " + name);
}

void Sandbox::set_mode(const std::string& name, unsigned mode) const {
  check_relative(name);
  if (::chmod(path(name).c_str(), mode) != 0) fail("chmod " + name);
}

std::map<std::string, std::string> Sandbox::files() const {
  std::map<std::string, std::string> result;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir_); it != fs::recursive_directory_iterator(); ++it) {
    std::string rel = fs::relative(it->path(), dir_).string();
    // Links are tested first because is_directory and is_regular_file follow them and would report
    // the target's type.
    if (it->is_symlink()) {
      result[rel] = "<link " + fs::read_symlink(it->path()).string() + ">";
    } else if (it->is_directory()) {
      result[rel + "/"] = "<dir>";
    } else if (it->is_regular_file()) {
      result[rel] = read_file(it->path().string());
    } else {
      // A FIFO, for example, is not opened, since reading it could block.
      result[rel] = "<other>";
    }
  }
  return result;
}

RunResult Sandbox::run(std::vector<std::string> args, std::string input) const {
  RunOptions options;
  options.args = std::move(args);
  options.input = std::move(input);
  return run(options);
}

RunResult Sandbox::run(const RunOptions& options) const {
  // All three pipes are made even when a stream is closed or redirected. An output pipe the child
  // does not use simply reaches end of file at once, so the loop below needs no special case.
  Pipe in, out, err;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.stdin_closed)
    posix_spawn_file_actions_addclose(&actions, 0);
  else if (!options.stdin_path.empty())
    posix_spawn_file_actions_addopen(&actions, 0, options.stdin_path.c_str(), O_RDWR, 0);
  else
    posix_spawn_file_actions_adddup2(&actions, in.r, 0);
  if (options.stdout_closed)
    posix_spawn_file_actions_addclose(&actions, 1);
  else if (options.stdout_path.empty())
    posix_spawn_file_actions_adddup2(&actions, out.w, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, options.stdout_path.c_str(), O_WRONLY, 0);
  if (options.stderr_closed)
    posix_spawn_file_actions_addclose(&actions, 2);
  else
    posix_spawn_file_actions_adddup2(&actions, err.w, 2);
  std::string cwd = options.subdir.empty() ? dir_ : path(options.subdir);
  // File actions run in the order added, so a relative stdin_path or stdout_path is resolved
  // before this change of directory.
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, mask;
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec, so the SIGPIPE setting of the test process must
  // be undone for the child. Other ignored signals are inherited, which lets a test ignore one on
  // purpose.
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&mask);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &mask);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // With run_under {"nohup"} and args {"PROG.FOR"}, the program is nohup and its arguments are
  // nohup, the binary's path and PROG.FOR. Without run_under, the binary's path is both program
  // and argv[0].
  std::string program = options.run_under.empty() ? binary_path() : options.run_under.front();
  std::vector<std::string> argv_text = options.run_under;
  argv_text.push_back(binary_path());
  argv_text.insert(argv_text.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  argv.reserve(argv_text.size() + 1);
  // These pointers refer into argv_text, which must not change until the spawn is done; the same
  // holds for env_text below.
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text = child_environment();
  std::vector<char*> envp;
  envp.reserve(env_text.size() + 1);
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  int rc = ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    errno = rc;
    fail("posix_spawn " + program);
  }
  // The child's ends must be closed here: while this process held a write end, reading the outputs
  // would never reach end of file.
  in.close_r();
  out.close_w();
  err.close_w();
  // Runs before any input is sent or output drained. A callback that waits on the child can stall
  // if the child is waiting for input or has filled a pipe.
  if (options.started) options.started(pid);

  RunResult result;
  std::size_t written = 0;
  if (options.input.empty()) in.close_w();
  // A blocking write of a large input could deadlock, with the child stuck writing output that
  // nobody is reading.
  if (in.w >= 0) ::fcntl(in.w, F_SETFL, ::fcntl(in.w, F_GETFL) | O_NONBLOCK);
  auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  // Ends when both outputs reach end of file, not when the child exits, so a descendant still
  // holding one keeps the loop going.
  while (out.r >= 0 || err.r >= 0) {
    std::vector<pollfd> fds;
    if (in.w >= 0) fds.push_back({in.w, POLLOUT, 0});
    if (out.r >= 0) fds.push_back({out.r, POLLIN, 0});
    if (err.r >= 0) fds.push_back({err.r, POLLIN, 0});
    // Computed afresh each round, so the limit covers the whole run rather than each wait. When
    // poll times out, the next round finds nothing left.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      ::kill(pid, SIGKILL);
      // Output gathered so far is kept, and the child is still reaped below.
      break;
    }
    int n = ::poll(fds.data(), fds.size(), static_cast<int>(left.count()));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("poll");
    }
    for (const pollfd& p : fds) {
      if (p.revents == 0) continue;
      if (p.fd == in.w) {
        // A write may be partial: if 65536 of 100000 bytes are taken, the next round sends the
        // remaining 34464.
        ssize_t k = ::write(in.w, options.input.data() + written, options.input.size() - written);
        if (k > 0) written += static_cast<std::size_t>(k);
        if (k < 0 && errno != EAGAIN && errno != EINTR) in.close_w();  // reader gone
        // Closing after the last byte gives the child its end of file.
        if (written == options.input.size()) in.close_w();
        continue;
      }
      Pipe& source = p.fd == out.r ? out : err;
      std::string& sink = p.fd == out.r ? result.out : result.err;
      char buf[65536];
      ssize_t k = ::read(p.fd, buf, sizeof buf);
      if (k > 0)
        sink.append(buf, static_cast<std::size_t>(k));
      else if (k == 0 || (errno != EAGAIN && errno != EINTR))
        source.close_r();
    }
  }
  // A child that closed its outputs early may still be reading input; without this it could wait
  // forever, and so would waitpid.
  in.close_w();
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) fail("waitpid");
  }
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.term_signal = WTERMSIG(status);
  return result;
}

// ---- Expected bytes -------------------------------------------------------

std::string dos(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

std::string dos(std::initializer_list<std::string> lines) { return dos(std::vector<std::string>(lines)); }

std::string unix_text(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

std::string unix_text(std::initializer_list<std::string> lines) { return unix_text(std::vector<std::string>(lines)); }

std::string hint_no_unit(const std::string& source) {
  return "unitsplit: hint: no program unit found in " + source + "\n";
}

std::string hint_no_end(const std::string& unit, const std::string& file) {
  return "unitsplit: hint: the last unit" + (unit.empty() ? "" : ", " + unit + ",") + " has no END line: " + file +
         " ends where the source ends\n";
}

std::string hint_numbered(int units, const std::string& first_file, bool remedy) {
  std::string text = "unitsplit: hint: " + std::to_string(units);
  text += units == 1
              ? " unit went to a numbered name (" + first_file + ") because its first name was taken"
              : " units went to numbered names (the first: " + first_file + ") because their first name was taken";
  if (remedy) text += "; to split afresh, use --directory=NEW or --replace";
  return text + "\n";
}

std::string hint_free_form(const std::string& source) {
  return "unitsplit: hint: " + source +
         " is named as free-form source, but the default rules read fixed form; use --modern\n";
}

std::string hint_device(const std::string& unit) {
  return "unitsplit: hint: " + unit +
         " is a reserved DOS device name, which the default rules never write; --modern writes it\n";
}

// Never truncates: longer text is returned whole and shifts what follows.
std::string pad_right(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// A minus sign takes up a column: 284 in width 8 gets five leading spaces, and 1234 in width 3
// gives "***".
std::string int_field(long long value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() > width) return std::string(width, '*');
  return std::string(width - digits.size(), ' ') + digits;
}

// For 1, the field "     1" loses its first column and becomes "    1". A six-digit number loses
// its leading digit the same way.
std::string progress(long long number, const std::string& file, long long lines) {
  // The record's control column is the first column of the six-wide count.
  return int_field(number, 6).substr(1) + ". Writing " + pad_right(file, 12) + int_field(lines, 7) + " lines";
}

std::string summary(long long lines_read, long long units) {
  return int_field(lines_read, 8).substr(1) + " lines read" + int_field(units, 6) + " routines";
}

// CR LF goes between progress lines and once after the last, so with no units the summary directly
// follows the prompts.
std::string transcript(const std::vector<UnitReport>& units, long long lines_read, int prompts) {
  std::string s;
  for (int i = 0; i < prompts; ++i) s += kPrompt;
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (i > 0) s += "\r\n";
    s += progress(static_cast<long long>(i) + 1, units[i].file, units[i].lines);
  }
  if (!units.empty()) s += "\r\n";
  s += summary(lines_read, static_cast<long long>(units.size())) + "\r\n" + kEndOfFile;
  return s;
}

// Unlike a completed transcript, this has no summary line; the message and the stop text take its
// place.
std::string stopped(const std::vector<UnitReport>& units, const std::string& message) {
  std::string s;
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (i > 0) s += "\r\n";
    s += progress(static_cast<long long>(i) + 1, units[i].file, units[i].lines);
  }
  if (!units.empty()) s += "\r\n";
  return s + message + "\r\n" + kStopPlain;
}

std::string lib_cmd(const std::string& library, const std::vector<std::string>& objects, bool ended) {
  std::string s = pad_right(library, 40) + "\r\n" + "Y ";
  // Each entry first continues the line before it, so "Y " becomes "Y  &" and the last entry has
  // no "&". With ended false the text stops right after that entry, without a line end.
  for (const auto& object : objects) s += " &\r\n+" + pad_right(object, 12);
  if (ended) s += "\r\n\r\n\r\n";
  return s;
}

std::vector<std::string> comment_lines(int n) {
  std::vector<std::string> lines;
  // n must not be negative, since the cast would turn it into a huge size and reserve would throw.
  lines.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) lines.push_back("C     LINE " + std::to_string(i));
  return lines;
}

}  // namespace cli
