#pragma once

#include <string>
#include <vector>

#include "platform/process/host_spawn.h"

namespace platform {

// Puts the mark of a program of the PC into this executable: RunDosProgram
// calls it, so every program built on it (the loader, the shell, INSTALL,
// COMMAND.COM, the DOS commands) carries the mark wherever it is copied.
void CarryProgramMark();

// Whether the host executable at `host_path` carries that mark, and so is to
// be started joined to the session instead of as a foreign host program.
bool IsProgramOfThePc(const std::string& host_path);

// What a parent hands a program of the PC that it starts joined to its
// session: the PC memory, the key script and the drive map of the session.
struct JoinedSession {
  int memory_descriptor = -1;
  std::vector<int> key_script_descriptors;  // none without a key script
  uint16_t psp = 0;                         // the child's PSP, with its DOS command tail
  std::string program_directory;            // the session's own program directory
  std::vector<std::string> environment;     // this process's host environment
};

// Fills in the request that starts a program of the PC joined to `session`.
void JoinSession(SpawnRequest& request, const JoinedSession& session);

// The host variable that carries the session's program directory to a joined
// program, so that its drive map is the parent's letter for letter.
inline constexpr const char kSessionProgramDirectory[] = "KORVANE_SESSION_PROGRAMS";

}  // namespace platform
