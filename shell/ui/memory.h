#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/ui/heap.h"

namespace korvane {

// The shell's memory manager. Every record comes from DOS memory in PC
// memory: requests below 128 bytes from small heaps of 513 paragraphs (grain
// 8), larger ones from a DOS block of their own, whose pointer is that
// segment at offset 0. Screen areas come from a separate screen heap of 800
// paragraphs (grain 100). Pointers are plain pointers into PC memory.

// Small heaps and large requests.
constexpr uint16_t kSmallHeapParagraphs = 513;
constexpr uint16_t kSmallHeapGrain = 8;
constexpr uint16_t kScreenHeapParagraphs = 800;
constexpr uint16_t kScreenHeapGrain = 100;
constexpr size_t kLargeRequest = 128;

// What the rooms above the manager do before an allocation failure abandons
// the operation: the menus store the current item's position in the menu set
// file in returnItemOffset; start-up saves the shell state (clock-off flag,
// mouse position) into the hand-off block. A hook left empty does nothing.
struct OutOfMemoryHooks {
  void (*storeReturnItem)() = nullptr;
  void (*saveShellState)() = nullptr;
};
OutOfMemoryHooks& TheOutOfMemoryHooks();

// Builds the heaps afresh: gives back the small heaps and every block that
// the shell's PSP owns behind its program block, notes where DOS puts the
// largest free block, and creates the screen heap and one small heap.
void InitMemory();

// `n` zero-filled bytes, or null when DOS has no memory left.
[[nodiscard]] void* Alloc(size_t n);

// `n` zero-filled bytes; when there are none, the out-of-memory exit: the
// hooks run and the operation is abandoned to the recovery point with -1.
[[nodiscard]] void* MemAlloc(size_t n);

// Releases a block from Alloc or MemAlloc (null does nothing). A small heap
// whose last block goes is given back to DOS.
void Free(void* pointer);

// The memory still available in paragraphs: every free DOS block above the
// shell's PSP plus the free bytes of the small heaps.
[[nodiscard]] uint32_t AvailableMemory();

// The screen heap, for SaveArea and RestoreArea (0 when DOS refused it).
[[nodiscard]] Heap ScreenHeap();

// The small heaps, most recently created first (0 when there are none), and
// the heap after `heap` in that list.
[[nodiscard]] Heap FirstSmallHeap();
[[nodiscard]] Heap NextSmallHeap(Heap heap);

// The segment at which DOS placed the largest free block when InitMemory ran.
[[nodiscard]] uint16_t LowestHeapSegment();

}  // namespace korvane
