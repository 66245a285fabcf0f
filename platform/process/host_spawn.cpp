#include "platform/process/host_spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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

// What the child does before it runs the program, in this order: closes,
// makes inheritable (a descriptor duplicated onto itself loses its
// close-on-exec flag), puts the report pipe's end `report` (or -1) on
// kDirectoryReportDescriptor, changes directory. Returns an errno, or 0.
int AddChildActions(const SpawnRequest& request, int report, posix_spawn_file_actions_t& actions) {
  for (int descriptor : request.closed_descriptors) {
    if (int error = posix_spawn_file_actions_addclose(&actions, descriptor)) return error;
  }
  for (int descriptor : request.inherited_descriptors) {
    if (int error = posix_spawn_file_actions_adddup2(&actions, descriptor, descriptor)) {
      return error;
    }
  }
  if (report >= 0) {
    if (int error =
            posix_spawn_file_actions_adddup2(&actions, report, kDirectoryReportDescriptor)) {
      return error;
    }
  }
  if (!request.directory.empty()) {
    return posix_spawn_file_actions_addchdir_np(&actions, request.directory.c_str());
  }
  return 0;
}

// Starts the child with every signal at its default action and none
// blocked. The host's spawn shares this process's memory until the program
// runs, which spares the copy of its page tables that a fork makes, and
// reports a failed start as its result.
int StartChild(const SpawnRequest& request, int report, char* const* argv, char* const* envp,
               pid_t& child) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (int error = posix_spawn_file_actions_init(&actions)) return error;
  if (int error = posix_spawnattr_init(&attributes)) {
    posix_spawn_file_actions_destroy(&actions);
    return error;
  }
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  int error = AddChildActions(request, report, actions);
  if (error == 0) error = posix_spawnattr_setsigdefault(&attributes, &all);
  if (error == 0) error = posix_spawnattr_setsigmask(&attributes, &none);
  if (error == 0) {
    error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  if (error == 0)
    error = posix_spawn(&child, request.program.c_str(), &actions, &attributes, argv, envp);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

// The last whole line that the child wrote on its report pipe. The child
// has ended, but what it started may still hold the pipe open, so only
// what is there already is read.
std::string ReportedDirectory(int pipe_end) {
  std::string text;
  char buffer[512];
  for (;;) {
    ssize_t count = read(pipe_end, buffer, sizeof buffer);
    if (count > 0) {
      text.append(buffer, static_cast<size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  size_t end = text.rfind('\n');
  if (end == std::string::npos) return {};
  size_t start = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
  start = start == std::string::npos ? 0 : start + 1;
  return text.substr(start, end - start);
}

}  // namespace

SpawnOutcome SpawnAndWait(const SpawnRequest& request) {
  SpawnOutcome outcome;
  std::vector<char*> argv = CStrings(request.arguments);
  std::vector<char*> envp = CStrings(request.environment);
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &previous);

  int report[2] = {-1, -1};
  // Only this end is non-blocking: the child's writes wait as usual.
  if (request.report_directory &&
      (pipe2(report, O_CLOEXEC) != 0 || fcntl(report[0], F_SETFL, O_NONBLOCK) != 0)) {
    if (report[0] >= 0) close(report[0]);
    if (report[1] >= 0) close(report[1]);
    report[0] = report[1] = -1;
  }
  pid_t child = -1;
  outcome.start_error = StartChild(request, report[1], argv.data(), envp.data(), child);
  if (report[1] >= 0) close(report[1]);
  if (outcome.start_error != 0) {
    if (report[0] >= 0) close(report[0]);
    sigaction(SIGINT, &previous, nullptr);
    return outcome;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  sigaction(SIGINT, &previous, nullptr);
  if (report[0] >= 0) {
    outcome.final_directory = ReportedDirectory(report[0]);
    close(report[0]);
  }
  if (WIFSIGNALED(status)) {
    outcome.signaled = true;
    outcome.signal_number = WTERMSIG(status);
  } else {
    outcome.exit_code = WEXITSTATUS(status);
  }
  return outcome;
}

int ThisHostProcess() {
  return static_cast<int>(getpid());
}

}  // namespace platform
