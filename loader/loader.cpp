#include "loader/loader.h"

#include "loader/environment.h"
#include "loader/handoff_block.h"
#include "loader/loader_handlers.h"
#include "loader/resident_block.h"
#include "loader/shell_search.h"

namespace korvane {
namespace {

constexpr uint16_t kBiosDataSegment = 0x0040;
constexpr uint16_t kMotorStatusOffset = 0x003F;

constexpr int kExitDone = 0;
constexpr int kExitFailed = 255;

// Prints one of the loader's messages and gives the exit code that goes with it.
int Fail(platform::Dos& dos, const char* dollar_terminated) {
  dos.PrintString(dollar_terminated);
  return kExitFailed;
}

// Finds the shell image and writes its path into shellPath.
ShellSearchResult LocateShell(platform::Machine& machine, uint16_t environment,
                              uint8_t motor_status, const HandoffBlock& handoff) {
  platform::Dos& dos = machine.dos();
  if (dos.Version().major >= 3) {
    const char* loader_path = EnvironmentProgramPath(machine.memory(), environment);
    return PlaceShellBesideLoader(dos, loader_path != nullptr ? loader_path : "",
                                  handoff.shellPath());
  }
  const char* path_variable = FindEnvironmentValue(machine.memory(), environment, "PATH=");
  return SearchForShell(dos, motor_status, path_variable, handoff.shellPath());
}

}  // namespace

int LoaderMain(platform::Machine& machine) {
  platform::Dos& dos = machine.dos();
  platform::PcMemory& memory = machine.memory();
  // The motor status tells which diskette the loader came from; any disk
  // access would change it.
  const uint8_t motor_status = memory.ReadByte(kBiosDataSegment, kMotorStatusOffset);

  const uint16_t psp = dos.CurrentPsp();
  (void)dos.Resize(psp, kResidentParagraphs);
  const HandoffBlock handoff = PrepareResidentBlock(memory, psp);

  const uint16_t environment = memory.ReadWord(psp, resident::kEnvironmentSegment);
  TakeMenuSetNameFromCommandLine(memory, psp, handoff);
  const char* comspec = FindEnvironmentValue(memory, environment, "COMSPEC=");

  InstallLoaderHandlers(dos);
  switch (LocateShell(machine, environment, motor_status, handoff)) {
    case ShellSearchResult::kFound:
      break;
    case ShellSearchResult::kNotBeside:
      return Fail(dos, "KORVANE.EXE and KORVANE.OVL are not in the same place\r\n$");
    case ShellSearchResult::kNotFound:
      return Fail(dos, "Could not find KORVANE.OVL\r\n$");
  }

  const platform::ExecBlock shell_block{
      environment, platform::FarPtr{resident::kShellTail, psp}, {}, {}};
  const platform::ExecBlock command_block{
      environment, handoff.EntryAddress(HandoffEntry::kCommandBuffer), {}, {}};
  for (;;) {
    if (!dos.Exec(handoff.shellPath(), shell_block).ok()) {
      return Fail(dos, "You don't have enough memory to run ZUM: Korvane.\r\n$");
    }
    if (handoff.commandBuffer()[0] == 0) {
      RestoreLoaderHandlers(dos);
      return kExitDone;
    }
    // Whether the command could be run is not the loader's concern: the
    // shell comes back either way.
    SetCommandRunning(true);
    if (comspec != nullptr) (void)dos.Exec(comspec, command_block);
    SetCommandRunning(false);
  }
}

}  // namespace korvane
