#pragma once

#include <cstddef>

namespace korvane::install {

// The Program Finder's records (product records, found programs, directory
// nodes) come from heaps of the installer's own in conventional memory,
// made as they are needed until DOS has no memory left, so that a machine
// short of memory meets the installer's memory reports. The records are byte-packed:
// heap blocks start at any byte address, as a DOS program's do.
#define KORVANE_INSTALL_RECORD __attribute__((packed))

// Starts the records' memory with no heap made yet, at the start of a run
// on a machine.
void CreateInstallerHeap();

// The size of the largest record that can be had now: in a heap, or in a
// heap that DOS still has room for.
[[nodiscard]] size_t LargestFreeBlock();

// `size` zero-filled bytes of the heap, or null when no block is that large.
[[nodiscard]] void* AllocRecord(size_t size);
// Gives a record back (null does nothing).
void FreeRecord(void* record);

}  // namespace korvane::install
