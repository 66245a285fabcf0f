#include "shell/ui/heap.h"

#include "platform/machine.h"
#include "shell/services/dos_services.h"

namespace korvane {
namespace {

namespace field = heap_header;

// Offsets of a block header's fields.
constexpr uint16_t kBlockNext = 0;
constexpr uint16_t kBlockSize = 4;

// A heap's header and blocks in PC memory. Blocks are named by the offset of
// their header in the heap's segment; offset 0 is "none" (the header lies
// there, so no block does).
class HeapView {
 public:
  explicit HeapView(Heap segment) : memory_(platform::TheMachine().memory()), segment_(segment) {}

  uint16_t Word(uint16_t offset) { return memory_.ReadWord(segment_, offset); }
  void SetWord(uint16_t offset, uint16_t value) { memory_.WriteWord(segment_, offset, value); }
  void AddToWord(uint16_t offset, int delta) {
    SetWord(offset, static_cast<uint16_t>(Word(offset) + delta));
  }

  // A far pointer field that points into this heap, as an offset (0: null).
  uint16_t Link(uint16_t offset) { return Word(offset); }
  void SetLink(uint16_t offset, uint16_t target) {
    SetWord(offset, target);
    SetWord(static_cast<uint16_t>(offset + 2), target == 0 ? 0 : segment_);
  }

  uint16_t Next(uint16_t block) { return Link(block + kBlockNext); }
  void SetNext(uint16_t block, uint16_t next) { SetLink(block + kBlockNext, next); }
  uint16_t Size(uint16_t block) { return Word(block + kBlockSize); }
  void SetSize(uint16_t block, uint16_t size) { SetWord(block + kBlockSize, size); }

  // The offset of a data pointer's block header, or 0 when the pointer does
  // not lie behind the header of this heap.
  uint16_t BlockOf(const void* pointer) {
    if (!memory_.Contains(pointer)) return 0;
    const uint32_t linear =
        static_cast<uint32_t>(static_cast<const uint8_t*>(pointer) - memory_.Linear(0));
    const uint32_t start = static_cast<uint32_t>(segment_) << 4;
    const uint32_t first_data = start + field::kSize + kBlockHeaderSize;
    const uint32_t end = start + 16u * BlockParagraphs();
    if (linear < first_data || linear >= end) return 0;
    return static_cast<uint16_t>(linear - start - kBlockHeaderSize);
  }
  void* DataOf(uint16_t block) { return memory_.At(segment_, block + kBlockHeaderSize); }

  // The heap's paragraphs, from its capacity.
  uint32_t BlockParagraphs() { return (Word(field::kCapacity) + 36u) / 16u; }

  void RecomputeLargest() {
    uint16_t largest = 0;
    for (uint16_t b = Next(field::kAnchor); b != 0; b = Next(b)) {
      if (Size(b) > largest) largest = Size(b);
    }
    SetWord(field::kLargest, largest);
  }

