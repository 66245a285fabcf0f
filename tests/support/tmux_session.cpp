/*
 * Drives a tmux server through short-lived client processes. Session commands end in Capture,
 * which forks the program, collects its standard output and turns a failure into nullopt; the
 * screen readers split that text into rows, or give no rows after a failure. The commands of one
 * session share the socket name and environment set up by its constructor, and so reach the same
 * server. Waiting means capturing the pane again and again until a predicate holds or the deadline
 * passes.
 */
#include "tests/support/tmux_session.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>

extern char** environ;

namespace korvane::testing {
namespace {

constexpr int kPollIntervalMs = 10;

// The monotonic clock does not follow changes of the system date, which would otherwise stretch or
// cut short a wait.
uint64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec / 1000000);
}

// The environment a session's server starts with, and so its pane: the
// test's own without the marks of an enclosing tmux, in a UTF-8 locale as a
// terminal of today is, `changes` applied.
std::vector<std::string> SessionEnvironment(
    const std::map<std::string, std::optional<std::string>>& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    const bool locale = name == "LANG" || name == "LC_ALL" || name == "LC_CTYPE";
    // LC_ALL and LC_CTYPE take precedence over LANG, so an inherited one would defeat the LANG
    // added below. Names in `changes` are dropped here and come back only with a value, so none
    // occurs twice and nullopt removes a variable.
    if (name == "TMUX" || name == "TMUX_PANE" || locale || changes.count(name) != 0) continue;
    result.push_back(text);
  }
  if (changes.count("LANG") == 0) result.push_back("LANG=C.UTF-8");
  for (const auto& [name, value] : changes) {
    if (value) result.push_back(name + "=" + *value);
  }
  return result;
}

// Runs `arguments` (a program found on PATH) with `environment`; its
// standard output, or nullopt when it could not run or failed.
std::optional<std::string> Capture(const std::vector<std::string>& arguments,
                                   const std::vector<std::string>& environment) {
  // The exec call takes null-terminated arrays of writable pointers. They point into these copies,
  // which must not change once the pointers are taken.
  std::vector<std::string> args = arguments;
  std::vector<char*> arg_pointers;
  for (std::string& argument : args) arg_pointers.push_back(argument.data());
  arg_pointers.push_back(nullptr);
  std::vector<std::string> env = environment;
  std::vector<char*> env_pointers;
  for (std::string& entry : env) env_pointers.push_back(entry.data());
  env_pointers.push_back(nullptr);

  int pipe_ends[2];
  // O_CLOEXEC closes both original ends at exec; the duplicate on descriptor 1 does not carry the
  // flag and stays open for the program.
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid < 0) {
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(pipe_ends[1], 1);
    dup2(null_fd, 2);
    execvpe(arg_pointers[0], arg_pointers.data(), env_pointers.data());
    _exit(127);
  }
  // While the parent held a write end, its read below would never see end of file.
  close(pipe_ends[1]);
  std::string output;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(pipe_ends[0], buffer, sizeof buffer);
    if (got > 0) {
      output.append(buffer, static_cast<size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipe_ends[0]);
  int status = 0;
  // Waiting comes after the pipe is drained: a child with more output than the pipe holds would
  // block in write and never exit.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A failed exec arrives here as exit status 127 and gives nullopt like any other failure.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

// Empty lines between rows are kept, so that indexes match the pane's rows, but a final newline
// adds none: "a  \n\nb\n" gives "a", "" and "b".
PaneRows SplitRows(const std::string& text) {
  PaneRows rows;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string row = text.substr(start, end - start);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    rows.push_back(std::move(row));
    start = end + 1;
  }
  return rows;
}

}  // namespace

bool TmuxSession::Available() {
  // The static runs the probe once per process; later calls reuse its result.
  static const bool available = Capture({"tmux", "-V"}, SessionEnvironment({})).has_value();
  return available;
}

