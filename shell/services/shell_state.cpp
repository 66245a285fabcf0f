/*
 * Keeps the shell's one working state, which the registered reset zeroes, including the address
 * from which the loader's block is reached.
 */
#include "shell/services/shell_state.h"

#include "platform/machine.h"
#include "shell/services/bounded_text.h"
#include "shell/services/dos_services.h"
#include "shell/services/working_state.h"

namespace korvane {
namespace {

ShellWorkingState g_shell;
const WorkingStateReset kResetShell{[] { g_shell = {}; }};

}  // namespace

ShellWorkingState& TheShell() {
  return g_shell;
}

HandoffBlock Handoff() {
  return HandoffBlock(platform::TheMachine().memory(), g_shell.handoffAddress);
}

void ReadCurrentPath() {
  char path[kCurrentDirSize];
  // When DOS gives no directory, the path read last stays in place.
  if (CurrentDirWithDrive(path) == nullptr) return;
  Bounded(g_shell.currentPath).Copy(path);
}

}  // namespace korvane
