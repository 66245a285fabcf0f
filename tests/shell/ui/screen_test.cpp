/*
 * Drives the drawing layer and checks its three results: the position and attribute kept in
 * TheVideo(), the cells in the video buffer, and the hardware cursor as the BIOS reports it. The
 * logical position and the hardware cursor are separate, so the tests look at each on its own.
 * Colours depend on the active scheme, which is why the fixture selects scheme 1 and sets up the
 * video before each test.
 */
#include "shell/ui/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc/registers.h"
#include "shell/services/bios_services.h"
#include "shell/ui/video_adapter.h"
#include "tests/shell/ui/shell_program.h"

namespace korvane {
namespace {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetColorScheme(1);
    (void)InitVideo();
  }

  // The hardware cursor as the video BIOS has it: row, column and shape.
  struct Cursor {
    int row, column;
    uint16_t shape;
  };
  // Asks the BIOS through function 03h, which returns the row in DH, the column in DL and the
  // shape in CX, so the result does not rest on the shell's own record.
  Cursor BiosCursor() {
    platform::Registers r;
    r.set_ah(0x03);
    VideoService(r);
    return Cursor{r.dh(), r.dl(), r.cx};
  }

  // Builds the string from whole strings because a character such as the shaded block takes
  // several bytes in UTF-8, which std::string(n, c) cannot repeat.
  std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  }

  // Constructed before SetUp runs, so the machine exists when InitVideo needs it.
  testing::ShellProgram shell_;
};

// The offset is row * 160 + column * 2 even where the row is recorded as 0: row 25, column 3 gives
// offset 4006 with row 0. NextLine works from the recorded row, so it goes on from there to row 1
// at offset 160.
TEST_F(ScreenTest, ARowBeyondTheScreenIsRecordedAsRowZero) {
  const struct {
    int row, column;
    uint16_t row_register, offset;
    int next_row;  // where NextLine goes from there
  } cases[] = {
      {0, 0, 0, 0, 1},
      {3, 7, 3, 3 * 160 + 14, 4},
      {24, 79, 24, 24 * 160 + 158, 0},
      {25, 3, 0, 25 * 160 + 6, 1},
      {30, 0, 0, 30 * 160, 1},
  };
  for (const auto& c : cases) {
    SetPosition(c.row, c.column);
    EXPECT_EQ(TheVideo().row, c.row_register) << c.row;
    EXPECT_EQ(TheVideo().column, c.column) << c.row;
    EXPECT_EQ(TheVideo().offset, c.offset) << c.row;
    NextLine();
    EXPECT_EQ(TheVideo().row, c.next_row) << c.row;
    EXPECT_EQ(TheVideo().column, 0) << c.row;
    // From row 24, NextLine sets row 25, which is recorded as 0.
    EXPECT_EQ(TheVideo().offset, (c.row_register + 1) * 160) << c.row;
  }
  SetPositionAndCursor(12, 40);
  EXPECT_EQ(BiosCursor().row, 12);
  EXPECT_EQ(BiosCursor().column, 40);
  // NextLine takes the hardware cursor along as well as the logical position.
  NextLine();
  EXPECT_EQ(BiosCursor().row, 13);
  EXPECT_EQ(BiosCursor().column, 0);
}