TmuxSession::TmuxSession(const std::string& command, int columns, int rows,
                         const std::map<std::string, std::optional<std::string>>& environment)
    : environment_(SessionEnvironment(environment)) {
  static std::atomic<int> sessions{0};
  // The process id separates test processes and the counter the sessions within one: the first in
  // process 4711 gets "korvane-e2e-4711-1".
  socket_ = "korvane-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
  // No user configuration; the options are set before the pane exists, so
  // that even a command that ends at once leaves its pane behind.
  started_ = Capture({"tmux",
                      "-u",
                      "-L",
                      socket_,
                      "-f",
                      "/dev/null",
                      "start-server",
                      ";",
                      "set-option",
                      "-g",
                      "remain-on-exit",
                      "on",
                      ";",
                      "set-option",
                      "-g",
                      "default-shell",
                      "/bin/sh",
                      ";",
                      "new-session",
                      "-d",
                      "-x",
                      std::to_string(columns),
                      "-y",
                      std::to_string(rows),
                      command},
                     environment_)
                 .has_value();
  // Asked for while the server runs, because the destructor needs the path after killing it. It
  // stays empty when the start failed, and then nothing is unlinked.
  if (started_) socket_path_ = Format("#{socket_path}");
}

TmuxSession::~TmuxSession() {
  (void)Tmux({"kill-server"});
  // The server leaves its socket behind when it is killed.
  if (!socket_path_.empty()) unlink(socket_path_.c_str());
}

std::optional<std::string> TmuxSession::Tmux(const std::vector<std::string>& arguments) const {
  std::vector<std::string> command{"tmux", "-u", "-L", socket_};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return Capture(command, environment_);
}

PaneRows TmuxSession::Screen() const {
  return SplitRows(Tmux({"capture-pane", "-p"}).value_or(""));
}

PaneRows TmuxSession::History() const {
  // "-S -" starts the capture at the beginning of the scrollback instead of the first visible row.
  return SplitRows(Tmux({"capture-pane", "-p", "-S", "-"}).value_or(""));
}

std::string TmuxSession::Format(const std::string& format) const {
  std::string text = Tmux({"display-message", "-p", format}).value_or("");
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

bool TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    // Stops at the first key that fails; those before it have already been sent.
    if (!Tmux({"send-keys", key})) return false;
  }
  return true;
}

bool TmuxSession::SendText(const std::string& text) {
  // With -l tmux does not look up key names, so "Enter" is typed as five letters.
  return Tmux({"send-keys", "-l", text}).has_value();
}

bool TmuxSession::SendBytes(const std::vector<unsigned char>& bytes) {
  std::vector<std::string> arguments{"send-keys", "-H"};
  for (unsigned char byte : bytes) {
    char hex[3];
    // Two digits and the terminator fill `hex` exactly: byte 27 becomes "1b".
    std::snprintf(hex, sizeof hex, "%02x", byte);
    arguments.emplace_back(hex);
  }
  return Tmux(arguments).has_value();
}

bool TmuxSession::Resize(int columns, int rows) {
  return Tmux({"resize-window", "-x", std::to_string(columns), "-y", std::to_string(rows)})
      .has_value();
}

bool TmuxSession::WaitFor(const std::function<bool(const PaneRows&)>& done, int timeout_ms,
                          PaneRows* last) const {
  const uint64_t deadline = NowMs() + static_cast<uint64_t>(timeout_ms);
  for (;;) {
    PaneRows rows = Screen();
    // The predicate runs before the rows are moved into `last`, and before the deadline check, so
    // even a timeout of 0 tests one capture.
    const bool ok = done(rows);
    if (last != nullptr) *last = std::move(rows);
    if (ok) return true;
    if (NowMs() >= deadline) return false;
    usleep(kPollIntervalMs * 1000);
  }
}

bool TmuxSession::WaitForText(const std::string& text, int timeout_ms, PaneRows* last) const {
  // Rows are searched one at a time, so text that wraps onto the next row is not found.
  return WaitFor(
      [&](const PaneRows& rows) {
        for (const std::string& row : rows) {
          if (row.find(text) != std::string::npos) return true;
        }
        return false;
      },
      timeout_ms, last);
}

std::string JoinRows(const PaneRows& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

}  // namespace korvane::testing
