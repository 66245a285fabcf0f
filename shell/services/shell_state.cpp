/*
 * Holds the one shell state and registers its reset, so ClearWorkingData zeroes `handoffAddress`
 * too; a restart that needs it must save it before and put it back after.
 */
#include "shell/services/shell_state.h"

#include <cstring>

#include "platform/machine.h"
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
  // On null the path read last stays in place.
  if (CurrentDirWithDrive(path) == nullptr) return;
  std::strncpy(g_shell.currentPath, path, sizeof g_shell.currentPath - 1);
  g_shell.currentPath[sizeof g_shell.currentPath - 1] = '\0';
}

}  // namespace korvane