 private:
  platform::PcMemory& memory_;
  Heap segment_;
};

}  // namespace

Heap CreateHeap(uint16_t paragraphs, uint16_t grain) {
  const Heap segment = AllocParagraphs(paragraphs);
  if (segment == 0) return 0;
  HeapView heap(segment);
  const auto capacity = static_cast<uint16_t>(16u * paragraphs - 36u);
  const uint16_t first = field::kSize;
  heap.SetLink(field::kNextHeap, 0);
  heap.SetLink(field::kPreviousLink, 0);
  heap.SetLink(field::kAnchor + kBlockNext, first);
  heap.SetWord(field::kAnchor + kBlockSize, 0);
  heap.SetWord(field::kAnchor + 6, 0);
  heap.SetLink(field::kRover, first);
  heap.SetWord(field::kCapacity, capacity);
  heap.SetWord(field::kFreeBytes, capacity);
  heap.SetWord(field::kUsedBytes, 0);
  heap.SetWord(field::kLargest, capacity);
  heap.SetWord(field::kSplitThreshold, static_cast<uint16_t>(grain + 6));
  heap.SetNext(first, 0);
  heap.SetSize(first, capacity);
  return segment;
}

void* HeapAlloc(Heap segment, size_t n) {
  if (segment == 0 || n > 0xFFFF) return nullptr;
  HeapView heap(segment);
  const uint16_t rover = heap.Link(field::kRover);
  if (rover == 0) return nullptr;

  // Next fit: from the block after the rover round to the rover itself.
  uint16_t previous = rover;
  uint16_t block = heap.Next(rover);
  for (;;) {
    if (block == 0) {
      previous = field::kAnchor;
      block = heap.Next(field::kAnchor);
    }
    if (heap.Size(block) >= n) break;
    if (block == rover) return nullptr;
    previous = block;
    block = heap.Next(block);
  }

  const uint16_t size = heap.Size(block);
  const auto wanted = static_cast<uint16_t>(n);
  if (size > n + heap.Word(field::kSplitThreshold)) {
    const auto rest = static_cast<uint16_t>(block + kBlockHeaderSize + wanted);
    heap.SetSize(rest, static_cast<uint16_t>(size - wanted - kBlockHeaderSize));
    heap.SetNext(rest, heap.Next(block));
    heap.SetNext(previous, rest);
    heap.SetSize(block, wanted);
    heap.AddToWord(field::kFreeBytes, -(wanted + kBlockHeaderSize));
    heap.AddToWord(field::kUsedBytes, wanted + kBlockHeaderSize);
  } else {
    heap.SetNext(previous, heap.Next(block));
    heap.AddToWord(field::kFreeBytes, -size);
    heap.AddToWord(field::kUsedBytes, size);
  }
  heap.SetLink(field::kRover, previous == field::kAnchor ? heap.Next(field::kAnchor) : previous);
  if (size >= heap.Word(field::kLargest)) heap.RecomputeLargest();
  return heap.DataOf(block);
}

void HeapFree(Heap segment, void* pointer) {
  if (segment == 0) return;
  HeapView heap(segment);
  const uint16_t block = heap.BlockOf(pointer);
  if (block == 0) return;

  uint16_t previous = field::kAnchor;
  uint16_t next = heap.Next(field::kAnchor);
  while (next != 0 && next < block) {
    previous = next;
    next = heap.Next(next);
  }
  // A block that is already free (on its own or merged into a neighbour)
  // must not be linked twice: that would tie the list into a loop.
  if (next == block) return;
  if (previous != field::kAnchor && previous + heap.Size(previous) + kBlockHeaderSize > block)
    return;
  heap.SetNext(block, next);
  heap.SetNext(previous, block);

  const uint16_t size = heap.Size(block);
  heap.AddToWord(field::kFreeBytes, size);
  heap.AddToWord(field::kUsedBytes, -size);
  if (heap.Link(field::kRover) == 0) heap.SetLink(field::kRover, block);
  if (size > heap.Word(field::kLargest)) heap.SetWord(field::kLargest, size);

  // Merges `second` into `first`, which ends right where it begins.
  auto merge = [&heap](uint16_t first, uint16_t second) {
    heap.SetSize(first,
                 static_cast<uint16_t>(heap.Size(first) + heap.Size(second) + kBlockHeaderSize));
    heap.SetNext(first, heap.Next(second));
    heap.AddToWord(field::kFreeBytes, kBlockHeaderSize);
    heap.AddToWord(field::kUsedBytes, -kBlockHeaderSize);
    if (heap.Link(field::kRover) == second) heap.SetLink(field::kRover, first);
  };
  bool merged = false;
  if (next != 0 && next == block + heap.Size(block) + kBlockHeaderSize) {
    merge(block, next);
    merged = true;
  }
  if (previous != field::kAnchor && previous + heap.Size(previous) + kBlockHeaderSize == block) {
    merge(previous, block);
    merged = true;
  }
  if (merged) heap.RecomputeLargest();
}

uint16_t HeapWord(Heap segment, uint16_t offset) {
  return HeapView(segment).Word(offset);
}

}  // namespace korvane
