/*
 * Lays out the memory behind the loader's PSP in a test machine and checks the table of far
 * pointers through which the loader and the shell share their buffers. PrepareResidentBlock comes
 * first in each test, since it returns the HandoffBlock view that the checks use.
 * TakeMenuSetNameFromCommandLine may then point one table entry into the PSP's command tail. The
 * view works on machine memory in place, so values can be checked through its accessors and as raw
 * bytes.
 */
#include "loader/resident_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_machine.h"

namespace korvane {
namespace {

constexpr uint16_t kPsp = 0x2000;

class ResidentBlockTest : public ::testing::Test {
 protected:
  platform::PcMemory& memory() { return machine_.memory(); }
  // Puts `text` into the PSP's command tail as DOS leaves it.
  void SetCommandTail(const std::string& text) {
    // The count leaves out the carriage return: " WORK" stores 5 at 80h, the text at 81h to 85h
    // and the return at 86h. The text may have at most 126 characters, which puts the return at
    // FFh, the PSP's last byte.
    memory().WriteByte(kPsp, 0x80, static_cast<uint8_t>(text.size()));
    std::memcpy(memory().At(kPsp, 0x81), text.data(), text.size());
    memory().WriteByte(kPsp, static_cast<uint16_t>(0x81 + text.size()), '\r');
  }
  testing::TestMachine machine_;
};

TEST_F(ResidentBlockTest, EveryBufferLiesInTheResidentBlockWithoutOverlap) {
  // The filler shows that the buffers are cleared by PrepareResidentBlock and were not zero
  // beforehand. The PSP's own 100h bytes are left alone.
  std::memset(memory().At(kPsp, 0x100), 0xEE, kResidentParagraphs * 16 - 0x100);
  const HandoffBlock handoff = PrepareResidentBlock(memory(), kPsp);
  // In the order of HandoffEntry, because the loop below uses one index for both.
  const int sizes[kHandoffEntries] = {kMenuSetNameSize, kCommandBufferSize, kReturnItemOffsetSize,
                                      kDirBufferSize,   kDirBufferSize,     kLinkStackSize,
                                      kDirBufferSize,   kDirBufferSize,     kShellStateSize};
  const uint32_t block_start = platform::FarPtr{0, kPsp}.linear();
  const uint32_t stack_start = block_start + resident::kStack;
  const uint32_t table = handoff.address().linear();
  // The table takes part in the overlap check like the buffers. Ranges are half open, so two that
  // touch are allowed.
  std::vector<std::pair<uint32_t, uint32_t>> ranges{{table, table + kHandoffBlockSize}};
  for (int entry = 0; entry < kHandoffEntries; ++entry) {
    SCOPED_TRACE(entry);
    const platform::FarPtr address = handoff.EntryAddress(static_cast<HandoffEntry>(entry));
    EXPECT_EQ(address.segment, kPsp);
    const uint32_t start = address.linear();
    ranges.emplace_back(start, start + static_cast<uint32_t>(sizes[entry]));
    EXPECT_GE(start, block_start + 0x100);  // behind the PSP
    EXPECT_LE(start + static_cast<uint32_t>(sizes[entry]), stack_start);
    const uint8_t* buffer = handoff.Buffer(static_cast<HandoffEntry>(entry));
    // The first entry starts with the default name, 11 characters and a NUL, so its zeros are
    // checked from byte 12. The other entries must be zero from the start.
    const int zero_from = entry == 0 ? static_cast<int>(sizeof "KORVANE.SET") : 0;
    EXPECT_TRUE(
        std::all_of(buffer + zero_from, buffer + sizes[entry], [](uint8_t b) { return b == 0; }));
  }
  std::sort(ranges.begin(), ranges.end());
  // Once sorted by start, comparing neighbours is enough to find an overlap.
  for (size_t i = 1; i < ranges.size(); ++i) EXPECT_LE(ranges[i - 1].second, ranges[i].first);
  EXPECT_STREQ(handoff.menuSetName(), "KORVANE.SET");
  EXPECT_EQ(resident::kStack + resident::kStackSize, 2800);
}

TEST_F(ResidentBlockTest, ShellTailCarriesTheMarkerAndTheTableAddress) {
  const HandoffBlock handoff = PrepareResidentBlock(memory(), kPsp);
  // The shell reads five bytes here: the marker, then the table's offset and segment, each low
  // byte first.
  EXPECT_EQ(memory().ReadByte(kPsp, resident::kShellTail), 0xAA);
  EXPECT_EQ(memory().ReadWord(kPsp, resident::kShellTail + 1), handoff.address().offset);
  EXPECT_EQ(memory().ReadWord(kPsp, resident::kShellTail + 3), handoff.address().segment);
}

TEST_F(ResidentBlockTest, MenuSetNameComesFromTheCommandLineLessItsFirstCharacter) {
  // A tail of one blank has nothing left once its first character is dropped, so the default
  // stays. The last case is the longest tail: a blank and 125 letters make 126 characters.
  const struct {
    std::string tail;
    std::string name;
    bool default_buffer;
  } cases[] = {
      {"", "KORVANE.SET", true},
      {" ", "KORVANE.SET", true},
      {" WORK", "WORK", false},
      {"  WORK", " WORK", false},
      {" WORK -t  ", "WORK -t  ", false},
      {" " + std::string(125, 'N'), std::string(125, 'N'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("tail [" + c.tail + "]");
    SetCommandTail(c.tail);
    const HandoffBlock handoff = PrepareResidentBlock(memory(), kPsp);
    TakeMenuSetNameFromCommandLine(memory(), kPsp, handoff);
    // Compared as a C string, so a NUL must stand where the carriage return was, at 86h for "
    // WORK".
    EXPECT_EQ(std::string(handoff.menuSetName()), c.name);
    // A name from the command line is not copied: its table entry is redirected to 82h in the PSP,
    // one past the dropped character.
    const bool in_tail =
        handoff.EntryAddress(HandoffEntry::kMenuSetName) == platform::FarPtr{0x82, kPsp};
    EXPECT_EQ(in_tail, !c.default_buffer);
  }
}

TEST_F(ResidentBlockTest, AccessorsReadAndWriteTheLayoutsInPlace) {
  const HandoffBlock handoff = PrepareResidentBlock(memory(), kPsp);
  // Written through the accessors and read back below as raw bytes, which pins the layout that
  // both programs rely on. Values are stored low byte first: 0x12345678 begins with 78h and ends
  // with 12h.
  handoff.setReturnItemOffset(0x12345678);
  handoff.setLinkDepth(2);
  handoff.setLinkItemOffset(2, 0xCAFE);
  std::strcpy(handoff.linkPath(2), "C:\\SETS\\TWO.SET");
  handoff.setClockOff(1);
  handoff.setMouseColumn(40);
  handoff.setMouseRow(12);
  const uint8_t* item = handoff.Buffer(HandoffEntry::kReturnItemOffset);
  EXPECT_EQ(item[0], 0x78);
  EXPECT_EQ(item[3], 0x12);
  const uint8_t* stack = handoff.linkStack();
  EXPECT_EQ(stack[0], 2);
  EXPECT_EQ(stack[6], 0xFE);  // level 2's offset at 6
  EXPECT_STREQ(reinterpret_cast<const char*>(stack + 102), "C:\\SETS\\TWO.SET");
  const uint8_t* state = handoff.shellState();
  EXPECT_EQ(state[0], 1);
  EXPECT_EQ(state[2], 40);
  EXPECT_EQ(state[4], 12);
  // A second view of the same address sees the same data.
  const HandoffBlock again(memory(), handoff.address());
  EXPECT_EQ(again.returnItemOffset(), 0x12345678u);
  EXPECT_EQ(again.linkItemOffset(2), 0xCAFEu);
}

}  // namespace
}  // namespace korvane
