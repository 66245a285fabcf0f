/*
 * Saves rectangles of the text screen to the screen heap, overwrites the screen and puts them
 * back, then compares both the cells and the heap's free bytes with what they were before. The
 * fixture paints a pattern through the shell's own drawing layer, and the tests read it back from
 * the machine's video buffer. A block takes heap space from SaveArea until RestoreArea, which
 * redraws the cells and gives the space back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/services/recovery.h"
#include "shell/ui/memory.h"
#include "shell/ui/screen.h"
#include "shell/ui/video_adapter.h"
#include "tests/shell/ui/shell_program.h"

namespace korvane {
namespace {

class SaveAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetColorScheme(1);
    (void)InitVideo();
    // Every cell different: character by column, attribute by row.
    for (int row = 0; row < kScreenRows; ++row) {
      for (int column = 0; column < kScreenColumns; ++column) {
        PutCharAt(row, column, static_cast<uint16_t>((row + 1) << 8),
                  static_cast<char>('0' + column % 40));
      }
    }
  }

  std::vector<std::string> Screen() {
    std::vector<std::string> rows;
    for (int row = 0; row < kScreenRows; ++row) {
      // The pattern's characters are ASCII, one byte each, so the attribute digits of column c
      // start at index 80 + 2c of the joined string.
      rows.push_back(shell_.TextRow(row) + shell_.AttributeRow(row));
    }
    return rows;
  }
  uint16_t ScreenHeapFree() { return HeapWord(ScreenHeap(), heap_header::kFreeBytes); }

  testing::ShellProgram shell_;
};

TEST_F(SaveAreaTest, ARectangleComesBackAsItWas) {
  const std::vector<std::string> before = Screen();
  const uint16_t free_before = ScreenHeapFree();
  void* block = SaveArea(5, 3, 14, 6);
  ASSERT_NE(block, nullptr);
  // The block begins with four little-endian words holding the 1-based, inclusive left, top, right
  // and bottom; their low bytes are at 0, 2, 4 and 6.
  const auto* words = static_cast<const uint8_t*>(block);
  EXPECT_EQ(words[0], 5);
  EXPECT_EQ(words[2], 3);
  EXPECT_EQ(words[4], 14);
  EXPECT_EQ(words[6], 6);
  // 10 columns by 4 rows at 2 bytes a cell make 80 bytes; 8 for the four words and 6 of heap
  // overhead bring the loss to 94.
  EXPECT_EQ(ScreenHeapFree(), free_before - (10 * 4 * 2 + 8 + 6));

  SetAttr(4);
  FillScreen(' ');
  RestoreArea(block);
  const std::vector<std::string> after = Screen();
  for (int row = 0; row < kScreenRows; ++row) {
    const bool inside = row >= 2 && row <= 5;
    // Columns 5..14: characters 4..13 of the text, digits 8..27 of the attributes.
    EXPECT_EQ(after[row].substr(4, 10), inside ? before[row].substr(4, 10) : std::string(10, ' '))
        << row;
    EXPECT_EQ(after[row].substr(80 + 8, 20),
              inside ? before[row].substr(80 + 8, 20) : "38383838383838383838")
        << row;
    EXPECT_EQ(after[row].substr(0, 4), std::string(4, ' ')) << row;
    EXPECT_EQ(after[row].substr(14, 66), std::string(66, ' ')) << row;
  }
  EXPECT_EQ(ScreenHeapFree(), free_before);
  RestoreArea(nullptr);  // nothing
}

TEST_F(SaveAreaTest, TheWholeScreenTakes4008BytesAndAFullHeapAbandonsTheOperation) {
  const uint16_t free_before = ScreenHeapFree();
  const std::vector<std::string> before = Screen();
  std::vector<void*> saved;
  saved.push_back(SaveArea(1, 1, 80, 25));
  // Three such saves take 12,042 bytes; a fourth would bring the total to 16,056.
  EXPECT_EQ(free_before - ScreenHeapFree(), 4008 + 6);
  saved.push_back(SaveArea(1, 1, 80, 25));
  saved.push_back(SaveArea(1, 1, 80, 25));
  try {
    (void)SaveArea(1, 1, 80, 25);
    ADD_FAILURE() << "a fourth screen fitted into the screen heap";
  } catch (const RecoveryJump& jump) {
    EXPECT_EQ(jump.value, -9);
  }
  SetAttr(0);
  FillScreen('#');
  for (auto it = saved.rbegin(); it != saved.rend(); ++it) RestoreArea(*it);
  EXPECT_EQ(Screen(), before);
  // Equality here also shows that the abandoned fourth save left nothing allocated.
  EXPECT_EQ(ScreenHeapFree(), free_before);
}

}  // namespace
}  // namespace korvane
