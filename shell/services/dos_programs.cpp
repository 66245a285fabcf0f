#include <cstring>

#include "platform/machine.h"
#include "shell/services/dos_services.h"

namespace korvane {
namespace {

// A command tail: length byte, at most 126 characters, carriage return.
constexpr size_t kTailTextMax = 126;
constexpr uint16_t kTailParagraphs = 8;  // 128 bytes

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
  // DOS reads the tail from PC memory, so it gets a block of its own.
  const auto block = dos.Allocate(kTailParagraphs);
  if (!block.ok()) return kRunRefused;
  uint8_t* tail = machine.memory().At(block.value, 0);
  size_t length = 0;
  for (const char* const* piece = pieces; *piece != nullptr; ++piece) {
    for (const char* c = *piece; *c != '\0' && length < kTailTextMax; ++c) {
      tail[1 + length++] = static_cast<uint8_t>(*c);
    }
  }
  tail[0] = static_cast<uint8_t>(length);
  tail[1 + length] = '\r';

  const platform::ExecBlock exec{0, platform::FarPtr{0, block.value}, {}, {}};
  const platform::DosStatus status = dos.Exec(program, exec);
  (void)dos.Free(block.value);
  if (!status.ok()) return kRunRefused;
  return dos.ReturnCode();
}

}  // namespace korvane
