/*
 * Starts a program on a pseudo-terminal and counts the bytes it writes there. The constructor
 * forks, and the parent keeps the master descriptor that ReadUntilQuiet drains. The destructor
 * sends its exit key over the same descriptor before it kills and reaps the child.
 */
#include "tests/support/terminal_run.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace korvane::testing {

TerminalRun::TerminalRun(const std::string& directory) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  child_ = forkpty(&master_, nullptr, nullptr, &size);
  if (child_ < 0) {
    master_ = -1;
    return;
  }
  if (child_ == 0) {
    setenv("KORVANE_DRIVES", ("C=" + directory).c_str(), 1);
    setenv("TERM", "xterm-256color", 1);
    for (const char* name : {"KORVANE_FRONTEND", "KORVANE_KEYS", "KORVANE_KEYS_FD", "COMSPEC"}) {
      unsetenv(name);
    }
    if (chdir(directory.c_str()) != 0) _exit(127);
    execl((directory + "/KORVANE.EXE").c_str(), "KORVANE.EXE", static_cast<char*>(nullptr));
    // Reached only when execl fails; _exit ends the child without running the exit handlers it
    // copied from the parent.
    _exit(127);
  }
}

TerminalRun::~TerminalRun() {
  if (child_ <= 0) return;
  // Alt-X leaves the shell; whatever is left is ended.
  if (write(master_, "\x1bx", 2) == 2) ReadUntilQuiet(500);
  kill(child_, SIGTERM);
  waitpid(child_, nullptr, 0);
  close(master_);
}

size_t TerminalRun::ReadUntilQuiet(int quiet_ms, std::chrono::steady_clock::time_point* last) {
  size_t total = 0;
  char buffer[65536];
  for (;;) {
    pollfd ready{master_, POLLIN, 0};
    // The timeout starts anew after each chunk, so it bounds one pause and not the whole call.
    if (poll(&ready, 1, quiet_ms) <= 0) return total;
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) return total;
    total += static_cast<size_t>(got);
    if (last != nullptr) *last = std::chrono::steady_clock::now();
  }
}

}  // namespace korvane::testing
