// A DOS program file: the loader reads it (the .EXE header, its sizes and
// relocations), then DOS runs it on the PC's processor from a scratch C:,
// for a few of the timer's ticks, with keys for as long as it reads them.
#include <cstdint>
#include <vector>

#include "platform/cpu/program_file.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "platform/process/program_segment.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::vector<uint8_t> file(bytes, bytes + size);
  (void)platform::ReadProgramFile(file);
  // The CPU emulator library ends the whole process when it translates a
  // far call or jump through a register (FFh with D8h-DFh or E8h-EFh) or a
  // LOCK prefix (F0h) before an instruction that cannot take it; inputs
  // with those bytes are left out here.
  for (size_t i = 0; i < size; ++i) {
    const uint8_t next = i + 1 < size ? bytes[i + 1] : 0;
    if (bytes[i] == 0xF0 ||
        (bytes[i] == 0xFF && ((next & 0xF8) == 0xD8 || (next & 0xF8) == 0xE8))) {
      return 0;
    }
  }

  korvane::testing::ScratchDirectory scratch;
  const char* name = platform::HasExeSignature(file) ? "P.EXE" : "P.COM";
  scratch.WriteFile(name, std::string(file.begin(), file.end()));
  platform::MachineOptions options;
  options.drives = "C=" + scratch.path();
  options.host_directory = scratch.path();
  options.program_directory = scratch.path();
  options.pc_tick_limit = 3;
  korvane::testing::TestMachine machine(options);
  // The keyboard is read inside the processor too (its ports), where
  // nothing may be thrown; the tick limit ends a program that reads on.
  static constexpr uint16_t kKeys[] = {'y', '\r', 0x1B, 'a', '1'};
  size_t next = 0;
  machine.console().onPoll = [&machine, &next] {
    if (machine.console().events.empty()) machine.console().QueueKey(kKeys[next++ % 5]);
  };
  platform::PcMemory& memory = machine.memory();
  const uint16_t psp = machine.dos().CurrentPsp();
  platform::WriteTextTail(memory, psp, " A B", 4);
  platform::ExecBlock block;
  block.command_tail = platform::FarPtr{platform::psp::kCommandTail, psp};
  (void)machine.dos().Exec(name, block);
  return 0;
}
