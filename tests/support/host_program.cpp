/*
 * Runs a program as a child process under a time limit and gathers its output. RunHostProgram
 * prepares the argument and environment arrays, forks, and reads a single pipe until it ends or
 * the deadline passes, then collects the child's status. The child leads its own process group, so
 * that a timeout can also kill processes it started.
 */
#include "tests/support/host_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace korvane::testing {
namespace {

// Names that the run mentions are left out of the inherited entries, and those with a value are
// then added back. An override thus replaces the old entry instead of standing beside it.
std::vector<std::string> BuildEnvironment(const HostRun& run) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (run.environment.count(name) == 0) result.push_back(text);
  }
  for (const auto& [name, value] : run.environment) {
    if (value) result.push_back(name + "=" + *value);
  }
  return result;
}

}  // namespace

HostRunResult RunHostProgram(const HostRun& run) {
  // The strings own the bytes that env_pointers refers to, so this vector must not change once the
  // pointers are taken. The same holds for `arguments` below.
  std::vector<std::string> environment = BuildEnvironment(run);
  std::vector<char*> env_pointers;
  for (auto& entry : environment) env_pointers.push_back(entry.data());
  env_pointers.push_back(nullptr);
  std::vector<std::string> arguments{run.program};
  arguments.insert(arguments.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> arg_pointers;
  for (auto& argument : arguments) arg_pointers.push_back(argument.data());
  arg_pointers.push_back(nullptr);

  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  const pid_t pid = fork();
  // The arrays were built before the fork, so the child only makes system calls up to execve.
  if (pid == 0) {
    setpgid(0, 0);
    const int null_input = open("/dev/null", O_RDONLY);
    dup2(null_input, 0);
    dup2(pipe_ends[1], 1);
    dup2(pipe_ends[1], 2);
    close(pipe_ends[0]);
    if (!run.directory.empty() && chdir(run.directory.c_str()) != 0) _exit(127);
    execve(run.program.c_str(), arg_pointers.data(), env_pointers.data());
    // Reached only if execve fails. _exit skips the exit handlers and buffered output that the
    // child copied from the test process.
    _exit(127);
  }
  // While the parent held this write end, read would never report the end of the output.
  close(pipe_ends[1]);
  HostRunResult result;
  // Whole seconds compared with > let a limit of 30 run out after 30 to 31 seconds, plus up to 200
  // ms of polling.
  const time_t deadline = time(nullptr) + run.timeout_seconds;
  bool timed_out = false;
  for (;;) {
    pollfd fd{pipe_ends[0], POLLIN, 0};
    const int ready = poll(&fd, 1, 200);
    if (ready > 0) {
      char buffer[4096];
      const ssize_t got = read(pipe_ends[0], buffer, sizeof buffer);
      if (got <= 0) break;
      result.output.append(buffer, static_cast<size_t>(got));
    }
    if (time(nullptr) > deadline) {
      timed_out = true;
      // The negative number addresses the whole process group.
      kill(-pid, SIGKILL);
      break;
    }
  }
  close(pipe_ends[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!timed_out && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

}  // namespace korvane::testing
