#include "shell/ui/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "shell/services/dos_services.h"
#include "shell/services/recovery.h"
#include "tests/shell/ui/shell_program.h"

namespace korvane {
namespace {

namespace field = heap_header;
using platform::FarPtr;

// A record handed out by the manager, filled with its own pattern so that a
// write through any other record, or a header written over it, shows.
struct Record {
  uint8_t* data;
  size_t size;
  uint8_t pattern;
};

class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { InitMemory(); }

  platform::PcMemory& memory() { return shell_.memory(); }

  uint16_t Word(uint16_t segment, uint16_t offset) { return memory().ReadWord(segment, offset); }
  FarPtr Far(uint16_t segment, uint16_t offset) {
    return FarPtr{Word(segment, offset), Word(segment, static_cast<uint16_t>(offset + 2))};
  }
  // The offset of `pointer` in `heap`'s segment.
  uint16_t OffsetIn(Heap heap, const void* pointer) { return memory().ToFar(pointer, heap).offset; }
  // The memory control block in front of a DOS block.
  uint16_t BlockOwner(uint16_t segment) { return Word(static_cast<uint16_t>(segment - 1), 1); }
  uint16_t BlockParagraphs(uint16_t segment) { return Word(static_cast<uint16_t>(segment - 1), 3); }

  // The free list of `heap` as (offset, size) pairs, checked against the
  // header: ascending, no two blocks touching, sizes adding up to the free
  // bytes, the largest right, free + used = capacity, and a rover on the
  // list exactly while the list is not empty.
  std::vector<std::pair<uint16_t, uint16_t>> FreeList(Heap heap) {
    std::vector<std::pair<uint16_t, uint16_t>> blocks;
    uint32_t sum = 0;
    uint16_t largest = 0;
    bool rover_found = false;
    const FarPtr rover = Far(heap, field::kRover);
    for (FarPtr b{field::kAnchor, heap}; !(b = Far(heap, b.offset)).is_null();) {
      EXPECT_EQ(b.segment, heap);
      const uint16_t size = Word(heap, static_cast<uint16_t>(b.offset + 4));
      if (!blocks.empty()) {
        EXPECT_GT(b.offset, blocks.back().first + blocks.back().second + kBlockHeaderSize)
            << "free blocks out of order or touching";
      }
      blocks.emplace_back(b.offset, size);
      sum += size;
      largest = std::max(largest, size);
      rover_found |= rover == b;
      if (blocks.size() > 2000) break;
    }
    EXPECT_EQ(sum, HeapWord(heap, field::kFreeBytes));
    EXPECT_EQ(largest, HeapWord(heap, field::kLargest));
    EXPECT_EQ(HeapWord(heap, field::kFreeBytes) + HeapWord(heap, field::kUsedBytes),
              HeapWord(heap, field::kCapacity));
    EXPECT_EQ(rover_found, !blocks.empty());
    EXPECT_EQ(rover.is_null(), blocks.empty());
    return blocks;
  }

  Record Take(Heap heap, size_t n, uint8_t pattern) {
    auto* data = static_cast<uint8_t*>(HeapAlloc(heap, n));
    EXPECT_NE(data, nullptr);
    if (data != nullptr) std::memset(data, pattern, n);
    return Record{data, n, pattern};
  }
  void ExpectIntact(const std::vector<Record>& records) {
    for (const Record& r : records) {
      for (size_t i = 0; i < r.size; ++i) {
        ASSERT_EQ(r.data[i], r.pattern) << "record of pattern " << int(r.pattern) << " byte " << i;
      }
    }
  }

