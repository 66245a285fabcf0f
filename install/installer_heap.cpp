#include "install/installer_heap.h"

#include <algorithm>
#include <cstring>

#include "shell/services/dos_services.h"
#include "shell/ui/heap.h"

namespace korvane::install {
namespace {

// A heap's capacity is a 16-bit count of bytes: 4096 paragraphs is the most.
constexpr uint16_t kMostHeapParagraphs = 4096;
constexpr uint16_t kRecordGrain = 8;

Heap installer_heap = 0;

}  // namespace

void CreateInstallerHeap() {
  const uint16_t largest = AllocParagraphs(0xFFFF);
  installer_heap = CreateHeap(std::min(largest, kMostHeapParagraphs), kRecordGrain);
}

size_t LargestFreeBlock() {
  return installer_heap == 0 ? 0 : HeapWord(installer_heap, heap_header::kLargest);
}

void* AllocRecord(size_t size) {
  void* record = HeapAlloc(installer_heap, size);
  if (record != nullptr) std::memset(record, 0, size);
  return record;
}

void FreeRecord(void* record) {
  if (record != nullptr) HeapFree(installer_heap, record);
}

}  // namespace korvane::install
