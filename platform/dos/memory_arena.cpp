/*
 * Manages conventional memory as a chain of headers stored in that memory, each giving the
 * distance to the next. Operations first walk and check the chain, then rewrite individual
 * headers, and merge free neighbours where a change may have left some. Blocks passed around are
 * copies, so a change takes effect only when it is written back. Callers name a block by its
 * memory segment, one above its header.
 */
#include "platform/dos/memory_arena.h"

#include <algorithm>
#include <cstring>

namespace platform {

// The MCB at `mcb_segment` as it stands.
MemoryBlock MemoryArena::ReadBlock(uint16_t mcb_segment) {
  MemoryBlock block;
  block.mcb = mcb_segment;
  block.last = memory_.ReadByte(mcb_segment, mcb::kType) == mcb::kLast;
  block.owner = memory_.ReadWord(mcb_segment, mcb::kOwner);
  block.size = memory_.ReadWord(mcb_segment, mcb::kSize);
  return block;
}

// Stores type, owner and size of `block` in its MCB.
void MemoryArena::WriteBlock(const MemoryBlock& block) {
  memory_.WriteByte(block.mcb, mcb::kType, block.last ? mcb::kLast : mcb::kMiddle);
  memory_.WriteWord(block.mcb, mcb::kOwner, block.owner);
  memory_.WriteWord(block.mcb, mcb::kSize, block.size);
}

void MemoryArena::Format(uint16_t top_segment) {
  MemoryBlock block;
  block.mcb = kFirstMcbSegment;
  // One paragraph goes to the header itself: with a top of A000h the block has A000h - 0170h - 1 =
  // 9E8Fh paragraphs.
  block.size = static_cast<uint16_t>(top_segment - kFirstMcbSegment - 1);
  block.last = true;
  WriteBlock(block);
  std::memset(memory_.At(kFirstMcbSegment, 5), 0, 11);
}

DosResult<std::vector<MemoryBlock>> MemoryArena::Walk() {
  std::vector<MemoryBlock> blocks;
  // Held in 32 bits so that a corrupt size such as FFFFh runs over the limit instead of wrapping
  // back into the chain. Each step advances by at least one paragraph, so the walk ends even on
  // garbage.
  uint32_t mcb_segment = kFirstMcbSegment;
  for (;;) {
    // A chain that runs past the first megabyte's conventional memory is
    // as broken as one with a bad type byte.
    if (mcb_segment >= 0xA000)
      return DosResult<std::vector<MemoryBlock>>::Fail(kErrorMemoryBlocksDestroyed);
    uint8_t type = memory_.ReadByte(static_cast<uint16_t>(mcb_segment), mcb::kType);
    if (type != mcb::kMiddle && type != mcb::kLast) {
      return DosResult<std::vector<MemoryBlock>>::Fail(kErrorMemoryBlocksDestroyed);
    }
    MemoryBlock block = ReadBlock(static_cast<uint16_t>(mcb_segment));
    uint32_t end = mcb_segment + 1 + block.size;
    // A block may end exactly at A000h, but then it has to be the last one.
    if (end > 0xA000) return DosResult<std::vector<MemoryBlock>>::Fail(kErrorMemoryBlocksDestroyed);
    blocks.push_back(block);
    if (block.last) return DosResult<std::vector<MemoryBlock>>{std::move(blocks)};
    mcb_segment = end;
  }
}

// The block whose memory starts at `segment`, or error 9 (7 for a broken chain).
DosResult<MemoryBlock> MemoryArena::FindBlock(uint16_t segment) {
  auto walk = Walk();
  if (!walk.ok()) return DosResult<MemoryBlock>::Fail(walk.error);
  for (const MemoryBlock& block : walk.value) {
    if (block.segment() == segment) return DosResult<MemoryBlock>{block};
  }
  return DosResult<MemoryBlock>::Fail(kErrorInvalidBlock);
}

DosStatus MemoryArena::Coalesce() {
  auto walk = Walk();
  if (!walk.ok()) return DosStatus{walk.error};
  const std::vector<MemoryBlock>& blocks = walk.value;
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (!blocks[i].free()) continue;
    MemoryBlock merged = blocks[i];
    size_t j = i + 1;
    while (j < blocks.size() && blocks[j].free()) {
      // The swallowed header becomes usable memory too: free blocks of 10 and 5 paragraphs merge
      // into one of 16.
      merged.size = static_cast<uint16_t>(merged.size + 1 + blocks[j].size);
      merged.last = blocks[j].last;
      ++j;
    }
    if (j > i + 1) WriteBlock(merged);
    // Resumes after the run; the loop's increment moves on to block j, which is in use or past the
    // end.
    i = j - 1;
  }
  return DosStatus{};
}

void MemoryArena::Split(MemoryBlock block, uint16_t paragraphs) {
  // An exact fit needs no cut. With one paragraph to spare, the remainder is a free block of size
  // 0, just a header.
  if (paragraphs >= block.size) return;
  MemoryBlock rest;
  // Cutting a block at 0170h of 100h paragraphs to 40h puts the new header at 01B1h with BFh
  // paragraphs. It inherits the last mark, and its default owner of 0 makes it free.
  rest.mcb = static_cast<uint16_t>(block.mcb + 1 + paragraphs);
  rest.size = static_cast<uint16_t>(block.size - paragraphs - 1);
  rest.last = block.last;
  // The new header is written before the block is shortened, so the chain never leads to a
  // paragraph without a valid header.
  WriteBlock(rest);
  std::memset(memory_.At(rest.mcb, 5), 0, 11);
  block.size = paragraphs;
  block.last = false;
  WriteBlock(block);
}

