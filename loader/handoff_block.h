#pragma once

#include <cstdint>

#include "platform/pc/pc_memory.h"

namespace korvane {

// The marker in the length position of the shell's command tail; it is
// followed by the far address of the HandoffBlock (offset word, segment word).
constexpr uint8_t kHandoffMarker = 0xAA;
constexpr int kShellTailSize = 5;

// The entries of the HandoffBlock, in their fixed order.
enum class HandoffEntry : uint8_t {
  kMenuSetName = 0,
  kCommandBuffer = 1,
  kReturnItemOffset = 2,
  kMenuSetDir = 3,
  kShellPath = 4,
  kLinkStack = 5,
  kStartDir = 6,
  kFileManagerDir = 7,
  kShellState = 8,
};
constexpr int kHandoffEntries = 9;
constexpr int kHandoffBlockSize = kHandoffEntries * 4;

// Buffer sizes. menuSetName is kMenuSetNameSize for the default name, or the
// loader's command-tail area (kCommandTailNameSize) when a name was given.
constexpr int kMenuSetNameSize = 13;
constexpr int kCommandTailNameSize = 126;
constexpr int kCommandBufferSize = 81;
constexpr int kReturnItemOffsetSize = 4;
constexpr int kDirBufferSize = 80;  // menuSetDir, shellPath, startDir, fileManagerDir
constexpr int kLinkStackSize = 422;
constexpr int kShellStateSize = 16;

// commandBuffer: length L at 0 (0 = no command), the tail text at 1..L, a
// carriage return at L+1. L never exceeds kCommandMaxLength.
constexpr int kCommandMaxLength = 79;

// linkStack: depth D (0..kLinkStackMaxDepth) as a word at 0; the item
// offsets of levels 1..5 as dwords from 2; their 80-byte set paths from 22.
constexpr int kLinkStackMaxDepth = 5;
constexpr int kLinkStackDepth = 0;
constexpr int kLinkStackOffsets = 2;
constexpr int kLinkStackPaths = 22;
constexpr int kLinkStackPathSize = 80;

// shellState: words for the clock-off flag and the mouse pointer's text
// column and row; the other 10 bytes stay zero.
constexpr int kShellStateClockOff = 0;
constexpr int kShellStateMouseColumn = 2;
constexpr int kShellStateMouseRow = 4;

// The table of nine far pointers that the loader keeps and the shell finds
// through its command tail, viewed in place in PC memory. Reads and writes go
// straight to the loader's buffers, so they are seen by the loader and by the
// next run of the shell.
//
// Invariant: `address` is the table's far address; the buffers it points at
// have the sizes above and stay where they are while the loader lives.
class HandoffBlock {
 public:
  HandoffBlock(platform::PcMemory& memory, platform::FarPtr address)
      : memory_(&memory), address_(address) {}

  platform::FarPtr address() const { return address_; }

  // The far pointer stored in entry `entry`.
  platform::FarPtr EntryAddress(HandoffEntry entry) const {
    const auto offset = static_cast<uint16_t>(address_.offset + 4 * static_cast<int>(entry));
    return {memory_->ReadWord(address_.segment, offset),
            memory_->ReadWord(address_.segment, static_cast<uint16_t>(offset + 2))};
  }
  // Points entry `entry` at `buffer` (the loader does this once).
  void SetEntryAddress(HandoffEntry entry, platform::FarPtr buffer) const {
    const auto offset = static_cast<uint16_t>(address_.offset + 4 * static_cast<int>(entry));
    memory_->WriteWord(address_.segment, offset, buffer.offset);
    memory_->WriteWord(address_.segment, static_cast<uint16_t>(offset + 2), buffer.segment);
  }
  // The buffer of entry `entry`, in place.
  uint8_t* Buffer(HandoffEntry entry) const { return memory_->At(EntryAddress(entry)); }
  char* Text(HandoffEntry entry) const { return reinterpret_cast<char*>(Buffer(entry)); }

  char* menuSetName() const { return Text(HandoffEntry::kMenuSetName); }
  uint8_t* commandBuffer() const { return Buffer(HandoffEntry::kCommandBuffer); }
  char* menuSetDir() const { return Text(HandoffEntry::kMenuSetDir); }
  char* shellPath() const { return Text(HandoffEntry::kShellPath); }
  uint8_t* linkStack() const { return Buffer(HandoffEntry::kLinkStack); }
  char* startDir() const { return Text(HandoffEntry::kStartDir); }
  char* fileManagerDir() const { return Text(HandoffEntry::kFileManagerDir); }
  uint8_t* shellState() const { return Buffer(HandoffEntry::kShellState); }

  uint32_t returnItemOffset() const { return ReadDword(Buffer(HandoffEntry::kReturnItemOffset)); }
  void setReturnItemOffset(uint32_t value) const {
    WriteDword(Buffer(HandoffEntry::kReturnItemOffset), value);
  }

  uint16_t linkDepth() const { return ReadWord(linkStack() + kLinkStackDepth); }
  void setLinkDepth(uint16_t depth) const { WriteWord(linkStack() + kLinkStackDepth, depth); }
  // Level `level` (1..5): the offset of the linking item in its set's file.
  uint32_t linkItemOffset(int level) const {
    return ReadDword(linkStack() + kLinkStackOffsets + 4 * (level - 1));
  }
  void setLinkItemOffset(int level, uint32_t value) const {
    WriteDword(linkStack() + kLinkStackOffsets + 4 * (level - 1), value);
  }
  // Level `level` (1..5): the full path of the parent set (80 bytes).
  char* linkPath(int level) const {
    return reinterpret_cast<char*>(linkStack() + kLinkStackPaths +
                                   kLinkStackPathSize * (level - 1));
  }

  uint16_t clockOff() const { return ReadWord(shellState() + kShellStateClockOff); }
  void setClockOff(uint16_t value) const { WriteWord(shellState() + kShellStateClockOff, value); }
  uint16_t mouseColumn() const { return ReadWord(shellState() + kShellStateMouseColumn); }
  void setMouseColumn(uint16_t v) const { WriteWord(shellState() + kShellStateMouseColumn, v); }
  uint16_t mouseRow() const { return ReadWord(shellState() + kShellStateMouseRow); }
  void setMouseRow(uint16_t v) const { WriteWord(shellState() + kShellStateMouseRow, v); }

 private:
  static uint16_t ReadWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
  static void WriteWord(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
  }
  static uint32_t ReadDword(const uint8_t* p) {
    return ReadWord(p) | static_cast<uint32_t>(ReadWord(p + 2)) << 16;
  }
  static void WriteDword(uint8_t* p, uint32_t v) {
    WriteWord(p, static_cast<uint16_t>(v));
    WriteWord(p + 2, static_cast<uint16_t>(v >> 16));
  }

  platform::PcMemory* memory_;
  platform::FarPtr address_;
};

}  // namespace korvane
