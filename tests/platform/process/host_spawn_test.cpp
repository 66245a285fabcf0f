/*
 * Runs real shell children through SpawnAndWait and checks both sides: what the child was given,
 * and how its end is reported. Most requests come from one helper and are then changed in the
 * field under test. Children leave their findings in files of a scratch directory, which are read
 * after the wait. The parent's own signal handling and descriptors are checked too, since starting
 * a child must not alter them.
 */
#include "platform/process/host_spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/process/comspec_tail.h"
#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

using korvane::testing::ScratchDirectory;

// A run of the host shell with `script`.
SpawnRequest Shell(const std::string& script) {
  SpawnRequest request;
  request.program = "/bin/sh";
  // The first argument is the name the child sees as its own; the path to run is given apart from
  // it.
  request.arguments = {"sh", "-c", script};
  request.environment = {"PATH=/usr/bin:/bin"};
  return request;
}

TEST(HostSpawnTest, EndingsAreReportedAsTheChildEnded) {
  SpawnOutcome exited = SpawnAndWait(Shell("exit 7"));
  EXPECT_EQ(exited.start_error, 0);
  EXPECT_FALSE(exited.signaled);
  EXPECT_EQ(exited.exit_code, 7);

  // SIGINT, which this process ignores meanwhile, is at its default in the
  // child, and so are blocked signals unblocked.
  sigset_t block, previous;
  sigemptyset(&block);
  sigaddset(&block, SIGTERM);
  // A blocked signal stays blocked through fork and exec. If the child kept this mask, its TERM
  // would stay pending and the shell would end normally after the sleep.
  sigprocmask(SIG_BLOCK, &block, &previous);
  // The sleep gives a signal that was wrongly ignored or blocked time to show: the shell would
  // then live on and report an exit code instead of a signal.
  SpawnOutcome interrupted = SpawnAndWait(Shell("kill -INT $$; sleep 5"));
  SpawnOutcome terminated = SpawnAndWait(Shell("kill -TERM $$; sleep 5"));
  // The mask belongs to the test process, so it is put back before later tests run.
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  EXPECT_TRUE(interrupted.signaled);
  EXPECT_EQ(interrupted.signal_number, SIGINT);
  EXPECT_TRUE(terminated.signaled);
  EXPECT_EQ(terminated.signal_number, SIGTERM);

  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_NE(now.sa_handler, SIG_IGN) << "SIGINT is given back after the wait";
}

TEST(HostSpawnTest, AProgramThatCannotStartGivesTheHostError) {
  SpawnRequest missing = Shell("true");
  missing.program = "/nonexistent/program";
  // A failed start is told by errno in start_error, so it cannot be mistaken for a program that
  // ran and ended with an error code.
  EXPECT_EQ(SpawnAndWait(missing).start_error, ENOENT);

  SpawnRequest nowhere = Shell("true");
  nowhere.directory = "/nonexistent/directory";
  EXPECT_EQ(SpawnAndWait(nowhere).start_error, ENOENT);
}

TEST(HostSpawnTest, TheChildGetsItsDirectoryEnvironmentAndDescriptors) {
  ScratchDirectory scratch;
  // The flags are set against what is asked for: this descriptor would close on exec and must be
  // kept open for the child, while the next one would be passed on and must be closed.
  int inherited = open(scratch.PathOf("inherited").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  int closed = open(scratch.PathOf("closed").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(inherited, 0);
  ASSERT_GE(closed, 0);
  std::string in = std::to_string(inherited);
  std::string out = std::to_string(closed);

  // The write to the closed descriptor comes last, so that its failure becomes the shell's exit
  // code. The outer braces send the shell's complaint about it to /dev/null.
  SpawnRequest request = Shell("pwd > where; echo \"$GREETING\" > said; echo in >&" + in +
                               "; { echo out >&" + out + "; } 2>/dev/null");
  request.directory = scratch.path();
  request.environment.push_back("GREETING=hello");
  request.inherited_descriptors.push_back(inherited);
  request.closed_descriptors.push_back(closed);
  SpawnOutcome outcome = SpawnAndWait(request);
  EXPECT_EQ(outcome.start_error, 0);
  EXPECT_NE(outcome.exit_code, 0) << "writing to the closed descriptor fails";
  EXPECT_EQ(scratch.ReadFile("where"), scratch.path() + "\n");
  EXPECT_EQ(scratch.ReadFile("said"), "hello\n");
  EXPECT_EQ(scratch.ReadFile("inherited"), "in\n");
  // The file is there because the open above created it; it is empty because the child could not
  // write to it.
  EXPECT_EQ(scratch.ReadFile("closed"), "");
  // This process's descriptors stay as they were.
  EXPECT_EQ(fcntl(inherited, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  EXPECT_GE(fcntl(closed, F_GETFD), 0);
  close(inherited);
  close(closed);
}

// A host shell command reports the directory it ends in, however it ends
// but by a signal; without the report nothing is read.
TEST(HostSpawnTest, AShellCommandReportsTheDirectoryItEndsIn) {
  ScratchDirectory scratch;
  scratch.MakeDirectory("sub dir");
  const std::string sub = scratch.PathOf("sub dir");
  struct Case {
    std::string command;
    bool report;
    std::string directory;
    int exit_code;
  };
  // An exit code of -1 stands for an end by a signal. The case that writes to descriptor 9 shows
  // that a command's own output there does not get into the reported directory.
  const Case cases[] = {
      {"cd 'sub dir'", true, sub, 0},
      {"cd 'sub dir'; exit 4", true, sub, 4},
      {"cd 'sub dir' && false", true, sub, 1},
      {"true", true, scratch.path(), 0},
      {"echo noise >&9; cd /", true, "/", 0},
      {"cd 'sub dir'", false, "", 0},
      {"cd 'sub dir'; kill -INT $$", true, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The script is wrapped in every case, also where no report is asked for, so there the
    // request's flag alone decides that the directory stays empty.
    SpawnRequest request = Shell(WithDirectoryReport(c.command, kDirectoryReportDescriptor));
    request.directory = scratch.path();
    request.report_directory = c.report;
    SpawnOutcome outcome = SpawnAndWait(request);
    EXPECT_EQ(outcome.final_directory, c.directory);
    EXPECT_EQ(outcome.signaled, c.exit_code < 0);
    // After a signal there is no exit code to compare.
    if (c.exit_code >= 0) {
      EXPECT_EQ(outcome.exit_code, c.exit_code);
    }
  }
}

}  // namespace
}  // namespace platform
