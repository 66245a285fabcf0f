// One of our own programs, small, for the tests of the hand-off: run with
// the hand-off tail (0xAA and a far address), it marks the byte at that
// address in the session's memory, keeps a block that it never frees, and
// ends with 42 when its PSP looks as DOS leaves it.
#include <csignal>

#include "platform/machine.h"

namespace {

constexpr uint8_t kMark = 0x5A;

int ProbeMain(platform::Machine& machine) {
  platform::PcMemory& memory = machine.memory();
  uint16_t psp = machine.dos().CurrentPsp();
  if (memory.ReadByte(psp, 0x80) != 0xAA) return 1;
  platform::FarPtr target{memory.ReadWord(psp, 0x81), memory.ReadWord(psp, 0x83)};
  *memory.At(target) = kMark;
  if (!machine.dos().Allocate(0x10).ok()) return 2;
  if (memory.ReadByte(psp, 0) != 0xCD || memory.ReadWord(psp, 0x2C) == 0) return 3;
  // Ctrl-C is a key for our programs, never a signal that ends them.
  raise(SIGINT);
  return 42;
}

}  // namespace

int main(int argc, char** argv) {
  return platform::RunDosProgram(argc, argv, {"PROBE.EXE", 0x40}, ProbeMain);
}
