#pragma once

#include <cstddef>

namespace korvane::install {

// The Program Finder's records (product records, found programs, directory
// nodes) come from one heap of the installer's own in conventional memory,
// as large as DOS gives it (at most 64 KB), so that a machine short of
// memory meets the installer's memory reports. The records are byte-packed:
// heap blocks start at any byte address, as a DOS program's do.
#define KORVANE_INSTALL_RECORD __attribute__((packed))

// Creates the heap from the largest free DOS block.
void CreateInstallerHeap();

// The size of the largest free block of the heap (0 without a heap).
[[nodiscard]] size_t LargestFreeBlock();

// `size` zero-filled bytes of the heap, or null when no block is that large.
[[nodiscard]] void* AllocRecord(size_t size);
// Gives a record back (null does nothing).
void FreeRecord(void* record);

}  // namespace korvane::install