DosResult<uint16_t> MemoryArena::Allocate(uint16_t owner, uint16_t paragraphs) {
  if (DosStatus merged = Coalesce(); !merged.ok()) return DosResult<uint16_t>::Fail(merged.error);
  auto walk = Walk();
  if (!walk.ok()) return DosResult<uint16_t>::Fail(walk.error);
  uint16_t largest = 0;
  for (MemoryBlock block : walk.value) {
    if (!block.free()) continue;
    if (block.size >= paragraphs) {
      block.owner = owner;
      // Split writes nothing on an exact fit, so the owner must be stored here first.
      WriteBlock(block);
      std::memset(memory_.At(block.mcb, mcb::kName), 0, mcb::kNameLength);
      Split(block, paragraphs);
      return DosResult<uint16_t>{block.segment()};
    }
    largest = std::max(largest, block.size);
  }
  // Reached only when no free block was big enough, so every free block has been measured. Asking
  // for FFFFh paragraphs is thus a way to learn the largest size.
  return DosResult<uint16_t>{largest, kErrorInsufficientMemory};
}

// The owner is not compared with the caller, and freeing a block that is already free succeeds.
DosStatus MemoryArena::Free(uint16_t segment) {
  auto found = FindBlock(segment);
  if (!found.ok()) return DosStatus{found.error};
  found.value.owner = 0;
  WriteBlock(found.value);
  return Coalesce();
}

DosResult<uint16_t> MemoryArena::Resize(uint16_t segment, uint16_t paragraphs) {
  // Merging first matters for growth: the space behind the block may be split into several free
  // pieces.
  if (DosStatus merged = Coalesce(); !merged.ok()) return DosResult<uint16_t>::Fail(merged.error);
  auto found = FindBlock(segment);
  if (!found.ok()) return DosResult<uint16_t>::Fail(found.error);
  MemoryBlock block = found.value;
  if (paragraphs > block.size) {
    // Coalescing has merged every free neighbour, so only the very next
    // block can add to this one.
    uint32_t most = block.size;
    MemoryBlock next;
    bool grows_into_next = false;
    if (!block.last) {
      next = ReadBlock(block.end());
      grows_into_next = next.free();
      // The next block's header is gained as well: 10h paragraphs followed by a free block of 20h
      // can grow to 31h.
      if (grows_into_next) most += 1u + next.size;
    }
    if (paragraphs > most) {
      return DosResult<uint16_t>{static_cast<uint16_t>(most), kErrorInsufficientMemory};
    }
    // Takes the whole neighbour first and lets Split return the surplus. Growing 10h to 18h passes
    // through 31h and leaves 18h free.
    block.size = static_cast<uint16_t>(most);
    if (grows_into_next) block.last = next.last;
    WriteBlock(block);
  }
  Split(block, paragraphs);
  // A shrink can leave its remainder directly before a free block, so the two are joined here.
  if (DosStatus merged = Coalesce(); !merged.ok()) return DosResult<uint16_t>::Fail(merged.error);
  return DosResult<uint16_t>{paragraphs};
}

DosResult<uint16_t> MemoryArena::Largest() {
  if (DosStatus merged = Coalesce(); !merged.ok()) return DosResult<uint16_t>::Fail(merged.error);
  auto walk = Walk();
  if (!walk.ok()) return DosResult<uint16_t>::Fail(walk.error);
  uint16_t largest = 0;
  for (const MemoryBlock& block : walk.value) {
    if (block.free()) largest = std::max(largest, block.size);
  }
  return DosResult<uint16_t>{largest};
}

DosStatus MemoryArena::FreeOwnedBy(uint16_t owner) {
  auto walk = Walk();
  if (!walk.ok()) return DosStatus{walk.error};
  // The walk is a snapshot, but clearing owners moves no header, so its positions stay right.
  // Merging has to wait until the loop is done.
  for (MemoryBlock block : walk.value) {
    if (block.owner != owner) continue;
    block.owner = 0;
    WriteBlock(block);
  }
  return Coalesce();
}

DosStatus MemoryArena::SetOwner(uint16_t segment, uint16_t owner) {
  auto found = FindBlock(segment);
  if (!found.ok()) return DosStatus{found.error};
  found.value.owner = owner;
  WriteBlock(found.value);
  return DosStatus{};
}

DosStatus MemoryArena::SetName(uint16_t segment, const char* name) {
  auto found = FindBlock(segment);
  if (!found.ok()) return DosStatus{found.error};
  uint8_t* field = memory_.At(found.value.mcb, mcb::kName);
  std::memset(field, 0, mcb::kNameLength);
  // A name of eight characters fills the field and has no NUL; longer ones are cut.
  for (int i = 0; i < mcb::kNameLength && name[i] != '\0'; ++i)
    field[i] = static_cast<uint8_t>(name[i]);
  return DosStatus{};
}

}  // namespace platform
