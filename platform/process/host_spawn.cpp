#include "platform/process/host_spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// The argv/envp form of a list of strings (they must outlive it).
std::vector<char*> CStrings(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void RunChild(const SpawnRequest& request, char* const* argv, char* const* envp,
                           int report_descriptor) {
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    signal(signal_number, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int descriptor : request.closed_descriptors) close(descriptor);
  for (int descriptor : request.inherited_descriptors) fcntl(descriptor, F_SETFD, 0);
  if (request.directory.empty() || chdir(request.directory.c_str()) == 0) {
    execve(request.program.c_str(), argv, envp);
  }
  int error = errno;
  ssize_t written = write(report_descriptor, &error, sizeof error);
  (void)written;
  _exit(127);
}

}  // namespace

SpawnOutcome SpawnAndWait(const SpawnRequest& request) {
  SpawnOutcome outcome;
  std::vector<char*> argv = CStrings(request.arguments);
  std::vector<char*> envp = CStrings(request.environment);
  // The child reports a failed exec through this pipe; a successful exec
  // closes it unread.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    outcome.start_error = errno;
    return outcome;
  }
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &previous);

  pid_t child = fork();
  if (child == 0) RunChild(request, argv.data(), envp.data(), report[1]);
  close(report[1]);
  if (child < 0) {
    outcome.start_error = errno;
    close(report[0]);
    sigaction(SIGINT, &previous, nullptr);
    return outcome;
  }
  int error = 0;
  ssize_t got;
  do {
    got = read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);

  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  sigaction(SIGINT, &previous, nullptr);
  if (got == static_cast<ssize_t>(sizeof error)) {
    outcome.start_error = error;
    return outcome;
  }
  if (WIFSIGNALED(status)) {
    outcome.signaled = true;
    outcome.signal_number = WTERMSIG(status);
  } else {
    outcome.exit_code = WEXITSTATUS(status);
  }
  return outcome;
}

}  // namespace platform
