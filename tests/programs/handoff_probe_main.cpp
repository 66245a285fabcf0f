// One of our own programs, small, for the tests of the hand-off: run with
// the hand-off tail (0xAA and a far address), it marks the byte at that
// address in the session's memory, keeps a block that it never frees, and
// ends with 42 when its PSP looks as DOS leaves it; on the way it searches
// the DOS pattern of KORVANE_PROBE_SEARCH and creates the DOS file of
// KORVANE_PROBE_CREATE, where they are set. Started by hand, it reports
// what it was given.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/machine.h"

namespace {

constexpr uint8_t kMark = 0x5A;

// Started by hand: prints the tail, the environment's PATH and program path
// and whether the parent is the first command interpreter, and ends with 1.
int ReportStartByHand(platform::Machine& machine) {
  platform::PcMemory& memory = machine.memory();
  uint16_t psp = machine.dos().CurrentPsp();
  std::string tail(reinterpret_cast<const char*>(memory.At(psp, 0x81)), memory.ReadByte(psp, 0x80));
  uint16_t environment = memory.ReadWord(psp, 0x2C);
  const char* text = reinterpret_cast<const char*>(memory.At(environment, 0));
  std::string path;
  size_t i = 0;
  while (text[i] != '\0') {
    if (std::strncmp(text + i, "PATH=", 5) == 0) path = text + i + 5;
    i += std::strlen(text + i) + 1;
  }
  uint16_t count = memory.ReadWord(environment, static_cast<uint16_t>(i + 1));
  const char* program = text + i + 3;
  uint16_t parent = memory.ReadWord(psp, 0x16);
  bool interpreter = memory.ReadWord(parent, 0x16) == parent;
  std::printf("tail=[%s]\npath=%s\ncount=%u\nprogram=%s\ninterpreter=%d\n", tail.c_str(),
              path.c_str(), count, program, interpreter ? 1 : 0);
  return 1;
}

int ProbeMain(platform::Machine& machine) {
  platform::PcMemory& memory = machine.memory();
  uint16_t psp = machine.dos().CurrentPsp();
  if (memory.ReadByte(psp, 0x80) != 0xAA) return ReportStartByHand(machine);
  platform::FarPtr target{memory.ReadWord(psp, 0x81), memory.ReadWord(psp, 0x83)};
  *memory.At(target) = kMark;
  if (!machine.dos().Allocate(0x10).ok()) return 2;
  if (memory.ReadByte(psp, 0) != 0xCD || memory.ReadWord(psp, 0x2C) == 0) return 3;
  if (const char* pattern = std::getenv("KORVANE_PROBE_SEARCH")) {
    if (!machine.dos().FindFirst(pattern, 0).ok()) return 4;
  }
  if (const char* path = std::getenv("KORVANE_PROBE_CREATE")) {
    auto made = machine.dos().Create(path, 0);
    if (!made.ok() || !machine.dos().Close(made.value).ok()) return 5;
  }
  // Ctrl-C is a key for our programs, never a signal that ends them.
  raise(SIGINT);
  return 42;
}

}  // namespace

int main(int argc, char** argv) {
  return platform::RunDosProgram(argc, argv, {"PROBE.EXE", 0x40}, ProbeMain);
}