TEST_F(ScreenTest, WritersPutCellsAndMoveOnlyWhereTheyShould) {
  SetAttr(1);  // 31h in "Cyan and blue"
  SetPosition(2, 10);
  PutText("abc");
  EXPECT_EQ(TheVideo().column, 13);
  EXPECT_EQ(TheVideo().offset, 2 * 160 + 26);
  // FillChars writes columns 13 to 15 and stays at 13, so the 'd' that follows replaces the first
  // x and moves to 14, where FillBlanks wipes the second. The third x is left at column 15.
  FillChars(3, 'x');
  EXPECT_EQ(TheVideo().column, 13);
  PutChar('d');
  FillBlanks(1);
  // These two take their own position and attribute, the latter in the high byte, and leave the
  // current position at column 14, which is offset 348.
  PutTextAt(3, 0, 0x4E00, "Hi");
  PutCharAt(3, 79, 0x7000, '\xC4');
  EXPECT_EQ(TheVideo().offset, 2 * 160 + 28);

  EXPECT_EQ(shell_.TextRow(2), std::string(10, ' ') + "abcd x" + std::string(64, ' '));
  // Digits 18 to 33 are columns 9 to 16: the six written cells and one untouched cell on either
  // side.
  EXPECT_EQ(shell_.AttributeRow(2).substr(18, 16), "0031313131313100");
  EXPECT_EQ(shell_.TextRow(3), "Hi" + std::string(77, ' ') + "─");
  EXPECT_EQ(shell_.AttributeRow(3).substr(0, 4), "4E4E");
  EXPECT_EQ(shell_.AttributeRow(3).substr(158, 2), "70");

  uint16_t cell = 0;
  SetPosition(2, 12);
  ReadCell(cell);
  EXPECT_EQ(cell, 0x3100 | 'c');
  WriteCell(0x1F41);
  EXPECT_EQ(TheVideo().column, 12);
  EXPECT_EQ(shell_.TextRow(2).substr(10, 4), "abAd");
  EXPECT_EQ(shell_.AttributeRow(2).substr(24, 2), "1F");
}

TEST_F(ScreenTest, FillScreenCoversEveryCellAndClearScreenHomesTheCursor) {
  SetAttr(13);  // 18h
  FillScreen('\xB1');
  for (int row = 0; row < kScreenRows; ++row) {
    EXPECT_EQ(shell_.TextRow(row), Repeat("▒", 80)) << row;
    EXPECT_EQ(shell_.AttributeRow(row), Repeat("18", 80)) << row;
  }
  SetPositionAndCursor(10, 10);
  SetAttr(16);
  ClearScreen();
  for (int row = 0; row < kScreenRows; ++row) {
    EXPECT_EQ(shell_.TextRow(row), std::string(80, ' ')) << row;
    EXPECT_EQ(shell_.AttributeRow(row), Repeat("07", 80)) << row;
  }
  EXPECT_EQ(TheVideo().offset, 0);
  EXPECT_EQ(BiosCursor().row, 0);
  EXPECT_EQ(BiosCursor().column, 0);
}

TEST_F(ScreenTest, AttributesComeFromTheActiveScheme) {
  // The attribute is kept in the high byte, ready to be combined with a character in the low byte.
  // Scheme 0 gives role 0 the same colour as scheme 1 does.
  const struct {
    int scheme, role;
    uint16_t attribute;
    bool monochrome;
  } cases[] = {
      {1, 0, 0x3F00, false},  {1, 18, 0x9300, false}, {2, 10, 0x7B00, false},
      {3, 12, 0x4000, false}, {4, 6, 0x7000, true},   {5, 0, 0x7000, true},
      {5, 19, 0x7000, true},  {0, 0, 0x3F00, false},  {6, 3, 0x0B00, false},
  };
  for (const auto& c : cases) {
    SetColorScheme(c.scheme);
    SetAttr(c.role);
    EXPECT_EQ(TheVideo().attribute, c.attribute) << c.scheme << "/" << c.role;
    EXPECT_EQ(MonochromeScheme(), c.monochrome) << c.scheme;
  }
}

TEST_F(ScreenTest, TheCursorShowsInTheSelectedShape) {
  // Bit 5 of the high byte hides the cursor; otherwise the two bytes are its first and last scan
  // lines, so 0607h is an underline and 0007h a full block.
  EXPECT_EQ(BiosCursor().shape, 0x2000);  // InitVideo hides it
  ShowCursor();
  EXPECT_EQ(BiosCursor().shape, 0x0607);  // the underline is selected (colour adapter)
  UseBlockCursor();
  ShowCursor();
  EXPECT_EQ(BiosCursor().shape, 0x0007);
  HideCursor();
  EXPECT_EQ(BiosCursor().shape, 0x2000);
  UseUnderlineCursor();
  ShowCursor();
  EXPECT_EQ(BiosCursor().shape, 0x0607);
}

}  // namespace
}  // namespace korvane
