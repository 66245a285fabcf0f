/*
 * Drives an arena of DOS-style memory blocks through allocate, free, resize and largest requests,
 * and checks both the replies and the MCB chain left in memory. The table test feeds short step
 * lists to Run, which records live blocks in segments_ and sizes_ and compares memory with that
 * record after a step. Describe then turns the walked chain into text for comparison. The other
 * tests call the arena directly for owners, names, impossible requests, foreign segments and
 * damaged chains. Sizes are in 16-byte paragraphs, and a block costs one paragraph more for its
 * MCB.
 */
#include "platform/dos/memory_arena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace platform {
namespace {

// Exclusive end of the arena as a segment: the last block must end exactly here, at linear address
// 0xA0000 (640 KB).
constexpr uint16_t kTop = 0xA000;
// One paragraph is subtracted because the free block needs an MCB of its own.
constexpr uint16_t kWhole = kTop - kFirstMcbSegment - 1;  // the one free block of a fresh chain
constexpr uint16_t kOwner = 0x0200;

// One step of a case: blocks are named by the letter of the step that
// allocated them.
struct Step {
  enum Kind { kAllocate, kFree, kResize, kLargest } kind;
  char block;
  uint16_t paragraphs;
  // Zero means success. Only resize steps compare it; the other kinds assert that the call
  // succeeds.
  uint16_t error;
  uint16_t value;  // checked for every result that has one
};

// A block of the final chain: the letter of its block, or '.' for free.
struct Expected {
  char block;
  uint16_t size;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  std::vector<Expected> chain;  // the blocks before the free rest, whose size is implied
};

Step Allocate(char block, uint16_t paragraphs) {
  return {Step::kAllocate, block, paragraphs, 0, 0};
}
Step Free(char block) {
  return {Step::kFree, block, 0, 0, 0};
}
// A successful resize must report the size asked for, a failed one the largest size possible. So
// Resize('A', 40) expects 40, while Resize('A', 22, kErrorInsufficientMemory, 21) expects 21.
Step Resize(char block, uint16_t paragraphs, uint16_t error = 0, uint16_t value = 0) {
  return {Step::kResize, block, paragraphs, error, error ? value : paragraphs};
}
Step Largest(uint16_t value) {
  return {Step::kLargest, 0, 0, 0, value};
}

// The memory of each allocated block is filled with its letter; every step
// checks that no block's contents and no MCB were touched by another's
// change, so a split or merge writing one paragraph too far shows.
class MemoryArenaTest : public ::testing::Test {
 protected:
  void SetUp() override { arena_.Format(kTop); }

  void Fill(char block, uint16_t from, uint16_t to) {
    for (uint32_t p = from; p < to; ++p) {
      // The segment advances by one per paragraph and the offset stays 0, so blocks larger than
      // the 64 KB a single segment can reach, such as one of 0x9000 paragraphs, are filled as
      // well.
      std::memset(memory_.At(static_cast<uint16_t>(segments_[block] + p), 0), block, 16);
    }
  }

  // Reads through linear addresses, so a block may span many segments. An MCB or fill byte written
  // inside a live block shows up as a byte that is not the block's letter. The ASSERT leaves only
  // this function; the caller has to look for the failure itself.
  void CheckContents() {
    for (auto [block, segment] : segments_) {
      for (uint32_t i = 0; i < sizes_[block] * 16u; ++i) {
        ASSERT_EQ(*memory_.Linear(segment * 16u + i), static_cast<uint8_t>(block))
            << "block " << block << " byte " << i;
      }
    }
  }

  void Run(const Step& step) {
    SCOPED_TRACE(std::string("step on block ") + (step.block ? step.block : '-'));
    switch (step.kind) {
      case Step::kAllocate: {
        auto result = arena_.Allocate(kOwner, step.paragraphs);
        ASSERT_TRUE(result.ok()) << result.error;
        // Recorded before Fill, which looks the segment up by letter.
        segments_[step.block] = result.value;
        sizes_[step.block] = step.paragraphs;
        Fill(step.block, 0, step.paragraphs);
        break;
      }
      case Step::kFree:
        ASSERT_TRUE(arena_.Free(segments_[step.block]).ok());
        // The letter must be forgotten, because a later block may get the same segment and
        // overwrite the old contents. In the exact fit case C lands where A was.
        segments_.erase(step.block);
        sizes_.erase(step.block);
        break;
      case Step::kResize: {
        auto result = arena_.Resize(segments_[step.block], step.paragraphs);
        EXPECT_EQ(result.error, step.error);
        EXPECT_EQ(result.value, step.value);
        if (result.ok()) {
          // Only the added paragraphs are filled, so CheckContents still proves that the old
          // contents survived the resize. Growing from 10 to 15 fills paragraphs 10 to 14. After a
          // failed resize the recorded size stays, and the whole old block is checked.
          uint16_t old_size = sizes_[step.block];
          sizes_[step.block] = step.paragraphs;
          if (step.paragraphs > old_size) Fill(step.block, old_size, step.paragraphs);
        }
        break;
      }
      case Step::kLargest: {
        auto result = arena_.Largest();
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.value, step.value);
        break;
      }
    }
    CheckContents();
  }

