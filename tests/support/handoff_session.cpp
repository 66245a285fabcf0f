/*
 * Plays the loader's part in starting the shell. MakeLoaderBuffers lays out the resident block in
 * the machine's memory, and StartShellProgram then writes that block's address into the shell's
 * PSP, so both must be given the same machine.
 */
#include "tests/support/handoff_session.h"

#include <cstring>

#include "loader/resident_block.h"

namespace korvane::testing {
namespace {

// At 16 bytes a paragraph this is 16 KB.
constexpr uint16_t kShellImageParagraphs = 0x400;

}  // namespace

HandoffBlock MakeLoaderBuffers(TestMachine& machine, const std::string& shell_path) {
  const auto block = machine.dos().Allocate(kResidentParagraphs);
  const HandoffBlock handoff = PrepareResidentBlock(machine.memory(), block.value);
  // A longer path is cut at kDirBufferSize - 1 characters, and the zero already in the buffer ends
  // it.
  std::strncpy(handoff.shellPath(), shell_path.c_str(), kDirBufferSize - 1);
  return handoff;
}

uint16_t StartShellProgram(TestMachine& machine, const std::string& shell_path,
                           const HandoffBlock& handoff) {
  const uint16_t psp = machine.StartProgram(shell_path.c_str());
  platform::PcMemory& memory = machine.memory();
  // The marker takes the place of the command tail's length byte at 80h. The far address follows
  // it, offset first.
  memory.WriteByte(psp, 0x80, kHandoffMarker);
  memory.WriteWord(psp, 0x81, handoff.address().offset);
  memory.WriteWord(psp, 0x83, handoff.address().segment);
  (void)machine.dos().Resize(psp, kShellImageParagraphs);
  return psp;
}

}  // namespace korvane::testing
