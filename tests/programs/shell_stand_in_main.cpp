// A stand-in for the shell that the loader's tests put beside a copy of the
// loader as KORVANE.OVL. Each run counts itself in returnItemOffset and
// prints what it found in the HandoffBlock; on its first run it leaves the
// command of STAND_IN_COMMAND (if set) in commandBuffer, on later runs none.

#include <cstdlib>
#include <cstring>
#include <string>

#include "loader/handoff_block.h"
#include "platform/machine.h"

namespace {

int StandInMain(platform::Machine& machine) {
  platform::PcMemory& memory = machine.memory();
  platform::Dos& dos = machine.dos();
  const uint16_t psp = dos.CurrentPsp();
  if (memory.ReadByte(psp, 0x80) != korvane::kHandoffMarker) {
    dos.PrintString("stand-in: no hand-off\r\n$");
    return 254;
  }
  const korvane::HandoffBlock handoff(
      memory, platform::FarPtr{memory.ReadWord(psp, 0x81), memory.ReadWord(psp, 0x83)});
  const uint32_t run = handoff.returnItemOffset() + 1;
  handoff.setReturnItemOffset(run);

  const std::string line = "stand-in run " + std::to_string(run) + " name=[" +
                           handoff.menuSetName() + "] shell=[" + handoff.shellPath() + "]\r\n$";
  dos.PrintString(line.c_str());

  uint8_t* command = handoff.commandBuffer();
  const char* text = std::getenv("STAND_IN_COMMAND");
  if (run == 1 && text != nullptr) {
    const size_t length = std::strlen(text);
    command[0] = static_cast<uint8_t>(length);
    std::memcpy(command + 1, text, length);
    command[1 + length] = '\r';
    return 2;
  }
  command[0] = 0;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return platform::RunDosProgram(argc, argv, platform::ProgramImage{"KORVANE.OVL", 0x100},
                                 &StandInMain);
}
