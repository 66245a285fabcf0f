#include <cstring>
#include <string>

#include "platform/machine.h"
#include "shell/services/dos_services.h"

namespace korvane {
namespace {

// A command tail: length byte, at most 126 characters, carriage return.
constexpr size_t kTailTextMax = 126;
constexpr uint16_t kTailParagraphs = 8;  // 128 bytes
// The length byte of a tail whose line is longer than that: the whole
// command line, program first, is then in the program's environment as
// CMDLINE, as DOS passes long lines.
constexpr uint8_t kLongTailLength = 0x7F;
constexpr char kCommandLineName[] = "CMDLINE=";
// Where the shell's PSP keeps its environment's segment.
constexpr uint16_t kPspEnvironment = 0x2C;
// An environment block stays within 32 KB.
constexpr size_t kMaxEnvironment = 32768;

// A copy of the shell's environment block with CMDLINE set to `program`, a
// blank and `tail` (an older CMDLINE left out), in a DOS block of its own;
// its segment, or 0 when there is no memory for it.
uint16_t EnvironmentWithCommandLine(const char* program, const std::string& tail) {
  platform::Machine& machine = platform::TheMachine();
  platform::PcMemory& memory = machine.memory();
  const uint16_t own = memory.ReadWord(machine.dos().CurrentPsp(), kPspEnvironment);
  const char* strings = own != 0 ? reinterpret_cast<const char*>(memory.At(own, 0)) : "";
  std::string block;
  for (size_t at = 0; at < kMaxEnvironment && strings[at] != '\0';) {
    const char* entry = strings + at;
    const size_t length = std::strlen(entry);
    if (std::strncmp(entry, kCommandLineName, sizeof kCommandLineName - 1) != 0) {
      block.append(entry, length + 1);
    }
    at += length + 1;
  }
  block += kCommandLineName;
  block += program;
  block += ' ';
  block += tail;
  block += '\0';
  block += '\0';
  if (block.size() > kMaxEnvironment) return 0;
  const auto segment = machine.dos().Allocate(static_cast<uint16_t>((block.size() + 15) / 16));
  if (!segment.ok()) return 0;
  std::memcpy(memory.At(segment.value, 0), block.data(), block.size());
  return segment.value;
}

}  // namespace

uint16_t AllocParagraphs(uint16_t count) {
  const auto result = platform::TheMachine().dos().Allocate(count);
  if (count == 0xFFFF) return result.value;
  return result.ok() ? result.value : 0;
}

void FreeBlock(uint16_t segment) {
  (void)platform::TheMachine().dos().Free(segment);
}

void FarCopy(const void* source, void* destination, size_t count) {
  std::memmove(destination, source, count);
}

uint16_t RunProgram(const char* program, const char* const* pieces) {
  platform::Machine& machine = platform::TheMachine();
  platform::Dos& dos = machine.dos();
  std::string text;
  for (const char* const* piece = pieces; *piece != nullptr; ++piece) text += *piece;
  // DOS reads the tail (and a long line's environment) from PC memory, so
  // they get blocks of their own.
  const auto block = dos.Allocate(kTailParagraphs);
  if (!block.ok()) return kRunRefused;
  uint16_t environment = 0;
  if (text.size() > kTailTextMax) {
    environment = EnvironmentWithCommandLine(program, text);
    if (environment == 0) {
      (void)dos.Free(block.value);
      return kRunRefused;
    }
  }
  uint8_t* tail = machine.memory().At(block.value, 0);
  const size_t length = text.size() < kTailTextMax ? text.size() : kTailTextMax;
  std::memcpy(tail + 1, text.data(), length);
  tail[0] = environment != 0 ? kLongTailLength : static_cast<uint8_t>(length);
  tail[1 + length] = '\r';

  const platform::ExecBlock exec{environment, platform::FarPtr{0, block.value}, {}, {}};
  const platform::DosStatus status = dos.Exec(program, exec);
  if (environment != 0) (void)dos.Free(environment);
  (void)dos.Free(block.value);
  if (!status.ok()) return kRunRefused;
  return dos.ReturnCode();
}

}  // namespace korvane