  testing::ShellProgram shell_;
};

TEST_F(MemoryTest, InitMemoryBuildsTheScreenHeapAndOneSmallHeap) {
  const Heap screen = ScreenHeap();
  const Heap small = FirstSmallHeap();
  ASSERT_NE(screen, 0);
  ASSERT_NE(small, 0);
  EXPECT_EQ(NextSmallHeap(small), 0);
  EXPECT_GT(screen, shell_.psp());
  EXPECT_EQ(BlockOwner(screen), shell_.psp());
  EXPECT_EQ(BlockParagraphs(screen), 800);
  EXPECT_EQ(BlockParagraphs(small), 513);
  // The largest free block was where the screen heap now starts.
  EXPECT_EQ(LowestHeapSegment(), screen);

  const struct {
    Heap heap;
    uint16_t capacity;
    uint16_t threshold;
  } heaps[] = {{screen, 16 * 800 - 36, 106}, {small, 16 * 513 - 36, 14}};
  for (const auto& h : heaps) {
    EXPECT_TRUE(Far(h.heap, field::kNextHeap).is_null());
    EXPECT_TRUE(Far(h.heap, field::kPreviousLink).is_null());
    EXPECT_EQ(Far(h.heap, field::kAnchor), (FarPtr{30, h.heap}));
    EXPECT_EQ(Word(h.heap, field::kAnchor + 4), 0);
    EXPECT_EQ(Far(h.heap, field::kRover), (FarPtr{30, h.heap}));
    EXPECT_EQ(Word(h.heap, field::kCapacity), h.capacity);
    EXPECT_EQ(Word(h.heap, field::kFreeBytes), h.capacity);
    EXPECT_EQ(Word(h.heap, field::kUsedBytes), 0);
    EXPECT_EQ(Word(h.heap, field::kLargest), h.capacity);
    EXPECT_EQ(Word(h.heap, field::kSplitThreshold), h.threshold);
    EXPECT_EQ(FreeList(h.heap), (std::vector<std::pair<uint16_t, uint16_t>>{{30, h.capacity}}));
  }
}

TEST_F(MemoryTest, RequestsBelow128BytesComeFromTheSmallHeapLargerOnesFromDos) {
  const Heap small = FirstSmallHeap();
  void* small_record = Alloc(127);
  ASSERT_NE(small_record, nullptr);
  EXPECT_EQ(OffsetIn(small, small_record), 36);
  EXPECT_EQ(Word(small, field::kUsedBytes), 127 + 6);

  void* large = Alloc(128);
  ASSERT_NE(large, nullptr);
  const FarPtr far = memory().ToFar(large);
  EXPECT_EQ(far.offset, 0);
  EXPECT_EQ(BlockParagraphs(far.segment), 8);
  EXPECT_EQ(BlockOwner(far.segment), shell_.psp());
  EXPECT_EQ(Word(small, field::kUsedBytes), 127 + 6);

  Free(large);
  EXPECT_EQ(BlockOwner(far.segment), 0);
  Free(small_record);
}

TEST_F(MemoryTest, AWholeBlockIsTakenUnlessItExceedsRequestPlusGrainPlusSix) {
  // A heap whose only free block holds 40 bytes, grain 8.
  const Heap heap = CreateHeap(8, 8);  // capacity 92
  ASSERT_NE(heap, 0);
  void* first = HeapAlloc(heap, 40);
  void* rest = HeapAlloc(heap, 46);
  ASSERT_NE(rest, nullptr);
  HeapFree(heap, first);
  ASSERT_EQ(FreeList(heap), (std::vector<std::pair<uint16_t, uint16_t>>{{30, 40}}));

  // 40 is not above 26 + 14: the whole block goes.
  void* whole = HeapAlloc(heap, 26);
  EXPECT_EQ(OffsetIn(heap, whole), 36);
  EXPECT_EQ(Word(heap, 30 + 4), 40);
  EXPECT_TRUE(FreeList(heap).empty());
  EXPECT_EQ(HeapAlloc(heap, 1), nullptr);
  HeapFree(heap, whole);

  // 40 is above 19 + 14: 19 bytes are handed out, 15 stay free behind them.
  void* split = HeapAlloc(heap, 19);
  EXPECT_EQ(OffsetIn(heap, split), 36);
  EXPECT_EQ(Word(heap, 30 + 4), 19);
  EXPECT_EQ(FreeList(heap), (std::vector<std::pair<uint16_t, uint16_t>>{{55, 15}}));
  // Used bytes still count the header of the first block taken by a split.
  EXPECT_EQ(Word(heap, field::kUsedBytes), 6 + 46 + 19 + 6);
  FreeBlock(heap);
}

TEST_F(MemoryTest, TheSearchGoesOnAfterTheRover) {
  const Heap heap = CreateHeap(32, 8);  // capacity 476
  ASSERT_NE(heap, 0);
  std::vector<Record> records;
  for (uint8_t i = 0; i < 5; ++i) records.push_back(Take(heap, 20, static_cast<uint8_t>(0xA0 + i)));
  // Blocks at 30, 56, 82, 108, 134; the rest from 160 is the rover.
  EXPECT_EQ(Far(heap, field::kRover), (FarPtr{160, heap}));
  HeapFree(heap, records[1].data);
  HeapFree(heap, records[3].data);
  records.erase(records.begin() + 3);
  records.erase(records.begin() + 1);
  ExpectIntact(records);
  ASSERT_EQ(FreeList(heap),
            (std::vector<std::pair<uint16_t, uint16_t>>{{56, 20}, {108, 20}, {160, 346}}));

  // From the rover (the last block) the walk wraps to the first block.
  records.push_back(Take(heap, 20, 0xB0));
  EXPECT_EQ(OffsetIn(heap, records.back().data), 62);
  EXPECT_EQ(Far(heap, field::kRover), (FarPtr{108, heap}));
  // Next fit: the block at 108 would fit, but the walk starts behind it.
  records.push_back(Take(heap, 20, 0xB1));
  EXPECT_EQ(OffsetIn(heap, records.back().data), 166);
  EXPECT_EQ(Far(heap, field::kRover), (FarPtr{108, heap}));
  ExpectIntact(records);
  EXPECT_EQ(FreeList(heap), (std::vector<std::pair<uint16_t, uint16_t>>{{108, 20}, {186, 320}}));

  // A request that no block can hold leaves everything as it was.
  EXPECT_EQ(HeapAlloc(heap, 400), nullptr);
  EXPECT_EQ(Far(heap, field::kRover), (FarPtr{108, heap}));
  FreeBlock(heap);
}

TEST_F(MemoryTest, FreeingMergesWithBothNeighbours) {
  const Heap heap = CreateHeap(32, 8);
  ASSERT_NE(heap, 0);
  std::vector<Record> records;
  for (uint8_t i = 0; i < 4; ++i) records.push_back(Take(heap, 20, static_cast<uint8_t>(0xC0 + i)));
  // 30, 56, 82, 108 taken; 134 free (size 476 - 4 * 26 = 372).
  using Blocks = std::vector<std::pair<uint16_t, uint16_t>>;

  HeapFree(heap, records[0].data);  // no free neighbour
  EXPECT_EQ(FreeList(heap), (Blocks{{30, 20}, {134, 372}}));
  HeapFree(heap, records[3].data);  // merges with the block behind it
  EXPECT_EQ(FreeList(heap), (Blocks{{30, 20}, {108, 398}}));
  EXPECT_EQ(Far(heap, field::kRover), (FarPtr{108, heap}));  // the rover moved with the merge
  ExpectIntact({records[1], records[2]});

  HeapFree(heap, records[1].data);  // merges into the block before it
  EXPECT_EQ(FreeList(heap), (Blocks{{30, 46}, {108, 398}}));
  ExpectIntact({records[2]});

  // Freed twice, alone or merged into a neighbour: ignored.
  HeapFree(heap, records[0].data);
  HeapFree(heap, records[1].data);
  HeapFree(heap, records[3].data);
  EXPECT_EQ(FreeList(heap), (Blocks{{30, 46}, {108, 398}}));

  HeapFree(heap, records[2].data);  // merges with both: the heap is one block again
  EXPECT_EQ(FreeList(heap), (Blocks{{30, 476}}));
  EXPECT_EQ(Far(heap, field::kRover), (FarPtr{30, heap}));
  EXPECT_EQ(Word(heap, field::kFreeBytes), Word(heap, field::kCapacity));
  EXPECT_EQ(Word(heap, field::kUsedBytes), 0);
  FreeBlock(heap);
}

TEST_F(MemoryTest, AFullHeapGetsARoverBackWhenABlockIsFreed) {
  const Heap heap = CreateHeap(8, 8);  // capacity 92
  ASSERT_NE(heap, 0);
  void* all = HeapAlloc(heap, 80);  // 92 is not above 80 + 14
  ASSERT_NE(all, nullptr);
  EXPECT_TRUE(Far(heap, field::kRover).is_null());
  EXPECT_EQ(Word(heap, field::kLargest), 0);
  EXPECT_EQ(HeapAlloc(heap, 1), nullptr);
  HeapFree(heap, all);
  EXPECT_EQ(Far(heap, field::kRover), (FarPtr{30, heap}));
  EXPECT_EQ(Word(heap, field::kLargest), 92);
  FreeBlock(heap);
}

TEST_F(MemoryTest, FreeingTheLastBlockOfASmallHeapGivesTheHeapBack) {
  const Heap heap = FirstSmallHeap();
  void* record = Alloc(10);
  ASSERT_NE(record, nullptr);
  Free(record);
  EXPECT_EQ(FirstSmallHeap(), 0);
  EXPECT_EQ(BlockOwner(heap), 0);

  void* next = Alloc(10);
  ASSERT_NE(next, nullptr);
  EXPECT_NE(FirstSmallHeap(), 0);
  EXPECT_EQ(OffsetIn(FirstSmallHeap(), next), 36);
  Free(nullptr);  // nothing
  EXPECT_EQ(HeapWord(FirstSmallHeap(), field::kUsedBytes), 16);
}

TEST_F(MemoryTest, SmallHeapsAreListedNewestFirstAndLeaveTheListWhenEmpty) {
  // Records of 127 bytes until there are three heaps; each record lands in
  // the newest heap, the older ones being full.
  std::map<Heap, std::vector<void*>> records;
  std::vector<Heap> heaps{FirstSmallHeap()};
  while (heaps.size() < 3) {
    void* record = Alloc(127);
    ASSERT_NE(record, nullptr);
    if (FirstSmallHeap() != heaps.back()) heaps.push_back(FirstSmallHeap());
    ASSERT_EQ(memory().ToFar(record).segment - FirstSmallHeap() < 513, true);
    records[FirstSmallHeap()].push_back(record);
  }
  const Heap a = heaps[0], b = heaps[1], c = heaps[2];
  EXPECT_EQ(FirstSmallHeap(), c);
  EXPECT_EQ(NextSmallHeap(c), b);
  EXPECT_EQ(NextSmallHeap(b), a);
  EXPECT_EQ(NextSmallHeap(a), 0);
  EXPECT_TRUE(Far(c, field::kPreviousLink).is_null());
  EXPECT_EQ(Far(b, field::kPreviousLink), (FarPtr{field::kNextHeap, c}));
  EXPECT_EQ(Far(a, field::kPreviousLink), (FarPtr{field::kNextHeap, b}));

  // The heap in the middle empties: its neighbours are joined.
  for (void* record : records[b]) Free(record);
  EXPECT_EQ(BlockOwner(b), 0);
  EXPECT_EQ(NextSmallHeap(c), a);
  EXPECT_EQ(Far(a, field::kPreviousLink), (FarPtr{field::kNextHeap, c}));

  // The newest heap empties: the oldest is the head again.
  for (void* record : records[c]) Free(record);
  EXPECT_EQ(BlockOwner(c), 0);
  EXPECT_EQ(FirstSmallHeap(), a);
  EXPECT_TRUE(Far(a, field::kPreviousLink).is_null());
  EXPECT_EQ(NextSmallHeap(a), 0);
  for (void* record : records[a]) Free(record);
  EXPECT_EQ(FirstSmallHeap(), 0);
}

TEST_F(MemoryTest, EveryRequestSizeIsZeroFilled) {
  for (size_t n : {1u, 7u, 33u, 127u, 129u, 1001u}) {
    auto* dirty = static_cast<uint8_t*>(Alloc(n));
    ASSERT_NE(dirty, nullptr);
    std::memset(dirty, 0xFF, n);
    // A neighbour keeps the heap alive, so the next request lands on the
    // same bytes, and guards them: clearing must stop at the request's end.
    auto* keeper = static_cast<uint8_t*>(Alloc(2));
    keeper[0] = keeper[1] = 0xA5;
    Free(dirty);
    auto* clean = static_cast<uint8_t*>(Alloc(n));
    ASSERT_EQ(clean, dirty) << n;
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(clean[i], 0) << "size " << n << " byte " << i;
    EXPECT_EQ(keeper[0], 0xA5) << n;
    EXPECT_EQ(keeper[1], 0xA5) << n;
    Free(clean);
    Free(keeper);
  }
}

TEST_F(MemoryTest, OutOfMemoryRunsTheHooksAndLeavesToTheRecoveryPoint) {
  static int calls;
  calls = 0;
  TheOutOfMemoryHooks().storeReturnItem = [] { calls += 1; };
  TheOutOfMemoryHooks().saveShellState = [] { calls += 10; };
  // Take all that DOS has left.
  std::vector<uint16_t> taken;
  while (const uint16_t largest = AllocParagraphs(0xFFFF))
    taken.push_back(AllocParagraphs(largest));

  EXPECT_EQ(Alloc(200), nullptr);
  EXPECT_NE(MemAlloc(100), nullptr);  // the small heap still has room
  try {
    (void)MemAlloc(200);
    ADD_FAILURE() << "MemAlloc returned without memory";
  } catch (const RecoveryJump& jump) {
    EXPECT_EQ(jump.value, -1);
  }
  EXPECT_EQ(calls, 11);

  // The small heap full as well: no new heap can be made.
  while (Alloc(100) != nullptr) {
  }
  EXPECT_THROW((void)MemAlloc(100), RecoveryJump);
  EXPECT_EQ(calls, 22);
  TheOutOfMemoryHooks() = {};
  for (uint16_t segment : taken) FreeBlock(segment);
}

TEST_F(MemoryTest, AvailableMemoryCountsFreeDosMemoryAndFreeHeapBytes) {
  const uint16_t largest = AllocParagraphs(0xFFFF);
  void* record = Alloc(100);
  const uint32_t heap_free = HeapWord(FirstSmallHeap(), field::kFreeBytes);
  EXPECT_EQ(AvailableMemory(), largest + heap_free / 16);
  // Measuring gives every block back.
  EXPECT_EQ(AllocParagraphs(0xFFFF), largest);

  // Free memory in two pieces counts both.
  void* large = Alloc(16 * 100);
  const uint16_t middle = AllocParagraphs(50);
  Free(large);
  EXPECT_EQ(AvailableMemory(), largest - 50 - 1 - 1 + heap_free / 16);
  FreeBlock(middle);
  Free(record);
}

TEST_F(MemoryTest, InitMemoryAgainGivesBackEverythingTheShellTookBehindItsProgram) {
  std::vector<void*> records;
  for (int i = 0; i < 200; ++i) records.push_back(Alloc(120));  // several small heaps
  ASSERT_NE(NextSmallHeap(FirstSmallHeap()), 0);
  void* gap = Alloc(5000);
  (void)Alloc(3000);
  const uint16_t own = AllocParagraphs(10);
  // A block of another program, between blocks of the shell, stays.
  const uint16_t foreign = AllocParagraphs(10);
  constexpr uint16_t kOtherPsp = 0x0123;
  memory().WriteWord(static_cast<uint16_t>(foreign - 1), 1, kOtherPsp);
  (void)AllocParagraphs(20);
  Free(gap);  // a free block in the middle of the shell's blocks
  const uint16_t environment = Word(shell_.psp(), 0x2C);

  InitMemory();
  const uint16_t program_mcb = static_cast<uint16_t>(shell_.psp() - 1);
  uint16_t mcb = static_cast<uint16_t>(program_mcb + 1 + Word(program_mcb, 3));
  std::vector<std::pair<uint16_t, uint16_t>> behind;  // (owner, paragraphs)
  uint16_t foreign_found = 0;
  for (;;) {
    behind.emplace_back(Word(mcb, 1), Word(mcb, 3));
    if (Word(mcb, 1) == kOtherPsp) foreign_found = static_cast<uint16_t>(mcb + 1);
    if (memory().ReadByte(mcb, 0) == 'Z') break;
    mcb = static_cast<uint16_t>(mcb + 1 + Word(mcb, 3));
  }
  // The new screen heap and small heap, free memory, the other program's
  // block, free memory to the end.
  ASSERT_EQ(behind.size(), 5u);
  EXPECT_EQ(behind[0], (std::pair<uint16_t, uint16_t>{shell_.psp(), 800}));
  EXPECT_EQ(behind[1], (std::pair<uint16_t, uint16_t>{shell_.psp(), 513}));
  EXPECT_EQ(behind[2].first, 0);
  EXPECT_EQ(behind[3], (std::pair<uint16_t, uint16_t>{kOtherPsp, 10}));
  EXPECT_EQ(behind[4].first, 0);
  EXPECT_EQ(foreign_found, foreign);
  EXPECT_EQ(NextSmallHeap(FirstSmallHeap()), 0);
  // The shell's environment, in front of its program block, is untouched.
  EXPECT_EQ(BlockOwner(environment), shell_.psp());
  (void)own;
}

}  // namespace
}  // namespace korvane
