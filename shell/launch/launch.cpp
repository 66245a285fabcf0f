#include "shell/launch/launch.h"

#include <cstring>

#include "loader/handoff_block.h"
#include "shell/launch/interpreter.h"
#include "shell/services/dos_services.h"
#include "shell/services/recovery.h"
#include "shell/services/shell_state.h"
#include "shell/services/working_state.h"
#include "shell/ui/dialog.h"
#include "shell/ui/file_error.h"

namespace korvane {
namespace {

bool g_inList = false;
const WorkingStateReset kResetInList{[] { g_inList = false; }};

// The value with which the recovery point leaves the shell for a command.
constexpr int kLeaveWithCommand = 2;

// The Error box texts for the ways a command run at once can end badly, by
// DOS termination type 1-3.
constexpr const char* kTerminationMessages[] = {
    "Command terminated at your request.",
    "Command terminated due to critical error.",
    "Command terminated and stayed resident.",
};

void ShowError(const char* text) {
  (void)TwoLineBox(text, "", kErrorTitle, kAllowEsc);
}

}  // namespace

void LeaveForCommand(const char* tail) {
  uint8_t* buffer = Handoff().commandBuffer();
  size_t length = std::strlen(tail);
  if (length > kCommandMaxLength) length = kCommandMaxLength;
  buffer[0] = static_cast<uint8_t>(length);
  std::memcpy(buffer + 1, tail, length);
  buffer[1 + length] = '\r';
  ReturnToRecoveryPoint(kLeaveWithCommand);
}

bool InListFlag() {
  return g_inList;
}

void SetInListFlag() {
  g_inList = true;
}

void RunCommandNow(const char* command) {
  ShellWorkingState& shell = TheShell();
  const bool clockWasSuspended = shell.clockSuspended;
  shell.clockSuspended = true;
  RestoreHandlers();

  // The interpreter's switches are at most "/E:32752 /C "; with them the
  // line may be longer than a DOS tail, which RunProgram passes whole.
  constexpr int kSwitchesMax = 12;
  char tail[kSwitchesMax + kCommandNowLimit + 1];
  uint16_t result = kRunRefused;
  if (Interpreter().comspec != nullptr && BuildCommandTail(command, tail, sizeof tail)) {
    const char* const pieces[] = {tail, nullptr};
    result = RunProgram(Interpreter().comspec, pieces);
  }
  if (result == kRunRefused) {
    ShowError("Korvane can't execute that command.");
  } else if (const int type = result >> 8; type >= 1 && type <= 3) {
    ShowError(kTerminationMessages[type - 1]);
  }

  InstallHandlers();
  ReadCurrentPath();
  shell.clockSuspended = clockWasSuspended;
}

}  // namespace korvane
