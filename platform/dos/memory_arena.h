#pragma once

#include <cstdint>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/pc/pc_memory.h"

namespace platform {

// The memory control block in front of every block of conventional memory.
namespace mcb {
constexpr int kType = 0;   // byte: 'M', or 'Z' for the last block
constexpr int kOwner = 1;  // word: PSP segment of the owner, 0 = free
constexpr int kSize = 3;   // word: paragraphs of the block, not counting its MCB
constexpr int kName = 8;   // 8 bytes: the owning program's name, NUL-padded
constexpr int kNameLength = 8;
constexpr uint8_t kMiddle = 'M';
constexpr uint8_t kLast = 'Z';
}  // namespace mcb

// Where the chain starts: the paragraph after DOS's own data.
constexpr uint16_t kFirstMcbSegment = 0x0170;

// One block of the chain as a walk sees it.
struct MemoryBlock {
  uint16_t mcb = 0;
  uint16_t owner = 0;
  uint16_t size = 0;
  bool last = false;

  uint16_t segment() const { return static_cast<uint16_t>(mcb + 1); }
  uint16_t end() const { return static_cast<uint16_t>(mcb + 1 + size); }
  bool free() const { return owner == 0; }
};

// DOS's memory control block chain in PC memory: paragraph allocation, free,
// resize in place and the largest-block query, as interrupt 21h functions
// 48h, 49h and 4Ah do them. The arena keeps no state of its own: everything is
// in the chain, so every program of a session that maps the same memory
// works on the same chain.
//
// Invariants of a sound chain: it starts at kFirstMcbSegment; each MCB is
// followed directly by the next one (mcb + 1 + size); every type byte is 'M'
// except the last, which is 'Z'. A walk that meets anything else reports
// error 7 and changes nothing. Free neighbours are merged whenever the chain
// is changed, so after any change no two free blocks are adjacent.
class MemoryArena {
 public:
  explicit MemoryArena(PcMemory& memory) : memory_(memory) {}

  // Lays out the chain afresh as one free block up to `top_segment`.
  void Format(uint16_t top_segment);

  // First fit, as DOS's default strategy; on failure (error 8) the value is
  // the largest free block.
  DosResult<uint16_t> Allocate(uint16_t owner, uint16_t paragraphs);
  DosStatus Free(uint16_t segment);
  // Grows or shrinks the block in place; on failure (error 8) the value is
  // the most it can have, and the block is unchanged.
  DosResult<uint16_t> Resize(uint16_t segment, uint16_t paragraphs);
  DosResult<uint16_t> Largest();
  // Frees every block that `owner` still has (a program that ended).
  DosStatus FreeOwnedBy(uint16_t owner);
  DosStatus SetOwner(uint16_t segment, uint16_t owner);
  // Writes the program name into the block's MCB (as DOS 4 and later do).
  DosStatus SetName(uint16_t segment, const char* name);

  // The chain from its first block to its last, or error 7.
  DosResult<std::vector<MemoryBlock>> Walk();

 private:
  MemoryBlock ReadBlock(uint16_t mcb_segment);
  void WriteBlock(const MemoryBlock& block);
  DosResult<MemoryBlock> FindBlock(uint16_t segment);
  // Merges every run of free neighbours into its first block.
  DosStatus Coalesce();
  // Cuts `block` to `paragraphs`, giving the rest back as a free block.
  void Split(MemoryBlock block, uint16_t paragraphs);

  PcMemory& memory_;
};

}  // namespace platform
