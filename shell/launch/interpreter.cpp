#include "shell/launch/interpreter.h"

#include <cstring>

#include "platform/machine.h"
#include "shell/services/bounded_text.h"
#include "shell/services/dos_services.h"
#include "shell/services/working_state.h"
#include "shell/ui/format_text.h"

namespace korvane {
namespace {

InterpreterFacts g_interpreter;
const WorkingStateReset kResetInterpreter{[] { g_interpreter = {}; }};

// Fields of a program segment prefix and of a memory control block.
constexpr uint16_t kPspParent = 0x16;
constexpr uint16_t kPspEnvironment = 0x2C;
constexpr uint16_t kMcbSize = 3;
// A chain of parents longer than this is taken to loop.
constexpr int kMaxParents = 64;

constexpr uint32_t kMaxEnvironmentSize = 0x7FF0;

// The value of `variable` ("NAME=") in the environment block at `segment`,
// or null.
const char* FindVariable(uint16_t segment, const char* variable) {
  if (segment == 0) return nullptr;
  platform::PcMemory& memory = platform::TheMachine().memory();
  const char* text = reinterpret_cast<const char*>(memory.At(segment, 0));
  // An environment block is at most 32 KB; every string ends with 00 and an
  // empty string ends the block.
  constexpr size_t kMaxEnvironment = 32768;
  size_t at = 0;
  while (at < kMaxEnvironment && text[at] != '\0') {
    const char* entry = text + at;
    const size_t length = std::strlen(variable);
    if (std::strncmp(entry, variable, length) == 0) return entry + length;
    at += std::strlen(entry) + 1;
  }
  return nullptr;
}

// The environment size of the first command interpreter, in bytes.
uint32_t FirstInterpreterEnvironment(uint16_t psp) {
  platform::PcMemory& memory = platform::TheMachine().memory();
  for (int step = 0; step < kMaxParents; ++step) {
    const uint16_t parent = memory.ReadWord(psp, kPspParent);
    if (parent == 0 || parent == psp) break;
    psp = parent;
  }
  const uint16_t environment = memory.ReadWord(psp, kPspEnvironment);
  if (environment == 0) return 0;
  return 16u * memory.ReadWord(static_cast<uint16_t>(environment - 1), kMcbSize);
}

}  // namespace

void FindInterpreter() {
  platform::Machine& machine = platform::TheMachine();
  const uint16_t psp = machine.dos().CurrentPsp();
  const uint16_t environment = machine.memory().ReadWord(psp, kPspEnvironment);
  g_interpreter.comspec = FindVariable(environment, "COMSPEC=");
  g_interpreter.path = FindVariable(environment, "PATH=");
  uint32_t size = FirstInterpreterEnvironment(psp);
  if (size < kMinimumEnvironment) size = kMinimumEnvironment;
  // DOS keeps an environment within 32 KB; the switch's number is signed.
  if (size > kMaxEnvironmentSize) size = kMaxEnvironmentSize;
  g_interpreter.environmentSize = static_cast<uint16_t>(size);
}

const InterpreterFacts& Interpreter() {
  return g_interpreter;
}

bool BuildCommandTail(const char* command, char* buffer, int size) {
  char switches[16];
  if (DosVersionNumber().major >= 3) {
    FormatText(switches, "/E:%d /C ", g_interpreter.environmentSize);
  } else {
    Bounded(switches).Copy("/C ");
  }
  const size_t length = std::strlen(switches) + std::strlen(command);
  if (length + 1 > static_cast<size_t>(size)) return false;
  FormatText(std::span<char>(buffer, static_cast<size_t>(size)), "%s%s", switches, command);
  return true;
}

}  // namespace korvane
