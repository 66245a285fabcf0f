#pragma once

#include <cstddef>
#include <cstdint>

namespace korvane {

// A heap: a DOS block of PC memory that small records are carved from. It is
// named by the segment of its block (0: none) and holds, from offset 0, the
// header below, then its blocks.
//
// Header (30 bytes), in this order:
//   0 next heap (far pointer; null for the last heap or a heap in no list)
//   4 previous link (far pointer to the next-heap field of the previous heap;
//     null for the first heap of the list, whose previous link is the list
//     head, and for a heap in no list)
//   8 anchor: a free-list node of size 0 whose next pointer is the first free
//     block (far pointer, size word), then one unused word
//  16 rover (far pointer to the free block after which the next search
//     starts; null exactly while the heap has no free block)
//  20 capacity = 16 x paragraphs - 36, the free bytes of the empty heap
//  22 free bytes: the sum of the sizes of the free blocks
//  24 used bytes
//  26 largest: the size of the largest free block (0 with none)
//  28 split threshold = grain + 6
// Each block has a 6-byte header (next free block as a far pointer, then its
// data size) followed by its data; a handed-out pointer points at the data.
// Invariants: the free list runs in ascending address order and no two free
// blocks on it touch (they are merged when freed); free bytes equal capacity
// exactly when one free block spans the whole heap.
using Heap = uint16_t;

namespace heap_header {
constexpr uint16_t kNextHeap = 0;
constexpr uint16_t kPreviousLink = 4;
constexpr uint16_t kAnchor = 8;
constexpr uint16_t kRover = 16;
constexpr uint16_t kCapacity = 20;
constexpr uint16_t kFreeBytes = 22;
constexpr uint16_t kUsedBytes = 24;
constexpr uint16_t kLargest = 26;
constexpr uint16_t kSplitThreshold = 28;
constexpr uint16_t kSize = 30;
}  // namespace heap_header

// The 6-byte header in front of every block's data.
constexpr uint16_t kBlockHeaderSize = 6;

// Creates a heap of `paragraphs` with `grain` in a new DOS block: one free
// block covers everything behind the header. 0 when DOS has no such block.
[[nodiscard]] Heap CreateHeap(uint16_t paragraphs, uint16_t grain);

// Takes `n` bytes from `heap` by next fit from the rover, splitting the block
// found when it is larger than n + grain + 6; null when no free block is
// large enough (or `heap` is 0). The bytes are not cleared.
[[nodiscard]] void* HeapAlloc(Heap heap, size_t n);

// Gives a block from HeapAlloc back to `heap`, merging it with free
// neighbours. A pointer outside `heap`, or a block already free, is ignored.
void HeapFree(Heap heap, void* pointer);

// Header fields as the allocator keeps them, for callers that judge a heap.
[[nodiscard]] uint16_t HeapWord(Heap heap, uint16_t field);

}  // namespace korvane
