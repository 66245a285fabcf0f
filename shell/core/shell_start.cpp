#include "shell/core/shell_start.h"

#include "loader/handoff_block.h"
#include "shell/core/dos_services.h"

namespace korvane {
namespace {

constexpr uint16_t kCommandTailOffset = 0x80;

// Exit codes of the shell.
constexpr int kExitLeft = 0;
constexpr int kExitNotStartedByLoader = 254;

// The HandoffBlock address from this run's command tail, or a null pointer
// when the tail does not carry the loader's marker.
platform::FarPtr FindHandoffBlock(platform::Machine& machine) {
  platform::PcMemory& memory = machine.memory();
  const uint16_t psp = machine.dos().CurrentPsp();
  if (memory.ReadByte(psp, kCommandTailOffset) != kHandoffMarker) return {};
  return {memory.ReadWord(psp, kCommandTailOffset + 1),
          memory.ReadWord(psp, kCommandTailOffset + 3)};
}

// Ends a run that the loader did not start.
int RefuseToRun(platform::Machine& machine) {
  machine.dos().PrintString("You must run KORVANE.\r\n$");
  RestoreHandlers();
  return kExitNotStartedByLoader;
}

}  // namespace

int ShellMain(platform::Machine& machine) {
  InstallHandlers();
  ClearWorkingData();

  const platform::FarPtr address = FindHandoffBlock(machine);
  if (address.is_null()) return RefuseToRun(machine);
  const HandoffBlock handoff(machine.memory(), address);

  // Clearing the command at every start is what ends the loader's cycle
  // when the shell is left without one.
  handoff.commandBuffer()[0] = 0;

  RestoreHandlers();
  return kExitLeft;
}

}  // namespace korvane
