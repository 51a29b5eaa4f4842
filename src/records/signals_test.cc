#include "records/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "records/file_system.h"

namespace unitsplit {
namespace {

using namespace std::chrono_literals;

// A signal that comes just before a read of an idle pipe (here: raised by
// the reading thread itself, before the call) ends that read at once: it is
// held back until the wait, and the wait lets it in. Were it taken at once,
// the read would wait until data came, a second later. Run in a child of
// its own, since it changes the process's signal state for good.
TEST(Signals, OneThatComesJustBeforeAReadEndsItAtOnce) {
  EXPECT_EXIT(
      {
        watch_termination_signals();
        int pipe_fds[2];
        if (::pipe(pipe_fds) != 0) std::_Exit(3);
        std::thread late([&] {
          std::this_thread::sleep_for(1s);
          (void)!::write(pipe_fds[1], "X", 1);
        });
        ::raise(SIGTERM);
        RealFileSystem fs(AT_FDCWD);
        char byte;
        const auto start = std::chrono::steady_clock::now();
        const ssize_t n = fs.read(pipe_fds[0], &byte, 1);
        const bool at_once = std::chrono::steady_clock::now() - start < 500ms;
        late.join();
        std::_Exit(n == -EINTR && at_once && pending_signal() == SIGTERM ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// A regular file never keeps a read waiting, so no wait lets a signal in:
// one that came while the run worked ends the next read all the same,
// rather than the end of the source.
TEST(Signals, OneThatComesWhileARegularFileIsReadEndsTheNextRead) {
  EXPECT_EXIT(
      {
        watch_termination_signals();
        char name[] = "/tmp/unitsplit-signal-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0 || ::write(fd, "text", 4) != 4 || ::lseek(fd, 0, SEEK_SET) != 0) std::_Exit(3);
        ::unlink(name);
        RealFileSystem fs(AT_FDCWD);
        char bytes[4];
        const bool first_read = fs.read(fd, bytes, 2) == 2;
        ::raise(SIGTERM);  // held back: the run is at work
        const ssize_t n = fs.read(fd, bytes, 2);
        std::_Exit(first_read && n == -EINTR && pending_signal() == SIGTERM ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Under nohup SIGHUP is ignored when the run starts: a hangup then must not
// end it, while SIGTERM still does.
TEST(Signals, OneIgnoredAtTheStartStaysIgnored) {
  EXPECT_EXIT(
      {
        std::signal(SIGHUP, SIG_IGN);
        watch_termination_signals();
        ::raise(SIGHUP);
        take_held_signal();
        struct sigaction now {};
        ::sigaction(SIGHUP, nullptr, &now);
        const bool hup_ignored = pending_signal() == 0 && now.sa_handler == SIG_IGN;
        ::raise(SIGTERM);
        take_held_signal();
        std::_Exit(hup_ignored && pending_signal() == SIGTERM ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace unitsplit
