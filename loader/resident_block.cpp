/*
 * Fills the data area above the loader's PSP and builds the command tail that carries the
 * HandoffBlock's address. Preparation must come first: it points the menu set name at the default
 * buffer, and the command-line step then redirects only that entry.
 */
#include "loader/resident_block.h"

#include <cstring>

namespace korvane {
namespace {

constexpr char kDefaultMenuSetName[] = "KORVANE.SET";

// The resident buffers, in the HandoffBlock's order.
constexpr uint16_t kBufferOffsets[kHandoffEntries] = {
    resident::kMenuSetName, resident::kCommandBuffer,  resident::kReturnItemOffset,
    resident::kMenuSetDir,  resident::kShellPath,      resident::kLinkStack,
    resident::kStartDir,    resident::kFileManagerDir, resident::kShellState,
};

}  // namespace

HandoffBlock PrepareResidentBlock(platform::PcMemory& memory, uint16_t psp) {
  // This range includes the HandoffBlock, so it is cleared before the entries are set. A first
  // shell run that leaves the command buffer untouched ends LoaderMain's loop.
  std::memset(memory.At(psp, resident::kHandoffBlock), 0,
              resident::kDataEnd - resident::kHandoffBlock);
  HandoffBlock handoff(memory, platform::FarPtr{resident::kHandoffBlock, psp});
  for (int entry = 0; entry < kHandoffEntries; ++entry) {
    handoff.SetEntryAddress(static_cast<HandoffEntry>(entry),
                            platform::FarPtr{kBufferOffsets[entry], psp});
  }
  std::memcpy(memory.At(psp, resident::kMenuSetName), kDefaultMenuSetName,
              sizeof kDefaultMenuSetName);

  memory.WriteByte(psp, resident::kShellTail, kHandoffMarker);
  memory.WriteWord(psp, resident::kShellTail + 1, handoff.address().offset);
  memory.WriteWord(psp, resident::kShellTail + 3, handoff.address().segment);
  // The carriage return lies past the kShellTailSize bytes, in the extra byte kept before
  // kMenuSetName.
  memory.WriteByte(psp, resident::kShellTail + kShellTailSize, '\r');
  return handoff;
}

void TakeMenuSetNameFromCommandLine(platform::PcMemory& memory, uint16_t psp,
                                    const HandoffBlock& handoff) {
  uint8_t length = memory.ReadByte(psp, resident::kCommandTail);
  if (length <= 1) return;
  // A tail holds at most 126 characters; the NUL takes the carriage
  // return's place and must stay inside the PSP.
  if (length > kCommandTailNameSize) length = kCommandTailNameSize;
  // For the tail " A.SET" the length is 6: the NUL lands at 87h and the name starts at 82h.
  memory.WriteByte(psp, static_cast<uint16_t>(resident::kCommandTail + 1 + length), 0);
  handoff.SetEntryAddress(HandoffEntry::kMenuSetName,
                          platform::FarPtr{resident::kCommandTail + 2, psp});
}

}  // namespace korvane
