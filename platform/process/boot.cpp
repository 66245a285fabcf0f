#include "platform/process/boot.h"

#include <algorithm>
#include <cstring>

#include "platform/cpu/rom_entries.h"
#include "platform/dos/memory_arena.h"
#include "platform/machine.h"
#include "platform/process/dos_environment.h"
#include "platform/process/program_segment.h"

namespace platform {

namespace {

// What the resident part of the first command interpreter keeps.
constexpr uint16_t kInterpreterParagraphs = 0x40;
// Its environment holds at least this much, as a DOS interpreter's does, so
// that the environment size that programs read from it is a usual one.
constexpr uint16_t kMinimumEnvironmentParagraphs = 16;
// Below this, the chain would hold nothing but the interpreter.
constexpr unsigned kMinimumMemoryKb = 16;

}  // namespace

void BootDosMemory(Machine& machine) {
  PcMemory& memory = machine.memory();
  Dos& dos = machine.dos();
  // The vectors point at the PC's own interrupt entries from the start.
  InstallRomEntries(memory);
  unsigned kb = std::clamp(machine.options().memory_kb, kMinimumMemoryKb, 640u);
  MemoryArena arena(memory);
  arena.Format(static_cast<uint16_t>(kb * 64));

  uint16_t interpreter = arena.Allocate(0xFFFF, kInterpreterParagraphs).value;
  (void)arena.SetOwner(interpreter, interpreter);

  std::vector<std::string> strings = DosEnvironmentStrings(
      machine.options().environment,
      [&dos](const std::string& host_path) { return dos.DosPathOf(host_path); },
      DistributionDirectory(machine.options().environment, machine.options().program_directory));
  std::vector<uint8_t> block = EnvironmentBlock(strings, nullptr);
  auto paragraphs = std::max<uint16_t>(kMinimumEnvironmentParagraphs,
                                       static_cast<uint16_t>((block.size() + 15) / 16));
  uint16_t environment = arena.Allocate(interpreter, paragraphs).value;
  std::memset(memory.At(environment, 0), 0, paragraphs * 16u);
  std::memcpy(memory.At(environment, 0), block.data(), block.size());

  PspFields fields;
  fields.parent = interpreter;
  fields.environment = environment;
  fields.memory_top = static_cast<uint16_t>(interpreter + kInterpreterParagraphs);
  fields.terminate_vector = dos.GetVector(0x22);
  fields.ctrl_c_vector = dos.GetVector(0x23);
  fields.critical_vector = dos.GetVector(0x24);
  WritePsp(memory, interpreter, fields);
  dos.SetCurrentPsp(interpreter);
}

}  // namespace platform
