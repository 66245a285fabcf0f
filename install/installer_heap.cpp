#include "install/installer_heap.h"

#include <algorithm>
#include <cstring>

#include "shell/services/dos_services.h"
#include "shell/ui/heap.h"

namespace korvane::install {
namespace {

// A heap's capacity is a 16-bit count of bytes: 4096 paragraphs is the most
// one heap holds, so the records' memory is a chain of heaps that grows
// into DOS's free memory as a far heap does.
constexpr uint16_t kMostHeapParagraphs = 4096;
constexpr uint16_t kFewestHeapParagraphs = 16;
constexpr uint16_t kRecordGrain = 8;
constexpr int kMostHeaps = 16;
// What a heap keeps for itself: its header and one block's header.
constexpr size_t kHeapOverhead = 36;

// The heaps made so far, oldest first. Invariant: the first `heap_count`
// entries are heaps of DOS blocks this program owns.
Heap heaps[kMostHeaps] = {};
int heap_count = 0;

// The paragraphs that a new heap would get from DOS now (0: too few).
uint16_t NewHeapParagraphs() {
  if (heap_count == kMostHeaps) return 0;
  const uint16_t largest = std::min(AllocParagraphs(0xFFFF), kMostHeapParagraphs);
  return largest < kFewestHeapParagraphs ? 0 : largest;
}

}  // namespace

void CreateInstallerHeap() {
  heap_count = 0;
}

size_t LargestFreeBlock() {
  size_t largest = 0;
  for (int i = 0; i < heap_count; ++i) {
    largest = std::max<size_t>(largest, HeapWord(heaps[i], heap_header::kLargest));
  }
  const uint16_t paragraphs = NewHeapParagraphs();
  if (paragraphs != 0) largest = std::max(largest, 16u * paragraphs - kHeapOverhead);
  return largest;
}

void* AllocRecord(size_t size) {
  void* record = nullptr;
  for (int i = 0; i < heap_count && record == nullptr; ++i) record = HeapAlloc(heaps[i], size);
  if (record == nullptr) {
    const uint16_t paragraphs = NewHeapParagraphs();
    const Heap heap = paragraphs == 0 ? 0 : CreateHeap(paragraphs, kRecordGrain);
    if (heap == 0) return nullptr;
    heaps[heap_count++] = heap;
    record = HeapAlloc(heap, size);
  }
  if (record != nullptr) std::memset(record, 0, size);
  return record;
}

void FreeRecord(void* record) {
  if (record == nullptr) return;
  for (int i = 0; i < heap_count; ++i) HeapFree(heaps[i], record);
}

}  // namespace korvane::install
