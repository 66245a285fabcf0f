#pragma once

#include <cstdint>

#include "loader/handoff_block.h"
#include "platform/pc/pc_memory.h"

namespace korvane {

// The loader keeps 175 paragraphs: its PSP, its data and a 208-byte stack.
constexpr uint16_t kResidentParagraphs = 175;

// Where the loader's data lie in its resident block (offsets from the PSP
// segment). The PSP's command-tail area at 80h doubles as the menuSetName
// buffer when a name is given on the command line.
namespace resident {
constexpr uint16_t kCommandTail = 0x80;
constexpr uint16_t kEnvironmentSegment = 0x2C;
constexpr uint16_t kHandoffBlock = 0x100;
constexpr uint16_t kShellTail = kHandoffBlock + kHandoffBlockSize;
constexpr uint16_t kMenuSetName = kShellTail + kShellTailSize + 1;
constexpr uint16_t kCommandBuffer = kMenuSetName + kMenuSetNameSize;
constexpr uint16_t kReturnItemOffset = kCommandBuffer + kCommandBufferSize;
constexpr uint16_t kMenuSetDir = kReturnItemOffset + kReturnItemOffsetSize;
constexpr uint16_t kShellPath = kMenuSetDir + kDirBufferSize;
constexpr uint16_t kLinkStack = kShellPath + kDirBufferSize;
constexpr uint16_t kStartDir = kLinkStack + kLinkStackSize;
constexpr uint16_t kFileManagerDir = kStartDir + kDirBufferSize;
constexpr uint16_t kShellState = kFileManagerDir + kDirBufferSize;
constexpr uint16_t kDataEnd = kShellState + kShellStateSize;
constexpr uint16_t kStackSize = 208;
constexpr uint16_t kStack = kResidentParagraphs * 16 - kStackSize;
static_assert(kDataEnd <= kStack, "the loader's data must fit below its stack");
}  // namespace resident

// Lays out the loader's resident data in its block at `psp`: zeroes every
// buffer, writes the default menu set name, points the HandoffBlock's
// entries at the buffers and builds the shell's 5-byte command tail.
// Returns the HandoffBlock.
HandoffBlock PrepareResidentBlock(platform::PcMemory& memory, uint16_t psp);

// Points menuSetName at the loader's own command line when it holds more
// than the separating blank (the text from its second character on).
void TakeMenuSetNameFromCommandLine(platform::PcMemory& memory, uint16_t psp,
                                    const HandoffBlock& handoff);

}  // namespace korvane
