#include "shell/ui/memory.h"

#include <cstring>
#include <vector>

#include "platform/machine.h"
#include "shell/services/dos_services.h"
#include "shell/services/recovery.h"
#include "shell/services/working_state.h"

namespace korvane {
namespace {

using platform::FarPtr;
namespace field = heap_header;

// The manager's own state. Invariant: `smallHeaps` is the head of the list
// of small heaps linked through their headers (0: empty); every heap on it,
// and `screenHeap`, is a DOS block that the manager created and still owns.
struct MemoryState {
  Heap smallHeaps = 0;
  Heap screenHeap = 0;
  uint16_t lowestHeapSegment = 0;
};
MemoryState g_memory;
const WorkingStateReset kResetMemory{[] { g_memory = {}; }};

OutOfMemoryHooks g_hooks;

// Returned by the out-of-memory exit to the recovery point.
constexpr int kOutOfMemory = -1;
// The largest-block query of the service layer.
constexpr uint16_t kLargestBlock = 0xFFFF;

platform::PcMemory& Memory() {
  return platform::TheMachine().memory();
}

FarPtr ReadFar(uint16_t segment, uint16_t offset) {
  return FarPtr{Memory().ReadWord(segment, offset),
                Memory().ReadWord(segment, static_cast<uint16_t>(offset + 2))};
}
void WriteFar(uint16_t segment, uint16_t offset, FarPtr value) {
  Memory().WriteWord(segment, offset, value.offset);
  Memory().WriteWord(segment, static_cast<uint16_t>(offset + 2), value.segment);
}

// Puts a new heap at the head of the small-heap list.
void LinkSmallHeap(Heap heap) {
  WriteFar(heap, field::kNextHeap, FarPtr{0, g_memory.smallHeaps});
  WriteFar(heap, field::kPreviousLink, FarPtr{});
  if (g_memory.smallHeaps != 0) {
    WriteFar(g_memory.smallHeaps, field::kPreviousLink, FarPtr{field::kNextHeap, heap});
  }
  g_memory.smallHeaps = heap;
}

// Takes a heap out of the small-heap list: whatever pointed at it (the list
// head or the previous heap's next field) now points at its successor.
void UnlinkSmallHeap(Heap heap) {
  const FarPtr next = ReadFar(heap, field::kNextHeap);
  const FarPtr previous = ReadFar(heap, field::kPreviousLink);
  if (previous.is_null()) {
    g_memory.smallHeaps = next.segment;
  } else {
    WriteFar(previous.segment, previous.offset, next);
  }
  if (!next.is_null()) WriteFar(next.segment, field::kPreviousLink, previous);
}

// The small heap whose block holds `pointer`, or 0.
Heap SmallHeapOf(const void* pointer) {
  const auto linear =
      static_cast<uint32_t>(static_cast<const uint8_t*>(pointer) - Memory().Linear(0));
  for (Heap heap = g_memory.smallHeaps; heap != 0; heap = NextSmallHeap(heap)) {
    const uint32_t start = static_cast<uint32_t>(heap) << 4;
    if (linear >= start && linear < start + 16u * kSmallHeapParagraphs) return heap;
  }
  return 0;
}

// Frees every block behind the shell's program block that the shell's PSP
// owns, walking the memory control blocks to the last one. The walk comes
// first and the freeing after it, since DOS merges a freed block with its
// free neighbours and so changes the chain.
void FreeBlocksBehindProgram() {
  const uint16_t psp = platform::TheMachine().dos().CurrentPsp();
  auto next_of = [](uint16_t mcb) {
    return static_cast<uint32_t>(mcb) + 1 + Memory().ReadWord(mcb, 3);
  };
  const auto program = static_cast<uint16_t>(psp - 1);
  if (Memory().ReadByte(program, 0) != 'M') return;
  std::vector<uint16_t> owned;
  for (uint32_t mcb = next_of(program); mcb <= 0xFFFF;) {
    const auto segment = static_cast<uint16_t>(mcb);
    const uint8_t type = Memory().ReadByte(segment, 0);
    if (type != 'M' && type != 'Z') break;  // not a control block: the chain is broken
    if (Memory().ReadWord(segment, 1) == psp) owned.push_back(static_cast<uint16_t>(segment + 1));
    if (type == 'Z') break;
    mcb = next_of(segment);
  }
  for (const uint16_t block : owned) FreeBlock(block);
}

}  // namespace

OutOfMemoryHooks& TheOutOfMemoryHooks() {
  return g_hooks;
}

void InitMemory() {
  for (Heap heap = g_memory.smallHeaps; heap != 0;) {
    const Heap next = NextSmallHeap(heap);
    FreeBlock(heap);
    heap = next;
  }
  g_memory = {};
  FreeBlocksBehindProgram();

  const uint16_t largest = AllocParagraphs(kLargestBlock);
  const uint16_t lowest = largest == 0 ? 0 : AllocParagraphs(largest);
  g_memory.lowestHeapSegment = lowest;
  if (lowest != 0) FreeBlock(lowest);

  g_memory.screenHeap = CreateHeap(kScreenHeapParagraphs, kScreenHeapGrain);
  const Heap small = CreateHeap(kSmallHeapParagraphs, kSmallHeapGrain);
  if (small != 0) LinkSmallHeap(small);
}

void* Alloc(size_t n) {
  void* pointer = nullptr;
  if (n < kLargeRequest) {
    Heap heap = g_memory.smallHeaps;
    while (heap != 0 && HeapWord(heap, field::kLargest) < n) heap = NextSmallHeap(heap);
    if (heap == 0) {
      heap = CreateHeap(kSmallHeapParagraphs, kSmallHeapGrain);
      if (heap == 0) return nullptr;
      LinkSmallHeap(heap);
    }
    pointer = HeapAlloc(heap, n);
  } else {
    const size_t paragraphs = (n + 15) / 16;
    // 0xFFFF would ask for the largest block instead; no block is that large.
    if (paragraphs >= kLargestBlock) return nullptr;
    const uint16_t segment = AllocParagraphs(static_cast<uint16_t>(paragraphs));
    if (segment != 0) pointer = Memory().At(segment, 0);
  }
  if (pointer != nullptr) std::memset(pointer, 0, n);
  return pointer;
}

void* MemAlloc(size_t n) {
  void* pointer = Alloc(n);
  if (pointer != nullptr) return pointer;
  if (g_hooks.storeReturnItem != nullptr) g_hooks.storeReturnItem();
  if (g_hooks.saveShellState != nullptr) g_hooks.saveShellState();
  ReturnToRecoveryPoint(kOutOfMemory);
}

void Free(void* pointer) {
  if (pointer == nullptr || !Memory().Contains(pointer)) return;
  if (const Heap heap = SmallHeapOf(pointer); heap != 0) {
    HeapFree(heap, pointer);
    if (HeapWord(heap, field::kFreeBytes) == HeapWord(heap, field::kCapacity)) {
      UnlinkSmallHeap(heap);
      FreeBlock(heap);
    }
    return;
  }
  const FarPtr far = Memory().ToFar(pointer);
  if (far.offset == 0 && far.segment != 0) FreeBlock(far.segment);
}

uint32_t AvailableMemory() {
  const uint16_t psp = platform::TheMachine().dos().CurrentPsp();
  uint32_t paragraphs = 0;
  // Take every free block in turn, chaining each to the one before through
  // its first four bytes, so they can all be given back afterwards.
  uint16_t taken = 0;
  for (;;) {
    const uint16_t largest = AllocParagraphs(kLargestBlock);
    if (largest == 0) break;
    const uint16_t segment = AllocParagraphs(largest);
    if (segment == 0) break;
    WriteFar(segment, 0, FarPtr{0, taken});
    taken = segment;
    if (segment > psp) paragraphs += largest;
  }
  while (taken != 0) {
    const uint16_t previous = ReadFar(taken, 0).segment;
    FreeBlock(taken);
    taken = previous;
  }
  uint32_t free_bytes = 0;
  for (Heap heap = g_memory.smallHeaps; heap != 0; heap = NextSmallHeap(heap)) {
    free_bytes += HeapWord(heap, field::kFreeBytes);
  }
  return paragraphs + free_bytes / 16;
}

Heap ScreenHeap() {
  return g_memory.screenHeap;
}
Heap FirstSmallHeap() {
  return g_memory.smallHeaps;
}
Heap NextSmallHeap(Heap heap) {
  return ReadFar(heap, field::kNextHeap).segment;
}
uint16_t LowestHeapSegment() {
  return g_memory.lowestHeapSegment;
}

}  // namespace korvane