  // Writes a chain as text, for example "A10 .5 C10 .200Z", where Z marks the last block. Letters
  // come from segments_ and not from the owner, since the table's blocks share kOwner; a block
  // whose segment has no letter is shown as '.'.
  std::string Describe(const std::vector<MemoryBlock>& blocks) {
    std::string text;
    for (const MemoryBlock& block : blocks) {
      char letter = '.';
      for (auto [name, segment] : segments_) {
        if (segment == block.segment()) letter = name;
      }
      text += letter + std::to_string(block.size) + (block.last ? "Z" : " ");
    }
    return text;
  }

  // Must be declared before arena_, which is constructed from it. Both work on the same memory, so
  // tests can read or damage MCBs behind the arena's back.
  PcMemory memory_ = PcMemory::CreatePrivate();
  MemoryArena arena_{memory_};
  std::map<char, uint16_t> segments_;
  std::map<char, uint16_t> sizes_;
};

TEST_F(MemoryArenaTest, CasesEndInTheExpectedChain) {
  // The sizes follow from the one paragraph per MCB. Placing 5 in a hole of 10 leaves 10 - 5 - 1 =
  // 4; merging three blocks of 10 gives 10 + 1 + 10 + 1 + 10 = 32; shrinking 100 to 40 leaves 59.
  // A block of 10 with a free neighbour of 10 can reach 21, because the neighbour's MCB is
  // absorbed; growing it to 15 leaves 5. Shrinking by one frees just enough for an MCB, hence the
  // free block of size 0.
  const Case cases[] = {
      {"first fit takes the first hole that is large enough",
       {Allocate('A', 10), Allocate('B', 10), Allocate('C', 10), Free('A'), Allocate('D', 5)},
       {{'D', 5}, {'.', 4}, {'B', 10}, {'C', 10}}},
      {"a hole too small is passed over",
       {Allocate('A', 3), Allocate('B', 10), Free('A'), Allocate('C', 5)},
       {{'.', 3}, {'B', 10}, {'C', 5}}},
      {"an exact fit leaves no empty block",
       {Allocate('A', 10), Allocate('B', 10), Free('A'), Allocate('C', 10)},
       {{'C', 10}, {'B', 10}}},
      {"freeing both neighbours of a hole merges all three",
       {Allocate('A', 10), Allocate('B', 10), Allocate('C', 10), Allocate('D', 10), Free('A'),
        Free('C'), Free('B')},
       {{'.', 32}, {'D', 10}}},
      {"freeing the block before the free rest merges into it",
       {Allocate('A', 10), Allocate('B', 10), Free('B')},
       {{'A', 10}}},
      {"shrinking gives the tail back as a free block",
       {Allocate('A', 100), Allocate('B', 10), Resize('A', 40)},
       {{'A', 40}, {'.', 59}, {'B', 10}}},
      {"shrinking next to the free rest merges the tail into it",
       {Allocate('A', 100), Resize('A', 40), Largest(kWhole - 41)},
       {{'A', 40}}},
      {"shrinking by one paragraph leaves an empty free block",
       {Allocate('A', 10), Allocate('B', 10), Resize('A', 9)},
       {{'A', 9}, {'.', 0}, {'B', 10}}},
      {"growing into a free neighbour",
       {Allocate('A', 10), Allocate('B', 10), Allocate('C', 10), Free('B'), Resize('A', 15)},
       {{'A', 15}, {'.', 5}, {'C', 10}}},
      {"growing to exactly the free neighbour's end",
       {Allocate('A', 10), Allocate('B', 10), Allocate('C', 10), Free('B'), Resize('A', 21)},
       {{'A', 21}, {'C', 10}}},
      {"growing past the free neighbour fails with the most possible",
       {Allocate('A', 10), Allocate('B', 10), Allocate('C', 10), Free('B'),
        Resize('A', 22, kErrorInsufficientMemory, 21)},
       {{'A', 10}, {'.', 10}, {'C', 10}}},
      {"growing against a used neighbour fails with the block's own size",
       {Allocate('A', 10), Allocate('B', 10), Resize('A', 11, kErrorInsufficientMemory, 10)},
       {{'A', 10}, {'B', 10}}},
      {"the last block grows into the free rest",
       {Allocate('A', 10), Resize('A', kWhole)},
       {{'A', kWhole}}},
      {"largest block after fragmentation",
       {Allocate('A', 10), Allocate('B', 0x9000), Allocate('C', 10), Free('B'), Largest(0x9000)},
       {{'A', 10}, {'.', 0x9000}, {'C', 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework formats the arena once per test, not per case, so the chain and the fixture's
    // records are reset here. Stale letters would make CheckContents look for blocks of the
    // previous case.
    SetUp();
    segments_.clear();
    sizes_.clear();
    for (const Step& step : c.steps) {
      Run(step);
      // A failed ASSERT inside Run returns from Run only, so the test has to stop here itself.
      if (HasFatalFailure()) return;
    }
    auto walk = arena_.Walk();
    ASSERT_TRUE(walk.ok());
    // The listed blocks, then the free rest up to the top of the arena.
    std::string expected;
    uint32_t used = 0;
    for (const Expected& e : c.chain) {
      expected += e.block + std::to_string(e.size) + " ";
      used += e.size + 1u;
    }
    // With used equal to kWhole an empty free block of size 0 would remain. When A takes kWhole,
    // used is kWhole + 1 and there is no rest to list.
    if (used <= kWhole) expected += "." + std::to_string(kWhole - used) + " ";
    // Replaces the trailing space, as Describe ends the last block with 'Z'.
    expected.back() = 'Z';
    EXPECT_EQ(Describe(walk.value), expected);
  }
}

// Leaves a used, a free, a used and the final free block. The end of one block must be the MCB of
// the next, so neither a gap nor an overlap can hide.
TEST_F(MemoryArenaTest, AChainThatIsWalkedCoversTheWholeArena) {
  ASSERT_TRUE(arena_.Allocate(kOwner, 7).ok());
  auto b = arena_.Allocate(kOwner, 300);
  ASSERT_TRUE(arena_.Allocate(kOwner, 1).ok());
  ASSERT_TRUE(arena_.Free(b.value).ok());
  auto walk = arena_.Walk();
  ASSERT_TRUE(walk.ok());
  uint32_t next = kFirstMcbSegment;
  for (const MemoryBlock& block : walk.value) {
    EXPECT_EQ(block.mcb, next);
    EXPECT_EQ(memory_.ReadByte(block.mcb, mcb::kType), block.last ? 'Z' : 'M');
    next = block.end();
  }
  EXPECT_EQ(next, kTop);
  EXPECT_TRUE(walk.value.back().last);
}

// The first block costs 0x101 paragraphs with its MCB, which leaves kWhole - 0x101. Taking exactly
// that much uses up the arena, so the next failure reports 0.
TEST_F(MemoryArenaTest, AnImpossibleRequestFailsWithTheLargestBlock) {
  auto a = arena_.Allocate(kOwner, 0x100);
  ASSERT_TRUE(a.ok());
  auto all = arena_.Allocate(kOwner, 0xFFFF);
  EXPECT_EQ(all.error, kErrorInsufficientMemory);
  EXPECT_EQ(all.value, kWhole - 0x101);
  auto largest = arena_.Allocate(kOwner, all.value);
  ASSERT_TRUE(largest.ok());
  auto none = arena_.Allocate(kOwner, 1);
  EXPECT_EQ(none.error, kErrorInsufficientMemory);
  EXPECT_EQ(none.value, 0);
}

TEST_F(MemoryArenaTest, BlocksTheChainDoesNotHoldAreInvalid) {
  auto a = arena_.Allocate(kOwner, 10);
  ASSERT_TRUE(a.ok());
  // In order: a segment inside the block, the block's MCB instead of its memory, a segment in the
  // free rest, and one above kTop.
  const uint16_t not_blocks[] = {static_cast<uint16_t>(a.value + 1), kFirstMcbSegment, 0x9000,
                                 0xB800};
  for (uint16_t segment : not_blocks) {
    SCOPED_TRACE(segment);
    EXPECT_EQ(arena_.Free(segment).error, kErrorInvalidBlock);
    EXPECT_EQ(arena_.Resize(segment, 1).error, kErrorInvalidBlock);
  }
  EXPECT_TRUE(arena_.Free(a.value).ok());
}

TEST_F(MemoryArenaTest, ACorruptChainIsReportedAndLeftAlone) {
  auto a = arena_.Allocate(kOwner, 10);
  auto b = arena_.Allocate(kOwner, 10);
  ASSERT_TRUE(b.ok());
  // Case 1: a bad type byte. Case 2: a size that runs past the arena.
  for (int variant = 0; variant < 2; ++variant) {
    SCOPED_TRACE(variant);
    // The MCB sits one paragraph below the segment that Allocate returns.
    uint16_t mcb_segment = static_cast<uint16_t>(b.value - 1);
    uint8_t saved_type = memory_.ReadByte(mcb_segment, mcb::kType);
    uint16_t saved_size = memory_.ReadWord(mcb_segment, mcb::kSize);
    if (variant == 0) memory_.WriteByte(mcb_segment, mcb::kType, 'X');
    if (variant == 1) memory_.WriteWord(mcb_segment, mcb::kSize, 0xF000);
    EXPECT_EQ(arena_.Allocate(kOwner, 1).error, kErrorMemoryBlocksDestroyed);
    // Block a lies before the damaged MCB and is intact itself, yet the call must fail: the chain
    // is checked beyond the block before anything is changed. The reads below confirm that a's
    // size and owner stayed.
    EXPECT_EQ(arena_.Free(a.value).error, kErrorMemoryBlocksDestroyed);
    EXPECT_EQ(arena_.Resize(a.value, 5).error, kErrorMemoryBlocksDestroyed);
    EXPECT_EQ(arena_.Largest().error, kErrorMemoryBlocksDestroyed);
    EXPECT_EQ(memory_.ReadWord(a.value - 1, mcb::kSize), 10);
    EXPECT_EQ(memory_.ReadWord(a.value - 1, mcb::kOwner), kOwner);
    // Restoring both fields gives the second variant a single defect, and lets the final Largest
    // show that the failed calls did no damage of their own.
    memory_.WriteByte(mcb_segment, mcb::kType, saved_type);
    memory_.WriteWord(mcb_segment, mcb::kSize, saved_size);
  }
  EXPECT_TRUE(arena_.Largest().ok());
}

TEST_F(MemoryArenaTest, AProgramThatEndsLeavesNoBlockBehind) {
  constexpr uint16_t kOther = 0x0300;
  auto mine1 = arena_.Allocate(kOwner, 10);
  auto theirs = arena_.Allocate(kOther, 10);
  auto mine2 = arena_.Allocate(kOwner, 20);
  ASSERT_TRUE(mine1.ok() && theirs.ok() && mine2.ok());
  ASSERT_TRUE(arena_.FreeOwnedBy(kOwner).ok());
  auto walk = arena_.Walk();
  ASSERT_TRUE(walk.ok());
  ASSERT_EQ(walk.value.size(), 3u);
  EXPECT_TRUE(walk.value[0].free());
  EXPECT_EQ(walk.value[1].owner, kOther);
  EXPECT_TRUE(walk.value[2].free());
  // mine2 merges with the free rest, so what remains is the arena less two blocks of 10 with their
  // MCBs. mine1 cannot merge, as the other owner's block follows it.
  EXPECT_EQ(walk.value[2].size, kWhole - 11 - 11);
}

TEST_F(MemoryArenaTest, ANameIsWrittenIntoTheMcbAndClearedOnReuse) {
  auto a = arena_.Allocate(kOwner, 10);
  ASSERT_TRUE(arena_.SetName(a.value, "KORVANE").ok());
  // The explicit length 8 keeps the closing zero in the comparison; the name fills seven bytes of
  // the field.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory_.At(a.value - 1, mcb::kName)), 8),
            std::string("KORVANE\0", 8));
  ASSERT_TRUE(arena_.Free(a.value).ok());
  auto b = arena_.Allocate(kOwner, 10);
  // First fit hands out the same block again, so the old name would still be there if allocation
  // did not clear it.
  EXPECT_EQ(b.value, a.value);
  EXPECT_EQ(memory_.ReadByte(b.value - 1, mcb::kName), 0);
}

}  // namespace
}  // namespace platform
